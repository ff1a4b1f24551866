#pragma once

#include "data/database.h"

#include <QDate>
#include <QList>

#include <cstdint>

namespace tabel {

// Advisory locks of the commands that two workplaces may run at once. Every
// lock is a two-int key: the first int names the kind, the second the thing
// locked. The kinds:
//
//   kMonthLock     (year * 100 + month) — the hours timesheet rows of a month.
//                  A cell upkeep holds it shared for the rest of its
//                  transaction; a month rebuild takes it exclusive, so the
//                  two wait for each other and a rebuild never interleaves
//                  with an upkeep of that month.
//   kCellLock      cellKey(worker, shift, year, month) — one hours timesheet
//                  row; maintenanceCellKey(...) for a maintenance row. Taken exclusive, after the month, before the row is
//                  looked for, so two first saves of a worker's month never
//                  both insert the row.
//   kPositionLock  positionKey(date, shift, worker, product, operation,
//                  colour) — a shift record's identity. Taken exclusive
//                  before the duplicate check, so two saves of the same
//                  position cannot both pass it.
//   kPainterLock   worker number — a painter whose shares are being entered.
//                  A session lock held while the painting dialog works on
//                  him; another workplace is refused, so no client deletes
//                  another's shares.
//   kHelperLock    shift record id — the helper list of a saved position, a
//                  session lock like the painter's.
//   kOperationLock operationKey(type, product kind, product) — an
//                  operation's identity in the price list. Taken exclusive
//                  before the duplicate check, so two workplaces cannot both
//                  create (or change an operation into) the same one.
//
// Transaction locks of one command are all taken in one statement, in the
// order position, months, cells (an operation's lock is taken alone), each
// kind by ascending key; every command
// that also locks a shift record's row does that first. One order
// everywhere keeps commands from waiting on each other in a circle.
//
// The keys are hashes: two different things may share a key, which only
// makes them wait for each other.
enum LockKind : int {
    kPositionLock = 780101,
    kMonthLock = 780102,
    kCellLock = 780103,
    kPainterLock = 780104,
    kHelperLock = 780105,
    kOperationLock = 780106,
};

int monthKey(int year, int month);
int cellKey(qint64 worker, int shift, int year, int month);
int maintenanceCellKey(qint64 worker, int kind, int night, qint64 group, int year, int month);
int positionKey(const QDate& date, int shift, qint64 worker, qint64 product, qint64 operation, int colour);
int operationKey(qint64 type, int productKind, qint64 product);

// One hours timesheet cell: a worker's hours of one date in one shift.
struct CellRef {
    qint64 worker = 0;
    int shift = 0;
    QDate date;
    friend bool operator==(const CellRef&, const CellRef&) = default;
};

// One maintenance hours timesheet cell: a worker's hours of one kind (7777
// maintenance work, 7778 average piecework), night flag and nomenclature
// group on one date. Its row has shift 0.
struct MaintenanceCellRef {
    qint64 worker = 0;
    int kind = 0;
    int night = 0;
    qint64 group = 0;
    QDate date;
    friend bool operator==(const MaintenanceCellRef&, const MaintenanceCellRef&) = default;
};

// Collects the transaction locks of one command and takes them in the one
// order, in one statement. Must run inside the command's transaction.
class CommandLocks {
public:
    CommandLocks& position(int key);
    CommandLocks& operation(int key);
    // The whole month, exclusive: waits for the month's commands in progress.
    CommandLocks& month(int year, int month);
    // The month shared, the row exclusive.
    CommandLocks& cell(const CellRef& cell);
    CommandLocks& cell(const MaintenanceCellRef& cell);
    void take(Database& db) const;
    bool isEmpty() const { return m_locks.isEmpty(); }

private:
    struct Lock {
        int kind;
        int key;
        bool shared;
    };
    QList<Lock> m_locks;
};

// Session locks (kPainterLock, kHelperLock): true when this connection now
// holds the lock, false when another one does.
bool tryLockSession(Database& db, LockKind kind, qint64 key);
void unlockSession(Database& db, LockKind kind, qint64 key);

} // namespace tabel
