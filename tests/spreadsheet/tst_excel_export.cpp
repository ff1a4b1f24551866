/*
 * Tests ExcelExport, which builds one workbook in memory through openExcelWorkbook and
 * writeExcelCell and saves it into the export folder when showExcel(true) is called. Each call
 * returns 1 on success and -1 on failure. Each test runs against a fresh temporary folder named by
 * TABEL_EXPORT_DIR and a MessageLog that records every message box, so tests can count the
 * messages a call shows. Saved files are read back with readWorkbook into JSON with "sheets",
 * "cells" keyed "column,row" and "widths" keyed by column. WorkbookExport is also checked to
 * report failures by exception without showing anything.
 */
#include "spreadsheet/excel_export.h"
#include "support/gui.h"
#include "support/spreadsheet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace tabel;
using test::EnvScope;
using test::readWorkbook;

namespace {

// Captions and texts the export shows, compared word for word with what the log records.
const QString kOpenFailed = u"Ошибка открытия файла Microsoft Excel."_qs;
const QString kBadSheet = u"Ошибочный номер листа Microsoft Excel"_qs;
const QString kCellFailed = u"Ошибка Microsoft Excel"_qs;



// Returns the JSON object for the cell at the given column and row, or an empty object when the
// workbook holds nothing there, so checks on a missing cell see empty strings and false.
QJsonObject cellOf(const QJsonObject& book, int column, int row)
{
    return book[u"cells"_qs].toObject()[u"%1,%2"_qs.arg(column).arg(row)].toObject();
}

} // namespace

class TestExcelExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void cellValues_data();
    void cellValues();
    void laterWritesToTheSameCell_data();
    void laterWritesToTheSameCell();
    void autoFitWidensToTheLongestText();
    void emptyTextChangesNothing_data();
    void emptyTextChangesNothing();
    void badAddress_data();
    void badAddress();
    void openFails_data();
    void openFails();
    void showBeforeOpenDoesNothing();
    void failuresReachTheCallerWithoutMessages();
    void savedFileNames();
    void defaultFolderIsInDocuments();
    void folderLostBeforeSave();
    void openingTheSavedFile_data();
    void openingTheSavedFile();
    void speedOfAFullTimesheet();

private:
    // Saves the export and reads the file back; empty on failure.
    QJsonObject showAndRead(ExcelExport& excel);
    QStringList filesInExportFolder() const;

    // Held in optionals so that init can build them and cleanup can destroy them, in a chosen
    // order, around every test function; each data row runs between its own init and cleanup.
    std::optional<QTemporaryDir> m_dir;
    std::optional<EnvScope> m_exportDir;
    std::optional<test::MessageLog> m_log;
};

void TestExcelExport::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    // The export subfolder is not created here, so the tests also prove that the export makes its
    // folder when needed.
    m_exportDir.emplace("TABEL_EXPORT_DIR", QFile::encodeName(m_dir->filePath(u"Выгрузка"_qs)));
    m_log.emplace();
}

void TestExcelExport::cleanup()
{
    // Whatever a test did, the folder must hold only finished workbooks: no
    // probes and no half-written files.
    const QDir folder(m_dir->filePath(u"Выгрузка"_qs));
    // Hidden names are collected before the temporary folder is removed by the reset below. Only
    // names starting with a dot count as leftovers.
    const QStringList hidden = folder.entryList(QDir::Files | QDir::Hidden | QDir::System)
                                   .filter(QRegularExpression(u"^\\."_qs));
    // Resets in reverse order of init: the log first, then the environment variable is restored,
    // then the folder is removed.
    m_log.reset();
    m_exportDir.reset();
    m_dir.reset();
    // Checked last, so a failure here still leaves the members reset for the next test.
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(u", "_qs)));
}

QJsonObject TestExcelExport::showAndRead(ExcelExport& excel)
{
    // Both a success code and a saved path are needed, as showExcel can return 1 without saving,
    // for example when no workbook is open.
    if (excel.showExcel(true) != 1 || excel.lastSavedFile().isEmpty())
        return {};
    return readWorkbook(excel.lastSavedFile());
}

