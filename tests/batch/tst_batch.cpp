/*
 * Runs the batch program as a child process against a database seeded by Plant, then checks its
 * exit code, stdout, stderr and the files it writes. runBatch is the single way in: it starts the
 * program with an argument list and returns an Outcome, while connection supplies the database
 * name and the server directory. The tests read exit code 0 as success, 1 as a failure during the
 * work, and 2 as a command line refused before any connection is tried. Written PDFs are checked
 * through pdfPages, and workbooks through test::readWorkbook and cellText.
 */
#include "../reports/report_fixture.h"
#include "reports/summary_reports.h"
#include "support/plant.h"
#include "support/spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tabel;
using test::Plant;

namespace {

// Holds what one run of the batch program left: its exit code and its decoded output streams.
struct Outcome {
    // Stays -1 unless the process exited normally; runBatch fills it from the exit status.
    int code = -1;
    QString out;
    QString err;
};

// Blocks for up to 60 s. A longer run is killed and waited for, so no child outlives the test, and
// its Outcome then has code -1 because a killed process does not end with NormalExit.
Outcome runBatch(const QStringList& args)
{
    QProcess p;
    p.setProgram(QString::fromUtf8(TABEL_BATCH_PROGRAM));
    p.setArguments(args);
    p.start();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
    }
    // Both streams are read after the process has ended and are decoded as UTF-8, which the
    // Russian messages need.
    return Outcome{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                   QString::fromUtf8(p.readAllStandardError())};
}

// Appended after the command words; --server takes the directory that test::socketDir() returns.
QStringList connection(const QString& database)
{
    return {u"--database"_qs, database, u"--server"_qs, test::socketDir()};
}

// Pages of a PDF as a reader counts them.
int pdfPages(const QByteArray& pdf)
{
    // Matches each page object's "/Type /Page" but not the page tree's "/Type /Pages", because the
    // negative lookahead rejects a following 's'. Latin-1 maps each byte to one character, so no
    // byte is lost in the conversion.
    static const QRegularExpression page(u"/Type\\s*/Page(?!s)"_qs);
    return int(QString::fromLatin1(pdf).count(page));
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, which then fails the comparison that
    // follows.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString cellText(const QJsonObject& book, int column, int row)
{
    // Cells are keyed "column,row"; for example, "2,3" is column 2 of row 3. A missing cell yields
    // an empty string.
    return book[u"cells"_qs].toObject()[u"%1,%2"_qs.arg(column).arg(row)].toObject()[u"value"_qs].toVariant().toString();
}

} // namespace

// Each slot seeds its own Plant, so runs do not share data.
class TestBatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exportsAReportAndAWorkbook();
    void closesAMonthAndExportsTheHistory();
    void badArguments_data();
    void badArguments();
    void failuresLeaveTheFileAlone_data();
    void failuresLeaveTheFileAlone();
    void calendarImportAndShow();
    void optionsAsAnyQtTool();
};

