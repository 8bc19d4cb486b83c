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
    // How the session reaches this screen: its messages, the cancellation's dialog and the values shown.
    void MensagemTEF(const QString& texto, const QString& titulo) override;
    bool PerguntaTEF(const QString& texto, const QString& titulo) override;
    void ExibeMensagemTEF(const QStringList& lines) override;
    std::optional<tef::dialup::DadosCNC> DialogoCNC(const tef::dialup::DadosCNC& dados, bool cancelar) override;
    Currency MostraValoresTEF() override;
    /// The keys that the mode opens, and the keyboard free.
    void HabilitaBotoesTEF();
    void DesabilitaBotoesTEF();
    /// While a step runs: the keys off and the keyboard locked.
    void holdKeys();
    /// Runs one of the session's steps with the keys held, the windows first brought up to date.
    template <typename Step>
    auto during(Step&& step);
    void bindKeys();
    void prepare();
    /// F3 to F8, the keys of one manager each.
    std::array<QAbstractButton*, 6> managerButtons() const;
    std::optional<Currency> CalculaValoresTEF(Currency typed);
    void card(int manager, QAbstractButton* button);
    void cheque(int manager, QAbstractButton* button);
    void administrative(int manager, QAbstractButton* button);
    /// The screen's end that a step asked for.
    void finish(FimTela fim);
    void notConfirm();
    void finishInCash();
    void cancelAll();
    /// The screen's own ending, by one of its keys.
    void end(int result);
    void closing();
    bool requireManager(int manager);
    void focusValue();

    SessaoArquivosTEF& sessao_;
    station::TG& g_;
    std::unique_ptr<Ui::TefDialupScreen> ui_;
    Currency remaining_;
    /// "Confirma a Transação", which is never shown.
    bool confirmEnabled_ = true;
    bool ending_ = false;
};

} // namespace sale
