/*
 * Tests month closing: after MonthClose::close, every writing command into that month must fail
 * with a DbError worded for the operator and leave pay data unchanged. The month beside it stays
 * writable, and after reopen the same commands go through again. ClosingPlant seeds November 2026,
 * December 2026 and January 2027, rebuilds each month's h_tabel rows and sets the session role.
 * Its helpers find a month's record by operation or kind and rebuild a Position or
 * MaintenanceEntry from it. Further tests cover a plain connection outside the program, the order
 * between a close and a concurrent save under advisory locks, and the change history with its
 * filters.
 */
#include "maintenance_work/maintenance_store.h"
#include "register/helper_store.h"
#include "register/painting_store.h"
#include "register/position_store.h"
#include "register/shift_register.h"
#include "support/plant.h"
#include "timesheet/change_history.h"
#include "timesheet/month_close.h"
#include "timesheet/month_rebuild.h"
#include "timesheet/timesheet_locks.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <functional>
#include <thread>

using namespace tabel;

namespace {

// November 2026 is the month the office closes, December the month beside
// it; January holds records that move into December. Every month has a
// position of worker 2 (welding, shift 1), painting output of worker 3
// (shift 2), a maintenance record and an average-piecework record of
// worker 2.
struct ClosingPlant : test::Plant {
    // kYear and kMonth name the month the tests close; December, one month later, is the open
    // neighbour.
    static constexpr int kYear = 2026;
    static constexpr int kMonth = 11;
    // The cross joins give 3 days x 2 lines = 6 smena records, worker 2 on operation 31 in shift 1
    // and worker 3 on operation 32 in shift 2, and 3 days x 2 kinds = 6 fatigue records, all of
    // worker 2.
    ClosingPlant()
        : test::Plant(uR"(
            insert into accounts_dep.person (id, fio) values (1, 'Малярова М.М.'), (2, 'Андреев А.А.'), (3, 'Борисов Б.Б.');
            insert into cmn_classifier.item (id, s_caption) values (101, 'Стеллажи');
            insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, massa, id_class_item) values (1001, 'Стеллаж СТ-1', 12.5, 101);
            insert into accounts_dep.vid_oper (id, vid) values (1, 'Сварка');
            insert into accounts_dep.oper (id, vid, naimen, i_id) values (31, 1, 0, 1001), (32, 2, 0, 1001);
            insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time)
            select w, 1001, o, 5, 10, 0, d, s, c, 4
              from (values (date '2026-11-10'), (date '2026-12-10'), (date '2027-01-11')) as days(d),
                   (values (2, 31, 1, 0), (3, 32, 2, 7)) as lines(w, o, s, c);
            insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, cnt, price, i_holiday, i_night)
            select 101, k, 2, d, extract(month from d), extract(year from d), 3, 150, 0, 0
              from (values (date '2026-11-10'), (date '2026-12-10'), (date '2027-01-11')) as days(d),
                   (values (7777), (7778)) as kinds(k);
        )"_qs)
    {
        // Two rebuilds for each of the three months leave six rebuild lines in today's history,
        // the 6 that historyFiltersByWorkerAndKind counts.
        for (const QDate& d : {QDate(2026, 11, 1), QDate(2026, 12, 1), QDate(2027, 1, 1)}) {
            MonthRebuild(db).rebuildShifts(d.year(), d.month());
            MonthRebuild(db).rebuildMaintenance(d.year(), d.month());
        }
        // The role set here is what refusal messages, history lines and the month list report as
        // who acted.
        db.setSessionSetting(u"tabel.role"_qs, u"администратор"_qs);
    }

    // What pay depends on, as one text: it must not change when a write is
    // refused.
    QString payState()
    {
        // Joins every smena, fatigue and h_tabel row, each in id order, into one string, so any
        // insert, delete or change of a listed column changes it; smena's ok column is included so
        // acceptance toggles show too.
        return scalar(uR"(select concat_ws('|',
            (select string_agg(concat_ws(',', w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, ok), ';' order by id) from accounts_dep.smena),
            (select string_agg(concat_ws(',', id_nom, id_o, id_p, d_date, cnt, price), ';' order by id) from accounts_dep.fatigue),
            (select string_agg(h::text, ';' order by id) from accounts_dep.h_tabel h)))"_qs)
            .toString();
    }

    // Smallest smena id with the operation in the month of day; the seed puts one such record in
    // each month, so this picks it, and a month without one yields a null that converts to 0.
    qint64 recordOf(const QDate& day, int operation)
    {
        return scalar(uR"(select min(id) from accounts_dep.smena
                           where o_id = :o and date_trunc('month', data) = date_trunc('month', cast(:d as date)))"_qs,
                      {{u"o"_qs, operation}, {u"d"_qs, day}})
            .toLongLong();
    }
    // Same lookup as recordOf, for fatigue records of one kind in the month of day.
    qint64 maintenanceOf(const QDate& day, int kind)
    {
        return scalar(uR"(select min(id) from accounts_dep.fatigue
                           where id_o = :k and date_trunc('month', d_date) = date_trunc('month', cast(:d as date)))"_qs,
                      {{u"k"_qs, kind}, {u"d"_qs, day}})
            .toLongLong();
    }
    // Reads the record through side() and copies every column a Position needs; a missing id stops
    // the whole run with qFatal, and an unparsable price becomes a default Decimal.
    Position positionOf(qint64 id)
    {
        Rows q = side().exec(u"select w_id, i_id, o_id, cena, kol_vo, brak, time, color, data, smena from accounts_dep.smena where id = :id"_qs,
                             {{u"id"_qs, id}});
        if (!q.next())
            qFatal("no record %lld", id);
        Position p;
        p.workerId = q.value(0).toLongLong();
        p.izdelId = q.value(1).toLongLong();
        p.operId = q.value(2).toLongLong();
        p.cena = Decimal::parse(q.value(3).toString()).value_or(Decimal());
        p.kolVo = q.value(4).toInt();
        p.brak = q.value(5).toInt();
        p.time = q.value(6).toInt();
        p.color = q.value(7).toInt();
        p.date = q.value(8).toDate();
        p.shift = q.value(9).toInt();
        return p;
    }
    // Copies a fatigue row into a MaintenanceEntry; cnt becomes the entry's hours.
    MaintenanceEntry entryOf(qint64 id)
    {
        Rows q = side().exec(u"select id_p, id_nom, id_o, cnt, price, d_date from accounts_dep.fatigue where id = :id"_qs, {{u"id"_qs, id}});
        if (!q.next())
            qFatal("no maintenance record %lld", id);
        MaintenanceEntry e;
        e.worker = q.value(0).toLongLong();
        e.group = q.value(1).toLongLong();
        e.kind = q.value(2).toInt();
        e.hours = q.value(3).toInt();
        e.price = Decimal::parse(q.value(4).toString()).value_or(Decimal());
        e.date = q.value(5).toDate();
        return e;
    }

    // Saves a painting or brigade share for painter 1 in shift 2 on day, taking worker 3's output
    // row as the source, the seeded operation 32 record.
    void share(ShareMode mode, const QDate& day)
    {
        PaintingStore store(db);
        QVERIFY(store.takePainter(1));
        store.openOutput(2, day, mode);
        QVERIFY(store.output().locate(u"w_id"_qs, 3));
        const auto source = store.currentSource();
        QVERIFY(source);
        QCOMPARE(int(store.addShare(*source)), int(PaintingStore::AddOutcome::Added));
        const auto saved = store.save({day, 2, 4, mode});
        // The painter is released before the result is checked, so a failed QVERIFY, which returns
        // at once, does not skip the release.
        store.releasePainter();
        QVERIFY(saved);
    }
};

