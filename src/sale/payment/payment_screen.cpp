/*
 * Turns keys and field exits into calls on a `Tender`, which holds the rules and a working copy of
 * the sale's header, and draws what the tender then holds. The tender calls back through
 * `TenderView` to refresh the screen, move the focus or open a dialog. Most keys first run the
 * exit check of the focused field, which may stop them by throwing `Abort`. Keys that close the
 * sale also hold its edits together for one commit. Dialogs that change the stored sale need the
 * header saved before them and reloaded after them.
 */
#include "sale/payment/payment_screen.h"

#include "data/tdmxml.h"
#include "issuing/status.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "sale/customer/customer_dialog.h"
#include "sale/details/delivery_dialog.h"
#include "sale/details/observations_dialog.h"
#include "sale/guards.h"
#include "sale/payment/card_dialogs.h"
#include "sale/payment/closing.h"
#include "sale/payment/instalments_dialog.h"
#include "sale/tef/pinpad.h"
#include "sale/tef/tef_dialup_screen.h"
#include "sale/tef/tef_screen.h"
#include "sefaz/component.h"
#include "station/tg.h"
#include "ui_payment_screen.h"
#include "widgets/application.h"
#include "widgets/theme.h"

namespace sale {
namespace {

using platform::formatDecimal;
using widgets::Tone;
using enum PaymentField;

const QString notAvailable = u"Opção não disponível !"_s;
const QString notAvailableNow = u"Opção não disponível no momento."_s;
const QString alreadyChosen = u"Opção já Selecionada !"_s;

/// By the station's focus number. After them comes the closing key.
const std::map<int, PaymentFields> preferredFields{
    {1, {PercDesconto, Dinheiro}}, {2, {VlrDesconto, Dinheiro}}, {4, {Dinheiro, ChPre}},
    {5, {ChVista, ChPre}},         {6, {ChPre, Dinheiro}},       {7, {Cartao, CartaoPOS, Dinheiro}},
    {8, {Ticket, ValeFrete}},      {9, {Promissoria, Dinheiro}}, {10, {Boleto, Dinheiro}},
    {11, {Vendedor, Dinheiro}},
};

// Lists each field whose number is below `Vendedor`, so that one must stay after the amounts in
// `PaymentField`. Its edit is the sixteenth in `edits_`, number 15, which leaves the amounts 0 to
// 14.
PaymentFields amountFields()
{
    PaymentFields fields;
    for (int field = 0; field < static_cast<int>(Vendedor); ++field)
        fields.push_back(static_cast<PaymentField>(field));
    return fields;
}

// The cast is not checked. Pass only the edits of `amountFields`, which the form must declare as
// `MoneyEdit`; the salesperson's field is not among them.
widgets::MoneyEdit& asAmount(QLineEdit* edit)
{
    return static_cast<widgets::MoneyEdit&>(*edit);
}

/// From ten thousand on, the largest type would not fit.
void showFigure(QLabel* label, Currency value)
{
    label->setText(formatDecimal(value));
    // So 9,999.99 still has the role of a figure, and 10,000.00 has that of an item.
    widgets::setRole(label, value < 10'000_brl ? u"figure"_s : u"item"_s);
}

bool isEnterDown()
{
    return widgets::Application::instance().EnterPressionado();
}

QString describe(const sefaz::TNFeStatusServico& answer)
{
    // A zero time becomes an empty text, so that an answer without that time shows no date in its
    // line.
    const auto timeOf = [](DateTime time) { return time.isZero() ? QString() : time.format(u"dd/mm/yyyy hh:nn:ss"); };
    const QStringList lines{
        u"Status do Serviço"_s,
        u" Ambiente (tpAmb): "_s + nfe::TpAmbToStr(answer.tpAmb),
        u" Versão (verAplic):"_s + answer.verAplic,
        u" Status (cStat): %1"_s.arg(answer.cStat),
        u" Motivo (xMotivo): "_s + answer.xMotivo,
        u" UF (cUF): %1"_s.arg(answer.cUF),
        u" Recebimento (dhRecbto): "_s + timeOf(answer.dhRecbto),
        u" tMed: %1"_s.arg(answer.tMed),
        u" Retorno (dhRetorno): "_s + timeOf(answer.dhRetorno),
        u" Observação (xObs): "_s + answer.xObs,
    };
    return lines.join(u"\r\n");
}

} // namespace

// The tender receives this form as its view before the widgets exist. Its constructor only keeps
// the reference, so no view method runs until `setupUi` is done.
Tfrm_FormaPagamento::Tfrm_FormaPagamento(station::TG& g, QWidget* parent)
    : ScreenForm(parent), g_(g), ui_(std::make_unique<Ui::PaymentScreen>()), tender_(g, *this)
{
    ui_->setupUi(this);
    // `editOf` uses the enum's value as the index into this list, so a new `PaymentField` needs
    // its edit at the same position, or values would go to the wrong column.
    edits_ = {
        ui_->dbedt_PercDesconto, ui_->dbedt_VlrDesconto,    ui_->dbedt_PercAcrescimo,     ui_->dbedt_VlrAcrescimo,
        ui_->dbedt_VlrDinheiro,  ui_->dbedt_VlrChVista,     ui_->dbedt_VlrCartao,         ui_->dbedt_VlrCartaoPOS,
        ui_->dbedt_VlrTicket,    ui_->dbedt_VlrValeFrete,   ui_->dbedt_VlrChPre,          ui_->dbedt_VlrPromissoria,
        ui_->dbedt_VlrBoleto,    ui_->dbedt_VlrCartaoPrazo, ui_->dbedt_VlrCartaoPrazoPOS, ui_->dbedt_CodigoVendedor};
    adaptToStation();
    bindFields();
    bindKindKeys();
    bindPayingKeys();
    bindSideKeys();
    // The tender starts when the screen is shown, not when it is built, because `closeCourtesy`
    // works on a screen that is not shown and starts the tender itself.
    onShow([this] { tender_.start(); });
    // Only the screen's own keys may close it.
    onClose([this] {
        // `isOver` lets a finished sale close the screen, and `isLeaving_` lets `leave` do so with
        // the sale still open. Any other attempt ends in `Abort`.
        if (!tender_.isOver && !isLeaving_)
            throw Abort();
    });
}

Tfrm_FormaPagamento::~Tfrm_FormaPagamento() = default;

void Tfrm_FormaPagamento::closeCourtesy()
{
    tender_.start();
    // `start` has just chosen cash or credit, so the account has to be chosen after it. A frozen
    // sale may no longer change its kind and goes straight to its closing.
    if (!tender_.isFrozen())
        tender_.chooseKind(SaleKind::ContaCorrente);
    closeSale(tender_);
}

void Tfrm_FormaPagamento::adaptToStation()
{
    // The CF-e's payment has no key of its own for cash, the service's status or the PIN pad, and no other program
    // opens its screen.
    const std::initializer_list<QWidget*> nfceKeys = {ui_->btn_F2, ui_->btn_StatusServico, ui_->btn_PINPAD};
    if (g_.sessao.SAT) {
        for (QWidget* key : nfceKeys)
            key->hide();
    } else {
        // Kept in a member, so the station's screen stays open for as long as this form lives.
        screen_.emplace(g_, station::CodigoTela::Pagamento);
        for (QWidget* key : nfceKeys)
            key->show();
    }
    ui_->btn_CancelarGorneta->setVisible(tender_.hasTip());
    // The two fields share one label and exclude each other by the same setting that
    // `Tender::accepts` tests, so the visible one is the one that can be enabled.
    ui_->dbedt_VlrTicket->setVisible(!g_.config.ValeFrete);
    ui_->dbedt_VlrValeFrete->setVisible(g_.config.ValeFrete);
    ui_->lbl_VlrTicket->setText(g_.config.ValeFrete ? u"Vale Frete"_s : u"Outras:"_s);
    ui_->lbl_VlrCartao->setText(wording::tefCardLabel(g_));
    ui_->lbl_VlrCartaoPOS->setText(wording::posCardLabel(g_));
}

void Tfrm_FormaPagamento::bindFields()
{
    for (const PaymentField field : amountFields()) {
        onExit(editOf(field), [this, field] { leaveAmount(field); });
        // The closing key takes the screen away, so the change must show while the money is being typed.
        connect(editOf(field), &QLineEdit::textEdited, this, [this, field] {
            // Only the working header changes at a keystroke. The rival fields, the limits and the
            // saving wait for `leaveAmount`, since a half-typed amount such as the 1 of 150 must
            // not be judged.
            tender_.header.set(columnOf(field), asAmount(editOf(field)).value());
            showBalance();
        });
    }
    QLineEdit* salesperson = editOf(Vendedor);
    onEnter(salesperson, [this, salesperson] {
        // The salesperson in force replaces the text on entry; the text stays when there is none.
        salesperson->setText(platform::orIfBlank(g_.venda.Vendedor.Codigo, salesperson->text()));
        salesperson->selectAll();
    });
    onExit(salesperson, [this] { leaveSalesperson(); });
    onReturn(salesperson, [this] {
        // A code that is refused throws out of this handler, so the focus does not move on. After
        // a good one it goes to cash, or to the closing key when cash cannot take it.
        leaveSalesperson();
        if (!focusFirstOf({Dinheiro}))
            FocaControle(ui_->btn_FecharCupom);
    });
    bindClick(ui_->btn_ConsultaVendedor, [this] { lookUpSalesperson(); });
}

void Tfrm_FormaPagamento::bindKindKeys()
{
    // Builds the pair of handlers for a key: the choice itself, after the field's exit check, and
    // the answer given when the button is disabled, as it is for the kind already chosen.
    const auto bindKind = [&](Qt::Key key, QAbstractButton* button, SaleKind kind, const QString& advice) {
        const auto choose = [this, kind, advice] {
            requireEnterReleased(g_, advice);
            tender_.chooseKind(kind);
        };
        bindKey(key, button, afterExit(choose), unavailable(QKeySequence(key).toString(), alreadyChosen));
    };
    bindKind(Qt::Key_F5, ui_->btn_VendaVista, SaleKind::Vista, u"Tecle F5 para Venda a Vista!"_s);
    bindKind(Qt::Key_F6, ui_->btn_VendaCrediario, SaleKind::Prazo, u"Tecle F6 para Venda no Crediário!"_s);
    bindKind(Qt::Key_F7, ui_->btn_VendaContaCorrente, SaleKind::ContaCorrente,
             u"Tecle F7 para Venda no Conta Corrente."_s);

    const auto bindInstalments = [&](Qt::Key key, QAbstractButton* button, const InstalmentKind& kind) {
        // The handler keeps a reference to the kind, so `bindInstalments` may only be given kinds
        // that outlive the screen, as the three below do. A local or temporary kind would dangle
        // at the first key press.
        bindKey(key, button, afterExit([this, &kind] { editInstalments(kind); }),
                unavailable(QKeySequence(key).toString(), notAvailableNow));
    };
    bindInstalments(Qt::Key_F8, ui_->btn_DigitacaoCh, chequePre);
    bindInstalments(Qt::Key_F10, ui_->btn_DigitacaoPromissoria, promissoria);
    bindInstalments(Qt::Key_F11, ui_->btn_DigitacaoBoleto, boleto);

    // The way out of any value that is refused, so no exit check may stand before it.
    bindKey(Qt::CTRL | Qt::Key_F4, [this] {
        if (tender_.isFrozen())
            station::refuse(g_.prompts, notAvailableNow);
        if (g_.prompts.confirm(u"A tecla \"Ctrl + F4\" foi pressionado, todos os Valores digitados serão excluídos."_s,
                               u"Confirmação"_s))
            tender_.LimpaValores();
    });
}

void Tfrm_FormaPagamento::bindPayingKeys()
{
    bindKey(Qt::Key_F1, ui_->btn_F1, closingKey([this] { finishWith(Cartao); }));
    bindKey(Qt::Key_F9, ui_->btn_F9, closingKey([this] { finishWith(CartaoPOS); }));
    bindClick(ui_->btn_F2, closingKey([this] { finishWith(Dinheiro); }));
    // F2 is bound apart from its button because it has two meanings: in the salesperson's field it
    // opens the lookup, elsewhere it pays the rest in cash. `isHidden` tells whether
    // `adaptToStation` took the button away; in that case, or when cash is not accepted, the key
    // does nothing.
    bindKey(Qt::Key_F2, [this] {
        if (focusWidget() == editOf(Vendedor))
            lookUpSalesperson();
        else if (!ui_->btn_F2->isHidden() && tender_.accepts(Dinheiro))
            closingKey([this] { finishWith(Dinheiro); })();
    });
    bindKey(Qt::Key_F12, ui_->btn_FecharCupom, closingKey([this] { finish(); }),
            unavailable(u"F12"_s, u"F12 não disponível ou já Pressionado..."_s));
    // This key has no button whose state could guard it, so the kind is tested at each press and
    // the handler that fits is called on the spot.
    bindKey(Qt::CTRL | Qt::Key_F7, [this] {
        (tender_.mayChooseKind(SaleKind::ContaCorrente) ? closingKey([this] { finishAsPending(); })
                                                        : unavailable(u"F7"_s, alreadyChosen))();
    });
}

void Tfrm_FormaPagamento::bindSideKeys()
{
    bindKey(Qt::Key_F3, ui_->btn_Voltar, afterExit([this] { leave(); }), unavailable(u"F3"_s, notAvailable));
    bindKey(Qt::Key_F4, ui_->btn_InformaCliente, afterExit([this] { changeCustomer(); }));
    bindKey(Qt::CTRL | Qt::Key_F3, ui_->btn_Controle_Entrega, afterExit([this] { askDelivery(); }));
    bindKey(Qt::CTRL | Qt::Key_F9, ui_->btn_CancelarCupom, afterExit([this] { cancel(); }),
            unavailable(u"F9"_s, notAvailableNow));
    bindKey(Qt::CTRL | Qt::Key_F10, ui_->btn_PreCFe, afterExit([this] { tender_.printPreCoupon(); }),
            unavailable(u"Ctrl + F10"_s, notAvailableNow));
    bindClick(ui_->btn_Observacoes, afterExit([this] { editSale<Tfrm_Observacoes_Cupom>(); }));
    bindClick(ui_->btn_CancelarGorneta, afterExit([this] { tender_.cancelTip(); }));
    bindClick(ui_->btn_StatusServico, afterExit([this] { showServiceStatus(); }));
    bindClick(ui_->btn_PINPAD, afterExit([this] {
                  LeDocumentoPinPad(tender_, [this](const QString& line) { ui_->pan_Mensagem->showLine(line); });
              }));
}

widgets::Handler Tfrm_FormaPagamento::afterExit(widgets::Handler action)
{
    // A shortcut leaves the focus where it is, so without this check an amount still being typed
    // would escape its exit rules. When the check throws, the action does not run.
    return [this, action = std::move(action)] {
        checkFocusedField();
        action();
    };
}

widgets::Handler Tfrm_FormaPagamento::closingKey(widgets::Handler action)
{
    return [this, action = afterExit(std::move(action))] {
        // Made before the exit check inside `action`, so that what the field saves belongs to the
        // same commit as the closing. Being a local, it also ends when `Abort` passes through.
        const data::VendaAtual::HeldEdits held(g_.DMXML.vendaAtual);
        action();
    };
}

widgets::Handler Tfrm_FormaPagamento::unavailable(const QString& key, const QString& message)
{
    // The state is read when the key is pressed, not when it is bound. A frozen sale gets the
    // general message, whatever the key's own one is.
    return [this, key, message] {
        RegistraLogVenda(u"Forma de Pagamento: Pressionou %1 com o botão desabilitado.."_s.arg(key));
        g_.prompts.ExibeMensagem(tender_.isFrozen() ? notAvailableNow : message);
    };
}

void Tfrm_FormaPagamento::RegistraLogVenda(const QString& step)
{
    ui_->pan_Mensagem->RegistraLogVenda(g_, step);
}

void Tfrm_FormaPagamento::showTender()
{
    const data::Venda& header = tender_.header;
    // Compared before the label is changed; one line later the two texts would be equal.
    const bool isRetitled = ui_->lbl_Titulo->text() != tender_.title;
    ui_->lbl_Titulo->setText(tender_.title);
    ui_->lbl_Cliente->setText(header[VEN_NOME_CLIENTE]);
    showFigure(ui_->dbedt_TotalVenda, header[VEN_VLR_TOTAL]);
    ui_->curedt_VlrTotalProdutos->setText(formatDecimal(header[VEN_VLR_ITENS]));
    // The header has no quantity of its own here, so it is summed from the items of the stored
    // sale and shown without decimals.
    ui_->lbl_QtdItens->setText(formatDecimal(tender_.stored().sum(ITV_QTD), 0));
    showBalance();
    showFields();
    enableKeys();
    AtualizaRodape();
    // `repaint` draws at once instead of waiting for the event loop, so the new title is seen
    // while the closing is still running.
    if (isRetitled && tender_.isClosing)
        ui_->pan_Titulo->repaint();
}

void Tfrm_FormaPagamento::showFields()
{
    const data::Venda& header = tender_.header;
    const bool isOnCredit = kindOf(header) == SaleKind::Prazo;
    // Each card has one field for cash sales and one for credit sales. The pair that does not
    // belong to the kind shows zero whatever its column holds: in a credit sale `Cartao` is zero
    // and `CartaoPrazo` shows its amount.
    const PaymentFields idleTwins =
        isOnCredit ? PaymentFields{Cartao, CartaoPOS} : PaymentFields{CartaoPrazo, CartaoPrazoPOS};
    for (const PaymentField field : amountFields()) {
        const Currency value = std::ranges::count(idleTwins, field) > 0 ? Currency() : header[columnOf(field)];
        asAmount(editOf(field)).setValue(value);
        editOf(field)->setEnabled(tender_.accepts(field));
        // The tone marks a field that holds an amount; it does not mean that the amount was
        // refused.
        widgets::setTone(editOf(field), value.isZero() ? Tone::Neutral : Tone::Bad);
    }
    const QString salesperson = header[VEN_CODIGO_VENDEDOR];
    editOf(Vendedor)->setText(salesperson);
    editOf(Vendedor)->setEnabled(tender_.accepts(Vendedor));
    // The name belongs to the salesperson in force. When the header holds another code, the name
    // is left blank, so that a code is not shown beside someone else's name.
    ui_->msk_NomeVendedor->setText(salesperson == g_.venda.Vendedor.Codigo ? g_.venda.Vendedor.Nome.left(25)
                                                                           : QString());
}

void Tfrm_FormaPagamento::showBalance()
{
    // Needs nothing but the working header, which is why `bindFields` can call it at each
    // keystroke without saving.
    const Balance balance = balanceOf(tender_.header);
    ui_->credt_TotalRecebido->setText(formatDecimal(balance.received));
    ui_->credt_TotalaReceber->setText(formatDecimal(balance.due));
    showFigure(ui_->dbedt_TotalTroco, balance.change);
    widgets::setTone(ui_->credt_TotalaReceber, balance.due.isZero() ? Tone::Good : Tone::Warning);
    widgets::setTone(ui_->dbedt_TotalTroco, balance.change.isZero() ? Tone::Neutral : Tone::Good);
}

void Tfrm_FormaPagamento::enableKeys()
{
    // Idle means that no closing is running; editable means that the sale may still change as
    // well. Going back, cancelling and closing need only the first, so they stay open for a sale
    // whose document is already issued and must still be finished.
    const bool isIdle = !tender_.isClosing;
    const bool isEditable = tender_.isEditable();
    const SaleKind kind = kindOf(tender_.header);
    for (const auto& [button, own] :
         {std::pair(ui_->btn_VendaVista, SaleKind::Vista), std::pair(ui_->btn_VendaCrediario, SaleKind::Prazo),
          std::pair(ui_->btn_VendaContaCorrente, SaleKind::ContaCorrente)}) {
        button->setEnabled(tender_.mayChooseKind(own));
        // Must come before `setChecked`, which has no effect on a button that is not checkable.
        button->setCheckable(kind == own);
        button->setChecked(kind == own);
    }
    const std::pair<QWidget*, bool> keys[] = {
        {ui_->btn_F1, tender_.accepts(Cartao) || tender_.accepts(CartaoPrazo)},
        {ui_->btn_F2, tender_.accepts(Dinheiro)},
        {ui_->btn_F9, tender_.accepts(CartaoPOS) || (tender_.accepts(CartaoPrazoPOS) && g_.config.CartaoPos)},
        {ui_->btn_DigitacaoCh, tender_.accepts(ChPre)},
        {ui_->btn_DigitacaoPromissoria, tender_.accepts(Promissoria)},
        {ui_->btn_DigitacaoBoleto, tender_.accepts(Boleto)},
        {ui_->btn_InformaCliente, isEditable},
        {ui_->btn_Observacoes, isEditable},
        {ui_->btn_PreCFe, isEditable},
        {ui_->btn_CancelarGorneta, isEditable},
        {ui_->btn_PINPAD, isEditable},
        {ui_->btn_Controle_Entrega, isEditable && g_.config.Estabelecimento.ControleEntregas},
        {ui_->btn_Voltar, isIdle},
        {ui_->btn_CancelarCupom, isIdle},
        {ui_->btn_FecharCupom, isIdle && kind != SaleKind::None},
    };
    for (const auto& [button, isEnabled] : keys)
        button->setEnabled(isEnabled);
}

void Tfrm_FormaPagamento::AtualizaRodape()
{
    ui_->pan_Mensagem->AtualizaRodape(g_, paymentScreenLine(g_));
}

bool Tfrm_FormaPagamento::focusFirstOf(const PaymentFields& fields)
{
    // Tries the fields in the order given and stops at the first that takes the focus. With an
    // empty list, or when all refuse, the focus is not moved and the answer is false.
    const auto taken = std::ranges::find_if(fields, [&](PaymentField field) { return FocaControle(editOf(field)); });
    if (taken != fields.end())
        editOf(*taken)->selectAll();
    return taken != fields.end();
}

void Tfrm_FormaPagamento::PosicionaFoco()
{
    const auto preferred = preferredFields.find(g_.config.FocoTelaPagamento);
    // With focus number 7 in a credit sale, `Cartao` and `CartaoPOS` are disabled, so cash is
    // tried next and the closing key last. A number outside the map, such as 3, leaves the focus
    // where it is.
    if (preferred != preferredFields.end() && !focusFirstOf(preferred->second))
        FocaControle(ui_->btn_FecharCupom);
}

void Tfrm_FormaPagamento::leaveAmount(PaymentField field)
{
    if (tender_.enter(field, asAmount(editOf(field)).value()))
        return;
    // The tender may have moved the focus while refusing the value. It returns to the field being
    // left, and `Abort` stops the key or click that caused the exit.
    focusFirstOf({field});
    throw Abort();
}

void Tfrm_FormaPagamento::leaveSalesperson()
{
    editOf(Vendedor)->selectAll();
    // The header takes the code before it is checked, since `checkSalesperson` reads it from there
    // and throws when it is refused.
    tender_.header.set(VEN_CODIGO_VENDEDOR, editOf(Vendedor)->text().trimmed().toUpper());
    tender_.checkSalesperson();
}

void Tfrm_FormaPagamento::finishWith(PaymentField field)
{
    tender_.payRestWith(field);
    finish();
}

void Tfrm_FormaPagamento::finish()
{
    // Any other end keeps the screen open, with the sale as the closing left it.
    if (closeSale(tender_) == ClosingEnd::Closed)
        accept();
}

void Tfrm_FormaPagamento::finishAsPending()
{
    // The order matters: `makePending` clears the payments, so the shop's permission and the
    // released Enter are tested first and a refusal there costs the operator no amount.
    if (tender_.requirePendingAllowed() && !isEnterDown() && tender_.makePending())
        finish();
}

void Tfrm_FormaPagamento::cancel()
{
    cancelFromPayment(tender_);
    // The cancelling may not have gone through; the screen closes only when the tender is over.
    if (tender_.isOver)
        accept();
}

void Tfrm_FormaPagamento::leave()
{
    // There is no sale to go back to once it has its document.
    if (tender_.isIssued())
        closeSale(tender_);
    // Must be set before `reject`, or the close handler would veto it with `Abort`.
    isLeaving_ = true;
    reject();
}

void Tfrm_FormaPagamento::editInstalments(const InstalmentKind& kind)
{
    if (isEnterDown())
        return;
    // When the focus is in this field, `afterExit` has already checked it. From anywhere else its
    // exit rules are run here, so the instalments start from a settled value.
    if (focusWidget() != editOf(kind.field))
        leaveAmount(kind.field);
    focusFirstOf({kind.field});
    tender_.requireInstalmentValue(kind);
    RegistraLogVenda(u"Venda A Prazo -  "_s + kind.name.toString());
    Tfrm_Parcelas(g_, kind, this).exec();
}

template <class Dialog>
void Tfrm_FormaPagamento::editSale()
{
    // The tender works on its own copy of the header. Without this save the dialog would miss what
    // was typed, and without the reload after it the next save would write the old header over the
    // dialog's changes.
    tender_.save();
    Dialog(g_, this).exec();
    tender_.reload();
    focusFirstOf({Dinheiro});
}

void Tfrm_FormaPagamento::changeCustomer()
{
    if (tender_.mayChangeCustomer()) {
        // `takeCustomer` gives a standing discount only to a sale that has none. If the old
        // customer's 5% stayed, the new customer's 10% would not be applied, so it goes before the
        // new customer is chosen.
        tender_.dropStandingDiscount();
        editSale<Tfrm_InformaCliente>();
        tender_.ValidaCliente();
        tender_.CalculaValoresVenda();
    }
    PosicionaFoco();
}

void Tfrm_FormaPagamento::lookUpSalesperson()
{
    // Nothing was picked, or the field is closed and the list was opened just for reading.
    if (!tender_.lookUpSalesperson())
        return;
    editOf(Vendedor)->setText(g_.venda.Vendedor.Codigo);
    ui_->msk_NomeVendedor->setText(g_.venda.Vendedor.Nome);
}

void Tfrm_FormaPagamento::showServiceStatus()
{
    issuing::StatusSAT(g_);
    AtualizaRodape();
    g_.prompts.ExibeMensagemSimples(describe(g_.NFe.WebServices.StatusServico));
}

void Tfrm_FormaPagamento::askDelivery()
{
    editSale<Tfrm_Controle_Entrega>();
}

std::optional<CartaoSelecionado> Tfrm_FormaPagamento::askOperator(OperatorKind kind, const CardOperators& operators)
{
    return Tfrm_TipoDocumento(g_, kind, operators, this).SelecionaTipoDocumento();
}

std::optional<CartaoSelecionado> Tfrm_FormaPagamento::askCards(const CardOperators& operators)
{
    return Tfrm_MultiplosCartoes(g_, operators, this).ExibeMultiplosCartoes();
}

void Tfrm_FormaPagamento::runCard(SessaoTEF& sessao, Currency valor)
{
    // Built once for the sale screen's closings: a new one at each would cost the closing its building and first paint.
    if (QWidget* owner = parentWidget())
        Tfrm_TEF::keptBy(g_, *owner).run(sessao, valor);
    else
        Tfrm_TEF(g_, this).run(sessao, valor);
}

void Tfrm_FormaPagamento::runDialUp(SessaoArquivosTEF& sessao, Currency valor)
{
    Tfrm_TEFArquivos(sessao, valor).exec();
}

bool Tfrm_FormaPagamento::askCashCheque()
{
    // Any way out of the dialog other than accepting it counts as a no.
    return Tfrm_Informa_CH_Vista(g_, this).exec() == Accepted;
}

} // namespace sale
