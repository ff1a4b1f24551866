/*
 * Edits the norms of one operation in a small grid dialog. NormModel turns each typed cell into an
 * immediate insert or update through NormStore, then re-reads the rows in norm order. NormGrid
 * lets the dialog push a cell still being typed into the model. NormEditor wires the buttons and
 * keys. load must come before showing, and "Сохранить" (also reached by Esc) commits the open
 * cell, re-opens the operation list on its row and closes. When a write finds the operation
 * deleted elsewhere, the model calls onOperationGone; the editor reports it and then saves on a
 * queued call.
 */
#include "reference/norm_editor.h"

#include "widgets/guard.h"
#include "widgets/messages.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>

namespace tabel {
namespace {

const QString kOperationGone =
    u"Операция удалена на другом рабочем месте: норма не сохранена. Список цен будет перечитан."_qs;

} // namespace

// Norms of one operation plus an empty last row for a new one. A cell
// written by the view goes to the database at once; the rows are then read
// again in norm order, and the view's current cell and open editor follow
// their row.
class NormModel : public QAbstractTableModel {
public:
    NormModel(Database& db, QObject* parent) : QAbstractTableModel(parent), m_store(db) {}

    // Resetting also clears the indicator, because row numbers from the previous operation mean
    // nothing for the new one.
    void load(qint64 operId)
    {
        beginResetModel();
        m_operId = operId;
        m_rows = m_store.norms(operId);
        m_indicator = -1;
        endResetModel();
    }
    qint64 operId() const { return m_operId; }
    // Called when a write finds the operation deleted on another workplace.
    std::function<void()> onOperationGone;
    int normCount() const { return int(m_rows.size()); }
    // The new row sits one past the last norm. With 3 norms, rows 0–2 are norms and row 3 is the
    // empty one.
    bool isNewRow(int row) const { return row == m_rows.size(); }
    // Returns 0 for the new row or any out-of-range row.
    qint64 normId(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row].id : 0; }

    // The row indicator: the current row, and "*" on the empty new row.
    void setIndicator(int row)
    {
        const int old = m_indicator;
        m_indicator = row;
        // Both the old and the new indicator rows are repainted. An index of -1 or one past the
        // end is skipped.
        if (old >= 0 && old < rowCount())
            Q_EMIT headerDataChanged(Qt::Vertical, old, old);
        if (row >= 0 && row < rowCount())
            Q_EMIT headerDataChanged(Qt::Vertical, row, row);
    }

    bool removeNorm(int row)
    {
        // Refuses when one norm or none is left, or when the row is out of range, which includes
        // the new row. The rows are re-read whatever the store returned.
        if (m_rows.size() <= 1 || row < 0 || row >= m_rows.size())
            return false;
        m_store.remove(m_operId, m_rows[row].id);
        beginResetModel();
        m_rows = m_store.norms(m_operId);
        endResetModel();
        return true;
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // The extra row is the empty new norm.
        return parent.isValid() ? 0 : int(m_rows.size()) + 1;
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Every cell is editable, the new row included.
        return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The new row shows nothing in any role.
        if (!index.isValid() || isNewRow(index.row()))
            return {};
        const QVariant v = field(m_rows[index.row()], index.column());
        switch (role) {
        case Qt::DisplayRole:
            // Column 1 is the price. It is displayed through priceText and edited with all its
            // decimals.
            if (index.column() == 1)
                return NormEditor::priceText(v);
            return v.isNull() ? QVariant() : QVariant(v.toString());
        case Qt::EditRole:
            if (v.isNull())
                return QString();
            if (index.column() == 1)
                return Decimal::fromDouble(v.toDouble()).toString().replace(u'.', QLocale().decimalPoint());
            return v.toString();
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Vertical) {
            if (role != Qt::DisplayRole)
                return {};
            // The indicator takes precedence over the star, so a current new row shows the arrow.
            if (section == m_indicator)
                return u"▶"_qs;
            return isNewRow(section) ? u"*"_qs : QString();
        }
        switch (role) {
        case Qt::DisplayRole:
            // Clamped so that any section number reads one of the three titles.
            return kTitles[std::clamp(section, 0, 2)];
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case Qt::FontRole: {
            QFont f;
            f.setBold(true);
            return f;
        }
        default:
            return {};
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid())
            return false;
        const int row = index.row();
        const int column = index.column();
        const QString text = value.toString().trimmed();
        const QVariant current = isNewRow(row) ? QVariant() : field(m_rows[row], column);
        // Blank text over an empty cell is not a change. Blank text over a value goes on to
        // parseValue like any other text.
        if (text.isEmpty() && (current.isNull() || current.toString().isEmpty()))
            return false; // nothing changed
        const std::optional<QVariant> typed = NormStore::parseValue(fieldOf(column), text);
        if (!typed) {
            // The message is chosen by column, in the same order as kTitles.
            msg::error(kBadNumber[column]);
            return false;
        }
        // A value equal to the stored one writes nothing. Prices compare as doubles, and the two
        // integer columns compare as 64-bit integers.
        if (!current.isNull() && sameValue(column, current, *typed))
            return false;
        bool posted = false;
        // The view calls this from its own event handling: errors end in the
        // default error display here, and the cell stays as it was.
        runGuarded([&] {
            const auto f = fieldOf(column);
            if (isNewRow(row)) {
                // No id back means the operation row was not found, so nothing was inserted.
                const std::optional<qint64> id = m_store.insert(m_operId, f, *typed);
                if (!id) {
                    operationGone();
                    return;
                }
                Norm norm;
                norm.id = *id;
                field(norm, column) = *typed;
                // The row typed into becomes the new norm and a fresh empty
                // row appears below it.
                beginInsertRows({}, row + 1, row + 1);
                // m_rows grows by one, so the index that was the new row now names this norm. For
                // example, with 2 norms, row 2 becomes the norm and row 3 the new empty row.
                m_rows.append(norm);
                endInsertRows();
            } else {
                if (!m_store.update(m_rows[row].id, f, *typed)) {
                    operationGone();
                    return;
                }
                // The local copy changes only after the database accepted the update.
                field(m_rows[row], column) = *typed;
            }
            posted = true;
            // The whole row is repainted before reread, which may move it.
            Q_EMIT dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(2));
            reread();
        });
        // false when nothing was written, whether refused, unchanged or stopped by an error.
        return posted;
    }

