/*
 * Operates the program's windows from within its own process by sending them Qt key and mouse
 * events, and throws DriverError when the screen is not what the caller expects. Actions run
 * through loop_, and the window in front is looked up anew each time. A window has to be
 * acknowledged by one of the expect methods before keys, typing or clicks are accepted for it;
 * expected_ remembers those windows while they stay visible. Popups need no acknowledgement. The
 * destructor reports a modal window that nobody expected and hides what is still open.
 */
#include "driver/driver.h"

#include "driver/loop.h"
#include "platform/files.h"
#include "widgets/application.h"
#include "widgets/system_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>
#include <QWindow>

namespace driver {
namespace {

/// The text of a message, a question or an input box; nothing for any other window.
std::optional<QString> messageIn(QWidget* window)
{
    // The details follow the message on a new line, so a check can look for text in either. A null
    // window fails every cast here and gives nothing, which lets callers pass front() unchecked.
    if (const auto* dialog = dynamic_cast<widgets::Tfrm_AgenteErro*>(window))
        return dialog->details().isEmpty() ? dialog->message() : dialog->message() + u'\n' + dialog->details();
    if (const auto* box = qobject_cast<QMessageBox*>(window))
        return box->text();
    if (const auto* box = qobject_cast<QInputDialog*>(window))
        return box->labelText();
    return std::nullopt;
}

bool says(QWidget* window, const QString& text)
{
    const auto message = messageIn(window);
    return message && message->contains(text);
}

// A message box counts as a question when it has a Yes button, whatever its text says.
bool isQuestion(QWidget* window)
{
    const auto* box = qobject_cast<QMessageBox*>(window);
    return box && box->button(QMessageBox::Yes);
}

QString describe(QWidget* window)
{
    if (!window)
        return u"no window"_s;
    const auto message = messageIn(window);
    return u"window \"%1\""_s.arg(window->windowTitle()) + (message ? u" saying \"%1\""_s.arg(*message) : QString());
}

QString nameOf(QKeyCombination key)
{
    return QKeySequence(key).toString();
}

bool isAvailable(const QWidget& control)
{
    return control.isVisible() && control.isEnabled();
}

// Only a widgets::Form knows which button a key stands for. For other windows there is none, and
// press then sends the key without checking.
QAbstractButton* buttonFor(QWidget& window, QKeyCombination key)
{
    const auto* form = dynamic_cast<widgets::Form*>(&window);
    return form ? form->buttonFor(key) : nullptr;
}

// Gives the text a key event carries: Qt::Key_A is 0x41 and gives "a", while F8 and Delete lie
// above 0x100 and give none. With Ctrl held there is none either, so Ctrl+A stays a shortcut.
QString textOf(QKeyCombination key)
{
    const bool printable = key.key() < 0x100 && !(key.keyboardModifiers() & Qt::ControlModifier);
    return printable ? QString(QChar(key.key())).toLower() : QString();
}

/// Without a window manager, nothing gives the keyboard back to a window when its dialog closes.
void activate(QWidget* window)
{
    // A popup is left alone, and so is a window that is already active, to which another
    // activation would bring nothing.
    if (window && QApplication::activeWindow() != window && window->windowType() != Qt::Popup) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
}

} // namespace

Driver::Driver(std::function<void(const QString&)> reportLeftover)
    : loop_(std::make_unique<Loop>()), reportLeftover_(std::move(reportLeftover))
{
}

Driver::~Driver()
{
    // Reported only when no exception is under way, since a check that has already failed commonly
    // leaves its dialog open.
    if (QWidget* window = front();
        window && window->isModal() && !expected_.contains(window) && !std::uncaught_exceptions())
        reportLeftover_(u"unexpected "_s + describe(window));
    // Closing one window can bring up another, so the number of rounds is limited and teardown
    // ends in any case.
    constexpr int mostDialogs = 50;
    for (int closed = 0; closed < mostDialogs && loop_->depth() > 0 && front(); ++closed) {
        try {
            // Hiding ends a dialog's loop without asking its close check.
            loop_->perform([this] { front()->hide(); });
        } catch (const std::exception&) {
            // The program is being torn down in mid-step, which it may well complain about.
        }
    }
    // The application object is reached through instance() and not owned here, so a lock still set
    // would outlast this driver.
    widgets::Application::instance().setInputLocked(false);
}

void Driver::start(std::function<void()> action)
{
    loop_->perform(std::move(action));
}

bool Driver::isFinished() const
{
    return loop_->depth() == 0;
}

// Fails early when the form ties the key to a button that is hidden or disabled, where the key
// would otherwise just have no effect. Press and release each look for the front window, so a
// release may reach the window that the press opened.
void Driver::press(QKeyCombination key)
{
    if (const auto* button = buttonFor(expectedFront(), key); button && !isAvailable(*button))
        throw DriverError(u"the button of %1 is hidden or disabled"_s.arg(nameOf(key)));
    sendKey(true, key);
    sendKey(false, key);
}

// The counterpart of press, to show that a key does nothing: the form must have a button for it,
// and that button must be hidden or disabled. The key is still sent.
void Driver::pressUnavailable(QKeyCombination key)
{
    if (const auto* button = buttonFor(expectedFront(), key); !button || isAvailable(*button))
        throw DriverError(u"%1 has no hidden or disabled button"_s.arg(nameOf(key)));
    sendKey(true, key);
    sendKey(false, key);
}

void Driver::hold(Qt::Key key)
{
    expectedFront();
    sendKey(true, key);
}

// Does not ask for an acknowledged window, because one may have come up while the key was held.
void Driver::release(Qt::Key key)
{
    sendKey(false, key);
}

void Driver::type(const QString& text)
{
    // One burst, with no pass of the event loop of ours between the keys. A dialog that comes up stops it there.
    const QPointer<QWidget> window = &expectedFront();
    // The counter and the flag are shared with the action because it can outlast this call: a key
    // that opens a dialog leaves it waiting inside that dialog's loop. When it resumes later, the
    // flag keeps it from typing the rest.
    const auto typed = std::make_shared<qsizetype>(0);
    const auto abandoned = std::make_shared<bool>(false);
    loop_->perform([=] {
        while (*typed < text.size() && window && window->isVisible() && !*abandoned) {
            activate(window);
            // Advanced before the key is sent, so the key that opens a dialog counts as typed. For
            // "12\n" a dialog on Return is no error; for "1\n2" it stops at 2 of 3 characters and
            // the call throws.
            const QChar c = text[(*typed)++];
            const auto key = c == u'\n' ? Qt::Key_Return : static_cast<Qt::Key>(c.toUpper().unicode());
            for (const auto action : {QTest::Press, QTest::Release}) {
                if (window && !*abandoned)
                    QTest::sendKeyEvent(action, window->windowHandle(), key, c == u'\n' ? u"\r"_s : QString(c), {});
            }
        }
    });
    *abandoned = true;
    // A dialog opened by the press of Return cuts the burst before its release. The application
    // would go on holding the key as down, so the release is sent here.
    if (widgets::Application::instance().EnterPressionado() && text.left(*typed).endsWith(u'\n'))
        sendKey(false, Qt::Key_Return);
    if (*typed < text.size())
        throw DriverError(u"typing stopped after \"%1\" at %2"_s.arg(text.left(*typed), describe(front())));
}

void Driver::enter(const QString& text)
{
    type(text + u'\n');
}

// The control must belong to the acknowledged front window and be visible and enabled there.
void Driver::click(const QString& name)
{
    QWidget& window = expectedFront();
    QWidget& control = child(name);
    if (!isAvailable(control))
        throw DriverError(u"%1 is hidden or disabled"_s.arg(name));
    // Every scroll area around the control is moved, as they can be nested. This has to come
    // before the position is computed, since scrolling shifts the control within the window.
    for (QWidget* parent = control.parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(parent))
            area->ensureWidgetVisible(&control);
    }
    // A check box or radio button takes clicks only as far as its text goes.
    const auto* button = qobject_cast<QAbstractButton*>(&control);
    // Other controls are clicked in their centre. A check box 20 high is clicked at (10, 10), even
    // if it is stretched far beyond its text.
    const QPoint spot = button && button->isCheckable() ? QPoint(10, control.height() / 2) : control.rect().center();
    // The press may close and destroy the window; the guarded pointer then turns null and the
    // release is skipped.
    const QPointer<QWindow> target = window.windowHandle();
    const QPoint position = control.mapTo(&window, spot);
    activate(&window);
    for (const auto action : {QTest::MousePress, QTest::MouseRelease}) {
        loop_->perform([=] {
            if (target)
                QTest::mouseEvent(action, target.data(), Qt::LeftButton, {}, position);
        });
    }
}