// A writing command run on the month of `day`.
using Command = std::function<void(ClosingPlant& p, const QDate& day)>;

// A failing QCOMPARE here returns only from this helper, not from the command that called it.
void expectDone(PositionStore::Result r)
{
    QCOMPARE(int(r.outcome), int(PositionStore::Outcome::Done));
}

} // namespace

// Lets std::function commands be stored as a QTest data column and read back by QFETCH.
Q_DECLARE_METATYPE(Command)

class TestMonthClose : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyWriteWaitsForTheMonthToOpen_data();
    void everyWriteWaitsForTheMonthToOpen();
    void anotherProgramIsRefusedButTheErpLinksStayWritable();
    void closeWaitsForASaveInProgress();
    void aSaveWaitingForACloseIsRefused();
    void closeAndReopenAreRecordedAndReported();
    void historyKeepsWhoAndTheValuesBeforeAndAfter();
    void historyFiltersByWorkerAndKind();
};

// Each row is one writing command aimed at the month of the date it is given; the test runs it on
// November, December and reopened November.
void TestMonthClose::everyWriteWaitsForTheMonthToOpen_data()
{
    QTest::addColumn<Command>("command");
    const auto row = [](const char* name, Command c) { QTest::newRow(name) << c; };
    row("add", [](ClosingPlant& p, const QDate& day) {
        // Adds a copy of the month's operation-31 record on the following day.
        Position pos = p.positionOf(p.recordOf(day, 31));
        pos.date = day.addDays(1);
        expectDone(PositionStore(p.db).add(pos));
    });
    row("copy", [](ClosingPlant& p, const QDate& day) {
        Position pos = p.positionOf(p.recordOf(day, 31));
        pos.shift = 3; // a copy saved into another shift of the same day
        expectDone(PositionStore(p.db).add(pos));
    });
    row("change", [](ClosingPlant& p, const QDate& day) {
        const qint64 id = p.recordOf(day, 31);
        Position pos = p.positionOf(id);
        pos.kolVo += 1;
        expectDone(PositionStore(p.db).change(id, pos));
    });
    // Moves the record one month and three days later; on November this leaves the closed month,
    // so it must be refused even though the target month is open.
    row("move out of the month", [](ClosingPlant& p, const QDate& day) {
        const qint64 id = p.recordOf(day, 31);
        Position pos = p.positionOf(id);
        pos.date = pos.date.addMonths(1).addDays(3);
        expectDone(PositionStore(p.db).change(id, pos));
    });
    // Takes the next month's record and moves it into day's month; on December that record comes
    // from January.
    row("move into the month", [](ClosingPlant& p, const QDate& day) {
        const qint64 id = p.recordOf(day.addMonths(1), 31);
        Position pos = p.positionOf(id);
        pos.date = day.addDays(2);
        expectDone(PositionStore(p.db).change(id, pos));
    });
    row("delete", [](ClosingPlant& p, const QDate& day) {
        expectDone(PositionStore(p.db).remove(p.recordOf(day, 31)));
    });
    // Loads the shift-1 register on the record's date and toggles acceptance of one entry.
    row("acceptance", [](ClosingPlant& p, const QDate& day) {
        ShiftRegister reg(p.dm);
        reg.setHiddenMark(u"ta"_qs);
        reg.setCurSmena(1);
        reg.load(p.positionOf(p.recordOf(day, 31)).date);
        QCOMPARE(int(reg.toggleOk(u"5306"_qs)), int(ShiftRegister::Toggle::Done));
    });
    row("helpers", [](ClosingPlant& p, const QDate& day) {
        const qint64 id = p.recordOf(day, 31);
        HelperStore helpers(p.db);
        // A refused save leaves the listed helper for the next attempt.
        if (p.count(u"select count(*) from accounts_dep.person_temp where id_smena = :id"_qs, {{u"id"_qs, id}}) == 0)
            helpers.addEntry(id, 1, Decimal::parse(u"8.75"_qs).value(), Decimal::parse(u"2"_qs).value());
        // saveEntries must report one saved helper.
        QCOMPARE(helpers.saveEntries(id, p.positionOf(id)), std::optional<int>(1));
    });
    row("painting share", [](ClosingPlant& p, const QDate& day) {
        // The share uses the date of worker 3's shift-2 record of the month, where share finds its
        // source row.
        p.share(ShareMode::Painting, p.positionOf(p.recordOf(day, 32)).date);
    });
    row("brigade share", [](ClosingPlant& p, const QDate& day) {
        p.share(ShareMode::Brigade, p.positionOf(p.recordOf(day, 32)).date);
    });
    row("maintenance add", [](ClosingPlant& p, const QDate& day) {
        // A night copy of the month's kind-7777 entry is a separate record from the day one.
        MaintenanceEntry e = p.entryOf(p.maintenanceOf(day, 7777));
        e.night = true;
        QVERIFY(MaintenanceStore(p.db).add(e) > 0);
    });
    row("maintenance change", [](ClosingPlant& p, const QDate& day) {
        const qint64 id = p.maintenanceOf(day, 7777);
        MaintenanceEntry e = p.entryOf(id);
        e.hours += 2;
        MaintenanceStore(p.db).change(id, e);
    });
    row("maintenance delete", [](ClosingPlant& p, const QDate& day) {
        // Deletes kind 7778, leaving kind 7777 to the add and change rows.
        MaintenanceStore(p.db).remove(p.maintenanceOf(day, 7778));
    });
    row("average-piecework recalculation", [](ClosingPlant& p, const QDate& day) {
        MaintenanceStore(p.db).recalculateAveragePiecework(day.year(), day.month());
    });
    row("shift rebuild", [](ClosingPlant& p, const QDate& day) {
        MonthRebuild(p.db).rebuildShifts(day.year(), day.month());
    });
    row("maintenance rebuild", [](ClosingPlant& p, const QDate& day) {
        MonthRebuild(p.db).rebuildMaintenance(day.year(), day.month());
    });
}

