#include "widgets/grid.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace widgets {

void layOutGrid(QTreeWidget& grid, const QList<int>& amountColumns, int wideColumn)
{
    grid.header()->setStretchLastSection(false);
    grid.header()->setMinimumSectionSize(70);
    for (int column = 0; column < grid.columnCount(); ++column) {
        grid.header()->setSectionResizeMode(column, column == wideColumn ? QHeaderView::Stretch
                                                                         : QHeaderView::ResizeToContents);
        grid.headerItem()->setTextAlignment(column, (amountColumns.contains(column) ? Qt::AlignRight : Qt::AlignLeft) |
                                                        Qt::AlignVCenter);
    }
}

void fillGrid(QTreeWidget& grid, const QList<QStringList>& rows, int current)
{
    QList<QTreeWidgetItem*> items;
    for (const QStringList& cells : rows) {
        auto* row = items.emplace_back(new QTreeWidgetItem(cells));
        for (int column = 0; column < cells.size(); ++column)
            row->setData(column, Qt::TextAlignmentRole, grid.headerItem()->data(column, Qt::TextAlignmentRole));
    }
    grid.clear();
    grid.addTopLevelItems(items);
    grid.setCurrentItem(grid.topLevelItem(std::min(current, grid.topLevelItemCount() - 1)));
}

} // namespace widgets
