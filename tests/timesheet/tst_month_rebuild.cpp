/*
 * Checks MonthRebuild's set-based rebuild of h_tabel against a day-by-day reference loop over the
 * same records. seedMonth writes a month of smena and fatigue records with the edge cases listed
 * at it, plus leftover h_tabel rows. The rebuild runs on a separate connection, and monthRows
 * turns the month's rows into sorted text lines. The reference then rebuilds the same month again
 * so the two sets of lines can be compared. Further tests require a failed rebuild to leave the
 * month's rows as they were, and the number of statements to stay the same as the record count
 * grows.
 */
#include "support/test_database.h"
#include "timesheet/month_rebuild.h"

#include <QDate>
#include <QTest>

using namespace tabel;
using tabel::test::FreshDatabase;

namespace {

// The month's rows of one family as comparable lines: key, then the 31 days
// ("-" for an empty day).
QStringList monthRows(Database& db, int year, int month, bool shifts)
{
    // Builds d1..d31 columns with '-' for null so every line has 31 day fields; months shorter
    // than 31 days keep '-' in the tail.
    QStringList days;
    for (int d = 1; d <= 31; ++d)
        days << u"coalesce(d%1::text, '-')"_qs.arg(d);
    // shifts selects rows with smena > 0, otherwise maintenance rows with smena = 0; sorting by
    // the text makes the comparison independent of row order.
    const QString sql = u"select concat_ws(' ', smena, w_id, i_type, i_night, id_nom, "_qs + days.join(u", "_qs)
        + u") from accounts_dep.h_tabel where year = :y and month = :m and "_qs
        + (shifts ? u"smena > 0"_qs : u"smena = 0"_qs) + u" order by 1"_qs;
    Rows q = db.exec(sql, {{u"y"_qs, year}, {u"m"_qs, month}});
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString();
    return rows;
}

// The rebuild as the office first ran it: day by day, a count and a write
// per worker and shift (or per maintenance key) of each day. The figure the
// set-based rebuild must reproduce.
void dayByDayShifts(Database& db, int year, int month)
{
    // Only shift rows of the month are deleted, so maintenance rows and other months stay.
    db.exec(u"delete from accounts_dep.h_tabel where smena>0 and month=:m and year=:y"_qs, {{u"m"_qs, month}, {u"y"_qs, year}});
    for (int day = 1; day <= QDate(year, month, 1).daysInMonth(); ++day) {
        // For each day, sums time per shift and worker; for example two 4-hour records of worker 1
        // in shift 1 on the 1st give tim 8.
        Rows dt = db.exec(u" select smena, w_id, sum(time) as tim from accounts_dep.smena where data=:data group by smena,w_id;"_qs,
                          {{u"data"_qs, QDate(year, month, day)}});
        while (dt.next()) {
            const Params key{{u"w"_qs, dt.value(u"w_id"_qs)}, {u"s"_qs, dt.value(u"smena"_qs)}, {u"m"_qs, month}, {u"y"_qs, year}};
            // If the worker already has a row for that shift and month, the day column is updated;
            // otherwise a row is inserted with only that day set.
            const int cnt = db.scalar(u"select count(w_id) as cnt from accounts_dep.h_tabel h_tabel where w_id=:w and smena=:s and month=:m and year=:y"_qs, key).toInt();
            Params values = key;
            values.insert(u"t"_qs, dt.value(u"tim"_qs).toString());
            if (cnt != 0)
                db.exec(u"update accounts_dep.h_tabel set d%1=:t::integer where w_id=:w and smena=:s and month=:m and year=:y"_qs.arg(day), values);
            else
                db.exec(u"insert into accounts_dep.h_tabel(smena, w_id, month, year, d%1) values(:s, :w, :m, :y, :t::integer)"_qs.arg(day), values);
        }
    }
}

void dayByDayMaintenance(Database& db, int year, int month)
{
    // The maintenance key is worker, kind, night flag and group, so day and night hours of the
    // same kind land on separate rows.
    db.exec(u"delete from accounts_dep.h_tabel where smena=0 and month=:m and year=:y"_qs, {{u"m"_qs, month}, {u"y"_qs, year}});
    for (int day = 1; day <= QDate(year, month, 1).daysInMonth(); ++day) {
        Rows dt = db.exec(u" select f.id_p, f.id_o, f.i_night, sum(f.cnt) as tim, f.id_nom from accounts_dep.fatigue f where f.d_date =:data group by f.id_p, f.id_o, f.i_night, f.id_nom order by id_p;"_qs,
                          {{u"data"_qs, QDate(year, month, day)}});
        while (dt.next()) {
            const Params key{{u"p"_qs, dt.value(u"id_p"_qs)}, {u"o"_qs, dt.value(u"id_o"_qs)}, {u"n"_qs, dt.value(u"i_night"_qs)},
                             {u"g"_qs, dt.value(u"id_nom"_qs)}, {u"m"_qs, month}, {u"y"_qs, year}};
            const int cnt = db.scalar(u"select count(w_id) as cnt from accounts_dep.h_tabel h_tabel where w_id=:p and i_type=:o and i_night=:n and month=:m and year=:y and id_nom=:g"_qs, key).toInt();
            Params values = key;
            values.insert(u"t"_qs, dt.value(u"tim"_qs));
            if (cnt != 0)
                db.exec(u"update accounts_dep.h_tabel set d%1=:t where w_id=:p and i_type=:o and i_night=:n and month=:m and year=:y and id_nom=:g"_qs.arg(day), values);
            else
                db.exec(u"insert into accounts_dep.h_tabel(i_type, w_id, i_night, month, year, d%1, id_nom) values(:o, :p, :n, :m, :y, :t, :g)"_qs.arg(day), values);
        }
    }
}

void addRecord(Database& db, int worker, int shift, const QDate& date, int hours)
{
    // Every record uses item and operation 7777, price 1.5 and quantity 10; only worker, date,
    // shift and hours vary.
    db.exec(u"insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, time) values (:w, 7777, 7777, 1.5, 10, 0, :d, :s, :t)"_qs,
            {{u"w"_qs, worker}, {u"d"_qs, date}, {u"s"_qs, shift}, {u"t"_qs, hours}});
}

void addMaintenance(Database& db, int worker, int kind, int night, int group, const QDate& date, int hours)
{
    // Fills the month and year columns from the date itself.
    db.exec(u"insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, cnt, price, i_night) values (:g, :o, :p, :d, :m, :y, :c, 150, :n)"_qs,
            {{u"g"_qs, group}, {u"o"_qs, kind}, {u"p"_qs, worker}, {u"d"_qs, date}, {u"m"_qs, date.month()}, {u"y"_qs, date.year()}, {u"c"_qs, hours}, {u"n"_qs, night}});
}

// A plant month with the cases that tell rebuilds apart: several records of
// a day, overtime, a day whose records were deleted after the upkeep wrote
// it, a worker whose records were all deleted, the 31st, a neighbouring
// month that must stay, maintenance by day and night in two groups.
void seedMonth(Database& db, int year, int month)
{
    const QDate first(year, month, 1);
    const QDate last(year, month, first.daysInMonth());
    // Each of workers 1 to 3 gets two 4-hour records on the 1st in shift 1 (8 in total), 8 hours
    // in shift 2 on day 1 + w, and 3 hours in shift 4 on the 6th.
    for (int w = 1; w <= 3; ++w) {
        addRecord(db, w, 1, first, 4);
        addRecord(db, w, 1, first, 4);
        addRecord(db, w, 2, first.addDays(w), 8);
        addRecord(db, w, 4, first.addDays(5), 3);
    }
    addRecord(db, 1, 1, last, 9);
    // A zero-hour record still makes worker 2's shift 3 row.
    addRecord(db, 2, 3, last, 0);
    addRecord(db, 1, 1, first.addMonths(1), 7); // next month: not this month's
    addRecord(db, 1, 1, first.addDays(-1), 6);  // previous month
    // Worker 1's day hours in group 501 on the 1st sum to 3 + 2 = 5; the 5 night hours form a
    // separate row.
    addMaintenance(db, 1, 7777, 0, 501, first, 3);
    addMaintenance(db, 1, 7777, 0, 501, first, 2);
    addMaintenance(db, 1, 7777, 1, 501, first, 5);
    addMaintenance(db, 1, 7777, 0, 502, first.addDays(2), 6);
    addMaintenance(db, 2, 7778, 0, 501, last, 8);
    addMaintenance(db, 2, 7778, 0, 501, first.addMonths(1), 8);
    // What the cell upkeep left behind: a day since emptied and a worker
    // whose records of the month were all deleted.
    db.exec(u"insert into accounts_dep.h_tabel (smena, w_id, month, year, d9) values (1, 1, :m, :y, 0), (2, 9, :m, :y, 5)"_qs,
            {{u"m"_qs, month}, {u"y"_qs, year}});
    // A maintenance row for worker 9, who has no fatigue records, which the rebuild must also
    // drop.
    db.exec(u"insert into accounts_dep.h_tabel (i_type, w_id, i_night, month, year, id_nom, d4) values (7777, 9, 0, :m, :y, 501, 0)"_qs,
            {{u"m"_qs, month}, {u"y"_qs, year}});
}

} // namespace

