#include "widgets/wait_window.h"

#include "widgets/application.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScreen>

namespace widgets {

Tfrm_Aguarde::Tfrm_Aguarde(Place place)
    // A tool tip's kind of window: no platform gives it the keyboard, where a splash screen, shown without
    // activation, still takes it from the window underneath on some, which must then be activated and painted again.
    : QWidget(nullptr, Qt::ToolTip | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      lbl_Mensagem(new QLabel(this)), place_(place)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(u"Aguarde"_s);
    lbl_Mensagem->setProperty("role", u"wait"_s);
    lbl_Mensagem->setTextFormat(Qt::PlainText);
    lbl_Mensagem->setAlignment(Qt::AlignCenter);
    lbl_Mensagem->setWordWrap(true);
    lbl_Mensagem->setMinimumSize(560, 120);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(lbl_Mensagem);
}

void Tfrm_Aguarde::showMessage(const QString& text)
{
    lbl_Mensagem->setText(text);
    adjustSize();
    move(screen()->availableGeometry().center() - rect().center() + QPoint(0, place_ == Place::Centre ? 0 : height()));
    show();
    repaintNow();
}

QString Tfrm_Aguarde::message() const
{
    return lbl_Mensagem->text();
}

} // namespace widgets
