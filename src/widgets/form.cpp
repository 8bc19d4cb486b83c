/*
 * Gives dialogs their own keyboard and mouse handling: Enter, Tab and Esc move between fields, and
 * bound keys run actions. While a form is shown it filters the application's events, so it sees a
 * key or click before the target widget does. A move goes through `leaveField`, which checks the
 * current field and then focuses the next; a check that throws leaves the focus where it is.
 * Handlers run through `run`, where `busy_` refuses a second one and `guard` deals with
 * exceptions.
 */
#include "widgets/form.h"

#include "widgets/application.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>

namespace widgets {
namespace {

/// The keypad's keys count as their twins on the main keyboard.
int combinationOf(const QKeyEvent& event)
{
    const auto key = event.key() == Qt::Key_Enter ? Qt::Key_Return : static_cast<Qt::Key>(event.key());
    // The keypad flag is removed, so a binding for a digit or Enter matches on either part of the
    // keyboard.
    return QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, key).toCombined();
}

QWidget* focusTarget(QWidget* widget)
{
    while (widget->focusProxy())
        widget = widget->focusProxy();
    return widget;
}

/// Whether Enter belongs to the widget itself, as a new line.
bool takesEnter(QWidget* widget)
{
    const auto* memo = qobject_cast<QPlainTextEdit*>(widget);
    return memo && !memo->isReadOnly();
}

bool isCellEditor(QWidget* widget)
{
    // Item views place their editors directly inside the viewport, so the view is the editor's
    // grandparent.
    const QWidget* viewport = widget->parentWidget();
    const auto* view = viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
    return view && view->viewport() == viewport;
}

void callIfSet(const std::map<QWidget*, Handler>& handlers, QWidget* field)
{
    if (const auto handler = handlers.find(field); handler != handlers.end())
        handler->second();
}

} // namespace

Form::Form(QWidget* parent) : QDialog(parent) {}

QAbstractButton* Form::buttonFor(QKeyCombination key) const
{
    const auto binding = bindings_.find(key.toCombined());
    return binding == bindings_.end() ? nullptr : binding->second.button;
}

void Form::done(int result)
{
    // Qt closes the window from inside `done`, which would ask again.
    if (closing_)
        return;
    const QScopedValueRollback closing(closing_, true);
    const QScopedValueRollback busy(busy_, true);
    // A check that throws keeps the window open. `busy_` is set meanwhile, so keys and clicks
    // cannot start another handler during the check.
    if (!closeCheck_ || guard(closeCheck_))
        QDialog::done(result);
}

void Form::bindKey(QKeyCombination key, Handler action)
{
    bindings_[key.toCombined()] = {nullptr, std::move(action), {}};
}

void Form::bindKey(QKeyCombination key, QAbstractButton* button, Handler action, Handler whenDisabled)
{
    // The click and the key share one action. Each call adds a connection, so a button bound twice
    // runs both actions on a click.
    bindClick(button, action);
    bindings_[key.toCombined()] = {button, std::move(action), std::move(whenDisabled)};
}

void Form::bindClick(QAbstractButton* button, Handler action)
{
    connect(button, &QAbstractButton::clicked, this, [this, action = std::move(action)] { run(action); });
}

void Form::onExit(QWidget* field, Handler check)
{
    exitChecks_[field] = std::move(check);
}

void Form::onEnter(QWidget* field, Handler action)
{
    enterActions_[field] = std::move(action);
}

void Form::onReturn(QWidget* field, Handler action)
{
    returnActions_[field] = std::move(action);
}

void Form::onShow(Handler action)
{
    showAction_ = std::move(action);
}

void Form::onClose(Handler check)
{
    closeCheck_ = std::move(check);
}

