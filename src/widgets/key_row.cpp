/*
 * Arranges keys in lines that hold the same count, except that the last may hold fewer, and
 * stretches them to fill the width. One pass, `layOut`, both measures and places: `heightForWidth`
 * runs it without moving anything and `setGeometry` runs it for real, so the height asked for
 * matches the lines drawn. It gets the count for a line from `perLine`. Both pass over items that
 * report themselves empty, such as hidden keys, so the two must keep counting the same items.
 */
#include "widgets/key_row.h"

#include <QWidget>

#include <algorithm>

namespace widgets {

KeyRow::KeyRow(QWidget* parent) : QLayout(parent) {}

KeyRow::~KeyRow()
{
    // The row owns its layout items but not the widgets in them, which belong to their parent
    // widget.
    for (QLayoutItem* item : items_)
        delete item;
}

KeyRow* KeyRow::replaceLayoutOf(QWidget& parent)
{
    QLayout* old = parent.layout();
    const QMargins margins = old ? old->contentsMargins() : QMargins();
    const int spacing = old ? old->spacing() : -1;
    std::vector<QWidget*> keys;
    if (old) {
        // Deleting an item leaves its widget alive, so the keys can be added again below. Items
        // without a widget, such as spacers, are dropped.
        while (QLayoutItem* item = old->takeAt(0)) {
            if (item->widget())
                keys.push_back(item->widget());
            delete item;
        }
        // The old layout must go before the new one is made, because a widget that still has a
        // layout does not accept another.
        delete old;
    }
    auto* row = new KeyRow(&parent);
    row->setContentsMargins(margins);
    row->setSpacing(spacing);
    for (QWidget* key : keys)
        row->addWidget(key);
    return row;
}

void KeyRow::addItem(QLayoutItem* item)
{
    items_.push_back(item);
}

QLayoutItem* KeyRow::itemAt(int index) const
{
    return index >= 0 && index < std::ssize(items_) ? items_[static_cast<size_t>(index)] : nullptr;
}

QLayoutItem* KeyRow::takeAt(int index)
{
    // The null result past the end is what stops a loop that keeps taking item 0.
    if (index < 0 || index >= std::ssize(items_))
        return nullptr;
    QLayoutItem* item = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
}

int KeyRow::count() const
{
    return static_cast<int>(items_.size());
}

Qt::Orientations KeyRow::expandingDirections() const
{
    return Qt::Horizontal;
}

bool KeyRow::hasHeightForWidth() const
{
    return true;
}

int KeyRow::heightForWidth(int width) const
{
    return layOut(QRect(0, 0, width, 0), false);
}

QSize KeyRow::minimumSize() const
{
    // The widest single key is enough, since the row can break down to one key a line.
    QSize size;
    for (const QLayoutItem* item : items_)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize KeyRow::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width() + (width > 0 ? spacing() : 0);
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void KeyRow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    layOut(rect, true);
}

int KeyRow::perLine(int width) const
{
    std::vector<const QLayoutItem*> shown;
    for (const QLayoutItem* item : items_) {
        if (!item->isEmpty())
            shown.push_back(item);
    }
    const int total = static_cast<int>(shown.size());
    // Tries the fewest lines first. Five keys of 100 with spacing 10 in a width of 330 need 540 on
    // one line; two lines give 3 and 2 keys, needing 320 and 210, so the answer is 3.
    for (int lines = 1; lines < total; ++lines) {
        const int each = (total + lines - 1) / lines;
        bool fits = true;
        for (int first = 0; first < total && fits; first += each) {
            int needed = 0;
            for (int at = first; at < std::min(total, first + each); ++at)
                needed += shown[static_cast<size_t>(at)]->sizeHint().width() + (at > first ? spacing() : 0);
            fits = needed <= width;
        }
        if (fits)
            return each;
    }
    // Also the answer for one key or none, and when even single keys are too wide; never zero, as
    // `layOut` steps by it.
    return 1;
}

int KeyRow::layOut(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    std::vector<QLayoutItem*> shown;
    for (QLayoutItem* item : items_) {
        if (!item->isEmpty())
            shown.push_back(item);
    }
    if (shown.empty())
        return contentsMargins().top() + contentsMargins().bottom();
    const int each = perLine(area.width());
    int top = area.top();
    for (size_t first = 0; first < shown.size(); first += static_cast<size_t>(each)) {
        const size_t end = std::min(shown.size(), first + static_cast<size_t>(each));
        int natural = 0;
        int height = 0;
        for (size_t at = first; at < end; ++at) {
            natural += shown[at]->sizeHint().width();
            height = std::max(height, shown[at]->sizeHint().height());
        }
        // The spare width is shared by the keys of the line in proportion to their captions.
        const int spare = std::max(0, area.width() - natural - spacing() * static_cast<int>(end - first - 1));
        int left = area.left();
        int given = 0;
        for (size_t at = first; at < end; ++at) {
            const int hint = shown[at]->sizeHint().width();
            int extra = natural > 0 ? static_cast<int>(static_cast<qint64>(spare) * hint / natural) : 0;
            // The shares are rounded down, so the last key takes the remainder and the line ends
            // flush: a spare 10 over three equal keys goes 3, 3, 4.
            if (at + 1 == end)
                extra = spare - given;
            given += extra;
            if (apply)
                shown[at]->setGeometry(QRect(left, top, hint + extra, height));
            left += hint + extra + spacing();
        }
        top += height + spacing();
    }
    // Takes off the spacing added after the last line.
    return top - spacing() - area.top() + contentsMargins().top() + contentsMargins().bottom();
}

} // namespace widgets