void TestBatch::closesAMonthAndExportsTheHistory()
{
    Plant plant(test::kReportPlant);
    const QStringList db = connection(plant.fresh.name());
    // Closing 11.2026 succeeds and prints a single line.
    Outcome o = runBatch(QStringList{u"close"_qs, u"--month"_qs, u"11.2026"_qs} + db);
    QVERIFY2(o.code == 0, qPrintable(o.err));
    QCOMPARE(o.out.trimmed(), u"Месяц 11.2026 закрыт."_qs);
    // The month's rebuild is refused, in Russian: the command, then the
    // month with who closed it.
    o = runBatch(QStringList{u"rebuild"_qs, u"shifts"_qs, u"--month"_qs, u"11.2026"_qs} + db);
    // The rebuild of a closed month is refused as a failure of the work, not of the command line.
    QCOMPARE(o.code, 1);
    QVERIFY2(o.err.startsWith(u"tabel-batch: Не удалось перестроить табель.\nМесяц 11.2026 закрыт "_qs), qPrintable(o.err));
    QVERIFY2(o.err.contains(u"пользователь sys"_qs), qPrintable(o.err));
    // Exactly two newlines: one after the failure line and one after the month line.
    QCOMPARE(o.err.count(u'\n'), 2);
    // The month beside it is open.
    o = runBatch(QStringList{u"rebuild"_qs, u"shifts"_qs, u"--month"_qs, u"12.2026"_qs} + db);
    QVERIFY2(o.code == 0, qPrintable(o.err));
    // Reopening 11.2026 lets its next rebuild through.
    o = runBatch(QStringList{u"reopen"_qs, u"--month"_qs, u"11.2026"_qs} + db);
    QVERIFY2(o.code == 0, qPrintable(o.err));
    o = runBatch(QStringList{u"rebuild"_qs, u"shifts"_qs, u"--month"_qs, u"11.2026"_qs} + db);
    QVERIFY2(o.code == 0, qPrintable(o.err));
    // close without --month is a command-line error, so the exit code is 2.
    o = runBatch(QStringList{u"close"_qs} + db);
    QCOMPARE(o.code, 2);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"история.xlsx"_qs);
    const QDate today = QDate::currentDate();
    // The range from today to tomorrow covers every command run above.
    o = runBatch(QStringList{u"export"_qs, u"history"_qs, u"--from"_qs, today.toString(u"dd.MM.yyyy"_qs), u"--to"_qs,
                             today.addDays(1).toString(u"dd.MM.yyyy"_qs), u"-o"_qs, path}
                 + db);
    QVERIFY2(o.code == 0, qPrintable(o.err));
    const QJsonObject book = test::readWorkbook(path);
    // With --to set to tomorrow, the title shows today at both ends.
    QCOMPARE(cellText(book, 1, 1), u"История изменений с %1 по %1"_qs.arg(today.toString(u"dd.MM.yyyy"_qs)));
    QCOMPARE(cellText(book, 2, 2), u"Действие"_qs);
    // Newest first: each command one line, the refused rebuild none.
    QCOMPARE(cellText(book, 2, 3), u"Перестроение табеля по сменам"_qs);
    // Column 9 names the month that each line is about.
    QCOMPARE(cellText(book, 9, 3).left(15), u"Месяц 11.2026, "_qs);
    QCOMPARE(cellText(book, 2, 4), u"Открытие месяца"_qs);
    QCOMPARE(cellText(book, 2, 5), u"Перестроение табеля по сменам"_qs);
    QCOMPARE(cellText(book, 9, 5).left(15), u"Месяц 12.2026, "_qs);
    QCOMPARE(cellText(book, 2, 6), u"Закрытие месяца"_qs);
    // Column 11 is the user, the same sys that the refusal above named.
    QCOMPARE(cellText(book, 11, 6), u"sys"_qs);
}

