/*
 * Checks the month timesheets against a seeded plant database. It covers the look of an hours
 * cell, which day columns are red or past the month's end, the years offered in the year lists,
 * the month's money totals, the lines each piecework mode lists, and the xlsx books that the hours
 * and piecework sheets export. Each test builds its own Plant from kSeed. The sheet and export
 * tests first run rebuildShifts and rebuildMaintenance for November 2026, while the totals test
 * reads the seeded rows without a rebuild. Exports are saved to a temporary directory and read
 * back as JSON, whose cells are keyed "column,row" counting from 1.
 */
#include "reports/hours_printout.h"
#include "spreadsheet/xlsx_book.h"
#include "support/plant.h"
#include "support/spreadsheet.h"
#include "timesheet/hours_timesheet.h"
#include "timesheet/month_rebuild.h"
#include "timesheet/piecework_timesheet.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace tabel;
using tabel::test::Plant;

// Registered so that QFETCH can carry these types through data rows.
Q_DECLARE_METATYPE(tabel::HoursCellLook)
Q_DECLARE_METATYPE(tabel::PieceworkMode)
Q_DECLARE_METATYPE(tabel::CalendarEntry)

using CalendarEntries = QMap<QDate, tabel::CalendarEntry>;

namespace {

// November 2026: 30 days, the 1st a Sunday. Андреев works shifts 1 and 2,
// Борисов a shift and maintenance by day and night in two groups,
// Васильев average piecework only, Григорьев pieces without hours.
// Two ERP contractors are no workers: a supplier whose code reads as
// Борисов's number and one whose code '3.4' reads as Васильев's; the sheets
// name a line by the contractor's id, so neither gets a line. Борисов also
// has maintenance on the last day of October and the first of December.
const QString kSeed = uR"(
insert into accounts_dep.person (id, fio) values (1, 'Андреев А.А.'), (2, 'Борисов Б.Б.'), (3, 'Васильев В.В.'), (4, 'Григорьев Г.Г.');
insert into cmn_contractor.person (id, s_code, s_caption) values (5002, '002', 'ООО Ромашка (поставщик)'), (5003, '3.4', 'ИП Дробный');
insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, time) values
 (1, 7777, 7777, 2.5, 10, 1, '2026-11-02', 1, 8),
 (1, 7777, 7777, 1.25, 4, 0, '2026-11-03', 2, 4),
 (2, 7777, 7777, 1, 10, 0, '2026-11-02', 1, 8),
 (4, 7777, 7777, 2, 5, 0, '2026-11-04', 1, 0),
 (1, 7777, 7777, 3, 3, 0, '2026-12-01', 1, 8);
insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, cnt, price, i_night) values
 (501, 7777, 2, '2026-11-05', 11, 2026, 3, 150, 0),
 (502, 7777, 2, '2026-11-05', 11, 2026, 2, 200, 1),
 (502, 7777, 2, '2026-11-06', 11, 2026, 4, 150, 0),
 (501, 7778, 3, '2026-11-10', 11, 2026, 5, 120, 0),
 (501, 7777, 2, '2026-10-31', 10, 2026, 1, 1000, 0),
 (502, 7777, 2, '2026-12-01', 12, 2026, 1, 1000, 1);
)"_qs;

QJsonObject cellOf(const QJsonObject& book, int column, int row)
{
    // A missing cell yields an empty object, so callers can test for absence with isEmpty().
    return book[u"cells"_qs].toObject()[u"%1,%2"_qs.arg(column).arg(row)].toObject();
}

QString valueOf(const QJsonObject& book, int column, int row)
{
    return cellOf(book, column, row)[u"value"_qs].toString();
}

// The sheet row holding `fio` (and `night` when given), 0 when none.
int sheetRowOf(const QJsonObject& book, const QString& fio, const QString& night = {})
{
    // Rows 1 and 2 hold the title and the column headers, so worker lines start at row 3; the
    // bound of 99 only caps the scan.
    for (int row = 3; row < 100; ++row) {
        // An empty night matches any night flag, so the worker's first line is returned.
        if (valueOf(book, 1, row) == fio && (night.isEmpty() || valueOf(book, 2, row) == night))
            return row;
    }
    return 0;
}

