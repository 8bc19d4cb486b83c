/*
 * Builds Qt's message, input and file boxes and runs them modally over the front window. The
 * public functions each set up a box of their own on the stack and hand it to `present`, which
 * blocks until the box closes. The result code that comes back is what tells an accepted box from
 * a cancelled one.
 */
#include "widgets/messages.h"

#include "platform/text.h"
#include "widgets/application.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>

namespace widgets {
namespace {

int present(QDialog& box, const QString& title)
{
    Application::instance().setInputLocked(false);
    box.setWindowTitle(platform::orIfBlank(title, QApplication::applicationName()));
    return box.exec();
}

/// In the skin's colours, which the style's own icons ignore.
void setSign(QMessageBox& box, QChar sign)
{
    const QRect disc(0, 0, 44, 44);
    // Sized in device pixels: at a ratio of 2 the pixmap holds 88 by 88 pixels, yet it is drawn on
    // in the 44 by 44 coordinates of `disc`.
    QPixmap picture(disc.size() * box.devicePixelRatio());
    picture.setDevicePixelRatio(box.devicePixelRatio());
    picture.fill(Qt::transparent);
    QFont font = box.font();
    font.setPixelSize(28);
    font.setBold(true);

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(box.palette().highlight());
    painter.drawEllipse(disc);
    painter.setPen(box.palette().highlightedText().color());
    painter.setFont(font);
    painter.drawText(disc, Qt::AlignCenter, sign);
    painter.end();
    box.setIconPixmap(picture);
}

} // namespace

void showMessage(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::NoIcon, {}, text, QMessageBox::Ok, frontWindow());
    setSign(box, u'i');
    box.setTextFormat(Qt::PlainText);
    present(box, title);
}

bool askYesNo(const QString& text, const QString& title, Answer preselected)
{
    QMessageBox box(QMessageBox::NoIcon, {}, text, QMessageBox::Yes | QMessageBox::No, frontWindow());
    setSign(box, u'?');
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(preselected == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
    // Closing the window counts as this button too, so nothing but Yes returns true.
    box.setEscapeButton(QMessageBox::No);
    return present(box, title) == QMessageBox::Yes;
}

std::optional<QString> askText(const QString& title, const QString& prompt, const QString& initial)
{
    QInputDialog box(frontWindow());
    box.setLabelText(prompt);
    // The dialog creates its label on demand, in `setLabelText`, so that call has to come first:
    // without it there is no child to find.
    box.findChild<QLabel*>()->setTextFormat(Qt::PlainText);
    box.setTextValue(initial);
    box.resize(480, box.sizeHint().height());
    // An accepted empty line gives an empty string, which callers can tell from the nullopt of a
    // cancel.
    return present(box, title) == QDialog::Accepted ? std::optional(box.textValue()) : std::nullopt;
}

std::optional<QString> askFile(const QString& title, const QString& folder, const QString& filter)
{
    QFileDialog box(frontWindow(), {}, folder, filter);
    box.setFileMode(QFileDialog::ExistingFile);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    if (present(box, title) != QDialog::Accepted || box.selectedFiles().isEmpty())
        return std::nullopt;
    return box.selectedFiles().front();
}

} // namespace widgets
