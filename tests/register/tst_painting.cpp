#include "register/painting_store.h"
#include "support/plant.h"
#include "timesheet/month_rebuild.h"
#include "timesheet/timesheet_locks.h"

#include <QTest>

using namespace tabel;

namespace {

// The painter (1) and three workers of one date: shift 2 holds welding
// (type 1), painting (type 2) and priming (type 3) output, one painting
// line of no hours, and shift 1 and another date hold painting the list
// must not offer.
struct Paintshop : test::Plant {
    QDate day = QDate(2026, 12, 9);
    Paintshop()
        : test::Plant(uR"(
            insert into accounts_dep.person (id, fio) values (1, 'Малярова М.М.'), (2, 'Андреев А.А.'), (3, 'Борисов Б.Б.'), (4, 'Васильев В.В.');
            insert into cmn_classifier.item (id, s_caption) values (101, 'Стеллажи');
            insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, massa, id_class_item) values (1001, 'Стеллаж СТ-1', 12.5, 101);
            insert into accounts_dep.vid_oper (id, vid) values (1, 'Сварка');
            insert into accounts_dep.oper (id, vid, naimen, i_id) values (31, 1, 0, 1001), (32, 2, 0, 1001), (33, 3, 0, 1001);
            insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time) values
                (2, 1001, 31, 5, 10, 0, '2026-12-09', 2, 0, 4),
                (2, 1001, 32, 12, 11, 1, '2026-12-09', 2, 7, 6),
                (3, 1001, 33, 10, 10, 0, '2026-12-09', 2, 0, 3),
                (4, 1001, 32, 1, 5, 0, '2026-12-09', 2, 7, 0),
                (3, 1001, 32, 9, 9, 0, '2026-12-09', 1, 7, 8),
                (3, 1001, 32, 9, 9, 0, '2026-12-10', 2, 7, 8);
        )"_qs)
    {
    }

    // The output row of a worker and operation type, made current.
    ShareSource source(PaintingStore& store, qint64 worker, qint64 type)
    {
        ResultSet& out = store.output();
        for (int r = 1; r <= out.rowCount(); ++r) {
            out.goToRow(r);
            const auto s = store.currentSource();
            if (s && s->worker == worker && s->operationType == type)
                return *s;
        }
        qFatal("no output row %lld/%lld", worker, type);
    }

    int cell(qint64 worker, int shift)
    {
        return count(u"select coalesce(sum(d9), -1) from accounts_dep.h_tabel where w_id=:w and smena=:s and month=12 and year=2026"_qs,
                     {{u"w"_qs, worker}, {u"s"_qs, shift}});
    }
    int temp() { return count(u"select count(*) from accounts_dep.painting_temp"_qs); }
    int records(int marker) { return count(u"select count(*) from accounts_dep.smena where o_id=:m"_qs, {{u"m"_qs, marker}}); }
};

QStringList workersOffered(PaintingStore& store)
{
    QStringList seen;
    ResultSet& out = store.output();
    for (int r = 0; r < out.rowCount(); ++r)
        seen << u"%1/%2"_qs.arg(out.value(r, u"w_id"_qs).toString(), out.value(r, u"v_id"_qs).toString());
    seen.sort();
    return seen;
}

} // namespace

class TestPainting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paintingOffersPaintingTypesOnly();
    void saveWritesOneShareLineAndCell();
    void brigadeOfTwoShares();
    void zeroHoursGivesNoShare();
    void failureLeavesNothing();
    void secondWorkplaceIsRefused();
    void reconnectKeepsThePainterHeld();
};

void TestPainting::paintingOffersPaintingTypesOnly()
{
    Paintshop p;
    PaintingStore store(p.db);
    store.openOutput(2, p.day, ShareMode::Painting);
    QCOMPARE(workersOffered(store), (QStringList{u"2/2"_qs, u"3/3"_qs, u"4/2"_qs}));
    store.openOutput(2, p.day, ShareMode::Brigade);
    QCOMPARE(workersOffered(store), (QStringList{u"2/1"_qs, u"2/2"_qs, u"3/3"_qs, u"4/2"_qs}));
    store.openOutput(2, p.day.addDays(2), ShareMode::Brigade);
    QVERIFY(store.output().isEmpty());
    QVERIFY(!store.currentSource());
}

