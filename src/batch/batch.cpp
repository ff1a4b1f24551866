/*
 * Turns a tabel-batch command line into a Request, checks it against the flags of the matching
 * Command, then opens the database and hands the request to that command's run function. Every
 * usage problem is thrown as BadUsage inside run() and ends with the reason, the full usage text
 * and exit code 2. Database and file failures thrown by a command end with exit code 1. Output
 * files go through writeWhole, which fills a temporary file beside the target and then renames it
 * over the target. The report exports are registered here as table rows, and other files add their
 * own commands to the same Batch.
 */
#include "batch/batch.h"

#include "core/calendar_file.h"
#include "core/file_errors.h"

#include "reports/page_painter.h"
#include "reports/summary_sheets.h"
#include "reports/summary_reports.h"
#include "spreadsheet/sheet_writer.h"
#include "spreadsheet/xlsx_book.h"

#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tabel::batch {

namespace {

using report::Period;
using report::ProductKind;

// A wrong command line: the reason, then the usage text, exit code 2.
struct BadUsage {
    QString reason;
};

// The program's name heads each usage line and each error message, and it is also set as the
// connection's application name.
const QString kProgram = u"tabel-batch"_qs;

// Spelling is exact and case-sensitive; any other text returns nullopt, which run() turns into a
// usage error that lists the three accepted words.
std::optional<ProductKind> kindOf(const QString& text)
{
    if (text == u"all")
        return ProductKind::All;
    if (text == u"finished")
        return ProductKind::Finished;
    if (text == u"blanks")
        return ProductKind::Blanks;
    return std::nullopt;
}

// What a command takes after its name, as the usage text writes it.
QString argumentsOf(const Command& c)
{
    QString arguments;
    // monthOnly is tested first, so a whole-month command never advertises --from/--to. A command
    // with neither flag and no file suffix gets an empty tail.
    if (c.monthOnly)
        arguments += u" --month ММ.ГГГГ"_qs;
    else if (c.needsPeriod)
        arguments += u" (--month ММ.ГГГГ | --from ДД.ММ.ГГГГ --to ДД.ММ.ГГГГ)"_qs;
    if (c.takesKind)
        arguments += u" [--kind all|finished|blanks]"_qs;
    if (!c.fileSuffix.isEmpty())
        arguments += u" -o ФАЙЛ"_qs;
    return arguments;
}

} // namespace

// Reads the clock on each call: run during year Y, this returns Y + 11, so the limit moves with
// the current year.
int lastYear()
{
    return QDate::currentDate().year() + 1 + 10;
}

// Dereferences the period without checking, so only a command whose request is sure to carry a
// period may call it.
Month monthOf(const Request& r)
{
    // A whole-month command was refused dates before it got here.
    return Month{r.period->from.year(), r.period->from.month()};
}

// Linear search that returns the first command with exactly this verb and word. An empty what
// finds a one-word command, one whose verb is used alone.
const Command* Batch::find(const QString& verb, const QString& what) const
{
    for (const Command& c : m_commands) {
        if (c.verb == verb && c.what == what)
            return &c;
    }
    return nullptr;
}

