/*
 * Tests the two grouped timesheet windows against the maintenance seed: each test hands its checks
 * to onWindow under the dialog's object name, then calls open, and the checks run while the window
 * is shown. Inside, the checks read the window's GroupedModel, where each group is a header row,
 * its worker rows and a bold ИТОГО footer. The first test also exports the shown month through the
 * window, with TABEL_EXPORT_DIR set to a temporary folder. It then exports the same month through
 * the batch command and requires both workbooks to hold identical cells.
 */
#include "batch/batch.h"
#include "spreadsheet/excel_export.h"
#include "support/gui.h"
#include "support/maintenance_seed.h"
#include "support/plant.h"
#include "support/spreadsheet.h"
#include "timesheet/group_timesheet_window.h"
#include "timesheet/wage_timesheet_window.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace tabel;
using tabel::test::onWindow;
using tabel::test::Plant;

namespace {

// Returns only the "cells" object of the workbook read from path; a workbook without that key
// gives an empty object, which the caller rejects before comparing.
QJsonObject cellsOf(const QString& path)
{
    return test::readWorkbook(path)[u"cells"_qs].toObject();
}

} // namespace

class TestGroupSheetWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void groupSheetFootersAndExport();
    void wageSheetFooters();
};

void TestGroupSheetWindows::groupSheetFootersAndExport()
{
    Plant plant(test::kMaintenanceSeed);
    QTemporaryDir dir;
    test::EnvScope folder("TABEL_EXPORT_DIR", dir.path().toUtf8());
    ExcelExport excel;
    GroupTimesheetWindow window(plant.db, excel, nullptr);
    QString exported;
    // exported is filled only inside this callback, so the checks after window.open depend on the
    // callback having run.
    onWindow(u"Form31"_qs, [&](QDialog*) {
        QCOMPARE(window.windowTitle(), u"Табель по ном. гр. хоз. работы (31)"_qs);
        GroupedModel* m = window.grid()->groupedModel();
        // Болты: Иванов; Шкафы: Петров; each closed by its footer.
        QCOMPARE(m->rowCount(), 6);
        QCOMPARE(m->groupCount(), 2);
        const int fio = 1;
        // Day columns start at column 3, where the header for 1 March sits, so with 31 day columns
        // the money column is 3 + 31 = 34.
        const int money = 3 + 31;
        QCOMPARE(m->kind(0), GroupedModel::Kind::Header);
        QCOMPARE(m->data(m->index(0, fio), Qt::DisplayRole).toString(), u"Болты"_qs);
        QCOMPARE(m->data(m->index(1, fio), Qt::DisplayRole).toString(), u"Иванов И.И."_qs);
        QCOMPARE(m->kind(2), GroupedModel::Kind::Footer);
        QCOMPARE(m->data(m->index(2, fio), Qt::DisplayRole).toString(), u"ИТОГО:"_qs);
        // The first group has one worker, so its footer sum equals Иванов's 450,00.
        QCOMPARE(m->data(m->index(2, money), Qt::DisplayRole).toString(), u"450,00"_qs);
        QVERIFY(m->data(m->index(2, money), Qt::FontRole).value<QFont>().bold());
        // Row 5 is the second group's footer, which sums Петров's 300,00.
        QCOMPARE(m->data(m->index(5, money), Qt::DisplayRole).toString(), u"300,00"_qs);
        // 1 March 2026 is a Sunday; March has 31 days, April 30.
        QCOMPARE(m->headerData(3, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        // April has 30 days, but the grid keeps 31 day columns: column 3 + 30 = 33 would be 31
        // April, and its header is greyed.
        window.chooseMonth(2026, 4);
        QCOMPARE(m->headerData(3 + 30, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(192, 192, 192));
        // March is selected again before exporting so the window's workbook covers the same month
        // as the batch run's --month 03.2026.
        window.chooseMonth(2026, 3);
        exported = window.exportWorkbook();
    });
    window.open(7777, QDate(2026, 3, 20));
    QVERIFY(!exported.isEmpty());

    // The command-line tool writes the same workbook.
    const QString batchFile = dir.filePath(u"batch.xlsx"_qs);
    batch::Batch b;
    batch::addGroupSheetCommands(b);
    QString out, err;
    QTextStream o(&out), e(&err);
    // The batch run reads the seeded plant through its database name and the test server socket,
    // and must report kDone before the files are compared.
    QCOMPARE(b.run({u"export"_qs, u"groups-maintenance"_qs, u"--month"_qs, u"03.2026"_qs, u"-o"_qs, batchFile,
                    u"--database"_qs, plant.fresh.name(), u"--server"_qs, test::socketDir()},
                   o, e),
             batch::kDone);
    const QJsonObject windowCells = cellsOf(exported);
    QVERIFY(!windowCells.isEmpty());
    // The cell maps of both workbooks must be equal key for key, values and formatting alike.
    QCOMPARE(windowCells, cellsOf(batchFile));
    // In the workbook the money cell holds the number 450, not the display text 450,00 that the
    // grid shows.
    QCOMPARE(windowCells[u"36,5"_qs].toObject()[u"value"_qs].toVariant().toString(), u"450"_qs);
}

void TestGroupSheetWindows::wageSheetFooters()
{
    Plant plant(test::kMaintenanceSeed);
    ExcelExport excel;
    // Unlike the group sheet, this window's open takes only a date.
    WageTimesheetWindow window(plant.db, excel, nullptr);
    onWindow(u"Form30"_qs, [&](QDialog*) {
        QCOMPARE(window.windowTitle(), u"Общий табель ЗП (30)"_qs);
        GroupedModel* m = window.grid()->groupedModel();
        // Болты: Иванов 450 and Петров 200 (shift) + 720 (average piecework
        // at night); Шкафы: Петров 300.
        QStringList lines;
        // Each row becomes the text of columns 0, 1 and 3 joined by spaces; header rows repeat the
        // group name in all three.
        for (int r = 0; r < m->rowCount(); ++r)
            lines << m->data(m->index(r, 0), Qt::DisplayRole).toString() + u' '
                         + m->data(m->index(r, 1), Qt::DisplayRole).toString() + u' '
                         + m->data(m->index(r, 3), Qt::DisplayRole).toString();
        // Петров's 920,00 in Болты is 200 + 720 from the comment above, and the footer sums 450 +
        // 920 = 1370,00; column 3 holds the second figure of each line.
        QCOMPARE(lines, (QStringList{u"Болты Болты Болты"_qs, u"Иванов И.И. 450,00 375,00"_qs,
                                     u"Петров П.П. 920,00 766,67"_qs, u"ИТОГО: 1370,00 1141,67"_qs,
                                     u"Шкафы Шкафы Шкафы"_qs, u"Петров П.П. 300,00 250,00"_qs,
                                     u"ИТОГО: 300,00 250,00"_qs}));
    });
    window.open(QDate(2026, 3, 20));
}

QTEST_MAIN(TestGroupSheetWindows)
#include "tst_group_sheet_windows.moc"
