#pragma once

#include "core/painting_shares.h"
#include "data/result_set.h"

#include <QDate>

#include <memory>
#include <optional>

namespace tabel {

inline const QString kPainterBusyText =
    QStringLiteral("Этот рабочий сейчас вводится на другом рабочем месте. Выберите его позже или другого рабочего.");

// One row of the day's output a share is taken from.
struct ShareSource {
    qint64 worker = 0;
    qint64 operationType = 0;
    int colour = 0;
    Decimal money;
    Decimal hours;
};

// What the shares of the painter add up to.
struct ShareTotals {
    Decimal money;
    Decimal hours;
};

// The shares of a painting operator or brigade helper and the shift record
// they turn into. Shares wait in accounts_dep.painting_temp, keyed by the
// painter only, so a workplace owns a painter through a session lock from
// the moment it takes him until it lets him go: no other workplace can
// take him meanwhile and clear or save his shares.
class PaintingStore {
public:
    explicit PaintingStore(Database& db);
    ~PaintingStore();

    ResultSet& output() { return *m_output; } // the day's output to share ("painting")
    ResultSet& shares() { return *m_shares; } // the painter's shares ("painting_temp")
    ResultSet& totals() { return *m_totals; } // their sums ("painting_temp_sum")

    qint64 painter() const { return m_painter; }
    // Takes the painter for this workplace, lets go of the one held before,
    // clears the painter's shares and opens the (empty) lists. False, with
    // nothing changed, while another workplace holds him.
    bool takePainter(qint64 painter);
    // Clears the painter's shares and lets other workplaces take him.
    void releasePainter();
    void closeLists();

    // The output of a date and shift; only painting types in painting mode.
    void openOutput(int shift, const QDate& date, ShareMode mode);
    // The output row the cursor is on; nothing when there are no rows.
    std::optional<ShareSource> currentSource() const;

    enum class AddOutcome { Added, NoHours, Failed };
    // Failed: the insert was refused by the database; the lists are read
    // again either way.
    AddOutcome addShare(const ShareSource& source);
    void removeShare(qint64 shareId);
    // Nothing when the painter has no shares.
    std::optional<ShareTotals> currentTotals() const;

    struct SaveInput {
        QDate date;
        int shift = 0;
        int hours = 0;
        ShareMode mode = ShareMode::Painting;
    };
    struct Saved {
        qint64 id = 0;
        Decimal price;
    };
    // One transaction: the painter's shift record priced from his shares as
    // they are in the database, his shares cleared, his hours timesheet cell
    // written. Nothing (and nothing written) when he has no shares. Throws
    // DbError when another workplace holds the painter.
    std::optional<Saved> save(const SaveInput& input);

    static QString outputSql();
    static QString sharesSql();
    static QString totalsSql();

private:
    void clearShares(qint64 painter);
    void openLists();

    Database& m_db;
    std::unique_ptr<ResultSet> m_output;
    std::unique_ptr<ResultSet> m_shares;
    std::unique_ptr<ResultSet> m_totals;
    qint64 m_painter = 0;
};

} // namespace tabel
