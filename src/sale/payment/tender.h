// The payment of the sale in progress while it is being typed: its kind, its values and its customer. It knows no
// window, and closing.h takes it from here.
#pragma once

#include "data/schema/customers.h"
#include "sale/payment/cards.h"
#include "sale/payment/values.h"

#include <memory>

namespace sale {

struct InstalmentKind;
class SessaoTEF;
class SessaoArquivosTEF;

/// What the payment needs of its screen, beyond the station's prompts.
class TenderView {
public:
    virtual ~TenderView() = default;

    virtual void RegistraLogVenda(const QString& step) = 0;
    /// The tender has changed.
    virtual void showTender() = 0;
    /// Focuses the first of them that can take it; false when none can.
    virtual bool focusFirstOf(const PaymentFields& fields) = 0;
    /// Focuses the field that the station prefers.
    virtual void PosicionaFoco() = 0;

    // The dialogs of a closing. Each saves its own rows, and gives nothing when the operator gives up.
    virtual void askDelivery() = 0;
    virtual std::optional<CartaoSelecionado> askOperator(OperatorKind, const CardOperators&) = 0;
    virtual std::optional<CartaoSelecionado> askCards(const CardOperators&) = 0;
    virtual bool askCashCheque() = 0;
    /// The card screen, charging `valor` on the session's component.
    virtual void runCard(SessaoTEF& sessao, Currency valor) = 0;
    /// The card screen of the dial-up managers, for a card or a cheque of `valor`.
    virtual void runDialUp(SessaoArquivosTEF& sessao, Currency valor) = 0;
};

/// Made anew for each showing of the screen, which so forgets what a manager has released.
class Tender {
public:
    Tender(station::TG& station, TenderView& screen);
    ~Tender();

    station::TG& g;
    TenderView& view;
    /// As typed. It is saved whenever its values are acceptable.
    data::Venda header;
    /// `TituloFormaPagamento`.
    QString title = u"Forma de Pagamento"_s;
    /// Nothing can be typed while a closing runs.
    bool isClosing = false;
    /// The sale was closed or cancelled, and may have left the station's files.
    bool isOver = false;
    /// The card screen's component, with the cards that the closing charged, until they are settled.
    std::unique_ptr<SessaoTEF> tef;

    /// Clears whatever an earlier showing left, unless the sale is frozen, and chooses the station's usual kind.
    void start();

    const data::RegistroVenda& stored() const;
    const ValueRules& rules() const { return rules_; }
    /// The sale has its fiscal document.
    bool isIssued() const;
    /// It has one, or may have: its values must stay those of that document.
    bool isFrozen() const;
    bool accepts(PaymentField field) const;
    /// Nothing is closing and the sale is not frozen, so its kind, customer and notes may change.
    bool isEditable() const;
    /// Whether the kind may be chosen: it is not the sale's, and the sale is editable.
    bool mayChooseKind(SaleKind kind) const;
    bool hasTip() const;

    void chooseKind(SaleKind kind);
    /// False after a message, and with the preferred field focused, where the establishment allows no pending sale.
    bool requirePendingAllowed();
    /// Puts the whole sale on the customer's account as pending, for the closing to judge. False after a message.
    bool makePending();
    /// Takes what was typed into a field. False when the operator must stay there.
    bool enter(PaymentField field, Currency value);
    /// Puts what is left to pay on the cash, the TEF card or the POS card. Refuses with `Abort` when the cash
    /// already exceeds the total.
    void payRestWith(PaymentField field);
    /// Checks the header's salesperson, where the station asks for one. Refuses with `Abort`.
    void checkSalesperson();
    /// Shows the salespeople. The one picked becomes the sale's where the field takes one; true when it did.
    bool lookUpSalesperson();
    /// Refuses with `Abort` when there is no value to split into instalments of that kind.
    void requireInstalmentValue(const InstalmentKind& kind) const;
    /// Asks a manager when the sale already names a customer.
    bool mayChangeCustomer();
    /// Before the customer is changed: the value of this one's discount would stay behind as if it had been typed.
    void dropStandingDiscount();
    void cancelTip();
    /// Prints the saved sale's pre-coupon, after a message when it has no items.
    void printPreCoupon() const;

    enum class Adjustments { Clear, Keep };
    /// A tip and a pre-sale keep their discount and surcharge, and a CF-e never does otherwise.
    void LimpaValores(Adjustments = Adjustments::Clear);
    /// True when the values are acceptable, and then saved. A refusal has been explained.
    bool CalculaValoresVenda();
    /// Completes the header from its customer, whose standing discount it applies. False when that is unknown.
    bool ValidaCliente();
    /// Whether this CPF or CNPJ may pay by cheque, promissory note or boleto.
    bool VerificaCpfCnpjCliente();

    /// Saves the header as typed, together with whatever `change` does to the sale.
    void save(const std::function<void(data::RegistroVenda&)>& change = {});
    /// After someone else has saved the header.
    void reload();

private:
    bool release(PaymentLimit limit);
    void putOnAccount();
    void takeCustomer(const data::Cliente& customer);
    void takeFinalConsumer();

    ValueRules rules_;
};

} // namespace sale
