// The part of `TDMXML` that repairs the sales that a cash summary counts.
#include "data/sale/registro_venda.h"
#include "data/sale/rules.h"
#include "data/tdmxml.h"

namespace data {

bool TDMXML::repairSummarySales(const std::vector<Venda>& sales, const QString& flag)
{
    if (sales.empty())
        return true;
    try {
        const std::vector<Venda> local = vendaAtual.localHeaders();
        bool isAnyRecomputed = false;
        std::vector<Venda> stored;
        for (const Venda& header : sales) {
            if (std::ranges::none_of(local, [&](const Venda& row) { return row.hasKeyOf(header); }))
                stored.push_back(header);
        }
        dm_.write([&](Transaction& database) {
            isAnyRecomputed = false;
            for (const RegistroVenda& before : Seleciona_Vendas(database, stored)) {
                RegistroVenda after = before;
                isAnyRecomputed = LiberarVendaBanco(after, flag) || isAnyRecomputed;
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
