#include "data/worker_match.h"
#include "report_fixture.h"
#include "reports/summary_reports.h"
#include "support/plant.h"

#include <QTest>

#include <algorithm>
#include <memory>

using namespace tabel;
using namespace tabel::report;
using test::Plant;

namespace {

const Period kPeriod{test::kPlantFrom, test::kPlantTo};

// The detailed worker report's statement as first written: every printed
// line looks up its worker's maintenance sums one by one. Kept as the
// reference the faster statement must agree with.
QString referenceDetailedWorkerSql()
{
    return uR"(select s_caption fio, izdel.marka, vid_oper.vid, oper.naimen, sum(time) as sum_time,
sum(smena.kol_vo)::numeric(10,2) as kolvo, sum(smena.brak) as brk, sum((kol_vo-brak)*
smena.cena)::numeric(10,2) as summa, color, sum(prize*(kol_vo-brak)*cena/100)::numeric(10,2) as s_prize,
(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum7 from accounts_dep.fatigue f where f.d_date<:data2 and f.d_date>=:data1 and f.id_p=smena.w_id and f.id_o=7777 and f.i_night=0),
(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum7_n from accounts_dep.fatigue f where f.d_date<:data4 and f.d_date>=:data3 and f.id_p=smena.w_id and f.id_o=7777 and f.i_night=1),
(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum8 from accounts_dep.fatigue f where f.d_date<:data6 and f.d_date>=:data5 and f.id_p=smena.w_id and f.id_o=7778 and f.i_night=0),
(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum8_n from accounts_dep.fatigue f where f.d_date<:data8 and f.d_date>=:data7 and f.id_p=smena.w_id and f.id_o=7778 and f.i_night=1),
(select coalesce(sum(f.cnt),0)::numeric(10,2) f_sum7h from accounts_dep.fatigue f where f.d_date<:data12 and f.d_date>=:data11 and f.id_p=smena.w_id and f.id_o=7777 and f.i_night=0),
(select coalesce(sum(f.cnt),0)::numeric(10,2) f_sum7h_n from accounts_dep.fatigue f where f.d_date<:data14 and f.d_date>=:data13 and f.id_p=smena.w_id and f.id_o=7777 and f.i_night=1),
(select coalesce(sum(f.cnt),0)::numeric(10,2) f_sum8h from accounts_dep.fatigue f where f.d_date<:data16 and f.d_date>=:data15 and f.id_p=smena.w_id and f.id_o=7778 and f.i_night=0),
(select coalesce(sum(f.cnt),0)::numeric(10,2) f_sum8h_n from accounts_dep.fatigue f where f.d_date<:data18 and f.d_date>=:data17 and f.id_p=smena.w_id and f.id_o=7778 and f.i_night=1),
(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum7_all from accounts_dep.fatigue f where f.d_date<:data20 and f.d_date>=:data19 and f.id_o=7777),
(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum8_all from accounts_dep.fatigue f where f.d_date<:data22 and f.d_date>=:data21 and f.id_o=7778)
from cmn_contractor.person person,accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,accounts_dep.vid_oper 
where smena.o_id=oper.id and %1 and smena.i_id=izdel.id 
and smena.o_id=oper.id and %2 and oper.vid=vid_oper.id 
and smena.data<:data10 and smena.data>=:data9 
group by fio, marka,vid_oper.vid, oper.naimen, color, w_id 
order by fio, marka, vid_oper.vid, oper.naimen)"_qs
        .arg(workerByCode(u"person"_qs, u"smena.w_id"_qs), workerByCode(u"person"_qs, u"w_id"_qs));
}

// Besides the report plant: namesakes with lines tied on the printed order
// and different maintenance; a worker with lines in two colours of one
// operation; ERP contractors whose codes are no numbers, and one whose code
// "02" is worker 2's number, so that worker's lines come twice; maintenance
// of another kind, of an odd night mark and outside the period.
const QString kMore = uR"(
insert into accounts_dep.person (id, fio) values (4, 'Кузнецов К.К.'), (5, 'Кузнецов К.К.');
insert into cmn_contractor.person (id, s_code, s_caption) values
  (9001, 'ERP-7', 'ООО Альфа'), (9002, 'К-0042', 'ООО Бета'), (9003, '', 'ООО Гамма'),
  (9004, null, 'ООО Дельта'), (9005, '02', 'ООО Два');
insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, prize) values
  (4, 601, 21, 2.5, 6, 1, '2026-11-06', 1, 0, 3, 10),
  (5, 601, 21, 2.5, 7, 0, '2026-11-06', 3, 0, 5, 0),
  (5, 601, 21, 2.5, 2, 0, '2026-11-07', 3, 0, 1, 0),
  (4, 602, 23, 3, 1, 0, '2026-11-08', 1, 0, 1, 0),
  (2, 601, 21, 2.5, 3, 1, '2026-11-09', 2, 7, 2, 5),
  (2, 601, 21, 2.5, 1, 0, '2026-11-30', 2, 7, 1, 0);
insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, cnt, price, i_night) values
  (501, 7778, 1, '2026-11-20', 11, 2026, 1, 50, 1),
  (502, 7777, 1, '2026-11-21', 11, 2026, 3, 20, 0),
  (501, 7777, 1, '2026-10-31', 10, 2026, 7, 70, 1),
  (501, 7777, 4, '2026-11-14', 11, 2026, 2, 110, 1),
  (501, 7778, 5, '2026-11-15', 11, 2026, 6, 90, 0),
  (501, 7779, 5, '2026-11-15', 11, 2026, 9, 99, 0),
  (501, 7777, 5, '2026-11-16', 11, 2026, 4, 80, 2),
  (501, 7777, 9001, '2026-11-17', 11, 2026, 1, 10, 0);
)"_qs;

QString rowText(const ReportData::Row& row)
{
    QStringList cells;
    for (const QVariant& v : row)
        cells << (v.isNull() ? u"<null>"_qs : v.toString());
    return cells.join(u" | "_qs);
}

// The rows as printed lines, in the statement's order.
QStringList rowTexts(const ReportData& data)
{
    QStringList lines;
    for (const ReportData::Row& row : data.rows)
        lines << rowText(row);
    return lines;
}

// The values the reference orders by, row after row.
QStringList orderKeys(const ReportData& data)
{
    QStringList keys;
    for (const ReportData::Row& row : data.rows)
        keys << rowText(row.mid(0, 4));
    return keys;
}

} // namespace

class TestReportStatements : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { m_plant = std::make_unique<Plant>(test::kReportPlant + kMore); }
    void cleanupTestCase() { m_plant.reset(); }

    void detailedWorkersAgreesWithTheReference_data();
    void detailedWorkersAgreesWithTheReference();

private:
    std::unique_ptr<Plant> m_plant;
};

void TestReportStatements::detailedWorkersAgreesWithTheReference_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::newRow("month") << kPeriod.from << kPeriod.to;
    // Cuts through both workers' records: some maintenance falls outside.
    QTest::newRow("part of the month") << QDate(2026, 11, 7) << QDate(2026, 11, 16);
    QTest::newRow("nothing in it") << QDate(2025, 1, 1) << QDate(2025, 2, 1);
    // Takes in the records of the day before and of the end date.
    QTest::newRow("three months") << QDate(2026, 10, 1) << QDate(2027, 1, 1);
}

void TestReportStatements::detailedWorkersAgreesWithTheReference()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    Plant& plant = *m_plant;
    const Period period{from, to};

    const ReportData reference = loadReportData(plant.db, referenceDetailedWorkerSql(), periodParams(22, period));
    const ReportData data = loadSummaryReport(plant.db, SummaryReport::WorkersDetailed, period, ProductKind::All);

    QCOMPARE(data.fields, reference.fields);
    QCOMPARE(data.numeric, reference.numeric);
    // The reference leaves the order of lines tied on its sort keys to the
    // server: the same keys in the same order, the same rows with their
    // repetitions.
    QCOMPARE(orderKeys(data), orderKeys(reference));
    QStringList expected = rowTexts(reference), got = rowTexts(data);
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    QCOMPARE(got, expected);

    // The fixture does reach the cases it is for.
    if (QTest::currentDataTag() == QByteArrayLiteral("month")) {
        QCOMPARE(data.rows.size(), 10);
        QCOMPARE(rowTexts(data).filter(u"ООО Два"_qs).size(), 2);
        QVERIFY(rowTexts(data).filter(u"Кузнецов"_qs).size() == 3);
    }
}

QTEST_GUILESS_MAIN(TestReportStatements)
#include "tst_report_statements.moc"