void TestBatch::exportsAReportAndAWorkbook()
{
    Plant plant(test::kReportPlant);
    QTemporaryDir dir;
    const QString pdfPath = dir.filePath(u"рабочие.pdf"_qs);
    // Exports workers-detailed for November; stdout is the written path with native separators.
    Outcome o = runBatch(QStringList{u"export"_qs, u"workers-detailed"_qs, u"--month"_qs, u"11.2026"_qs, u"-o"_qs, pdfPath}
                         + connection(plant.fresh.name()));
    QVERIFY2(o.code == 0, qPrintable(o.err));
    QCOMPARE(o.out.trimmed(), QDir::toNativeSeparators(pdfPath));
    const QByteArray pdf = readAll(pdfPath);
    QVERIFY(pdf.startsWith("%PDF-"));
    // The same layout as the window's: as many pages as the page model.
    const report::Period month{test::kPlantFrom, test::kPlantTo};
    const report::SummaryReport which = report::SummaryReport::WorkersDetailed;
    // Builds the page model in-process from the same database and period, with ProductKind::All,
    // as for the command run without --kind.
    const report::PageModel model = report::summaryReportPages(
        which, report::loadSummaryReport(plant.db, which, month, report::ProductKind::All),
        report::summaryReportTitle(which, month));
    QCOMPARE(pdfPages(pdf), int(model.pages.size()));

    const QString bookPath = dir.filePath(u"выпуск.xlsx"_qs);
    // --kind blanks limits the workbook, and the expected rows show "Заготовки" only.
    o = runBatch(QStringList{u"export"_qs, u"output"_qs, u"--from"_qs, u"01.11.2026"_qs, u"--to"_qs, u"01.12.2026"_qs,
                             u"--kind"_qs, u"blanks"_qs, u"-o"_qs, bookPath}
                 + connection(plant.fresh.name()));
    QVERIFY2(o.code == 0, qPrintable(o.err));
    const QJsonObject book = test::readWorkbook(bookPath);
    QVERIFY(!book.isEmpty());
    QStringList rows;
    // Reads rows 1 to 4 and columns 1 to 5: the header, two data rows, and an empty fourth row
    // showing that nothing was written past the data.
    for (int r = 1; r <= 4; ++r) {
        QStringList cells;
        for (int c = 1; c <= 5; ++c)
            cells << cellText(book, c, r);
        rows << cells.join(u'|');
    }
    QCOMPARE(rows, (QStringList{u"Наименование|Операция|Вид продукции|Коробки|Кол-во"_qs,
                                u"Группа А|Сварка (грунт)|Заготовки|4|8"_qs,
                                u"Группа Б|Резка (цвет: 5)|Заготовки|10.25|5"_qs, u"||||"_qs}));
    // Expects two files, the PDF and the workbook, with no temporary or hidden file left beside
    // them.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no leftovers
}