QStringList TestExcelExport::filesInExportFolder() const
{
    // Lists only visible regular files, so leftover dot files, which cleanup checks separately, do
    // not count toward how many workbooks were saved.
    return QDir(m_dir->filePath(u"Выгрузка"_qs)).entryList(QDir::Files);
}

void TestExcelExport::cellValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("asText");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<QString>("expected"); // the text, or the number in C notation

    // Quotes, an ampersand, angle brackets, a percent sign, a backslash, a character outside the
    // basic plane and a fraction must all survive the save unchanged.
    const QString hostile = u"O'Neil & ООО \"Ромашка\" <b>50%</b> \\n 𝄞 ½"_qs;
    QTest::newRow("name") << u"Иванов И.И."_qs << false << false << false << u"Иванов И.И."_qs;
    // A comma or a point as the decimal separator both give a number. The expected column holds
    // the number in C notation, so ",75" becomes 0.75 and "1,5E3" becomes 1500.
    QTest::newRow("comma decimal") << u"12,5"_qs << false << false << true << u"12.5"_qs;
    QTest::newRow("point decimal") << u"12.5"_qs << false << false << true << u"12.5"_qs;
    QTest::newRow("negative") << u"-3"_qs << false << false << true << u"-3"_qs;
    QTest::newRow("no integer part") << u",75"_qs << false << false << true << u"0.75"_qs;
    QTest::newRow("exponent") << u"1,5E3"_qs << false << false << true << u"1500"_qs;
    // Without the text flag, "007" is stored as the number 7; with it, the cell keeps the digits
    // and gets the "@" format.
    QTest::newRow("leading zeros read as number") << u"007"_qs << false << false << true << u"7"_qs;
    QTest::newRow("leading zeros kept as text") << u"007"_qs << true << false << false << u"007"_qs;
    QTest::newRow("trailing zeros kept as text") << u"12,50"_qs << true << false << false << u"12,50"_qs;
    QTest::newRow("bold number") << u"1234"_qs << false << true << true << u"1234"_qs;
    QTest::newRow("bold text-formatted number") << u"42"_qs << true << true << false << u"42"_qs;
    // Anything that is not a number on its own stays text: a unit after it, two separators, a lone
    // sign or separator, an exponent without digits, a value beyond double range such as 1e999, or
    // a leading space.
    QTest::newRow("unit after number") << u"12,5 руб."_qs << false << false << false << u"12,5 руб."_qs;
    QTest::newRow("two separators") << u"1,2,3"_qs << false << false << false << u"1,2,3"_qs;
    QTest::newRow("sign alone") << u"-"_qs << false << false << false << u"-"_qs;
    QTest::newRow("separator alone") << u","_qs << false << false << false << u","_qs;
    QTest::newRow("exponent without digits") << u"1e"_qs << false << false << false << u"1e"_qs;
    QTest::newRow("out of double range") << u"1e999"_qs << false << false << false << u"1e999"_qs;
    QTest::newRow("padded number stays text") << u" 12"_qs << false << false << false << u" 12"_qs;
    // A leading equals sign is written as text, so the saved cell holds the characters rather than
    // a formula.
    QTest::newRow("formula stays text") << u"=1+1"_qs << false << false << false << u"=1+1"_qs;
    QTest::newRow("hostile text") << hostile << false << true << false << hostile;
    QTest::newRow("line break and tab") << u"а\nб\tв"_qs << false << false << false << u"а\nб\tв"_qs;
}

