#include "widgets/messages.h"

#include "platform/text.h"
#include "widgets/application.h"

#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

namespace widgets {
namespace {

int present(QDialog& box, const QString& title)
{
    Application::instance().setInputLocked(false);
    box.setWindowTitle(platform::orIfBlank(title, QApplication::applicationName()));
    return box.exec();
}

} // namespace

void showMessage(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::Information, {}, text, QMessageBox::Ok, frontWindow());
    box.setTextFormat(Qt::PlainText);
    present(box, title);
}

bool askYesNo(const QString& text, const QString& title, Answer preselected)
{
    QMessageBox box(QMessageBox::Question, {}, text, QMessageBox::Yes | QMessageBox::No, frontWindow());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(preselected == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return present(box, title) == QMessageBox::Yes;
}

std::optional<QString> askText(const QString& title, const QString& prompt, const QString& initial, Echo echo)
{
    QInputDialog box(frontWindow());
    box.setLabelText(prompt);
    box.findChild<QLabel*>()->setTextFormat(Qt::PlainText);
    box.setTextEchoMode(echo == Echo::Hidden ? QLineEdit::Password : QLineEdit::Normal);
    box.setTextValue(initial);
    box.resize(480, box.sizeHint().height());
    return present(box, title) == QDialog::Accepted ? std::optional(box.textValue()) : std::nullopt;
}

} // namespace widgets
