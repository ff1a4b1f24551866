/*
 * Tests the report pipeline. loadSummaryReport reads a period and product kind from the fixture
 * plant's database, summaryReportPages lays those rows out into pages, and textLines turns every
 * row of a page into one " | "-joined line for the comparisons. Each database test builds its own
 * Plant from the fixture SQL, sometimes with extra rows. Other tests give hand-made ReportData
 * straight to the layout to check page breaks, repeated headers, wrapping and band growth.
 * TextWidths, the width measure behind wrapping, is also tested on its own.
 */
#include "report_fixture.h"
#include "reports/hours_printout.h"
#include "reports/summary_reports.h"
#include "reports/text_widths.h"
#include "support/plant.h"

#include <QTest>

using namespace tabel;
using namespace tabel::report;
using test::Plant;

namespace {

// Runs from 01.11.2026 to 01.12.2026. The fixture's records dated 31.10 and 01.12 fall outside it,
// so Иванов's 7777 maintenance totals 600 + 400 = 1000 and leaves out the 10 h x 1000 record on
// the end date.
const Period kPeriod{test::kPlantFrom, test::kPlantTo};

// Loads and lays out one summary report under the title it makes for kPeriod. The kind defaults to
// All, so no piecework row is filtered out.
PageModel laidOut(Database& db, SummaryReport which, ProductKind kind = ProductKind::All)
{
    const ReportData data = loadSummaryReport(db, which, kPeriod, kind);
    return summaryReportPages(which, data, summaryReportTitle(which, kPeriod));
}

// `expected` appear in `lines` in this order, each line whole; lines in
// between are allowed only when `gaps` says how many there are in all.
void expectInOrder(const QStringList& lines, const QStringList& expected, qsizetype gaps = 0)
{
    // The index the next search starts from. Each expected line is looked for only after the
    // previous match, so order is enforced and a repeated expected line must match a later copy.
    qsizetype at = 0;
    for (const QString& e : expected) {
        const qsizetype found = lines.indexOf(e, at);
        // QFAIL returns from this helper, so the size check below is skipped once a line is
        // missing.
        if (found < 0)
            QFAIL(qPrintable(u"Line «%1» missing after line %2 in:\n%3"_qs.arg(e).arg(at).arg(lines.join(u'\n'))));
        at = found + 1;
    }
    // With gaps 0 the lines must be exactly `expected`. workerSummary passes 2 for Иванов's two
    // group А rows, which it checks separately because their order is free.
    QCOMPARE(lines.size(), expected.size() + gaps);
}

// Rows made up in memory for reports longer than a page.
ReportData madeUp(const QStringList& fields, const QList<QVariantList>& rows)
{
    // Each row is a QVariantList whose values follow `fields` by position.
    ReportData d;
    d.fields = fields;
    d.rows = rows;
    return d;
}

// Assumes the model has at least one page; QList::last() on an empty list is undefined.
const Page& lastPage(const PageModel& m)
{
    return m.pages.last();
}

} // namespace

// Checks page models only, never pixels: texts, their rectangles, fills and lines. It needs no
// GUI, as QTEST_GUILESS_MAIN at the end shows.
class TestReportLayouts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void masks_data();
    void masks();

    void workerSummary();
    void amountsWithoutRkRoundHalfToEven_data();
    void amountsWithoutRkRoundHalfToEven();
    void workerSummaryByKind_data();
    void workerSummaryByKind();
    void maintenanceTotalsWhenTheKindHidesEveryRow();
    void productSummary();
    void detailedWorkers();
    void detailedProducts();
    void emptyPeriodPrintsHeadersAndZeros();
    void hoursPrintout();

    void longReportBreaksPages();
    void longPrintoutRepeatsItsHeader();
    void wrap_data();
    void wrap();
    void wrapWithoutTheFontFiles();
    void longTextsWrapAndTheirBandGrows();
};

void TestReportLayouts::masks_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<QString>("printed");
    // Numeric columns arrive as decimal text; masks round half to even.
    QTest::newRow("two places") << QVariant(u"2.675"_qs) << int(Mask::Two) << true << u"2,68"_qs;
    // 2.665 rounds down to the even 6 and 2.675 rounds up to the even 8, so rounding is done on
    // the decimal text, not on a binary double.
    QTest::newRow("two places, even") << QVariant(u"2.665"_qs) << int(Mask::Two) << true << u"2,66"_qs;
    QTest::newRow("three places widen") << QVariant(u"22.5"_qs) << int(Mask::Three) << true << u"22,500"_qs;
    QTest::newRow("whole") << QVariant(u"20.75"_qs) << int(Mask::Whole) << true << u"21"_qs;
    QTest::newRow("no mask keeps the query's digits") << QVariant(u"12.50"_qs) << int(Mask::None) << true << u"12,50"_qs;
    // Without a mask a double prints in its shortest form, here one fractional digit, with the
    // decimal comma.
    QTest::newRow("double without mask") << QVariant(32.5) << int(Mask::None) << true << u"32,5"_qs;
    // The double sum is slightly above 0.3; the two-place mask still prints 0,30.
    QTest::newRow("double with mask") << QVariant(0.1 + 0.2) << int(Mask::Two) << true << u"0,30"_qs;
    QTest::newRow("null prints nothing") << QVariant() << int(Mask::Two) << true << QString();
    // A non-numeric value is printed untouched, so its decimal point is not turned into a comma.
    QTest::newRow("text as it is") << QVariant(u"Резка 1.5"_qs) << int(Mask::None) << false << u"Резка 1.5"_qs;
}

