#pragma once

#include "core/decimal.h"
#include "core/pay_factors.h"
#include "data/data_module.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace tabel {

class WorkbookExport;

// 0 is "Готовая продукция", anything else "Заготовки".
QString productKindText(int naimen);

// What choosing an operation hands to the position dialog: everything it
// shows and stores of the operation, so it never reads the list's rows.
struct PriceChoice {
    qint64 izdelId = 0;
    qint64 operId = 0;
    qint64 vidId = 0;
    int naimen = 0;
    QString marka;         // trimmed
    QString vid;           // trimmed
    Decimal normPrice;     // the lowest norm price
    Decimal cena;          // normPrice with the shift's factors
    QString operationText; // "марка; вид; Готовая продукция|Заготовки"
};

// What makes an operation: type, product kind and product.
struct OperationFields {
    qint64 vidId = 0;
    int naimen = 0;
    qint64 izdelId = 0;
};

// Operations (one kind of work on one product for one product kind), the
// price list's hand-over and its spreadsheet.
class PriceStore {
public:
    enum class Outcome {
        Saved,
        Duplicate, // another operation has the same type, kind and product
        Unpriced,  // add only: that operation exists but has no norm yet
        Reserved,  // reserved rows are never changed
        Gone,      // change only: deleted on another workplace meanwhile
    };
    struct Result {
        Outcome outcome = Outcome::Saved;
        qint64 id = 0; // the saved operation, or the unpriced one found
    };

    explicit PriceStore(DataModule& dm) : m_dm(dm) {}

    // The duplicate check and the write are one transaction under the
    // identity's lock (type, kind, product): two workplaces saving the same
    // operation at once make one, the other is told it is a duplicate.
    Result add(const OperationFields& f);
    Result change(qint64 id, const OperationFields& f);
    enum class Removal {
        Removed,  // with its norms
        Reserved, // reserved rows stay
        InUse,    // shift records name it: their pay would vanish with it
        Missing,  // deleted on another workplace meanwhile
    };
    // One transaction: the operation's row is locked first (a norm added on
    // another workplace waits for it, then finds the operation gone), then
    // the shift records are checked and the norms and the operation go.
    Removal remove(qint64 id);

    // From the current row of a price list (the Oper statement's rows);
    // nothing on an empty list or a reserved operation.
    std::optional<PriceChoice> choiceFromRow(const ResultSet& list, bool dayOff, int shift);

    // Every operation, with or without norms, into a new workbook "Цены".
    // Throws ExportError when the workbook cannot be written.
    void exportPrices(WorkbookExport& book);

private:
    DataModule& m_dm;
};

// One norm of an operation; a null field is one the database holds null.
struct Norm {
    qint64 id = 0;
    QVariant norma; // integer
    QVariant price; // double
    QVariant prize; // integer, per cent
};

// The norms of one operation. Each write touches the one field the
// operator changed, so the others keep what the database holds.
class NormStore {
public:
    enum class Field { Norma, Price, Prize };
    // Prices stay below a billion: with their four decimals they are then
    // exact in the double precision column.
    static constexpr qint64 kPriceLimit = 1000000000;

    explicit NormStore(Database& db) : m_db(db) {}

    QList<Norm> norms(qint64 operId);
    // A new norm with just this field given; returns its id, or nothing
    // when the operation was deleted (on another workplace).
    std::optional<qint64> insert(qint64 operId, Field field, const QVariant& value);
    // false when the norm is gone (its operation deleted elsewhere).
    bool update(qint64 normId, Field field, const QVariant& value);

    // The typed text as the field's value: whole numbers from 0 to the
    // integer column's largest for the norm and the bonus, a price from 0
    // below kPriceLimit with at most kPricePlaces decimals. Nothing when the
    // text is not such a value.
    static std::optional<QVariant> parseValue(Field field, const QString& text);
    // false when it is the operation's last norm (it stays) or gone. The
    // operation's row is locked first, so two workplaces deleting its last
    // two norms never leave it without one.
    bool remove(qint64 operId, qint64 normId);

private:
    Database& m_db;
};

} // namespace tabel
