/*
 * Checks the rules behind the sale of an item by direct calls, with no screen. Labels, prices, tax
 * codes and device answers are plain values in and out, mostly as tables of cases. The promotion
 * fixture alone carries state from call to call, and the days of sale need a shop for its clock,
 * holidays and messages. Prices compare unit price, discount, surcharge and the one-cent mark
 * together, so an amount in the wrong place fails.
 */
#include "sale/devices/barcode_reader.h"
#include "sale/devices/scale.h"
#include "sale/items/label.h"
#include "sale/items/pricing.h"
#include "sale/items/promotions.h"
#include "sale/items/rules.h"
#include "shop/shop.h"

namespace sale {

// Stands outside the unnamed namespace because GoogleTest finds it by argument-dependent lookup,
// which would not look in there.
void PrintTo(const Price& price, std::ostream* out)
{
    *out << price.unit << " -" << price.discount << " +" << price.surcharge << (price.isOneCent ? " one cent" : "");
}

namespace {

TEST(Label, CarriesAWeightOrAPrice)
{
    // The digits 01500 and the check digit become zeros, which gives the barcode under which the
    // product is stored. Read as a weight, the same digits are 1,500. A letter among them gives no
    // quantity.
    EXPECT_EQ(labelBarcode(u"2123456015003"_s), u"2123456000000"_s);
    EXPECT_EQ(labelQuantity(u"2123456015003"_s, true), 1.5_brl);
    EXPECT_EQ(labelQuantity(u"2123456015003"_s, false), 1500_brl);
    EXPECT_EQ(labelQuantity(u"2123456A15003"_s, true), std::nullopt);
    EXPECT_EQ(labelQuantityAt(u"2123456012347"_s, 24.68_brl, 3), 0.5_brl);
}

TEST(Pricing, AnNFCeLowersThePriceAndACFeRecordsADiscount)
{
    // The promotion rate of 1 is 100 percent, but an item cannot be free, so the discount stops
    // one cent short of the price.
    const Price oneCent{9.99_brl, 9.98_brl, {}, true};
    const struct {
        Discounts discounts;
        Currency quantity;
        Price nfce, sat;
    } cases[] = {
        {{}, 2_brl, {9.99_brl}, {9.99_brl}},
        {{.product = 0.1_brl}, 1_brl, {8.99_brl}, {9.99_brl, 1_brl}},
        {{.barcode = 0.5_brl, .promotion = 1_brl, .product = 0.1_brl}, 3_brl, {5_brl}, {9.99_brl, 14.98_brl}},
        {{.promotion = 1_brl, .promotionValue = 2_brl}, 1_brl, oneCent, oneCent},
        {{.promotionValue = 2_brl, .product = 0.1_brl}, 1_brl, {9.99_brl, 2_brl}, {9.99_brl, 2_brl}},
    };
    // Ten percent of 9,99 rounds to 1,00: the NFC-e sells at 8,99, the CF-e at 9,99 less 1,00. In
    // the third case the barcode's half wins over the other rates. The NFC-e rounds the unit price
    // to 5,00, the CF-e takes 14,98 off all three pieces. A promotion's fixed value is a discount
    // in both modes.
    for (const auto& c : cases) {
        EXPECT_EQ(discountedPrice(9.99_brl, c.quantity, c.discounts, false), c.nfce);
        EXPECT_EQ(discountedPrice(9.99_brl, c.quantity, c.discounts, true), c.sat);
    }
}

TEST(Pricing, ImposedAndCustomerPricesOverrideTheCatalogue)
{
    EXPECT_EQ(imposedPrice(10_brl, 2_brl, {8_brl, 1_brl}), Price{8_brl});
    // Keeping the catalogue price turns the difference into an amount for the whole quantity: 2 x
    // (10 - 8) = 4 as discount, or 2 x (11 - 10) = 2 as surcharge. A discount given along with it
    // is used instead of the difference.
    EXPECT_EQ(imposedPrice(10_brl, 2_brl, {8_brl, {}, {}, true}), (Price{10_brl, 4_brl}));
    EXPECT_EQ(imposedPrice(10_brl, 2_brl, {11_brl, {}, {}, true}), (Price{10_brl, {}, 2_brl}));
    EXPECT_EQ(imposedPrice(10_brl, 2_brl, {8_brl, 1_brl, {}, true}), (Price{10_brl, 1_brl}));

    EXPECT_EQ(withCustomerPrice({9_brl}, 2_brl, 7_brl, false), Price{7_brl});
    // The customer's price replaces the earlier discount of 2 and is not added to it: 2 x (10 - 7)
    // = 6. An item at one cent stays there, with its discount adjusted to 4,00 - 3,99.
    EXPECT_EQ(withCustomerPrice({10_brl, 2_brl}, 2_brl, 7_brl, true), (Price{10_brl, 6_brl}));
    EXPECT_EQ(withCustomerPrice({5_brl, 4.99_brl, {}, true}, 1_brl, 4_brl, false), (Price{4_brl, 3.99_brl, {}, true}));
}

class GeneralPromotion : public testing::Test {
protected:
    /// Two of the parent earn one child.
    const data::Produto parent = product(u"0000000100"_s, 20_brl, u"[00077;0000000100;00002;0000000200;00001]"_s);
    const data::Produto child = product(u"0000000200"_s, 6_brl, u"0000000100"_s);