// Each command runs three times: refused on closed November, accepted on open December, accepted
// on November after reopen.
void TestMonthClose::everyWriteWaitsForTheMonthToOpen()
{
    QFETCH(Command, command);
    ClosingPlant p;
    const QDate closed(ClosingPlant::kYear, ClosingPlant::kMonth, 1);
    QVERIFY(MonthClose(p.db).close(closed.year(), closed.month()));

    const QString before = p.payState();
    try {
        command(p, closed);
        // Reaching this line means the command returned normally, which counts as a failure.
        QFAIL("a write into the closed month went through");
    } catch (const DbError& e) {
        // Which month, who closed it and when, in the operator's words.
        QVERIFY2(e.message().startsWith(u"Месяц 11.2026 закрыт "_qs), qPrintable(e.message()));
        QVERIFY2(e.message().contains(u"администратор"_qs), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QDate::currentDate().toString(u"dd.MM.yyyy"_qs)), qPrintable(e.message()));
        // The message must carry no raw server words such as CONTEXT or ERROR.
        QVERIFY2(!e.message().contains(u"CONTEXT"_qs) && !e.message().contains(u"ERROR"_qs), qPrintable(e.message()));
    }
    // A refused command must leave no open transaction on the program's connection.
    QVERIFY(!p.db.inTransaction());
    QCOMPARE(p.payState(), before);

    // The month beside it is not closed.
    command(p, closed.addMonths(1));
    QVERIFY(p.payState() != before);

    QVERIFY(MonthClose(p.db).reopen(closed.year(), closed.month()));
    const QString reopened = p.payState();
    command(p, closed);
    // For the two rebuilds this run only has to succeed; every other command must also change
    // payState.
    if (QString(QTest::currentDataTag()) != u"shift rebuild" && QString(QTest::currentDataTag()) != u"maintenance rebuild")
        QVERIFY(p.payState() != reopened);
}

