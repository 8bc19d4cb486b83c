// What every window of a program shares: the language, the state of the keyboard, the input lock and the guard.
#pragma once

#include "platform/error.h"

#include <QApplication>

#include <functional>

namespace widgets {

/// Starts in Portuguese with the light skin. No exception gets past it into Qt's event loop.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    static Application& instance();

    /// Whether Enter is down right now. A scanner or a stuck key must not confirm what it has just opened.
    bool EnterPressionado() const { return enterDown_; }
    bool shiftDown() const { return shiftDown_; }

    /// While locked, keys and clicks are dropped and the cursor shows the wait. Locks do not nest.
    void setInputLocked(bool locked);
    bool isInputLocked() const { return locked_; }

    /// Told of each error that reaches `guard`, before it is shown, so that the program can log it.
    std::function<void(const QString& message)> onUnexpectedError;

    bool notify(QObject* receiver, QEvent* event) override;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void trackKeys(const QEvent& event);

    bool enterDown_ = false;
    bool shiftDown_ = false;
    bool locked_ = false;
};

/// The edge of every handler: `Abort` ends it silently, and any other exception is shown in the system dialog.
/// Either of them unlocks the input. Returns whether the handler reached its end.
bool guard(const std::function<void()>& handler);

/// The window that the operator is working in, as the parent for a new dialog; null when there is none.
QWidget* frontWindow();

/// Paints what has changed in the middle of a long step. Keys typed meanwhile wait for their turn.
void repaintNow();

} // namespace widgets