private:
    static inline const QString kTitles[3] = {u"Норматив"_qs, u"Цена"_qs, u"Премия, %"_qs};
    static inline const QString kBadNumber[3] = {
        u"В поле «Норматив» должно быть целое число от 0 до 2147483647."_qs,
        u"В поле «Цена» должно быть число от 0 до 999999999,9999 (не более 4 знаков после запятой), например 12,50."_qs,
        u"В поле «Премия, %» должно быть целое число от 0 до 2147483647."_qs,
    };

    // Column 0 maps to Norma, 1 to Price, and any other column to Prize.
    static NormStore::Field fieldOf(int column)
    {
        return column == 0 ? NormStore::Field::Norma : column == 1 ? NormStore::Field::Price : NormStore::Field::Prize;
    }
    static QVariant& field(Norm& n, int column)
    {
        return column == 0 ? n.norma : column == 1 ? n.price : n.prize;
    }
    static const QVariant& field(const Norm& n, int column)
    {
        return column == 0 ? n.norma : column == 1 ? n.price : n.prize;
    }

    static bool sameValue(int column, const QVariant& a, const QVariant& b)
    {
        if (column == 1)
            return a.toDouble() == b.toDouble();
        return a.toLongLong() == b.toLongLong();
    }

    // Norm order again, as the database has the rows now. When only the
    // order moved, the view keeps its current cell on the same norm.
    void reread()
    {
        // If the set of norm ids changed, for example a norm added or removed on another
        // workplace, the model is reset. Otherwise only the order can differ, and persistent
        // indexes are moved instead.
        QList<Norm> fresh = m_store.norms(m_operId);
        QSet<qint64> before, after;
        for (const Norm& n : std::as_const(m_rows))
            before.insert(n.id);
        for (const Norm& n : std::as_const(fresh))
            after.insert(n.id);
        if (before != after) {
            beginResetModel();
            m_rows = std::move(fresh);
            endResetModel();
            return;
        }
        Q_EMIT layoutAboutToBeChanged();
        QHash<qint64, int> rowOf;
        for (int i = 0; i < fresh.size(); ++i)
            rowOf.insert(fresh[i].id, i);
        // Each persistent index, such as the current cell or an open editor, is mapped by its norm
        // id to its fresh row. One on the empty row goes to the new empty row at fresh.size().
        const QModelIndexList from = persistentIndexList();
        QList<int> newRows;
        for (const QModelIndex& i : from)
            newRows << (isNewRow(i.row()) ? int(fresh.size()) : rowOf.value(m_rows[i.row()].id));
        m_rows = std::move(fresh);
        QModelIndexList to;
        for (int k = 0; k < from.size(); ++k)
            to << index(newRows[k], from[k].column());
        // The persistent indexes are moved only after m_rows holds the fresh order, so index()
        // builds them against the new rows.
        changePersistentIndexList(from, to);
        Q_EMIT layoutChanged();
    }

    void operationGone()
    {
        // Without a handler, a refused write just leaves the cell as it was.
        if (onOperationGone)
            onOperationGone();
    }

    NormStore m_store;
    qint64 m_operId = 0;
    QList<Norm> m_rows;
    int m_indicator = -1;
};

