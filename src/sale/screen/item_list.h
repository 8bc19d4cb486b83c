// The items of the sale, drawn as a receipt: two lines each, the newest at the bottom.
#pragma once

#include "sale/items/listing.h"

#include <QListWidget>

namespace sale {

/// The text of each row is its lines, as a screen reader or a test would read them.
class ItemList : public QListWidget {
public:
    explicit ItemList(QWidget* parent = nullptr);

    void append(const ListedItem& item);
    /// Strikes the item's rows out, and adds a line that says so.
    void appendCancellation(const QString& orderNumber);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void appendRow(QListWidgetItem* row);
};

} // namespace sale
