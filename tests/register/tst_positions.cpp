#include "reference/worker_store.h"
#include "register/position_entry.h"
#include "support/plant.h"
#include "timesheet/month_rebuild.h"

#include <QTest>

#include <thread>

using namespace tabel;

namespace {

const QString kSeed = uR"(
    insert into accounts_dep.person (id, fio) values (1, 'Андреев А.А.'), (2, 'Борисов Б.Б.'), (3, 'Васильев В.В.'), (4, 'Гусев Г.Г.');
    insert into cmn_classifier.item (id, s_caption) values (101, 'Стеллажи');
    insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, massa, id_class_item) values (1001, 'Стеллаж СТ-1', 12.5, 101);
    insert into accounts_dep.vid_oper (id, vid) values (20, 'Сварка');
    insert into accounts_dep.oper (id, vid, naimen, i_id) values (30, 20, 0, 1001), (31, 2, 1, 1001);
    insert into accounts_dep.norm (o_id, norma, price) values (30, 10, 2.00), (31, 10, 1.5);
)"_qs;

struct Shop : test::Plant {
    QDate day{2026, 12, 9};
    ShiftRegister reg{dm};
    PositionEntry entry{dm, reg};
    PriceStore prices{dm};

    Shop() : test::Plant(kSeed)
    {
        reg.setHiddenMark(u"ta"_qs);
        reg.setCurSmena(2);
        reg.load(day);
        dm.oper().open();
    }

    // The price list's hand-over of operation `operId` for the register's
    // shift and the day-off flag.
    PriceChoice operation(qint64 operId, bool dayOff = false)
    {
        dm.oper().locate(u"id"_qs, operId);
        return *prices.choiceFromRow(dm.oper(), dayOff, reg.curSmena());
    }

    PositionInput input(int kolVo, int brak, int hours, const QString& color = {}) const
    {
        return {u"Работник"_qs, color.isEmpty() ? u"Стеллаж СТ-1; Сварка; Готовая продукция"_qs : u"Стеллаж; Покраска; Заготовки"_qs,
                QString::number(kolVo), QString::number(brak), color, QString::number(hours), day};
    }

    PositionEntry::Outcome add(qint64 worker, qint64 operId, int kolVo, int hours, const QString& color = {})
    {
        entry.startAdd();
        entry.chooseWorker(worker);
        entry.chooseOperation(operation(operId));
        return entry.save(input(kolVo, 0, hours, color)).outcome;
    }

    qint64 idOf(qint64 worker) { return scalar(u"select max(id) from accounts_dep.smena where w_id = :w"_qs, {{u"w"_qs, worker}}).toLongLong(); }

    // Opens the register's record `id` for change.
    bool openRecord(qint64 id)
    {
        ResultSet& q = reg.curQuery();
        q.reopen();
        return q.locate(u"id"_qs, id) && entry.startChange(false).has_value();
    }

    // Opens the register's record of `worker` for change (or copy).
    bool open(qint64 worker, bool copy = false)
    {
        ResultSet& q = reg.curQuery();
        q.reopen();
        if (!q.locate(u"w_id"_qs, worker))
            return false;
        return entry.startChange(copy).has_value();
    }

    // Every hours cell above 0 of the month: "worker/shift/day=hours".
    QStringList cells(int year, int month)
    {
        QStringList days;
        for (int d = 1; d <= 31; ++d)
            days << u"case when coalesce(d%1, 0) <> 0 then w_id || '/' || smena || '/%1=' || d%1 end"_qs.arg(d);
        Rows q = side().exec(u"select c from (select unnest(array["_qs + days.join(u", "_qs)
                                 + u"]) c from accounts_dep.h_tabel where smena > 0 and year = :y and month = :m) x where c is not null order by c"_qs,
                             {{u"y"_qs, year}, {u"m"_qs, month}});
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // The cells the commands kept equal what a rebuild of the month makes.
    void checkAgainstRebuild()
    {
        const QStringList kept = cells(day.year(), day.month());
        MonthRebuild(side()).rebuildShifts(day.year(), day.month());
        QCOMPARE(kept, cells(day.year(), day.month()));
    }
};

} // namespace

