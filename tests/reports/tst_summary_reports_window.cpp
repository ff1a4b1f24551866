/*
 * Drives the summary reports window over a prepared plant database and checks what its user sees.
 * The Opened fixture builds the window over the plant with an export folder of its own. Tests then
 * set the kind and period, click buttons, and catch the dialogs the window opens through
 * test::onWindow handlers that run while each dialog is up. They cover the period defaults, the
 * buttons disabled for each login's role, the Excel export's progress caption and written rows,
 * and each report's preview and PDF. A MessageLog in most tests must stay empty, so any message
 * box shown fails the test.
 */
#include "app/shell.h"
#include "report_fixture.h"
#include "spreadsheet/excel_export.h"
#include "spreadsheet/xlsx_book.h"
#include "reports/page_view.h"
#include "reports/report_preview.h"
#include "reports/summary_sheets.h"
#include "reports/summary_reports_window.h"
#include "support/gui.h"
#include "support/plant.h"
#include "support/spreadsheet.h"

#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QJsonObject>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tabel;
using report::Period;
using report::ProductKind;
using test::Plant;

namespace {

// Reads the cell at the given column and row from the JSON form of a saved workbook, where cells
// are keyed "column,row". A missing cell gives an empty string, which the export test relies on to
// check that nothing follows the last row.
QString cellText(const QJsonObject& book, int column, int row)
{
    return book[u"cells"_qs].toObject()[u"%1,%2"_qs.arg(column).arg(row)].toObject()[u"value"_qs].toVariant().toString();
}

// The window on a plant, exporting into a folder of the test's own.
struct Opened {
    // Members are built in declaration order, and that order is needed. The environment scope
    // reads dir's path, and the window takes the plant database, excel and parent, so each must
    // exist before the window and outlive it.
    Plant plant{test::kReportPlant};
    QTemporaryDir dir;
    // Points the export at the temporary folder for the fixture's lifetime, so the workbook the
    // window saves can be found through excel.lastSavedFile and is removed with dir.
    test::EnvScope exportDir{"TABEL_EXPORT_DIR", QFile::encodeName(dir.path())};
    ExcelExport excel;
    QWidget parent;
    SummaryReportsWindow window{plant.db, excel, &parent};

    // Starts every test on the plant's known date range, so reports and exports find the rows the
    // fixture plant holds.
    Opened() { window.setPeriod(Period{test::kPlantFrom, test::kPlantTo}); }
    QPushButton* button(const QString& name) { return window.findChild<QPushButton*>(name); }
};

} // namespace

class TestSummaryReportsWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void periodDefaults_data();
    void periodDefaults();
    void openedFromTheMenuWithTheRole_data();
    void openedFromTheMenuWithTheRole();
    void exportProgressNeverPassesTheTotal();
    void exportWritesTheKindsRows_data();
    void exportWritesTheKindsRows();
    void reportOpensInThePreview_data();
    void reportOpensInThePreview();
};

void TestSummaryReportsWindow::periodDefaults_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // One row per month, with today on day 1 + 2 × month, so the day runs from 3 to 25. For month
    // 3, today is 2027-03-07 and the period runs from 2027-02-01 to 2027-03-01. Month 1 crosses
    // the year, from 2026-12-01 to 2027-01-01.
    for (int month = 1; month <= 12; ++month) {
        const QDate today(2027, month, 1 + month * 2);
        const QDate from = month == 1 ? QDate(2026, 12, 1) : QDate(2027, month - 1, 1);
        QTest::addRow("%02d", month) << today << from << QDate(2027, month, 1);
    }
    // A today that is itself the first of a month still gives the month before, here across
    // February of a leap year.
    QTest::newRow("first day of March") << QDate(2024, 3, 1) << QDate(2024, 2, 1) << QDate(2024, 3, 1);
}

// Whatever the day, the whole previous month: January gives December of
// the previous year. The kind choice stays as it was.
void TestSummaryReportsWindow::periodDefaults()
{
    QFETCH(QDate, today);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    Opened o;
    // Sets a non-default kind and a period far from any expected value, so the checks prove that
    // open replaces the period and keeps the kind.
    o.window.setKind(ProductKind::Blanks);
    o.window.setPeriod(Period{QDate(2000, 5, 5), QDate(2000, 6, 6)});
    Period seen;
    ProductKind kind = ProductKind::All;
    // The handler runs while the window is shown, so it records the state at that moment; the date
    // pickers are checked after open returns.
    test::onWindow(u"Form18"_qs, [&](QDialog*) {
        seen = o.window.period();
        kind = o.window.kind();
    });
    o.window.open(today);
    QCOMPARE(seen.from, from);
    QCOMPARE(seen.to, to);
    QCOMPARE(kind, ProductKind::Blanks);
    QCOMPARE(o.window.findChild<QDateEdit*>(u"DTPicker1"_qs)->date(), from);
    QCOMPARE(o.window.findChild<QDateEdit*>(u"DTPicker2"_qs)->date(), to);
}

