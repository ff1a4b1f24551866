#pragma once

#include "core/decimal.h"
#include "data/data_module.h"
#include "register/helper_store.h"
#include "register/position_store.h"
#include "register/shift_register.h"
#include "reference/price_store.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tabel {

// What the operator typed into the position dialog, as texts.
struct PositionInput {
    QString worker;    // name shown
    QString operation; // "марка; вид; вид продукции"
    QString kolVo;
    QString brak;
    QString color;
    QString time;
    QDate date;
};

// What the dialog shows of a record opened for change or copy.
struct PositionTexts {
    PositionInput input;
    QString cena;  // piece price
    QString summa; // quantity × piece price
    bool colorEnabled = false;
};

// The three figures under the position, shown as the operator reads them.
struct PositionFigures {
    QString cena;      // piece price of the position
    QString basePrice; // the operation's norm price
    QString summa;     // quantity × piece price (rejects not deducted)
};

// The position dialog without its widgets: the chosen worker and operation,
// the mode, the saved record and its helper list, and the rules of saving.
// The dialog hands it the typed texts and shows what comes back.
class PositionEntry {
public:
    enum class Mode { None = 0, Add = 1, Change = 2, Copy = 3 };
    enum class Outcome {
        Saved,
        Incomplete,   // a required box is empty
        NotANumber,   // a number box holds something else (pasted); see badField
        Duplicate,
        Gone,         // the record was deleted at another workplace
        ReferenceGone, // its worker or operation was deleted at another workplace
        OutOfRange,   // more hours than a day has; see message
    };
    struct SaveResult {
        Outcome outcome = Outcome::Saved;
        QString badField;          // the label of the box that is not a number
        QString message;           // why a value is out of range
        bool helpersOpen = false;  // the helper list may be worked on
    };
    enum class HelperOutcome { Added, NoHours, NotANumber, Failed };

    PositionEntry(DataModule& dm, ShiftRegister& reg);

    // Opening for a new position: state back to nothing chosen.
    void startAdd();
    // Opening on the register's current record; nothing for an empty
    // register or a share line (helper, painting, brigade), which this
    // dialog does not open.
    std::optional<PositionTexts> startChange(bool copy);
    // "Новый": a new position in the same dialog.
    void startNew();
    void finish(); // the dialog closes: unsaved helpers are dropped

    Mode mode() const { return m_mode; }
    qint64 savedId() const { return m_savedId; }
    qint64 workerId() const { return m_workerId; }
    qint64 operId() const { return m_operId; }
    const Decimal& cena() const { return m_cena; }
    // The operation the chooser starts on: the register's record's in
    // change and copy mode.
    std::optional<qint64> chooserStart() const { return m_chooserStart; }

    void chooseWorker(qint64 id) { m_workerId = id; }
    void chooseOperation(const PriceChoice& c);

    // Rounded to 4 places, in the shortest form with a decimal comma.
    PositionFigures figures(const QString& kolVo) const;

    SaveResult save(const PositionInput& in);

    // The helper list of the saved position (the `person` query).
    ResultSet& helpers() { return m_helpers; }
    // Lists a helper who worked `hours` beside the position; his rate comes
    // from the quantity, rejects and hours typed for the position (`in`).
    HelperOutcome addHelper(qint64 workerId, const Decimal& hours, const PositionInput& in);
    void removeCurrentHelper();
    // Saves the listed helpers as share lines; the register is read again.
    // Nothing when the position was deleted at another workplace meanwhile.
    std::optional<int> saveHelpers();
    void dropHelpers();

    static bool isPainting(const QString& text);
    // Digits only, and not empty; the value as a whole number.
    static std::optional<int> wholeNumber(const QString& text);
    static QString shown(const Decimal& d);
    // Money as the dialog shows it: two decimals, half to even, a comma.
    static QString shownMoney(const Decimal& d);

private:
    void releaseHelpers();

    DataModule& m_dm;
    ShiftRegister& m_reg;
    PositionStore m_store;
    HelperStore m_helperStore;
    ResultSet m_helpers;

    Mode m_mode = Mode::None;
    qint64 m_workerId = 0;
    qint64 m_operId = 0;
    qint64 m_izdelId = 0;
    Decimal m_cena;
    std::optional<Decimal> m_basePrice;
    qint64 m_recordId = 0; // the record opened for change
    std::optional<qint64> m_chooserStart;
    qint64 m_savedId = 0;
    Position m_saved;
    qint64 m_claimed = 0; // helper list held by this workplace
};

} // namespace tabel
