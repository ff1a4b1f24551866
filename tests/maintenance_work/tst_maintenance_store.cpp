/*
 * Qt Test cases for MaintenanceStore, each on its own database that Plant builds from kSeed. They
 * cover the hourly price factors, the 1 to 24 hour limit, and how the h_tabel timesheet cells
 * follow add, change and remove. They also check refusals when a record, worker or group was
 * deleted through plant.side(), and concurrent writers from separate connections. Finally they
 * compare the month's average-piecework recalculation with the office's own SQL and check the wage
 * and group timesheet reports down to the cells of the written workbook. The helpers build entries
 * and read rows or workbook cells back as text for comparison.
 */
#include "batch/batch.h"
#include "core/pay_factors.h"
#include "timesheet/group_timesheet.h"
#include "maintenance_work/maintenance_store.h"
#include "timesheet/wage_timesheet.h"
#include "reference/nom_group_store.h"
#include "spreadsheet/xlsx_book.h"
#include "support/plant.h"
#include "support/spreadsheet.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <thread>

using namespace tabel;
using tabel::test::Plant;

namespace {

// Workers 1..4 (1 and 4 share a name), groups 101 and 102 with a product
// each, and the kinds' norms of the schema (7777: 150, 7778: 180).
const QString kSeed = uR"(
insert into accounts_dep.person (id, fio) values (1, 'Иванов И.И.'), (2, 'Петров П.П.'), (3, 'Сидоров С.С.'), (4, 'Иванов И.И.');
insert into cmn_classifier.item (id, s_caption) values (101, 'Болты'), (102, 'Шкафы');
insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, id_class_item) values (201, 'Болт М8', 101), (202, 'Шкаф ШК', 102);
)"_qs;

// The price is always 150; tests that need another price, the day-off flag or other fields set
// them on the returned value.
MaintenanceEntry entry(qint64 worker, qint64 group, int kind, const QDate& date, int hours, bool night = false)
{
    MaintenanceEntry e;
    e.worker = worker;
    e.group = group;
    e.kind = kind;
    e.date = date;
    e.hours = hours;
    e.night = night;
    e.price = Decimal::fromInt(150);
    return e;
}

// The worker's maintenance rows of the month: "kind night group: dN=h ...".
QStringList rowsOf(Database& db, qint64 worker, int year, int month)
{
    // One expression per day column; concat_ws below skips the nulls, so only days that carry a
    // value appear, while a 0 still shows as "dN=0".
    QStringList days;
    for (int d = 1; d <= 31; ++d)
        days << u"case when d%1 is null then null else 'd%1=' || d%1 end"_qs.arg(d);
    // The smena = 0 filter keeps the maintenance rows; ordering by the text makes the list stable,
    // e.g. kind 7777, night 0, group 101 with d10=5 and d11=8 gives "7777 0 101: d10=5 d11=8".
    Rows q = db.exec(u"select concat_ws(' ', i_type, i_night, id_nom) || ': ' || concat_ws(' ', "_qs + days.join(u", "_qs)
                         + u") from accounts_dep.h_tabel where smena = 0 and w_id = :w and year = :y and month = :m order by 1"_qs,
                     {{u"w"_qs, worker}, {u"y"_qs, year}, {u"m"_qs, month}});
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString().simplified();
    return rows;
}

// Cells are keyed "column,row", both counted from 1; a missing cell or key yields an empty string,
// which the tests use to check blank cells.
QString cellText(const QJsonObject& book, int column, int row)
{
    return book[u"cells"_qs].toObject()[u"%1,%2"_qs.arg(column).arg(row)].toObject()[u"value"_qs].toVariant().toString();
}

// A missing cell reads as not bold.
bool cellBold(const QJsonObject& book, int column, int row)
{
    return book[u"cells"_qs].toObject()[u"%1,%2"_qs.arg(column).arg(row)].toObject()[u"bold"_qs].toBool();
}

} // namespace

class TestMaintenanceStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void priceTable_data();
    void priceTable();
    void hoursOfADayAndTheExactPrice();
    void cellsFollowSaveChangeDelete();
    void changeAndDeleteOfAGoneRecordAreRefused();
    void deletedWorkerOrGroupIsRefused();
    void twoWorkplacesMakeOneRow();
    void recalculationMatchesTheOfficeStatement();
    void wageSheetCountsBothSourcesAndKeepsNamesakesApart();
    void groupSheetColumnsAndTotals();
};

