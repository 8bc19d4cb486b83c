// `Tfrm_TEF`, where a card of the open sale is charged through the card network's library, several cards share
// one amount, the rest can be finished in cash, and the networks' administrative functions are reached.
#pragma once

#include "sale/tef/session.h"
#include "widgets/form.h"

#include <memory>

namespace Ui {
class TefScreen;
}

namespace sale {

class Tfrm_TEF : public widgets::Form {
public:
    /// For a card, `original` is the amount to charge; for the administrative functions nothing is.
    Tfrm_TEF(SessaoTEF& sessao, Currency original = {});
    ~Tfrm_TEF() override;

private:
    void prepare();
    void cardKey();
    void administrative();
    void finishInCash();
    void closeScreen();
    void confirm();
    /// Recomputes the labels from `typed`; the remaining value, or nothing after a refusal that was shown.
    std::optional<Currency> CalculaValoresTEF(Currency typed);
    void HabilitaBotoesTEF();
    void showQrCode(const QString& data);
    void showMessage(tef::TPdvTEFDOperacaoMensagem operation, const QString& text);

    SessaoTEF& sessao_;
    station::TG& g_;
    std::unique_ptr<Ui::TefScreen> ui_;
    bool abortRequested_ = false;
    Currency remaining_;
};

} // namespace sale