void TestReportLayouts::masks()
{
    QFETCH(QVariant, value);
    QFETCH(int, mask);
    QFETCH(bool, numeric);
    QFETCH(QString, printed);
    // Only the QVariant, the mask and the numeric flag decide the printed string; no report or
    // database is involved.
    QCOMPARE(formatValue(value, Mask(mask), numeric), printed);
}

void TestReportLayouts::amountsWithoutRkRoundHalfToEven_data()
{
    QTest::addColumn<QString>("cena");
    QTest::addColumn<QString>("line");
    // Each amount / 1.2 ends on half a kopeck, which goes to the even one.
    QTest::newRow("0.27") << u"0.27"_qs << u"0,27 | 0,22"_qs;
    QTest::newRow("0.33") << u"0.33"_qs << u"0,33 | 0,28"_qs;
    QTest::newRow("0.03") << u"0.03"_qs << u"0,03 | 0,02"_qs;
    QTest::newRow("0.09") << u"0.09"_qs << u"0,09 | 0,08"_qs;
    QTest::newRow("1.05") << u"1.05"_qs << u"1,05 | 0,88"_qs;
    QTest::newRow("2.91") << u"2.91"_qs << u"2,91 | 2,42"_qs;
}

// The amount without the regional coefficient is computed on the exact
// decimal, never through a float that tips half a kopeck either way.
void TestReportLayouts::amountsWithoutRkRoundHalfToEven()
{
    QFETCH(QString, cena);
    QFETCH(QString, line);
    // Adds worker 4 with one good piece at the given cena, so his piecework amount equals the cena
    // exactly.
    Plant plant(test::kReportPlant + uR"(
insert into accounts_dep.person (id, fio) values (4, 'Яковлев Я.Я.');
insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time)
  values (4, 601, 21, %1, 1, 0, '2026-11-20', 1, 0, 1);
)"_qs.arg(cena));
    const QStringList lines = laidOut(plant.db, SummaryReport::Workers).textLines();
    QVERIFY2(lines.contains(line), qPrintable(lines.join(u'\n')));
}

void TestReportLayouts::workerSummary()
{
    Plant plant(test::kReportPlant);
    const PageModel m = laidOut(plant.db, SummaryReport::Workers);
    // A4 portrait in millimetres, width before height.
    QCOMPARE(m.orientation, Orientation::Portrait);
    QCOMPARE(m.paper, QSizeF(210, 297));
    QCOMPARE(m.pages.size(), 1);
    const QStringList lines = m.textLines();
    // The two rows of Иванов's group А come in either order.
    QVERIFY(lines.contains(u"Готовая продукция | Резка | 9,00 | 22,500"_qs));
    QVERIFY(lines.contains(u"Заготовки | Сварка | 8,00 | 10,000"_qs));
    // Group А footer: maintenance 600 + 400 = 1000, good pieces 9 + 8 = 17, amount 32.5 (27,083
    // without R/K). Group total 1000 + 32.5 = 1032.5. Group Б: 15 from parts plus 300 average
    // piecework gives 315. The worker: piecework 32.5 + 15 = 47.50, and with 1000 + 300 it is
    // 1347.5. For all workers: 57.50 + 1500 (1000 plus Сидоров's 500) + 300 = 1857.50.
    expectInOrder(lines,
                  {u"   Отчет по рабочим за период с 01.11.2026 по 01.12.2026"_qs,
                   u"Иванов И.И. | Сумма без Р/К"_qs,
                   u"Группа А"_qs,
                   u"Хоз.р.: | 1000,00 | Ср. сд.: | 0,00 | 17 | 32,500 | 27,083"_qs,
                   u"Итого: | 1032,500 | 860,417"_qs,
                   u"Группа Б"_qs,
                   u"Заготовки | Резка | 5,00 | 15,000"_qs,
                   u"Хоз.р.: | 0,00 | Ср. сд.: | 300,00 | 5 | 15,000 | 12,500"_qs,
                   u"Итого: | 315,000 | 262,500"_qs,
                   // The worker: piecework, then with all his maintenance.
                   u"47,50 | 39,58"_qs,
                   u"1347,500 | 1122,917"_qs,
                   u"Петров П.П. | Сумма без Р/К"_qs,
                   u"Группа А"_qs,
                   u"Готовая продукция | Резка | 4,00 | 10,000"_qs,
                   u"Хоз.р.: | 0,00 | Ср. сд.: | 0,00 | 4 | 10,000 | 8,333"_qs,
                   u"Итого: | 10,000 | 8,333"_qs,
                   u"10,00 | 8,33"_qs,
                   u"10,000 | 8,333"_qs,
                   // Сидоров has no shift records: not listed, yet his
                   // maintenance is in the totals of all workers.
                   u"57,50 | 47,92"_qs,
                   u"Хоз.р.: | 1500,00 | 1250,00"_qs,
                   u"Ср.сд.: | 300,00 | 250,00"_qs,
                   u"Итого: | 1857,50 | 1547,92"_qs,
                   u"1"_qs},
                  2);

    // Bands: title on light grey, group headers on grey, sums shaded, the
    // report footer darker between two lines.
    const Page& page = m.pages.first();
    // Gathers the colour of every shaded rectangle on the page so each band's shading can be
    // counted.
    QList<Rgb> fills;
    for (const FillItem& f : page.fills)
        fills << f.rgb;
    // 0xF4F4F4 appears only once, on the title band.
    QCOMPARE(fills.count(0xF4F4F4), 1);
    // Header bands of Иванов and Петров, of Иванов's groups А and Б, and of Петров's group А.
    QCOMPARE(fills.count(0xE0E0E0), 5); // two workers, three groups
    // 0xDCDCDC appears only once, on the report footer.
    QCOMPARE(fills.count(0xDCDCDC), 1);
    // Five shaded figures in each of the three group footers and four in each of the two worker
    // footers, as the lines above show. It is a lower bound, so other fills of that colour do not
    // fail it.
    QVERIFY(fills.count(0xEFEFEF) >= 3 * 5 + 4 * 2);
    // Names, every Итого and the grand total must be bold, while a plain product row must not be.
    for (const TextItem& t : page.texts) {
        if (t.text.startsWith(u"Иванов") || t.text.startsWith(u"Итого") || t.text == u"1857,50")
            QVERIFY2(t.bold, qPrintable(t.text));
        if (t.text == u"Готовая продукция")
            QVERIFY(!t.bold);
    }
}

