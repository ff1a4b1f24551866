#include "data/data_module.h"
#include "data/worker_match.h"
#include "report_fixture.h"
#include "reports/summary_reports.h"
#include "support/plant.h"
#include "timesheet/group_timesheet.h"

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

// The worker summary report's statement as first written: the sums of the
// worker's maintenance looked up per printed line.
QString referenceWorkerSummarySql()
{
    return uR"(select person.s_caption fio, sum(smena.kol_vo-smena.brak)::numeric(10,2) as kolvo,vid_oper.vid, 
sum((kol_vo-brak)*smena.cena)::numeric(10,2) as summa,izdel.nom, oper.naimen, color,
(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum7 from accounts_dep.fatigue f where f.d_date<:data4 and f.d_date>=:data3 and f.id_p=smena.w_id and f.id_nom=izdel.id_nom and f.id_o=7777),
(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum8 from accounts_dep.fatigue f where f.d_date<:data6 and f.d_date>=:data5 and f.id_p=smena.w_id and f.id_nom=izdel.id_nom and f.id_o=7778),
(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum78 from accounts_dep.fatigue f where f.d_date<:data8 and f.d_date>=:data7 and f.id_p=smena.w_id),
(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum7_all from accounts_dep.fatigue f where f.d_date<:data10 and f.d_date>=:data9 and f.id_o=7777),
(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum8_all from accounts_dep.fatigue f where f.d_date<:data12 and f.d_date>=:data11 and f.id_o=7778)
from cmn_contractor.person person,accounts_dep.smena,accounts_dep.izdel,accounts_dep.vid_oper,
accounts_dep.oper where %1 and izdel.id=smena.i_id and vid_oper.id=oper.vid
and oper.id=smena.o_id and smena.data<:data2 and smena.data>=:data1
group by fio, izdel.nom, vid_oper.vid, smena.w_id, izdel.id_nom, oper.naimen, color
order by fio, izdel.nom)"_qs.arg(workerByCode(u"person"_qs, u"w_id"_qs));
}

// A shift tab of the hours timesheet as first written: every timesheet row
// joined to all of its worker's records of the month.
QString referenceHoursTabSql(int shift)
{
    QStringList days;
    for (int d = 1; d <= 31; ++d)
        days << u"coalesce(d%1,0)"_qs.arg(d);
    const QString sum = u'(' + days.join(u'+') + u')';
    return uR"(select person.s_caption fio, %1 as summ, case when %1=0 then 0 else (sum(s.cena*(kol_vo-brak))/%1) end ::numeric(10,2) as average_price, sum(s.cena*(kol_vo-brak))::numeric(10,2) as cena_all, h_tabel.* from accounts_dep.h_tabel, cmn_contractor.person, accounts_dep.smena s where  %3 and h_tabel.smena=%2 and month=:mnth and s.w_id = h_tabel.w_id and h_tabel.year=:yea and s.data >=:date1 and s.data <:date2 group by person.s_caption,h_tabel.w_id,h_tabel.month,h_tabel.year,h_tabel.smena,h_tabel.id  order by fio)"_qs
        .arg(sum).arg(shift).arg(workerByCode(u"person"_qs, u"h_tabel.w_id"_qs));
}

