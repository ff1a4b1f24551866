#include "support/test_database.h"
#include "timesheet/cell_upkeep.h"
#include "timesheet/month_rebuild.h"

#include <QDate>
#include <QTest>

#include <thread>

using namespace tabel;
using tabel::test::FreshDatabase;

namespace {

void addRecord(Database& db, qint64 worker, int shift, const QDate& date, int hours)
{
    db.exec(u"insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, time) values (:w, 7777, 7777, 1.5, 10, 0, :d, :s, :t)"_qs,
            {{u"w"_qs, worker}, {u"d"_qs, date}, {u"s"_qs, shift}, {u"t"_qs, hours}});
}

void addMaintenance(Database& db, const MaintenanceCellRef& c, int hours)
{
    db.exec(u"insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, cnt, price, i_night) values (:g, :o, :p, :d, :m, :y, :c, 150, :n)"_qs,
            {{u"g"_qs, c.group}, {u"o"_qs, c.kind}, {u"p"_qs, c.worker}, {u"d"_qs, c.date}, {u"m"_qs, c.date.month()},
             {u"y"_qs, c.date.year()}, {u"c"_qs, hours}, {u"n"_qs, c.night}});
}

// The worker's rows of a month: "shift: d<day>=<hours> ..." with only the
// filled days, one line per row.
QStringList rowsOf(Database& db, qint64 worker, int year, int month)
{
    QStringList days;
    for (int d = 1; d <= 31; ++d)
        days << u"case when d%1 is null then null else 'd%1=' || d%1 end"_qs.arg(d);
    Rows q = db.exec(u"select smena || ':' || case when smena = 0 then concat_ws(' ', i_type, i_night, id_nom) else '' end || ' ' || concat_ws(' ', "_qs + days.join(u", "_qs)
                         + u") from accounts_dep.h_tabel where w_id = :w and year = :y and month = :m order by 1"_qs,
                     {{u"w"_qs, worker}, {u"y"_qs, year}, {u"m"_qs, month}});
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString().simplified();
    return rows;
}

// Runs one command as the program does: locks, the record's statement, the
// cell upkeep, in one transaction.
template <typename Write>
void command(Database& db, const CommandLocks& locks, Write write)
{
    Transaction tx = db.transaction();
    locks.take(db);
    write();
    tx.commit();
}

} // namespace

class TestCellUpkeep : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shiftCells();
    void maintenanceCells();
    void aWriteIsOneStatement();
    void twoFirstSavesMakeOneRow();
};

// The cases of the office's cell upkeep, one worker each, checked on the
// rows they leave.
void TestCellUpkeep::shiftCells()
{
    FreshDatabase fresh;
    Database& db = fresh.side();
    CellUpkeep upkeep(db);
    const QDate day(2026, 11, 10);

    // First position of the month: the row with only this day.
    addRecord(db, 1, 2, day, 5);
    upkeep.afterSave({1, 2, day});
    QCOMPARE(rowsOf(db, 1, 2026, 11), QStringList{u"2: d10=5"_qs});

    // A second position of the day: the sum; another day keeps its cell.
    addRecord(db, 1, 2, day, 3);
    upkeep.afterSave({1, 2, day});
    addRecord(db, 1, 2, day.addDays(1), 8);
    upkeep.afterSave({1, 2, day.addDays(1)});
    QCOMPARE(rowsOf(db, 1, 2026, 11), QStringList{u"2: d10=8 d11=8"_qs});

    // 0 hours still writes the cell and makes the row.
    addRecord(db, 2, 1, day, 0);
    upkeep.afterSave({2, 1, day});
    QCOMPARE(rowsOf(db, 2, 2026, 11), QStringList{u"1: d10=0"_qs});

    // Deleting the day's last record: 0, the rest of the row stays.
    db.exec(u"delete from accounts_dep.smena where w_id = 1 and data = :d"_qs, {{u"d"_qs, day}});
    upkeep.afterDelete({1, 2, day});
    QCOMPARE(rowsOf(db, 1, 2026, 11), QStringList{u"2: d10=0 d11=8"_qs});

    // A delete never makes a row.
    upkeep.afterDelete({3, 1, day});
    QVERIFY(rowsOf(db, 3, 2026, 11).isEmpty());

    // Overtime has its own row; the 1st and the 31st; another month.
    addRecord(db, 4, 4, QDate(2026, 12, 31), 2);
    upkeep.afterSave({4, 4, QDate(2026, 12, 31)});
    addRecord(db, 4, 1, QDate(2026, 12, 1), 7);
    upkeep.afterSave({4, 1, QDate(2026, 12, 1)});
    addRecord(db, 4, 1, QDate(2027, 1, 1), 6);
    upkeep.afterSave({4, 1, QDate(2027, 1, 1)});
    QCOMPARE(rowsOf(db, 4, 2026, 12), (QStringList{u"1: d1=7"_qs, u"4: d31=2"_qs}));
    QCOMPARE(rowsOf(db, 4, 2027, 1), QStringList{u"1: d1=6"_qs});

    // What the upkeep wrote is what a rebuild gives for the cells it wrote
    // (a rebuild leaves a day without records empty, the upkeep 0).
    const QStringList kept = rowsOf(db, 4, 2026, 12);
    MonthRebuild(db).rebuildShifts(2026, 12);
    QCOMPARE(rowsOf(db, 4, 2026, 12), kept);
}