class TestPositions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pricedAsTheShiftPays_data();
    void pricedAsTheShiftPays();
    void refusals_data();
    void refusals();
    void duplicates();
    void cellsFollowEveryWrite();
    void goneRecordIsRefused();
    void deletedWorkerOrOperationIsRefused();
    void workerDeleteWaitsForARecordBeingWritten();
    void failedCellLeavesNothingWritten();
    void helpers();
    void shareLinesOpened();
    void helperListsOfOnePositionDoNotMeet();
    void saveIsAFixedNumberOfStatements();
    void racingSavesMakeOneRecord();
};

// The price stored and the money the register shows, for the shift factors.
void TestPositions::pricedAsTheShiftPays_data()
{
    QTest::addColumn<int>("shift");
    QTest::addColumn<bool>("dayOff");
    QTest::addColumn<QString>("cena");
    QTest::addColumn<QString>("summa"); // (100 - 0) × cena
    QTest::newRow("shift 2") << 2 << false << "2" << "200.00";
    QTest::newRow("shift 3") << 3 << false << "2.4" << "240.00";
    QTest::newRow("day off, shift 3: × 2.4") << 3 << true << "4.8" << "480.00";
    QTest::newRow("overtime") << 4 << false << "3" << "300.00";
    QTest::newRow("day off, overtime: × 3") << 4 << true << "6" << "600.00";
}

void TestPositions::pricedAsTheShiftPays()
{
    QFETCH(int, shift);
    QFETCH(bool, dayOff);
    QFETCH(QString, cena);
    QFETCH(QString, summa);
    Shop s;
    s.reg.setCurSmena(shift);
    s.entry.startAdd();
    s.entry.chooseWorker(1);
    s.entry.chooseOperation(s.operation(30, dayOff));
    QCOMPARE(s.entry.figures(u"100"_qs).cena, QString(cena).replace(u'.', u','));
    QCOMPARE(s.entry.save(s.input(100, 0, 8)).outcome, PositionEntry::Outcome::Saved);
    QCOMPARE(s.scalar(u"select cena::text from accounts_dep.smena"_qs).toString(), cena);
    ResultSet& q = s.reg.curQuery();
    QCOMPARE(q.rowCount(), 1);
    QCOMPARE(Decimal::parse(q.value(u"summa"_qs).toString())->toString(2), summa);
    QCOMPARE(q.value(u"ok"_qs).toString(), u"no"_qs);
}

void TestPositions::refusals_data()
{
    QTest::addColumn<QString>("kolVo");
    QTest::addColumn<QString>("brak");
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("painting");
    QTest::addColumn<QString>("color");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("badField");
    using O = PositionEntry::Outcome;
    QTest::newRow("no quantity") << "" << "0" << "8" << false << "" << int(O::Incomplete) << "";
    QTest::newRow("blank rejects") << "5" << " " << "8" << false << "" << int(O::Incomplete) << "";
    QTest::newRow("no hours") << "5" << "0" << "" << false << "" << int(O::Incomplete) << "";
    QTest::newRow("painting without colour") << "5" << "0" << "8" << true << "" << int(O::Incomplete) << "";
    QTest::newRow("pasted letters") << "5a" << "0" << "8" << false << "" << int(O::NotANumber) << "Кол-во";
    QTest::newRow("pasted sign") << "5" << "-1" << "8" << false << "" << int(O::NotANumber) << "Брак";
    QTest::newRow("pasted fraction") << "5" << "0" << "7,5" << false << "" << int(O::NotANumber) << "Время";
    QTest::newRow("too long") << "5" << "0" << "8" << true << "99999999999" << int(O::NotANumber) << "Цвет";
    QTest::newRow("more hours than a day") << "5" << "0" << "25" << false << "" << int(O::OutOfRange) << "";
    QTest::newRow("hours of a month") << "5" << "0" << "9999" << false << "" << int(O::OutOfRange) << "";
}