// The night factor is 1.2 and the day-off factor 2, and they multiply: a norm of 150 gives 180,
// 300 and 360.
void TestMaintenanceStore::priceTable_data()
{
    QTest::addColumn<QString>("norm");
    QTest::addColumn<bool>("dayOff");
    QTest::addColumn<bool>("night");
    QTest::addColumn<QString>("expected");
    QTest::newRow("day") << u"150"_qs << false << false << u"150"_qs;
    QTest::newRow("night") << u"150"_qs << false << true << u"180"_qs;
    QTest::newRow("day off") << u"150"_qs << true << false << u"300"_qs;
    QTest::newRow("day off at night") << u"150"_qs << true << true << u"360"_qs;
    // 2.675 * 1.2 = 3.21 exactly: no binary noise on the way.
    QTest::newRow("fraction at night") << u"2.675"_qs << false << true << u"3.21"_qs;
    // The exact product is stored, not a price cut to 4 places.
    QTest::newRow("exact, day off at night") << u"10.1234"_qs << true << true << u"24.29616"_qs;
    // 0.00125 x 2 x 1.2 = 0.003; the string drops trailing zeros, so the comparison is on the
    // exact decimal text.
    QTest::newRow("exact, small") << u"0.00125"_qs << true << true << u"0.003"_qs;
    QTest::newRow("exact, night") << u"0.0001"_qs << false << true << u"0.00012"_qs;
}

void TestMaintenanceStore::priceTable()
{
    QFETCH(QString, norm);
    QFETCH(bool, dayOff);
    QFETCH(bool, night);
    QFETCH(QString, expected);
    // The comparison is on toString, so both the value and its formatting without trailing zeros
    // are checked.
    QCOMPARE(maintenanceHourlyPrice(*Decimal::parse(norm), dayOff, night).toString(), expected);
}

// A record holds 1 to 24 hours, whoever writes it; its price is stored
// exactly, so its money is the exact product.
void TestMaintenanceStore::hoursOfADayAndTheExactPrice()
{
    Plant plant(kSeed);
    MaintenanceStore store(plant.db);
    const QDate day(2026, 3, 11);
    // 0 and -1 fall below the range and 25 and 9999 above it; each one must throw.
    for (int hours : {0, -1, 25, 9999}) {
        try {
            store.add(entry(1, 101, 7777, day, hours));
            QFAIL(qPrintable(u"%1 hours were written"_qs.arg(hours)));
        } catch (const DbError& e) {
            // Only the positive out-of-range values are checked for the range text; for 0 and -1
            // any DbError is accepted.
            if (hours > 0)
                QVERIFY2(e.message().contains(u"от 1 до 24"_qs), qPrintable(e.message()));
        }
    }
    // A refused add leaves neither the record table nor the timesheet cells touched.
    QCOMPARE(plant.count(u"select count(*) from accounts_dep.fatigue"_qs), 0);
    QCOMPARE(plant.count(u"select count(*) from accounts_dep.h_tabel"_qs), 0);

    // 24 hours is the upper bound and is accepted.
    MaintenanceEntry e = entry(1, 101, 7777, day, 24, true);
    e.dayOff = true;
    e.price = maintenanceHourlyPrice(*Decimal::parse(u"10.1234"_qs), true, true);
    store.add(e);
    // 24.29616 x 24 = 583.10784, read back unrounded from the database.
    QCOMPARE(plant.scalar(u"select concat_ws(' ', price, cnt * price) from accounts_dep.fatigue"_qs).toString(),
             u"24.29616 583.10784"_qs);
}

