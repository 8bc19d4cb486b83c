/*
 * Stages a sale that ends authorised, issued off line or authorised with its answer lost, by
 * setting a fault in the authority before the one shared sequence of selling, issuing and
 * releasing.
 */
#include "authorised_sale.h"

#include "issuing/nfce/issue.h"
#include "issuing/nfce/setup.h"

namespace {

void sellAndClose(shop::Shop& shop, int number)
{
    station::TG& g = shop.g;
    // The counter hands out the next value, so 122 here makes the sale 000123.
    g.DM.setGenerator(u"GEN_VEN_CONTADOR"_s, number - 1);
    shop.sell(demo::produto::arroz);
    issuing::editHeader(
        g, [](data::Venda& row) { row.set(VEN_NATUREZA_OP, u"01"_s).set(VEN_VLR_DINHEIRO, row[VEN_VLR_TOTAL]); });
    issuing::ConfiguraNFCe(g);
    ASSERT_TRUE(issuing::GerarXMLVenda_NFCe(g, {}));
    ASSERT_EQ(g.DMXML.Atualiza_Retaguarda(), data::Delivery::Stored);
}

} // namespace

void sellAuthorised(shop::Shop& shop, int number)
{
    sellAndClose(shop, number);
}

void sellOffline(shop::Shop& shop, int number)
{
    // Set before the sale is issued, so it hits the first attempt; the copy then takes `number` +
    // 1.
    shop.authority.misbehave(authority::Service::Authorisation, authority::Fault{.kind = authority::Fault::HttpError});
    sellAndClose(shop, number);
    ASSERT_EQ(shop.g.DM.read().count(VEN_NR_CCF == QString::number(number + 1)), 1);
}

void sellLostAnswer(shop::Shop& shop, int number)
{
    shop.authority.misbehave(authority::Service::Authorisation, authority::Fault{.kind = authority::Fault::DropAnswer});
    sellAndClose(shop, number);
    ASSERT_EQ(shop.g.DM.read().count(VEN_NR_CCF == QString::number(number + 1)), 1);
    ASSERT_EQ(shop.authority.stateOf(1, number), authority::NumberState::Authorised);
}