// Refused saves write nothing, not even a timesheet cell.
void TestPositions::refusals()
{
    QFETCH(QString, kolVo);
    QFETCH(QString, brak);
    QFETCH(QString, time);
    QFETCH(bool, painting);
    QFETCH(QString, color);
    QFETCH(int, outcome);
    QFETCH(QString, badField);
    Shop s;
    s.entry.startAdd();
    s.entry.chooseWorker(1);
    s.entry.chooseOperation(s.operation(painting ? 31 : 30));
    PositionInput in{u"Андреев А.А."_qs, painting ? u"Стеллаж; Покраска; Заготовки"_qs : u"Стеллаж; Сварка; Готовая продукция"_qs,
                     kolVo, brak, color, time, s.day};
    const PositionEntry::SaveResult r = s.entry.save(in);
    QCOMPARE(int(r.outcome), outcome);
    QCOMPARE(r.badField, badField);
    if (r.outcome == PositionEntry::Outcome::OutOfRange)
        QVERIFY2(r.message.contains(u"«Время»"_qs) && r.message.contains(u"от 0 до 24"_qs), qPrintable(r.message));
    QCOMPARE(s.count(u"select count(*) from accounts_dep.smena"_qs), 0);
    QCOMPARE(s.count(u"select count(*) from accounts_dep.h_tabel"_qs), 0);
}

void TestPositions::duplicates()
{
    using O = PositionEntry::Outcome;
    Shop s;
    QCOMPARE(s.add(1, 30, 10, 4), O::Saved);
    QCOMPARE(s.add(1, 30, 99, 2), O::Duplicate); // quantity and hours do not count
    QCOMPARE(s.add(1, 31, 10, 4, u"5"_qs), O::Saved);
    QCOMPARE(s.add(1, 31, 10, 4, u"6"_qs), O::Saved); // another colour is another position
    QCOMPARE(s.add(2, 30, 10, 4), O::Saved);
    QCOMPARE(s.count(u"select count(*) from accounts_dep.smena"_qs), 4);

    // Changing only the quantity of the colour-6 record, beside the
    // colour-5 one of the same position, is no duplicate.
    QVERIFY(s.openRecord(s.scalar(u"select id from accounts_dep.smena where color = 6"_qs).toLongLong()));
    QCOMPARE(s.entry.save(s.input(11, 0, 4, u"6"_qs)).outcome, O::Saved);
    QCOMPARE(s.count(u"select kol_vo from accounts_dep.smena where color = 6"_qs), 11);
    QCOMPARE(s.count(u"select kol_vo from accounts_dep.smena where color = 5"_qs), 10);

    // Saving a record unchanged is accepted; its own id does not count.
    QVERIFY(s.open(2));
    QCOMPARE(s.entry.save(s.input(12, 1, 5)).outcome, O::Saved);
    QCOMPARE(s.count(u"select kol_vo from accounts_dep.smena where w_id = 2"_qs), 12);
    // Changed to the values of another record: refused, nothing changes.
    QVERIFY(s.open(2));
    s.entry.chooseWorker(1);
    QCOMPARE(s.entry.save(s.input(12, 1, 5)).outcome, O::Duplicate);
    QCOMPARE(s.count(u"select count(*) from accounts_dep.smena where w_id = 2"_qs), 1);
    // A copy saved unchanged is its source again; changed, a new record.
    QVERIFY(s.open(2, true));
    QCOMPARE(s.entry.save(s.input(12, 1, 5)).outcome, O::Duplicate);
    s.entry.chooseWorker(3);
    QCOMPARE(s.entry.save(s.input(12, 1, 5)).outcome, O::Saved);
    QCOMPARE(s.count(u"select count(*) from accounts_dep.smena"_qs), 5);
    // The copy is a record of its own: its source is untouched.
    QCOMPARE(s.count(u"select count(*) from accounts_dep.smena where w_id = 2"_qs), 1);
}