void TestReportLayouts::workerSummaryByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("summary");
    QTest::addColumn<bool>("petrov");
    // Maintenance (7777) and average piecework (7778) of all workers; these two lines are the same
    // for every kind.
    const QString seven = u"Хоз.р.: | 1500,00 | 1250,00"_qs;
    const QString eight = u"Ср.сд.: | 300,00 | 250,00"_qs;
    QTest::newRow("all") << int(ProductKind::All)
                         << QStringList{u"57,50 | 47,92"_qs, seven, eight, u"Итого: | 1857,50 | 1547,92"_qs} << true;
    // Finished only: Иванов's 22.5 plus Петров's 10 make 32,50, and with 1500 + 300 the total is
    // 1832,50.
    QTest::newRow("finished") << int(ProductKind::Finished)
                              << QStringList{u"32,50 | 27,08"_qs, seven, eight, u"Итого: | 1832,50 | 1527,08"_qs} << true;
    // Blanks only: 10 + 15 = 25,00 and 1825,00 in total. Петров has only finished work, so he
    // disappears.
    QTest::newRow("blanks") << int(ProductKind::Blanks)
                            << QStringList{u"25,00 | 20,83"_qs, seven, eight, u"Итого: | 1825,00 | 1520,83"_qs} << false;
}

// The kind filters the piecework; the maintenance and average piecework
// figures of the worker and of all workers stay what they are.
void TestReportLayouts::workerSummaryByKind()
{
    QFETCH(int, kind);
    QFETCH(QStringList, summary);
    QFETCH(bool, petrov);
    Plant plant(test::kReportPlant);
    const QStringList lines = laidOut(plant.db, SummaryReport::Workers, ProductKind(kind)).textLines();
    // The four all-workers summary lines, which sit just above the page number on the last line.
    QCOMPARE(lines.mid(lines.size() - 5, 4), summary);
    QCOMPARE(lines.contains(u"Петров П.П. | Сумма без Р/К"_qs), petrov);
    // Under Blanks group А keeps only the Сварка row (8 pieces, 10,000) but still its full 1000
    // maintenance, and the worker's total is 25 + 1000 + 300 = 1325. The six extra lines are the
    // title, the four summary lines and the page number.
    if (ProductKind(kind) == ProductKind::Blanks) {
        expectInOrder(lines,
                      {u"Иванов И.И. | Сумма без Р/К"_qs, u"Группа А"_qs, u"Заготовки | Сварка | 8,00 | 10,000"_qs,
                       u"Хоз.р.: | 1000,00 | Ср. сд.: | 0,00 | 8 | 10,000 | 8,333"_qs, u"Итого: | 1010,000 | 841,667"_qs,
                       u"Группа Б"_qs, u"Заготовки | Резка | 5,00 | 15,000"_qs,
                       u"Хоз.р.: | 0,00 | Ср. сд.: | 300,00 | 5 | 15,000 | 12,500"_qs, u"Итого: | 315,000 | 262,500"_qs,
                       u"25,00 | 20,83"_qs, u"1325,000 | 1104,167"_qs},
                      1 + 5);
    }
}