void TestBatch::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason");
    // A file name that is never written, since every case fails before exporting.
    const QString pdf = u"x.pdf"_qs;
    QTest::newRow("nothing") << QStringList{} << u"Не указана команда."_qs;
    QTest::newRow("no what") << QStringList{u"export"_qs} << u"Не указано, что выполнить"_qs;
    QTest::newRow("unknown report") << QStringList{u"export"_qs, u"salaries"_qs, u"--month"_qs, u"11.2026"_qs, u"-o"_qs, pdf}
                                    << u"Неизвестная команда «export salaries»."_qs;
    QTest::newRow("month 13") << QStringList{u"export"_qs, u"workers"_qs, u"--month"_qs, u"13.2026"_qs, u"-o"_qs, pdf}
                              << u"Месяц «13.2026» не в виде ММ.ГГГГ."_qs;
    QTest::newRow("no period") << QStringList{u"export"_qs, u"workers"_qs, u"-o"_qs, pdf}
                               << u"Не указан период"_qs;
    QTest::newRow("month and dates")
        << QStringList{u"export"_qs, u"workers"_qs, u"--month"_qs, u"11.2026"_qs, u"--from"_qs, u"01.11.2026"_qs, u"-o"_qs, pdf}
        << u"Укажите либо --month, либо --from и --to."_qs;
    QTest::newRow("end before start")
        << QStringList{u"export"_qs, u"products"_qs, u"--from"_qs, u"01.12.2026"_qs, u"--to"_qs, u"01.11.2026"_qs, u"-o"_qs, pdf}
        << u"Дата --to должна быть позже даты --from."_qs;
    // 31.02.2026 has the right shape but is not a date, so it is refused as not in ДД.ММ.ГГГГ
    // form.
    QTest::newRow("31 February")
        << QStringList{u"export"_qs, u"products"_qs, u"--from"_qs, u"31.02.2026"_qs, u"--to"_qs, u"01.03.2026"_qs, u"-o"_qs, pdf}
        << u"Дата «31.02.2026» не в виде ДД.ММ.ГГГГ."_qs;
    QTest::newRow("bad kind")
        << QStringList{u"export"_qs, u"workers"_qs, u"--month"_qs, u"11.2026"_qs, u"--kind"_qs, u"all2"_qs, u"-o"_qs, pdf}
        << u"Вид продукции «all2»"_qs;
    QTest::newRow("workbook named .pdf")
        << QStringList{u"export"_qs, u"output"_qs, u"--month"_qs, u"11.2026"_qs, u"-o"_qs, pdf}
        << u"Файл должен оканчиваться на .xlsx."_qs;
    QTest::newRow("no file") << QStringList{u"export"_qs, u"workers"_qs, u"--month"_qs, u"11.2026"_qs}
                             << u"Не указан файл: -o ФАЙЛ."_qs;
    // --month comes last here, with no value after it.
    QTest::newRow("value missing") << QStringList{u"export"_qs, u"workers"_qs, u"--month"_qs}
                                   << u"После «--month» нет значения."_qs;
    QTest::newRow("calendar without its year") << QStringList{u"calendar"_qs, u"show"_qs} << u"Не указан год: --year ГГГГ."_qs;
    QTest::newRow("calendar year of two digits") << QStringList{u"calendar"_qs, u"show"_qs, u"--year"_qs, u"26"_qs}
                                                 << u"Год «26» не в виде ГГГГ."_qs;
    QTest::newRow("calendar import without a file") << QStringList{u"calendar"_qs, u"import"_qs}
                                                    << u"Не указан файл: «calendar import ФАЙЛ»."_qs;
    QTest::newRow("unknown option")
        << QStringList{u"export"_qs, u"workers"_qs, u"--month"_qs, u"11.2026"_qs, u"--force"_qs, u"-o"_qs, pdf}
        << u"Неизвестный параметр «--force»."_qs;
    // Years the windows do not offer never reach the server.
    QTest::newRow("year 9999") << QStringList{u"rebuild"_qs, u"shifts"_qs, u"--month"_qs, u"12.9999"_qs}
                               << u"Период вне допустимых лет: с 2007 по"_qs;
    QTest::newRow("year 1752") << QStringList{u"rebuild"_qs, u"shifts"_qs, u"--month"_qs, u"12.1752"_qs}
                               << u"Период вне допустимых лет: с 2007 по"_qs;
    QTest::newRow("dates into year 9999")
        << QStringList{u"export"_qs, u"workers"_qs, u"--from"_qs, u"01.12.2026"_qs, u"--to"_qs, u"01.01.9999"_qs, u"-o"_qs, pdf}
        << u"Период вне допустимых лет"_qs;
    // rebuild shifts takes only --month, not a date range.
    QTest::newRow("a month's command by dates")
        << QStringList{u"rebuild"_qs, u"shifts"_qs, u"--from"_qs, u"01.11.2026"_qs, u"--to"_qs, u"01.12.2026"_qs}
        << u"Команда «rebuild shifts» работает с целым месяцем: --month ММ.ГГГГ."_qs;
    // --month=12.2026 counts as a second --month.
    QTest::newRow("given twice")
        << QStringList{u"export"_qs, u"workers"_qs, u"--month"_qs, u"11.2026"_qs, u"--month=12.2026"_qs, u"-o"_qs, pdf}
        << u"Параметр «--month» указан дважды."_qs;
}