QJsonObject saved(const XlsxBook& book, const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    // saveAs reports a failure as a non-empty message; the helper only warns and then reads the
    // path back regardless.
    const QString failed = book.saveAs(path);
    if (!failed.isEmpty())
        qWarning() << failed;
    return test::readWorkbook(path);
}

} // namespace

class TestMonthSheets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cellLooks_data();
    void cellLooks();
    void dayColumns_data();
    void dayColumns();
    void yearLists();
    void totals();
    void sheets();
    void exportsReadBack_data();
    void exportsReadBack();
    void hoursExportReadBack();
};

void TestMonthSheets::cellLooks_data()
{
    using F = HoursCellLook::Font;
    // Each row gives an hours value, whether its column is a red day, whether it lies past the
    // month, and the expected look. An empty or zero value is silver unless the day is red (column
    // colour) or past the month (window background). Exactly 8 sets the first flag, in window text
    // on a working day and in the column colour on a red one. Above 8 sets both flags in the
    // column colour, and other values such as 5 or -1 keep the column colour with neither flag.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("red");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<HoursCellLook>("look");
    QTest::newRow("empty") << QVariant() << false << false << HoursCellLook{F::Silver, false, false};
    QTest::newRow("0") << QVariant(0) << false << false << HoursCellLook{F::Silver, false, false};
    QTest::newRow("0 weekend stays red") << QVariant(0) << true << false << HoursCellLook{F::Column, false, false};
    QTest::newRow("0 past the month") << QVariant(0) << false << true << HoursCellLook{F::WindowBackground, false, false};
    QTest::newRow("8") << QVariant(8) << false << false << HoursCellLook{F::WindowText, true, false};
    QTest::newRow("8 weekend") << QVariant(8) << true << false << HoursCellLook{F::Column, true, false};
    QTest::newRow("9") << QVariant(9) << false << false << HoursCellLook{F::Column, true, true};
    QTest::newRow("12 weekend") << QVariant(12) << true << false << HoursCellLook{F::Column, true, true};
    QTest::newRow("5") << QVariant(5) << false << false << HoursCellLook{F::Column, false, false};
    QTest::newRow("-1") << QVariant(-1) << true << false << HoursCellLook{F::Column, false, false};
}

void TestMonthSheets::cellLooks()
{
    QFETCH(QVariant, value);
    QFETCH(bool, red);
    QFETCH(bool, readOnly);
    QFETCH(HoursCellLook, look);
    QCOMPARE(hoursCellLook(value, red, readOnly), look);
}

void TestMonthSheets::dayColumns_data()
{
    // The expected red days include holidays that have no calendar entries, the 4th of November
    // 2026 and the 23rd of February 2028, so the calendar logic supplies them beyond the entries.
    // The last row turns Saturday the 28th into a working day and makes Friday the 27th a day off.
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("days");
    QTest::addColumn<CalendarEntries>("entries");
    QTest::addColumn<QList<int>>("dayOff");
    const CalendarEntries none;
    QTest::newRow("30 days, Sunday the 1st, a holiday on the 4th")
        << 2026 << 11 << 30 << none << QList<int>{1, 4, 7, 8, 14, 15, 21, 22, 28, 29};
    QTest::newRow("leap February") << 2028 << 2 << 29 << none << QList<int>{5, 6, 12, 13, 19, 20, 23, 26, 27};
    QTest::newRow("Saturday the 1st") << 2026 << 8 << 31 << none << QList<int>{1, 2, 8, 9, 15, 16, 22, 23, 29, 30};
    QTest::newRow("a Saturday worked for a Friday off")
        << 2026 << 11 << 30
        << CalendarEntries{{QDate(2026, 11, 28), CalendarEntry::Working},
                                      {QDate(2026, 11, 27), CalendarEntry::Transfer}}
        << QList<int>{1, 4, 7, 8, 14, 15, 21, 22, 27, 29};
}