// After every command the cells it touched are what a rebuild makes: the
// cell a changed record leaves is written again too.
void TestPositions::cellsFollowEveryWrite()
{
    Shop s;
    QCOMPARE(s.add(1, 30, 10, 4), PositionEntry::Outcome::Saved);
    QCOMPARE(s.add(1, 31, 10, 3, u"1"_qs), PositionEntry::Outcome::Saved);
    QCOMPARE(s.cells(2026, 12), QStringList{u"1/2/9=7"_qs});

    // Moved to another worker and another date: the old cell keeps the
    // other record's hours, the new one gets these.
    QVERIFY(s.open(1));
    const qint64 moved = s.reg.curQuery().value(u"id"_qs).toLongLong();
    s.entry.chooseWorker(2);
    PositionInput in = s.input(10, 0, 4);
    in.date = s.day.addDays(1);
    QCOMPARE(s.entry.save(in).outcome, PositionEntry::Outcome::Saved);
    QCOMPARE(s.cells(2026, 12), (QStringList{u"1/2/9=3"_qs, u"2/2/10=4"_qs}));
    s.checkAgainstRebuild();

    // Moved into another month.
    s.reg.curQuery().reopen();
    QVERIFY(s.open(1));
    in = s.input(10, 0, 3, u"1"_qs);
    in.operation = u"Стеллаж; Покраска; Заготовки"_qs;
    in.date = QDate(2027, 1, 31);
    QCOMPARE(s.entry.save(in).outcome, PositionEntry::Outcome::Saved);
    QCOMPARE(s.cells(2027, 1), QStringList{u"1/2/31=3"_qs});
    QCOMPARE(s.cells(2026, 12), QStringList{u"2/2/10=4"_qs});
    s.checkAgainstRebuild();

    // A delete recomputes the deleted record's cell.
    QVERIFY(s.reg.removeRecord(moved));
    QVERIFY(s.cells(2026, 12).isEmpty());
    s.checkAgainstRebuild();
}

void TestPositions::goneRecordIsRefused()
{
    Shop s;
    QCOMPARE(s.add(1, 30, 10, 4), PositionEntry::Outcome::Saved);
    QVERIFY(s.open(1));
    const qint64 id = s.idOf(1);
    s.side().exec(u"delete from accounts_dep.smena"_qs);
    QCOMPARE(s.entry.save(s.input(20, 0, 4)).outcome, PositionEntry::Outcome::Gone);
    QCOMPARE(s.count(u"select count(*) from accounts_dep.smena"_qs), 0);
    QVERIFY(!s.reg.removeRecord(id));
    QVERIFY(s.reg.curQuery().isEmpty());
}

// A worker or an operation deleted at another workplace while the dialog
// was open: nothing is written, the operator is told.
void TestPositions::deletedWorkerOrOperationIsRefused()
{
    Shop s;
    s.entry.startAdd();
    s.entry.chooseWorker(1);
    s.entry.chooseOperation(s.operation(30));
    s.side().exec(u"delete from accounts_dep.norm where o_id = 30; delete from accounts_dep.oper where id = 30"_qs);
    QCOMPARE(s.entry.save(s.input(10, 0, 4)).outcome, PositionEntry::Outcome::ReferenceGone);

    QCOMPARE(s.add(2, 31, 10, 4, u"5"_qs), PositionEntry::Outcome::Saved);
    QVERIFY(s.open(2));
    s.side().exec(u"delete from accounts_dep.person where id = 2"_qs);
    QCOMPARE(s.entry.save(s.input(20, 0, 4, u"5"_qs)).outcome, PositionEntry::Outcome::ReferenceGone);
    QCOMPARE(s.count(u"select count(*) from accounts_dep.smena where kol_vo = 20"_qs), 0);
    QCOMPARE(s.count(u"select count(*) from accounts_dep.smena"_qs), 1);
}

