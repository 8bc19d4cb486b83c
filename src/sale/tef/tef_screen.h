// `Tfrm_TEF`, where a card of the open sale is charged through the card network's library, several cards share
// one amount, the rest can be finished in cash, and the networks' administrative functions are reached.
#pragma once

#include "sale/tef/session.h"
#include "widgets/form.h"

#include <memory>
#include <utility>
#include <vector>

class QLabel;

namespace Ui {
class TefScreen;
}

namespace sale {

class Tfrm_TEF : public widgets::Form {
public:
    Tfrm_TEF(station::TG& g, QWidget* parent);
    ~Tfrm_TEF() override;

    /// The screen that `owner` keeps for its card closings, built at the first of them.
    static Tfrm_TEF& keptBy(station::TG& g, QWidget& owner);

    /// Runs the screen, modal, for `sessao`, as it comes up the first time. For a card, `original` is the amount to
    /// charge; for the administrative functions nothing is.
    void run(SessaoTEF& sessao, Currency original = {});

private:
    /// What a closing leaves on the screen goes: its texts, keys, cards, QR code and values are those of a new one.
    void reset(Currency original);
    /// How the card library's session reaches this screen: its messages, QR codes, waits and the request to stop.
    void answerLibrary();
    void bindKeys();
    void prepare();
    void cardKey();
    /// Charges `value` on a card and writes its row.
    void charge(Currency value);
    void administrative();
    void finishInCash();
    void closeScreen();
    /// Alt+F4 is refused; any way out but the confirmation of the whole value leaves no card confirmed.
    void closing();
    void confirm();
    /// Recomputes the labels from `typed`; the remaining value, or nothing after a refusal that was shown.
    std::optional<Currency> CalculaValoresTEF(Currency typed);
    void HabilitaBotoesTEF();
    void DesabilitaBotoesTEF();
    /// The keys as the payment screen opens them: the card's, or only F3 for the administrative functions.
    void prepareButtons();
    /// The focus as the screen comes up: F3 when it is open, else the card's rule.
    void focusOnActivation();
    /// The first operation key that can take the focus, else F11.
    void PosicionaFocoTEF();
    /// Runs an operation key: the typed value is checked first, and the focus waits on "Aguarde".
    void runOperation(const std::function<void()>& operation);
    void testQrCode();
    void showQrCode(const QString& data);
    void showMessage(tef::TPdvTEFDOperacaoMensagem operation, const QString& text);

    station::TG& g_;
    /// The session of the closing that the screen runs for; null between them.
    SessaoTEF* sessao_ = nullptr;
    std::unique_ptr<Ui::TefScreen> ui_;
    /// The labels' texts and the controls' states as the screen is built.
    std::vector<std::pair<QLabel*, QString>> builtTexts_;
    std::vector<std::pair<QWidget*, bool>> builtEnabled_;
    bool abortRequested_ = false;
    /// The cards and the cash cover the whole value: the screen closes with them confirmed.
    bool paid_ = false;
    Currency remaining_;
};

} // namespace sale