// Clicks only when the focus is elsewhere, as a click would move the cursor within the text. The
// second look catches a program that keeps the focus on another field. What is typed adds to the
// present text; clear empties it.
void Driver::fill(const QString& name, const QString& text)
{
    if (!hasFocus(name))
        click(name);
    if (!hasFocus(name))
        throw DriverError(u"the focus stayed on %1 instead of going to %2"_s.arg(focused(), name));
    type(text);
}

void Driver::clear(const QString& name)
{
    // With empty text, fill only brings the focus to the field and types nothing.
    fill(name, {});
    press(Qt::CTRL | Qt::Key_A);
    press(Qt::Key_Delete);
}

QWidget& Driver::expectWindow(const QString& title)
{
    return acknowledge([&](QWidget* window) { return window->windowTitle().contains(title); },
                       u"window \"%1\""_s.arg(title));
}

QString Driver::expectMessage(const QString& text)
{
    // Questions and input boxes are turned away even if their text matches, because they need an
    // answer and not just closing.
    const auto matches = [&](QWidget* w) { return says(w, text) && !isQuestion(w) && !qobject_cast<QInputDialog*>(w); };
    QWidget& window = acknowledge(matches, u"message \"%1\""_s.arg(text));
    // Read before the key is pressed, since the window may be gone afterwards.
    const QString message = *messageIn(&window);
    press(qobject_cast<QMessageBox*>(&window) ? Qt::Key_Escape : Qt::Key_F8);
    return message;
}

