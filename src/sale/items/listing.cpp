/*
 * Turns sold items into the text that the sale screen shows. `listedItems` walks the live items,
 * finds the grid entry and catalogue description of each, and hands them to `listed`, which
 * derives the promotion mark, the adjustment and the total from the row. Registration calls
 * `listed` directly for the item it has just sold.
 */
#include "sale/items/listing.h"

#include "data/sale/rules.h"
#include "data/tdmxml.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "station/tg.h"

namespace sale {
namespace {

QString aligned(Currency value, int decimals, int width)
{
    return platform::PreencheEspacosEsquerda(platform::formatDecimal(value, decimals), width);
}

QString afterBlank(const QString& text)
{
    return text.isEmpty() ? text : u' ' + text;
}

} // namespace

QString promotionMark(const station::ConfiguracaoPDV& config)
{
    return config.ImprimirPalavraPromocao ? u" ** PROMOCAO ** "_s : QString();
}

ListedItem listed(const station::ConfiguracaoPDV& config, const data::ItemVenda& item, const QString& descricao,
                  const QString& numeracao)
{
    const Currency price = item[ITV_VLR_UNITARIO];
    const bool isTip = item[ITV_CODIGO] == config.Estabelecimento.ProdutoGorjeta;
    // The tip is exempt from the price comparison below, though the one-cent flag still marks it
    // as promoted.
    const bool isPromoted = (price != item[ITV_VLR_APRAZO_BICO] && !isTip) || item[ITV_PROMOCAO_UM_CENTAVO] == u"S";
    // Registration may pass a description that already holds the mark, so it is looked for before
    // it is added.
    const QString mark = promotionMark(config);
    // Negative for a discount: a surcharge of 0.50 less a discount of 1.50 gives -1.00, shown as
    // "desconto 1,00".
    const Currency adjustment = item[ITV_VLR_ACRESCIMO] - item[ITV_VLR_DESCONTO];
    const Currency total = data::CalculaTotalItem(item[ITV_QTD], price, adjustment);
    return {
        .ordem = item[ITV_CODIGO_IMP],
        .codigo = item[ITV_CODIGO],
        .head = item[ITV_CODIGO_IMP] + u" - "_s + item[ITV_CODIGO] + u'-',
        .descricao = isPromoted && !descricao.contains(mark) ? descricao + mark : descricao,
        .tail = afterBlank(item[ITV_NUMERO_SERIE]) + afterBlank(gridText(numeracao)) + u'-' +
                afterBlank(item[ITV_CODIGO_EAN_PESADO]) + u' ' + item[ITV_UNIDADE],
        .calculo = aligned(item[ITV_QTD], config.CasasDecimaisQuantidade, 8) + u" x "_s +
                   aligned(price, config.CasasDecimaisValor, 8),
        .ajuste = adjustment.isZero() ? QString()
                                      : (adjustment.isNegative() ? u"desconto "_s : u"acréscimo "_s) +
                                            platform::formatDecimal(adjustment.abs()),
        .total = aligned(total, 2, 15),
    };
}

std::vector<ListedItem> listedItems(station::TG& g)
{
    const data::RegistroVenda& sale = g.DMXML.vendaAtual.sale();
    std::vector<ListedItem> items;
    for (data::ItemVenda& item : sale.liveItems()) {
        const QString numeracao = sale.gridOf(item).value_or(data::GradeItemVenda())[GIV_NUMERACAO].trimmed();
        items.push_back(listed(g.config, item.clear(ITV_NUMERO_SERIE), descriptionOf(g, item), numeracao));
    }
    return items;
}

QString descriptionOf(station::TG& g, const data::ItemVenda& item)
{
    const auto product = g.DMXML.product(item[ITV_CODIGO]);
    // The fallback is the text stored at the sale, which can include promotion and tax wording
    // that the catalogue's lacks.
    return product ? (*product)[ITR_DESCRICAO] : item[ITV_DESCRICAO];
}

QString gridText(const QString& numeracao)
{
    return numeracao.isEmpty() ? QString() : u" .Grade: "_s + numeracao;
}

} // namespace sale
