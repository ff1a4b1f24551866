#pragma once

#include <QModelIndex>

class QItemSelection;
class QTableView;

namespace tabel {

// What a screen reader reads of the program's own widgets, installed once
// by the first of them created:
// - a grid (DataGrid, GroupedGrid) offers its shown columns only: the
//   columns it hides (the register's bonus, the price list's ids) are in
//   its model for the program, never read out;
// - a ComboBox is named by its label, as every other box; Qt names a combo
//   box by the entry it shows on this platform, whatever its label says.
void installAccessibility();

// A grid's own word to the screen reader when its current cell or its
// selection changes, with the cell counted among the shown columns.
void announceCurrent(QTableView* grid, const QModelIndex& current);
void announceSelection(QTableView* grid, const QItemSelection& selected, const QItemSelection& deselected);

} // namespace tabel
