// The items of the sale, drawn as a receipt: two lines each, the newest at the bottom.
#pragma once

#include "sale/items/listing.h"

#include <QAbstractScrollArea>

namespace sale {

/// Not one of Qt's lists, which lay out every row and repaint all those in sight for each one added.
class ItemList : public QAbstractScrollArea {
public:
    explicit ItemList(QWidget* parent = nullptr);

    void append(const ListedItem& item);
    /// Strikes the item's rows out, and adds a line that says so.
    void appendCancellation(const QString& orderNumber);
    void clear();
    /// What each row says.
    QStringList texts() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Row {
        ListedItem item;
        bool isStruck = false;
        /// Shown in place of an item.
        QString notice;
    };

    void appendRow(Row row);
    void showEnd();
    int rowHeight() const;
    QRect rectOf(qsizetype row) const;
    void paintRow(QPainter& painter, qsizetype row) const;
    void paintItem(QPainter& painter, QRect room, const Row& row) const;

    QList<Row> rows_;
};

} // namespace sale