void TestSummaryReportsWindow::openedFromTheMenuWithTheRole_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("disabled");
    QTest::addColumn<int>("kind");
    // The expected disabled names must follow the order of the loop in the test, as the lists are
    // compared element by element; the kind column is the kind the window starts with for that
    // login.
    QTest::newRow("administrator") << u"5306"_qs << QStringList{} << int(ProductKind::All);
    QTest::newRow("analyst") << u"vatrik"_qs << QStringList{} << int(ProductKind::All);
    QTest::newRow("foremen") << u"plobend"_qs
                             << QStringList{u"Button1"_qs, u"Button2"_qs, u"Button4"_qs, u"Button6"_qs}
                             << int(ProductKind::All);
    QTest::newRow("storekeeper") << u"trovu"_qs
                                 << QStringList{u"Button1"_qs, u"Button2"_qs, u"Button4"_qs, u"Button6"_qs,
                                                u"RadioGroup1"_qs}
                                 << int(ProductKind::Finished);
}

// "Отчеты" -> "Сводные отчеты" after a login: the window with the role's
// restrictions and the previous month.
void TestSummaryReportsWindow::openedFromTheMenuWithTheRole()
{
    QFETCH(QString, code);
    QFETCH(QStringList, disabled);
    QFETCH(int, kind);
    // A fresh database and a shell started through its real login, so the restrictions come from
    // the login code rather than from the test.
    test::FreshDatabase fresh;
    Shell shell(fresh.settings(), BuildStamp{20261015, 50000});
    shell.setEndHandler([] {});
    test::MessageLog log;
    QVERIFY(shell.start());
    shell.showLogin();
    QStringList seenDisabled;
    QString caption;
    Period period;
    ProductKind seenKind = ProductKind::Blanks;
    bool opened = false;
    // Runs when Form1 is shown modally after login. It registers the handler for Form18, triggers
    // the menu item, then rejects the main window so that shell.login returns and the checks below
    // run.
    test::whenModal(u"Form1"_qs, [&](QWidget*) {
        test::onWindow(u"Form18"_qs, [&](QDialog* d) {
            opened = true;
            caption = d->windowTitle();
            for (const QString& name : {u"Button1"_qs, u"Button2"_qs, u"Button3"_qs, u"Button4"_qs, u"Button5"_qs,
                                        u"Button6"_qs, u"RadioGroup1"_qs, u"DTPicker1"_qs, u"DTPicker2"_qs}) {
                auto* w = d->findChild<QWidget*>(name);
                QVERIFY2(w, qPrintable(name));
                // Collects disabled names in the order of the list above, the order the expected
                // lists follow.
                if (!w->isEnabled())
                    seenDisabled << name;
            }
            period = shell.summaryReports()->period();
            seenKind = shell.summaryReports()->kind();
        });
        shell.mainWindow()->menuItem(u"N10"_qs)->trigger();
        shell.mainWindow()->reject();
    });
    shell.login(code);
    QVERIFY(opened);
    QCOMPARE(caption, u"Отчеты (8)"_qs);
    QCOMPARE(seenDisabled, disabled);
    QCOMPARE(int(seenKind), kind);
    // Compared against report::defaultPeriod for today's date rather than against fixed dates, as
    // this test runs on the real clock.
    QCOMPARE(period.from, report::defaultPeriod(QDate::currentDate()).from);
    QCOMPARE(period.to, report::defaultPeriod(QDate::currentDate()).to);
    QVERIFY2(log.shown().isEmpty(), qPrintable(log.texts().join(u'\n')));
}

// The caption counts rows written: 0 of N first, N of N last, never more.
void TestSummaryReportsWindow::exportProgressNeverPassesTheTotal()
{
    report::ReportData data;
    data.fields = {u"kolvo"_qs, u"vid"_qs, u"nom"_qs, u"naimen"_qs, u"color"_qs, u"mass"_qs};
    // Forty identical rows are enough to count progress calls; the values only need to fill the
    // six fields.
    for (int i = 0; i < 40; ++i)
        data.rows << QVariantList{10, u"Резка"_qs, u"Группа"_qs, 0, 0, 5.5};
    QList<QPair<int, int>> seen;
    int lastRow = 0;
    // The cell writer only records the largest row reached, and the progress callback collects
    // every (done, total) pair.
    report::writeOutputSheet(data, [&](int, int row, const QString&, CellFormat) { lastRow = std::max(lastRow, row); },
                             [&](int done, int total) { seen << qMakePair(done, total); });
    // One report before any row plus one after each of the 40 rows gives 41 calls.
    QCOMPARE(seen.size(), 41);
    QCOMPARE(seen.first(), qMakePair(0, 40));
    QCOMPARE(seen.last(), qMakePair(40, 40));
    QCOMPARE(lastRow, 41); // the header row and forty rows
}