void TestMaintenanceStore::cellsFollowSaveChangeDelete()
{
    Plant plant(kSeed);
    MaintenanceStore store(plant.db);
    const QDate day(2026, 3, 10);

    // Two records of one key: the first makes the row, the second adds up.
    const qint64 a = store.add(entry(1, 101, 7777, day, 3));
    // Same worker, group, kind, day and night flag as the first add, so the cell goes from 3 to 5.
    const qint64 b = store.add(entry(1, 101, 7777, day, 2));
    // Night work is a row of its own.
    const qint64 n = store.add(entry(1, 101, 7777, day, 4, true));
    // Same row, next day: the hours land in d11 of the existing row.
    store.add(entry(1, 101, 7777, day.addDays(1), 8));
    QCOMPARE(rowsOf(plant.side(), 1, 2026, 3),
             (QStringList{u"7777 0 101: d10=5 d11=8"_qs, u"7777 1 101: d10=4"_qs}));

    // A change that moves a record to another group and kind writes both
    // cells: the one it left and the one it lands in.
    MaintenanceEntry moved = entry(1, 102, 7778, day, 6);
    // b held 2 of the 5 hours, so d10 of the old row drops to 3 and a new 7778/102 row gets 6.
    store.change(b, moved);
    QCOMPARE(rowsOf(plant.side(), 1, 2026, 3),
             (QStringList{u"7777 0 101: d10=3 d11=8"_qs, u"7777 1 101: d10=4"_qs, u"7778 0 102: d10=6"_qs}));
    // ... and to another worker: the record's lock, the cells' locks, the
    // record, both cells, in one transaction.
    const int before = plant.db.statementCount();
    // Moving the night record to worker 2 leaves worker 1's night cell at 0; the row is not
    // deleted.
    store.change(n, entry(2, 101, 7777, day, 4, true));
    QCOMPARE(plant.db.statementCount() - before, 7); // begin and commit included
    QCOMPARE(rowsOf(plant.side(), 1, 2026, 3),
             (QStringList{u"7777 0 101: d10=3 d11=8"_qs, u"7777 1 101: d10=0"_qs, u"7778 0 102: d10=6"_qs}));
    QCOMPARE(rowsOf(plant.side(), 2, 2026, 3), QStringList{u"7777 1 101: d10=4"_qs});
    // The date stays whatever the card carries.
    store.change(a, entry(1, 101, 7777, day.addDays(5), 7));
    QCOMPARE(plant.scalar(u"select d_date from accounts_dep.fatigue where id = :id"_qs, {{u"id"_qs, a}}).toDate(), day);
    QCOMPARE(rowsOf(plant.side(), 1, 2026, 3).first(), u"7777 0 101: d10=7 d11=8"_qs);

    // Delete of one of two: the other's hours stay.
    const qint64 c = store.add(entry(1, 101, 7777, day, 1));
    QCOMPARE(rowsOf(plant.side(), 1, 2026, 3).first(), u"7777 0 101: d10=8 d11=8"_qs);
    store.remove(c);
    QCOMPARE(rowsOf(plant.side(), 1, 2026, 3).first(), u"7777 0 101: d10=7 d11=8"_qs);
    // Delete of the last record of a day: 0, the other days stay.
    store.remove(a);
    QCOMPARE(rowsOf(plant.side(), 1, 2026, 3).first(), u"7777 0 101: d10=0 d11=8"_qs);
    // Four rows remain (worker 1's day, night and 7778 rows, and worker 2's night row): emptied
    // rows are kept.
    QCOMPARE(plant.count(u"select count(*) from accounts_dep.h_tabel"_qs), 4);

    // Every command is all or nothing: a record the cell upkeep cannot
    // place (no date) is not written either.
    QVERIFY_THROWS_EXCEPTION(DbError, store.add(entry(3, 101, 7777, QDate(), 1)));
    // The worker-3 record is absent, so the write failed along with the cell upkeep.
    QCOMPARE(plant.count(u"select count(*) from accounts_dep.fatigue where id_p = 3"_qs), 0);
}

void TestMaintenanceStore::changeAndDeleteOfAGoneRecordAreRefused()
{
    Plant plant(kSeed);
    MaintenanceStore store(plant.db);
    const QDate day(2026, 3, 10);
    const qint64 id = store.add(entry(1, 101, 7777, day, 3));
    // Deleted through the other connection, bypassing the store, so the timesheet cell still holds
    // 3.
    plant.side().exec(u"delete from accounts_dep.fatigue where id = :id"_qs, {{u"id"_qs, id}});
    try {
        store.change(id, entry(1, 101, 7777, day, 5));
        QFAIL("a change of a deleted record went through");
    } catch (const DbError& e) {
        // The message must equal kRecordGoneText exactly.
        QCOMPARE(e.message(), kRecordGoneText);
    }
    QVERIFY_THROWS_EXCEPTION(DbError, store.remove(id));
    QCOMPARE(plant.count(u"select count(*) from accounts_dep.fatigue"_qs), 0);
    // Neither refused command touched the cell, so the 3 hours the store wrote earlier remain.
    QCOMPARE(rowsOf(plant.side(), 1, 2026, 3), QStringList{u"7777 0 101: d10=3"_qs});
}

