// The read-only lists of the payment's dialogs.
#pragma once

#include <QList>
#include <QStringList>

class QTreeWidget;

namespace sale {

/// Aligns the columns of amounts to the right. `wideColumn` takes the spare width.
void layOutGrid(QTreeWidget& grid, const QList<int>& amountColumns, int wideColumn);

/// Replaces the rows, and highlights the one at `current` or, past the end, the last; -1 highlights none.
void fillGrid(QTreeWidget& grid, const QList<QStringList>& rows, int current);

} // namespace sale
