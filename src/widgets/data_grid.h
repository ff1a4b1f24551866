#pragma once

#include "widgets/result_set_model.h"

#include <QTableView>

namespace tabel {

// A read-only grid over a result set: whole-row selection that stays
// visible, centred bold titles, no row indicator. The grid's current row
// and the result set's current row follow each other.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setSource(ResultSet* rs, const QList<ColumnSpec>& columns);
    ResultSet* resultSet() const { return m_rs; }
    ResultSetModel* resultModel() const { return m_model; }
    void setStyler(CellStyler styler);
    // The selected row in the plain selection colours and font, its cells'
    // own colours and bold set aside (the month sheets); by default a cell
    // with a colour of its own keeps it on the selected row.
    void setPlainSelection(bool plain);

    // What the visible columns take, with the frame and a vertical scroll
    // bar: a window sized to its contents is this wide.
    int columnsWidth() const;

protected:
    // Screen readers hear of the current cell by its place among the shown
    // columns (QTableView would count the hidden ones too).
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    // Clicks on the empty area below the rows leave the current row alone.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void followResultSet(int row);
    void fitColumns();

    ResultSet* m_rs = nullptr;
    ResultSetModel* m_model = nullptr;
    QList<ColumnSpec> m_columns;
    CellStyler m_styler; // outlives the model: every source gets it
    QList<QMetaObject::Connection> m_links;
    bool m_syncing = false;
};

} // namespace tabel
