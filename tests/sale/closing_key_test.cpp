#include "cashier/cashier.h"
#include "lane/lane.h"
#include "sale/payment/payment_screen.h"

namespace {

using namespace demo::produto;
using testing::ElementsAre;

class ClosingKey : public testing::Test, public lane::Lane {
protected:
    using Lane::Lane;

    void chargeTip(Currency percentage)
    {
        changeEstablishment({ESR_CODIGO_PRODUTO_GORJETA.to(gorjeta.code), ESR_PERCENTUAL_GORJETA.to(percentage)});
    }
};

class SatClosingKey : public ClosingKey {
protected:
    SatClosingKey() : ClosingKey(shop::satMode) {}
};

TEST_F(ClosingKey, TheShortestSaleTakesACodeAndTwoKeys)
{
    openScreen();
    for (size_t sales = 1; sales <= 2; ++sales) {
        cashier.enter(u"1"_s);
        cashier.expectMessage(u"HOMOLOGAÇÃO"_s);
        cashier::openPayment(cashier);
        EXPECT_TRUE(g.FechamentoEmAndamento && g.PagamentoAberto);
        cashier.press(Qt::Key_F2);

        EXPECT_EQ(authority.liveDocuments().size(), sales);
        EXPECT_FALSE(isSelling() || g.FechamentoEmAndamento || g.PagamentoAberto);
        EXPECT_EQ(cashier.focused(), u"msk_CodigoItem"_s);
    }
}

TEST_F(SatClosingKey, ASilentDeviceLeavesTheKeyUsableAndTheChangeStaysOnScreen)
{
    openScreen();
    cashier.enter(u"1"_s);
    device.change([](auto& switches) { switches.unplugged = true; });
    cashier.press(Qt::Key_F12);
    cashier.expectMessage(u"SAT Desligado ou Não Responde"_s);
    device.change([](auto& switches) { switches.unplugged = false; });
    cashier::openPayment(cashier);
    cashier.type(u"25,00"_s);
    cashier.press(Qt::Key_F12);

    EXPECT_EQ(device.liveCoupons().size(), 1);
    EXPECT_EQ(cashier.text(u"lbl_Total"_s) + u' ' + total(), u"TROCO R$ 15,00"_s);
    cashier.snapshot(u"sale_change"_s, {1024, 768});
    scan(feijao);
    EXPECT_EQ(cashier.text(u"lbl_Total"_s) + u' ' + total(), u"TOTAL R$ 8,50"_s);
}

TEST_F(ClosingKey, ASmallTipIsAnItemOnlyWhileThePaymentIsOpen)
{
    chargeTip(8_brl);
    startSale();
    scan(gorjeta);
    cashier.expectMessage(u"Configurado para Trabalhar como Gorjeta"_s);
    cashier.press(Qt::Key_Return);
    for (const Currency tip : {0.8_brl, 1.6_brl}) {
        scan(arroz);
        cashier::openPayment(cashier);
        EXPECT_EQ(items().back()[ITV_CODIGO], gorjeta.code);
        EXPECT_EQ(items().back()[ITV_VLR_TOTAL], tip);
        cashier.press(Qt::Key_F3);
    }
    EXPECT_THAT(listed(), ElementsAre(Has(u"0001 - "_s + arroz.code), Has(u"0002 - "_s + arroz.code)));
    EXPECT_EQ(storedSale().items.size(), 2);
}

TEST_F(ClosingKey, ALargeTipIsASurchargeAndATipThatCameWithTheSaleStays)
{
    chargeTip(12_brl);
    startSale();
    scan(arroz);
    cashier::openPayment(cashier);
    EXPECT_EQ(header()[VEN_PERC_ACRESCIMO], 12_brl);
    EXPECT_EQ(items().size(), 1);
    cashier.press(Qt::Key_F3);

    chargeTip(8_brl);
    sell(gorjeta);
    cashier::openPayment(cashier);
    cashier.press(Qt::Key_F3);
    EXPECT_EQ(total(), u"11,00"_s);
}

TEST_F(ClosingKey, TheChequeKeySaysWhyTheBackOfficeIsOutOfReach)
{
    change<data::Empresa>({}, {EMP_CAMINHO_BD_RETAGUARDA.to(root.path(u"nenhum.fdb"_s))});
    openScreen();
    cashier.press(Qt::Key_F3);
    cashier.expectMessage({});
    cashier.expectMessage(u"Caminho do BD: "_s + root.path(u"nenhum.fdb"_s));
}

} // namespace