void TestExcelExport::cellValues()
{
    QFETCH(QString, text);
    QFETCH(bool, asText);
    QFETCH(bool, bold);
    QFETCH(bool, isNumber);
    QFETCH(QString, expected);

    ExcelExport excel;
    QCOMPARE(excel.openExcelWorkbook(QString()), 1);
    // Writes to sheet 1, column 3, row 2, so the only key the saved workbook may hold is "3,2".
    QCOMPARE(excel.writeExcelCell(1, 3, 2, text, asText, false, bold), 1);
    const QJsonObject book = showAndRead(excel);
    QVERIFY(!book.isEmpty());
    QCOMPARE(m_log->shown().size(), 0);

    QCOMPARE(book[u"sheets"_qs].toVariant().toStringList(), QStringList{u"Лист1"_qs});
    QCOMPARE(book[u"cells"_qs].toObject().keys(), QStringList{u"3,2"_qs});
    const QJsonObject cell = cellOf(book, 3, 2);
    QCOMPARE(cell[u"type"_qs].toString(), isNumber ? u"number"_qs : u"text"_qs);
    // Numbers are compared as doubles, as the saved form of 12.5 or 1500 need not match the
    // expected text character for character.
    if (isNumber)
        QCOMPARE(cell[u"value"_qs].toString().toDouble(), expected.toDouble());
    else
        QCOMPARE(cell[u"value"_qs].toString(), expected);
    QCOMPARE(cell[u"format"_qs].toString(), asText ? u"@"_qs : u"General"_qs);
    QCOMPARE(cell[u"bold"_qs].toBool(), bold);
}

void TestExcelExport::laterWritesToTheSameCell_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("firstAsText");
    QTest::addColumn<bool>("firstBold");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("secondAsText");
    QTest::addColumn<bool>("secondBold");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("bold");

    // A text format once applied stays on the cell, so the next value stays text.
    QTest::newRow("text format stays") << u"007"_qs << true << false << u"008"_qs << false << false
                                       << u"text"_qs << u"008"_qs << u"@"_qs << false;
    // A second write without bold clears the bold the first one set, while the format stays
    // "General".
    QTest::newRow("bold is cleared") << u"Итого"_qs << false << true << u"Всего"_qs << false << false
                                     << u"text"_qs << u"Всего"_qs << u"General"_qs << false;
    // A number written over text turns the cell into a number and takes the second write's bold.
    QTest::newRow("text becomes number") << u"нет"_qs << false << false << u"5"_qs << false << true
                                         << u"number"_qs << u"5"_qs << u"General"_qs << true;
    // An empty second text leaves the first value, type and bold as they were, even with the text
    // flag set.
    QTest::newRow("empty leaves the cell alone") << u"5"_qs << false << true << QString() << true << false
                                                 << u"number"_qs << u"5"_qs << u"General"_qs << true;
}

void TestExcelExport::laterWritesToTheSameCell()
{
    QFETCH(QString, first);
    QFETCH(bool, firstAsText);
    QFETCH(bool, firstBold);
    QFETCH(QString, second);
    QFETCH(bool, secondAsText);
    QFETCH(bool, secondBold);

    ExcelExport excel;
    QCOMPARE(excel.openExcelWorkbook(QString()), 1);
    // Both writes go to sheet 1, column 1, row 1; only the final state is saved and checked.
    QCOMPARE(excel.writeExcelCell(1, 1, 1, first, firstAsText, false, firstBold), 1);
    QCOMPARE(excel.writeExcelCell(1, 1, 1, second, secondAsText, false, secondBold), 1);
    const QJsonObject cell = cellOf(showAndRead(excel), 1, 1);

    QTEST(cell[u"type"_qs].toString(), "type");
    QTEST(cell[u"value"_qs].toString(), "value");
    QTEST(cell[u"format"_qs].toString(), "format");
    QTEST(cell[u"bold"_qs].toBool(), "bold");
}