// The shift records of the period are all of the other kind: no worker is
// listed, the piecework is 0, and all workers' maintenance still prints.
void TestReportLayouts::maintenanceTotalsWhenTheKindHidesEveryRow()
{
    Plant plant(test::kReportPlant);
    for (SummaryReport which : {SummaryReport::Workers, SummaryReport::WorkersDetailed}) {
        ReportData data = loadSummaryReport(plant.db, which, kPeriod, ProductKind::All);
        // A filter that rejects every row, so no piecework row reaches the layout while the
        // period's maintenance data stays loaded.
        data.filter = [](const ReportData::Row&) { return false; };
        const QStringList lines = summaryReportPages(which, data, summaryReportTitle(which, kPeriod)).textLines();
        // Nothing but maintenance is left: 1500 + 300 = 1800, and 1800 / 1.2 = 1500,00.
        QCOMPARE(lines.mid(lines.size() - 4),
                 (QStringList{u"Хоз.р.: | 1500,00 | 1250,00"_qs, u"Ср.сд.: | 300,00 | 250,00"_qs,
                              u"Итого: | 1800,00 | 1500,00"_qs, u"1"_qs}));
        // The title, the zero piecework line, the three total lines and the page number.
        QCOMPARE(lines.size(), 6); // the title and the piecework line above
    }
}

void TestReportLayouts::productSummary()
{
    Plant plant(test::kReportPlant);
    const QStringList lines = laidOut(plant.db, SummaryReport::Products).textLines();
    // Colour notes: a blank, primer, a RAL number. Mass of good pieces.
    QVERIFY(lines.contains(u"Готовая продукция | Резка |   | 6,50 | 13"_qs));
    // Colour 1 prints as " (грунт)"; 8 good pieces x 0.5 = 4,00.
    QVERIFY(lines.contains(u"Заготовки | Сварка |  (грунт) | 4,00 | 8"_qs));
    // Colour 5 prints as " (RAL: 5)"; 5 x 2.05 = 10,25. Group А totals 6.5 + 4 = 10,5 and 13 + 8 =
    // 21. The grand total mass 20.75 prints whole as 21, next to 21 + 5 = 26 pieces.
    expectInOrder(lines,
                  {u"   Отчет по продукции за период с 01.11.2026 по 01.12.2026"_qs, u"Коробки | Количество"_qs,
                   u"Группа А"_qs, u"10,5 | 21"_qs, u"Группа Б"_qs, u"Заготовки | Резка |  (RAL: 5) | 10,25 | 5"_qs,
                   u"10,25 | 5"_qs, u"Итого: | 21 | 26"_qs, u"1"_qs},
                  2);
}

void TestReportLayouts::detailedWorkers()
{
    Plant plant(test::kReportPlant);
    const QStringList lines = laidOut(plant.db, SummaryReport::WorkersDetailed).textLines();
    // The column heading printed above each worker's block of hours and amounts.
    const QStringList heading = {u"Часы | Сумма с р/к (р.) | Сумма без р/к (р.)"_qs};
    // Rows show hours, rejects, all pieces made and the amount, for example 4 h, 1 reject, 10
    // made, 22,50. Worker footer: 1 reject, 10 + 8 + 5 = 23 pieces. Piecework hours 4 + 3 + 2 = 9,
    // total hours 4 + 2 + 3 + 9 = 18. Price of an hour: 47.50 / 9 = 5,28 and 39.58 / 9 = 4,40. For
    // all workers: 23 + 4 = 27 pieces.
    expectInOrder(lines,
                  QStringList{u"   Детальный отчет по рабочим за период с 01.11.2026 по 01.12.2026"_qs,
                              u"Иванов И.И. | Часы | Брак | Количество | Сумма"_qs,
                              u"Изделие 1 | Резка | Готовая продукция | 4 | 1 | 10,00 | 22,50"_qs,
                              u"Изделие 1 | Сварка | Заготовки | 3 | 0 | 8,00 | 10,00"_qs,
                              u"Изделие 2 | Резка | Заготовки | 2 | 0 | 5,00 | 15,00"_qs,
                              u"1 | 23 | 47,50"_qs}
                      + heading
                      + QStringList{u"Хоз. раб. (дн.) | 4,00 | 600,00 | 500,00"_qs,
                                    u"Хоз. раб. (нч.) | 2,00 | 400,00 | 333,33"_qs,
                                    u"Ср. сд. (дн.) | 3,00 | 300,00 | 250,00"_qs,
                                    u"Ср. сд. (нч.) | 0,00 | 0,00 | 0,00"_qs,
                                    u"Сдел. | 9,00 | 47,50 | 39,58"_qs,
                                    u"Итого: | 18,00 | 1347,50 | 1122,92"_qs,
                                    u"Цена ср. сд. за 1 ч.: | 5,28 | 4,40"_qs,
                                    u"Петров П.П. | Часы | Брак | Количество | Сумма"_qs,
                                    u"Изделие 1 | Резка | Готовая продукция | 0 | 0 | 4,00 | 10,00"_qs,
                                    u"0 | 4 | 10,00"_qs}
                      + heading
                      + QStringList{u"Хоз. раб. (дн.) | 0,00 | 0,00 | 0,00"_qs,
                                    u"Хоз. раб. (нч.) | 0,00 | 0,00 | 0,00"_qs,
                                    u"Ср. сд. (дн.) | 0,00 | 0,00 | 0,00"_qs,
                                    u"Ср. сд. (нч.) | 0,00 | 0,00 | 0,00"_qs,
                                    u"Сдел. | 0,00 | 10,00 | 8,33"_qs,
                                    u"Итого: | 0,00 | 10,00 | 8,33"_qs,
                                    // No piecework hours: no price of an hour.
                                    u"Цена ср. сд. за 1 ч.: | 0,00 | 0,00"_qs,
                                    u"27 | 57,50"_qs,
                                    u"Хоз.р.: | 1500,00 | 1250,00"_qs,
                                    u"Ср.сд.: | 300,00 | 250,00"_qs,
                                    u"Итого: | 1857,50 | 1547,92"_qs,
                                    u"1"_qs});
}

