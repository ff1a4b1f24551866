#pragma once

#include "data/data_module.h"
#include "data/database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace tabel::bench {

// What a command sees: a connection of its own (fresh for each command, so
// its first run pays for preparing its statements as after a login), the
// data module on it, and the bench plant's dates.
struct Context {
    Database& db;
    DataModule& dm;
    QDate busy;        // the day with 2,000 records in each shift
    QDate monthStart;  // first day of the generated month
    QDate monthEnd;    // first day of the next month
};

// A statement as sent, for EXPLAIN.
struct Statement {
    QString sql;
    Params params;
};

// One timed command. `run` is what is timed and returns the rows it read
// (or -1); `setUp` runs once before the first run and `tearDown` after every
// run, both untimed (e.g. deleting what a save inserted, so that every run
// starts from the same plant). `statements` lists the command's queries
// for --explain, where that makes sense.
struct Command {
    QString name;
    QString what;
    std::function<int(Context&)> run;
    std::function<void(Context&)> setUp = {};
    std::function<void(Context&)> tearDown = {};
    std::function<QList<Statement>(Context&)> statements = {};
    // The bare statement giving the same numbers (a file under bench/sql/),
    // run interleaved with the command so both meet the same load.
    QString anchor = {};
};

// Every named command; run.sh times the ones given on its command line.
const QList<Command>& commands();

// A command that runs the statements of an .sql file one after another
// (separated by a ";" at the end of a line). Placeholders it may use:
// :data (the busy day), :date1 and :date2 (the month's bounds), :mnth and
// :yea (month and year numbers). For the bare statements the program's
// commands are compared with.
Command sqlFileCommand(const QString& path);
// An anchor's file: as given when it exists, else under bench/sql/ of the
// source tree.
QString anchorPath(const QString& name);

} // namespace tabel::bench