// Builds the help text in two parts: synopsis lines grouped per verb, then one line per command
// with its description. Fixed notes on the period, the kind, the connection and the year range
// follow.
QString Batch::usage() const
{
    QString text = u"Использование:\n"_qs;
    // Collects verbs in the order their first command was added, each listed once.
    QStringList verbs;
    for (const Command& c : m_commands) {
        if (!verbs.contains(c.verb))
            verbs << c.verb;
    }
    for (const QString& verb : verbs) {
        // One line per verb and way of giving the period, so each line offers
        // only what its commands take.
        QList<std::pair<QString, QStringList>> lines; // the arguments, the commands taking them
        for (const Command& c : m_commands) {
            if (c.verb != verb)
                continue;
            // A command with its own synopsis gets a line to itself and is never merged with the
            // others.
            if (!c.synopsis.isEmpty()) {
                text += u"  "_qs + kProgram + u' ' + c.verb + u' ' + c.what + u' ' + c.synopsis
                        + u" [--database ИМЯ] [--server СЕРВЕР|ПАПКА_СОКЕТА]\n"_qs;
                continue;
            }
            const QString tail = argumentsOf(c);
            // Commands of one verb with an identical argument tail share a line. The PDF exports
            // all yield the same tail, so they appear as one line: export workers|products|…,
            // followed by the period, --kind and -o arguments.
            auto line = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.first == tail; });
            if (line == lines.end())
                line = lines.insert(lines.end(), {tail, {}});
            // A one-word command adds no word, so its line shows the verb followed directly by the
            // tail.
            if (!c.what.isEmpty())
                line->second << c.what;
        }
        for (const auto& [tail, whats] : std::as_const(lines)) {
            text += u"  "_qs + kProgram + u' ' + verb + (whats.isEmpty() ? QString() : u' ' + whats.join(u'|')) + tail
                    + u" [--database ИМЯ] [--server СЕРВЕР|ПАПКА_СОКЕТА]\n"_qs;
        }
    }
    text += u"\nКоманды:\n"_qs;
    for (const Command& c : m_commands) {
        QString name = c.what.isEmpty() ? c.verb : c.verb + u' ' + c.what;
        // Names are padded to 28 characters so descriptions start in one column; a longer name is
        // not cut and just pushes its description right.
        text += u"  "_qs + name.leftJustified(28) + c.description + u'\n';
    }
    text += u"\nПериод: записи с даты --from включительно по дату --to, не включая её; --month ММ.ГГГГ — весь месяц.\n"_qs
            u"--kind: all — все (по умолчанию), finished — готовая продукция, blanks — заготовки.\n"_qs
            u"Подключение — как у программы «Табель»: --database и --server, затем PGSERVICE, переменные PG*\n"_qs
            u"и файл паролей; недостающее — по умолчанию (база mirabel на localhost).\n"_qs
            u"Годы периода — с %1 по %2, как в окнах программы.\n"_qs
            u"--version — версия и сборка программы.\n"_qs;
    // Fills the two placeholders in the notes with the first and last allowed years.
    return text.arg(kFirstYear).arg(lastYear());
}