// A save whose worker or group went at another workplace writes nothing;
// a group delete meets a record being written for the group and waits for
// it, so no record is left without its group.
void TestMaintenanceStore::deletedWorkerOrGroupIsRefused()
{
    Plant plant(kSeed);
    // Group 103 has no product and no records yet; it is the one deleted concurrently below.
    plant.side().exec(u"insert into cmn_classifier.item (id, s_caption) values (103, 'Пустая')"_qs);
    MaintenanceStore store(plant.db);
    const QDate day(2026, 3, 10);
    // Returns true only for a DbError carrying kReferenceGoneText; a save that goes through
    // returns false, and other exception types propagate.
    const auto refused = [](const std::function<void()>& save) {
        try {
            save();
        } catch (const DbError& e) {
            return e.message() == kReferenceGoneText;
        }
        return false;
    };
    const QString records = u"select string_agg(concat_ws(' ', id_p, id_nom, cnt), ', ' order by id) from accounts_dep.fatigue"_qs;

    // Worker 2 disappears outside the store, before the add that names him.
    plant.side().exec(u"delete from accounts_dep.person where id = 2"_qs);
    QVERIFY(refused([&] { store.add(entry(2, 101, 7777, day, 3)); }));
    const qint64 id = store.add(entry(1, 101, 7777, day, 3));
    plant.side().exec(u"delete from cmn_classifier.item where id = 102"_qs);
    // The target group 102 is gone, so the change is refused and the record keeps group 101 and 3
    // hours.
    QVERIFY(refused([&] { store.change(id, entry(1, 102, 7777, day, 5)); }));
    QCOMPARE(plant.scalar(records).toString(), u"1 101 3"_qs);
    QCOMPARE(rowsOf(plant.side(), 1, 2026, 3), QStringList{u"7777 0 101: d10=3"_qs});
    // The refused add for worker 2 created no timesheet row.
    QVERIFY(rowsOf(plant.side(), 2, 2026, 3).isEmpty());

    // The transaction stays open so the add below remains uncommitted while the other connection
    // tries the delete.
    Transaction tx = plant.db.transaction();
    store.add(entry(3, 103, 7777, day, 4));
    NomGroupStore::Removal removal = NomGroupStore::Removal::Removed;
    // A separate connection on its own thread, so it can block on the lock without blocking the
    // test.
    std::thread other([&] {
        Database db(plant.fresh.settings(), u"other"_qs);
        db.open();
        removal = NomGroupStore(db).remove(103);
    });
    // Commit only once the other workplace waits for the group's row.
    QTRY_VERIFY(plant.count(u"select count(*) from pg_stat_activity where datname = current_database() and wait_event_type = 'Lock'"_qs) > 0);
    tx.commit();
    other.join();
    // removal starts as Removed, so this passes only if the thread's call returned HasOperations
    // after the commit let it go on.
    QCOMPARE(removal, NomGroupStore::Removal::HasOperations);
    QCOMPARE(plant.count(u"select count(*) from cmn_classifier.item where id = 103"_qs), 1);
}

void TestMaintenanceStore::twoWorkplacesMakeOneRow()
{
    Plant plant(kSeed);
    // Each connection writes days 1 to 20 of March; side 0 adds 1 hour a day and side 1 adds 2.
    constexpr int kRounds = 20;
    auto workplace = [&](int side) {
        Database db(plant.fresh.settings(), u"workplace%1"_qs.arg(side));
        db.open();
        MaintenanceStore store(db);
        for (int round = 0; round < kRounds; ++round)
            store.add(entry(1, 101, 7777, QDate(2026, 3, 1 + round), 1 + side));
    };
    std::thread a(workplace, 0);
    std::thread b(workplace, 1);
    a.join();
    b.join();
    // Both connections add to the same key at the same time, yet only one row exists.
    QCOMPARE(plant.count(u"select count(*) from accounts_dep.h_tabel"_qs), 1);
    // d1 = 1 + 2 and d20 = 1 + 2, so 6 means no hours were lost from either side.
    QCOMPARE(plant.count(u"select d1 + d20 from accounts_dep.h_tabel"_qs), 6);
}

