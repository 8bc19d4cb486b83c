/*
 * Holds the rules of a payment: the kind of sale, which fields it accepts, the amounts and the
 * checks on the customer. It works on `header`, a copy of the stored sale's header, while items,
 * instalments and cards stay in the stored sale. A change normally goes through
 * `CalculaValoresVenda`, which settles the values and then saves; `save` writes the header back
 * and `reload` takes a fresh copy with new totals. A refused limit can be lifted with the
 * manager's password. The view is told to redraw after each of these steps.
 */
#include "sale/payment/tender.h"

#include "data/sale/document_state.h"
#include "data/sale/rules.h"
#include "data/tdmxml.h"
#include "issuing/nfce/issue.h"
#include "issuing/sat/issue.h"
#include "platform/text.h"
#include "receipts/pre_coupon.h"
#include "sale/customer/rules.h"
#include "sale/payment/instalments.h"
#include "sale/tef/session.h"
#include "station/access.h"
#include "station/log.h"
#include "station/start.h"
#include "station/tg.h"

namespace sale {
namespace {

using platform::isBlank;
using enum PaymentField;

bool isForFinalConsumer(const data::Venda& header)
{
    // Goes by the code in the header, without looking the customer up, so it can serve `accepts`,
    // which runs for each field at each redraw.
    return header[VEN_CODIGO_CLIENTE] == data::finalConsumerCode;
}

void clearDiscount(data::Venda& header)
{
    header.set(VEN_PERC_DESCONTO, {}).set(VEN_VLR_DESCONTO, {});
}

void refuseAccount(station::TG& g, const data::Venda& header)
{
    g.prompts.ExibeMensagem(u"Venda no Conta Corrente/Nota a Prazo não Autorizada para o Cliente: %1-%2"_s.arg(
        header[VEN_CODIGO_CLIENTE], header[VEN_NOME_CLIENTE]));
}

} // namespace

// `header` is copied through `stored()`, which reads `g`, so `g` must be initialised before it.
Tender::Tender(station::TG& station, TenderView& screen)
    : g(station), view(screen), header(stored().header), rules_{g.config, g.fiscalMode(), findTef(g.config)}
{
}

Tender::~Tender() = default;

void Tender::start()
{
    // A sale that may no longer change is only shown. Choosing a kind would clear the payments
    // that its document already carries.
    if (isFrozen())
        return view.showTender();
    g.DMXML.vendaAtual.keepSnapshot();
    if (isFromPreSale(header))
        station::VerificaVendedor(g, header[VEN_CODIGO_VENDEDOR], station::TipoVendedor::Vendedor);
    else
        station::LerParametrosEstabelecimento(g);

    // These numbers send the focus to `ChPre`, `Promissoria` and `Boleto`, which `accepts` opens
    // only in a credit sale. Starting with cash would leave those fields disabled.
    const bool startsOnCredit = QList{6, 9, 10}.contains(g.config.FocoTelaPagamento);
    chooseKind(startsOnCredit ? SaleKind::Prazo : SaleKind::Vista);
}

const data::RegistroVenda& Tender::stored() const
{
    return g.DMXML.vendaAtual.sale();
}

bool Tender::isIssued() const
{
    return data::isFinished(stored().header);
}

bool Tender::isFrozen() const
{
    // Judged by the stored sale, because the state of its document is recorded there; the working
    // header may be behind it.
    return isOver || !data::mayChange(data::documentState(stored().header));
}

// Decides for the whole screen: fields and paying keys are enabled by this answer. It changes with
// the kind, so the view has to be redrawn after `setKind`. While a closing runs, or before a kind
// is chosen, nothing is accepted.
bool Tender::accepts(PaymentField field) const
{
    const SaleKind kind = kindOf(header);
    if (isClosing || isFrozen() || kind == SaleKind::None)
        return false;
    const station::ConfiguracaoPDV& config = g.config;
    const bool isCash = kind == SaleKind::Vista;
    const bool isCredit = kind == SaleKind::Prazo;
    const bool takesMoney = isCash || isCredit;
    switch (field) {
    case PercDesconto:
    case VlrDesconto:
        // The adjustments of a pre-sale come with it: they are closed to typing here, and
        // `LimpaValores` does not clear them.
        return config.InformaDesconto && !isFromPreSale(header);
    case PercAcrescimo:
    case VlrAcrescimo:
        return config.InformaAcrescimo && !isFromPreSale(header);
    case Dinheiro:
        return takesMoney && config.Dinheiro;
    case ChVista:
        return takesMoney && config.Cheque;
    case Cartao:
        return isCash && rules_.tef.isPresent;
    case CartaoPOS:
        return isCash && config.CartaoPos;
    case Ticket:
        return takesMoney && config.Ticket && !config.ValeFrete;
    case ValeFrete:
        return takesMoney && config.ValeFrete;
    case ChPre:
        return isCredit && config.ChequePreCrediario;
    case Promissoria:
        return isCredit && config.AceitaPromissoria && !isForFinalConsumer(header);
    case Boleto:
        return isCredit && config.AceitaBoleto && !isForFinalConsumer(header);
    case CartaoPrazo:
        return isCredit && rules_.tef.isPresent;
    case CartaoPrazoPOS:
        return isCredit && config.CartaoPosCrediario;
    case Vendedor:
        // Open in each of the three kinds, the account included, where no means of payment is
        // accepted.
        return config.InformaVendedor;
    }
    return false;
}

bool Tender::isEditable() const
{
    return !isClosing && !isFrozen();
}

bool Tender::mayChooseKind(SaleKind kind) const
{
    // The kind already in force gives false, which disables its button.
    return isEditable() && kindOf(header) != kind;
}

bool Tender::hasTip() const
{
    return rules_.mode.rules().takesTip && header[VEN_GORJETA] == u"S";
}

void Tender::chooseKind(SaleKind kind)
{
    if (kind == SaleKind::ContaCorrente)
        return putOnAccount();

    const bool isCash = kind == SaleKind::Vista;
    title = isCash ? u"Venda a Vista"_s : u"Venda no Crediário"_s;
    view.RegistraLogVenda(isCash ? u"Iniciou Forma de Pagamento A Vista"_s : title);
    // The kind goes first, because `LimpaValores` settles and saves the header under the kind that
    // it finds there.
    setKind(header, kind);
    LimpaValores();
    // The customer's standing discount must show in the total before anything is typed.
    if (ValidaCliente() && hasDiscount(header))
        CalculaValoresVenda();
    // A cash sale asks for the salesperson first. When that field is closed, or the sale is on
    // credit, the station's preferred field gets the focus.
    if (!(isCash && view.focusFirstOf({Vendedor})))
        view.PosicionaFoco();
}

void Tender::putOnAccount()
{
    // The payments are cleared before the customer is checked, but the kind changes only after it.
    // A refused account therefore leaves the sale in its former kind with its payments empty.
    LimpaValores(Adjustments::Keep);
    if (!ValidaCliente())
        return;
    const auto customer = LocalizaCliente(g, header[VEN_CODIGO_CLIENTE]);
    // Only an N in the register denies the account; a blank entry counts as having one. A courtesy
    // sale needs no account.
    const bool hasAccount = customer && !isFinalConsumer(*customer) && (*customer)[CLR_CORRENTISTA].toUpper() != u"N";
    if (!hasAccount && !data::isCourtesy(header)) {
        view.PosicionaFoco();
        return refuseAccount(g, header);
    }
    title = data::isCourtesy(header) ? u"**** CORTESIA ****"_s : u"Venda no Conta Corrente - Nota a Prazo"_s;
    view.RegistraLogVenda(title);
    setKind(header, SaleKind::ContaCorrente);
    CalculaValoresVenda();
    view.PosicionaFoco();
}

bool Tender::requirePendingAllowed()
{
    if (g.config.Estabelecimento.PermiteVendaPendente)
        return true;
    g.prompts.ExibeMensagem(u"Venda Pendente não permitida."_s);
    view.PosicionaFoco();
    return false;
}

bool Tender::makePending()
{
    if (isForFinalConsumer(header)) {
        refuseAccount(g, header);
        return false;
    }
    LimpaValores();
    title = u"Venda Pendente"_s;
    // Set after `LimpaValores`, which puts `VEN_PENDENTE` back to N.
    setKind(header.set(VEN_PENDENTE, u"S"_s), SaleKind::ContaCorrente);
    return CalculaValoresVenda();
}

bool Tender::enter(PaymentField field, Currency value)
{
    header.set(columnOf(field), value);
    dropRivalsOf(field, header, rules_);
    // Done before the values are settled, because `CalculaValoresVenda` starts from the stored
    // sale and must find this edit in it.
    if (field == Cartao && value.isZero() && !g.config.ChequeECartao)
        g.DMXML.vendaAtual.edit(Cancelar_TEF);
    // Relies on the order of the enum: the discount and surcharge fields come before `Dinheiro`.
    // The customer's document is checked only once the values have been accepted.
    const bool isPayment = field >= Dinheiro && field != Ticket;
    return CalculaValoresVenda() && (!isPayment || VerificaCpfCnpjCliente());
}

void Tender::payRestWith(PaymentField field)
{
    CalculaValoresVenda();
    const bool countsCash = field != Dinheiro && rules_.mode.rules().keepsCashForRest;
    // With a total of 100.00 and 30.00 in cash, the card gets 70.00 where the mode keeps the cash.
    // With 120.00 in cash the rest would be -20.00, and a card gives no change.
    const Currency rest = header[VEN_VLR_TOTAL] - (countsCash ? header[VEN_VLR_DINHEIRO] : Currency());
    if (rest.isNegative())
        station::refuse(g.prompts, wording::noChangeWithCard.toString());
    // The chosen column comes last, because it may be one of the three that are emptied first.
    header.set(VEN_VLR_CH_VISTA, {}).set(VEN_VLR_CARTAO, {}).set(VEN_VLR_CARTAO_POS, {}).set(columnOf(field), rest);
    view.showTender();
}

void Tender::checkSalesperson()
{
    const QString code = header[VEN_CODIGO_VENDEDOR];
    // A blank code is accepted where the mode allows it and also clears the salesperson in force.
    // Otherwise the code is checked only at stations that ask for one.
    if (isBlank(code) && rules_.mode.rules().leavesSalespersonBlank) {
        g.venda.Vendedor = {};
    } else if (g.config.InformaVendedor) {
        if (!station::VerificaVendedor(g, code, station::TipoVendedor::Vendedor))
            throw Abort();
        header.set(VEN_CODIGO_VENDEDOR, g.venda.Vendedor.Codigo);
    }
    view.showTender();
}

bool Tender::lookUpSalesperson()
{
    const bool mayPick = accepts(Vendedor);
    const auto picked = g.prompts.lookUp(station::Lookup::Vendedor, u"Procurar Vendedores"_s, mayPick);
    // The list opens even when the field is closed, so that it can be consulted; a choice made
    // then changes nothing.
    if (!picked || !mayPick)
        return false;
    g.venda.Vendedor = {picked->Codigo, picked->Nome};
    header.set(VEN_CODIGO_VENDEDOR, picked->Codigo);
    return true;
}

void Tender::requireInstalmentValue(const InstalmentKind& kind) const
{
    if (header[columnOf(kind.field)].isZero())
        station::refuse(g.prompts, kind.lacksValue.toString());
}

bool Tender::mayChangeCustomer()
{
    // Before a customer is given, or while it is the final consumer, the change is free. Replacing
    // a named customer needs the manager's password and is logged under the old code.
    if (isBlank(header[VEN_CODIGO_CLIENTE]) || isForFinalConsumer(header))
        return true;
    g.prompts.ExibeMensagemSimples(u"O Cliente já foi informado. Para alterar informe a Senha do Gerente. "
                                   "Os limites de crédito do cliente não serão validados."_s);
    if (!station::SolicitaSenhaGerente(g))
        return false;
    station::GravaLog(
        g,
        u"022 - AVISO: 037 - Gerente Liberou troca do Cliente após informar os Itens do Cupom Fiscal   "_s +
            g.sessao.Gerente.Nome,
        {.cliente = header[VEN_CODIGO_CLIENTE]});
    return true;
}

void Tender::dropStandingDiscount()
{
    const auto customer = g.DMXML.CDS_CLIENTERESUMIDO.find(CLR_CODIGO == header[VEN_CODIGO_CLIENTE]);
    const Currency standing = customer ? (*customer)[CLR_PERC_DESCONTO] : Currency();
    // Only a percentage equal to the register's is taken for the standing one. With 5% registered,
    // a typed 7% stays and 5% goes. A registered zero means that there is nothing to drop.
    if (!standing.isZero() && header[VEN_PERC_DESCONTO] == standing)
        clearDiscount(header);
}

void Tender::printPreCoupon() const
{
    if (stored().liveItems().empty())
        g.prompts.ExibeMensagemSimples(u"Não existe Itens para imprimir o Pré CF-e"_s);
    else
        receipts::ImprimePreCupom(g, u"PRE CUPOM: "_s + header[VEN_NUMERO]);
}

void Tender::cancelTip()
{
    if (!g.prompts.confirm(u"Confirma o Cancelamento da Gorjeta ?"_s, u"Confirmação"_s))
        return;
    view.focusFirstOf({Dinheiro});
    if (!station::SolicitaSenhaGerente(g))
        return;
    // Matches the tip's product only while its line is not cancelled, so a tip that was cancelled
    // before stays among the items.
    const auto isTip = [&](const data::ItemVenda& item) {
        return item[ITV_CODIGO] == g.config.Estabelecimento.ProdutoGorjeta && item[ITV_CANCELADO] == u"N";
    };
    if (std::ranges::none_of(stored().items, isTip))
        return g.prompts.ExibeMensagemSimples(u"Não Existe Gorjeta para essa Venda"_s);

    // The items live in the stored sale, so the line is erased there; the values are settled again
    // because the total has changed.
    save([&](data::RegistroVenda& sale) { std::erase_if(sale.items, isTip); });
    CalculaValoresVenda();
    station::GravaLog(g, u"022 - AVISO:  Gorjeta Cancelada pelo Usuário . Cupom/Série: %1/%2"_s.arg(header[VEN_NUMERO],
                                                                                                    header[VEN_SERIE]));
}

void Tender::LimpaValores(Adjustments adjustments)
{
    view.RegistraLogVenda(u"Limpando campos de valores, Venda.."_s);
    for (const HeaderAmount column : meansOfPayment)
        header.set(column, {});
    header.set(VEN_VLR_TROCO, {}).set(VEN_PENDENTE, u"N"_s);
    // Under `Adjustments::Keep` the discount and surcharge are lost only in a mode that clears
    // them with the payments. A pre-sale or a sale with a tip keeps them either way.
    if (!isFromPreSale(header) && !hasTip() &&
        (rules_.mode.rules().clearsAdjustmentsWithPayments || adjustments == Adjustments::Clear)) {
        clearDiscount(header);
        header.set(VEN_PERC_ACRESCIMO, {}).set(VEN_VLR_ACRESCIMO, {});
    }
    view.RegistraLogVenda(u"Limpando campos de valores, Parcelas Venda.."_s);
    view.RegistraLogVenda(u"Limpando campos de valores, Multiplos Cartões.."_s);
    // Skips the edit when there are no rows to delete. The header is saved in any case by the
    // settling below, unless its values are refused.
    if (!stored().instalments.empty() || !stored().cards.empty()) {
        save([](data::RegistroVenda& sale) {
            sale.instalments.clear();
            sale.cards.clear();
        });
    }
    CalculaValoresVenda();
}

bool Tender::CalculaValoresVenda()
{
    // A zeroed courtesy sale has nothing to settle: its payments are emptied and it is saved
    // without any limit being tested.
    if (g.venda.VendaCortesiaZerada) {
        for (const HeaderAmount column : meansOfPayment)
            header.set(column, {});
        if (data::isCourtesy(header))
            setKind(header, SaleKind::ContaCorrente);
        view.RegistraLogVenda(u"Calculando valores da venda. Venda cortesia com valor zerdao"_s);
        save();
        return true;
    }

    view.RegistraLogVenda(u"Calculando valores da venda.."_s);
    // Settled on a copy, so a refusal leaves the stored sale as it was. The header takes the
    // copy's values in both cases, which lets the screen show what was refused.
    data::RegistroVenda sale = stored();
    sale.header = header;
    const std::optional<ValueRefusal> refusal = settleValues(sale, rules_);
    header = sale.header;
    if (!refusal) {
        save();
        return true;
    }
    view.showTender();
    view.focusFirstOf(refusal->focus);
    if (!refusal->message.isEmpty())
        g.prompts.ExibeMensagem(refusal->message, refusal->details);
    // After the manager lifts the limit, the settling starts again and may meet the other one: a
    // sale can ask for the password once for its discount and once for its change. It gives up
    // when a refusal has no limit to lift or the password is not given.
    return release(refusal->limit) && CalculaValoresVenda();
}

bool Tender::release(PaymentLimit limit)
{
    if (limit == PaymentLimit::None || !station::SolicitaSenhaGerente(g))
        return false;
    const bool isDiscount = limit == PaymentLimit::Discount;
    (isDiscount ? rules_.DescontoLiberado : rules_.TrocoLiberado) = true;
    station::GravaLog(
        g,
        u"022 - AVISO: %1 - Liberou a Venda com %2 superior ao permitido na Venda nº %3"_s.arg(
            isDiscount ? u"028"_s : u"029"_s, isDiscount ? u"desconto"_s : u"troco"_s, header[VEN_NUMERO]),
        {.cliente = header[VEN_CODIGO_CLIENTE]});
    return true;
}

bool Tender::ValidaCliente()
{
    view.RegistraLogVenda(u"Validando Clientes.."_s);
    const auto customer = LocalizaCliente(g, header[VEN_CODIGO_CLIENTE]);
    if (!customer) {
        view.PosicionaFoco();
        return false;
    }
    // The register's own code replaces the one that was searched for. The cost centre is emptied
    // because it belongs to the customer; `takeCustomer` asks for a new one.
    header.set(VEN_CODIGO_CLIENTE, (*customer)[CLR_CODIGO]).set(VEN_CENTRO_CUSTO_TERCEIRO, {});
    if (isFinalConsumer(*customer))
        takeFinalConsumer();
    else
        takeCustomer(*customer);
    view.showTender();
    return true;
}

void Tender::takeCustomer(const data::Cliente& customer)
{
    for (const auto& [own, registered] :
         {std::pair(VEN_NOME_CLIENTE, CLR_NOME), std::pair(VEN_ENDERECO_CLIENTE, CLR_ENDERECO),
          std::pair(VEN_CIDADE_CLIENTE, CLR_CIDADE), std::pair(VEN_INSC_RG, CLR_INSCRICAO_ESTADUAL)})
        header.set(own, platform::orIfBlank(header[own], customer[registered]));
    if (header[VEN_CNPJ_CIC].trimmed() == data::noDocument)
        header.set(VEN_CNPJ_CIC, customer[CLR_CNPJ_CIC]);

    if (!hasDiscount(header))
        header.set(VEN_PERC_DESCONTO, customer[CLR_PERC_DESCONTO]);
    // Must follow the standing discount above, so that it is removed too when the items carry
    // discounts of their own.
    if (rules_.mode.rules().refusesTwoDiscounts && data::Verifica_Desconto_Itens(stored()))
        clearDiscount(header);

    header.set(VEN_CENTRO_CUSTO_TERCEIRO, askCostCentre(g, customer[CLR_CODIGO]).value_or(QString()));
}

void Tender::takeFinalConsumer()
{
    header.set(VEN_NOME_CLIENTE, platform::orIfBlank(header[VEN_NOME_CLIENTE], data::finalConsumerName));
    // The final consumer cannot buy on account. With no kind, `accepts` closes the fields and the
    // closing key is disabled until another kind is chosen. A courtesy sale stays on the account.
    if (kindOf(header) == SaleKind::ContaCorrente && !data::isCourtesy(header))
        setKind(header.set(VEN_VLR_CONTA_CORRENTE, {}), SaleKind::None);
    // Their fields are closed to this customer, so the rows could not be deleted by hand.
    for (const InstalmentKind& kind : {promissoria, boleto}) {
        // The amount is emptied before `save`, which writes the header and reads it back; done
        // later, the old amount would be stored with its rows gone.
        header.set(columnOf(kind.field), {});
        if (!instalmentsOf(stored(), kind.code).empty())
            save([&](data::RegistroVenda& sale) { replaceInstalments(sale, kind.code, {}); });
    }
}

bool Tender::VerificaCpfCnpjCliente()
{
    // True when part of the sale is paid by cheque, promissory note or boleto. Sales paid by other
    // means pass without a check.
    const bool isTrusted =
        hasCheque(header) || !header[VEN_VLR_PROMISSORIA].isZero() || !header[VEN_VLR_BOLETO].isZero();
    const bool isAnonymous = header[VEN_NOME_CLIENTE].trimmed() == data::finalConsumerName;
    // An anonymous buyer is recognised by the name, not the code, and passes when the station does
    // not ask consumers for a document.
    if (!isTrusted || (isAnonymous && !g.config.InformaCpfCnpjConsumidor))
        return true;

    const QString document = header[VEN_CNPJ_CIC];
    if (isBlank(document) && isForFinalConsumer(header)) {
        g.prompts.ExibeMensagem(u"O CPF/CNPJ do Cliente deve ser informado."_s);
        return false;
    }
    if (!VerificaInadimplente(g, document))
        return true;
    g.prompts.ExibeMensagem(u"Venda não autorizada para este CPF/CNPJ. A Senha do Gerente deve ser informada."_s);
    if (!station::SolicitaSenhaGerente(g))
        return false;
    station::GravaLog(g, u"022 - AVISO: 025 - Liberou a Venda para O CNPJ/CIC nº %1, NA VENDA Nº %2"_s.arg(
                             document, header[VEN_NUMERO]));
    return true;
}

void Tender::save(const std::function<void(data::RegistroVenda&)>& change)
{
    g.DMXML.vendaAtual.edit([&](data::RegistroVenda& sale) {
        // The header goes in first, so `change` sees the current one and has the last word on it.
        sale.header = header;
        if (change)
            change(sale);
    });
    reload();
}

void Tender::reload()
{
    // The totals are computed on a copy and only the header keeps them; they reach the stored sale
    // at the next `save`.
    data::RegistroVenda sale = stored();
    computeTotals(sale, rules_.mode.rules());
    header = sale.header;
    view.showTender();
}

} // namespace sale
