/*
 * Picks the items that can be delivered, checks the typed date and state, and writes the answers
 * back to the sale in progress. The lines hold copies of the items, so a change to them reaches
 * the sale only through `saveDelivery`. That function stores the header as it is given, so
 * `withDeliveryCodes` has to run on it first.
 */
#include "sale/details/delivery.h"

#include "data/tdmxml.h"
#include "platform/documents.h"
#include "platform/text.h"
#include "sale/customer/address.h"
#include "station/tg.h"

namespace sale {
namespace {

/// The document wants the city's code, and the operator types its name.
QString cityCode(station::TG& g, const QString& name)
{
    // Accents, case and outer blanks do not count: "são paulo " finds "SÃO PAULO".
    const auto plain = [](const QString& text) { return platform::removeAccents(text).trimmed().toUpper(); };
    for (const data::Cidade& city : citiesOfState(g)) {
        if (plain(city[CII_NOME]) == plain(name))
            return city[CII_CODIGO_CIDADE];
    }
    // A name that matches no city of the state gets the establishment's own city code.
    return g.config.Estabelecimento.CodigoMunicipio;
}

} // namespace

DeliveryLines deliveryLines(station::TG& g)
{
    DeliveryLines lines;
    for (const data::ItemVenda& item : g.DMXML.vendaAtual.sale().liveItems()) {
        const auto product = g.DMXML.product(item[ITV_CODIGO]);
        // An item whose product is not found is left out too. Only "N" marks an item for delivery,
        // so an empty ITV_ENTREGUE counts as handed over.
        if (product && (*product)[ITR_ATIVO] != u"N" && (*product)[ITR_CODIGO_GRUPO].trimmed() != u"SER")
            lines.push_back({item, (*product)[ITR_DESCRICAO], item[ITV_ENTREGUE] != u"N"});
    }
    return lines;
}

std::optional<QString> deliveryDateRefusal(const data::Venda& header, DateTime date)
{
    // The time of issue is dropped, so that a sale made at 15:30 can be promised for the same day.
    if (date >= header[VEN_DT_EMISSAO].dateOnly())
        return {};
    return date.isZero() ? u"A Data Prevista para Entrega deve ser informada."_s
                         : u"A Data Prevista para Entrega deve ser igual ou posterior a Data da Venda."_s;
}

std::optional<QString> deliveryStateRefusal(const QString& state)
{
    if (platform::isBlank(state) || platform::ValidaUF(state))
        return {};
    return u"UF Inválida"_s;
}

data::Venda withDeliveryCodes(station::TG& g, data::Venda header)
{
    // Either a date or a street is enough to count as a delivery.
    if (header[VEN_DT_PREVISTA_ENTREGA].isZero() && header[VEN_ENTREGA_ENDERECO].isEmpty())
        return header.clear(VEN_ENTREGA_CODIGO_MUNICIPIO).clear(VEN_ENTREGA_CODIGO_PAIS).clear(VEN_ENTREGA_NOME_PAIS);
    return header.set(VEN_ENTREGA_CODIGO_MUNICIPIO, cityCode(g, header[VEN_ENTREGA_CIDADE]))
        .set(VEN_ENTREGA_CODIGO_PAIS, codigoBrasil)
        .set(VEN_ENTREGA_NOME_PAIS, nomeBrasil);
}

void saveDelivery(station::TG& g, const data::Venda& header, const DeliveryLines& lines)
{
    g.DMXML.vendaAtual.edit([&](data::RegistroVenda& sale) {
        sale.header = header;
        for (data::ItemVenda& item : sale.items) {
            for (const DeliveryLine& line : lines) {
                // An item that has no line keeps its ITV_ENTREGUE.
                if (line.item[ITV_CODIGO_IMP] == item[ITV_CODIGO_IMP])
                    item.set(ITV_ENTREGUE, data::yesNo(line.isHandedOver));
            }
        }
    });
}

} // namespace sale
