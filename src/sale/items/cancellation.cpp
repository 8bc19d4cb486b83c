/*
 * Cancels one item of the current sale in two layers: cancelItem questions the operator and
 * decides, strikeItem changes the data without asking. Both find the item by its order number
 * among the live ones. The row is kept, marked as cancelled and given another order number, and
 * its grid rows move with it. Refusals leave by exception, while an empty number or a declined
 * question simply returns.
 */
#include "sale/items/cancellation.h"

#include "data/tdmxml.h"
#include "platform/text.h"
#include "sale/checkout.h"
#include "sale/items/rules.h"
#include "station/access.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/tg.h"

namespace sale {

using station::refuse;

namespace {

constexpr int cancelledOffset = 1000;

// Returns a copy, which keeps its old values when the sale is edited afterwards. Without a match
// it ends in refuse, which does not return.
data::ItemVenda liveItem(station::TG& g, const QString& orderNumber)
{
    for (const data::ItemVenda& item : g.DMXML.vendaAtual.sale().liveItems()) {
        if (item[ITV_CODIGO_IMP] == orderNumber)
            return item;
    }
    refuse(g.prompts, u"O Produto informado já foi cancelado ou o código digitado está incorreto."_s);
}

bool confirmCancellation(station::TG& g, const data::ItemVenda& item)
{
    const data::RegistroVenda& sale = g.DMXML.vendaAtual.sale();
    const QString serial = item[ITV_NUMERO_SERIE];
    const QString name = descriptionOf(g, item) + (serial.isEmpty() ? serial : u' ' + serial) +
                         gridText(sale.gridOf(item).value_or(data::GradeItemVenda())[GIV_NUMERACAO]);
    const auto confirm = [&](const QString& question) { return g.prompts.confirm(question, u"Confirmação"_s); };
    if (!confirm(u"O Produto "_s + item[ITV_CODIGO_IMP] + u'-' + name + u"\n será Cancelado. Confirma ?"_s))
        return false;
    // The second question is asked only where both the fiscal mode and the grouping setting call
    // for it. Its acceptance is logged.
    if (!g.fiscalMode().rules().warnsOfGroupedCancellation || !g.config.AgruparItens)
        return true;

    const QString warning = u"ATENÇÃO !!! A Opção de Agrupar Itens esta Ativada. Todos os Produtos: "_s;
    if (!confirm(warning + name + u"\n será(ao) Cancelado(s). Confirma ?"_s))
        return false;
    station::GravaLog(g, u"022 - AVISO:  "_s + warning + item[ITV_CODIGO] + u' ' + name + u" será(ao) Cancelado(s) "_s,
                      {.cliente = sale.header[VEN_CODIGO_CLIENTE], .item = item[ITV_CODIGO]});
    return true;
}

} // namespace

void cancelItem(Checkout& checkout)
{
    station::TG& g = checkout.g;
    requireWorkableSale(checkout);
    if (g.config.SenhaCancelamentoItem && !station::SolicitaSenhaGerente(g))
        throw Abort();
    if (g.DMXML.vendaAtual.sale().liveItems().empty())
        refuse(g.prompts, u"Não existe Produto para ser cancelado"_s);

    checkout.step(u"Cancelando Item"_s);
    const QString typed = checkout.view.askOrderNumber().trimmed();
    if (typed.isEmpty())
        return;
    if (!platform::isDigits(typed)) {
        refuse(g.prompts, u"O Número de Ordem do Produto está incorreto."_s,
               u"O Número de Ordem só pode conter números."_s);
    }
    // Order numbers are compared as text, so a typed 3 must become 0003 before the search.
    const QString number = platform::PreencheZerosEsquerda(typed, 4);
    checkout.step(u"Cancelando Item "_s + number);
    const data::ItemVenda item = liveItem(g, number);
    const QString code = item[ITV_CODIGO];
    // strikeItem does not look at this flag, so the entry of a pre-sale can still strike an item
    // that arrives already cancelled.
    if (item[ITV_PERMITE_CANCELAR] == u"N")
        refuse(g.prompts,
               u"O Produto %1 pertence a uma Promoção ou Pré Venda/DAV e não pode ser Cancelado."_s.arg(code));
    if (!confirmCancellation(g, item))
        return;

    // The log line and the success message come after the change, so a failure in strikeItem
    // leaves neither.
    strikeItem(checkout, number);
    const QString record = u"022 - AVISO: 038 - Cancelou o Item/Venda: "_s + code + u'/' + g.venda.NumeroCupom;
    station::GravaLog(g, record, {.cliente = g.DMXML.vendaAtual.header()[VEN_CODIGO_CLIENTE], .item = code});
    g.prompts.ExibeMensagem(u"O Produto : "_s + number + u" foi cancelado com sucesso."_s);
    checkout.step(record + u" realizado com sucesso."_s);
}

void strikeItem(Checkout& checkout, const QString& orderNumber)
{
    station::TG& g = checkout.g;
    const data::ItemVenda item = liveItem(g, orderNumber);
    // As an item sold off line, its cancellation reaches the database with the sale.
    g.DMXML.vendaAtual.edit([&](data::RegistroVenda& sale) {
        // For item 0003 the search gets 1003 and the offset 1000. The item and its grid rows take
        // the new number in the same edit, because that number ties them together.
        const QString moved =
            freeOrderNumber(sale, platform::toInteger(orderNumber) + cancelledOffset, cancelledOffset);
        std::ranges::find(sale.items, item)->set(ITV_CANCELADO, u"S"_s).set(ITV_CODIGO_IMP, moved);
        for (data::GradeItemVenda& row : sale.grid) {
            if (row[GIV_CODIGO_IMP] == orderNumber)
                row.set(GIV_CODIGO_IMP, moved);
        }
    });
    // Takes the item's unit charge out of the accumulator: a price of 5.00 with a discount of 4.99
    // gives 0.01. This runs only once the edit has succeeded, and reads the copy made before it.
    if (item[ITV_PROMOCAO_UM_CENTAVO] == u"S") {
        const Currency charged = Arredonda(item[ITV_VLR_UNITARIO] - item[ITV_VLR_DESCONTO]);
        g.venda.AcumuladoUmCentavo = (g.venda.AcumuladoUmCentavo - charged).abs();
    }
    checkout.view.showCancelled(orderNumber);
}

} // namespace sale