void TestPainting::saveWritesOneShareLineAndCell()
{
    Paintshop p;
    p.seed(u"insert into accounts_dep.painting_temp (id_p, id_w, v_id, f_count, f_time) values (1, 3, 2, 99, 1);"_qs);
    PaintingStore store(p.db);
    QVERIFY(store.takePainter(1));
    QCOMPARE(p.temp(), 0); // what a workplace that ended left behind
    store.openOutput(2, p.day, ShareMode::Painting);
    // 120.00 in 6 hours: 20.00 an hour.
    QCOMPARE(int(store.addShare(p.source(store, 2, 2))), int(PaintingStore::AddOutcome::Added));
    QCOMPARE(store.shares().rowCount(), 1);
    QCOMPARE(store.shares().value(u"w_fio"_qs).toString(), u"Андреев А.А."_qs);
    QCOMPARE(store.shares().value(u"f_count"_qs).toString(), u"120.00"_qs);
    QCOMPARE(store.currentTotals()->hours.toString(), u"6"_qs);

    const int before = p.db.statementCount();
    const auto saved = store.save({p.day, 2, 8, ShareMode::Painting});
    QVERIFY(p.db.statementCount() - before <= 12); // statements prepared on first use
    QVERIFY(saved);
    QCOMPARE(saved->price.toString(2), u"192.00"_qs);
    QCOMPARE(p.records(7780), 1);
    QCOMPARE(p.scalar(u"select concat_ws('|', w_id, i_id, o_id, color, cena, kol_vo, brak, data, smena, time, ok, prize) "
                      "from accounts_dep.smena where id=:id"_qs, {{u"id"_qs, saved->id}}).toString(),
             u"1|7780|7780|7780|192|1|0|2026-12-09|2|8|no|0"_qs);
    QCOMPARE(p.temp(), 0);
    QCOMPARE(p.cell(1, 2), 8);
    // The cell is what a rebuild of the month gives.
    MonthRebuild(p.side()).rebuildShifts(2026, 12);
    QCOMPARE(p.cell(1, 2), 8);
    // Saving again with the shares gone writes nothing.
    QVERIFY(!store.save({p.day, 2, 8, ShareMode::Painting}));
    QCOMPARE(p.records(7780), 1);

    // Another save for the same day: a fixed handful of round trips, and
    // the cell holds both records.
    QVERIFY(store.takePainter(1));
    store.addShare(p.source(store, 3, 3));
    const int warm = p.db.statementCount();
    QVERIFY(store.save({p.day, 2, 4, ShareMode::Painting}));
    QCOMPARE(p.db.statementCount() - warm, 7);
    QCOMPARE(p.cell(1, 2), 12);
}

void TestPainting::brigadeOfTwoShares()
{
    Paintshop p;
    PaintingStore store(p.db);
    QVERIFY(store.takePainter(1));
    store.openOutput(2, p.day, ShareMode::Brigade);
    QCOMPARE(int(store.addShare(p.source(store, 2, 1))), int(PaintingStore::AddOutcome::Added)); // 50.00 in 4 h
    QCOMPARE(int(store.addShare(p.source(store, 3, 3))), int(PaintingStore::AddOutcome::Added)); // 100.00 in 3 h
    QCOMPARE(store.shares().rowCount(), 2);
    store.removeShare(store.shares().value(0, u"id"_qs).toLongLong());
    store.addShare(p.source(store, 2, 1));
    // (50.00 + 99.99) x 0.7 x 8 / 7 hours, rounded once.
    const auto saved = store.save({p.day, 2, 8, ShareMode::Brigade});
    QVERIFY(saved);
    QCOMPARE(saved->price.toString(2), u"119.99"_qs);
    QCOMPARE(p.records(7781), 1);
    QCOMPARE(p.records(7780), 0);
}

void TestPainting::zeroHoursGivesNoShare()
{
    Paintshop p;
    PaintingStore store(p.db);
    QVERIFY(store.takePainter(1));
    store.openOutput(2, p.day, ShareMode::Painting);
    QCOMPARE(int(store.addShare(p.source(store, 4, 2))), int(PaintingStore::AddOutcome::NoHours));
    QCOMPARE(p.temp(), 0);
    QVERIFY(!store.save({p.day, 2, 8, ShareMode::Painting}));
    QCOMPARE(p.records(7780), 0);
}

