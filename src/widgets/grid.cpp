#include "widgets/grid.h"

#include "platform/error.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>

namespace widgets {
namespace {

/// The palette role that a cell's text takes, as an int.
constexpr int colourRole = Qt::UserRole + 0x4c0;

/// Gives `grid` one `Filter`, known by `name`, at the first call.
template <class Filter, class Grid>
void installOnce(Grid& grid, const QString& name)
{
    if (!grid.template findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        (new Filter(grid))->setObjectName(name);
}

/// Paints the coloured rows of a tree's top level or of a table again in the colours of a new skin.
class RowColours : public QObject {
public:
    explicit RowColours(QAbstractItemView& grid) : QObject(&grid), grid_(grid) { grid.installEventFilter(this); }

    static void apply(QAbstractItemModel& model, int row, const QPalette& palette)
    {
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex cell = model.index(row, column);
            if (const QVariant role = cell.data(colourRole); role.isValid())
                model.setData(cell, palette.color(QPalette::ColorRole(role.toInt())), Qt::ForegroundRole);
        }
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange ||
            event->type() == QEvent::StyleChange) {
            for (int row = 0; row < grid_.model()->rowCount(); ++row)
                apply(*grid_.model(), row, grid_.palette());
        }
        return false;
    }

private:
    QAbstractItemView& grid_;
};

/// Sizes the columns of a grid again when its skin or font changes, since their widths no longer follow by themselves.
class FittedColumns : public QObject {
public:
    explicit FittedColumns(QTreeWidget& grid) : QObject(&grid), grid_(grid) { grid.installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // After the header too has taken the new skin.
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
            QMetaObject::invokeMethod(
                this, [this] { fitColumns(grid_); }, Qt::QueuedConnection);
        return false;
    }

private:
    QTreeWidget& grid_;
};

/// Moves the current cell on Tab and Shift+Tab.
class CellTabs : public QObject {
public:
    explicit CellTabs(QTreeWidget& grid) : QObject(&grid), grid_(grid) { grid.installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto& key = static_cast<QKeyEvent&>(*event);
        const bool forward = key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier);
        if (!forward && key.key() != Qt::Key_Backtab && key.key() != Qt::Key_Tab)
            return false;
        const int rows = grid_.topLevelItemCount(), columns = grid_.columnCount();
        if (rows == 0)
            return true;
        const QModelIndex current = grid_.currentIndex();
        int cell = current.isValid() ? current.row() * columns + current.column() : (forward ? -1 : rows * columns);
        cell = std::clamp(cell + (forward ? 1 : -1), 0, rows * columns - 1);
        QTreeWidgetItem* item = grid_.topLevelItem(cell / columns);
        grid_.setCurrentItem(item, cell % columns);
        grid_.scrollToItem(item);
        grid_.scrollTo(grid_.currentIndex());
        return true;
    }

private:
    QTreeWidget& grid_;
};

/// An item view paints all that it shows again when its window is activated or deactivated, to draw its selection in
/// the other colours; where its palette draws both alike, that paint is the same as the one before, and is spared.
class SameWhenInactive : public QObject {
public:
    explicit SameWhenInactive(QAbstractItemView& view) : QObject(&view), view_(view)
    {
        view.viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        return (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) &&
               view_.palette().isEqual(QPalette::Active, QPalette::Inactive);
    }

private:
    QAbstractItemView& view_;
};

