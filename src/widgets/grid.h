// Read-only lists in columns.
#pragma once

#include <QList>
#include <QStringList>

class QTreeWidget;

namespace widgets {

/// Aligns the columns of amounts to the right. `wideColumn` takes the spare width.
void layOutGrid(QTreeWidget& grid, const QList<int>& amountColumns, int wideColumn);

/// Replaces the rows, aligned as their headings are, and highlights the one at `current` or, past the end, the last;
/// -1 highlights none.
void fillGrid(QTreeWidget& grid, const QList<QStringList>& rows, int current = 0);

} // namespace widgets