// Works in two phases. The first try turns args into the request and settings, throwing BadUsage
// at the first problem found, so the order of the checks decides which message the operator sees.
// The second phase connects and runs the command.
int Batch::run(const QStringList& args, QTextStream& out, QTextStream& err) const
{
    Request request;
    // Settings start as if no connection arguments were given. --database and --server override
    // them only after every other check has passed.
    ConnectionSettings settings = ConnectionSettings::fromArguments({});
    settings.applicationName = kProgram;
    const Command* command = nullptr;
    try {
        // --help or -h counts only as the first argument and prints to standard output with exit
        // code 0. No arguments at all is a usage error.
        if (args.isEmpty() || args.first() == u"--help" || args.first() == u"-h") {
            if (args.isEmpty())
                throw BadUsage{u"Не указана команда."_qs};
            out << usage();
            return kDone;
        }
        QCommandLineParser parser;
        // Lets options follow the command words, so they may be written after the verb and its
        // word.
        parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
        const QCommandLineOption monthOption(u"month"_qs, QString(), u"ММ.ГГГГ"_qs);
        const QCommandLineOption fromOption(u"from"_qs, QString(), u"ДД.ММ.ГГГГ"_qs);
        const QCommandLineOption toOption(u"to"_qs, QString(), u"ДД.ММ.ГГГГ"_qs);
        const QCommandLineOption kindOption(u"kind"_qs, QString(), u"ВИД"_qs);
        const QCommandLineOption yearOption(u"year"_qs, QString(), u"ГГГГ"_qs);
        const QCommandLineOption fileOption(QStringList{u"o"_qs, u"output"_qs}, QString(), u"ФАЙЛ"_qs);
        const QCommandLineOption databaseOption(u"database"_qs, QString(), u"ИМЯ"_qs);
        const QCommandLineOption serverOption(u"server"_qs, QString(), u"СЕРВЕР"_qs);
        const QList<QCommandLineOption> valued = {monthOption, fromOption,     toOption,    kindOption,
                                                  yearOption,  fileOption, databaseOption, serverOption};
        parser.addOptions(valued);
        // The parser expects the program name as its first element, so it is prepended.
        if (!parser.parse(QStringList{kProgram} + args)) {
            const QStringList unknown = parser.unknownOptionNames();
            // A one-letter unknown name is shown with one dash and a longer one with two, as the
            // operator would have typed it.
            if (!unknown.isEmpty())
                throw BadUsage{u"Неизвестный параметр «%1»."_qs.arg(
                    (unknown.first().size() == 1 ? u"-"_qs : u"--"_qs) + unknown.first())};
            // The parser takes the word after an option as its value, so a
            // value can be missing only after the last word.
            if (args.last().startsWith(u'-'))
                throw BadUsage{u"После «%1» нет значения."_qs.arg(args.last())};
            throw BadUsage{u"У параметра нет значения: %1"_qs.arg(parser.errorText())};
        }
        // QCommandLineParser keeps every repetition, so more than one value means the option was
        // given twice. names().last() gives the long name, so -o is reported as --output.
        for (const QCommandLineOption& o : valued) {
            if (parser.values(o).size() > 1)
                throw BadUsage{u"Параметр «--%1» указан дважды."_qs.arg(o.names().last())};
            // A value that is itself an option means the value was left out.
            if (parser.isSet(o) && parser.value(o).startsWith(u"--"_qs))
                throw BadUsage{u"После «--%1» нет значения."_qs.arg(o.names().last())};
        }
        // Yields nullopt when the option is absent and its value when present, so an option given
        // empty stays distinct from one not given.
        const auto value = [&parser](const QCommandLineOption& o) {
            return parser.isSet(o) ? std::optional<QString>(parser.value(o)) : std::nullopt;
        };
        const std::optional<QString> month = value(monthOption), from = value(fromOption), to = value(toOption),
                                     kind = value(kindOption), year = value(yearOption);
        const std::optional<QString> database = value(databaseOption), server = value(serverOption),
                                     file = value(fileOption);

        const QStringList words = parser.positionalArguments();
        if (words.isEmpty())
            throw BadUsage{u"Не указана команда."_qs};
        request.verb = words[0];
        // A command of one word ("close --month 11.2026") has options next.
        qsizetype next = 1;
        // The second word becomes the command's word if the verb has such a command, or if the
        // verb has no one-word command at all, so an unknown word is then reported as an unknown
        // command. Otherwise the word stays for the input file or the extra-argument check. For
        // example, with calendar import FILE, import is taken here and FILE as the input below.
        if (words.size() >= 2 && (find(request.verb, words[1]) || !find(request.verb, QString()))) {
            request.what = words[1];
            next = 2;
        }
        command = find(request.verb, request.what);
        // A verb that has only two-word commands, given alone, gets its own message instead of the
        // unknown-command one.
        if (!command && request.what.isEmpty())
            throw BadUsage{u"Не указано, что выполнить: «%1 …»."_qs.arg(request.verb)};
        if (!command)
            throw BadUsage{u"Неизвестная команда «%1 %2»."_qs.arg(request.verb, request.what)};
        // Only a command that reads input takes one more word; anything left after that is an
        // error.
        if (command->readsInput && next < words.size())
            request.input = words[next++];
        if (next < words.size())
            throw BadUsage{u"Лишний параметр «%1»."_qs.arg(words[next])};

        // The period options are parsed and checked before the command's needs, so conflicting or
        // malformed dates are reported even for a command that takes no period.
        if (month && (from || to))
            throw BadUsage{u"Укажите либо --month, либо --from и --to."_qs};
        if (month) {
            request.period = report::monthPeriod(*month);
            if (!request.period)
                throw BadUsage{u"Месяц «%1» не в виде ММ.ГГГГ."_qs.arg(*month)};
        } else if (from || to) {
            if (!from || !to)
                throw BadUsage{u"Период задаётся обеими датами: --from и --to."_qs};
            const auto f = report::parseDate(*from);
            const auto t = report::parseDate(*to);
            if (!f)
                throw BadUsage{u"Дата «%1» не в виде ДД.ММ.ГГГГ."_qs.arg(*from)};
            if (!t)
                throw BadUsage{u"Дата «%1» не в виде ДД.ММ.ГГГГ."_qs.arg(*to)};
            // --to is exclusive, so it must be at least one day after --from; equal dates are
            // refused.
            if (*t <= *f)
                throw BadUsage{u"Дата --to должна быть позже даты --from."_qs};
            request.period = Period{*f, *t};
        }
        if (request.period) {
            const int first = request.period->from.year();
            // Because --to is exclusive, the last year is the year of the day before it. For
            // example, --from 01.12.Y --to 01.01.(Y+1) stays within year Y.
            const int last = request.period->to.addDays(-1).year();
            if (first < kFirstYear || last > lastYear())
                throw BadUsage{u"Период вне допустимых лет: с %1 по %2."_qs.arg(kFirstYear).arg(lastYear())};
        }
        // Tests the raw options rather than request.period, because a period from --month alone is
        // allowed here.
        if (command->monthOnly && (from || to))
            throw BadUsage{u"Команда «%1 %2» работает с целым месяцем: --month ММ.ГГГГ."_qs.arg(request.verb, request.what)
                               .replace(u"  "_qs, u" "_qs)};
        if (command->readsInput && request.input.isEmpty())
            throw BadUsage{u"Не указан файл: «%1 %2 ФАЙЛ»."_qs.arg(request.verb, request.what)};
        // --year must be exactly four digits and lie within the calendar year constants. A command
        // that does not ask for a year refuses the option, and one that does ask requires it.
        if (year) {
            if (!command->needsYear)
                throw BadUsage{u"Команда «%1 %2» не принимает --year."_qs.arg(request.verb, request.what)};
            bool ok = false;
            const int y = year->toInt(&ok);
            if (!ok || year->size() != 4 || y < kFirstCalendarYear || y > kLastCalendarYear)
                throw BadUsage{u"Год «%1» не в виде ГГГГ."_qs.arg(*year)};
            request.year = y;
        } else if (command->needsYear) {
            throw BadUsage{u"Не указан год: --year ГГГГ."_qs};
        }
        if (command->needsPeriod && !request.period)
            throw BadUsage{u"Не указан период: --month или --from и --to."_qs};
        // --kind is optional; without it the request keeps ProductKind::All.
        if (kind) {
            if (!command->takesKind)
                throw BadUsage{u"Команда «%1 %2» не принимает --kind."_qs.arg(request.verb, request.what)};
            const auto k = kindOf(*kind);
            if (!k)
                throw BadUsage{u"Вид продукции «%1»: ожидается all, finished или blanks."_qs.arg(*kind)};
            request.kind = *k;
        }
        // A command with a suffix requires -o. The name is matched case-insensitively against each
        // suffix separated by |, so Report.PDF passes for .pdf. A command without a suffix refuses
        // -o.
        if (!command->fileSuffix.isEmpty()) {
            if (!file || file->isEmpty())
                throw BadUsage{u"Не указан файл: -o ФАЙЛ."_qs};
            // "a|b": the file's suffix chooses what is written.
            const QStringList suffixes = command->fileSuffix.split(u'|');
            if (std::none_of(suffixes.begin(), suffixes.end(),
                             [&](const QString& s) { return file->endsWith(s, Qt::CaseInsensitive); }))
                throw BadUsage{u"Файл должен оканчиваться на %1."_qs.arg(suffixes.join(u" или "_qs))};
            request.file = *file;
        } else if (file) {
            throw BadUsage{u"Команда «%1 %2» не пишет файл."_qs.arg(request.verb, request.what)};
        }
        // Connection overrides are applied last, once the request is fully valid.
        if (database)
            settings.database = *database;
        if (server)
            settings.server = *server;
    } catch (const BadUsage& e) {
        // The reason comes first, then the full usage text, all on standard error.
        err << kProgram << u": "_qs << e.reason << u"\n\n"_qs << usage();
        err.flush();
        return kBadUsage;
    }

    // The database is opened only after the command line is valid, so usage errors never reach the
    // server.
    try {
        Database db(settings, u"tabel-batch"_qs);
        db.open();
        // Commands print through request.out, which points at this call's standard output stream.
        request.out = &out;
        command->run(db, request);
    } catch (const DbError& e) {
        // The command in the operator's words above the server's reason.
        const QString failed = request.verb == u"rebuild"_qs
            ? u"Не удалось перестроить табель"_qs
            : request.verb == u"export"_qs ? u"Не удалось выгрузить «%1»"_qs.arg(request.what)
                                           : u"Не удалось выполнить «%1 %2»"_qs.arg(request.verb, request.what);
        // commandErrorText joins the operator's wording with the server's error. The result is
        // trimmed so that exactly one newline ends the line.
        err << kProgram << u": "_qs << commandErrorText(failed, e).trimmed() << u'\n';
        err.flush();
        return kFailed;
    } catch (const CommandFailed& e) {
        err << kProgram << u": "_qs << e.message() << u'\n';
        err.flush();
        return kFailed;
    }
    // On success, a command that wrote a file prints the file's absolute path in the platform's
    // separators, so a script can pick up the result.
    if (!request.file.isEmpty())
        out << QDir::toNativeSeparators(QFileInfo(request.file).absoluteFilePath()) << u'\n';
    out.flush();
    return kDone;
}

