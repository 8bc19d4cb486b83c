/*
 * Draws one picture centred in the widget, reading the file again just when its path changes.
 */
#include "sale/screen/picture.h"

#include <QPainter>

namespace sale {

bool Picture::load(const QString& file, bool stretches)
{
    stretches_ = stretches;
    if (std::exchange(file_, file) != file) {
        pixmap_ = QPixmap(file);
        update();
    }
    return !pixmap_.isNull();
}

void Picture::paintEvent(QPaintEvent*)
{
    const bool fits = pixmap_.width() <= width() && pixmap_.height() <= height();
    // A 100 by 50 picture in a 300 by 300 widget keeps its size, or becomes 300 by 150 when
    // stretched.
    QRect target({}, fits && !stretches_ ? pixmap_.size() : pixmap_.size().scaled(size(), Qt::KeepAspectRatio));
    target.moveCenter(rect().center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, pixmap_);
}

} // namespace sale
