#pragma once

#include "core/decimal.h"
#include "data/database.h"
#include "register/position_store.h"

#include <optional>

namespace tabel {

// The helper workers listed for a saved position (scratch entries in
// accounts_dep.person_temp keyed by the position's id) and their share lines
// (shift records of operation 7779).
class HelperStore {
public:
    explicit HelperStore(Database& db) : m_db(db) {}

    // The helper list's statement; parameter s_id is the position's id.
    static const QString& listSql();

    // Lists a helper with his hourly rate and hours.
    void addEntry(qint64 positionId, qint64 workerId, const Decimal& rate, const Decimal& hours);
    void removeEntry(qint64 entryId);
    // Drops the position's entries that were not saved.
    void dropEntries(qint64 positionId);

    // Turns every entry of the position into a share line of that helper,
    // on the position's product, date, shift and colour, paid hours × rate,
    // and empties the list; the helpers' hours timesheet cells follow. One
    // transaction. Returns the number of share lines written; nothing when
    // the position was deleted at another workplace meanwhile (its entries
    // are dropped then, no share line is written).
    std::optional<int> saveEntries(qint64 positionId, const Position& position);

    // Whether this connection may work on the position's list: false while
    // another workplace has the same position's helpers open.
    bool claim(qint64 positionId);
    void release(qint64 positionId);

private:
    Database& m_db;
};

} // namespace tabel