void TestMaintenanceStore::recalculationMatchesTheOfficeStatement()
{
    // December 2025: worker 1 earns 112.5 in 5 h and 145 in 4 h, so 28.61
    // an hour; his November and January records do not count. Worker 2
    // has average-piecework records and no shift record at all.
    Plant plant(kSeed + uR"(
insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, time) values
 (1, 201, 7777, 12.5, 10, 1, '2025-12-03', 1, 5),
 (1, 202, 7777, 7.25, 20, 0, '2025-12-31', 2, 4),
 (1, 201, 7777, 99, 10, 0, '2025-11-30', 1, 8),
 (1, 201, 7777, 99, 10, 0, '2026-01-01', 1, 8);
insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, cnt, price, i_holiday, i_night) values
 (101, 7778, 1, '2025-12-03', 12, 2025, 8, 180, 0, 0),
 (101, 7778, 1, '2025-12-04', 12, 2025, 8, 180, 0, 1),
 (102, 7778, 1, '2025-12-06', 12, 2025, 8, 360, 1, 0),
 (102, 7778, 1, '2025-12-07', 12, 2025, 8, 432, 1, 1),
 (101, 7778, 2, '2025-12-05', 12, 2025, 8, 180, 0, 0),
 (101, 7777, 1, '2025-12-05', 12, 2025, 8, 150, 0, 0),
 (101, 7778, 1, '2025-11-28', 11, 2025, 8, 180, 0, 0);
)"_qs);
    // Prices are rounded to 2 places and listed by id, giving one string to compare.
    const QString prices = u"select string_agg(id || '=' || price::numeric(10,2), ' ' order by id) from accounts_dep.fatigue"_qs;
    const QString original = u"160.00"_qs;

    // The statement the office has always run, products joined without a
    // condition, for comparison.
    const QString office = uR"(UPDATE accounts_dep.fatigue f SET price=coalesce((select case when coalesce(sum(s.time),0)::numeric(10,2)=0 then 0 else  coalesce(sum((s.kol_vo-s.brak)*((s.cena+s.cena*f.i_night*0.2)*(case when f.i_holiday = 0 then 1 else 2 end)))/sum(time),0)::numeric(10,2) end as price  from accounts_dep.smena s, accounts_dep.izdel gas, accounts_dep.person p where  s.data<'01.1.2026' and s.data>='01.12.2025' and p.id=s.w_id and p.id=f.id_p group by p.id order by fio),0) where i_mnth = 12 and i_year = 2025 and id_o =7778)"_qs;
    // Taken before the office statement runs, for the check at the end.
    const QString before = plant.scalar(prices).toString();
    plant.side().exec(office);
    const QString expected = plant.scalar(prices).toString();
    // The office statement's results are overwritten so the store starts from other prices: 1
    // everywhere, with records of kind 7777 and November put back to 150 and 180.
    plant.side().exec(u"update accounts_dep.fatigue set price = 1"_qs);
    plant.side().exec(u"update accounts_dep.fatigue set price = 150 where id_o = 7777"_qs);
    plant.side().exec(u"update accounts_dep.fatigue set price = 180 where i_mnth = 11"_qs);

    MaintenanceStore store(plant.db);
    // 5 is the count of December kind-7778 records, ids 1 to 5; records 6 and 7 are outside the
    // filter.
    QCOMPARE(store.recalculateAveragePiecework(2025, 12), 5);
    // The store must reproduce the office statement's prices exactly.
    QCOMPARE(plant.scalar(prices).toString(), expected);
    // Day, night, day off, day off at night; no piecework: 0; maintenance
    // work and November keep theirs.
    QCOMPARE(expected, u"1=28.61 2=34.33 3=57.22 4=68.67 5=0.00 6=150.00 7=180.00"_qs);
    // The seeded prices differ from the result, so the comparison above cannot pass without a
    // recalculation.
    QVERIFY(before != expected);
}

