#pragma once

#include "data/database.h"
#include "reports/report_query.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTextStream;

namespace tabel {
class XlsxBook;
}

namespace tabel::batch {

// Exit codes of tabel-batch.
inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;   // the database or the file refused
inline constexpr int kBadUsage = 2; // the command line is wrong

// What the command line asked for, checked against the command's needs.
struct Request {
    QString verb;
    QString what;
    std::optional<report::Period> period;
    report::ProductKind kind = report::ProductKind::All;
    QString file;
    std::optional<int> year; // --year
    QString input;           // the file a command reads, given after the command
    QTextStream* out = nullptr; // where a command prints what it shows
};

// A failure to report with exit code 1 (a file that cannot be written);
// database errors arrive as DbError and end the same way.
class CommandFailed : public std::exception {
public:
    explicit CommandFailed(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// One command of the table: "export workers", "rebuild shifts", ...
// Filled by name: Command{.verb = …, .what = …, .run = …}; what is left
// out keeps the default written here.
struct Command {
    QString verb = {};
    QString what = {};
    QString description = {}; // one line of the usage text
    QString fileSuffix = {};  // the output file must end so (".pdf|.xlsx": either); empty: no file
    bool needsPeriod = true;
    bool takesKind = false;
    std::function<void(Database& db, const Request& request)> run = {};
    bool needsYear = false;  // --year ГГГГ
    bool readsInput = false; // a file name right after the command
    // The usage line of a command whose arguments are not a period.
    QString synopsis = {};
    bool monthOnly = false; // works on a whole month: --month only
};

// A command that works on whole months (the month sheets, rebuilds, close).
inline Command monthly(Command command)
{
    command.monthOnly = true;
    return command;
}

// The month of a whole-month command's request.
struct Month {
    int year;
    int month;
};
Month monthOf(const Request& request);

// The years a period may lie in, as the windows offer them: 2007 up to ten
// years after next year.
inline constexpr int kFirstYear = 2007;
int lastYear();

// The command-line front of the exports and rebuilds: parses the
// arguments, connects, runs the command and tells the outcome. Commands are
// rows of a table, so new ones are one add() each.
class Batch {
public:
    void add(Command command) { m_commands << std::move(command); }
    int run(const QStringList& args, QTextStream& out, QTextStream& err) const;
    QString usage() const;

private:
    const Command* find(const QString& verb, const QString& what) const;

    QList<Command> m_commands;
};

// The six exports of the reports: four printed reports as PDF, the summary
// export and the price list as workbooks.
void addReportCommands(Batch& batch);

// The grouped month sheets as workbooks: the nomenclature group timesheets
// of maintenance work and of average piecework, and the general wage
// timesheet; the same workbooks the windows' "Excel" saves.
void addGroupSheetCommands(Batch& batch);

// Writes a file so that it appears complete or not at all: `write` fills a
// temporary file beside `path`, which then replaces `path`. `write` returns
// an empty string when done, otherwise why not; throws CommandFailed.
void writeWhole(const QString& path, const std::function<QString(const QString& temporaryPath)>& write);
// Writes a workbook through writeWhole.
void saveBook(const XlsxBook& book, const QString& file);

} // namespace tabel::batch