void TestPainting::failureLeavesNothing()
{
    Paintshop p;
    // The timesheet refuses to be written: the last step of the save fails.
    p.seed(uR"(create function accounts_dep.refuse() returns trigger language plpgsql as
                 $$ begin raise exception 'timesheet refused'; end $$;
               create trigger refuse before insert or update on accounts_dep.h_tabel
                 for each row execute function accounts_dep.refuse();)"_qs);
    PaintingStore store(p.db);
    QVERIFY(store.takePainter(1));
    store.openOutput(2, p.day, ShareMode::Painting);
    store.addShare(p.source(store, 2, 2));
    QVERIFY_THROWS_EXCEPTION(DbError, store.save({p.day, 2, 8, ShareMode::Painting}));
    QCOMPARE(p.records(7780), 0);
    QCOMPARE(p.temp(), 1); // the share waits for another try
    QCOMPARE(p.cell(1, 2), -1);
}

void TestPainting::secondWorkplaceIsRefused()
{
    Paintshop p;
    Database other(p.fresh.settings(), u"second"_qs);
    other.open();
    PaintingStore first(p.db);
    PaintingStore second(other);
    QVERIFY(first.takePainter(1));
    first.openOutput(2, p.day, ShareMode::Painting);
    first.addShare(p.source(first, 2, 2));

    QVERIFY(!second.takePainter(1));
    QCOMPARE(second.painter(), qint64(0));
    QCOMPARE(p.temp(), 1); // the first workplace's share stays
    QVERIFY(second.takePainter(3)); // another painter is free

    // Closing lets the painter go.
    first.releasePainter();
    QCOMPARE(p.temp(), 0);
    QVERIFY(second.takePainter(1));
    QVERIFY(!first.takePainter(1));
    second.openOutput(2, p.day, ShareMode::Painting);
    second.addShare(p.source(second, 2, 2));

    // A workplace that lost its hold (a dropped connection) cannot save
    // what another one now works on.
    unlockSession(other, kPainterLock, 1);
    QVERIFY(tryLockSession(p.db, kPainterLock, 1));
    QVERIFY_THROWS_EXCEPTION(DbError, second.save({p.day, 2, 8, ShareMode::Painting}));
    QCOMPARE(p.records(7780), 0);
    QCOMPARE(p.temp(), 1);
}

// A dropped connection ends the session's hold on the painter. The save
// after the reconnect takes him again, so a second workplace stays refused;
// when the second one took him meanwhile, the save is refused instead.
void TestPainting::reconnectKeepsThePainterHeld()
{
    Paintshop p;
    Database other(p.fresh.settings(), u"second"_qs);
    other.open();
    PaintingStore first(p.db);
    PaintingStore second(other);
    const auto dropFirst = [&] {
        const QVariant pid = p.db.scalar(u"select pg_backend_pid()"_qs);
        p.side().exec(u"select pg_terminate_backend(:pid)"_qs, {{u"pid"_qs, pid}});
        QTRY_VERIFY(p.count(u"select count(*) from pg_stat_activity where pid = :pid"_qs, {{u"pid"_qs, pid}}) == 0);
        // The first command finds the connection gone; the next reconnects.
        QVERIFY_THROWS_EXCEPTION(DbError, p.db.scalar(u"select 1"_qs));
    };

    QVERIFY(first.takePainter(1));
    first.openOutput(2, p.day, ShareMode::Painting);
    first.addShare(p.source(first, 2, 2));
    dropFirst();
    QVERIFY(first.save({p.day, 2, 8, ShareMode::Painting}));
    QCOMPARE(p.records(7780), 1);
    QVERIFY(!second.takePainter(1));

    first.openOutput(2, p.day, ShareMode::Painting);
    first.addShare(p.source(first, 2, 2));
    dropFirst();
    QVERIFY(second.takePainter(1));
    QVERIFY_THROWS_EXCEPTION(DbError, first.save({p.day, 2, 8, ShareMode::Painting}));
    QCOMPARE(p.records(7780), 1);
}

QTEST_GUILESS_MAIN(TestPainting)
#include "tst_painting.moc"
