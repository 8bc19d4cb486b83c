/*
 * Takes a sale from its last item to payment, back to selling, or to its cancellation, and queries
 * its document. `requirePayableSale` checks, by throwing, what `preparePayment` then builds on;
 * `resumeSale` undoes the tip item when payment is given up. The tip is tracked by `hasOwnTip` in
 * the checkout, while the header and items live in the shared `vendaAtual`. What depends on the
 * kind of document is left to the station's fiscal mode.
 */
#include "sale/flow/ending.h"

#include "data/sale/document_state.h"
#include "data/tdmxml.h"
#include "issuing/nfce/issue.h"
#include "nfe/access_key.h"
#include "platform/text.h"
#include "sale/checkout.h"
#include "sale/flow/sat_device.h"
#include "sale/guards.h"
#include "sale/items/entry.h"
#include "sale/mode.h"
#include "sale/presale/presale.h"
#include "station/access.h"
#include "station/fiscal_mode.h"
#include "station/start.h"
#include "station/tg.h"

namespace sale {

using station::refuse;

namespace {

constexpr station::Twin cancellationFailed{u"002 - ERRO NFC-e:  Ao Cancelar a %1.",
                                           u"002 - ERRO NFC-e:  Ao Cancelar %1."};
constexpr station::Twin cancelled{u"Pré Venda %1 Cancelada com sucesso na tela de emissão de NFC-e. ",
                                  u"Venda %1 Cancelada com sucesso na tela de emissão do Cupom SAT. "};

/// A higher tip is a surcharge on the whole sale, and not an item.
constexpr Currency highestTipItem = 10_brl;

// Matches by product code alone, so it also finds a tip that `applyTip` did not enter. That is why
// `removeTip` looks at `hasOwnTip` as well.
std::optional<data::ItemVenda> tipItem(const station::TG& g)
{
    for (const data::ItemVenda& item : g.DMXML.vendaAtual.sale().liveItems()) {
        if (item[ITV_CODIGO] == g.config.Estabelecimento.ProdutoGorjeta)
            return item;
    }
    return {};
}

void applyTip(Checkout& checkout)
{
    station::TG& g = checkout.g;
    data::VendaAtual& sale = g.DMXML.vendaAtual;
    const Currency percentage = g.config.Estabelecimento.PercentualGorjeta;
    const QString product = g.config.Estabelecimento.ProdutoGorjeta;
    if (sale.header()[VEN_GORJETA] != u"S" || sale.header()[VEN_NUMERO_PREVENDA] != 0 || !percentage.isPositive())
        return;
    // Exactly 10 % is still an item. At 12 % the header gets a surcharge of 12 % and no item is
    // entered.
    if (percentage > highestTipItem) {
        sale.saveHeader(data::Venda(sale.header()).set(VEN_PERC_ACRESCIMO, percentage));
        return;
    }
    // An earlier surcharge is cleared before the item is entered, so that the tip is not charged
    // in both ways.
    sale.saveHeader(data::Venda(sale.header()).set(VEN_VLR_ACRESCIMO, {}).set(VEN_PERC_ACRESCIMO, {}));
    // An existing tip item also stops a second one when payment is started again.
    if (platform::isBlank(product) || tipItem(g))
        return;
    // Items worth 200.00 with a tip of 10 % give an item of 20.00.
    enterItem(checkout, {.codigo = product,
                         .origin = Origin::Tip,
                         .imposed = {.unitPrice = sale.header()[VEN_VLR_ITENS].percent(percentage)}});
    // Set only after the item went in: if `enterItem` throws, there is nothing for `removeTip` to
    // take back.
    checkout.hasOwnTip = true;
}

void removeTip(Checkout& checkout)
{
    station::TG& g = checkout.g;
    data::VendaAtual& sale = g.DMXML.vendaAtual;
    const auto tip = tipItem(g);
    // The authority may hold a document that lists the tip.
    const data::DocumentState state = data::documentState(sale.header());
    // When the tip has to stay, the flag stays too, and the next `applyTip` finds the item and
    // adds none.
    if (!checkout.hasOwnTip || !tip || data::isOutcomeUnknown(state) || data::isOfflineCopy(state) ||
        data::wasTransmitted(state))
        return;
    sale.edit([&](data::RegistroVenda& edited) { std::erase(edited.items, *tip); });
    checkout.hasOwnTip = false;
}

bool isWorthlessCourtesy(const data::RegistroVenda& sale)
{
    // A total of zero is not enough, as a sale without items has it too: at least one live item
    // must be a courtesy.
    return sale.header[VEN_VLR_ITENS].isZero() &&
           std::ranges::any_of(sale.liveItems(), [](const auto& item) { return item[ITV_CORTESIA] == u"S"; });
}

} // namespace

void requirePayableSale(Checkout& checkout)
{
    station::TG& g = checkout.g;
    const station::FiscalMode& mode = g.fiscalMode();
    if (!mode.prepare(g))
        throw Abort();
    requireEnterReleased(g, u"Tecle F12 para Iniciar a Forma de Pagamento."_s);
    // An offline copy skips this check, just as `preparePayment` adds no tip to it.
    if (!data::isOfflineCopy(data::documentState(g.DMXML.vendaAtual.header())))
        requireWorkableSale(checkout);
    if (!mode.isReady(g))
        throw Abort();
    requireIdentifiedStation(checkout);
    if (g.DMXML.vendaAtual.sale().liveItems().empty())
        refuse(g.prompts, u"Não existe Produto(s) para realizar a Venda."_s);
}

void preparePayment(Checkout& checkout)
{
    station::TG& g = checkout.g;
    // The tip comes first because it can change the items and the header that the following steps
    // read.
    if (g.fiscalMode().rules().takesTip && !data::isOfflineCopy(data::documentState(g.DMXML.vendaAtual.header())))
        applyTip(checkout);
    refreshPreSaleNumber(checkout);
    // Set at each start of payment, so a value from an earlier attempt does not linger.
    g.venda.VendaCortesiaZerada = isWorthlessCourtesy(g.DMXML.vendaAtual.sale());
    checkout.step(u"Inicia Forma de Pagamento"_s);
}

void resumeSale(Checkout& checkout)
{
    // Goes before the list is refreshed, so that the operator does not see a tip that is no longer
    // in the sale.
    removeTip(checkout);
    // A closing that failed may have renumbered the items.
    checkout.view.AtualizaListaItens(listedItems(checkout.g));
}

void leaveSale(Checkout& checkout)
{
    LimpaTelaVenda(checkout);
}

void CancelaVenda(Checkout& checkout)
{
    station::TG& g = checkout.g;
    const station::FiscalMode& mode = g.fiscalMode();
    const QString venda = station::wording::venda(mode);
    // Copied before the cancellation, because the step logged afterwards still needs it.
    const QString number = g.venda.NumeroCupom;
    requireUnissuedSale(checkout);
    // The earlier transmission is checked only for an open checkout, and before the operator is
    // asked anything.
    if (checkout.isOpen() && !VerificaTransmissaoAnterior(g))
        throw Abort();
    // While a comanda is being imported, neither the manager's password nor the confirmation is
    // asked for.
    if (!g.venda.ImportandoComanda) {
        // A missing password aborts by throwing, whereas a "no" to the question below simply
        // returns. The sale is kept in both cases.
        if (g.config.SenhaCancelamentoVenda && !station::SolicitaSenhaGerente(g))
            throw Abort();
        if (!g.prompts.confirm(u"A %1 %2 será Cancelada. Confirma ?"_s.arg(venda, number), u"Confirmação"_s))
            return;
    }
    if (!mode.cancel(g)) {
        // Logged before `refuse`, which does not come back. The screen is cleared only after a
        // cancellation that succeeded.
        checkout.step(cancellationFailed(g).arg(venda));
        refuse(g.prompts, u"Erro ao tentar cancelar a %1."_s.arg(venda));
    }
    checkout.step(cancelled(g).arg(number));
    g.venda.VendaRecuperada = false;
    LimpaTelaVenda(checkout);
}

void ConsultaNFCe(Checkout& checkout)
{
    station::TG& g = checkout.g;
    data::VendaAtual& sale = g.DMXML.vendaAtual;
    const auto tell = [&](const QString& text) { g.prompts.ExibeMensagemSimples(text); };
    if (!checkout.isOpen() || !sale.exists())
        return tell(u"Não existe NFC-e para ser consultada."_s);
    // A sale that is already closed needs no query, and only has to leave the checkout.
    if (!sale.isOpen())
        return releaseSale(checkout);
    if (data::tookSeriesOfCancelled(sale.header()))
        return tell(u"Não existe Consulta disponível para documento com série igual a: P"_s);
    // Without a transmission there is nothing to ask about, so the query is not made.
    if (!data::wasTransmitted(data::documentState(sale.header())))
        return tell(u"Consulta não disponível. Ainda não houve tentativa de transmissão dessa NFC-e"_s);

    // The query may give no verdict, and then no message is shown.
    if (const auto verdict = g.fiscalMode().query(g))
        tell(*verdict);
    // Tested again because the query can have closed the sale; one that is still open stays in the
    // checkout.
    if (!sale.isOpen())
        releaseSale(checkout);
}

} // namespace sale