class TestMonthRebuild : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameRowsAsDayByDay_data();
    void sameRowsAsDayByDay();
    void failureLeavesTheMonthAsItWas_data();
    void failureLeavesTheMonthAsItWas();
    void fixedStatementsWhateverTheSize();
};

void TestMonthRebuild::sameRowsAsDayByDay_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::newRow("30 days") << 2026 << 11;
    QTest::newRow("December") << 2026 << 12;
    QTest::newRow("leap February") << 2028 << 2;
    QTest::newRow("Saturday the 1st") << 2026 << 8;
}

void TestMonthRebuild::sameRowsAsDayByDay()
{
    QFETCH(int, year);
    QFETCH(int, month);
    FreshDatabase fresh;
    Database& db = fresh.side();
    seedMonth(db, year, month);
    // Rows of the neighbouring months stay as they are.
    db.exec(u"insert into accounts_dep.h_tabel (smena, w_id, month, year, d1) values (1, 1, :m, :y, 11)"_qs,
            {{u"m"_qs, QDate(year, month, 1).addMonths(1).month()}, {u"y"_qs, QDate(year, month, 1).addMonths(1).year()}});
    const QStringList neighbourBefore = monthRows(db, QDate(year, month, 1).addMonths(1).year(), QDate(year, month, 1).addMonths(1).month(), true);

    // The rebuild runs on a connection of its own while side() reads and seeds.
    Database program(fresh.settings(), u"program"_qs);
    program.open();
    MonthRebuild rebuild(program);
    QList<int> steps;
    // The progress callback must report kSteps as total and steps 1 to 4 in order.
    const int shiftRows = rebuild.rebuildShifts(year, month, [&](int step, int total) {
        QCOMPARE(total, MonthRebuild::kSteps);
        steps << step;
    });
    QCOMPARE(steps, (QList<int>{1, 2, 3, 4}));
    const int maintenanceRows = rebuild.rebuildMaintenance(year, month);
    const QStringList shifts = monthRows(db, year, month, true);
    const QStringList maintenance = monthRows(db, year, month, false);
    // Each rebuild returns how many rows it wrote for the month.
    QCOMPARE(shiftRows, shifts.size());
    QCOMPARE(maintenanceRows, maintenance.size());
    // 3 workers x (shift 1, shift 2, overtime) + worker 2's shift 3.
    QCOMPARE(shifts.size(), 10);
    // Worker 1 by day and by night in group 501, by day in 502; worker 2.
    QCOMPARE(maintenance.size(), 4);
    // The line of worker 9's shift-2 row starts "2 9 ", and it must be gone.
    QVERIFY(shifts.filter(QRegularExpression(u"^2 9 "_qs)).isEmpty()); // all deleted: no row
    QCOMPARE(monthRows(db, QDate(year, month, 1).addMonths(1).year(), QDate(year, month, 1).addMonths(1).month(), true), neighbourBefore);

    // The reference deletes and rewrites the same month, so its rows must match the set-based
    // result line for line.
    dayByDayShifts(db, year, month);
    dayByDayMaintenance(db, year, month);
    QCOMPARE(shifts, monthRows(db, year, month, true));
    QCOMPARE(maintenance, monthRows(db, year, month, false));
}

