// The part of `TDMXML` that repairs the sales that a cash summary counts.
#include "data/sale/document_state.h"
#include "data/sale/registro_venda.h"
#include "data/tdmxml.h"

namespace data {

namespace {

const QString marked = u"S"_s;

/// True when the totals were recomputed. An issued CF-e keeps its apportionment.
bool repair(RegistroVenda& sale, const QString& flag)
{
    Venda& h = sale.header;
    bool isRecomputed = false;
    if (h[VEN_VLR_ITENS].isZero() || h[VEN_VLR_TOTAL].isZero()) {
        const Currency items = sale.itemsTotal();
        h.set(VEN_VLR_ITENS, items)
            .set(VEN_VLR_TOTAL, items + h[VEN_VLR_ACRESCIMO] - (h[VEN_VLR_ENTRADA] + h[VEN_VLR_DESCONTO]));
        isRecomputed = true;
    }
    const Currency paid = h[VEN_VLR_DINHEIRO] + h[VEN_VLR_CH_VISTA] + h[VEN_VLR_CH_PRE] + h[VEN_VLR_CARTAO] +
                          h[VEN_VLR_CARTAO_POS] + h[VEN_VLR_TICKET] + h[VEN_VLR_CONTA_CORRENTE] +
                          h[VEN_VLR_PROMISSORIA] + h[VEN_VLR_BOLETO] + h[VEN_VLR_VALE_FRETE];
    if (paid.isZero() && wasPaidByTef(h))
        h.set(VEN_VLR_CARTAO, sale.tefTotal());
    h.set(VEN_EXPORTOU_BD_CENTRALIZADO, isRecomputed ? flag : marked);
    for (ItemVenda& item : sale.items)
        item.set(ITV_EXPORTOU_BD_CENTRALIZADO, flag);
    for (ParcelaVenda& instalment : sale.instalments)
        instalment.set(PAR_EXPORTOU_BD_CENTRALIZADO, flag);
    for (MultiploCartao& card : sale.cards)
        card.set(MCA_EXPORTOU_BD_CENTRALIZADO, flag);
    return isRecomputed;
}

} // namespace

bool TDMXML::repairSummarySales(const std::vector<Venda>& sales, const QString& flag)
{
    if (sales.empty())
        return true;
    try {
        const std::vector<Venda> local = vendaAtual.localHeaders();
        bool isAnyRecomputed = false;
        dm_.write([&](Transaction& database) {
            isAnyRecomputed = false;
            for (const Venda& header : sales) {
                if (std::ranges::any_of(local, [&](const Venda& row) { return row.hasKeyOf(header); }))
                    continue;
                const RegistroVenda before = Seleciona_Venda(database, header);
                RegistroVenda after = before;
                isAnyRecomputed = repair(after, flag) || isAnyRecomputed;
                if (after != before)
                    writeChanges(database, before, after);
            }
        });
        if (isAnyRecomputed)
            dm_.environment().log(
                u"022 - AVISO:  Recalculou o Vlr. Itens, Vlr Total na função Liberar_Venda_Retaguarda"_s);
        return true;
    } catch (const platform::Error& error) {
        dm_.environment().log(u"015 - ERRO ao Liberar Venda para Retaguarda "_s + error.message());
        return false;
    }
}

} // namespace data
