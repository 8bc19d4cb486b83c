/*
 * Keeps the rows of the sale and draws them as a receipt, one height for all, so a row's place
 * follows from its index and the scroll bar's value alone. Adding a row stores it, moves the bar
 * to its end and repaints the last two rows; what was already painted is shifted rather than drawn
 * again. Striking out and clearing can touch rows anywhere, so they repaint the whole viewport.
 * Painting visits just the rows that cross the exposed rectangle.
 */
#include "sale/screen/item_list.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

namespace sale {
namespace {

constexpr int sideMargin = 12;
constexpr int markWidth = 4;

QColor faded(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

QFont emboldened(QFont font)
{
    font.setBold(true);
    return font;
}

// The line returned points into `layout`, which must outlive it, and a second call on the same
// layout replaces the first line. No width is set, so the text is never wrapped.
QTextLine singleLine(QTextLayout& layout, const QString& text)
{
    layout.setText(text);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line;
}

/// Writes pieces of text one after another along a line, shortening whatever does not fit.
struct LineWriter {
    QPainter& painter;
    QRect room;

    void write(const QString& text, const QFont& font, const QColor& colour, Qt::Alignment side = Qt::AlignLeft)
    {
        // Measured and drawn from one layout, because shaping a text costs more than drawing it.
        const QFontMetrics metrics(font);
        QTextLayout layout({}, font);
        layout.setCacheEnabled(true);
        QTextLine line = singleLine(layout, text);
        if (line.naturalTextWidth() > room.width())
            line = singleLine(layout, metrics.elidedText(text, Qt::ElideRight, room.width()));

        const int width = qRound(line.naturalTextWidth());
        // `right()` is the last pixel inside, hence the 1: in a room from 12 to 111, a text 30
        // wide starts at 82 and ends at 111.
        const int left = side == Qt::AlignLeft ? room.left() : room.right() + 1 - width;
        painter.setPen(colour);
        line.draw(&painter, QPoint(left, room.top() + (room.height() - metrics.height()) / 2));
        if (side == Qt::AlignLeft)
            room.setLeft(left + width + metrics.horizontalAdvance(u' '));
    }
};

} // namespace

ItemList::ItemList(QWidget* parent) : QAbstractScrollArea(parent)
{
    // Only an opaque widget scrolls by moving what it has already painted.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void ItemList::append(const ListedItem& item)
{
    appendRow({item});
}

void ItemList::appendCancellation(const QString& orderNumber)
{
    // A row struck by an earlier cancellation stays struck.
    for (Row& row : rows_)
        row.isStruck = row.isStruck || row.item.ordem == orderNumber;
    appendRow({.notice = u"**** CANCELADO ITEM: "_s + orderNumber});
    // `appendRow` repaints two rows at most, while the struck ones may stand anywhere in view.
    viewport()->update();
}

void ItemList::clear()
{
    rows_.clear();
    showEnd();
    viewport()->update();
}

QStringList ItemList::texts() const
{
    QStringList texts;
    for (const auto& [item, isStruck, notice] : rows_)
        texts << (notice.isEmpty()
                      ? item.head + item.descricao + item.tail + u'\n' + item.calculo + u' ' + item.ajuste + item.total
                      : notice);
    return texts;
}

void ItemList::appendRow(Row row)
{
    rows_ << std::move(row);
    // Scrolls before the rectangles below are worked out, since `rectOf` depends on the bar's
    // value.
    showEnd();
    // The row before loses its mark, and the first one replaces the text of an empty list.
    const qsizetype last = rows_.size() - 1;
    viewport()->update(last == 0 ? viewport()->rect() : rectOf(last - 1) | rectOf(last));
}

// The range is in pixels: 10 rows of 54 in a viewport 300 high scroll up to 240, while 5 rows fit
// and the maximum is held at 0.
void ItemList::showEnd()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setSingleStep(rowHeight());
    bar->setPageStep(viewport()->height());
    bar->setMaximum(std::max(int(rows_.size()) * rowHeight() - viewport()->height(), 0));
    bar->setValue(bar->maximum());
}

// Two lines of text and their padding. With a font 18 high, a row is 54, the padding 6 above and
// below, and each line gets 21.
int ItemList::rowHeight() const
{
    return fontMetrics().height() * 3;
}

QRect ItemList::rectOf(qsizetype row) const
{
    return {0, int(row) * rowHeight() - verticalScrollBar()->value(), viewport()->width(), rowHeight()};
}

void ItemList::resizeEvent(QResizeEvent*)
{
    showEnd();
}

void ItemList::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        showEnd();
}

void ItemList::scrollContentsBy(int dx, int dy)
{
    viewport()->scroll(dx, dy);
}

void ItemList::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    // Qt does not erase an opaque widget, so the background must be filled here, even below the
    // last row.
    painter.fillRect(event->rect(), palette().base());
    if (rows_.isEmpty()) {
        painter.setPen(palette().placeholderText().color());
        painter.drawText(viewport()->rect(), Qt::AlignCenter, u"Os itens da venda aparecem aqui."_s);
    }
    // From viewport to list coordinates: with the bar at 100 and rows of 54, an exposed strip from
    // 0 to 107 becomes 100 to 207, which is rows 1 to 3.
    const QRect exposed = event->rect().translated(0, verticalScrollBar()->value());
    for (int row = exposed.top() / rowHeight(); row <= exposed.bottom() / rowHeight() && row < rows_.size(); ++row)
        paintRow(painter, row);
}

void ItemList::paintRow(QPainter& painter, qsizetype row) const
{
    const QRect rect = rectOf(row);
    if (row == rows_.size() - 1) {
        painter.fillRect(rect, faded(palette().link().color(), 30));
        painter.fillRect(0, rect.top(), markWidth, rect.height(), palette().link());
    }
    painter.fillRect(0, rect.top(), rect.width(), 1, faded(palette().text().color(), 28));

    const int padding = fontMetrics().height() / 3;
    const QRect room = rect.adjusted(sideMargin, padding, -sideMargin, -padding);
    if (rows_[row].notice.isEmpty())
        paintItem(painter, room, rows_[row]);
    else
        LineWriter{painter, room}.write(rows_[row].notice, emboldened(font()), palette().brightText().color());
}

void ItemList::paintItem(QPainter& painter, QRect room, const Row& row) const
{
    QFont plain = font();
    plain.setStrikeOut(row.isStruck);
    const QFont bold = emboldened(plain);
    const QColor muted = faded(palette().text().color(), 165);
    const QColor strong = row.isStruck ? muted : palette().text().color();

    room.setHeight(room.height() / 2);
    LineWriter first{painter, room};
    first.write(row.item.head, plain, muted);
    first.write(row.item.descricao.trimmed(), bold, strong);
    first.write(row.item.tail.trimmed(), plain, muted);
    LineWriter second{painter, room.translated(0, room.height())};
    second.room.setLeft(room.left() + fontMetrics().horizontalAdvance(u"0000 - "_s));
    // Right-aligned text leaves the left edge of the room where it was, so the calculation still
    // starts at the indent.
    second.write(row.item.total.trimmed(), bold, strong, Qt::AlignRight);
    second.write(row.item.calculo.simplified(), plain, strong);
    second.write(row.item.ajuste, plain, muted);
}

} // namespace sale