void TestMonthRebuild::failureLeavesTheMonthAsItWas_data()
{
    QTest::addColumn<bool>("shifts");
    QTest::newRow("shift rows") << true;
    QTest::newRow("maintenance rows") << false;
}

void TestMonthRebuild::failureLeavesTheMonthAsItWas()
{
    QFETCH(bool, shifts);
    FreshDatabase fresh;
    Database& db = fresh.side();
    seedMonth(db, 2026, 11);
    const QStringList before = monthRows(db, 2026, 11, shifts);
    QVERIFY(!before.isEmpty());
    // The insert fails after the delete ran.
    db.exec(u"create function pg_temp_fail() returns trigger language plpgsql as $$ begin raise exception 'disk full'; end $$"_qs);
    db.exec(u"create trigger fail_insert before insert on accounts_dep.h_tabel for each row execute function pg_temp_fail()"_qs);

    Database program(fresh.settings(), u"program"_qs);
    program.open();
    MonthRebuild rebuild(program);
    const auto run = [&] { return shifts ? rebuild.rebuildShifts(2026, 11) : rebuild.rebuildMaintenance(2026, 11); };
    QVERIFY_THROWS_EXCEPTION(DbError, run());
    // The month's rows are unchanged, so the delete was rolled back with the failed insert.
    QCOMPARE(monthRows(db, 2026, 11, shifts), before);
    QVERIFY(!program.inTransaction());
    // The connection serves the next command.
    db.exec(u"drop trigger fail_insert on accounts_dep.h_tabel"_qs);
    // After the trigger is dropped, the same connection and MonthRebuild object rebuild the month
    // again.
    QVERIFY(run() > 0);
}

