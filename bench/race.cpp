// tabel-race: two workplaces saving at the same moment, many times over
// (bench/race.sh). Each round has two races, each between two connections
// released together:
//  - both save the same position (same worker, product, operation, date,
//    shift, colour): one record may come of it;
//  - both save different positions of one worker whose month has no hours
//    timesheet row yet: one row may come of it, holding both positions' hours.
// Prints what the database holds afterwards; any duplicate is a failure.
#include "register/position_store.h"

#include <QCoreApplication>
#include <QDate>

#include <barrier>
#include <cstdio>
#include <thread>

using namespace tabel;

namespace {

Position position(qint64 worker, qint64 operId, int hours)
{
    Position p;
    p.workerId = worker;
    p.izdelId = 1001;
    p.operId = operId;
    p.cena = Decimal::fromInt(2);
    p.kolVo = 10;
    p.time = hours;
    p.date = QDate(2026, 11, 17);
    p.shift = 1;
    return p;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ConnectionSettings settings;
    int rounds = 1000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--db")
            settings.database = args[i + 1];
        else if (args[i] == u"--host")
            settings.server = args[i + 1];
        else if (args[i] == u"--rounds")
            rounds = args[i + 1].toInt();
    }
    std::barrier sync(2);
    int failures = 0;
    auto workplace = [&](int side) {
        try {
            Database db(settings, u"race%1"_qs.arg(side));
            db.open();
            PositionStore store(db);
            for (int round = 0; round < rounds; ++round) {
                sync.arrive_and_wait();
                store.add(position(100000 + round, 30, 4));
                sync.arrive_and_wait();
                store.add(position(200000 + round, 30 + side, 4 + side));
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "workplace %d: %s\n", side, e.what());
            ++failures;
            sync.arrive_and_drop();
        }
    };
    std::thread a(workplace, 0);
    std::thread b(workplace, 1);
    a.join();
    b.join();

    Database db(settings, u"count"_qs);
    db.open();
    const auto n = [&db](const char* sql) { return db.scalar(QString::fromUtf8(sql)).toInt(); };
    const int samePosition = n("select count(*) from accounts_dep.smena where w_id between 100000 and 199999");
    const int duplicateRecords = n(R"(select count(*) - count(distinct (w_id, i_id, o_id, data, smena, color))
                                        from accounts_dep.smena where w_id between 100000 and 199999)");
    const int rows = n("select count(*) from accounts_dep.h_tabel where smena = 1");
    const int duplicateRows = n(R"(select count(*) - count(distinct (w_id, smena, month, year))
                                     from accounts_dep.h_tabel where smena = 1)");
    const int wrongCells = n(R"(select count(*) from accounts_dep.h_tabel
                                 where smena = 1 and d17 is distinct from case when w_id >= 200000 then 9 else 4 end)");
    std::printf("races: %d rounds x 2 (same position; first timesheet row)\n", rounds);
    std::printf("same position: %d records, %d duplicates\n", samePosition, duplicateRecords);
    std::printf("timesheet rows: %d rows, %d duplicates, %d cells not the day's hours\n", rows, duplicateRows, wrongCells);
    const bool ok = failures == 0 && duplicateRecords == 0 && duplicateRows == 0 && wrongCells == 0
        && samePosition == rounds && rows == 2 * rounds;
    std::printf("%s\n", ok ? "no duplicates" : "FAILED");
    return ok ? 0 : 1;
}