void TestMaintenanceStore::wageSheetCountsBothSourcesAndKeepsNamesakesApart()
{
    // Worker 1 earns 100.00 on 10 March from shift records and 100.00 from
    // maintenance work, both for group 101; his namesake, worker 4, 50.00;
    // worker 2 1200.00 in group 102.
    Plant plant(kSeed + uR"(
insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, time, ok) values
 (1, 201, 7777, 10, 10, 0, '2026-03-10', 1, 4, 'ok');
insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, cnt, price) values
 (101, 7777, 1, '2026-03-10', 3, 2026, 1, 100),
 (101, 7777, 4, '2026-03-12', 3, 2026, 1, 50),
 (102, 7778, 2, '2026-03-31', 3, 2026, 8, 150),
 (102, 7778, 2, '2026-04-01', 4, 2026, 8, 150);
)"_qs);
    // bindMonth must run after construction and before open so the query sees March 2026.
    ResultSet rows(plant.db, u"H_Tabel"_qs, wage_timesheet::sql());
    wage_timesheet::bindMonth(rows, 2026, 3);
    rows.open();
    QStringList lines;
    for (int r = 0; r < rows.rowCount(); ++r)
        lines << u"%1 %2 %3 %4"_qs.arg(rows.value(r, u"s_nom"_qs).toString(), rows.value(r, u"fio"_qs).toString(),
                                       rows.value(r, u"sum_all"_qs).toString(), rows.value(r, u"sum_all_12"_qs).toString());
    // 10 x 10 from the shift record plus 1 x 100 gives 200; the second sum is the first divided by
    // 1.2 (200 -> 166.67, 1200 -> 1000); worker 2's April record is left out.
    QCOMPARE(lines, (QStringList{u"Болты Иванов И.И. 200.00 166.67"_qs, u"Болты Иванов И.И. 50.00 41.67"_qs,
                                 u"Шкафы Петров П.П. 1200.00 1000.00"_qs}));

    // The workbook, as the command-line tool writes it.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"wages.xlsx"_qs);
    // The group-sheet commands are registered before run, so "export wages" is known to the batch.
    batch::Batch b;
    batch::addGroupSheetCommands(b);
    QString out, err;
    QTextStream o(&out), e(&err);
    // The run uses its own connection, found by the database name and the socket directory.
    QCOMPARE(b.run({u"export"_qs, u"wages"_qs, u"--month"_qs, u"03.2026"_qs, u"-o"_qs, path, u"--database"_qs,
                    plant.fresh.name(), u"--server"_qs, test::socketDir()},
                   o, e),
             batch::kDone);
    const QJsonObject book = test::readWorkbook(path);
    // Each entry is a worksheet row from row 1; an empty string means a blank cell.
    const QStringList expected[] = {
        {u"Март 2026"_qs},
        {u"Общая ЗП"_qs, u"Фамилия И.О."_qs, u"Сумма (р.)"_qs, u"Сумма без РК (р.)"_qs},
        {u"Болты"_qs},
        {{}, u"Иванов И.И."_qs, u"200"_qs, u"166.67"_qs},
        {{}, u"Иванов И.И."_qs, u"50"_qs, u"41.67"_qs},
        {{}, u"ИТОГО:"_qs, u"250"_qs, u"208.34"_qs},
        {u"Шкафы"_qs},
        {{}, u"Петров П.П."_qs, u"1200"_qs, u"1000"_qs},
        {{}, u"ИТОГО:"_qs, u"1200"_qs, u"1000"_qs},
        {u"ИТОГО:"_qs, {}, u"1450"_qs, u"1208.34"_qs},
    };
    // Only as many columns as the expected row lists are read from each row.
    for (int r = 0; r < int(std::size(expected)); ++r) {
        QStringList got;
        for (int c = 1; c <= expected[r].size(); ++c)
            got << cellText(book, c, r + 1);
        QCOMPARE(got, expected[r]);
    }
    // The group total in row 6 is bold; a worker line in row 4 is not.
    QVERIFY(cellBold(book, 3, 6));
    QVERIFY(!cellBold(book, 3, 4));
    // The grand total in row 10 is the last row: row 11 is blank.
    QVERIFY(cellText(book, 1, 11).isEmpty());
}

