/*
 * Opens the hours and piecework timesheet windows as dialogs on a seeded plant and checks them
 * from inside test::onWindow callbacks, which run while the named dialog is shown. Each test sets
 * a flag in its callback and checks it after open returns, so a dialog that never appears fails.
 * The hours tests cover building the shift grids, colouring by day and value, the norm label
 * following the work calendar, the export and the preview. The piecework tests cover mode titles,
 * hidden columns, the name column's width, the totals labels, and rebuilding and exporting
 * maintenance. Exports go to a temporary directory set through TABEL_EXPORT_DIR in init.
 */
#include "reports/report_preview.h"
#include "support/gui.h"
#include "support/plant.h"
#include "support/spreadsheet.h"
#include "timesheet/hours_timesheet_window.h"
#include "timesheet/month_rebuild.h"
#include "timesheet/piecework_timesheet_window.h"
#include "widgets/data_grid.h"

#include <QComboBox>
#include <QFont>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tabel;
using tabel::test::Plant;

namespace {

// November 2026 (30 days, the 1st a Sunday): two workers in shift 1, one
// also in shift 2, maintenance by day and by night.
const QString kSeed = uR"(
insert into accounts_dep.person (id, fio) values (1, 'Андреев А.А.'), (2, 'Борисов Б.Б.');
insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, time) values
 (1, 7777, 7777, 2.5, 10, 1, '2026-11-02', 1, 8),
 (1, 7777, 7777, 1.25, 4, 0, '2026-11-03', 2, 4),
 (2, 7777, 7777, 1, 10, 0, '2026-11-04', 1, 0);
insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, cnt, price, i_night) values
 (501, 7777, 2, '2026-11-05', 11, 2026, 3, 150, 0),
 (502, 7777, 2, '2026-11-05', 11, 2026, 2, 200, 1);
)"_qs;

template <typename T>
T* child(QWidget* w, const QString& name)
{
    T* c = w->findChild<T*>(name);
    // A missing widget only warns and returns null, so a failing lookup crashes at its first use
    // rather than at the lookup.
    if (!c)
        qWarning() << "no" << name;
    return c;
}

QVariant cell(DataGrid* grid, int row, const QString& field, int role)
{
    // Finds the column by field name, so tests don't depend on column order; an unknown field
    // gives an invalid QVariant.
    const auto& columns = grid->resultModel()->columns();
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].field == field)
            return grid->model()->data(grid->model()->index(row, c), role);
    }
    return {};
}

int rowOf(DataGrid* grid, const QString& fio)
{
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        if (cell(grid, r, u"fio"_qs, Qt::DisplayRole).toString() == fio)
            return r;
    }
    // Returns -1 when no row shows that name.
    return -1;
}

QVariant titleColor(DataGrid* grid, int column)
{
    // The header foreground is the day title's colour; it is invalid when the title is uncoloured.
    return grid->model()->headerData(column, Qt::Horizontal, Qt::ForegroundRole);
}

} // namespace

class TestTimesheetWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void hoursTimesheet();
    void hoursTimesheetFollowsTheCalendar();
    void pieceworkTimesheet();
    void maintenanceRebuildAndExport();

private:
    std::optional<QTemporaryDir> m_dir;
    std::optional<test::EnvScope> m_exportDir;
};

void TestTimesheetWindows::init()
{
    m_dir.emplace();
    m_exportDir.emplace("TABEL_EXPORT_DIR", QFile::encodeName(m_dir->path()));
}

void TestTimesheetWindows::cleanup()
{
    m_exportDir.reset();
    m_dir.reset();
}

