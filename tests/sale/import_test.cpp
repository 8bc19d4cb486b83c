// Items entered without keys or windows, as the copy of a pre-sale enters them.
#include "lane/silent_view.h"
#include "sale/checkout.h"
#include "sale/items/entry.h"
#include "shop/shop.h"

namespace sale {
namespace {

using namespace demo::produto;

TEST(ImportedItems, KeepTheirOwnPriceGridAndMarksAndAskNothing)
{
    shop::Shop shop;
    lane::SilentView view;
    Checkout checkout{shop.g, view};
    // The one message expected in this test. The inactive product and the shirt's grid, which stop
    // a cashier at the keyboard, pass without a question.
    shop.prompts.expectMessage(u"HOMOLOGAÇÃO"_s);
    const ItemRequest requests[] = {
        {inativo.code, 2_brl, Origin::PreSale, false, {.unitPrice = 15_brl, .keepsCataloguePrice = true}},
        {camiseta.code, 1_brl, Origin::PreSale, false, {30_brl}, u"G"_s, u"N"_s},
        {banana.code, 0.4_brl, Origin::PreSale, false, {5_brl}},
        {liquidificador.code, 1_brl, Origin::PreSale, false, {100_brl}, {}, {}, true},
    };
    for (const ItemRequest& request : requests)
        enterItem(checkout, request);

    const data::RegistroVenda& sale = shop.g.DMXML.vendaAtual.sale();
    // 2 x 15,00 + 30,00 + 0,4 x 5,00 = 62,00. The fourth request's 100,00 stays out of the total,
    // though its row is stored, numbered 1004.
    EXPECT_EQ(sale.header[VEN_VLR_ITENS], 62_brl);
    // keepsCataloguePrice leaves the unit price alone and records the difference as a discount:
    // 4,90 on each of two pieces.
    EXPECT_EQ(sale.items.at(0)[ITV_VLR_DESCONTO], 9.8_brl);
    EXPECT_EQ(sale.items.at(0)[ITV_PERMITE_CANCELAR], u"N"_s);
    EXPECT_EQ(sale.items.at(1)[ITV_ENTREGUE], u"N"_s);
    EXPECT_EQ(sale.grid.at(0)[GIV_NUMERACAO], u"G"_s);
    EXPECT_EQ(sale.items.at(3)[ITV_CODIGO_IMP], u"1004"_s);
    EXPECT_FALSE(shop.g.venda.ImportandoPreVenda);
}

} // namespace
} // namespace sale
