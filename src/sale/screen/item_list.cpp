#include "sale/screen/item_list.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace sale {
namespace {

/// Only an item's row has them.
enum Role { Ordem = Qt::UserRole, Head, Descricao, Tail, Calculo, Total, Struck };

constexpr int sideMargin = 12;

/// Writes pieces of text one after another along a line, shortening whatever does not fit.
struct LineWriter {
    QPainter& painter;
    QRect room;

    void write(const QString& text, const QFont& font, const QColor& colour, Qt::Alignment side = Qt::AlignLeft)
    {
        const QFontMetrics metrics(font);
        const QString shown = metrics.elidedText(text, Qt::ElideRight, room.width());
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(room, side | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        if (side == Qt::AlignLeft)
            room.setLeft(room.left() + metrics.horizontalAdvance(shown + u' '));
    }
};

class ReceiptRow : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {0, option.fontMetrics.height() * 3};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        paintBackground(*painter, option, index);
        const int padding = option.fontMetrics.height() / 3;
        const QRect room = option.rect.adjusted(sideMargin, padding, -sideMargin, -padding);
        if (index.data(Ordem).isValid()) {
            paintItem(*painter, room, option, index);
        } else {
            QFont bold = option.font;
            bold.setBold(true);
            LineWriter{*painter, room}.write(index.data().toString(), bold, option.palette.brightText().color());
        }
        painter->restore();
    }

private:
    static void paintBackground(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index)
    {
        QColor accent = option.palette.link().color();
        if (index.row() + 1 == index.model()->rowCount()) {
            painter.fillRect(option.rect.adjusted(0, 0, 4 - option.rect.width(), 0), accent);
            accent.setAlpha(30);
            painter.fillRect(option.rect, accent);
        }
        QColor rule = option.palette.text().color();
        rule.setAlpha(28);
        painter.fillRect(option.rect.adjusted(0, 0, 0, 1 - option.rect.height()), rule);
    }

    static void paintItem(QPainter& painter, QRect room, const QStyleOptionViewItem& option, const QModelIndex& index)
    {
        const auto text = [&](Role role) { return index.data(role).toString(); };
        QFont plain = option.font;
        plain.setStrikeOut(index.data(Struck).toBool());
        QFont bold = plain;
        bold.setBold(true);
        QColor muted = option.palette.text().color();
        muted.setAlpha(165);
        const QColor strong = plain.strikeOut() ? muted : option.palette.text().color();

        room.setHeight(room.height() / 2);
        LineWriter first{painter, room};
        first.write(text(Head), plain, muted);
        first.write(text(Descricao).trimmed(), bold, strong);
        first.write(text(Tail).trimmed(), plain, muted);
        LineWriter second{painter, room.translated(0, room.height())};
        second.room.setLeft(room.left() + option.fontMetrics.horizontalAdvance(u"0000 - "_s));
        second.write(text(Total).trimmed(), bold, strong, Qt::AlignRight);
        second.write(text(Calculo).simplified(), plain, strong);
    }
};

} // namespace

ItemList::ItemList(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new ReceiptRow(this));
    setUniformItemSizes(true);
    setSelectionMode(NoSelection);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ItemList::append(const ListedItem& item)
{
    auto* row = new QListWidgetItem(item.head + item.descricao + item.tail + u'\n' + item.calculo + item.total);
    for (const auto& [role, text] : {std::pair(Ordem, item.ordem),
                                     {Head, item.head},
                                     {Descricao, item.descricao},
                                     {Tail, item.tail},
                                     {Calculo, item.calculo},
                                     {Total, item.total}})
        row->setData(role, text);
    appendRow(row);
}

void ItemList::appendCancellation(const QString& orderNumber)
{
    for (int row = 0; row < count(); ++row) {
        if (item(row)->data(Ordem) == orderNumber)
            item(row)->setData(Struck, true);
    }
    appendRow(new QListWidgetItem(u"**** CANCELADO ITEM: "_s + orderNumber));
}

void ItemList::paintEvent(QPaintEvent* event)
{
    if (count() > 0)
        return QListWidget::paintEvent(event);
    QPainter painter(viewport());
    painter.setPen(palette().placeholderText().color());
    painter.drawText(viewport()->rect(), Qt::AlignCenter, u"Os itens da venda aparecem aqui."_s);
}

void ItemList::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    scrollToBottom();
}

void ItemList::appendRow(QListWidgetItem* row)
{
    addItem(row);
    scrollToBottom();
}

} // namespace sale