void Driver::expectQuestion(const QString& text, bool answerYes)
{
    acknowledge([&](QWidget* window) { return isQuestion(window) && says(window, text); },
                u"question \"%1\""_s.arg(text));
    // The cast holds because acknowledge has just accepted this window as a message box with a Yes
    // button. Space then presses whichever button has the focus, so no shortcut letter is needed.
    static_cast<QMessageBox*>(front())->button(answerYes ? QMessageBox::Yes : QMessageBox::No)->setFocus();
    press(Qt::Key_Space);
}

void Driver::expectInput(const QString& prompt, const QString& answer)
{
    acknowledge([&](QWidget* window) { return qobject_cast<QInputDialog*>(window) && says(window, prompt); },
                u"input box \"%1\""_s.arg(prompt));
    // Types into whatever has the focus in the box and ends with Return, which accepts it.
    enter(answer);
}

void Driver::waitUntil(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    // The condition is tested before the deadline in each round, so one that already holds
    // succeeds even with a limit of zero. Between rounds it pauses for 5 ms.
    for (const QDeadlineTimer deadline(limit); !condition(); loop_->pause(std::chrono::milliseconds(5))) {
        if (deadline.hasExpired())
            throw DriverError(u"waited in vain, at "_s + describe(front()));
    }
}