void Form::fillScreen()
{
    // Changing the flags hides a window that is already visible, so call this before showing the
    // form.
    setWindowFlags(Qt::Window);
    setGeometry(screen()->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

bool Form::FocaControle(QWidget* control)
{
    // Turns every tab page that holds the control, from the inside out. A `QTabWidget` keeps its
    // pages in an inner stack, hence the two steps up. This comes before the visibility test
    // below, which a control on a hidden page would fail.
    for (QWidget* page = control; page && page != this; page = page->parentWidget()) {
        const auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->isTabVisible(tabs->indexOf(page)))
            tabs->setCurrentWidget(page);
    }
    if (!control->isEnabled() || !control->isVisibleTo(this) || control->focusPolicy() == Qt::NoFocus)
        return false;
    // Lets `leaveField` notice that a check has already sent the focus somewhere.
    ++focusRequests_;
    // Worked out before the focus changes; asking again for the field that already has it must not
    // repeat its enter action.
    const bool moves = focusedField() != control;
    control->setFocus(Qt::TabFocusReason);
    // A window that is not active yet gets its focus-in later, as the window itself comes back, and a field that
    // keeps its caret then would have the typing added to what it shows.
    if (auto* edit = qobject_cast<QLineEdit*>(focusTarget(control)))
        edit->selectAll();
    if (moves)
        callIfSet(enterActions_, control);
    return true;
}

void Form::checkFocusedField()
{
    QWidget* field = focusedField();
    if (!field || !field->isEnabled())
        return;
    // The field's own check goes first, so the form's check sees a value already validated and
    // formatted. Either may throw to stop the move.
    if (auto* selfChecking = dynamic_cast<SelfChecking*>(field))
        selfChecking->checkOnExit();
    callIfSet(exitChecks_, field);
}

bool Form::run(const Handler& action)
{
    // An action that arrives while another runs is dropped, not queued.
    if (busy_)
        return false;
    const QScopedValueRollback busy(busy_, true);
    const bool wasLocked = Application::instance().isInputLocked();
    const bool completed = guard(action);
    // A lock that outlived its handler would leave the operator without a keyboard for good.
    if (!wasLocked)
        Application::instance().setInputLocked(false);
    return completed;
}

void Form::passWhileBusy(Qt::Key key, std::function<void()> request)
{
    // There is one such key at a time. Its request runs inside the action in progress, without
    // going through `run`, which would refuse it.
    passedKey_ = key;
    passedRequest_ = std::move(request);
}

bool Form::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    // Stands before the lock test so that the one key also works under a lock: Qt calls the newest
    // filter first, so the form sees the key before the application's filter can drop it.
    if (busy_ && passedRequest_ && (type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
        (watched == this || watched == windowHandle() || isAncestorOf(qobject_cast<QWidget*>(watched)))) {
        const auto& key = static_cast<QKeyEvent&>(*event);
        if (key.key() != passedKey_)
            return false;
        if (type == QEvent::KeyRelease && !key.isAutoRepeat())
            passedRequest_();
        return true;
    }
    // Left to the application's own filter, which drops the input.
    if (Application::instance().isInputLocked())
        return false;
    // Qt moves the focus before a widget sees a click, so clicks are caught on their way into the window.
    if (type == QEvent::MouseButtonPress && watched == windowHandle())
        return mousePressed(static_cast<QMouseEvent&>(*event));
    // Qt offers one key to the window, to the focused widget and perhaps to its parents. Matching
    // a single receiver handles it once.
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || watched != (focusWidget() ? focusWidget() : this))
        return false;
    const auto& key = static_cast<QKeyEvent&>(*event);
    // A key may arrive before the queued show action; running it now means the key meets the form
    // as that action leaves it.
    runPendingShow();
    return type == QEvent::KeyPress ? busy_ || keyPressed(key) : keyReleased(key);
}

void Form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Application::instance().installEventFilter(this);
    // The window system is only bringing the window back, as after minimising, so the show action
    // must not run again.
    if (event->spontaneous())
        return;
    Application::instance().setInputLocked(false);
    // Buttons in a dialog are auto-default, which would give Enter to one of them instead of to
    // the fields.
    for (auto* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    showPending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { runPendingShow(); }, Qt::QueuedConnection);
}

void Form::hideEvent(QHideEvent* event)
{
    Application::instance().removeEventFilter(this);
    // The release of a key still down goes to another window; a leftover entry could fire its
    // action when the form is shown again.
    pressed_.clear();
    QDialog::hideEvent(event);
}

