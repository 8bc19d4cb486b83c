// The base of every window: it is worked from the keyboard, and its handlers may refuse by throwing `Abort`.
#pragma once

#include "platform/error.h"

#include <QDialog>

#include <functional>
#include <map>

class QAbstractButton;
class QKeyEvent;
class QMouseEvent;

namespace widgets {

using Handler = std::function<void()>;

/// A field that checks its own content when the focus leaves it, before the form's `onExit` check.
class SelfChecking {
public:
    virtual ~SelfChecking() = default;
    /// Throws `Abort`, after saying why, to keep the focus.
    virtual void checkOnExit() = 0;
};

/// Enter and Tab move the focus forward, Esc and Shift+Tab back (Tab stays in a grid that tabs across its cells);
/// Enter never presses a button and Esc never closes.
/// Every handler runs under `guard`, and while one runs the form takes no key, click or request to close.
class Form : public QDialog {
public:
    explicit Form(QWidget* parent = nullptr);

    /// The button that `key` was bound with, if any.
    QAbstractButton* buttonFor(QKeyCombination key) const;
    /// Whether one of this form's handlers is running, perhaps waiting in a dialog.
    bool isBusy() const { return busy_; }

    /// `accept` and `reject` come here, and so pass the `onClose` check.
    void done(int result) override;

protected:
    /// The key acts when it is released, and only if this form also saw it pressed. Binding Esc, or Enter
    /// (Qt::Key_Return), replaces its focus move.
    void bindKey(QKeyCombination key, Handler action);
    /// The key and a click on the button do the same. While the button is disabled the key runs `whenDisabled`,
    /// and while it is hidden nothing.
    void bindKey(QKeyCombination key, QAbstractButton* button, Handler action, Handler whenDisabled = {});
    void bindClick(QAbstractButton* button, Handler action);

    /// Runs before the operator takes the focus out of `field`, by key or mouse; never because another window came up.
    /// Throwing `Abort` keeps the focus there, and calling `FocaControle` chooses where it goes.
    void onExit(QWidget* field, Handler check);
    /// Runs after the focus has been moved into `field`, by the operator or by `FocaControle`.
    void onEnter(QWidget* field, Handler action);
    /// Enter in `field` does this, as soon as it is pressed, in place of moving the focus.
    void onReturn(QWidget* field, Handler action);
    /// Runs each time the form is shown, once it is on screen and before any key reaches it.
    void onShow(Handler action);
    /// Runs before the form closes, for any reason. Throwing `Abort` keeps it open.
    void onClose(Handler check);
    /// While a handler of this form runs and waits, `key` still does `request` when released, locked input or not;
    /// no other key does anything. For asking the handler to stop what it waits for.
    void passWhileBusy(Qt::Key key, std::function<void()> request);

    /// Maximises the window, also where no window manager runs.
    void fillScreen();

    /// Focuses a control, bringing its tab to the front, without exit checks. False when it cannot take the focus.
    /// A line edit holds its content selected, as a Tab leaves it, whenever its focus-in comes.
    bool FocaControle(QWidget* control);
    /// Runs the exit checks of the focused field where it stands; their `Abort` ends the calling handler.
    void checkFocusedField();

    /// Runs `action` as a handler of this form, for timers, devices and signals. Returns false when it was refused,
    /// failed, or did not run because the form is busy.
    bool run(const Handler& action);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Binding {
        QAbstractButton* button = nullptr;
        Handler action;
        Handler whenDisabled;
    };

    bool keyPressed(const QKeyEvent& event);
    bool keyReleased(const QKeyEvent& event);
    bool mousePressed(const QMouseEvent& event);
    void leaveField(const std::function<QWidget*()>& destination);
    QWidget* neighbour(bool forward) const;
    QWidget* focusedField() const;
    void runPendingShow();

    std::map<int, Binding> bindings_;
    std::map<QWidget*, Handler> exitChecks_, enterActions_, returnActions_;
    Handler showAction_, closeCheck_;
    Qt::Key passedKey_ = Qt::Key_unknown;
    std::function<void()> passedRequest_;
    /// Keys that are down, to the combination they were pressed in: the modifier may be let go first.
    std::map<int, int> pressed_;
    int focusRequests_ = 0;
    bool busy_ = false;
    bool closing_ = false;
    bool showPending_ = false;
};

} // namespace widgets
