/*
 * Gives screen readers a view of the program's grids and combo boxes through a Qt accessibility
 * factory. A DataGrid or GroupedGrid gets a table interface whose children count only the shown
 * columns: one title row first, then the data rows, so hidden model columns never appear. Cell
 * interfaces are made on demand, cached by row and column, and dropped when the model changes. For
 * the ComboBox the value is the current entry and the popup opens on show-menu or press. The two
 * announce functions send focus and selection events with the same child numbering.
 */
#include "widgets/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QPointer>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

namespace tabel {
namespace {

// Returns the model column numbers of the columns not hidden, in model order, or an empty list
// without a view or model. Every mapping between an accessible column index and a model column
// goes through this list.
QList<int> shownColumns(const QTableView* view)
{
    QList<int> columns;
    if (!view || !view->model())
        return columns;
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        if (!view->isColumnHidden(c))
            columns << c;
    }
    return columns;
}

// Children: the shown titles first, then the shown cells row by row.
int childIndex(const QTableView* view, int row, int column)
{
    const QList<int> columns = shownColumns(view);
    const int at = int(columns.indexOf(column));
    // Example: shown columns 0, 2 and 3 (1 is hidden), row 4, column 2. Here at is 1, so the child
    // is (4 + 1) * 3 + 1 = 16, and the titles take children 0 to 2. A hidden column gives -1.
    return at < 0 ? -1 : (row + 1) * int(columns.size()) + at;
}

class GridAccessible;

// A cell, or a column title when the row is -1.
class GridCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    GridCell(QTableView* view, int row, int column) : m_view(view), m_row(row), m_column(column) {}

    bool isValid() const override
    {
        // A title's row of -1 passes, being below rowCount; the row and column are checked only
        // against their upper bounds.
        return m_view && m_view->model() && m_column < m_view->model()->columnCount()
               && m_row < m_view->model()->rowCount();
    }
    // The cell has no QObject of its own, so it is reached only through the grid's child, childAt
    // and cellAt lookups.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        // Name and Value give the same text: the header title for a title cell, the display data
        // for a data cell. Every other text kind is empty.
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
            return {};
        if (m_row < 0)
            return m_view->model()->headerData(m_column, Qt::Horizontal).toString();
        return m_view->model()->index(m_row, m_column).data().toString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        if (m_row < 0) {
            const QHeaderView* header = m_view->horizontalHeader();
            // The left edge is the section's scrolled position in the header, mapped to the
            // screen; the height is the whole header's.
            const QPoint at = header->mapToGlobal(QPoint(header->sectionViewportPosition(m_column), 0));
            return {at, QSize(header->sectionSize(m_column), header->height())};
        }
        QRect r = m_view->visualRect(m_view->model()->index(m_row, m_column));
        // visualRect is in viewport coordinates and is moved to screen coordinates, as accessible
        // rectangles are global.
        r.translate(m_view->viewport()->mapToGlobal(QPoint(0, 0)));
        return r;
    }
    QAccessible::Role role() const override { return m_row < 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        // A title cell gets no state flags, and neither does a cell whose view or model is gone.
        if (!isValid() || m_row < 0)
            return s;
        const QRect shown(m_view->viewport()->mapToGlobal(QPoint(0, 0)), m_view->viewport()->size());
        // A cell scrolled out of the viewport is marked invisible but stays selectable and
        // focusable.
        if (!shown.intersects(rect()))
            s.invisible = true;
        s.selectable = true;
        s.focusable = true;
        s.selected = isSelected();
        s.focused = m_view->currentIndex().row() == m_row && m_view->currentIndex().column() == m_column;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // Only data cells offer the table cell interface; a title cell is a plain column header
        // element.
        if (t == QAccessible::TableCellInterface && m_row >= 0)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // The index counted among the shown columns, matching cellAt and childIndex; it is -1 for a
    // hidden column.
    int columnIndex() const override { return int(shownColumns(m_view).indexOf(m_column)); }
    int rowIndex() const override { return m_row; }
    bool isSelected() const override
    {
        return m_view && m_view->selectionModel() && m_view->selectionModel()->isSelected(
                   m_view->model()->index(m_row, m_column));
    }
    QAccessibleInterface* table() const override { return parent(); }

    int row() const { return m_row; }
    int column() const { return m_column; }

private:
    // A guarded pointer, so a cell that outlives its view fails isValid instead of reaching a
    // deleted widget.
    QPointer<QTableView> m_view;
    int m_row;
    int m_column;
};

