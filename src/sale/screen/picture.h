// The shop's logo, or the photo of the product just sold.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace sale {

/// Centred and in its own proportions. A large picture shrinks to fit, and a small one grows only when asked.
class Picture : public QWidget {
public:
    using QWidget::QWidget;

    /// False, and then it shows nothing, when the file is missing or is no picture.
    bool load(const QString& file, bool stretches);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString file_;
    QPixmap pixmap_;
    bool stretches_ = false;
};

} // namespace sale
