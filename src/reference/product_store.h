#pragma once

#include "core/decimal.h"
#include "data/data_module.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tabel {

// The statements behind the product list and card. Products live in the
// ERP's goods table and are read back through accounts_dep.izdel.
class ProductStore {
public:
    explicit ProductStore(DataModule& dm) : m_dm(dm) {}

    // The card's group lookup reads the whole classifier and keeps on the
    // client only the groups still in use.
    static const QString& groupsSql();
    static bool isChoosableGroup(const ResultSet& rs, const ResultSet::Row& row);

    // The duplicate count: `brand` is compared in upper case with every
    // stored brand, the product being changed excluded.
    static const QString& duplicateSql(bool changing);
    static Params duplicateParams(const QString& brand, std::optional<qint64> changingId);
    bool brandTaken(const QString& brand, std::optional<qint64> changingId);

    // The mass as typed ("," or "." as separator); nothing when the text is
    // not a plain non-negative number the column holds (up to 12 digits
    // before the separator and 6 after).
    static std::optional<Decimal> parseMass(const QString& text);

    enum class Saved {
        Done,
        GroupGone,   // the chosen group was deleted on another workplace
        ProductGone, // change only: the product itself was deleted meanwhile
    };
    // The group is locked while the product is written, so a group deleted
    // on another workplace at the same moment is either still there or
    // refused, and the product is never left without one.
    Saved add(const QString& brand, const Decimal& mass, qint64 groupId);
    Saved change(qint64 id, const QString& brand, const Decimal& mass, qint64 groupId);

    // The delete dialogue asks about operations and shift records. The
    // shift check counts from the 1st of the previous month of the year
    // 2000 (January: December), which in effect counts every record.
    static QDate shiftCheckSince(const QDate& today);
    int operationCount(qint64 id);
    int shiftCount(qint64 id, const QDate& since);

    // What the operator agreed to delete.
    struct Removal {
        bool operations = false;
        bool shifts = false;
        bool product = false;
        bool any() const { return operations || shifts || product; }
    };
    // What stayed of it: shift records that stay keep their operations and
    // the product, or their pay would vanish from the register.
    struct Removed {
        bool missing = false;     // the product was deleted elsewhere meanwhile
        int operationsKept = 0;   // asked for, but shift records use them
        bool productKept = false; // asked for, but shift records use it
    };
    // One transaction under the product's and its operations' row locks,
    // every check made there: shift records first, then the operations no
    // shift record uses (with their norms), then the product if no shift
    // record names it or its operations.
    Removed remove(qint64 id, const Removal& what);

private:
    DataModule& m_dm;
};

} // namespace tabel