void TestMonthClose::anotherProgramIsRefusedButTheErpLinksStayWritable()
{
    ClosingPlant p;
    // The plain connection below opens with the program's own settings but goes past its classes,
    // so only the database itself can refuse these writes.
    QVERIFY(MonthClose(p.db).close(2026, 11));
    // A plain connection of its own, as psql or an older client makes it.
    QSqlDatabase other = QSqlDatabase::addDatabase(u"QPSQL"_qs, u"other"_qs);
    {
        const ConnectionSettings s = p.fresh.settings();
        other.setDatabaseName(s.database);
        other.setHostName(s.server);
        other.setUserName(s.user);
        other.setPassword(s.password);
        QVERIFY(other.open());
        QSqlQuery q(other);
        // The refusal carries the SQLSTATE kMonthClosedState and the month in its text.
        QVERIFY(!q.exec(u"insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, data, smena, time) values (2, 1001, 31, 5, 1, '2026-11-20', 1, 1)"_qs));
        QCOMPARE(q.lastError().nativeErrorCode(), QString::fromLatin1(kMonthClosedState));
        QVERIFY2(q.lastError().databaseText().contains(u"Месяц 11.2026 закрыт"_qs), qPrintable(q.lastError().databaseText()));
        QVERIFY(!q.exec(u"update accounts_dep.smena set cena = cena + 1 where data = '2026-11-10'"_qs));
        QVERIFY(!q.exec(u"update accounts_dep.fatigue set price = 1 where d_date = '2026-11-10'"_qs));
        QVERIFY(!q.exec(u"delete from accounts_dep.h_tabel where month = 11 and year = 2026"_qs));
        // Truncate is refused too, not only row-level writes.
        QVERIFY(!q.exec(u"truncate accounts_dep.smena"_qs));
        // The ERP's own columns of a closed month's records.
        QVERIFY2(q.exec(u"update accounts_dep.smena set id_doc = 900001, id_doc_item = 2, f_gds_qty_use = 1.5, id_gds_use = 7, id_cons_use = 8 where data = '2026-11-10'"_qs),
                 qPrintable(q.lastError().text()));
        // Both November 10th records, workers 2 and 3, take the ERP columns.
        QCOMPARE(q.numRowsAffected(), 2);
        // December stays open to it.
        QVERIFY(q.exec(u"update accounts_dep.smena set kol_vo = 12 where data = '2026-12-10'"_qs));
        other.close();
    }
    // Qt's removeDatabase expects no QSqlDatabase handle to the connection still in use, so the
    // handle is reset first.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"other"_qs);
    // Checked through the program's connection, the ERP update was committed.
    QCOMPARE(p.count(u"select count(*) from accounts_dep.smena where id_doc = 900001"_qs), 2);
}

