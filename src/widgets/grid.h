// Read-only lists in columns.
#pragma once

#include <QList>
#include <QPalette>
#include <QStringList>

class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace widgets {

/// Aligns the columns of amounts to the right. `wideColumn` takes the spare width.
void layOutGrid(QTreeWidget& grid, const QList<int>& amountColumns, int wideColumn);

/// Replaces the rows, aligned as their headings are, and highlights the one at `current` or, past the end, the last;
/// -1 highlights none.
void fillGrid(QTreeWidget& grid, const QList<QStringList>& rows, int current = 0);

/// Sizes the columns that do not take the spare width to their headings and widest texts, once, where `layOutGrid`
/// leaves the grid to measure every cell at each layout, which a long list pays for at every search; and again when the
/// skin or the font changes. Called after each filling of a flat list.
void fitColumns(QTreeWidget& grid);

/// Gives the text of a row of the grid the skin's colour of `role`, also after the skin changes.
void setRowColour(QTreeWidgetItem& row, QPalette::ColorRole role);
void setRowColour(QTableWidget& grid, int row, QPalette::ColorRole role);

/// Tab and Shift+Tab move the current cell along the row and on to the next or the previous row, and bring it into
/// view; Enter and Esc still leave the grid.
void tabAcrossCells(QTreeWidget& grid);

} // namespace widgets
