// The row of function keys at the foot of a screen. Each key keeps the width of its caption: when the row is too
// narrow for all of them, it breaks into as few lines as hold them, each line as full as the others.
#pragma once

#include <QLayout>

#include <vector>

namespace widgets {

class KeyRow : public QLayout {
public:
    explicit KeyRow(QWidget* parent = nullptr);
    ~KeyRow() override;

    /// Takes the keys of `parent`'s own layout in their order, and replaces it.
    static KeyRow* replaceLayoutOf(QWidget& parent);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    /// The count of keys on each line for that width.
    int perLine(int width) const;
    int layOut(const QRect& rect, bool apply) const;

    std::vector<QLayoutItem*> items_;
};

} // namespace widgets
