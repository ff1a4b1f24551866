// tabel-bench: times the program's heavy commands on the bench plant with
// the server's own statement durations. bench/run.sh makes the database
// and calls this; see bench/README.md.

#include "bench.h"
#include "server_log.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <vector>
#include <cstdio>
#include <stdexcept>

using namespace tabel;
using namespace tabel::bench;

namespace {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

// The list is taken by value and sorted. For example, 5, 1, 3 gives 3, and 1, 2, 3, 4 gives (2 +
// 3) / 2 = 2.5. An empty list gives 0.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    const auto n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

QString literal(const QVariant& v)
{
    // Dates become quoted ISO dates, and Int and LongLong values are written bare. Anything else
    // is quoted with its quotes doubled, so it's becomes 'it''s'.
    if (v.metaType().id() == QMetaType::QDate)
        return u'\'' + v.toDate().toString(Qt::ISODate) + u'\'';
    if (v.metaType().id() == QMetaType::Int || v.metaType().id() == QMetaType::LongLong)
        return v.toString();
    return u'\'' + v.toString().replace(u'\'', u"''"_qs) + u'\'';
}

// EXPLAIN (ANALYZE) of a statement with named placeholders: prepared on the
// server with positional ones, then explained with the values, so the
// server plans it as it plans the program's first executions.
void explain(Database& db, const Statement& s, int index)
{
    QString sql = s.sql;
    QStringList args;
    int n = 0;
    for (auto it = s.params.cbegin(); it != s.params.cend(); ++it) {
        // The same placeholder pattern as sqlFileCommand uses, so "::" casts are left alone and
        // the pattern does not match a longer name.
        const QRegularExpression ph(u"(?<!:):"_qs + it.key() + u"\\b"_qs);
        if (!sql.contains(ph))
            continue;
        // Every occurrence of a name gets the same $n, numbered in the parameters' iteration
        // order. Names the text does not use are skipped and take no number.
        sql.replace(ph, u"$"_qs + QString::number(++n));
        args << literal(it.value());
    }
    const QString name = u"bench_explain_%1"_qs.arg(index);
    // The statement is printed collapsed to one line and cut at 160 characters.
    out() << "\n-- " << s.sql.simplified().left(160) << (s.sql.size() > 160 ? "..." : "") << "\n";
    if (!args.isEmpty())
        out() << "-- values: " << args.join(u", "_qs) << "\n";
    out().flush();
    // Each statement is prepared under its own index-based name and deallocated after its plan has
    // been printed.
    db.exec(u"prepare "_qs + name + u" as "_qs + sql);
    auto q = db.exec(u"explain (analyze, buffers) execute "_qs + name
                     + (args.isEmpty() ? QString() : u'(' + args.join(u", "_qs) + u')'));
    while (q.next())
        out() << q.value(0).toString() << "\n";
    db.exec(u"deallocate "_qs + name);
}

struct Figures {
    QString name;
    QString what;
    int runs = 0;
    // Statements the server ran in the first run, which may differ from later runs because the
    // first run prepares its statements.
    int firstStatements = 0;
    // Taken from the last run.
    int statements = 0;
    double firstMs = 0;
    double minMs = 0;
    double medianMs = 0;
    double maxMs = 0;
    double clientMs = 0;
    // The rows the command reported in its last run; -1 until a run has finished.
    int rows = -1;
    // Server errors summed over all runs; -1 marks a command that threw, which the table prints as
    // FAILED.
    int errors = 0;
    bool anchor = false;
    double peakMb = 0;
    // The command's median server time over its anchor's. 0 means there was no anchor or its
    // median was 0, and the column is then left blank.
    double ratio = 0;
};

// The process's highest resident memory is counted from here on (Linux).
void resetPeakMemory()
{
    // Writing 5 to this Linux file resets the high-water mark that VmHWM reports. Where it cannot
    // be opened, nothing is reset.
    QFile f(u"/proc/self/clear_refs"_qs);
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double peakMemoryMb()
{
    QFile f(u"/proc/self/status"_qs);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The PDF of a report needs fonts, never a screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(u"Times the program's heavy commands on the bench plant (bench/run.sh calls it)."_qs);
    p.addHelpOption();
    p.addOptions({
        {u"db"_qs, u"Bench database."_qs, u"name"_qs, u"tabel_bench"_qs},
        {u"host"_qs, u"Server: host or socket folder."_qs, u"host"_qs},
        {u"log"_qs, u"The server's log file."_qs, u"file"_qs},
        {u"busy"_qs, u"The busy day (YYYY-MM-DD)."_qs, u"date"_qs},
        {u"runs"_qs, u"Runs per command (default 7)."_qs, u"n"_qs, u"7"_qs},
        {u"explain"_qs, u"Print EXPLAIN (ANALYZE, BUFFERS) of each command's queries instead of timing."_qs},
        {u"list"_qs, u"List the commands."_qs},
    });
    p.addPositionalArgument(u"command"_qs, u"Commands to time (default: all); sql:FILE runs the statements of a file."_qs);
    p.process(app);

    if (p.isSet(u"list"_qs)) {
        for (const Command& c : commands())
            out() << c.name.leftJustified(22) << c.what << "\n";
        out() << QStringLiteral("sql:FILE").leftJustified(22) << "the statements of an .sql file\n";
        return 0;
    }

    QList<Command> chosen;
    try {
        const QStringList names = p.positionalArguments();
        // With no names given, every command runs. Names are otherwise taken in the order given,
        // and a name may be repeated.
        if (names.isEmpty())
            chosen = commands();
        for (const QString& name : names) {
            if (name.startsWith(u"sql:")) {
                chosen << sqlFileCommand(name.mid(4));
                continue;
            }
            auto it = std::find_if(commands().cbegin(), commands().cend(),
                                   [&](const Command& c) { return c.name == name; });
            if (it == commands().cend())
                throw std::runtime_error("no command " + name.toStdString() + " (--list shows them)");
            chosen << *it;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tabel-bench: %s\n", e.what());
        return 2;
    }

    ConnectionSettings settings;
    settings.database = p.value(u"db"_qs);
    if (p.isSet(u"host"_qs))
        settings.server = p.value(u"host"_qs);
    // Without --busy, today's date is used. Month start and end are derived from it, so 2024-03-17
    // gives 2024-03-01 and 2024-04-01.
    const QDate busy = p.isSet(u"busy"_qs) ? QDate::fromString(p.value(u"busy"_qs), Qt::ISODate) : QDate::currentDate();
    const QDate monthStart(busy.year(), busy.month(), 1);
    const ServerLog log(p.value(u"log"_qs));
    const bool explaining = p.isSet(u"explain"_qs);
    // A --runs of 0, or one that is not a number, still gives one run.
    const int runs = std::max(1, p.value(u"runs"_qs).toInt());
    // Timing needs the server's log for its durations, whereas --explain reads only the
    // statements' plans.
    if (!explaining && !log.readable()) {
        std::fprintf(stderr, "tabel-bench: cannot read the server log (--log)\n");
        return 2;
    }

    QList<Figures> table;
    int failures = 0;
    for (const Command& cmd : chosen) {
        // A command with an anchor runs turn about with it, each on its own
        // connection, so a load that comes and goes meets both alike.
        QList<Command> pair{cmd};
        if (!cmd.anchor.isEmpty() && !explaining) {
            try {
                // An anchor that cannot be read is reported and skipped, and the command is then
                // timed alone.
                pair << sqlFileCommand(anchorPath(cmd.anchor));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "tabel-bench: %s: %s\n", qPrintable(cmd.name), e.what());
            }
        }
        struct Side {
            std::unique_ptr<Database> db;
            std::unique_ptr<DataModule> dm;
            std::unique_ptr<Context> ctx;
            qint64 pid = 0;
            QList<double> server, client;
            QList<int> stmts;
        };
        // One side per command in the pair: the command at index 0 and its anchor, if there is
        // one, at 1.
        std::vector<Side> sides(pair.size());
        QList<Figures> figs;
        for (const Command& c : pair)
            figs << Figures{c.name, c.what};
        try {
            for (qsizetype i = 0; i < pair.size(); ++i) {
                // A connection of its own per command: its first run prepares
                // its statements, as the program's first run after the login.
                Side& side = sides[i];
                // Each connection is named after its command, which keeps the two sides apart on
                // the server.
                side.db = std::make_unique<Database>(settings, u"bench-"_qs + pair[i].name);
                side.db->open();
                side.dm = std::make_unique<DataModule>(*side.db);
                side.ctx = std::make_unique<Context>(Context{*side.db, *side.dm, busy, monthStart, monthStart.addMonths(1)});
            }
            if (explaining) {
                if (!cmd.statements) {
                    out() << "\n== " << cmd.name << ": no queries to explain\n";
                    // A command without a statements function is named and skipped in explain
                    // mode. Its figures are never added to the table.
                    continue;
                }
                out() << "\n== " << cmd.name << ": " << cmd.what << "\n";
                // Only the command's own side is used, and the statements come from its freshly
                // opened connection.
                const QList<Statement> list = cmd.statements(*sides[0].ctx);
                for (int i = 0; i < list.size(); ++i)
                    explain(*sides[0].db, list[i], i);
                continue;
            }
            for (qsizetype i = 0; i < pair.size(); ++i) {
                // The backend's process id lets the log be filtered down to this side's
                // statements.
                sides[i].pid = sides[i].db->scalar(u"select pg_backend_pid()"_qs).toLongLong();
                if (pair[i].setUp)
                    pair[i].setUp(*sides[i].ctx);
            }
            // The reset comes after the set-ups, so their own peaks are not counted as the
            // command's.
            resetPeakMemory();
            for (int run = 0; run < runs; ++run) {
                // The sides take turns within each run: command, anchor, command, anchor.
                for (qsizetype i = 0; i < pair.size(); ++i) {
                    const Command& c = pair[i];
                    Side& side = sides[i];
                    // The log position is read before the run, and the durations are collected
                    // from there on.
                    const qint64 from = log.end();
                    QElapsedTimer timer;
                    timer.start();
                    const int rows = c.run(*side.ctx);
                    const double wall = timer.nsecsElapsed() / 1e6;
                    const QString marker = u"tabel-bench end %1 %2"_qs.arg(c.name).arg(run);
                    // The marker statement is sent after the clock has stopped. Its text tells
                    // collect where this run ends in the log.
                    side.db->exec(u"select '"_qs + marker + u'\'');
                    const ServerTime t = log.collect(from, side.pid, marker);
                    // The tear-down comes after the collection, so its statements fall outside the
                    // run's window. The next run's log position is taken after it.
                    if (c.tearDown)
                        c.tearDown(*side.ctx);
                    Figures& fig = figs[i];
                    if (run == 0) {
                        fig.firstStatements = t.statements;
                        fig.firstMs = t.ms;
                    }
                    side.server << t.ms;
                    side.client << wall;
                    side.stmts << t.statements;
                    fig.rows = rows;
                    fig.errors += t.errors;
                }
            }
            for (qsizetype i = 0; i < pair.size(); ++i) {
                Figures& fig = figs[i];
                const Side& side = sides[i];
                fig.runs = runs;
                // The statement count shown for later runs is the last run's.
                fig.statements = side.stmts.last();
                fig.medianMs = median(side.server);
                fig.minMs = *std::min_element(side.server.cbegin(), side.server.cend());
                fig.maxMs = *std::max_element(side.server.cbegin(), side.server.cend());
                fig.clientMs = median(side.client);
                // Only the side at index 1 is an anchor, and the table indents it.
                fig.anchor = i > 0;
            }
            // The command's own peak: the anchor reads its rows one by one.
            figs[0].peakMb = peakMemoryMb();
            // For example, a median of 12.0 ms against an anchor's 4.0 ms gives 3.00 ×.
            if (figs.size() > 1 && figs[1].medianMs > 0)
                figs[0].ratio = figs[0].medianMs / figs[1].medianMs;
        } catch (const DbError& e) {
            std::fprintf(stderr, "tabel-bench: %s: %s\n", qPrintable(cmd.name), qPrintable(e.message()));
            ++failures;
            // Only the command's row is marked failed. Exit code 1 follows once all the commands
            // have been tried.
            figs[0].errors = -1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tabel-bench: %s: %s\n", qPrintable(cmd.name), e.what());
            ++failures;
            figs[0].errors = -1;
        }
        table << figs;
    }
    if (explaining)
        return failures ? 1 : 0;

    // A negative width left-justifies the field, and a positive one right-justifies it.
    out() << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11\n")
                 .arg(u"command"_qs, -30)
                 .arg(u"stmts"_qs, 7)
                 .arg(u"server ms first"_qs, 16)
                 .arg(u"min"_qs, 9)
                 .arg(u"median"_qs, 9)
                 .arg(u"max"_qs, 9)
                 .arg(u"client ms"_qs, 10)
                 .arg(u"rows"_qs, 7)
                 .arg(u"peak MB"_qs, 8)
                 .arg(u"÷ anchor"_qs, 9)
                 .arg(u"what"_qs);
    for (const Figures& f : table) {
        // An anchor's row shows only the file name, so "sql:bench/sql/hours_tabs.sql" is listed as
        // "  anchor hours_tabs.sql".
        const QString name = f.anchor ? u"  anchor "_qs + f.name.section(u'/', -1) : f.name;
        if (f.errors < 0) {
            out() << name.leftJustified(30) << " FAILED (see above)  " << f.what << "\n";
            continue;
        }
        // One number when the first run sent as many statements as the last one did; otherwise
        // both, such as 12/4.
        const QString stmts = f.firstStatements == f.statements
                                  ? QString::number(f.statements)
                                  : u"%1/%2"_qs.arg(f.firstStatements).arg(f.statements);
        out() << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11%12\n")
                     .arg(name, -30)
                     .arg(stmts, 7)
                     .arg(f.firstMs, 16, 'f', 1)
                     .arg(f.minMs, 9, 'f', 1)
                     .arg(f.medianMs, 9, 'f', 1)
                     .arg(f.maxMs, 9, 'f', 1)
                     .arg(f.clientMs, 10, 'f', 1)
                     .arg(f.rows, 7)
                     .arg(f.peakMb > 0 ? QString::number(f.peakMb, 'f', 0) : QString(), 8)
                     .arg(f.ratio > 0 ? QString::number(f.ratio, 'f', 2) + u" ×"_qs : QString(), 9)
                     .arg(f.what)
                     .arg(f.errors ? u" (%1 server errors)"_qs.arg(f.errors) : QString());
    }
    out() << "stmts: statements the server ran (first run/later runs when they differ); "
             "server ms: the server's own durations; client ms: median wall time at the client; "
             "peak MB: the bench's highest resident memory during the command; "
             "÷ anchor: median server ms over the anchor's, run turn about; "
             "runs per command: " << runs << "\n";
    // Server times are wall times: a busy machine stretches them.
    QFile load(u"/proc/loadavg"_qs);
    // The first three fields are the load averages over one, five and fifteen minutes. Where the
    // file cannot be opened, the line is left out.
    if (load.open(QIODevice::ReadOnly))
        out() << "load average: " << QString::fromLatin1(load.readAll()).section(u' ', 0, 2) << "\n";
    return failures ? 1 : 0;
}
