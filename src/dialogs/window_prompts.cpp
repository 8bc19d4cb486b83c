/*
 * Answers the program's prompts with real windows, most of them modal. Each method that opens a
 * dialog first creates an Uncovered, which hides the progress windows and shows them again when
 * the method returns. The wait and fiscal status windows are made on first use and afterwards only
 * hidden or given new text. Results come back from the dialogs by value, after their exec() or
 * helper function has returned.
 */
#include "dialogs/window_prompts.h"

#include "dialogs/entry_dialogs.h"
#include "dialogs/lookups.h"
#include "dialogs/status_window.h"
#include "dialogs/tef_windows.h"
#include "station/tg.h"
#include "widgets/application.h"
#include "widgets/messages.h"
#include "widgets/system_dialog.h"

namespace dialogs {
namespace {

// An empty text hides the window, and does nothing if it was never made. The object is kept for
// reuse, which also keeps valid the raw pointers that an Uncovered holds.
template <class Window>
void showProgress(std::unique_ptr<Window>& window, const QString& text)
{
    if (text.isEmpty()) {
        if (window)
            window->hide();
        return;
    }
    if (!window)
        window = std::make_unique<Window>();
    window->showMessage(text);
}

} // namespace

/// The two progress windows stay on top, so they step aside for as long as a dialog is up.
class WindowPrompts::Uncovered {
public:
    // Remembers only the windows that were visible. Calls may nest, as when the field window shows
    // a message about its length: the inner object finds nothing visible, hides nothing and shows
    // nothing, and the outer one restores the windows at its own end.
    explicit Uncovered(const WindowPrompts& prompts)
    {
        for (QWidget* window : std::initializer_list<QWidget*>{prompts.wait_.get(), prompts.status_.get()}) {
            if (window && window->isVisible()) {
                window->hide();
                hidden_.push_back(window);
            }
        }
    }
    ~Uncovered()
    {
        for (QWidget* window : hidden_)
            window->show();
    }

private:
    QWidgetList hidden_;
};

WindowPrompts::WindowPrompts(station::TG& g) : g_(g) {}

WindowPrompts::~WindowPrompts() = default;

void WindowPrompts::ExibeMensagem(const QString& message, const QString& details)
{
    const Uncovered uncovered(*this);
    widgets::Tfrm_AgenteErro::ExibeMensagem(message, details);
}

void WindowPrompts::ExibeMensagemSimples(const QString& text, const QString& title)
{
    const Uncovered uncovered(*this);
    widgets::showMessage(text, title);
}

// Translates the station's answer type into the widgets' own; whatever is not Yes preselects No.
bool WindowPrompts::confirm(const QString& question, const QString& title, station::Answer preselected)
{
    const Uncovered uncovered(*this);
    return widgets::askYesNo(question, title,
                             preselected == station::Answer::Yes ? widgets::Answer::Yes : widgets::Answer::No);
}

std::optional<QString> WindowPrompts::input(const QString& title, const QString& prompt, const QString& initial)
{
    const Uncovered uncovered(*this);
    return widgets::askText(title, prompt, initial);
}

// True only when the window was accepted, so closing it in another way counts as a refusal.
bool WindowPrompts::askManagerPassword(const Check& check)
{
    const Uncovered uncovered(*this);
    return Tfrm_SenhaGerente(check).exec() == QDialog::Accepted;
}

bool WindowPrompts::askOperator(const Check& check)
{
    const Uncovered uncovered(*this);
    return Tfrm_Operador(*this, check).exec() == QDialog::Accepted;
}

station::MenuChoice WindowPrompts::menu(const QString& title, const QStringList& options)
{
    const Uncovered uncovered(*this);
    Tfrm_TEFEixbeMenu window(title, options);
    window.exec();
    return window.choice();
}

// Passes itself to the window, which shows its own messages through these prompts while it is
// open.
station::FieldAnswer WindowPrompts::field(const station::FieldRequest& request, const Check& check)
{
    const Uncovered uncovered(*this);
    // The window lives on the stack until the answer has been copied out. Its constructor only
    // prepares it; exec() is what waits for the operator.
    Tfrm_TEFObtemCampo window(*this, request, check);
    window.exec();
    return window.answer();
}

std::optional<QString> WindowPrompts::pickFile(const QString& title, const QString& folder, const QString& filter)
{
    const Uncovered uncovered(*this);
    return widgets::askFile(title, folder, filter);
}

// Each kind has its own window, and `mayPick` goes through to its choose(). A kind that is neither
// Cliente nor Vendedor opens the item window, so a new kind needs its own branch before that last
// return.
std::optional<station::Picked> WindowPrompts::lookUp(station::Lookup kind, const QString& title, bool mayPick)
{
    const Uncovered uncovered(*this);
    if (kind == station::Lookup::Cliente)
        return Tfrm_ConCliente(g_, title).choose(mayPick);
    if (kind == station::Lookup::Vendedor)
        return Tfrm_ConVendedor(g_, title).choose(mayPick);
    return Tfrm_ConItens(g_, title).choose(mayPick);
}

void WindowPrompts::showWait(const QString& text)
{
    showProgress(wait_, text);
}

void WindowPrompts::showFiscalStatus(const QString& text)
{
    showProgress(status_, text);
}

void WindowPrompts::setInputLocked(bool locked)
{
    widgets::Application::instance().setInputLocked(locked);
}

} // namespace dialogs