void writeWhole(const QString& path, const std::function<QString(const QString&)>& write)
{
    const QFileInfo target(path);
    const QString failed = u"Не удалось записать файл %1: %2"_qs;
    // A folder at the target path is refused before any temporary file is made.
    if (target.isDir())
        throw CommandFailed(failed.arg(path, u"это папка"_qs));
    // The temporary file is hidden and sits in the target's own folder, named after the target
    // with a random part, so the final rename stays inside one folder.
    QTemporaryFile part(target.absolutePath() + u"/."_qs + target.fileName() + u"-XXXXXX.part"_qs);
    // errno is cleared so that fileErrorText reports the cause of this open and not an older one.
    errno = 0;
    if (!part.open())
        throw CommandFailed(failed.arg(path, fileErrorText(errno)));
    // The handle is closed so that write can open the file by its name; the object keeps the name
    // until it is destroyed.
    part.close();
    // A non-empty reason aborts the write. Auto-removal is still on at this point, so the
    // destructor deletes the part file.
    if (const QString reason = write(part.fileName()); !reason.isEmpty())
        throw CommandFailed(failed.arg(path, reason));
    // The temporary file is private; the result is an ordinary document.
    QFile::setPermissions(part.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                               | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // rename() replaces an existing file in one step.
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        throw CommandFailed(failed.arg(path, fileErrorText(errno)));
    // Auto-removal is turned off only after the rename has succeeded; on each earlier throw the
    // destructor deletes the part file.
    part.setAutoRemove(false);
}

namespace {

// Loads the report's rows for the requested period and kind, lays them out into pages under the
// report's title, and writes the PDF through writeWhole. r.period is dereferenced because the PDF
// exports keep needsPeriod at its default.
void exportReport(report::SummaryReport which, Database& db, const Request& r)
{
    const report::ReportData data = report::loadSummaryReport(db, which, *r.period, r.kind);
    const QString title = report::summaryReportTitle(which, *r.period);
    const report::PageModel pages = report::summaryReportPages(which, data, title);
    writeWhole(r.file, [&](const QString& temporary) { return report::writePdf(pages, temporary, title.trimmed()); });
}

} // namespace

// saveAs writes to the temporary path, and the text it returns serves as writeWhole's failure
// reason.
void saveBook(const XlsxBook& book, const QString& file)
{
    writeWhole(file, [&](const QString& temporary) { return book.saveAs(temporary); });
}

void addReportCommands(Batch& batch)
{
    using report::SummaryReport;
    // Captures batch by reference and is called only inside this function. Each report becomes an
    // export command with .pdf output that accepts --kind, and the period is required by default.
    const auto pdf = [&](const QString& what, const QString& description, SummaryReport which) {
        batch.add(Command{.verb = u"export"_qs, .what = what, .description = description, .fileSuffix = u".pdf"_qs,
                          .takesKind = true, .run = [which](Database& db, const Request& r) { exportReport(which, db, r); }});
    };
    pdf(u"workers"_qs, u"отчет по рабочим (PDF)"_qs, SummaryReport::Workers);
    pdf(u"products"_qs, u"отчет по продукции (PDF)"_qs, SummaryReport::Products);
    pdf(u"workers-detailed"_qs, u"детальный отчет по рабочим (PDF)"_qs, SummaryReport::WorkersDetailed);
    pdf(u"products-detailed"_qs, u"детальный отчет по продукции (PDF)"_qs, SummaryReport::ProductsDetailed);
    // Takes the same period and kind as the PDFs, but the rows become one workbook saved through
    // saveBook.
    batch.add(Command{.verb = u"export"_qs, .what = u"output"_qs,
                      .description = u"выпуск по группам и операциям, как кнопка «Excel» сводных отчетов (.xlsx)"_qs,
                      .fileSuffix = u".xlsx"_qs, .takesKind = true, .run = [](Database& db, const Request& r) {
                          const report::ReportData data = report::loadOutputSheet(db, *r.period, r.kind);
                          XlsxBook book;
                          report::writeOutputSheet(data, sheetWriter(book));
                          saveBook(book, r.file);
                      }});
    // needsPeriod is false and takesKind is left off, so --kind is refused, and any period given
    // is checked but not used by the lambda.
    batch.add(Command{.verb = u"export"_qs, .what = u"prices"_qs, .description = u"список цен (.xlsx); период не нужен"_qs,
                      .fileSuffix = u".xlsx"_qs, .needsPeriod = false, .run = [](Database& db, const Request& r) {
                          const report::ReportData data = report::loadPriceSheet(db);
                          XlsxBook book;
                          report::writePriceSheet(data, sheetWriter(book));
                          saveBook(book, r.file);
                      }});
}

} // namespace tabel::batch
