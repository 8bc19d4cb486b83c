/*
 * Asks one question in a modal window: the base class wires the keys and passes what was typed to
 * the caller's check, and the two derived dialogs adapt the same form, one by hiding the typing,
 * the other by adding a search on F2.
 */
#include "dialogs/entry_dialogs.h"

#include "ui_entry_dialog.h"
#include "widgets/application.h"

namespace dialogs {

EntryDialog::EntryDialog(const QString& title, const QString& caption, station::Prompts::Check check)
    : Form(widgets::frontWindow()), ui_(std::make_unique<Ui::EntryDialog>()), check_(std::move(check))
{
    ui_->setupUi(this);
    setWindowTitle(title);
    ui_->lbl_Titulo->setText(title);
    ui_->lbl_Campo->setText(caption);
    ui_->edt_Entrada->setFocus();

    // On release, because the keys of a sale refuse to act while Enter is down.
    bindKey(Qt::Key_Return, ui_->btn_Confirmar, [this] { confirm(); });
    bindKey(Qt::Key_F8, ui_->btn_Cancelar, [this] { reject(); });
    bindKey(Qt::Key_Escape, [this] { reject(); });
}

EntryDialog::~EntryDialog() = default;

void EntryDialog::confirm()
{
    // The field is emptied before the check runs, so a refused entry leaves it blank for the next
    // try and the window stays open.
    const QString typed = ui_->edt_Entrada->text();
    ui_->edt_Entrada->clear();
    if (check_(typed))
        accept();
}

Tfrm_SenhaGerente::Tfrm_SenhaGerente(station::Prompts::Check check)
    : EntryDialog(u"Confirmação de Senha"_s, u"Senha do Gerente"_s, std::move(check))
{
    ui_->edt_Entrada->setEchoMode(QLineEdit::Password);
    ui_->btn_Consultar->hide();
}

Tfrm_Operador::Tfrm_Operador(station::Prompts& prompts, station::Prompts::Check check)
    : EntryDialog(u"Operador do Caixa"_s, u"Código do Operador"_s, std::move(check))
{
    // A picked code just fills the field and still has to pass the check on confirming. `prompts`
    // is held by reference and must outlive the dialog.
    bindKey(Qt::Key_F2, ui_->btn_Consultar, [this, &prompts] {
        if (const auto picked = prompts.lookUp(station::Lookup::Vendedor, u"Procurar Operadores"_s))
            ui_->edt_Entrada->setText(picked->Codigo);
    });
}

} // namespace dialogs
