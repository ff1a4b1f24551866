#pragma once

#include "data/database.h"
#include "timesheet/timesheet_locks.h"

#include <QDate>

namespace tabel {

// Keeps single cells of the hours timesheet in step with the records: the
// cell of a worker's day holds the sum of the hours of his records of that
// day (shift records' `time`, maintenance records' `cnt`), 0 when none are
// left.
//
// Two forms, as the office knows them:
//  - after a save the cell is written, and the worker's row for the month is
//    created when he has none;
//  - after a delete (and for the cell a changed record left) only an existing
//    row is written: no row is created for a day without hours.
//
// Every call is one statement. Run it inside the command's transaction,
// after the record is written, with the cell's locks taken through
// CommandLocks::cell() before the record was written:
// then two workplaces never both create the first row of a month, and a
// month rebuild waits for the command or the command for it.
class CellUpkeep {
public:
    explicit CellUpkeep(Database& db) : m_db(db) {}

    void afterSave(const CellRef& cell);
    void afterDelete(const CellRef& cell);

    void afterSave(const MaintenanceCellRef& cell);
    void afterDelete(const MaintenanceCellRef& cell);

private:
    Database& m_db;
};

} // namespace tabel