// The table interface of a grid: its rows are the model's rows, its columns the shown ones, and
// its children add the title row on top.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Table) {}
    // Deletes the cells this grid registered, so none is left pointing at a grid that is gone.
    ~GridAccessible() override { forget(); }

    QTableView* view() const { return static_cast<QTableView*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    int childCount() const override
    {
        const int columns = columnCount();
        // Example: 10 rows and 3 shown columns give (10 + 1) * 3 = 33 children, the first 3 being
        // titles. With no shown column there are no children, even with rows.
        return columns ? (rowCount() + 1) * columns : 0;
    }
    QAccessibleInterface* child(int index) const override
    {
        const QList<int> columns = shownColumns(view());
        if (columns.isEmpty() || index < 0 || index >= childCount())
            return nullptr;
        // Reverses childIndex. With 3 shown columns, child 16 is row 16 / 3 - 1 = 4, at the column
        // in shown position 16 % 3 = 1.
        return cell(index / int(columns.size()) - 1, columns[index % columns.size()]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Only GridCell children are recognised; any other interface gives -1.
        const auto* c = dynamic_cast<const GridCell*>(child);
        return c ? childIndex(view(), c->row(), c->column()) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint global(x, y);
        // Data cells are tried first at the screen point. A point over a hidden column falls
        // through to the header test.
        const QModelIndex at = view()->indexAt(view()->viewport()->mapFromGlobal(global));
        if (at.isValid() && !view()->isColumnHidden(at.column()))
            return cell(at.row(), at.column());
        const QHeaderView* header = view()->horizontalHeader();
        const QPoint onHeader = header->mapFromGlobal(global);
        // The header is tested only while it is visible and the point lies inside it. A point past
        // the last section gives -1 and no cell.
        if (header->isVisible() && header->rect().contains(onHeader)) {
            const int column = header->logicalIndexAt(onHeader);
            if (column >= 0)
                return cell(-1, column);
        }
        return nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        const QList<int> columns = shownColumns(view());
        // row and column are accessible indexes; the column goes through the shown list before the
        // cell is made.
        if (row < 0 || row >= rowCount() || column < 0 || column >= columns.size())
            return nullptr;
        return cell(row, columns[column]);
    }
    QString columnDescription(int column) const override
    {
        const QList<int> columns = shownColumns(view());
        if (column < 0 || column >= columns.size())
            return {};
        return view()->model()->headerData(columns[column], Qt::Horizontal).toString();
    }
    QString rowDescription(int) const override { return {}; }
    int columnCount() const override { return int(shownColumns(view()).size()); }
    int rowCount() const override { return view()->model() ? view()->model()->rowCount() : 0; }
    int selectedCellCount() const override { return int(selectedCells().size()); }
    // Selection here is by rows only: column selection is reported empty, and selecting or
    // unselecting a column is refused.
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        if (!view()->selectionModel())
            return cells;
        // Hidden columns of a selected row are left out, so a selected row with 3 shown columns
        // counts 3 cells.
        for (const QModelIndex& i : view()->selectionModel()->selectedIndexes()) {
            if (!view()->isColumnHidden(i.column()))
                cells << cell(i.row(), i.column());
        }
        return cells;
    }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        if (view()->selectionModel()) {
            for (const QModelIndex& i : view()->selectionModel()->selectedRows())
                rows << i.row();
        }
        return rows;
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override
    {
        return view()->selectionModel() && view()->selectionModel()->isRowSelected(row);
    }
    bool selectRow(int row) override
    {
        if (row < 0 || row >= rowCount())
            return false;
        // Goes through the view, so the grid's own selection mode and behaviour apply; unselecting
        // a row is refused.
        view()->selectRow(row);
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // After a model change, cached cells may name rows that moved or vanished. All of them are
    // dropped and made again on demand.
    void modelChange(QAccessibleTableModelChangeEvent*) override { forget(); }

    QAccessibleInterface* cell(int row, int column) const
    {
        // The key holds row + 1 in the high 32 bits, so the title row -1 becomes 0, and the column
        // in the low 32. Example: row 4, column 2 gives (5 << 32) | 2.
        const qint64 key = (qint64(row + 1) << 32) | quint32(column);
        if (const auto it = m_cells.constFind(key); it != m_cells.cend()) {
            // A cached id whose interface Qt has already deleted gives null; a new cell is then
            // made and registered under the same key.
            if (QAccessibleInterface* known = QAccessible::accessibleInterface(*it))
                return known;
        }
        auto* made = new GridCell(view(), row, column);
        // The cell is registered with Qt's accessibility cache. The id kept here is what forget
        // deletes.
        m_cells.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

private:
    // The cells read so far; they are made again for the rows as they are now.
    void forget()
    {
        // The cells are deleted by id through Qt, which holds the registered interfaces.
        for (const QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
        m_cells.clear();
    }

    // Mutable because cells are made and cached from const lookups such as child and cellAt.
    mutable QHash<qint64, QAccessible::Id> m_cells;
};

QList<QAccessibleInterface*> GridCell::columnHeaderCells() const
{
    // The title cell comes from the grid's cache, so it is the same interface that child() gives
    // for that column.
    if (auto* grid = dynamic_cast<GridAccessible*>(parent()))
        return {grid->cell(-1, m_column)};
    return {};
}

// A combo box as an accessible widget whose one child is its popup list view.
class ComboAccessible : public QAccessibleWidget {
public:
    explicit ComboAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::ComboBox) {}

    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return combo()->currentText();
        return QAccessibleWidget::text(t); // the name set, or the label's
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == combo()->view() ? 0 : -1;
    }
    QStringList actionNames() const override
    {
        // Show-menu and press are listed first, ahead of the widget's own actions.
        return QStringList{QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()}
               + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        // Either action opens the popup; any other action goes to the widget's default handling.
        if (action == QAccessibleActionInterface::showMenuAction() || action == QAccessibleActionInterface::pressAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    // Non-widgets and every class not matched below give null, leaving them to Qt's own
    // interfaces.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (className == u"tabel::DataGrid" || className == u"tabel::GroupedGrid")
        return new GridAccessible(w);
    if (className == u"tabel::ComboBox")
        return new ComboAccessible(w);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    // The function-local static makes the install run once, however many grids and combo boxes
    // call this.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void announceCurrent(QTableView* grid, const QModelIndex& current)
{
    // No events are built while no assistive technology is active, nor for an invalid index.
    if (!QAccessible::isActive() || !current.isValid())
        return;
    const int child = childIndex(grid, current.row(), current.column());
    // A current cell in a hidden column is not announced.
    if (child < 0)
        return;
    QAccessibleEvent event(grid, QAccessible::Focus);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

void announceSelection(QTableView* grid, const QItemSelection& selected, const QItemSelection& deselected)
{
    if (!QAccessible::isActive())
        return;
    // Each index gets its own event. With row selection, one row gives one event per shown column,
    // and hidden columns are skipped.
    const auto tell = [grid](const QModelIndexList& indexes, QAccessible::Event what) {
        for (const QModelIndex& i : indexes) {
            const int child = childIndex(grid, i.row(), i.column());
            if (child < 0)
                continue;
            QAccessibleEvent event(grid, what);
            event.setChild(child);
            QAccessible::updateAccessibility(&event);
        }
    };
    // Added cells are announced before removed ones.
    tell(selected.indexes(), QAccessible::SelectionAdd);
    tell(deselected.indexes(), QAccessible::SelectionRemove);
}

} // namespace tabel