// A worker deleted at another workplace while his record is being written:
// the delete waits for the record and then refuses, so no record is left
// without its worker.
void TestPositions::workerDeleteWaitsForARecordBeingWritten()
{
    Shop s;
    PositionStore store(s.db);
    Position p;
    p.workerId = 3;
    p.izdelId = 1001;
    p.operId = 30;
    p.cena = Decimal::fromInt(2);
    p.kolVo = 10;
    p.time = 4;
    p.date = s.day;
    p.shift = 2;

    Transaction tx = s.db.transaction();
    QCOMPARE(store.add(p).outcome, PositionStore::Outcome::Done);
    WorkerStore::Removal removal = WorkerStore::Removal::Removed;
    std::thread other([&] {
        Database db(s.fresh.settings(), u"other"_qs);
        db.open();
        removal = WorkerStore(db).remove(3);
    });
    // Commit only once the other workplace waits for the worker's row.
    QTRY_VERIFY(s.count(u"select count(*) from pg_stat_activity where datname = current_database() and wait_event_type = 'Lock'"_qs) > 0);
    tx.commit();
    other.join();
    QCOMPARE(removal, WorkerStore::Removal::InUse);
    QCOMPARE(s.count(u"select count(*) from accounts_dep.person where id = 3"_qs), 1);
}

// A timesheet cell that cannot be written takes the record's write back
// with it: no record without its cell, no cell without its record.
void TestPositions::failedCellLeavesNothingWritten()
{
    Shop s;
    QCOMPARE(s.add(1, 30, 10, 4), PositionEntry::Outcome::Saved);
    s.entry.finish();
    s.seed(uR"(
        create function accounts_dep.refuse() returns trigger language plpgsql as $$
        begin raise exception 'timesheet refused'; end $$;
        create trigger refuse before insert or update on accounts_dep.h_tabel
            for each row execute function accounts_dep.refuse();)"_qs);
    const QString records = u"select string_agg(concat_ws(' ', w_id, kol_vo, time), ', ' order by id) from accounts_dep.smena"_qs;
    const QString before = s.scalar(records).toString();

    QVERIFY_THROWS_EXCEPTION(DbError, s.add(2, 30, 10, 4));
    QVERIFY(s.open(1));
    QVERIFY_THROWS_EXCEPTION(DbError, s.entry.save(s.input(50, 0, 6)));
    QVERIFY_THROWS_EXCEPTION(DbError, s.reg.removeRecord(s.idOf(1)));
    QCOMPARE(s.scalar(records).toString(), before);
    QCOMPARE(s.cells(2026, 12), QStringList{u"1/2/9=4"_qs});
}