void TestExcelExport::autoFitWidensToTheLongestText()
{
    const QString longName = u"Сидоренко-Ковальчук Александр Владимирович"_qs; // 42 characters
    ExcelExport excel;
    QCOMPARE(excel.openExcelWorkbook(QString()), 1);
    // Column 1: day numbers, fitted narrow.
    QCOMPARE(excel.writeExcelCell(1, 1, 1, u"31"_qs, false, true), 1);
    // Column 2: the longest text decides, whichever row it is in.
    QCOMPARE(excel.writeExcelCell(1, 2, 1, u"Фамилия И.О."_qs, true, true, true), 1);
    // The longest text sits in row 2, between a shorter bold header and a shorter text, so its
    // width decides the column.
    QCOMPARE(excel.writeExcelCell(1, 2, 2, longName, true, true), 1);
    QCOMPARE(excel.writeExcelCell(1, 2, 3, u"Ли"_qs, true, true), 1);
    // Column 3: no auto-fit, no width of its own.
    QCOMPARE(excel.writeExcelCell(1, 3, 1, longName, true, false), 1);
    // Column 4: a text written before without the flag counts too, as the
    // whole column is fitted.
    QCOMPARE(excel.writeExcelCell(1, 4, 1, longName, true, false), 1);
    // This fitted write makes the whole column fitted, including the long text written earlier
    // without the flag, so the column's width equals column 2's.
    QCOMPARE(excel.writeExcelCell(1, 4, 2, u"1"_qs, false, true), 1);
    // Column 5: a very long text is capped.
    QCOMPARE(excel.writeExcelCell(1, 5, 1, QString(500, u'Ш'), true, true), 1);

    // Widths are checked in ranges rather than as exact values, as they depend on how the workbook
    // measures text.
    const QJsonObject widths = showAndRead(excel)[u"widths"_qs].toObject();
    const double day = widths[u"1"_qs].toDouble();
    const double name = widths[u"2"_qs].toDouble();
    // Two-digit day numbers give a narrow column, between 1.5 and 5; the 42-character name gives
    // between 38 and 60.
    QVERIFY2(day > 1.5 && day < 5, qPrintable(QString::number(day)));
    QVERIFY2(name > 38 && name < 60, qPrintable(QString::number(name)));
    // Column 3 had no fitted write, so the workbook records no width for it.
    QVERIFY(!widths.contains(u"3"_qs));
    QCOMPARE(widths[u"4"_qs].toDouble(), name);
    const double capped = widths[u"5"_qs].toDouble();
    // Five hundred characters would be far wider than the name, but the width stops at 100.
    QVERIFY2(capped > name && capped <= 100, qPrintable(QString::number(capped)));
}

void TestExcelExport::emptyTextChangesNothing_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("sheet");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("flags");

    // The rows combine flags, an out-of-range sheet or row, and no open workbook; in every case an
    // empty text is accepted without a message.
    QTest::newRow("plain") << true << 1 << 1 << false;
    QTest::newRow("all flags") << true << 1 << 1 << true;
    QTest::newRow("bad sheet") << true << 5 << 1 << true;
    QTest::newRow("bad row") << true << 1 << 0 << true;
    QTest::newRow("no workbook") << false << 1 << 1 << true;
}

void TestExcelExport::emptyTextChangesNothing()
{
    QFETCH(bool, open);
    QFETCH(int, sheet);
    QFETCH(int, row);
    QFETCH(bool, flags);

    ExcelExport excel;
    if (open)
        QCOMPARE(excel.openExcelWorkbook(QString()), 1);
    // Returns 1 with no message even for sheet 5, row 0 or no workbook.
    QCOMPARE(excel.writeExcelCell(sheet, 1, row, QString(), flags, flags, flags), 1);
    QCOMPARE(m_log->shown().size(), 0);
    if (!open)
        return;
    const QJsonObject book = showAndRead(excel);
    QVERIFY(!book.isEmpty());
    // The fit flag on an empty text leaves no width either.
    QVERIFY(book[u"cells"_qs].toObject().isEmpty());
    QVERIFY(book[u"widths"_qs].toObject().isEmpty());
}