// A wrong command line: the reason and the usage in Russian, exit code 2,
// and no connection tried (the server given does not exist).
void TestBatch::badArguments()
{
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // Makes the empty temporary directory current, so a relative x.pdf would land there and the
    // final check would see it.
    QDir::setCurrent(dir.path());
    QStringList line = args;
    // When there are at least two words, inserts --server and a path inside the temporary
    // directory right after them. The path goes in first and --server at the same index pushes it
    // back, so export workers --month becomes export workers --server …/нет --month.
    if (line.size() >= 2) {
        line.insert(2, dir.filePath(u"нет"_qs));
        line.insert(2, u"--server"_qs);
    }
    const Outcome o = runBatch(line);
    QCOMPARE(o.code, 2);
    // The reason is matched as a prefix right after the program name, so the data can give long
    // reasons cut short.
    QVERIFY2(o.err.startsWith(u"tabel-batch: "_qs + reason), qPrintable(o.err));
    // The usage text follows the reason on stderr.
    QVERIFY(o.err.contains(u"Использование:\n  tabel-batch export workers|"_qs));
    QVERIFY(o.out.isEmpty());
    // Nothing at all was written to the current directory.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestBatch::failuresLeaveTheFileAlone_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("said");
    // Each row gives what to export, the file name in the temporary directory, the server and
    // database (empty means the plant's), and a text that stderr must contain.
    QTest::newRow("unreachable server") << u"workers"_qs << u"old.pdf"_qs << u"/nonexistent/socket"_qs << QString()
                                        << u"Нет связи с сервером базы данных."_qs;
    // A database without the plant's tables: the command and a Russian line
    // above the server's message.
    QTest::newRow("query refused") << u"workers"_qs << u"old.pdf"_qs << QString() << u"postgres"_qs
                                   << u"Не удалось выгрузить «workers».\nСервер базы данных не понял команду"_qs;
    // The server's own text, which mentions accounts_dep, is kept after the Russian line.
    QTest::newRow("query refused, server text kept") << u"workers"_qs << u"old.pdf"_qs << QString() << u"postgres"_qs
                                                     << u"accounts_dep"_qs;
    QTest::newRow("workbook, query refused") << u"output"_qs << u"old.xlsx"_qs << QString() << u"postgres"_qs
                                             << u"accounts_dep"_qs;
    // "нет/" is a folder that does not exist, so no old file can be put there first.
    QTest::newRow("no such folder") << u"workers"_qs << u"нет/old.pdf"_qs << QString() << QString()
                                    << u"Не удалось записать файл"_qs;
    QTest::newRow("no such folder, in Russian") << u"output"_qs << u"нет/old.xlsx"_qs << QString() << QString()
                                                << u": нет такой папки"_qs;
}

// Exit code 1 with the reason; a file already at FILE stays as it was and
// nothing half-written is left beside it.
void TestBatch::failuresLeaveTheFileAlone()
{
    QFETCH(QString, what);
    QFETCH(QString, file);
    QFETCH(QString, server);
    QFETCH(QString, database);
    QFETCH(QString, said);
    Plant plant(test::kReportPlant);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    // For a file name without '/', writes a previous export's contents first, to check that they
    // survive.
    if (!file.contains(u'/')) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the last good export");
    }
    const Outcome o = runBatch({u"export"_qs, what, u"--month"_qs, u"11.2026"_qs, u"-o"_qs, path, u"--database"_qs,
                                database.isEmpty() ? plant.fresh.name() : database, u"--server"_qs,
                                server.isEmpty() ? test::socketDir() : server});
    QCOMPARE(o.code, 1);
    QVERIFY2(o.err.startsWith(u"tabel-batch: "_qs) && o.err.contains(said), qPrintable(o.err));
    // A failure during the work prints no usage text, unlike exit code 2.
    QVERIFY(!o.err.contains(u"Использование"_qs));
    if (!file.contains(u'/')) {
        QCOMPARE(readAll(path), QByteArray("the last good export"));
        // The old file is the only entry, so no temporary file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{file});
    } else {
        // For the missing folder, the temporary directory stays wholly empty, with no folder
        // created either.
        QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
}

