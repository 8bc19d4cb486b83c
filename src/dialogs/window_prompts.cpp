#include "dialogs/window_prompts.h"

#include "dialogs/entry_dialogs.h"
#include "dialogs/lookups.h"
#include "dialogs/status_window.h"
#include "station/tg.h"
#include "widgets/application.h"
#include "widgets/messages.h"
#include "widgets/system_dialog.h"

namespace dialogs {
namespace {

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

WindowPrompts::WindowPrompts(station::TG& g) : g_(g) {}

WindowPrompts::~WindowPrompts() = default;

void WindowPrompts::ExibeMensagem(const QString& message, const QString& details)
{
    uncover();
    widgets::Tfrm_AgenteErro::ExibeMensagem(message, details);
}

void WindowPrompts::ExibeMensagemSimples(const QString& text, const QString& title)
{
    uncover();
    widgets::showMessage(text, title);
}

bool WindowPrompts::confirm(const QString& question, const QString& title, station::Answer preselected)
{
    uncover();
    return widgets::askYesNo(question, title,
                             preselected == station::Answer::Yes ? widgets::Answer::Yes : widgets::Answer::No);
}

std::optional<QString> WindowPrompts::input(const QString& title, const QString& prompt, const QString& initial)
{
    uncover();
    return widgets::askText(title, prompt, initial);
}

bool WindowPrompts::askManagerPassword(const Check& check)
{
    uncover();
    return Tfrm_SenhaGerente(check).exec() == QDialog::Accepted;
}

bool WindowPrompts::askOperator(const Check& check)
{
    uncover();
    return Tfrm_Operador(*this, check).exec() == QDialog::Accepted;
}

std::optional<station::Picked> WindowPrompts::lookUp(station::Lookup kind, const QString& title, bool mayPick)
{
    uncover();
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

void WindowPrompts::uncover()
{
    showWait({});
    showFiscalStatus({});
}

} // namespace dialogs
