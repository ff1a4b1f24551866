/*
 * Derives the integer keys of the advisory locks and takes the locks. Month keys are plain
 * arithmetic; the other keys hash their parts with KeyHash, so two different things can share a
 * key. CommandLocks gathers kind, key and shared-flag entries, and take() sorts them, drops
 * duplicates and takes them all with one select of transaction-level lock calls. tryLockSession
 * and unlockSession take and release one session-level lock at a time.
 */
#include "timesheet/timesheet_locks.h"

#include <algorithm>

namespace tabel {
namespace {

// FNV-1a over the values' bytes, folded to a signed 32-bit key.
class KeyHash {
public:
    // Each value is fed as 8 bytes, lowest first. An int is widened to qint64 first, so the same
    // number hashes the same whether it arrives as an int or a qint64.
    KeyHash& add(qint64 v)
    {
        for (int i = 0; i < 8; ++i) {
            m_h ^= std::uint64_t((v >> (8 * i)) & 0xff);
            m_h *= 1099511628211ull;
        }
        return *this;
    }
    // Folds the high 32 bits into the low ones by XOR, keeps the low 32 bits and reads them as a
    // signed int.
    int key() const { return int(std::int32_t(std::uint32_t(m_h ^ (m_h >> 32)))); }

private:
    std::uint64_t m_h = 14695981039346656037ull;
};

// Position sorts before month and month before cell; every other kind, such as an operation lock,
// sorts after them.
int kindOrder(int kind)
{
    switch (kind) {
    case kPositionLock: return 0;
    case kMonthLock: return 1;
    case kCellLock: return 2;
    default: return 3;
    }
}

} // namespace

// For month 3, the key is year * 100 + 3. Months 1 to 12 never reach the next year's keys, so
// month keys never collide.
int monthKey(int year, int month)
{
    return year * 100 + month;
}

int cellKey(qint64 worker, int shift, int year, int month)
{
    return KeyHash().add(worker).add(shift).add(year).add(month).key();
}

int maintenanceCellKey(qint64 worker, int kind, int night, qint64 group, int year, int month)
{
    // Shift 0 in the hash: a maintenance row never shares a key with a
    // shift row of the same worker by construction, only by chance.
    return KeyHash().add(worker).add(0).add(kind).add(night).add(group).add(year).add(month).key();
}

int positionKey(const QDate& date, int shift, qint64 worker, qint64 product, qint64 operation, int colour)
{
    // The Julian day number turns the date into one integer for the hash.
    return KeyHash().add(date.toJulianDay()).add(shift).add(worker).add(product).add(operation).add(colour).key();
}

int operationKey(qint64 type, int productKind, qint64 product)
{
    return KeyHash().add(type).add(productKind).add(product).key();
}

CommandLocks& CommandLocks::operation(int key)
{
    m_locks << Lock{kOperationLock, key, false};
    return *this;
}

CommandLocks& CommandLocks::month(int year, int month)
{
    m_locks << Lock{kMonthLock, monthKey(year, month), false};
    return *this;
}

CommandLocks& CommandLocks::position(int key)
{
    m_locks << Lock{kPositionLock, key, false};
    return *this;
}

CommandLocks& CommandLocks::cell(const CellRef& c)
{
    // The month is held shared so upkeeps of different cells run side by side, while a month
    // rebuild's exclusive lock waits for them.
    m_locks << Lock{kMonthLock, monthKey(c.date.year(), c.date.month()), true};
    m_locks << Lock{kCellLock, cellKey(c.worker, c.shift, c.date.year(), c.date.month()), false};
    return *this;
}

CommandLocks& CommandLocks::cell(const MaintenanceCellRef& c)
{
    m_locks << Lock{kMonthLock, monthKey(c.date.year(), c.date.month()), true};
    m_locks << Lock{kCellLock, maintenanceCellKey(c.worker, c.kind, c.night, c.group, c.date.year(), c.date.month()), false};
    return *this;
}

// An empty list issues no statement. Sorting orders entries by kindOrder and then by key. unique
// then drops adjacent entries with the same kind and key, so a month named by several cells is
// locked once.
void CommandLocks::take(Database& db) const
{
    if (m_locks.isEmpty())
        return;
    QList<Lock> locks = m_locks;
    std::sort(locks.begin(), locks.end(), [](const Lock& a, const Lock& b) {
        if (kindOrder(a.kind) != kindOrder(b.kind))
            return kindOrder(a.kind) < kindOrder(b.kind);
        return a.key < b.key;
    });
    locks.erase(std::unique(locks.begin(), locks.end(),
                            [](const Lock& a, const Lock& b) { return a.kind == b.kind && a.key == b.key; }),
                locks.end());
    // The select list runs left to right, so the locks come in this order.
    QStringList calls;
    Params params;
    for (int i = 0; i < locks.size(); ++i) {
        const Lock& l = locks[i];
        // The second arg fills both %2 placeholders. For example, a shared month lock at i = 0
        // becomes pg_advisory_xact_lock_shared(:k0, :v0).
        calls << u"%1(:k%2, :v%2)"_qs.arg(l.shared ? u"pg_advisory_xact_lock_shared"_qs : u"pg_advisory_xact_lock"_qs)
                     .arg(i);
        params.insert(u"k%1"_qs.arg(i), l.kind);
        params.insert(u"v%1"_qs.arg(i), l.key);
    }
    db.scalar(u"select "_qs + calls.join(u", "_qs), params);
}

bool tryLockSession(Database& db, LockKind kind, qint64 key)
{
    // A session lock outlasts the transaction and holds until pg_advisory_unlock or until the
    // connection ends. The try form returns false at once instead of waiting.
    return db.scalar(u"select pg_try_advisory_lock(:kind, :key)"_qs,
                     {{u"kind"_qs, int(kind)}, {u"key"_qs, int(key)}})
        .toBool();
}

void unlockSession(Database& db, LockKind kind, qint64 key)
{
    db.scalar(u"select pg_advisory_unlock(:kind, :key)"_qs, {{u"kind"_qs, int(kind)}, {u"key"_qs, int(key)}});
}

} // namespace tabel