void TestMonthClose::closeWaitsForASaveInProgress()
{
    ClosingPlant p;
    // A save at another workplace holds November's lock, as every command
    // writing a month's records does, and has written but not committed.
    Database saver(p.fresh.settings(), u"saver"_qs);
    // The transaction is kept open until tx.commit below, so the lock taken on the next lines
    // stays held while the closer starts.
    Transaction tx = saver.transaction();
    Position pos = p.positionOf(p.recordOf(QDate(2026, 11, 1), 31));
    pos.date = QDate(2026, 11, 20);
    CommandLocks().cell(pos.cell()).take(saver);
    saver.exec(u"insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, data, smena, time) values (2, 1001, 31, 5, 1, '2026-11-20', 1, 1)"_qs);

    std::atomic<bool> closed{false};
    const ConnectionSettings settings = p.fresh.settings();
    // The closer runs on its own thread with its own connection, since it blocks until the saver's
    // lock is released.
    std::thread closer([&] {
        Database db(settings, u"closer"_qs);
        closed = MonthClose(db).close(2026, 11);
    });
    // The close waits for the month's lock.
    QTRY_VERIFY(p.count(u"select count(*) from pg_locks where locktype = 'advisory' and not granted"_qs) == 1);
    QVERIFY(!closed);
    // Committing ends the transaction and frees its lock; the closer can then finish.
    tx.commit();
    closer.join();
    QVERIFY(closed);
    // The save committed before the close keeps its record in November.
    QCOMPARE(p.count(u"select count(*) from accounts_dep.smena where data = '2026-11-20'"_qs), 1);
}

void TestMonthClose::aSaveWaitingForACloseIsRefused()
{
    ClosingPlant p;
    // A close in progress: the month's lock taken, the close written, not
    // yet committed.
    Database closer(p.fresh.settings(), u"closer"_qs);
    Transaction tx = closer.transaction();
    // Takes the month lock under the same kMonthLock and monthKey pair a save must wait on, then
    // writes the close row without committing.
    closer.exec(u"select pg_advisory_xact_lock(:k, :v)"_qs, {{u"k"_qs, int(kMonthLock)}, {u"v"_qs, monthKey(2026, 11)}});
    closer.exec(u"insert into accounts_dep.month_close (year, month) values (2026, 11)"_qs);

    QString refusal;
    std::atomic<bool> finished{false};
    Position pos = p.positionOf(p.recordOf(QDate(2026, 11, 1), 31));
    pos.date = QDate(2026, 11, 21);
    const ConnectionSettings settings = p.fresh.settings();
    // The saver's add blocks on the lock held above; refusal is read only after join, which orders
    // the thread's write before the read.
    std::thread saver([&] {
        Database db(settings, u"saver"_qs);
        try {
            PositionStore(db).add(pos);
        } catch (const DbError& e) {
            refusal = e.message();
        }
        finished = true;
    });
    QTRY_VERIFY(p.count(u"select count(*) from pg_locks where locktype = 'advisory' and not granted"_qs) == 1);
    QVERIFY(!finished);
    tx.commit();
    saver.join();
    // Once the close commits, the waiting save sees the month closed and is refused, not saved.
    QVERIFY2(refusal.startsWith(u"Месяц 11.2026 закрыт"_qs), qPrintable(refusal));
    QCOMPARE(p.count(u"select count(*) from accounts_dep.smena where data = '2026-11-21'"_qs), 0);
}