// The grid, able to hand over a cell still being typed in before "Сохранить".
class NormGrid : public QTableView {
public:
    using QTableView::QTableView;

    void commitOpenEditor()
    {
        // Only an editor open on the current cell is committed. With none open, nothing happens.
        if (QWidget* editor = indexWidget(currentIndex())) {
            commitData(editor);
            // NoHint: after closing, no next cell is opened.
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

NormEditor::NormEditor(DataModule& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(u"Form22"_qs);
    setWindowTitle(u"Норматив"_qs);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    m_model = new NormModel(dm.db(), this);
    m_grid = new NormGrid(this);
    m_grid->setObjectName(u"DBGrid1"_qs);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                            | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Tab leaves the grid as in every other one; in an open cell it still
    // takes the value and opens the next cell.
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->setMinimumWidth(18);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->setColumnWidth(0, 90);
    m_grid->setColumnWidth(1, 90);
    m_grid->setColumnWidth(2, 90);
    m_grid->setMinimumSize(330, 220);
    // The row indicator follows the current row. An invalid current index clears it with -1.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { m_model->setIndicator(current.isValid() ? current.row() : -1); });

    m_save = new QPushButton(u"Сохранить"_qs, this);
    m_save->setObjectName(u"Button1"_qs);
    m_save->setDefault(true);
    auto* remove = new QPushButton(u"Удалить"_qs, this);
    remove->setObjectName(u"Button2"_qs);
    remove->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed border: no resizing, no maximising

    connect(m_save, &QPushButton::clicked, this, guarded(u"Не удалось сохранить норму"_qs, [this] { save(); }));
    // The write was refused inside the view's own commit: tell the operator
    // and leave once that is over, re-reading the price list.
    m_model->onOperationGone = [this] {
        msg::error(kOperationGone);
        // Queued, so the save runs after the view's commit that called this handler has returned.
        // isVisible skips it if the dialog has closed meanwhile.
        QMetaObject::invokeMethod(this, [this] {
            if (isVisible())
                runGuarded([this] { save(); });
        }, Qt::QueuedConnection);
    };
    connect(remove, &QPushButton::clicked, this, guarded(u"Не удалось удалить норму"_qs, [this] { removeCurrent(); }));
}

NormEditor::~NormEditor() = default;

QTableView* NormEditor::grid() const
{
    return m_grid;
}

qint64 NormEditor::operationId() const
{
    return m_model->operId();
}

QString NormEditor::priceText(const QVariant& price)
{
    if (price.isNull())
        return {};
    // At least two decimals, at most three.
    QString text = Decimal::fromDouble(price.toDouble()).rounded(3).toString(3);
    if (text.endsWith(u'0'))
        text.chop(1);
    // The point is swapped for the locale's decimal separator, as in the edit text.
    return text.replace(u'.', QLocale().decimalPoint());
}

void NormEditor::load(qint64 operId)
{
    m_model->load(operId);
    // The current cell starts on row 0, which is the empty new row when the operation has no
    // norms.
    m_grid->setCurrentIndex(m_model->index(0, 0));
}

void NormEditor::activate()
{
    m_grid->setFocus();
}

void NormEditor::keyPressEvent(QKeyEvent* event)
{
    // "Сохранить" is the cancel button too: Esc saves. The close box alone
    // leaves without re-reading the price list.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // click runs the guarded save slot, exactly as a mouse click would.
        m_save->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void NormEditor::save()
{
    // The open cell is committed first, so a value still being typed is written before the list is
    // re-read.
    m_grid->commitOpenEditor();
    // The operation list is re-opened on the same row so its norm count and lowest price reflect
    // the edits.
    m_dm.oper().reopenKeepingRow();
    accept();
}

void NormEditor::removeCurrent()
{
    // Committing can re-read and reorder the rows, so the current index is read only afterwards.
    m_grid->commitOpenEditor();
    const QModelIndex current = m_grid->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    // A refusal, for example on the last norm or the empty row, leaves the grid as it is.
    if (!m_model->removeNorm(row))
        return;
    // The cursor stays on the same row number, clamped to the last norm. Removing row 4 of 5 norms
    // leaves 4 norms and the cursor on row 3.
    const int keep = std::min(row, std::max(0, m_model->normCount() - 1));
    // An invalid index's column of -1 becomes 0.
    m_grid->setCurrentIndex(m_model->index(keep, std::max(0, current.column())));
}

} // namespace tabel