/// Paints a cell of one line of text as the style paints it, with the text shaped once: the style lays a cell's text
/// out to place it and again to draw it. A cell with a check box or an icon, of wrapped text or several lines, or with
/// the focus, whose frame the skin draws inside the cell, is left to the style.
class TextCells : public QStyledItemDelegate {
public:
    explicit TextCells(QAbstractItemView& view) : QStyledItemDelegate(&view) { view.setItemDelegate(this); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        if (cell.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration |
                             QStyleOptionViewItem::WrapText) ||
            cell.state & QStyle::State_HasFocus || cell.text.contains(u'\n'))
            return QStyledItemDelegate::paint(painter, option, index);
        const QWidget* view = cell.widget;
        const QStyle& style = view ? *view->style() : *QApplication::style();
        const QString text = std::exchange(cell.text, {});
        // The background and the selection.
        style.drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);
        const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const QRect area =
            style.subElementRect(QStyle::SE_ItemViewItemText, &cell, view).adjusted(margin, 0, -margin, 0);
        const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : cell.state & QStyle::State_Active   ? QPalette::Normal
                                                                                 : QPalette::Inactive;
        painter->save();
        painter->setFont(cell.font);
        painter->setPen(cell.palette.color(group, cell.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                      : QPalette::Text));
        painter->drawText(area, int(cell.displayAlignment) | Qt::TextSingleLine,
                          cell.fontMetrics.elidedText(text, cell.textElideMode, area.width()));
        painter->restore();
    }
};

} // namespace

void layOutGrid(QTreeWidget& grid, const QList<int>& amountColumns, int wideColumn)
{
    installOnce<TextCells>(grid, u"textCells"_s);
    installOnce<SameWhenInactive>(grid, u"sameWhenInactive"_s);
    installOnce<SameWhenInactive>(*grid.header(), u"sameWhenInactive"_s);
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

void fitColumns(QTreeWidget& grid)
{
    installOnce<FittedColumns>(grid, u"fittedColumns"_s);
    grid.ensurePolished();
    QHeaderView& header = *grid.header();
    const QFontMetrics metrics = grid.fontMetrics();
    // A list repeats its texts (a day, a register, a total), and each is shaped once.
    QHash<QString, int> advances;
    const auto advanceOf = [&](const QString& text) {
        auto known = advances.constFind(text);
        if (known == advances.cend())
            known = advances.insert(text, metrics.horizontalAdvance(text));
        return *known;
    };
    for (int column = 0; column < grid.columnCount(); ++column) {
        if (header.sectionResizeMode(column) == QHeaderView::Stretch)
            continue;
        header.setSectionResizeMode(column, QHeaderView::Interactive);
        // Every cell of a column has the same font and padding, so the widest text makes the widest cell, and only
        // that cell is measured as the list draws it.
        int widest = -1, widestText = -1;
        for (int row = 0; row < grid.topLevelItemCount(); ++row) {
            if (const int width = advanceOf(grid.topLevelItem(row)->text(column)); width > widestText) {
                widest = row;
                widestText = width;
            }
        }
        int width = header.sectionSizeHint(column);
        if (widest >= 0)
            width = std::max(width, grid.sizeHintForIndex(grid.model()->index(widest, column)).width());
        header.resizeSection(column, std::clamp(width, header.minimumSectionSize(), header.maximumSectionSize()));
    }
}

void setRowColour(QTreeWidgetItem& row, QPalette::ColorRole role)
{
    QTreeWidget& grid = *row.treeWidget();
    installOnce<RowColours>(grid, u"rowColours"_s);
    for (int column = 0; column < grid.columnCount(); ++column)
        row.setData(column, colourRole, int(role));
    RowColours::apply(*grid.model(), grid.indexOfTopLevelItem(&row), grid.palette());
}

void setRowColour(QTableWidget& grid, int row, QPalette::ColorRole role)
{
    installOnce<RowColours>(grid, u"rowColours"_s);
    for (int column = 0; column < grid.columnCount(); ++column) {
        if (QTableWidgetItem* cell = grid.item(row, column))
            cell->setData(colourRole, int(role));
    }
    RowColours::apply(*grid.model(), row, grid.palette());
}

void tabAcrossCells(QTreeWidget& grid)
{
    grid.setProperty("tabsAcrossCells", true);
    grid.setTabKeyNavigation(true);
    new CellTabs(grid);
}

} // namespace widgets