void TestSummaryReportsWindow::exportWritesTheKindsRows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("rows");
    // Each expected row is the five exported columns joined with "|", the form the loop below
    // builds from the workbook.
    const QString primer = u"Группа А|Сварка (грунт)|Заготовки|4|8"_qs;
    const QString finished = u"Группа А|Резка|Готовая продукция|6.5|13"_qs;
    const QString colour = u"Группа Б|Резка (цвет: 5)|Заготовки|10.25|5"_qs;
    // The "all" case holds three rows and its caption counts three of three; the "blanks" case
    // drops the finished row and counts two of two.
    QTest::newRow("all") << int(ProductKind::All) << u"Excel (3 из 3)"_qs << QStringList{finished, primer, colour};
    QTest::newRow("blanks") << int(ProductKind::Blanks) << u"Excel (2 из 2)"_qs << QStringList{primer, colour};
}

void TestSummaryReportsWindow::exportWritesTheKindsRows()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QStringList, rows);
    Opened o;
    test::MessageLog log;
    // Before any export the caption counts nothing.
    QCOMPARE(o.button(u"Button6"_qs)->text(), u"Excel (0 из 0)"_qs);
    o.window.setKind(ProductKind(kind));
    o.button(u"Button6"_qs)->click();
    QVERIFY2(log.shown().isEmpty(), qPrintable(log.texts().join(u'\n')));
    QCOMPARE(o.button(u"Button6"_qs)->text(), caption);
    const QJsonObject book = test::readWorkbook(o.excel.lastSavedFile());
    QVERIFY(!book.isEmpty());
    // Columns 1 and 5 of the first row hold the header texts, concatenated to check both at once.
    QCOMPARE(cellText(book, 1, 1) + cellText(book, 5, 1), u"НаименованиеКол-во"_qs);
    QStringList written;
    // Reads back rows 2 to rows.size() + 1, one row past the header for each expected row.
    for (int r = 2; r <= rows.size() + 1; ++r) {
        QStringList cells;
        for (int c = 1; c <= 5; ++c)
            cells << cellText(book, c, r);
        written << cells.join(u'|');
    }
    // Within a group the rows come in the server's order.
    written.sort();
    rows.sort();
    QCOMPARE(written, rows);
    // The row after the last expected one must be empty, so the export wrote no extra rows.
    QVERIFY(cellText(book, 1, rows.size() + 2).isEmpty());
    // Columns fitted to what they hold: the kind column to its longest text.
    const double kindWidth = book[u"widths"_qs].toObject()[u"3"_qs].toDouble();
    // Column 3's width must at least reach the display width of its header text as
    // XlsxBook::displayWidth measures it.
    QVERIFY(kindWidth >= XlsxBook::displayWidth(u"Вид продукции"_qs, false));
}

void TestSummaryReportsWindow::reportOpensInThePreview_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    // Each title starts with three spaces and carries the report's period in day.month.year form.
    QTest::newRow("Button4") << u"Button4"_qs << u"   Отчет по рабочим за период с 01.11.2026 по 01.12.2026"_qs;
    QTest::newRow("Button2") << u"Button2"_qs << u"   Отчет по продукции за период с 01.11.2026 по 01.12.2026"_qs;
    QTest::newRow("Button1") << u"Button1"_qs
                             << u"   Детальный отчет по рабочим за период с 01.11.2026 по 01.12.2026"_qs;
    QTest::newRow("Button3") << u"Button3"_qs
                             << u"   Детальный отчет по продукции за период с 01.11.2026 по 01.12.2026"_qs;
}

// Each report button lays out its report under its title and opens the
// preview maximised at the page width; the pages save as a PDF.
void TestSummaryReportsWindow::reportOpensInThePreview()
{
    QFETCH(QString, button);
    QFETCH(QString, title);
    Opened o;
    test::MessageLog log;
    bool maximised = false;
    bool fitsWidth = false;
    QString firstLine;
    QByteArray pdf;
    // Everything is checked inside the handler, while the preview is still open. QTRY_VERIFY waits
    // for the layout to finish before the first text line is read and the pages are saved.
    test::onWindow(u"ReportPreview"_qs, [&](QDialog* d) {
        auto* preview = qobject_cast<ReportPreview*>(d);
        QVERIFY(preview);
        maximised = d->windowState().testFlag(Qt::WindowMaximized);
        fitsWidth = preview->previewWidget()->zoomMode() == PageView::FitToWidth;
        QTRY_VERIFY(preview->isLaidOut());
        firstLine = preview->model().textLines().value(0);
        const QString path = o.dir.filePath(u"отчет.pdf"_qs);
        // The PDF goes into the fixture's temporary folder, and its bytes are kept so the header
        // and trailer can be checked after the dialog closes.
        QVERIFY(preview->saveAs(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        pdf = f.readAll();
    });
    o.button(button)->click();
    QVERIFY2(log.shown().isEmpty(), qPrintable(log.texts().join(u'\n')));
    QVERIFY(maximised);
    QVERIFY(fitsWidth);
    QCOMPARE(firstLine, title);
    // A PDF begins with "%PDF-" and ends with "%%EOF", possibly followed by a line break, hence
    // the trim.
    QVERIFY(pdf.startsWith("%PDF-"));
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
}

QTEST_MAIN(TestSummaryReportsWindow)
#include "tst_summary_reports_window.moc"