void TestReportLayouts::detailedProducts()
{
    Plant plant(test::kReportPlant);
    // Mass here counts rejects too: Изделие 1 / Резка has 10 + 4 = 14 made, x 0.5 = 7,00, and
    // amount 22.5 + 10 = 32,500. Изделие 2 gives 5 x 2.05 = 10,25. The grand total is 1 reject, 11
    // + 10.25 = 21,25 mass, 22 + 5 = 27 pieces and 57,50.
    const QStringList lines = laidOut(plant.db, SummaryReport::ProductsDetailed).textLines();
    // Mass of all pieces made, rejects included; the colour as a number.
    expectInOrder(lines, {u"   Детальный отчет по продукции за период с 01.11.2026 по 01.12.2026"_qs,
                          u"Брак | Коробки | Кол-во | Сумма"_qs,
                          u"Группа А"_qs,
                          u"Изделие 1 | Резка | 0 | Готовая продукция | 1 | 7,00 | 14 | 32,500"_qs,
                          u"Изделие 1 | Сварка | 1 | Заготовки | 0 | 4,00 | 8 | 10,000"_qs,
                          u"1 | 11,00 | 22 | 42,50"_qs,
                          u"Группа Б"_qs,
                          u"Изделие 2 | Резка | 5 | Заготовки | 0 | 10,25 | 5 | 15,000"_qs,
                          u"0 | 10,25 | 5 | 15,00"_qs,
                          u"Итого: | 1 | 21,25 | 27 | 57,50"_qs,
                          u"1"_qs});
}

// No shift records: the headers and totals of zero, no "nan" anywhere.
void TestReportLayouts::emptyPeriodPrintsHeadersAndZeros()
{
    Plant plant(test::kReportPlant);
    // No fixture record falls in January 2025, so every report gets no rows.
    const Period empty{QDate(2025, 1, 1), QDate(2025, 2, 1)};
    for (SummaryReport which : {SummaryReport::Workers, SummaryReport::Products, SummaryReport::WorkersDetailed,
                                SummaryReport::ProductsDetailed}) {
        const PageModel m = summaryReportPages(which, loadSummaryReport(plant.db, which, empty, ProductKind::All),
                                               summaryReportTitle(which, empty));
        QCOMPARE(m.pages.size(), 1);
        const QStringList lines = m.textLines();
        QVERIFY(lines.first().contains(u"01.01.2025 по 01.02.2025"_qs));
        QVERIFY2(lines.join(u'\n').contains(u"Итого:"_qs), qPrintable(lines.join(u'\n')));
        // Averages such as the price of an hour divide by totals that are zero here; the check
        // ensures the result never prints as nan.
        QVERIFY(!lines.join(u'\n').contains(u"nan"_qs, Qt::CaseInsensitive));
        // The same check for an infinite figure.
        QVERIFY(!lines.join(u'\n').contains(u"inf"_qs, Qt::CaseInsensitive));
    }
}