// A nomenclature group sheet as first written: four sums looked up per line.
QString referenceGroupSheetSql(int kind)
{
    QStringList days;
    for (int d = 1; d <= 31; ++d)
        days << u"sum(h. d%1) as d%1"_qs.arg(d);
    return uR"(select distinct Trim(i.s_caption) as s_nom, Trim(p.s_caption) as fio, h.id_nom,  case when h.i_night=0 then 'дн.' else 'ноч.' end as s_night, h.i_night, (select sum(f.cnt) from accounts_dep.fatigue f where f.d_date<:d_date1 and f.d_date>=:d_date2 and f.id_p=p.id and f.id_o=%1 and f.i_night=h.i_night and f.id_nom=h.id_nom) i_time, (select sum(f.cnt*f.price)::numeric(10,2) from accounts_dep.fatigue f where f.d_date<:d_date3 and f.d_date>=:d_date4 and f.id_p=p.id and f.id_o=%1 and f.i_night=h.i_night and f.id_nom=h.id_nom) f_price, (select case when coalesce(sum(f.cnt),0)::numeric(10,2)=0 then 0 else coalesce(sum((f.cnt*f.price))/sum(f.cnt),0)::numeric(10,2) end  from accounts_dep.fatigue f where f.d_date<:d_date5 and f.d_date>=:d_date6 and f.id_p=p.id and f.id_o=%1 and f.i_night=h.i_night) average_price, (select sum(coalesce(f3.cnt*f3.price,0))::numeric(10,2) from accounts_dep.fatigue f3 where f3.d_date<:d_date7 and f3.d_date>=:d_date8 and f3.id_nom=h.id_nom and f3.id_o=%1) f_price_nom, %2,  p.id, h.i_type  from  cmn_contractor.person p, accounts_dep.h_tabel h, cmn_classifier.item i where h.year=:i_year and h.month=:i_month and h.w_id=p.id and i_type=%1 and h.id_nom=i.id group by p.id, p.s_caption, h.i_type, h.i_night, h.id_nom, i.s_caption order by s_nom, fio)"_qs
        .arg(kind)
        .arg(days.join(u", "_qs));
}

// Timesheet rows of November for the tabs and the group sheets: shift rows
// of workers with records (worker 2 in two shifts, Кузнецов's namesakes in
// one), of worker 3 who has none, and of December; group rows by day and
// night, two rows of one line, a row of the ERP contractor 9001 whose code
// is no number, and a group without any maintenance of the kind.
const QString kTimesheet = uR"(
insert into accounts_dep.h_tabel (w_id, month, year, smena, i_type, i_night, id_nom, d2, d3, d5, d9) values
  (1, 11, 2026, 1, 0, 0, null, 4, 3, null, null),
  (1, 11, 2026, 2, 0, 0, null, null, null, 2, null),
  (2, 11, 2026, 1, 0, 0, null, null, null, 0, null),
  (2, 11, 2026, 2, 0, 0, null, null, null, null, 3),
  (4, 11, 2026, 1, 0, 0, null, 3, null, null, null),
  (5, 11, 2026, 3, 0, 0, null, 5, null, null, null),
  (3, 11, 2026, 1, 0, 0, null, 8, null, null, null),
  (1, 12, 2026, 1, 0, 0, null, 8, null, null, null),
  (1, 11, 2026, 0, 7777, 0, 501, 4, null, null, null),
  (1, 11, 2026, 0, 7777, 1, 501, null, 2, null, null),
  (1, 11, 2026, 0, 7777, 0, 502, null, null, 3, null),
  (1, 11, 2026, 0, 7778, 0, 502, null, 3, null, null),
  (1, 11, 2026, 0, 7778, 1, 501, 1, null, null, null),
  (3, 11, 2026, 0, 7777, 0, 502, 5, null, null, null),
  (3, 11, 2026, 0, 7777, 0, 502, null, 1, null, null),
  (4, 11, 2026, 0, 7777, 1, 501, 2, null, null, null),
  (5, 11, 2026, 0, 7778, 0, 501, 6, null, null, null),
  (5, 11, 2026, 0, 7777, 2, 501, 4, null, null, null),
  (9001, 11, 2026, 0, 7777, 0, 501, 1, null, null, null),
  (2, 11, 2026, 0, 7778, 0, 502, 1, null, null, null);
)"_qs;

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
QStringList orderKeys(const ReportData& data, const QList<int>& columns = {0, 1, 2, 3})
{
    QStringList keys;
    for (const ReportData::Row& row : data.rows) {
        ReportData::Row key;
        for (int c : columns)
            key << row.value(c);
        keys << rowText(key);
    }
    return keys;
}