    static data::Produto product(const QString& code, Currency price, const QString& text)
    {
        return data::Produto().set(ITR_CODIGO, code).set(ITR_VLR_VENDA, price).set(ITR_PROMOCAO_GERAL, text);
    }
    Promotion sell(const data::Produto& sold)
    {
        // The product's promotion text has to be in the tables before the promotion is applied.
        // The tables that come back must be kept, as they remember which parents and children are
        // still open.
        data::Processa_Promocao({}, tables_, sold[ITR_PROMOCAO_GERAL], sold[ITR_CODIGO]);
        const Promotion promotion = applyPromotion(tables_, sold, 1_brl, u"0007"_s);
        tables_ = promotion.tables;
        return promotion;
    }

private:
    data::Promocoes tables_;
};

TEST_F(GeneralPromotion, EnoughParentsEarnOneChild)
{
    sell(parent);
    sell(parent);
    const Promotion earned = sell(child);
    EXPECT_EQ(earned.fraction, 1_brl);
    EXPECT_EQ(earned.codigo, u"00077"_s);
    // The two parents earned one child, and the first child has used that up.
    EXPECT_EQ(sell(child).fraction, 0_brl);
}

TEST_F(GeneralPromotion, AChildSoldFirstIsTakenOffTheLastParent)
{
    EXPECT_EQ(sell(child).fraction, 0_brl);
    EXPECT_EQ(sell(parent).discount, 0_brl);
    // The child was sold at full price, so the second parent gives its 6,00 back and names it in
    // the reference.
    const Promotion earned = sell(parent);
    EXPECT_EQ(earned.discount, 6_brl);
    EXPECT_EQ(earned.referencia, u"DESC.REF.ITEM: 0007-0000000200"_s);
    EXPECT_FALSE(earned.isImpossible);

    // At 20,00 the child costs as much as the parent, whose price the discount would use up
    // entirely.
    sell(data::Produto(child).set(ITR_VLR_VENDA, 20_brl));
    sell(parent);
    EXPECT_TRUE(sell(parent).isImpossible);
}

TEST(ItemRules, TheTaxCodeComesFromTheRateOrElseTheSituation)
{
    // The rate is written in hundredths after the letter, 18 as 1800. The flag turns T into S.
    // Without a rate the situation decides: FF gives F1, and 01 has no code of its own and gives
    // zeros.
    EXPECT_EQ(MontaCodigoTributacao(u"01"_s, 18_brl, false), u"01T1800"_s);
    EXPECT_EQ(MontaCodigoTributacao(u"01"_s, 7_brl, true), u"01S0700"_s);
    EXPECT_EQ(MontaCodigoTributacao(u"FF"_s, {}, false), u"F1"_s);
    EXPECT_EQ(MontaCodigoTributacao(u"01"_s, {}, false), u"0000000"_s);
}

TEST(ItemRules, DaysOfSaleKnowHolidaysAndTheirEves)
{
    shop::Shop shop;
    // The holiday is a Sunday, so day 6 is its eve and day 5 an ordinary Friday. FER allows the
    // holiday but not its eve, and VFE the eve but not the holiday.
    const DateTime sunday(2027, 3, 7);
    shop.store(data::Feriado().set(FER_DATA, sunday).set(FER_DESCRICAO, u"PADROEIRA"_s));
    const struct {
        int day;
        QString days;
        bool sells;
    } cases[] = {{5, u"SEX"_s, true},     {5, u"FER,VFE"_s, false}, {6, u"SEG,FER"_s, false},
                 {6, u"SEG,VFE"_s, true}, {7, u"SEG,FER"_s, true},  {7, u"SEG,VFE"_s, false}};
    for (const auto& c : cases) {
        shop.clock.set(DateTime(2027, 3, c.day, 10));
        if (!c.sells)
            shop.prompts.expectMessage(u"não está liberado para venda"_s);
        EXPECT_EQ(VerificaDiasVenda(shop.g, c.days), c.sells) << c.day << c.days;
    }
}

TEST(DeviceProtocols, TheScalesAnswersAreUnderstood)
{
    using enum Weighing::Result;
    // A weight without a point counts in thousandths, 01250 being 1,25. With two answers in the
    // buffer the later one counts. An octal escape ends after three digits, so the weight's own
    // digits do not run into it.
    const struct {
        QByteArray answer;
        Weighing::Result result;
        Currency weight;
    } cases[] = {
        {"\00201250\003", Weight, 1.25_brl}, {"\00200100\003\00200.350\003", Weight, 0.35_brl},
        {"\00200000\003", Nothing, {}},      {"", Nothing, {}},
        {"\002IIIII\003", Unstable, {}},     {"\002NNNNN\003", Negative, {}},
        {"\002SSSSS\003", Overweight, {}},   {"\002012", Garbled, {}},
        {"\0020x2z0\003", Garbled, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeWeighing(c.answer).result, c.result) << c.answer.toStdString();
        EXPECT_EQ(decodeWeighing(c.answer).weight, c.weight);
    }
    EXPECT_EQ(MostraCaracteresControle("\0021'\003"), u"#2 1 #39 #3 "_s);
    EXPECT_EQ(suffixBytes(u"#13,#10"_s), "\r\n"_ba);
}

} // namespace
} // namespace sale
