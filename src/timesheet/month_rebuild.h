#pragma once

#include "data/database.h"

#include <functional>

namespace tabel {

// Rebuilds a month's hours timesheet rows from the records, replacing what
// the cell upkeep wrote: one row per key with records in the month, each
// day's hours in its column, null on days without records; keys without
// records lose their rows.
//
// Each rebuild is one transaction of a fixed handful of statements whatever
// the month's size: it either replaces the month's rows whole or leaves them
// as they were. It holds the month's lock exclusively, so a record saved at
// another workplace meanwhile either waits for the rebuild and then writes
// its cell into the new rows, or is committed before the rebuild reads the
// records. A closed month is refused (DbError); a rebuild leaves one line
// in the history of changes.
class MonthRebuild {
public:
    // Called with (step, steps) as the rebuild goes.
    using Progress = std::function<void(int step, int steps)>;

    explicit MonthRebuild(Database& db) : m_db(db) {}

    // The shift rows (shifts 1 to 4, overtime included) from the shift
    // records; the maintenance rows stay. Returns the rows written.
    int rebuildShifts(int year, int month, const Progress& progress = {});
    // The maintenance and average-piecework rows (kind, night flag and
    // nomenclature group per worker) from the maintenance records; the shift
    // rows stay. Returns the rows written.
    int rebuildMaintenance(int year, int month, const Progress& progress = {});

    static constexpr int kSteps = 4;

private:
    int rebuild(int year, int month, const QString& deleteSql, const QString& insertSql, const QString& operation,
                const Progress& progress);

    Database& m_db;
};

} // namespace tabel