// 100 pieces, 10 rejected, at 2.00 in 8 hours: a helper earns 15.75 an
// hour, 63.00 for 4 hours, and his share line counts in his cell.
void TestPositions::helpers()
{
    Shop s;
    s.entry.startAdd();
    s.entry.chooseWorker(1);
    s.entry.chooseOperation(s.operation(30));
    const PositionInput in = s.input(100, 10, 8);
    const PositionEntry::SaveResult saved = s.entry.save(in);
    QCOMPARE(saved.outcome, PositionEntry::Outcome::Saved);
    QVERIFY(saved.helpersOpen);
    QCOMPARE(s.entry.addHelper(3, Decimal::fromInt(4), in), PositionEntry::HelperOutcome::Added);
    QCOMPARE(s.entry.addHelper(4, Decimal::fromInt(2), in), PositionEntry::HelperOutcome::Added);
    ResultSet& list = s.entry.helpers();
    QCOMPARE(list.rowCount(), 2);
    QVERIFY(list.locate(u"id"_qs, 3));
    QCOMPARE(Decimal::parse(list.value(u"f_count"_qs).toString())->toString(2), u"63.00"_qs);
    QCOMPARE(s.scalar(u"select f_count::text from accounts_dep.person_temp where id_person = 3"_qs).toString(), u"15.75"_qs);

    // A position without hours has no rate to share.
    QCOMPARE(s.entry.addHelper(4, Decimal::fromInt(2), s.input(100, 10, 0)), PositionEntry::HelperOutcome::NoHours);

    QCOMPARE(s.entry.saveHelpers().value_or(-1), 2);
    QCOMPARE(s.count(u"select count(*) from accounts_dep.person_temp"_qs), 0);
    QCOMPARE(s.scalar(u"select concat_ws(' ', i_id, o_id, cena, kol_vo, brak, time, smena, data, ok) from accounts_dep.smena where w_id = 3"_qs)
                 .toString(),
             u"1001 7779 63 1 0 4 2 2026-12-09 no"_qs);
    QCOMPARE(s.cells(2026, 12), (QStringList{u"1/2/9=8"_qs, u"3/2/9=4"_qs, u"4/2/9=2"_qs}));
    s.checkAgainstRebuild();
    // Share lines are not opened in the position dialog.
    QVERIFY(!s.open(3));

    // Listed but not saved: gone when the dialog closes.
    QCOMPARE(s.add(2, 30, 50, 5), PositionEntry::Outcome::Saved);
    QCOMPARE(s.entry.addHelper(4, Decimal::fromInt(1), s.input(50, 0, 5)), PositionEntry::HelperOutcome::Added);
    s.entry.finish();
    QCOMPARE(s.count(u"select count(*) from accounts_dep.person_temp"_qs), 0);
    QCOMPARE(s.count(u"select count(*) from accounts_dep.smena where o_id = 7779"_qs), 2);

    // The position deleted at another workplace before its helpers are
    // saved: nobody is paid for a position that is gone, the list empties.
    QCOMPARE(s.add(4, 30, 40, 6), PositionEntry::Outcome::Saved);
    QCOMPARE(s.entry.addHelper(2, Decimal::fromInt(3), s.input(40, 0, 6)), PositionEntry::HelperOutcome::Added);
    s.side().exec(u"delete from accounts_dep.smena where w_id = 4 and o_id = 30"_qs);
    QVERIFY(!s.entry.saveHelpers());
    QCOMPARE(s.count(u"select count(*) from accounts_dep.person_temp"_qs), 0);
    QCOMPARE(s.count(u"select count(*) from accounts_dep.smena where o_id = 7779"_qs), 2);
}

// Helper and painting lines stay out of the position dialog; a brigade
// line opens in it.
void TestPositions::shareLinesOpened()
{
    Shop s;
    s.side().exec(u"insert into accounts_dep.smena (w_id, i_id, o_id, color, cena, kol_vo, data, smena, time) values "
                  "(1, 7779, 7779, 0, 10, 1, :d, 2, 1), (2, 7780, 7780, 7780, 10, 1, :d, 2, 1), (3, 7781, 7781, 7781, 10, 1, :d, 2, 1)"_qs,
                  {{u"d"_qs, s.day}});
    QVERIFY(!s.open(1));
    QVERIFY(!s.open(2));
    QVERIFY(s.open(3));
}