void TestExcelExport::badAddress_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("sheet");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");

    const QString x = u"x"_qs;
    // Sheet problems, including no open workbook, use the kBadSheet caption, and cell problems use
    // kCellFailed. Every message text names the sheet, column and row as given.
    QTest::newRow("sheet 5") << true << 5 << 1 << 3 << x << kBadSheet
                             << u"Ошибка при записи: лист 5, столбец 1, строка 3"_qs;
    QTest::newRow("sheet 0") << true << 0 << 2 << 7 << x << kBadSheet
                             << u"Ошибка при записи: лист 0, столбец 2, строка 7"_qs;
    QTest::newRow("sheet 2") << true << 2 << 1 << 1 << x << kBadSheet
                             << u"Ошибка при записи: лист 2, столбец 1, строка 1"_qs;
    QTest::newRow("negative sheet") << true << -1 << 1 << 1 << x << kBadSheet
                                    << u"Ошибка при записи: лист -1, столбец 1, строка 1"_qs;
    QTest::newRow("no workbook") << false << 1 << 1 << 1 << x << kBadSheet
                                 << u"Ошибка при записи: лист 1, столбец 1, строка 1"_qs;
    QTest::newRow("column 0") << true << 1 << 0 << 1 << x << kCellFailed
                              << u"Ошибка при записи: лист 1, столбец 0, строка 1"_qs;
    QTest::newRow("row 0") << true << 1 << 1 << 0 << x << kCellFailed
                           << u"Ошибка при записи: лист 1, столбец 1, строка 0"_qs;
    // One past the sheet limits of 16,384 columns and 1,048,576 rows, and one character past the
    // 32,767 a cell holds.
    QTest::newRow("column past the last") << true << 1 << 16385 << 1 << x << kCellFailed
                                          << u"Ошибка при записи: лист 1, столбец 16385, строка 1"_qs;
    QTest::newRow("row past the last") << true << 1 << 1 << 1048577 << x << kCellFailed
                                       << u"Ошибка при записи: лист 1, столбец 1, строка 1048577"_qs;
    QTest::newRow("text longer than a cell") << true << 1 << 4 << 9 << QString(32768, u'ж') << kCellFailed
                                             << u"Ошибка при записи: лист 1, столбец 4, строка 9"_qs;
}

void TestExcelExport::badAddress()
{
    QFETCH(bool, open);
    QFETCH(int, sheet);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, text);

    ExcelExport excel;
    if (open)
        QCOMPARE(excel.openExcelWorkbook(QString()), 1);
    // All flags are set, so anything a failed write left behind would show up as a bold cell or a
    // width.
    QCOMPARE(excel.writeExcelCell(sheet, column, row, text, true, true, true), -1);
    QCOMPARE(m_log->shown().size(), 1);
    QCOMPARE(m_log->shown()[0].icon, msg::Icon::Error);
    QTEST(m_log->shown()[0].caption, "caption");
    QTEST(m_log->shown()[0].text, "message");
    if (!open)
        return;

    // The failed write left no trace, and the export goes on.
    QCOMPARE(excel.writeExcelCell(1, 2, 2, u"дальше"_qs), 1);
    // Only the later cell is saved and no width is recorded, although the failed write asked for
    // fitting.
    const QJsonObject book = showAndRead(excel);
    QCOMPARE(book[u"cells"_qs].toObject().keys(), QStringList{u"2,2"_qs});
    QVERIFY(book[u"widths"_qs].toObject().isEmpty());
}

void TestExcelExport::openFails_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("exportDir"); // under the test's folder; "blocker" is a regular file
    QTest::addColumn<int>("messages");

    // A file name given to open is refused with one message. A folder that cannot be made, because
    // a regular file stands at it or above it, adds a first message naming the folder.
    QTest::newRow("existing workbook by name") << u"/tmp/old.xlsx"_qs << u"Выгрузка"_qs << 1;
    QTest::newRow("folder under a file") << QString() << u"blocker/Табель"_qs << 2;
    QTest::newRow("folder is a file") << QString() << u"blocker"_qs << 2;
}