void TestMaintenanceStore::groupSheetColumnsAndTotals()
{
    Plant plant(kSeed);
    MaintenanceStore store(plant.db);
    // 1 March 2026 is a Sunday.
    const QDate first(2026, 3, 1);
    // Worker 1, day line: 8 h x 150 = 1200 on the 1st.
    MaintenanceEntry e = entry(1, 101, 7777, first, 8);
    store.add(e);
    e.price = Decimal::fromInt(180);
    e.night = true;
    e.hours = 2;
    // Worker 1 night line: 2 h x 180 = 360 on the 31st.
    e.date = QDate(2026, 3, 31);
    store.add(e);
    // Worker 2, group 102: 4 h x 150 = 600.
    store.add(entry(2, 102, 7777, QDate(2026, 3, 15), 4));
    store.add(entry(3, 101, 7778, QDate(2026, 3, 15), 4)); // the other kind

    ResultSet rows(plant.db, u"H_Tabel"_qs, group_timesheet::sql(7777));
    group_timesheet::bindMonth(rows, 2026, 3);
    rows.open();
    // Three report rows: worker 1's day and night lines and worker 2's line; kind 7778 is filtered
    // out by the sql(7777) argument.
    QCOMPARE(rows.rowCount(), 3);

    XlsxBook book;
    QTemporaryDir dir;
    // write returns the grand total: 1200 + 360 + 600 = 2160.
    const Decimal grand = group_timesheet::write(rows, 7777, monthTitle(2026, 3), sheetWriter(book));
    QCOMPARE(grand.toString(2), u"2160.00"_qs);
    const QString path = dir.filePath(u"groups.xlsx"_qs);
    // saveAs returns an empty string on success.
    QVERIFY(book.saveAs(path).isEmpty());
    const QJsonObject sheet = test::readWorkbook(path);

    using namespace group_timesheet;
    // Row 2 holds the headings, row 1 the month title.
    QCOMPARE(cellText(sheet, 1, 2), u"ХОЗ. РАБОТЫ"_qs);
    QCOMPARE(cellText(sheet, kNightColumn, 2), u"!"_qs);
    QCOMPARE(cellText(sheet, kFirstDayColumn, 2), u"1"_qs);
    QCOMPARE(cellText(sheet, kFirstDayColumn + 30, 2), u"31"_qs);
    QCOMPARE(cellText(sheet, kHoursColumn, 2), u"Итого (ч.)"_qs);
    QCOMPARE(cellText(sheet, kMoneyColumn, 2), u"Итого (р.)"_qs);
    QCOMPARE(cellText(sheet, kRateColumn, 2), u"Час (р.)"_qs);
    // Болты: the day line and the night line of worker 1.
    QCOMPARE(cellText(sheet, 1, 3), u"Болты"_qs);
    QCOMPARE(cellText(sheet, kNameColumn, 4), u"Иванов И.И."_qs);
    QCOMPARE(cellText(sheet, kNightColumn, 4), u"дн."_qs);
    QCOMPARE(cellText(sheet, kFirstDayColumn, 4), u"8"_qs);
    QCOMPARE(cellText(sheet, kHoursColumn, 4), u"8"_qs);
    QCOMPARE(cellText(sheet, kMoneyColumn, 4), u"1200"_qs);
    QCOMPARE(cellText(sheet, kNightColumn, 5), u"ноч."_qs);
    QCOMPARE(cellText(sheet, kFirstDayColumn + 30, 5), u"2"_qs);
    QCOMPARE(cellText(sheet, kHoursColumn, 5), u"2"_qs);
    QCOMPARE(cellText(sheet, kMoneyColumn, 5), u"360"_qs);
    QCOMPARE(cellText(sheet, kRateColumn, 5), u"180"_qs);
    QCOMPARE(cellText(sheet, kNameColumn, 6), u"ИТОГО:"_qs);
    QCOMPARE(cellText(sheet, kMoneyColumn, 6), u"1560"_qs);
    QVERIFY(cellBold(sheet, kMoneyColumn, 6));
    // Row 7 heads the second group, row 8 is its one line, row 9 its total, row 10 the grand
    // total.
    QCOMPARE(cellText(sheet, 1, 7), u"Шкафы"_qs);
    QCOMPARE(cellText(sheet, kMoneyColumn, 8), u"600"_qs);
    QCOMPARE(cellText(sheet, kNameColumn, 9), u"ИТОГО:"_qs);
    QCOMPARE(cellText(sheet, kMoneyColumn, 9), u"600"_qs);
    QCOMPARE(cellText(sheet, 1, 10), u"ИТОГО:"_qs);
    QCOMPARE(cellText(sheet, kMoneyColumn, 10), u"2160"_qs);
    // Nothing else under the money heading's neighbours in total rows.
    QVERIFY(cellText(sheet, kHoursColumn, 6).isEmpty());
    QVERIFY(cellText(sheet, kRateColumn, 10).isEmpty());
}

// Runs the test class without a GUI application, as none of these tests opens a window.
QTEST_GUILESS_MAIN(TestMaintenanceStore)
#include "tst_maintenance_store.moc"