void TestMonthClose::closeAndReopenAreRecordedAndReported()
{
    ClosingPlant p;
    MonthClose months(p.db);
    QVERIFY(!months.isClosed(2026, 11));
    QVERIFY(months.close(2026, 11));
    // close returns false for a month already closed, and isClosed stays true.
    QVERIFY(!months.close(2026, 11)); // already closed: nothing changes
    QVERIFY(months.isClosed(2026, 11));
    QVERIFY(!months.isClosed(2026, 12));

    // yearSql lists one row per month of the given year, 12 in all, with state, month name and who
    // closed it.
    ResultSet year(p.db, u"months"_qs, MonthClose::yearSql());
    year.setParam(u"year"_qs, 2026);
    year.open();
    QCOMPARE(year.rowCount(), 12);
    QVERIFY(year.locate(u"month"_qs, 11));
    QCOMPARE(year.value(u"s_state"_qs).toString(), u"закрыт"_qs);
    QCOMPARE(year.value(u"s_month"_qs).toString(), u"Ноябрь"_qs);
    // s_who starts with the role, the user and the workplace.
    QVERIFY2(year.value(u"s_who"_qs).toString().startsWith(u"администратор, пользователь sys, рабочее место "_qs),
             qPrintable(year.value(u"s_who"_qs).toString()));
    QVERIFY(year.value(u"closed_at"_qs).toDateTime().isValid());
    QVERIFY(year.locate(u"month"_qs, 12));
    QCOMPARE(year.value(u"s_state"_qs).toString(), u"открыт"_qs);
    // An open month has no s_who.
    QVERIFY(year.value(u"s_who"_qs).isNull());

    QVERIFY(months.reopen(2026, 11));
    // reopen likewise returns false when the month is already open.
    QVERIFY(!months.reopen(2026, 11));
    MaintenanceStore(p.db).recalculateAveragePiecework(2026, 12);
    MonthRebuild(p.db).rebuildShifts(2026, 12);

    // One line per command, none per row; November holds 2 positions and 2
    // maintenance records.
    HistoryFilter f{QDate::currentDate(), QDate::currentDate().addDays(1), 0, HistoryKind::All};
    QStringList seen;
    for (const HistoryLine& l : ChangeHistory(p.db).load(f)) {
        // Only command lines are kept; row lines of the same commands are skipped.
        if (l.isCommand())
            seen << u"%1 %2.%3 %4"_qs.arg(l.operation).arg(l.month).arg(l.year).arg(l.rows);
    }
    // The fixture's own rebuilds come first (oldest), then this test's.
    QCOMPARE(seen.mid(0, 4), (QStringList{u"rebuild-shifts 12.2026 2"_qs, u"recalculate 12.2026 1"_qs,
                                          u"reopen 11.2026 4"_qs, u"close 11.2026 4"_qs}));
    // No row-level fatigue update reaches change_log.
    QCOMPARE(p.count(u"select count(*) from accounts_dep.change_log where table_name = 'fatigue' and operation = 'update'"_qs), 0);
}

