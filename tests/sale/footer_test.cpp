/*
 * Checks the status lines at the foot of the sale and payment screens, in NFC-e and in SAT mode.
 * Each test fills the session, coupon and device fields of a till through one helper and compares
 * the complete line, so separators and order count too. The same till is refilled between cases,
 * which works because the helper overwrites the fields it sets, empty values included. An open
 * sale lives elsewhere and outlasts the refill.
 */
#include "data/tdmxml.h"
#include "demo/names.h"
#include "sale/footer.h"
#include "shop/shop.h"

namespace sale {
namespace {

void name(station::TG& g, const QString& identifier, const QString& status)
{
    g.sessao.Identificador = identifier;
    g.sessao.Caixa = u"001"_s;
    g.sessao.Operador = {u"01"_s, u"ANA"_s};
    g.venda.NumeroCupom = u"000123"_s;
    g.fiscal.StatusSAT = status;
    g.fiscal.SessaoSAT = u"7"_s;
    g.fiscal.RetornoSAT = u"6000"_s;
}

TEST(Footer, TheNFCeLinesNameTheStationAndTheOperator)
{
    shop::Shop till;
    name(till.g, u"PDV01"_s, {});
    EXPECT_EQ(saleScreenLine(till.g, false), u"PDV01-CX: 001 OP: 01-ANA-NFC-e: 000123"_s);
    EXPECT_EQ(paymentScreenLine(till.g), u"PDV01-CX: 001-OP: 01-ANA-CF-e P: 000123"_s);
}

TEST(Footer, TheSatLinesPreferTheDeviceThenItsLastStatus)
{
    shop::Shop till(shop::satMode);
    // Read from the till instead of being spelled out, so the expected lines hold whatever the
    // state text says.
    const QString state = satStateText(till.g);
    const struct {
        QString identifier, status, sale, payment;
    } cases[] = {
        {u"900004019"_s, u"LOG"_s, u"SAT: 900004019 CF-e P: 000123"_s + state,
         u"OP: 01-ANA-SAT: 900004019-CX: 001-CF_e P: 000123"_s + state},
        {{}, u"LOG"_s, u"LOG"_s, u"LOG"_s},
        {{},
         {},
         u"OP: 01-ANA-SAT: -CX: 001-SEÇÃO/RETORNO: 7 - 6000-CF-e: 000123- ARREDONDANDO"_s,
         u"OP: 01-ANA-SAT: -CX: 001-CF_e P: 000123"_s},
    };
    for (const auto& c : cases) {
        name(till.g, c.identifier, c.status);
        EXPECT_EQ(saleScreenLine(till.g, false), c.sale) << c.identifier << c.status;
        EXPECT_EQ(paymentScreenLine(till.g), c.payment) << c.identifier << c.status;
    }
}

TEST(Footer, AnOpenSalesCustomerComesAfterTheDeviceAndItsStatusAndBeforeTheStationLine)
{
    for (const bool isSat : {false, true}) {
        shop::Shop till(isSat ? shop::satMode : shop::Options{});
        till.sell(demo::produto::arroz);
        till.g.DMXML.vendaAtual.edit([](data::RegistroVenda& sale) {
            sale.header.set(VEN_CODIGO_CLIENTE, u"000099"_s).set(VEN_NOME_CLIENTE, u"RITA"_s);
        });
        const QString customer = u"000099-RITA"_s;
        SCOPED_TRACE(isSat);
        name(till.g, isSat ? QString() : u"PDV01"_s, {});
        EXPECT_EQ(saleScreenLine(till.g, true), customer);
        // The flag alone decides here: the sale is the same, but with false its customer is not
        // the line.
        EXPECT_NE(saleScreenLine(till.g, false), customer);
        EXPECT_EQ(paymentScreenLine(till.g), customer);
        if (!isSat)
            continue;
        name(till.g, u"900004019"_s, {});
        // With a device number the two screens part: the sale line drops the customer for the
        // device, while the payment line keeps the customer and puts the device state after it.
        EXPECT_EQ(saleScreenLine(till.g, true), u"SAT: 900004019 CF-e P: 000123"_s + satStateText(till.g));
        EXPECT_EQ(paymentScreenLine(till.g), customer + satStateText(till.g));
        // Without a device number, a device status displaces even the customer on both screens.
        name(till.g, {}, u"LOG"_s);
        EXPECT_EQ(saleScreenLine(till.g, true), u"LOG"_s);
        EXPECT_EQ(paymentScreenLine(till.g), u"LOG"_s);
    }
}

} // namespace
} // namespace sale