// Two workplaces that saved the same record: only the first works on its
// helper list, so closing one dialog never drops the other's helpers.
void TestPositions::helperListsOfOnePositionDoNotMeet()
{
    Shop s;
    QCOMPARE(s.add(1, 30, 10, 4), PositionEntry::Outcome::Saved);
    QCOMPARE(s.entry.addHelper(3, Decimal::fromInt(1), s.input(10, 0, 4)), PositionEntry::HelperOutcome::Added);

    Database other(s.fresh.settings(), u"other"_qs);
    other.open();
    DataModule dm(other);
    ShiftRegister reg(dm);
    reg.setHiddenMark(u"ta"_qs);
    reg.setCurSmena(2);
    reg.load(s.day);
    PositionEntry entry(dm, reg);
    QVERIFY(entry.startChange(false));
    const PositionEntry::SaveResult r = entry.save(s.input(10, 0, 4));
    QCOMPARE(r.outcome, PositionEntry::Outcome::Saved);
    QVERIFY(!r.helpersOpen);
    entry.finish();
    QCOMPARE(s.count(u"select count(*) from accounts_dep.person_temp"_qs), 1);
}

// A save with its cell and the register read again costs the same handful
// of statements whether the day has one record or hundreds.
void TestPositions::saveIsAFixedNumberOfStatements()
{
    Shop s;
    QCOMPARE(s.add(1, 30, 10, 4), PositionEntry::Outcome::Saved); // statements prepared
    QVERIFY(s.open(1));
    QCOMPARE(s.entry.save(s.input(10, 0, 4)).outcome, PositionEntry::Outcome::Saved);
    s.entry.finish();
    QVERIFY(s.reg.removeRecord(s.idOf(1)));
    QList<int> counts;
    for (int others : {0, 300}) {
        s.side().exec(uR"(insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, time, color)
                          select 2, 1001, 30, 2, 1, 0, :d, 2, 1, g from generate_series(1, :n) g)"_qs,
                      {{u"d"_qs, s.day}, {u"n"_qs, others}});
        s.reg.curQuery().reopen();
        for (const bool change : {false, true}) {
            if (change)
                QVERIFY(s.open(1));
            else {
                s.entry.startAdd();
                s.entry.chooseWorker(1);
                s.entry.chooseOperation(s.operation(30));
            }
            const int before = s.db.statementCount();
            QCOMPARE(s.entry.save(s.input(10, 0, 4)).outcome, PositionEntry::Outcome::Saved);
            counts << s.db.statementCount() - before;
            s.entry.finish();
        }
        const int before = s.db.statementCount();
        QVERIFY(s.reg.removeRecord(s.idOf(1)));
        counts << s.db.statementCount() - before;
    }
    qInfo() << "statements: add, change, delete; with 0 and 300 other records:" << counts;
    QCOMPARE(counts.mid(0, 3), counts.mid(3, 3));
    for (int n : counts)
        QVERIFY2(n <= 10, qPrintable(QString::number(n)));
}

// Two workplaces saving the same position, and the worker's first row of
// the month, at the same moment: one record, one row.
void TestPositions::racingSavesMakeOneRecord()
{
    Shop s;
    constexpr int kRounds = 30;
    s.side().exec(u"insert into accounts_dep.person (id, fio) select 100 + g, 'Рабочий ' || g from generate_series(0, :n) g"_qs,
                  {{u"n"_qs, kRounds}});
    auto workplace = [&](int side) {
        Database db(s.fresh.settings(), u"race%1"_qs.arg(side));
        db.open();
        PositionStore store(db);
        for (int round = 0; round < kRounds; ++round) {
            Position p;
            p.workerId = 100 + round;
            p.izdelId = 1001;
            p.operId = 30;
            p.cena = Decimal::fromInt(2);
            p.kolVo = 10;
            p.time = 4;
            p.date = s.day;
            p.shift = 1;
            store.add(p);
        }
    };
    std::thread a(workplace, 0);
    std::thread b(workplace, 1);
    a.join();
    b.join();
    QCOMPARE(s.count(u"select count(*) from accounts_dep.smena"_qs), kRounds);
    QCOMPARE(s.count(u"select count(*) from accounts_dep.h_tabel where d9 = 4"_qs), kRounds);
}

QTEST_GUILESS_MAIN(TestPositions)
#include "tst_positions.moc"
