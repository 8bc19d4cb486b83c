/*
 * Lists a customer's dependants and accepts the selected one once its password, if it asks for
 * one, matches. The grid is filled in the order of `dependants_`, and `current` uses the row
 * number as an index into it, so the two must keep the same order. `choose` runs the dialog and
 * reads the selection after it closes.
 */
#include "sale/customer/dependant_dialog.h"

#include "data/rights.h"
#include "ui_dependant_dialog.h"
#include "widgets/grid.h"
#include "widgets/system_dialog.h"
#include "widgets/theme.h"

namespace sale {

Tfrm_ConDependente::Tfrm_ConDependente(std::vector<data::Dependente> dependants, QWidget* parent)
    : Form(parent), ui_(std::make_unique<Ui::DependantDialog>()), dependants_(std::move(dependants))
{
    ui_->setupUi(this);
    QList<QStringList> rows;
    for (const data::Dependente& dependant : dependants_)
        rows.push_back({dependant[DEP_NOME]});
    widgets::fillGrid(*ui_->dbg_Dependentes, rows);
    ui_->dbg_Dependentes->setFocus();
    // Qt reads a field's mask character only when its style changes.
    widgets::setRole(ui_->edt_Senha, u"atSigns"_s);
    QEvent restyled(QEvent::StyleChange);
    QCoreApplication::sendEvent(ui_->edt_Senha, &restyled);

    bindKey(Qt::Key_F7, ui_->btn_Cancelar, [this] { reject(); });
    bindKey(Qt::Key_F8, ui_->btn_Finalizar, [this] {
        // A wrong password leaves the dialog open for another try.
        if (current()[DEP_SOLICITAR_SENHA] != u"S" || data::passwordMatches(current(), ui_->edt_Senha->text()))
            return accept();
        widgets::Tfrm_AgenteErro::ExibeMensagem(u"Senha inválida."_s);
        ui_->edt_Senha->clear();
        FocaControle(ui_->edt_Senha);
    });
}

Tfrm_ConDependente::~Tfrm_ConDependente() = default;

std::optional<QString> Tfrm_ConDependente::choose()
{
    return exec() == Accepted ? std::optional(current()[DEP_NOME]) : std::nullopt;
}

// Needs a selected row: without one the row is -1, and `at` throws.
const data::Dependente& Tfrm_ConDependente::current() const
{
    return dependants_.at(ui_->dbg_Dependentes->currentIndex().row());
}

} // namespace sale