void TestMonthSheets::dayColumns()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, days);
    QFETCH(CalendarEntries, entries);
    QFETCH(QList<int>, dayOff);
    const QList<DayColumn> columns = tabel::dayColumns(year, month, WorkCalendar(entries));
    // There are always 31 columns; days past the month's end have inMonth false, e.g. columns 30
    // and 31 for February 2028 with its 29 days.
    QCOMPARE(columns.size(), 31);
    QList<int> red;
    for (const DayColumn& c : columns) {
        QCOMPARE(c.inMonth, c.day <= days);
        if (c.dayOff)
            red << c.day;
    }
    QCOMPARE(red, dayOff);
}

void TestMonthSheets::yearLists()
{
    // The years run from 2007 to the year after the given date: 2007 to 2027 makes 21 entries.
    const QList<int> hours = hoursTimesheetYears(QDate(2026, 12, 12));
    QCOMPARE(hours.first(), 2007);
    QCOMPARE(hours.last(), 2027);
    QCOMPARE(hours.size(), 21);

    Plant plant(kSeed);
    // The rebuild leaves rows only in 2026, so pieceworkYears joins that year with the years of
    // the two dates, sorted and without duplicates.
    MonthRebuild(plant.db).rebuildShifts(2026, 11);
    // Years without rows are offered beside the year with rows.
    QCOMPARE(pieceworkYears(plant.db, QDate(2030, 1, 2), QDate(2029, 5, 5)), (QList<int>{2026, 2029, 2030}));
    QCOMPARE(pieceworkYears(plant.db, QDate(2026, 1, 2), QDate(2026, 5, 5)), QList<int>{2026});
}

void TestMonthSheets::totals()
{
    Plant plant(kSeed);
    // Piecework money subtracts the rejects (brak). Андреев gets 2.5×(10−1) + 1.25×4 = 27.50,
    // Борисов 1×10 = 10 and Григорьев 2×5 = 10, for 47.50; the December row is left out.
    PieceworkTotals t = loadPieceworkTotals(plant.db, 2026, 11);
    QCOMPARE(totalText(t.piecework), u"47,50"_qs);
    // Maintenance is Борисов's November rows, 3×150 + 2×200 + 4×150 = 1450; his October and
    // December rows fall outside the month. Васильев's 5×120 = 600 counts as average piecework, so
    // the overall total is 47.50 + 1450 + 600 = 2097.50.
    QCOMPARE(totalText(t.maintenance), u"1450,00"_qs);
    QCOMPARE(totalText(t.averagePiecework), u"600,00"_qs);
    QCOMPARE(totalText(t.all), u"2097,50"_qs);

    // Without maintenance records the overall total is the piecework money.
    plant.seed(u"delete from accounts_dep.fatigue"_qs);
    t = loadPieceworkTotals(plant.db, 2026, 11);
    // An empty category prints as an empty string rather than 0,00.
    QCOMPARE(totalText(t.maintenance), QString());
    QCOMPARE(totalText(t.averagePiecework), QString());
    QCOMPARE(totalText(t.all), u"47,50"_qs);
    // December ends with the year: December's records only.
    t = loadPieceworkTotals(plant.db, 2026, 12);
    // Only the row dated in December counts: 3×3 = 9.
    QCOMPARE(totalText(t.piecework), u"9,00"_qs);
    // A month with no rows at all still gives an overall total of 0,00.
    QCOMPARE(totalText(loadPieceworkTotals(plant.db, 2027, 1).all), u"0,00"_qs);
}