void TestReportLayouts::hoursPrintout()
{
    Plant plant(test::kReportPlant);
    // Worker 1 has two shift rows for November, so day 2 adds up 4 + 3 = 7 and his total is 8 + 7
    // = 15. Worker 2 has an explicit 0 on day 3. Worker 3's row is a 7777 row with shift 0. The
    // October row of 99 hours must not show.
    plant.seed(uR"(
insert into accounts_dep.h_tabel (w_id, month, year, smena, d1, d2) values (1, 11, 2026, 1, 8, 4);
insert into accounts_dep.h_tabel (w_id, month, year, smena, d2) values (1, 11, 2026, 2, 3);
insert into accounts_dep.h_tabel (w_id, month, year, smena, d3) values (2, 11, 2026, 1, 0);
insert into accounts_dep.h_tabel (w_id, month, year, smena, i_type, id_nom, d5) values (3, 11, 2026, 0, 7777, 502, 5);
insert into accounts_dep.h_tabel (w_id, month, year, smena, d1) values (1, 10, 2026, 1, 99);
)"_qs);
    // Month and year pick the rows; the label becomes the first cell of the header line.
    const PageModel m = hoursPrintoutPages(loadHoursPrintout(plant.db, 11, 2026), u"Ноябрь 2026 г."_qs);
    QCOMPARE(m.orientation, Orientation::Landscape);
    QCOMPARE(m.paper, QSizeF(297, 210));
    QCOMPARE(m.pages.size(), 1);
    QStringList days;
    for (int d = 1; d <= 31; ++d)
        days << QString::number(d);
    // Every row of the month summed over the worker's shifts; an empty day
    // prints nothing and counts 0.
    QCOMPARE(m.textLines(), (QStringList{u"Ноябрь 2026 г. | "_qs + days.join(u" | "_qs) + u" | Итого"_qs,
                                         u"Иванов И.И. | 8 | 7 | 15"_qs, u"Петров П.П. | 0 | 0"_qs,
                                         u"Сидоров С.С. | 5 | 5"_qs, u"1"_qs}));
    // The hours stand under their day numbers; the total is bold.
    const Page& page = m.pages.first();
    // Returns the first text item with this exact text whose top lies below `top`, or anywhere
    // when `top` is negative. The pointer refers into `page`, which outlives the lambda.
    const auto find = [&](const QString& text, qreal top) -> const TextItem* {
        for (const TextItem& t : page.texts) {
            if (t.text == text && (top < 0 || t.rect.top() > top))
                return &t;
        }
        return nullptr;
    };
    // The first "2" in the page's texts is taken as the day number in the header.
    const TextItem* dayTwo = find(u"2"_qs, -1);
    QVERIFY(dayTwo);
    // The first "7" below that header is Иванов's day 2 sum, which must share the column's left
    // edge.
    const TextItem* seven = find(u"7"_qs, dayTwo->rect.bottom());
    QVERIFY(seven);
    QCOMPARE(seven->rect.left(), dayTwo->rect.left());
    QVERIFY(find(u"15"_qs, -1)->bold);
    // Without a label the design text stays.
    QVERIFY(hoursPrintoutPages(ReportData{}, {}).textLines().first().startsWith(u"Данные за: | 1 | 2"_qs));
}

// A detailed worker report of many workers: the title once, a page number
// at the right edge of every page, a worker's header never left alone at
// the foot of a page, and the totals on the last page only.
void TestReportLayouts::longReportBreaksPages()
{
    // Fields in the detailed worker report's order; every row below gives its values in this same
    // order.
    const QStringList fields = {u"fio"_qs, u"marka"_qs, u"vid"_qs, u"naimen"_qs, u"sum_time"_qs, u"kolvo"_qs,
                                u"brk"_qs, u"summa"_qs, u"color"_qs, u"f_sum7"_qs, u"f_sum7_n"_qs, u"f_sum8"_qs,
                                u"f_sum8_n"_qs, u"f_sum7h"_qs, u"f_sum7h_n"_qs, u"f_sum8h"_qs, u"f_sum8h_n"_qs,
                                u"f_sum7_all"_qs, u"f_sum8_all"_qs};
    QList<QVariantList> rows;
    // 40 workers with three rows each make 120 rows: 2 h, 10 pieces and 1.5 per row. Every row
    // carries 100 and 50 as all workers' maintenance and average piecework.
    for (int w = 1; w <= 40; ++w) {
        for (int r = 1; r <= 3; ++r) {
            rows << QVariantList{u"Рабочий %1"_qs.arg(w, 3, 10, QChar(u'0')), u"Изделие %1"_qs.arg(r), u"Резка"_qs, 0, 2,
                                 10, 0, 1.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 50};
        }
    }
    const QString title = u"   Детальный отчет по рабочим за период с 01.11.2026 по 01.12.2026"_qs;
    const PageModel m = summaryReportPages(SummaryReport::WorkersDetailed, madeUp(fields, rows), title);
    QVERIFY2(m.pages.size() >= 5, qPrintable(QString::number(m.pages.size())));
    int workers = 0;
    for (const Page& page : m.pages) {
        const QStringList lines = page.textLines();
        // The report title prints once, at the top of page 1 only.
        QCOMPARE(lines.count(title), page.number == 1 ? 1 : 0);
        // The page number closes the page, right-aligned at the margin.
        QCOMPARE(lines.last(), QString::number(page.number));
        const TextItem& number = page.texts.last();
        QCOMPARE(number.text, QString::number(page.number));
        // 200 mm is the A4 width of 210 less the right margin, and 287 below is 297 less the
        // bottom margin.
        QCOMPARE(number.rect.right(), 200.0);
        QVERIFY(number.rect.bottom() <= 287.0 + 1e-9);
        for (const TextItem& t : page.texts)
            QVERIFY2(t.rect.bottom() <= 287.0 + 1e-9, qPrintable(t.text));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!lines[i].startsWith(u"Рабочий"))
                continue;
            ++workers;
            // A worker's header must be followed by his first product row on the same page, and it
            // must not be the last line before the page number.
            QVERIFY2(i + 1 < lines.size() - 1 && lines[i + 1].startsWith(u"Изделие 1"), qPrintable(lines[i]));
        }
    }
    // Each worker's header appears once in the whole report, so it is not repeated on later pages.
    QCOMPARE(workers, 40);
    const QStringList last = lastPage(m).textLines();
    // 120 x 10 = 1200 pieces and 120 x 1.5 = 180,00. The maintenance figures come out as 100 and
    // 50, not summed over the rows, so 180 + 100 + 50 = 330 and 330 / 1.2 = 275.
    QCOMPARE(last.mid(last.size() - 5), (QStringList{u"1200 | 180,00"_qs, u"Хоз.р.: | 100,00 | 83,33"_qs,
                                                     u"Ср.сд.: | 50,00 | 41,67"_qs, u"Итого: | 330,00 | 275,00"_qs,
                                                     QString::number(lastPage(m).number)}));
}