void TestTimesheetWindows::hoursTimesheet()
{
    Plant plant(kSeed);
    HoursTimesheetWindow window(plant.dm, nullptr);
    bool ran = false;
    test::onWindow(u"Form19"_qs, [&](QDialog* w) {
        auto* years = child<QComboBox>(w, u"ComboBox2"_qs);
        // The year defaults to that of the date given to open, and the year list ends at the year
        // after the current one.
        QCOMPARE(years->currentText(), u"2026"_qs);
        QCOMPARE(years->itemText(years->count() - 1), QString::number(QDate::currentDate().year() + 1));
        QCOMPARE(child<QComboBox>(w, u"ComboBox1"_qs)->currentText(), u"Ноябрь"_qs);
        DataGrid* shift1 = window.grid(1);
        // Opening shows the month without building it; Button1 builds the grids, with two workers
        // in shift 1 and one in shift 2.
        QCOMPARE(shift1->model()->rowCount(), 0); // nothing built yet

        QTest::mouseClick(child<QPushButton>(w, u"Button1"_qs), Qt::LeftButton);
        QCOMPARE(shift1->model()->rowCount(), 2);
        QCOMPARE(window.grid(2)->model()->rowCount(), 1);
        QVERIFY(!child<QProgressBar>(w, u"PB"_qs)->isVisible());

        // The 1st is a Sunday, the 31st is past the month's end.
        QCOMPARE(titleColor(shift1, 1).value<QColor>(), HoursTimesheetWindow::weekendColor());
        QVERIFY(!titleColor(shift1, 2).isValid());
        QCOMPARE(titleColor(shift1, 31).value<QColor>(), HoursTimesheetWindow::silver());
        const int a = rowOf(shift1, u"Андреев А.А."_qs);
        // Андреев's 8 on the 2nd is bold in text colour. The 1st takes the red-day colour, and the
        // 3rd is silver since his shift 1 has nothing that day (the 4 hours are in shift 2). The
        // 31st, past the month, takes the base colour, as in the cellLooks rules.
        QVERIFY(cell(shift1, a, u"d2"_qs, Qt::FontRole).value<QFont>().bold());
        QCOMPARE(cell(shift1, a, u"d2"_qs, Qt::ForegroundRole).value<QColor>(), w->palette().color(QPalette::Text));
        QCOMPARE(cell(shift1, a, u"d1"_qs, Qt::ForegroundRole).value<QColor>(), HoursTimesheetWindow::weekendColor());
        QCOMPARE(cell(shift1, a, u"d3"_qs, Qt::ForegroundRole).value<QColor>(), HoursTimesheetWindow::silver());
        QCOMPARE(cell(shift1, a, u"d31"_qs, Qt::ForegroundRole).value<QColor>(), w->palette().color(QPalette::Base));
        // summ counts shift 1 only, 8, while the export below totals both shifts: 8 + 4 = 12.
        QCOMPARE(cell(shift1, a, u"summ"_qs, Qt::DisplayRole).toString(), u"8"_qs);

        // The export: every worker's rows of the month, shift 2 included.
        auto* excel = child<QPushButton>(w, u"Button2"_qs);
        QTest::mouseClick(excel, Qt::LeftButton);
        // The button text shows export progress as lines done out of all lines.
        QCOMPARE(excel->text(), u"Excel (2 из 2)"_qs);
        const QJsonObject book = test::readWorkbook(window.excel().lastSavedFile());
        const QJsonObject cells = book[u"cells"_qs].toObject();
        QCOMPARE(cells[u"1,3"_qs].toObject()[u"value"_qs].toString(), u"Андреев А.А."_qs);
        QCOMPARE(cells[u"33,3"_qs].toObject()[u"value"_qs].toString(), u"12"_qs);
        // A worker without hours gets his 0.
        QCOMPARE(cells[u"33,4"_qs].toObject()[u"value"_qs].toString(), u"0"_qs);

        int pages = 0;
        // The preview callback records the page count while the preview dialog is open.
        test::onWindow(u"ReportPreview"_qs, [&](QDialog*) { pages = int(window.preview()->model().pages.size()); });
        QTest::mouseClick(child<QPushButton>(w, u"Button6"_qs), Qt::LeftButton);
        QCOMPARE(pages, 1);

        // October has 31 days, the 31st a Saturday; the 1st is a Thursday.
        child<QComboBox>(w, u"ComboBox1"_qs)->setCurrentIndex(9);
        // Changing the month reloads without building, so October has no rows.
        QCOMPARE(shift1->model()->rowCount(), 0);
        QCOMPARE(titleColor(shift1, 31).value<QColor>(), HoursTimesheetWindow::weekendColor());
        QVERIFY(!titleColor(shift1, 1).isValid());
        ran = true;
    });
    window.open(QDate(2026, 11, 20));
    QVERIFY(ran);
    QVERIFY(!plant.dm.hTabel(1).isOpen());
}