void TestCellUpkeep::maintenanceCells()
{
    FreshDatabase fresh;
    Database& db = fresh.side();
    CellUpkeep upkeep(db);
    const QDate day(2026, 12, 31);
    const MaintenanceCellRef dayCell{7, 7777, 0, 501, day};
    const MaintenanceCellRef nightCell{7, 7777, 1, 501, day};

    // Two records of one key add up; day and night keep rows apart.
    addMaintenance(db, dayCell, 3);
    upkeep.afterSave(dayCell);
    addMaintenance(db, dayCell, 2);
    upkeep.afterSave(dayCell);
    addMaintenance(db, nightCell, 4);
    upkeep.afterSave(nightCell);
    QCOMPARE(rowsOf(db, 7, 2026, 12), (QStringList{u"0:7777 0 501 d31=5"_qs, u"0:7777 1 501 d31=4"_qs}));

    // Another group, another kind: rows of their own.
    const MaintenanceCellRef otherGroup{7, 7777, 0, 502, day};
    const MaintenanceCellRef avgPiecework{7, 7778, 0, 501, day};
    addMaintenance(db, otherGroup, 1);
    upkeep.afterSave(otherGroup);
    addMaintenance(db, avgPiecework, 6);
    upkeep.afterSave(avgPiecework);
    QCOMPARE(rowsOf(db, 7, 2026, 12).size(), 4);

    // A delete of one of two records, then of the last.
    db.exec(u"delete from accounts_dep.fatigue where id = (select min(id) from accounts_dep.fatigue where id_p = 7 and id_o = 7777 and i_night = 0 and id_nom = 501)"_qs);
    upkeep.afterDelete(dayCell);
    QVERIFY(rowsOf(db, 7, 2026, 12).contains(u"0:7777 0 501 d31=2"_qs));
    db.exec(u"delete from accounts_dep.fatigue where id_p = 7 and id_o = 7777 and i_night = 0 and id_nom = 501"_qs);
    upkeep.afterDelete(dayCell);
    QVERIFY(rowsOf(db, 7, 2026, 12).contains(u"0:7777 0 501 d31=0"_qs));

    // The shift rows of the same worker are not touched.
    addRecord(db, 7, 1, day, 8);
    upkeep.afterSave(CellRef{7, 1, day});
    upkeep.afterSave(nightCell);
    QVERIFY(rowsOf(db, 7, 2026, 12).contains(u"1: d31=8"_qs));
    QVERIFY(rowsOf(db, 7, 2026, 12).contains(u"0:7777 1 501 d31=4"_qs));
}

void TestCellUpkeep::aWriteIsOneStatement()
{
    FreshDatabase fresh;
    Database& db = fresh.side();
    CellUpkeep upkeep(db);
    // The first use of a statement on a connection also prepares it.
    upkeep.afterSave({1, 1, QDate(2026, 11, 3)});
    upkeep.afterDelete({1, 1, QDate(2026, 11, 3)});
    for (int workers : {1, 50}) {
        const QDate date(2026, 11, 3);
        for (int w = 0; w < workers; ++w)
            addRecord(db, 1, 1, date, 4);
        const int before = db.statementCount();
        upkeep.afterSave({1, 1, date});
        QCOMPARE(db.statementCount() - before, 1);
    }
    const int before = db.statementCount();
    upkeep.afterDelete({1, 1, QDate(2026, 11, 3)});
    QCOMPARE(db.statementCount() - before, 1);
}

// Two workplaces saving a worker's first position of the month at the same
// moment: one row, holding both days.
void TestCellUpkeep::twoFirstSavesMakeOneRow()
{
    FreshDatabase fresh;
    constexpr int kRounds = 40;
    auto workplace = [&](int side) {
        Database db(fresh.settings(), u"workplace%1"_qs.arg(side));
        db.open();
        CellUpkeep upkeep(db);
        for (int round = 0; round < kRounds; ++round) {
            const CellRef cell{100 + round, 1, QDate(2026, 11, 1 + side)};
            command(db, CommandLocks().cell(cell), [&] {
                addRecord(db, cell.worker, cell.shift, cell.date, 4 + side);
                upkeep.afterSave(cell);
            });
        }
    };
    std::thread a(workplace, 0);
    std::thread b(workplace, 1);
    a.join();
    b.join();
    Database& db = fresh.side();
    QCOMPARE(db.scalar(u"select count(*) from accounts_dep.h_tabel"_qs).toInt(), kRounds);
    QCOMPARE(db.scalar(u"select count(*) from accounts_dep.h_tabel where d1 = 4 and d2 = 5"_qs).toInt(), kRounds);
}

QTEST_MAIN(TestCellUpkeep)
#include "tst_cell_upkeep.moc"