void TestReportLayouts::longPrintoutRepeatsItsHeader()
{
    QStringList fields = {u"fio"_qs};
    for (int d = 1; d <= 31; ++d)
        fields << u"sd%1"_qs.arg(d);
    QList<QVariantList> rows;
    for (int w = 1; w <= 80; ++w) {
        QVariantList row{u"Рабочий %1"_qs.arg(w)};
        for (int d = 1; d <= 31; ++d)
            row << (d % 7 == 0 ? QVariant() : QVariant(8));
        rows << row;
    }
    const PageModel m = hoursPrintoutPages(madeUp(fields, rows), u"Ноябрь 2026 г."_qs);
    QVERIFY(m.pages.size() >= 3);
    int printed = 0;
    for (const Page& page : m.pages) {
        const QStringList lines = page.textLines();
        // Every page repeats the header line with the label and day numbers 1 to 31 and Итого.
        QVERIFY(lines.first().startsWith(u"Ноябрь 2026 г. | 1 | 2 | 3"_qs));
        QVERIFY(lines.first().endsWith(u"| 31 | Итого"_qs));
        QCOMPARE(lines.last(), QString::number(page.number));
        for (const TextItem& t : page.texts)
            QVERIFY(t.rect.bottom() <= 200.0 + 1e-9);
        // Every line except the repeated header and the page number is one worker, and all 80 must
        // print exactly once.
        printed += int(lines.size()) - 2;
    }
    QCOMPARE(printed, 80);
    QVERIFY(m.pages.first().textLines().contains(u"Рабочий 1 | "_qs + QStringList(27, u"8"_qs).join(u" | "_qs) + u" | 216"_qs));
}

void TestReportLayouts::wrap_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("room");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("fits") << u"Иванов И.И."_qs << 40.0 << QStringList{u"Иванов И.И."_qs};
    QTest::newRow("at spaces") << u"Подсобный рабочий механосборочного цеха"_qs << 36.0
                               << QStringList{u"Подсобный рабочий"_qs, u"механосборочного"_qs, u"цеха"_qs};
    QTest::newRow("spaces dropped at the break") << u"Подсобный   рабочий"_qs << 20.0
                                                 << QStringList{u"Подсобный"_qs, u"рабочий"_qs};
    // The text breaks after the hyphen and the hyphen stays on the first line.
    QTest::newRow("after a hyphen") << u"Мамина-Сибиряка"_qs << 20.0 << QStringList{u"Мамина-"_qs, u"Сибиряка"_qs};
    // Unlike the case above, this hyphenated code is never split, even with 20 mm of room.
    QTest::newRow("a code stays whole") << u"Секция СО-1250"_qs << 20.0 << QStringList{u"Секция"_qs, u"СО-1250"_qs};
    QTest::newRow("a minus stays") << u"-1234567,89"_qs << 16.0 << QStringList{u"-1234567,89"_qs};
    // A figure slightly wider than the room is kept on one line; the painters shrink it, as the
    // check in wrap() allows.
    QTest::newRow("a figure a little too wide stays whole") << u"1234567,89"_qs << 15.0
                                                            << QStringList{u"1234567,89"_qs};
    // A single word far wider than the room is cut into pieces that fit.
    QTest::newRow("a word far too long is broken") << u"Электрогазосварщик"_qs << 15.0
                                                   << QStringList{u"Электро"_qs, u"газосвар"_qs, u"щик"_qs};
    QTest::newRow("line breaks of its own") << u"Итого\nза месяц"_qs << 40.0 << QStringList{u"Итого"_qs, u"за месяц"_qs};
}