// Which workers each mode lists, and a line's hours and money.
void TestMonthSheets::sheets()
{
    Plant plant(kSeed);
    MonthRebuild(plant.db).rebuildShifts(2026, 11);
    MonthRebuild(plant.db).rebuildMaintenance(2026, 11);
    // Each line is the first three letters of the name, followed by whichever of the night flag,
    // hours, money, per-hour price and days 2 and 5 the mode's query has. Sorting makes the
    // comparison independent of row order.
    const auto lines = [&](PieceworkMode mode) {
        ResultSet rs(plant.db, u"sheet"_qs, pieceworkSql(mode));
        openPieceworkSheet(rs, mode, 2026, 11);
        QStringList out;
        for (int r = 0; r < rs.rowCount(); ++r) {
            QStringList line{rs.value(r, u"fio"_qs).toString().left(3)};
            for (const QString& f : {u"s_night"_qs, u"i_time"_qs, u"f_price"_qs, u"average_price"_qs, u"d2"_qs, u"d5"_qs}) {
                // Checking fieldIndex skips fields that a mode's query lacks.
                if (rs.fieldIndex(f) >= 0)
                    line << fieldText(rs.value(r, f));
            }
            out << line.join(u' ');
        }
        out.sort();
        return out;
    };
    // The per-hour price is money over hours: 27.50/12 ≈ 2.29 and 10/8 = 1.25. Григорьев, with 0
    // hours, shows 0, and neither contractor gets a line.
    QCOMPARE(lines(PieceworkMode::Piecework),
             (QStringList{u"Анд 12 27.50 2.29 8 "_qs, u"Бор 8 10.00 1.25 8 "_qs, u"Гри 0 10.00 0  "_qs}));
    // The general mode drops the per-hour price and adds maintenance and average piecework.
    // Борисов has 8 + 7 + 2 = 17 hours and 10 + 1450 = 1460, with 3 + 2 = 5 hours on the 5th.
    QCOMPARE(lines(PieceworkMode::General),
             (QStringList{u"Анд 12 27.50 8 "_qs, u"Бор 17 1460.00 8 5"_qs, u"Вас 5 600.00  "_qs, u"Гри 0 10.00  "_qs}));
    // Maintenance splits day and night lines. The day line has 3 + 4 = 7 hours for 450 + 600 =
    // 1050, which is 150 per hour; the night line has 2 hours for 400.
    QCOMPARE(lines(PieceworkMode::Maintenance),
             (QStringList{u"Бор дн. 7 1050.00 150.00  3"_qs, u"Бор ноч. 2 400.00 200.00  2"_qs}));
    QCOMPARE(lines(PieceworkMode::AveragePiecework), QStringList{u"Вас дн. 5 600.00 120.00  "_qs});
}

void TestMonthSheets::exportsReadBack_data()
{
    QTest::addColumn<PieceworkMode>("mode");
    QTest::addColumn<QString>("fio");
    QTest::addColumn<QString>("night");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("perHour");
    QTest::newRow("9") << PieceworkMode::Piecework << u"Андреев А.А."_qs << QString() << u"12"_qs << u"27.5"_qs << u"2.29"_qs;
    QTest::newRow("17") << PieceworkMode::General << u"Борисов Б.Б."_qs << QString() << u"17"_qs << u"1460"_qs << QString();
    QTest::newRow("14") << PieceworkMode::Maintenance << u"Борисов Б.Б."_qs << u"ноч."_qs << u"2"_qs << u"400"_qs << u"200"_qs;
    QTest::newRow("15") << PieceworkMode::AveragePiecework << u"Васильев В.В."_qs << u"дн."_qs << u"5"_qs << u"600"_qs << u"120"_qs;
}