void TestMonthClose::historyKeepsWhoAndTheValuesBeforeAndAfter()
{
    ClosingPlant p;
    Position pos = p.positionOf(p.recordOf(QDate(2026, 12, 1), 31));
    pos.date = QDate(2026, 12, 15);
    pos.kolVo = 20;
    // add returns the new record's id, which the later change and remove reuse.
    const qint64 id = PositionStore(p.db).add(pos).id;
    pos.kolVo = 25;
    pos.time = 6;
    PositionStore(p.db).change(id, pos);
    PositionStore(p.db).remove(id);

    HistoryFilter f{QDate::currentDate(), QDate::currentDate().addDays(1), 0, HistoryKind::Shifts};
    QList<HistoryLine> lines = ChangeHistory(p.db).load(f);
    // Only lines of this one record are kept, whatever else today's history holds.
    lines.erase(std::remove_if(lines.begin(), lines.end(), [&](const HistoryLine& l) { return l.rowId != id; }),
                lines.end());
    QCOMPARE(lines.size(), 3);
    // Newest first.
    QCOMPARE(lines[0].operation, u"delete"_qs);
    QCOMPARE(lines[1].operation, u"update"_qs);
    QCOMPARE(lines[2].operation, u"insert"_qs);
    for (const HistoryLine& l : lines) {
        QCOMPARE(l.role, u"администратор"_qs);
        QCOMPARE(l.user, u"sys"_qs);
        QCOMPARE(l.worker, 2);
        QCOMPARE(l.workerName, u"Андреев А.А."_qs);
        // Every line, the delete too, still knows the worker and the work date.
        QCOMPARE(l.workDate, QDate(2026, 12, 15));
    }
    const HistoryLine& change = lines[1];
    QCOMPARE(change.changedText(), u"Кол-во, Время (ч.)"_qs);
    // Only the changed columns appear: Кол-во from 20 to 25 and Время from the seeded 4 to 6.
    QCOMPARE(change.beforeText(), u"Кол-во: 20; Время (ч.): 4"_qs);
    QCOMPARE(change.afterText(), u"Кол-во: 25; Время (ч.): 6"_qs);
    QVERIFY(lines[2].afterText().contains(u"Кол-во: 20"_qs));
    // An insert has no before text and a delete no after text.
    QVERIFY(lines[2].beforeText().isEmpty());
    QVERIFY(lines[0].beforeText().contains(u"Кол-во: 25"_qs));
    QVERIFY(lines[0].beforeText().contains(u"Дата: 15.12.2026"_qs));
    QVERIFY(lines[0].afterText().isEmpty());
}

void TestMonthClose::historyFiltersByWorkerAndKind()
{
    ClosingPlant p;
    const HistoryFilter today{QDate::currentDate(), QDate::currentDate().addDays(1), 0, HistoryKind::All};
    // Lists today's history as table and operation for a given filter.
    const auto ops = [&](HistoryFilter f) {
        QStringList seen;
        for (const HistoryLine& l : ChangeHistory(p.db).load(f))
            seen << l.table + u' ' + l.operation;
        return seen;
    };
    // A record moved from worker 2 to worker 3 counts for both.
    const qint64 id = p.recordOf(QDate(2026, 12, 1), 31);
    Position pos = p.positionOf(id);
    pos.workerId = 3;
    // Moving December's record from worker 2 to worker 3 is one update line.
    expectDone(PositionStore(p.db).change(id, pos));
    // A norm change written straight through side() is still logged, as the norms filter shows.
    p.side().exec(u"update accounts_dep.norm set price = 160 where o_id = 7777"_qs);
    HistoryFilter worker3 = today;
    worker3.worker = 3;
    QVERIFY(ops(worker3).contains(u"smena update"_qs));
    HistoryFilter worker2 = today;
    worker2.worker = 2;
    QVERIFY(ops(worker2).contains(u"smena update"_qs));
    HistoryFilter worker1 = today;
    worker1.worker = 1;
    // Worker 1 has no line today.
    QVERIFY(ops(worker1).isEmpty());
    HistoryFilter norms = today;
    norms.kind = HistoryKind::Norms;
    // The norms kind keeps only the norm update, not the smena one.
    QCOMPARE(ops(norms), QStringList{u"norm update"_qs});
    HistoryFilter rebuilds = today;
    rebuilds.kind = HistoryKind::Rebuilds;
    QCOMPARE(ops(rebuilds).size(), 6); // the fixture's three months, two rebuilds each
    HistoryFilter yesterday{QDate::currentDate().addDays(-1), QDate::currentDate(), 0, HistoryKind::All};
    // A range ending on today's date leaves out today's lines, so the end date is not included.
    QVERIFY(ops(yesterday).isEmpty());
}

QTEST_GUILESS_MAIN(TestMonthClose)
#include "tst_month_close.moc"