// The month of the timesheet statements, bound under every name they use.
Params monthParams(const QDate& from)
{
    const QDate to = from.addMonths(1);
    Params p{{u"mnth"_qs, from.month()}, {u"yea"_qs, from.year()}, {u"date1"_qs, from}, {u"date2"_qs, to},
             {u"i_month"_qs, from.month()}, {u"i_year"_qs, from.year()}};
    for (int n = 1; n <= 8; ++n)
        p.insert(u"d_date%1"_qs.arg(n), n % 2 ? to : from);
    return p;
}

} // namespace

class TestReportStatements : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { m_plant = std::make_unique<Plant>(test::kReportPlant + kMore + kTimesheet); }
    void cleanupTestCase() { m_plant.reset(); }

    void detailedWorkersAgreesWithTheReference_data();
    void detailedWorkersAgreesWithTheReference();
    void statementsAgreeWithTheirReference_data();
    void statementsAgreeWithTheirReference();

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

using Load = std::function<ReportData(Database&, const QDate& from)>;
Q_DECLARE_METATYPE(Load)

void TestReportStatements::statementsAgreeWithTheirReference_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<Load>("load");
    QTest::addColumn<QList<int>>("orderedBy");
    QTest::addColumn<int>("rowsInNovember");

    const auto period = [](const QDate& from) { return Period{from, from.addMonths(1)}; };
    QTest::newRow("worker summary") << referenceWorkerSummarySql()
                                    << Load([period](Database& db, const QDate& from) {
                                           return loadSummaryReport(db, SummaryReport::Workers, period(from),
                                                                    ProductKind::All);
                                       })
                                    << QList<int>{0, 4} << 10;
    for (int shift = 1; shift <= 3; ++shift) {
        QTest::addRow("hours tab %d", shift)
            << referenceHoursTabSql(shift)
            << Load([shift](Database& db, const QDate& from) {
                   return loadReportData(db, DataModule::hTabelSql(shift), monthParams(from));
               })
            << QList<int>{0} << QList<int>{4, 3, 1}[shift - 1];
    }
    for (int kind : {7777, 7778}) {
        QTest::addRow("group sheet %d", kind)
            << referenceGroupSheetSql(kind)
            << Load([kind](Database& db, const QDate& from) {
                   return loadReportData(db, group_timesheet::sql(kind), monthParams(from));
               })
            << QList<int>{0, 1} << (kind == 7777 ? 7 : 4);
    }
}

// The statements read the month's records once and join the sums: the same
// columns, types, rows with their repetitions, and order as the statements
// first written, over the fixture's namesakes, contractors whose codes are
// no numbers or repeat a worker's, rows without records and records outside
// the month.
void TestReportStatements::statementsAgreeWithTheirReference()
{
    QFETCH(QString, reference);
    QFETCH(Load, load);
    QFETCH(QList<int>, orderedBy);
    QFETCH(int, rowsInNovember);
    Plant& plant = *m_plant;

    for (const QDate& from : {QDate(2026, 11, 1), QDate(2026, 12, 1), QDate(2026, 10, 1)}) {
        const QString month = from.toString(u"MM.yyyy"_qs);
        Params params = monthParams(from);
        params.insert(periodParams(12, Period{from, from.addMonths(1)}));
        const ReportData expected = loadReportData(plant.db, reference, params);
        const ReportData got = load(plant.db, from);
        QCOMPARE(got.fields, expected.fields);
        QCOMPARE(got.numeric, expected.numeric);
        QVERIFY2(orderKeys(got, orderedBy) == orderKeys(expected, orderedBy), qPrintable(month));
        QStringList a = rowTexts(got), b = rowTexts(expected);
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        QVERIFY2(a == b, qPrintable(month + u":\n"_qs + a.join(u'\n') + u"\n--- expected:\n"_qs + b.join(u'\n')));
        if (from.month() == 11)
            QCOMPARE(got.rows.size(), rowsInNovember);
    }
}

QTEST_GUILESS_MAIN(TestReportStatements)
#include "tst_report_statements.moc"