// An open popup comes first, as it takes the input, then the window the application names as its
// front. The last resort is any visible top-level window that accepts focus. Null means nothing is
// on screen.
QWidget* Driver::front() const
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    if (QWidget* window = widgets::frontWindow(); window && window->isVisible())
        return window;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !(window->windowFlags() & Qt::WindowDoesNotAcceptFocus))
            return window;
    }
    return nullptr;
}

std::optional<QString> Driver::message() const
{
    return messageIn(front());
}

bool Driver::isAsking() const
{
    return isQuestion(front());
}

QString Driver::text(const QString& name) const
{
    const QWidget& control = child(name);
    // The first property the control has decides, even if it is empty: a line edit answers to
    // "text", a plain text edit to "plainText", a combo box to "currentText" and a group box to
    // "title".
    for (const char* property : {"text", "plainText", "currentText", "title"}) {
        if (const QVariant value = control.property(property); value.isValid())
            return value.toString();
    }
    throw DriverError(u"%1 shows no text"_s.arg(name));
}

bool Driver::hasFocus(const QString& name) const
{
    const QWidget* control = front() ? front()->focusWidget() : nullptr;
    // The focus may sit on an inner part, such as the line edit of an editable combo box, which
    // counts for the control around it. When the focused widget does not bear the name itself, a
    // name missing from the window throws.
    return control && (control->objectName() == name || child(name).isAncestorOf(control));
}

QString Driver::focused() const
{
    const QWidget* control = front() ? front()->focusWidget() : nullptr;
    return control ? control->objectName() : QString();
}

// Takes the front window without asking whether it was expected. An invalid size leaves the window
// as it is.
void Driver::screenshot(const QString& path, QSize size)
{
    QWidget* window = front();
    if (!window)
        throw DriverError(u"no window to take a picture of"_s);
    loop_->perform([&] {
        activate(window);
        if (size.isValid()) {
            // A maximized window is brought back to normal first, so that the requested size can
            // take hold.
            window->setWindowState(Qt::WindowNoState);
            window->resize(size);
        }
    });
    platform::makeFolder(QFileInfo(path).absolutePath());
    if (!window->grab().save(path))
        throw DriverError(u"could not save "_s + path);
}

// Looks only at the window in front; one that matches but lies behind another does not count. Once
// accepted, the window stays expected until it is closed or hidden.
QWidget& Driver::acknowledge(const std::function<bool(QWidget*)>& matches, const QString& expected)
{
    QWidget* window = front();
    if (!window || !matches(window))
        throw DriverError(u"expected %1 but found %2"_s.arg(expected, describe(window)));
    expected_ += window;
    return *window;
}

QWidget& Driver::child(const QString& name) const
{
    QWidget* control = front() ? front()->findChild<QWidget*>(name) : nullptr;
    if (!control)
        throw DriverError(u"no %1 in %2"_s.arg(name, describe(front())));
    return *control;
}

QWidget& Driver::expectedFront()
{
    // Closed and hidden windows are forgotten here, so a dialog shown again has to be acknowledged
    // again.
    expected_.removeIf([](const QPointer<QWidget>& window) { return !window || !window->isVisible(); });
    QWidget* window = front();
    if (!window || (!expected_.contains(window) && window->windowType() != Qt::Popup))
        throw DriverError(u"unexpected "_s + describe(window));
    return *window;
}

void Driver::sendKey(bool down, QKeyCombination key)
{
    // The front window is looked up inside the action, at the moment the key is delivered, not
    // when the call was made.
    loop_->perform([=, this] {
        QWidget* window = front();
        activate(window);
        if (window) {
            QTest::simulateEvent(window->windowHandle(), down, key.key(), key.keyboardModifiers(), textOf(key), false);
        } else {
            // The press closed the last window, but the program must still learn that the key is up.
            QKeyEvent event(QEvent::KeyRelease, key.key(), key.keyboardModifiers());
            QCoreApplication::sendEvent(qApp, &event);
        }
    });
}

} // namespace driver
