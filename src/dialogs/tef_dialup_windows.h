// The windows of the dial-up managers' exchange: its three-second message, and the dialog in which the operator
// confirms the data of a card transaction before its cancellation (CNC).
#pragma once

#include "station/prompts.h"
#include "tef/dialup/cnc.h"
#include "widgets/form.h"

#include <memory>

namespace Ui {
class TefCnc;
}

namespace dialogs {

/// `TEFExibeMensagem`: the four lines in the window " Mensagem do TEF" for three seconds, while the windows stay
/// alive.
void TEFExibeMensagem(const QStringList& linhas);

/// `Tfrm_CNC`. Without `cancelar` it is left only through "Confirmar CNC".
class Tfrm_CNC : public widgets::Form {
public:
    Tfrm_CNC(station::Prompts& prompts, const tef::dialup::DadosCNC& dados, bool cancelar, QDate hoje);
    ~Tfrm_CNC() override;

    /// As confirmed; nothing after "Cancelar".
    std::optional<tef::dialup::DadosCNC> dados() const { return confirmados_; }

private:
    void confirmar();

    std::unique_ptr<Ui::TefCnc> ui_;
    station::Prompts& prompts_;
    tef::dialup::DadosCNC dados_;
    std::optional<tef::dialup::DadosCNC> confirmados_;
    QDate hoje_;
    bool podeFechar_ = false;
};

} // namespace dialogs