void TestExcelExport::openFails()
{
    QFETCH(QString, fileName);
    QFETCH(QString, exportDir);
    QFETCH(int, messages);

    // Running as root, permissions block nothing; a file in the way does.
    QFile blocker(m_dir->filePath(u"blocker"_qs));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The folder is resolved under the test's folder and set for this test only, overriding the
    // one init set.
    const QString folder = m_dir->filePath(exportDir);
    EnvScope env("TABEL_EXPORT_DIR", QFile::encodeName(folder));

    ExcelExport excel;
    QCOMPARE(excel.openExcelWorkbook(fileName), -1);
    const auto& shown = m_log->shown();
    QCOMPARE(shown.size(), messages);
    for (const auto& m : shown)
        QCOMPARE(m.icon, msg::Icon::Error);
    // The operator learns which folder is the trouble before the usual words.
    if (messages == 2)
        QVERIFY2(shown[0].text.contains(QDir::toNativeSeparators(folder)), qPrintable(shown[0].text));
    // The last message is the general open failure, whatever came before it.
    QCOMPARE(shown.last().caption, u"Ошибка"_qs);
    QCOMPARE(shown.last().text, kOpenFailed);

    // The caller ignores write results: they fail loudly, and nothing is saved.
    m_log->clear();
    // A write after a failed open reports the sheet as bad. showExcel still returns 1 but saves
    // nothing, and the blocking file is left as it was.
    QCOMPARE(excel.writeExcelCell(1, 1, 1, u"x"_qs), -1);
    QCOMPARE(m_log->shown().size(), 1);
    QCOMPARE(m_log->shown()[0].caption, kBadSheet);
    QCOMPARE(excel.showExcel(true), 1);
    QVERIFY(excel.lastSavedFile().isEmpty());
    QVERIFY(QFileInfo(m_dir->filePath(u"blocker"_qs)).isFile());
}

void TestExcelExport::failuresReachTheCallerWithoutMessages()
{
    // The workbook writer itself tells nobody: a command-line tool gets the
    // same words the program shows.
    QFile blocker(m_dir->filePath(u"blocker"_qs));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EnvScope env("TABEL_EXPORT_DIR", QFile::encodeName(blocker.fileName()));
    // WorkbookExport throws ExportError carrying the notices instead of showing them. Only the
    // first line of each notice text is compared, as the folder notice goes on with more lines.
    WorkbookExport book;
    QStringList told;
    try {
        book.open(QString(), u"Цены"_qs);
    } catch (const ExportError& e) {
        for (const ExportNotice& n : e.notices())
            told << n.caption + u": "_qs + n.text.section(u'\n', 0, 0);
        QCOMPARE(QString::fromUtf8(e.what()), kOpenFailed);
    }
    // The folder notice comes before the open failure, the same order ExcelExport shows them in
    // openFails.
    QCOMPARE(told, (QStringList{u"Ошибка: Папка для книг Excel недоступна:"_qs, u"Ошибка: "_qs + kOpenFailed}));
    QVERIFY(!book.isOpen());
    try {
        // A write with no open workbook throws with a single sheet notice naming the address.
        book.writeCell(1, 1, 1, u"x"_qs);
        QFAIL("a write into no workbook must fail");
    } catch (const ExportError& e) {
        QCOMPARE(e.notices().size(), 1);
        QCOMPARE(e.notices()[0].caption, kBadSheet);
        QCOMPARE(e.notices()[0].text, u"Ошибка при записи: лист 1, столбец 1, строка 1"_qs);
    }
    // Saving with nothing open yields an empty path rather than throwing.
    QCOMPARE(book.save(), QString());
    // Nothing reached the message log, as WorkbookExport shows nothing itself.
    QCOMPARE(m_log->shown().size(), 0);
}

void TestExcelExport::showBeforeOpenDoesNothing()
{
    ExcelExport excel;
    // With no workbook open, showing in either mode reports success, saves nothing and shows no
    // message.
    QCOMPARE(excel.showExcel(true), 1);
    QCOMPARE(excel.showExcel(false), 1);
    QVERIFY(excel.lastSavedFile().isEmpty());
    QCOMPARE(m_log->shown().size(), 0);
    QVERIFY(filesInExportFolder().isEmpty());
}

