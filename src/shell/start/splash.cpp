#include "shell/start/splash.h"

#include "widgets/application.h"

#include <QDeadlineTimer>
#include <QScreen>
#include <QThread>
#include <QWindow>

namespace shell {

Tfrm_Splash::Tfrm_Splash()
{
    // Not Qt::SplashScreen, which some desktops keep above the messages that the start may show.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setWindowTitle(u"ZOZ"_s);
    setFixedSize(520, 320);
    addLine(u"lbl_Etapa"_s, u"hint"_s, u"Verificando o banco de dados..."_s);
}

void Tfrm_Splash::present()
{
    move(screen()->availableGeometry().center() - rect().center());
    show();
    const QDeadlineTimer patience(std::chrono::milliseconds(200));
    for (widgets::repaintNow(); !windowHandle()->isExposed() && !patience.hasExpired(); widgets::repaintNow())
        QThread::msleep(5);
}

} // namespace shell
