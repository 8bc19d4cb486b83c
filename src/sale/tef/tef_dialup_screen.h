// `Tfrm_TEF` in file-exchange mode: a card, an electronic cheque or a cheque consultation of the open sale through
// the dial-up managers, one key for each manager and operation, several cards sharing one amount, the rest in cash,
// and the managers' administrative functions.
#pragma once

#include "sale/tef/dialup_session.h"
#include "widgets/form.h"

#include <array>
#include <memory>

class QAbstractButton;

namespace Ui {
class TefDialupScreen;
}

namespace sale {

class Tfrm_TEFArquivos : public widgets::Form, private VisaoArquivosTEF {
public:
    /// For a card or a cheque, `original` is the amount; for the administrative functions nothing is.
    Tfrm_TEFArquivos(SessaoArquivosTEF& sessao, Currency original = {});
    ~Tfrm_TEFArquivos() override;

private:
    void showValues(Currency original);
    void warnOfLongOperations();
    // How the session reaches this screen: its keys, its messages and the cancellation's dialog.
    void HabilitaBotoesTEF() override;
    void DesabilitaBotoesTEF() override;
    void ExibeMensagemTEF(const QStringList& lines) override;
    std::optional<tef::dialup::DadosCNC> DialogoCNC(const tef::dialup::DadosCNC& dados, bool cancelar) override;
    Currency MostraValoresTEF() override;
    void bindKeys();
    void prepare();
    /// F3 to F8, the keys of one manager each.
    std::array<QAbstractButton*, 6> managerButtons() const;
    std::optional<Currency> CalculaValoresTEF(Currency typed);
    void card(int manager, QAbstractButton* button);
    void cheque(int manager, QAbstractButton* button);
    void administrative(int manager, QAbstractButton* button);
    void confirm();
    /// After a CNF, taken or not: the screen ends once nothing remains, or asks for the next card.
    void confirmed(bool taken);
    void notConfirm();
    void finishInCash();
    void cancelAll();
    /// The screen's own ending, by one of its keys.
    void end(int result);
    void closing();
    bool requireManager(int manager);
    void focusValue();
    void showOperatorText();

    SessaoArquivosTEF& sessao_;
    station::TG& g_;
    std::unique_ptr<Ui::TefDialupScreen> ui_;
    Currency remaining_;
    /// "Confirma a Transação", which is never shown.
    bool confirmEnabled_ = true;
    bool ending_ = false;
};

} // namespace sale