void TestMonthSheets::exportsReadBack()
{
    QFETCH(PieceworkMode, mode);
    QFETCH(QString, fio);
    QFETCH(QString, night);
    QFETCH(QString, hours);
    QFETCH(QString, money);
    QFETCH(QString, perHour);
    Plant plant(kSeed);
    MonthRebuild(plant.db).rebuildShifts(2026, 11);
    MonthRebuild(plant.db).rebuildMaintenance(2026, 11);
    ResultSet rs(plant.db, u"sheet"_qs, pieceworkSql(mode));
    openPieceworkSheet(rs, mode, 2026, 11);
    XlsxBook xlsx;
    QList<int> progress;
    // The progress callback runs once per line plus once more, as the count check below requires.
    writePieceworkSheet(mode, rs, monthTitle(2026, 11), sheetWriter(xlsx), [&](int done, int) { progress << done; });
    QCOMPARE(progress.size(), rs.rowCount() + 1);
    QTemporaryDir dir;
    const QJsonObject book = saved(xlsx, dir, u"sheet.xlsx"_qs);

    // Row 1 holds the month title as bold text. Row 2 holds the headers: day 1 in column 3 as a
    // number through day 31 in column 33, then hours and money. The hour rate follows only in
    // modes that have a per-hour price, and the night column's header stays empty.
    QCOMPARE(valueOf(book, 1, 1), u"Ноябрь 2026"_qs);
    QVERIFY(cellOf(book, 1, 1)[u"bold"_qs].toBool());
    QCOMPARE(cellOf(book, 1, 1)[u"format"_qs].toString(), u"@"_qs);
    QCOMPARE(valueOf(book, 1, 2), u"Фамилия И.О."_qs);
    QCOMPARE(cellOf(book, 3, 2)[u"type"_qs].toString(), u"number"_qs);
    QCOMPARE(valueOf(book, 33, 2), u"31"_qs);
    QCOMPARE(valueOf(book, 34, 2), u"Итого (ч.)"_qs);
    QCOMPARE(valueOf(book, 35, 2), u"Итого (р.)"_qs);
    QCOMPARE(valueOf(book, 36, 2), perHour.isEmpty() ? QString() : u"Час (р.)"_qs);
    QVERIFY(cellOf(book, 2, 2).isEmpty());

    const int row = sheetRowOf(book, fio, night);
    QVERIFY2(row > 0, qPrintable(fio + night));
    // Exported numbers lose trailing zeros, e.g. 27.5 rather than 27.50.
    QCOMPARE(valueOf(book, 34, row), hours);
    QCOMPARE(valueOf(book, 35, row), money);
    QCOMPARE(valueOf(book, 36, row), perHour);
    QCOMPARE(cellOf(book, 35, row)[u"type"_qs].toString(), u"number"_qs);
    QVERIFY(!cellOf(book, 1, row)[u"bold"_qs].toBool());
    // Night flags only in the maintenance modes; days without hours blank.
    QCOMPARE(valueOf(book, 2, row), night);
    // Column 22 is day 20, on which none of the checked lines has hours.
    QVERIFY(cellOf(book, 2 + 20, row).isEmpty());
    // Lines start at row 3, so row 3 + rowCount, just past the last line, must be empty.
    QVERIFY(cellOf(book, 1, 3 + rs.rowCount()).isEmpty());
    QVERIFY(book[u"widths"_qs].toObject().contains(u"1"_qs));
}

void TestMonthSheets::hoursExportReadBack()
{
    Plant plant(kSeed);
    MonthRebuild(plant.db).rebuildShifts(2026, 11);
    MonthRebuild(plant.db).rebuildMaintenance(2026, 11);
    XlsxBook xlsx;
    // The hours sheet has no night column: day d sits in column 1 + d, and the total is in column
    // 33.
    writeHoursSheet(report::loadHoursPrintout(plant.db, 11, 2026), monthTitle(2026, 11), sheetWriter(xlsx));
    QTemporaryDir dir;
    const QJsonObject book = saved(xlsx, dir, u"hours.xlsx"_qs);
    QCOMPARE(valueOf(book, 1, 1), u"Ноябрь 2026"_qs);
    QCOMPARE(valueOf(book, 2, 2), u"1"_qs);
    QCOMPARE(cellOf(book, 2, 2)[u"format"_qs].toString(), u"General"_qs);
    QVERIFY(cellOf(book, 2, 2)[u"bold"_qs].toBool());
    QCOMPARE(valueOf(book, 33, 2), u"Итого"_qs);
    // Every row of the worker, maintenance included, adds up per day.
    const int row = sheetRowOf(book, u"Борисов Б.Б."_qs);
    QVERIFY(row > 0);
    // Борисов's 5th adds day maintenance 3 and night 2, and his 6th is maintenance 4; with the 8
    // on the 2nd that makes 8 + 5 + 4 = 17.
    QCOMPARE(valueOf(book, 1 + 2, row), u"8"_qs);
    QCOMPARE(valueOf(book, 1 + 5, row), u"5"_qs);
    QCOMPARE(valueOf(book, 1 + 6, row), u"4"_qs);
    QVERIFY(cellOf(book, 1 + 7, row).isEmpty());
    QCOMPARE(valueOf(book, 33, row), u"17"_qs);
    // A worker without hours still gets his 0.
    QCOMPARE(valueOf(book, 33, sheetRowOf(book, u"Григорьев Г.Г."_qs)), u"0"_qs);
}

QTEST_MAIN(TestMonthSheets)
#include "tst_month_sheets.moc"