// The calendar from a script: a broken file is refused whole with its
// line named (exit 1), the good one taken; "show" prints the days off.
void TestBatch::calendarImportAndShow()
{
    // Seeds a plain Plant; work_calendar is expected to be empty after the broken import.
    Plant plant;
    QFile good(QFINDTESTDATA("../data/calendar_2026.xml"));
    QVERIFY(good.open(QIODevice::ReadOnly));
    const QByteArray xml = good.readAll();
    QTemporaryDir dir;
    const QString broken = dir.filePath(u"календарь.xml"_qs);
    {
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Swaps one day element for one whose date does not exist; the replace works on a copy, so
        // xml itself stays unchanged.
        f.write(QByteArray(xml).replace("<day d=\"05.11\" t=\"1\" f=\"05.09\"/>", "<day d=\"05.32\" t=\"1\"/>"));
    }
    Outcome o = runBatch(QStringList{u"calendar"_qs, u"import"_qs, broken} + connection(plant.fresh.name()));
    QCOMPARE(o.code, 1);
    // The error names the file's line number and quotes the element.
    QVERIFY2(o.err.contains(u"строка 29: <day d=\"05.32\" t=\"1\"/> — такой даты в 2026 году нет"_qs), qPrintable(o.err));
    // Nothing from the broken file is taken, not even its valid days.
    QCOMPARE(plant.count(u"select count(*) from accounts_dep.work_calendar"_qs), 0);

    o = runBatch(QStringList{u"calendar"_qs, u"import"_qs, good.fileName()} + connection(plant.fresh.name()));
    QVERIFY2(o.code == 0, qPrintable(o.err));
    // The good file reports 8 marked days.
    QCOMPARE(o.out, u"Календарь 2026 г. загружен: отмеченных дней — 8.\n"_qs);

    o = runBatch(QStringList{u"calendar"_qs, u"show"_qs, u"--year"_qs, u"2026"_qs} + connection(plant.fresh.name()));
    QVERIFY2(o.code == 0, qPrintable(o.err));
    const QStringList lines = o.out.split(u'\n', Qt::SkipEmptyParts);
    // Expects 365 − 247 = 118 lines, one per listed day of 2026.
    QCOMPARE(lines.size(), 365 - 247);
    // Each line is a date in dd.MM.yyyy form followed by its kind, starting from 1 January.
    QCOMPARE(lines.first(), u"01.01.2026 праздник"_qs);
    QVERIFY(lines.contains(u"09.01.2026 перенос"_qs));
    QVERIFY(lines.contains(u"10.01.2026 выходной"_qs));
    QVERIFY(lines.contains(u"04.11.2026 праздник"_qs));
    QCOMPARE(lines.last(), u"31.12.2026 перенос"_qs);
}

// --output=FILE as any Qt tool takes it; --help offers a period only to the
// commands that take one, and dates only where they work.
void TestBatch::optionsAsAnyQtTool()
{
    Plant plant(test::kReportPlant);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"цены.xlsx"_qs);
    // Passes --output=FILE as a single argument instead of -o FILE.
    const Outcome o = runBatch(QStringList{u"export"_qs, u"prices"_qs, u"--output=%1"_qs.arg(path)} + connection(plant.fresh.name()));
    QVERIFY2(o.code == 0, qPrintable(o.err));
    QVERIFY(QFileInfo::exists(path));

    // --help takes no connection arguments, and its usage text is read from stdout.
    const QString help = runBatch({u"--help"_qs}).out;
    QVERIFY2(help.contains(u"tabel-batch export prices -o ФАЙЛ"_qs), qPrintable(help));
    // rebuild is offered with --month only.
    QVERIFY2(help.contains(u"tabel-batch rebuild shifts|maintenance --month ММ.ГГГГ [--database"_qs), qPrintable(help));
    // The report exports are offered either --month or --from with --to.
    QVERIFY2(help.contains(u"workers|products|workers-detailed|products-detailed|output (--month ММ.ГГГГ | --from"_qs), qPrintable(help));
}

// QTEST_GUILESS_MAIN creates a QCoreApplication; these tests need no widgets, since the work runs
// in the child process.
QTEST_GUILESS_MAIN(TestBatch)
#include "tst_batch.moc"
