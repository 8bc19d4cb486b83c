/*
 * Wraps Qt's event delivery so that exceptions, held keys and the input lock are handled in one
 * place. Each event of the main thread passes through `notify`, which records Enter and Shift,
 * delivers the event and hands anything thrown to `recover`. The application is also its own event
 * filter, and that is where locked input is dropped. `guard` gives the same recovery to code that
 * needs to know whether its handler finished.
 */
#include "widgets/application.h"

#include "widgets/system_dialog.h"
#include "widgets/theme.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QTranslator>

#include <csignal>

namespace widgets {
namespace {

bool isOperatorInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

void report(const QString& message)
{
    try {
        // The listener runs first, so the error is logged even if the dialog then fails. If either
        // of them throws, the message still goes to Qt's log.
        if (const auto& listener = Application::instance().onUnexpectedError)
            listener(message);
        Tfrm_AgenteErro::ExibeMensagem(message);
    } catch (const std::exception& error) {
        qCritical().noquote() << message << messageOf(error);
    }
}

/// Handles the exception in flight.
void recover()
{
    // Unlocked before the dialog opens, or the filter would drop the very key or click that
    // dismisses it.
    Application::instance().setInputLocked(false);
    try {
        // Rethrows to sort the exception by type, so this may be called only from inside a catch
        // block; elsewhere a bare `throw` ends the program.
        throw;
    } catch (const Abort&) {
        // The operator has been told already.
    } catch (const std::exception& error) {
        report(messageOf(error));
    }
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // A peer that hangs up must be an error of the call that wrote to it, not the end of the program.
    std::signal(SIGPIPE, SIG_IGN);

    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brazil);
    auto* translator = new QTranslator(this);
    if (translator->load(brazil, u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);

    setStyle(u"Fusion"_s);
    applySkin(Skin::Light);
    installEventFilter(this);
}

Application& Application::instance()
{
    // The cast is unchecked: the program's application object must be of this class and already
    // exist.
    return static_cast<Application&>(*QCoreApplication::instance());
}

void Application::setInputLocked(bool locked)
{
    // Qt stacks override cursors, so only a real change may push or pop one. After two locks, a
    // single unlock frees the input.
    if (std::exchange(locked_, locked) == locked)
        return;
    if (locked)
        setOverrideCursor(Qt::WaitCursor);
    else
        restoreOverrideCursor();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Events of other threads skip the key state and the error dialog, both of which belong to the
    // main thread.
    if (receiver->thread() != thread())
        return QApplication::notify(receiver, event);
    // Runs before the filters, so the key state stays right even for keys that the lock drops.
    trackKeys(*event);
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        recover();
        return true;
    }
}

bool Application::eventFilter(QObject*, QEvent* event)
{
    return locked_ && isOperatorInput(event->type());
}

void Application::trackKeys(const QEvent& event)
{
    // The release of a key that is down as another program takes the keyboard never arrives.
    if (event.type() == QEvent::ApplicationDeactivate)
        enterDown_ = shiftDown_ = false;
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease)
        return;
    const auto& key = static_cast<const QKeyEvent&>(event);
    // A held key may repeat as pairs of release and press; a release marked as a repeat therefore
    // still means down.
    const bool down = event.type() == QEvent::KeyPress || key.isAutoRepeat();
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        enterDown_ = down;
    else if (key.key() == Qt::Key_Shift)
        shiftDown_ = down;
}

bool guard(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (...) {
        recover();
        return false;
    }
}

QWidget* frontWindow()
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : QApplication::activeWindow();
}

void repaintNow()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

} // namespace widgets