// November 2026 as the plant's calendar has it: the 4th a holiday, and
// after the office enters a transfer (Saturday the 28th worked for Friday
// the 27th) and a plant holiday on the 30th, those days too. The month's
// calendar is read once per load, whatever the grids paint.
void TestTimesheetWindows::hoursTimesheetFollowsTheCalendar()
{
    Plant plant(kSeed);
    HoursTimesheetWindow window(plant.dm, nullptr);
    const auto redDays = [&] {
        QList<int> red;
        for (int d = 1; d <= 31; ++d) {
            if (titleColor(window.grid(1), d) == QVariant(HoursTimesheetWindow::weekendColor()))
                red << d;
        }
        return red;
    };
    bool ran = false;
    test::onWindow(u"Form19"_qs, [&](QDialog* w) {
        auto* norm = child<QLabel>(w, u"LabelNorm"_qs);
        // With no calendar entries, 30 days less 10 red ones leave 20 working days, and 159 hours
        // is 20×8 less one.
        QCOMPARE(redDays(), (QList<int>{1, 4, 7, 8, 14, 15, 21, 22, 28, 29}));
        QCOMPARE(norm->text(), u"Норма: 20 дн., 159 ч."_qs);

        plant.seed(uR"(insert into accounts_dep.work_calendar (d_date, i_kind) values
            ('2026-11-28', 4), ('2026-11-27', 2), ('2026-11-30', 3);)"_qs);
        const int before = plant.db.statementCount();
        window.load();
        for (int shift = 1; shift <= 3; ++shift)
            window.grid(shift)->grab(); // every cell painted
        // The load issues one query per shift grid plus one for the calendar, and painting adds
        // none.
        QCOMPARE(plant.db.statementCount() - before, 4); // three shifts and the calendar
        QCOMPARE(redDays(), (QList<int>{1, 4, 7, 8, 14, 15, 21, 22, 27, 29, 30}));
        // 30 days less 11 red ones leave 19 working days, and 19×8 − 1 = 151 hours.
        QCOMPARE(norm->text(), u"Норма: 19 дн., 151 ч."_qs);
        ran = true;
    });
    window.open(QDate(2026, 11, 20));
    QVERIFY(ran);
}