void TestExcelExport::savedFileNames()
{
    ExcelExport excel;
    // The second argument is the title that starts the saved file's name.
    QCOMPARE(excel.openExcelWorkbook(QString(), u"Цены"_qs), 1);
    QCOMPARE(excel.writeExcelCell(1, 1, 1, u"a"_qs), 1);
    // showExcel(false) saves nothing; only the true call writes the file.
    QCOMPARE(excel.showExcel(false), 1);
    QVERIFY(filesInExportFolder().isEmpty());
    QCOMPARE(excel.showExcel(true), 1);
    const QString first = excel.lastSavedFile();
    QCOMPARE(QFileInfo(first).absolutePath(), m_dir->filePath(u"Выгрузка"_qs));
    // The name is the title, then the date and the time to the second, joined by underscores and
    // hyphens and ending in .xlsx.
    QVERIFY2(QRegularExpression(u"^Цены_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.xlsx$"_qs)
                 .match(QFileInfo(first).fileName()).hasMatch(),
             qPrintable(first));

    // Shown again with nothing new: no second copy.
    QCOMPARE(excel.showExcel(true), 1);
    // Showing again without new writes returns the same path.
    QCOMPARE(excel.lastSavedFile(), first);

    // Exports within the same second never overwrite each other; a title
    // that is no valid file name is tamed.
    QCOMPARE(excel.openExcelWorkbook(QString(), u"Цены"_qs), 1);
    QCOMPARE(excel.writeExcelCell(1, 1, 1, u"b"_qs), 1);
    QCOMPARE(excel.showExcel(true), 1);
    const QString second = excel.lastSavedFile();
    // A title with path separators and a colon must not leave the export folder; the saved name
    // starts with "_a_b_c_".
    QCOMPARE(excel.openExcelWorkbook(QString(), u"../a/b:c"_qs), 1);
    QCOMPARE(excel.showExcel(true), 1);
    const QString third = excel.lastSavedFile();

    // Three workbooks in all: the first, the second with the same title, and the renamed one.
    QCOMPARE(filesInExportFolder().size(), 3);
    QVERIFY(second != first);
    const QList<QJsonObject> books = test::readWorkbooks({first, second});
    QCOMPARE(cellOf(books[0], 1, 1)[u"value"_qs].toString(), u"a"_qs);
    QCOMPARE(cellOf(books[1], 1, 1)[u"value"_qs].toString(), u"b"_qs);
    QCOMPARE(QFileInfo(third).absolutePath(), m_dir->filePath(u"Выгрузка"_qs));
    QVERIFY2(QFileInfo(third).fileName().startsWith(u"_a_b_c_"_qs), qPrintable(third));
    QCOMPARE(m_log->shown().size(), 0);
}

