/*
 * Builds a SAT shop with predictable coupon numbers and takes a cash sale in it through item,
 * header, issue and delivery.
 */
#include "sat_sale.h"

#include "issuing/nfce/setup.h"
#include "issuing/sat/issue.h"
#include "issuing/status.h"

SatShop::SatShop() : Shop(shop::satMode)
{
    g.config.SenhaCancelamentoVenda = false;
    device.change([](auto& switches) { switches.firstNumber = 123; });
    EXPECT_TRUE(issuing::StatusSAT(g));
}

data::Venda SatShop::sellSat()
{
    sell(demo::produto::arroz);
    // Paying the whole total in cash makes the cash to give back equal to the sale's total.
    issuing::editHeader(
        g, [](data::Venda& row) { row.set(VEN_NATUREZA_OP, u"01"_s).set(VEN_VLR_DINHEIRO, row[VEN_VLR_TOTAL]); });
    EXPECT_TRUE(issuing::GerarXMLVenda_SAT(g));
    const QString number = g.venda.NumeroCupom;
    EXPECT_EQ(g.DMXML.Atualiza_Retaguarda(), data::Delivery::Stored);
    // Drops the coupon's own print, so later checks see only newer ones.
    takePrinted();
    return row(number);
}

data::Venda SatShop::row(const QString& number)
{
    return g.DM.read().find(VEN_NUMERO == number).value();
}

Currency SatShop::stockOfArroz()
{
    return g.DM.read().find(ITR_CODIGO == demo::produto::arroz.code).value()[ITR_SALDO];
}
