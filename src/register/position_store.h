#pragma once

#include "core/decimal.h"
#include "data/database.h"
#include "timesheet/timesheet_locks.h"

#include <QDate>

namespace tabel {

// One shift record as the position dialog writes it.
struct Position {
    qint64 workerId = 0;
    qint64 izdelId = 0;
    qint64 operId = 0;
    Decimal cena; // piece price; stored to 4 places
    int kolVo = 0;
    int brak = 0;
    int time = 0;
    int color = 0;
    QDate date;
    int shift = 1;

    CellRef cell() const { return {workerId, shift, date}; }
};

// Writes, rewrites and deletes shift records. Every command is one
// transaction together with the hours timesheet cells it touches, under
// the locks that keep two workplaces from both passing the duplicate check
// or both creating a worker's first row of a month.
class PositionStore {
public:
    enum class Outcome {
        Done,
        Duplicate, // the same worker, product, operation, date, shift and colour exist
        Gone,      // the record was deleted at another workplace meanwhile
        ReferenceGone, // the worker or the operation was deleted at another workplace
    };
    struct Result {
        Outcome outcome = Outcome::Done;
        qint64 id = 0; // the record written
    };

    explicit PositionStore(Database& db) : m_db(db) {}

    Result add(const Position& p);
    // Rewrites record `id`. When the record moves to another worker, date or
    // shift, the cell it leaves is written again as well.
    Result change(qint64 id, const Position& p);
    Result remove(qint64 id);

private:
    // The cell a record is in now, its row locked for the command; nothing
    // when the record is gone.
    std::optional<CellRef> lockRecord(qint64 id);
    // Why a write changed nothing.
    Outcome refusal(const Position& p);

    Database& m_db;
};

} // namespace tabel