void TestTimesheetWindows::pieceworkTimesheet()
{
    Plant plant(kSeed);
    MonthRebuild(plant.db).rebuildShifts(2026, 11);
    MonthRebuild(plant.db).rebuildMaintenance(2026, 11);
    PieceworkTimesheetWindow window(plant.db, nullptr);
    const auto nameWidth = [&] { return window.grid()->columnWidth(0); };
    // Column 0 is the name and 1 the night flag, columns 2 to 32 are days 1 to 31, then come hours
    // and money, so column 35 is the per-hour price.
    const int averageColumn = 2 + 31 + 2;
    bool ran = false;
    test::onWindow(u"Form27"_qs, [&](QDialog* w) {
        QCOMPARE(w->windowTitle(), u"Табель сделка (27)"_qs);
        QCOMPARE(window.grid()->model()->rowCount(), 2);
        // Piecework mode hides the night column, and November hides day 31.
        QVERIFY(window.grid()->isColumnHidden(1));
        QVERIFY(window.grid()->isColumnHidden(2 + 30));
        QVERIFY(!window.grid()->isColumnHidden(averageColumn));
        // The base name width is 238; while the 31st is hidden, the name column is 20 wider.
        QCOMPARE(nameWidth(), 238 + 20);
        // Totals traced from the seed: piecework 27.50 + 10 = 37.50, maintenance 3×150 + 2×200 =
        // 850, no average piecework, and 887.50 overall.
        QCOMPARE(child<QLabel>(w, u"DBText2"_qs)->text(), u"37,50"_qs);
        QCOMPARE(child<QLabel>(w, u"DBText3"_qs)->text(), u"850,00"_qs);
        QCOMPARE(child<QLabel>(w, u"DBText4"_qs)->text(), QString());
        QCOMPARE(child<QLabel>(w, u"DBText1"_qs)->text(), u"887,50"_qs);
        // Changing months never widens the names further.
        auto* month = child<QComboBox>(w, u"ComboBox1"_qs);
        month->setCurrentIndex(9);
        // October has 31 days, so the width is back to 238. Passing through February and back to
        // November gives 238 + 20 again, so the extra width is not added twice.
        QCOMPARE(nameWidth(), 238);
        QVERIFY(!window.grid()->isColumnHidden(2 + 30));
        month->setCurrentIndex(1);
        month->setCurrentIndex(10);
        QCOMPARE(nameWidth(), 238 + 20);
        // The rows' 2026 and the second date's 2025 give two entries.
        QCOMPARE(child<QComboBox>(w, u"cb_year"_qs)->count(), 2);
        ran = true;
    });
    window.open(PieceworkMode::Piecework, QDate(2026, 11, 15), QDate(2025, 3, 1));
    QVERIFY(ran);

    ran = false;
    test::onWindow(u"Form27"_qs, [&](QDialog* w) {
        QCOMPARE(w->windowTitle(), u"Общий табель (27)"_qs);
        // The general mode hides the per-hour column and uses a wider base width, 304.
        QVERIFY(window.grid()->isColumnHidden(averageColumn));
        QCOMPARE(nameWidth(), 304 + 20);
        QCOMPARE(window.grid()->model()->rowCount(), 2);
        ran = true;
    });
    window.open(PieceworkMode::General, QDate(2026, 11, 15), QDate(2026, 11, 15));
    QVERIFY(ran);
}

void TestTimesheetWindows::maintenanceRebuildAndExport()
{
    Plant plant(kSeed);
    PieceworkTimesheetWindow window(plant.db, nullptr);
    QPushButton* excel = nullptr;
    bool ran = false;
    test::onWindow(u"Form27"_qs, [&](QDialog* w) {
        QCOMPARE(w->windowTitle(), u"Табель хоз. работы (27)"_qs);
        QVERIFY(!window.grid()->isColumnHidden(1));
        // No rows of the year yet, and still the year can be rebuilt.
        QCOMPARE(child<QComboBox>(w, u"cb_year"_qs)->currentText(), u"2026"_qs);
        QCOMPARE(window.grid()->model()->rowCount(), 0);
        // Button3 rebuilds maintenance for the month, giving Борисов's day and night lines; it
        // creates no h_tabel rows with a shift above 0.
        QTest::mouseClick(child<QPushButton>(w, u"Button3"_qs), Qt::LeftButton);
        QCOMPARE(window.grid()->model()->rowCount(), 2);
        QCOMPARE(plant.count(u"select count(*) from accounts_dep.h_tabel where smena > 0"_qs), 0);

        excel = child<QPushButton>(w, u"Button2"_qs);
        QTest::mouseClick(excel, Qt::LeftButton);
        QCOMPARE(excel->text(), u"Excel (2 из 2)"_qs);
        const QJsonObject cells = test::readWorkbook(window.excel().lastSavedFile())[u"cells"_qs].toObject();
        // Column 2 of rows 3 and 4 holds the night flags; they are sorted because line order isn't
        // checked.
        QStringList nights{cells[u"2,3"_qs].toObject()[u"value"_qs].toString(), cells[u"2,4"_qs].toObject()[u"value"_qs].toString()};
        nights.sort();
        QCOMPARE(nights, (QStringList{u"дн."_qs, u"ноч."_qs}));
        ran = true;
    });
    window.open(PieceworkMode::Maintenance, QDate(2026, 11, 15), QDate(2026, 11, 15));
    QVERIFY(ran);
    // After the dialog closes, the button text is back to plain Excel.
    QCOMPARE(excel->text(), u"Excel"_qs);
}

QTEST_MAIN(TestTimesheetWindows)
#include "tst_timesheet_windows.moc"
