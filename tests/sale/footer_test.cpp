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

} // namespace
} // namespace sale