// How the layout breaks a text for a cell of `room` mm at 9 points.
void TestReportLayouts::wrap()
{
    QFETCH(QString, text);
    QFETCH(qreal, room);
    QFETCH(QStringList, lines);
    const TextWidths& widths = TextWidths::reportFont();
    QCOMPARE(widths.wrap(text, room, 9, false), lines);
    // Every line fits, but for a single word the painters set a little
    // smaller.
    for (const QString& line : lines) {
        const qreal width = widths.width(line, 9, false);
        // A line may be wider than the room only if it has no space and three quarters of its
        // width still fits, the most the painters shrink a lone word.
        QVERIFY2(width <= room || (!line.contains(u' ') && width * 0.75 <= room), qPrintable(line));
    }
}

// A machine without DejaVu still wraps, a little wider than needed.
void TestReportLayouts::wrapWithoutTheFontFiles()
{
    // Neither font file can be read, so widths come from a fallback measure instead of the font.
    const TextWidths none(u"/nonexistent/DejaVuSans.ttf"_qs, QString());
    QCOMPARE(none.wrap(u"Подсобный рабочий"_qs, 30, 9, true), (QStringList{u"Подсобный"_qs, u"рабочий"_qs}));
    // The fallback never measures narrower than the real font, so its lines never overflow, at
    // worst they break early.
    QVERIFY(none.width(u"Иванов"_qs, 9, false) >= TextWidths::reportFont().width(u"Иванов"_qs, 9, false));
}

// A name too long for its cell prints whole on two lines: the row grows by
// a line, the cells beside it grow with it (their shading and the line
// under the row follow), the rows below move down, and pages still end
// above the footer.
void TestReportLayouts::longTextsWrapAndTheirBandGrows()
{
    // A default Layout; the first text lands at 10,10, so the content starts inside a 10 mm
    // margin.
    Layout l;
    const qreal w = l.contentWidth();
    l.detail.height = 5;
    l.detail.lineBelow = true;
    Cell amount = fieldCell(QRectF(w - 30, 0, 30, 5), u"summa"_qs, Mask::Two, kRight);
    amount.fill = 0xEEEEEE;
    // Each row gives two texts, the kind of work and the shaded amount, so row i's texts are at 2i
    // and 2i + 1.
    l.detail.cells << fieldCell(QRectF(0, 0, 40, 5), u"vid"_qs) << amount;
    l.pageFooter = pageNumberFooter(w);
    QList<QVariantList> rows;
    for (int i = 0; i < 90; ++i)
        rows << QVariantList{i % 3 == 1 ? u"Подсобный рабочий механосборочного цеха"_qs : u"Резка"_qs, 10 + i};
    const PageModel m = layOut(l, madeUp({u"vid"_qs, u"summa"_qs}, rows));

    const Page& first = m.pages.first();
    QCOMPARE(first.texts[0].text, u"Резка"_qs);
    QCOMPARE(first.texts[0].rect, QRectF(10, 10, 40, 5));
    // Row 1 (i = 1) is the first long name.
    const TextItem& name = first.texts[2];
    QCOMPARE(name.text, u"Подсобный рабочий\nмеханосборочного\nцеха"_qs);
    // Three wrapped lines at 9 points plus 1 mm replace the band's 5 mm.
    const qreal grown = 3 * lineHeight(9) + 1.0;
    QCOMPARE(name.rect, QRectF(10, 15, 40, grown));
    QCOMPARE(first.texts[3].text, u"11,00"_qs);
    // The amount cell beside it takes the same grown height, with its text still 11,00.
    QCOMPARE(first.texts[3].rect, QRectF(10 + w - 30, 15, 30, grown));
    // fills[0] belongs to row 0, so fills[1] is row 1's shading, stretched with its cell.
    QCOMPARE(first.fills[1].rect, first.texts[3].rect);
    // lines[1] is the line under row 1, and it moves to the row's new bottom.
    QCOMPARE(first.lines[1].line.y1(), 15 + grown);
    QCOMPARE(first.texts[4].rect.top(), 15 + grown);
    // textLines joins the wrapped lines with spaces, so the row reads as one line.
    QCOMPARE(first.textLines()[1], u"Подсобный рабочий механосборочного цеха | 11,00"_qs);

    int printed = 0;
    for (const Page& page : m.pages) {
        for (const TextItem& t : page.texts) {
            if (t.text != QString::number(page.number)) {
                // Apart from the page number, nothing may go below 281 mm, which leaves room above
                // the bottom margin for the page footer.
                QVERIFY2(t.rect.bottom() <= 281.0 + 1e-9, qPrintable(t.text));
                ++printed;
            }
        }
    }
    // 90 rows x 2 texts: every row printed once across all pages.
    QCOMPARE(printed, 180);
    QVERIFY(m.pages.size() >= 2);
}

QTEST_GUILESS_MAIN(TestReportLayouts)
#include "tst_report_layouts.moc"