void TestMonthRebuild::fixedStatementsWhateverTheSize()
{
    FreshDatabase fresh;
    Database& db = fresh.side();
    Database program(fresh.settings(), u"program"_qs);
    program.open();
    MonthRebuild rebuild(program);
    // This first call prepares the statements, so the measured runs below count only what each
    // rebuild executes.
    rebuild.rebuildShifts(2026, 11); // prepares its statements once per connection
    QList<int> counts;
    // The rows add up: 2 workers x 30 days, then 200 more x 30, spread over shifts 1 to 4 by w %
    // 4.
    for (int workers : {2, 200}) {
        db.exec(u"insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, data, smena, time) select w, 7777, 7777, 1, 1, date '2026-11-01' + d, 1 + w % 4, 8 from generate_series(1, :n) w, generate_series(0, 29) d"_qs,
                {{u"n"_qs, workers}});
        const int before = program.statementCount();
        rebuild.rebuildShifts(2026, 11);
        counts << program.statementCount() - before;
    }
    // The statement count must be the same for 60 and 6060 records, and at most 5.
    QCOMPARE(counts.at(0), counts.at(1));
    QVERIFY2(counts.at(0) <= 5, qPrintable(QString::number(counts.at(0))));
}

QTEST_MAIN(TestMonthRebuild)
#include "tst_month_rebuild.moc"