void Form::closeEvent(QCloseEvent* event)
{
    // The operator cannot close the window while an action runs, but the action itself can.
    if (busy_ && event->spontaneous())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void Form::keyPressEvent(QKeyEvent* event)
{
    // Past QDialog, which would close on Esc and press a default button on Enter.
    QWidget::keyPressEvent(event);
}

bool Form::keyPressed(const QKeyEvent& event)
{
    const int combination = combinationOf(event);
    const Qt::Key key = QKeyCombination::fromCombined(combination).key();
    QWidget* field = focusedField();
    const bool isMove = key == Qt::Key_Return || key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab;
    // Inside a table cell these keys belong to the view, which ends the editing or changes cell
    // with them.
    if (isMove && focusWidget() && isCellEditor(focusWidget()))
        return false;
    const bool isTab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    if (isTab && field && field->property("tabsAcrossCells").toBool())
        return false;

    // Takes precedence over a binding of Enter and over the move, and does not run the field's
    // exit checks.
    if (key == Qt::Key_Return && returnActions_.contains(field)) {
        if (!event.isAutoRepeat())
            run(returnActions_[field]);
        return true;
    }
    if (bindings_.contains(combination)) {
        // The action waits for the release. The combination is kept under its bare key, so Ctrl+F5
        // still matches if Ctrl is let go before F5.
        if (!event.isAutoRepeat())
            pressed_[event.key()] = combination;
        return true;
    }
    if (!isMove || (event.modifiers() & Qt::ControlModifier) || (key == Qt::Key_Return && takesEnter(field)))
        return false;
    // Esc, Backtab and Shift+Enter go back; Enter and Tab go forward.
    const bool forward = (key == Qt::Key_Return || key == Qt::Key_Tab) && !(event.modifiers() & Qt::ShiftModifier);
    // A held Enter moves once instead of racing through the fields, while a held Tab keeps moving.
    if (!event.isAutoRepeat() || key != Qt::Key_Return)
        leaveField([&] { return neighbour(forward); });
    return true;
}

bool Form::keyReleased(const QKeyEvent& event)
{
    if (event.isAutoRepeat())
        return pressed_.contains(event.key());
    // Taking the entry out gives one action per press. A release whose press went to another
    // window finds no entry and is ignored.
    const auto pressed = pressed_.extract(event.key());
    if (!pressed)
        return false;
    const Binding binding = bindings_.at(pressed.mapped());
    if (binding.button && !binding.button->isVisibleTo(this))
        return true;
    // A disabled button runs `whenDisabled` instead, and nothing if that was not given. The key is
    // consumed in either case.
    if (const Handler& action = binding.button && !binding.button->isEnabled() ? binding.whenDisabled : binding.action)
        run(action);
    return true;
}

bool Form::mousePressed(const QMouseEvent& event)
{
    if (busy_)
        return true;
    QWidget* clicked = childAt(event.position().toPoint());
    // A tab takes no focus, but turning the page takes the field away.
    if (qobject_cast<QTabBar*>(clicked) && clicked->parentWidget()->isAncestorOf(focusedField()))
        return !run([this] { checkFocusedField(); });
    // Climbs from the spot clicked, such as a label, to the nearest widget that a click would
    // focus.
    while (clicked && clicked != this && !(clicked->isEnabled() && (clicked->focusPolicy() & Qt::ClickFocus)))
        clicked = clicked->parentWidget();
    QWidget* field = focusedField();
    // No field would be left in these cases, so Qt handles the click unchanged.
    if (!clicked || clicked == this || !field || focusTarget(clicked) == focusTarget(field) ||
        field->isAncestorOf(clicked) || QApplication::activePopupWidget())
        return false;
    leaveField([&] { return clicked; });
    // A field that has just been entered keeps its selection; anything else still needs the click.
    return focusWidget() != focusTarget(clicked) || qobject_cast<QLineEdit*>(clicked);
}

/// The destination is worked out after the checks, because they may enable or disable fields.
void Form::leaveField(const std::function<QWidget*()>& destination)
{
    run([&] {
        const int requests = focusRequests_;
        const QWidget* field = focusedField();
        // If this throws, the rest is skipped and the focus stays. A check that called
        // `FocaControle` or hid the form has already decided where to go, which the test below
        // respects.
        checkFocusedField();
        // Qt has already moved on from a field that its own check disabled.
        if (requests != focusRequests_ || !isVisible())
            return;
        if (focusedField() != field)
            callIfSet(enterActions_, focusedField());
        else if (QWidget* next = destination())
            FocaControle(next);
    });
}

QWidget* Form::neighbour(bool forward) const
{
    const QWidget* start = focusWidget() ? focusWidget() : this;
    const auto step = [&](const QWidget* from) {
        return forward ? from->nextInFocusChain() : from->previousInFocusChain();
    };
    // The focus chain is a ring, so the walk ends on returning to its start, with null when no
    // other field can take the focus.
    for (QWidget* next = step(start); next != start; next = step(next)) {
        if (next->window() == this && (next->focusPolicy() & Qt::TabFocus) && !next->focusProxy() &&
            next->isEnabled() && next->isVisibleTo(this))
            return next;
    }
    return nullptr;
}

QWidget* Form::focusedField() const
{
    return focusWidget() == this ? nullptr : focusWidget();
}

void Form::runPendingShow()
{
    // The flag is cleared before the action runs, so the queued call and an early key cannot both
    // run it.
    if (std::exchange(showPending_, false) && showAction_ && isVisible()) {
        // The form may be shown by one of its own handlers, and `run` would then refuse.
        const QScopedValueRollback idle(busy_, false);
        run(showAction_);
    }
}

} // namespace widgets
