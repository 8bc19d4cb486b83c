// Plays the operator, for the tests and the tour: real keys into the real windows.
#pragma once

#include "platform/error.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>

namespace driver {

class Loop;

class DriverError : public platform::Error {
    using Error::Error;
};

/// The program's event loop runs on a stack of its own, so a script reads straight through modal dialogs:
///
///     driver.start([&] { form.exec(); });
///     driver.expectWindow<SaleForm>();
///     driver.enter(u"999"_s);
///     driver.expectMessage(u"Produto não cadastrado"_s);
///     driver.press(Qt::Key_F12);
///     driver.expectWindow<PaymentForm>();
///
/// Each call returns once the program waits for the operator again. A window that comes up must be named by an
/// `expect…` call before any other key; whatever goes otherwise throws `DriverError`.
/// Declare the driver after the objects that its windows use: its destructor closes the dialogs still open.
class Driver {
public:
    /// `reportLeftover` is told of a dialog that nobody expected and that is still open at the end.
    explicit Driver(std::function<void(const QString&)> reportLeftover);
    ~Driver();

    /// Runs `action` as the program would, where it may open modal dialogs. What it throws is rethrown to the script.
    void start(std::function<void()> action);
    /// Whether every action given to `start` has returned.
    bool isFinished() const;

    /// Presses and releases. A key whose button is hidden or disabled is an error.
    void press(QKeyCombination key);
    /// Presses a key whose button must be hidden or disabled.
    void pressUnavailable(QKeyCombination key);
    void hold(Qt::Key key);
    void release(Qt::Key key);
    /// Types into the focused field as fast as a scanner does; "\n" is Enter.
    void type(const QString& text);
    /// Types and presses Enter.
    void enter(const QString& text);
    /// Clicks the front window's control of that object name, which must be visible and enabled.
    void click(const QString& name);
    /// Types into a field, first clicking it when the focus is elsewhere, as a person does. Nothing is selected
    /// but what the program selects: a field that the program focuses, or that a click enters, holds its content
    /// selected, and typing replaces it; a field that had the focus already is typed where its caret stands.
    void fill(const QString& name, const QString& text);
    /// Reaches a field as `fill` does and empties it as a person who means to: Ctrl+A, then Delete.
    void clear(const QString& name);

    /// The front window, which must be a `Window`.
    template <class Window>
    Window& expectWindow()
    {
        const auto matches = [](QWidget* window) { return dynamic_cast<Window*>(window) != nullptr; };
        return dynamic_cast<Window&>(acknowledge(matches, QString::fromLatin1(typeid(Window).name())));
    }
    /// The front window, whose title must contain `title`.
    QWidget& expectWindow(const QString& title);
    /// The system dialog or a message box must show a text containing `text`. Closes it and returns the whole text.
    QString expectMessage(const QString& text);
    void expectQuestion(const QString& text, bool answerYes);
    /// An input box whose prompt contains `prompt`; types the answer and confirms.
    void expectInput(const QString& prompt, const QString& answer);

    /// Lets the program run until `condition` holds, for work done by timers, devices or threads.
    void waitUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(60));

    /// The window that would get the next key; null when there is none.
    QWidget* front() const;
    /// What the front window says, when it is a message, a question or an input box.
    std::optional<QString> message() const;
    /// Whether the front window is a question of yes or no.
    bool isAsking() const;
    /// The front window's child of that object name.
    template <class Widget = QWidget>
    Widget& find(const QString& name) const
    {
        return dynamic_cast<Widget&>(child(name));
    }
    /// What the front window's label, edit or button of that name shows.
    QString text(const QString& name) const;
    /// The object name of the focused control.
    QString focused() const;
    /// Whether the control of that name, or one inside it, has the focus.
    bool hasFocus(const QString& name) const;

    /// Saves the front window as a PNG, first resizing it when a size is given.
    void screenshot(const QString& path, QSize size = {});

private:
    QWidget& acknowledge(const std::function<bool(QWidget*)>& matches, const QString& expected);
    QWidget& child(const QString& name) const;
    QWidget& expectedFront();
    void sendKey(bool down, QKeyCombination key);

    std::unique_ptr<Loop> loop_;
    std::function<void(const QString&)> reportLeftover_;
    /// The windows that the script has named and that have stayed open since.
    QList<QPointer<QWidget>> expected_;
};

} // namespace driver
