/*
 * A read-only table view that shows a ResultSet through a ResultSetModel and keeps its selected
 * row and the result set's current row in step. setSource replaces the model, applies each
 * column's width and hidden flag, fits the columns and connects both sync directions. m_syncing
 * stops each side's change from echoing back. Result set rows count from 1 and grid rows from 0. A
 * delegate keeps cells' own text colours on the selected row, and current and selection changes
 * are announced by shown-column position.
 */
#include "widgets/data_grid.h"

#include "widgets/accessibility.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace tabel {
namespace {

// A cell with colours of its own (the register's "OK") keeps them on the
// selected row: its text colour stays, on a lighter shade of the selection.
class OwnColoursDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Set by setPlainSelection. When true, the selected row is drawn without the cells' own
    // background, font or colours.
    bool plainSelection = false;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (plainSelection && (option.state & QStyle::State_Selected)) {
            QStyleOptionViewItem plain = option;
            initStyleOption(&plain, index);
            // The model's font and background are dropped: the view's font is put back and the
            // brush cleared, so the style's selection colours show.
            plain.font = option.font;
            plain.fontMetrics = option.fontMetrics;
            plain.backgroundBrush = QBrush();
            const QWidget* view = option.widget;
            QStyle* style = view ? view->style() : QApplication::style();
            style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, view);
            return;
        }
        const QVariant foreground = index.data(Qt::ForegroundRole);
        // Unselected cells, and selected ones without a colour of their own, are painted as usual.
        if (!(option.state & QStyle::State_Selected) || !foreground.canConvert<QColor>()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem own = option;
        const QColor text = foreground.value<QColor>();
        // Both the active and the inactive group are set, matching the grid palette that keeps the
        // selection colour without focus. lighter(175) raises the highlight's brightness to 175
        // percent.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            own.palette.setColor(group, QPalette::HighlightedText, text);
            own.palette.setColor(group, QPalette::Highlight, option.palette.color(group, QPalette::Highlight).lighter(175));
        }
        QStyledItemDelegate::paint(painter, own, index);
    }
};

// Names wider than this are left to the tooltip.
constexpr int kWidestFit = 360;
// Enough rows to find the widest name without reading a plant-sized list.
constexpr int kRowsToFit = 2000;

} // namespace

DataGrid::DataGrid(QWidget* parent) : QTableView(parent)
{
    // The factory is installed before Qt asks for this grid's interface.
    installAccessibility();
    // One whole row at a time, so a selection maps to a single result set row.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    // Tab and Shift+Tab go on to the next control; the arrows move inside.
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    // The row height is the font's line height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultSectionSize(64);
    // The selected row stays marked when the focus is elsewhere.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    setItemDelegate(new OwnColoursDelegate(this));
}

void DataGrid::setPlainSelection(bool plain)
{
    // Relies on the delegate installed by the constructor still being the item delegate.
    static_cast<OwnColoursDelegate*>(itemDelegate())->plainSelection = plain;
    viewport()->update();
}

int DataGrid::columnsWidth() const
{
    // Example: a frame of 1, a scroll bar hint of 17 and shown columns of 438 and 150 give 2 + 17
    // + 588 = 607.
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int column = 0; m_model && column < m_model->columnCount(); ++column) {
        if (!isColumnHidden(column))
            width += columnWidth(column);
    }
    return width;
}

void DataGrid::mousePressEvent(QMouseEvent* event)
{
    // A press outside any cell only takes focus and is swallowed, so QTableView neither clears the
    // selection nor moves the current row.
    if (!indexAt(event->position().toPoint()).isValid()) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click on the empty area is swallowed without reaching QTableView.
    if (!indexAt(event->position().toPoint()).isValid()) {
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void DataGrid::fitColumns()
{
    if (!m_model)
        return;
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics titleMetrics(bold);
    const QFontMetrics textMetrics(font());
    // Room for the header's margins and sort-free padding, and for a cell's.
    const int titlePadding = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) + 12;
    const int cellPadding = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 12;
    for (int column = 0; column < m_columns.size(); ++column) {
        const ColumnSpec& look = m_columns[column];
        if (look.hidden)
            continue;
        // Uses the given width, or the column's current width when none is given, but never less
        // than the bold title plus padding.
        int width = std::max(look.width > 0 ? look.width : columnWidth(column),
                             titleMetrics.horizontalAdvance(look.title) + titlePadding);
        if (look.fitContents) {
            // Only the first kRowsToFit rows are measured.
            const int rows = std::min(m_model->rowCount(), kRowsToFit);
            int widest = 0;
            for (int row = 0; row < rows; ++row)
                widest = std::max(widest, textMetrics.horizontalAdvance(m_model->index(row, column).data().toString()));
            // Example: a widest text of 500 plus padding is capped at 360. A result below the
            // title width keeps the title width.
            width = std::max(width, std::min(widest + cellPadding, kWidestFit));
        }
        setColumnWidth(column, width);
    }
}

void DataGrid::setSource(ResultSet* rs, const QList<ColumnSpec>& columns)
{
    // The previous source's connections are cut first, so its result set and model no longer drive
    // this grid.
    for (const auto& c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    QAbstractItemModel* old = model();
    m_rs = rs;
    m_columns = columns;
    m_model = rs ? new ResultSetModel(*rs, columns, this) : nullptr;
    if (m_model)
        m_model->setStyler(m_styler);
    setModel(m_model);
    // The old model is deleted only if this grid made it, and deferred, since the view may still
    // refer to it during this event.
    if (old && old->parent() == this)
        old->deleteLater();
    if (!rs)
        return;

    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].width > 0)
            setColumnWidth(i, columns[i].width);
        setColumnHidden(i, columns[i].hidden);
    }
    fitColumns();
    // Widths are fitted now and again at every model reset, as new rows can be wider.
    m_links << connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::fitColumns);
    m_links << connect(rs, &ResultSet::currentChanged, this, &DataGrid::followResultSet);
    m_links << connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                       [this](const QModelIndex& current) {
                           if (m_syncing || !m_rs || !current.isValid())
                               return;
                           m_syncing = true;
                           // Grid row 0 is result set row 1. m_syncing keeps the result set's
                           // currentChanged from moving the grid back.
                           m_rs->goToRow(current.row() + 1);
                           m_syncing = false;
                       });
    // The grid starts on the result set's current row; a row number of 0 gives -1, which clears
    // the selection.
    followResultSet(rs->rowNumber() - 1);
}

void DataGrid::setStyler(CellStyler styler)
{
    m_styler = std::move(styler);
    if (m_model)
        m_model->setStyler(m_styler);
    viewport()->update();
}

void DataGrid::followResultSet(int row)
{
    // Ignored while the grid itself is moving the result set, and when there is no model.
    if (m_syncing || !m_model)
        return;
    m_syncing = true;
    if (row < 0) {
        selectionModel()->clearSelection();
    } else {
        // The current column is kept when changing rows; with no current cell, column 0 is used.
        const QModelIndex index = m_model->index(row, std::max(0, currentIndex().column()));
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    }
    m_syncing = false;
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    announceCurrent(this, current);
    QAbstractItemView::currentChanged(current, previous); // past QTableView's own word
}

void DataGrid::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    announceSelection(this, selected, deselected);
    // QTableView's handler is skipped here too, so this grid sends only the shown-column events
    // from announceSelection.
    QAbstractItemView::selectionChanged(selected, deselected);
}

} // namespace tabel