void TestExcelExport::defaultFolderIsInDocuments()
{
    // TABEL_EXPORT_DIR is overridden, and HOME and XDG_CONFIG_HOME point into the test folder, so
    // the platform's documents location lies inside it.
    EnvScope noExportDir("TABEL_EXPORT_DIR", QByteArray());
    EnvScope home("HOME", QFile::encodeName(m_dir->path()));
    EnvScope config("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(u".config"_qs)));

    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Guards the test itself: if documents lay outside the test folder, the export would write
    // into a real home.
    QVERIFY2(documents.startsWith(m_dir->path()), qPrintable(documents));
    ExcelExport excel;
    QCOMPARE(excel.openExcelWorkbook(QString()), 1);
    QCOMPARE(excel.showExcel(true), 1);
    // Without a set folder, the workbook goes to a Табель folder under documents, and with no
    // title given the name starts with "Табель_".
    QCOMPARE(QFileInfo(excel.lastSavedFile()).absolutePath(), documents + u"/Табель"_qs);
    QVERIFY(QFileInfo(excel.lastSavedFile()).fileName().startsWith(u"Табель_"_qs));
}

void TestExcelExport::folderLostBeforeSave()
{
    const QString folder = m_dir->filePath(u"Выгрузка"_qs);
    ExcelExport excel;
    QCOMPARE(excel.openExcelWorkbook(QString()), 1);
    QCOMPARE(excel.writeExcelCell(1, 1, 1, u"сохранить"_qs), 1);

    // The folder is replaced by a regular file after the workbook is filled, so only the save can
    // fail.
    QVERIFY(QDir(folder).removeRecursively());
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The save fails with one error naming the folder, and no path is recorded.
    QCOMPARE(excel.showExcel(true), -1);
    QCOMPARE(m_log->shown().size(), 1);
    QCOMPARE(m_log->shown()[0].icon, msg::Icon::Error);
    QVERIFY2(m_log->shown()[0].text.contains(QDir::toNativeSeparators(folder)),
             qPrintable(m_log->shown()[0].text));
    QVERIFY(excel.lastSavedFile().isEmpty());

    // The workbook is still there: once the folder is usable, showing saves it.
    QVERIFY(QFile::remove(folder));
    // Removing the blocking file lets the next show create the folder again and save the cell kept
    // in memory.
    QCOMPARE(excel.showExcel(true), 1);
    QCOMPARE(cellOf(readWorkbook(excel.lastSavedFile()), 1, 1)[u"value"_qs].toString(), u"сохранить"_qs);
}

void TestExcelExport::openingTheSavedFile_data()
{
    QTest::addColumn<QByteArray>("noOpen");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("tried");
    QTest::addColumn<bool>("told");

    // With "0" the export calls the opener, and with "1" it skips it. When the opener returns
    // false, one Information message names the saved file.
    QTest::newRow("opened") << QByteArray("0") << true << true << false;
    QTest::newRow("nothing can open it") << QByteArray("0") << false << true << true;
    QTest::newRow("headless run") << QByteArray("1") << false << false << false;
}

void TestExcelExport::openingTheSavedFile()
{
    QFETCH(QByteArray, noOpen);
    QFETCH(bool, opens);
    QFETCH(bool, tried);
    QFETCH(bool, told);

    EnvScope env("TABEL_NO_OPEN", noOpen);
    ExcelExport excel;
    QString openedPath;
    // The opener is replaced so no real program starts; it records the path and returns the row's
    // result.
    excel.setOpener([&](const QString& path) {
        openedPath = path;
        return opens;
    });
    QCOMPARE(excel.openExcelWorkbook(QString()), 1);
    QCOMPARE(excel.showExcel(true), 1);
    // The file is saved in every row, whether or not it is opened.
    QVERIFY(QFileInfo::exists(excel.lastSavedFile()));
    QCOMPARE(openedPath, tried ? excel.lastSavedFile() : QString());
    QCOMPARE(m_log->shown().size(), told ? 1 : 0);
    if (told) {
        QCOMPARE(m_log->shown()[0].icon, msg::Icon::Information);
        QVERIFY(m_log->shown()[0].text.contains(QDir::toNativeSeparators(excel.lastSavedFile())));
    }
}

void TestExcelExport::speedOfAFullTimesheet()
{
    // The heaviest caller: a month timesheet of 1,000 workers and 36 columns,
    // every cell auto-fitted, the header bold.
    constexpr int rows = 1000;
    constexpr int columns = 36;
    QStringList values;
    // Column 1 is a long name kept as text; the others are comma decimals such as "2,5", which
    // become numbers.
    for (int c = 1; c <= columns; ++c)
        values << (c == 1 ? u"Работников-Длиннофамильный Р.Р."_qs : u"%1,5"_qs.arg(c));

    QElapsedTimer clock;
    clock.start();
    ExcelExport excel;
    QCOMPARE(excel.openExcelWorkbook(QString()), 1);
    // Row 1 holds the bold column numbers and rows 2 to 1000 hold the values, so the book has 1000
    // × 36 = 36,000 cells.
    for (int c = 1; c <= columns; ++c)
        excel.writeExcelCell(1, c, 1, QString::number(c), false, true, true);
    for (int r = 2; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c)
            excel.writeExcelCell(1, c, r, values[c - 1], c == 1, true, false);
    }
    QCOMPARE(excel.showExcel(true), 1);
    // The timing covers opening, every write and the save.
    const qint64 elapsed = clock.elapsed();
    qInfo("1000 x 36 cells written and saved in %lld ms", elapsed);
    // Well under a second on a desktop; the margin keeps a loaded CI quiet.
    QVERIFY2(elapsed < 3000, qPrintable(QString::number(elapsed)));

    const QJsonObject book = readWorkbook(excel.lastSavedFile());
    QCOMPARE(book[u"cells"_qs].toObject().size(), rows * columns);
    // The last cell, "36,5" in column 36, row 1000, is stored as a number.
    QCOMPARE(cellOf(book, 36, 1000)[u"type"_qs].toString(), u"number"_qs);
    QCOMPARE(m_log->shown().size(), 0);
}

QTEST_MAIN(TestExcelExport)
#include "tst_excel_export.moc"
