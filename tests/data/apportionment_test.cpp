/*
 * Checks how a discount or surcharge on a whole sale is split over its items and carried into
 * their ICMS. The table test calls apportion directly with amounts and prices. The other tests
 * build a sale with saleOf, run RateiaDescontoAcrescimo on it and compare one column over the
 * items through columnValues. Where an item is changed after saleOf, computeItem or computeHeader
 * has to run again before the next apportionment.
 */
#include "data/sale/apportionment.h"
#include "data/sale/rules.h"
#include "support/support.h"

using namespace data;
using testing::ElementsAre;

namespace {

/// Of goods under 18 % of ICMS, in the normal regime.
RegistroVenda saleOf(const std::vector<Currency>& prices, Column<Venda, Currency> adjustment, Currency amount,
                     const QString& type)
{
    RegistroVenda sale;
    // The header comes first because computeItem is given it for each item, and computeHeader
    // follows once the items are computed.
    sale.header.set(VEN_C14_CREGTRIB, 3).set(VEN_TIPO, type).set(adjustment, amount);
    for (const Currency price : prices) {
        ItemVenda& item = sale.items.emplace_back();
        item.set(ITV_QTD, 1_brl).set(ITV_VLR_UNITARIO, price).set(ITV_N07_CST, u"00"_s).set(ITV_ALIQUOTA, 18_brl);
        computeItem(item, sale.header);
    }
    computeHeader(sale);
    return sale;
}

std::vector<Currency> columnValues(const RegistroVenda& sale, Column<ItemVenda, Currency> column)
{
    std::vector<Currency> values;
    for (const ItemVenda& item : sale.items)
        values.push_back(item[column]);
    return values;
}

TEST(Apportionment, SharesAddUpToTheAmount)
{
    const std::vector<Currency> cents(5, 1_brl);
    const struct {
        Currency amount;
        std::vector<Currency> items;
        // 0,03 over five items of 1,00 is 0,006 each, rounded to 0,01, which makes 0,02 too much.
        // Backwards takes one cent from each of the last two items, while LastItem takes both from
        // the last, which ends at -0,01.
        Remainder remainder;
        std::vector<Currency> shares;
    } cases[] = {
        {10_brl, {33.33_brl, 33.33_brl, 33.34_brl}, Remainder::Backwards, {3.33_brl, 3.33_brl, 3.34_brl}},
        {0.03_brl, {1_brl, 1_brl}, Remainder::Backwards, {0.02_brl, 0.01_brl}},
        {0.03_brl, cents, Remainder::Backwards, {0.01_brl, 0.01_brl, 0.01_brl, 0_brl, 0_brl}},
        {0.03_brl, cents, Remainder::LastItem, {0.01_brl, 0.01_brl, 0.01_brl, 0.01_brl, -0.01_brl}},
        // The last item cannot take a discount above its price.
        {2.03_brl, {1_brl, 1_brl, 1_brl, 0.01_brl}, Remainder::Backwards, {0.67_brl, 0.67_brl, 0.68_brl, 0.01_brl}},
    };
    for (const auto& c : cases) {
        const Currency whole = std::accumulate(c.items.begin(), c.items.end(), Currency());
        EXPECT_EQ(apportion(c.amount, c.items, whole, c.remainder), c.shares) << c.amount;
    }
}

TEST(Apportionment, ASecondAttemptKeepsNothingOfTheFirstAndSkipsCancelledItems)
{
    RegistroVenda sale = saleOf({60_brl, 40_brl, 25_brl}, VEN_VLR_ACRESCIMO, 5_brl, u"NFCE"_s);
    // Without a CST this item adds nothing to the ICMS, so the header's base below is the first
    // item's 60 - 6 = 54, and the tax 18 % of it, 9,72.
    sale.items[1].set(ITV_N07_CST, {});
    RateiaDescontoAcrescimo(sale);

    sale.items[2].set(ITV_CANCELADO, u"S"_s);
    sale.header.set(VEN_VLR_ACRESCIMO, {}).set(VEN_VLR_DESCONTO, 10_brl);
    computeHeader(sale);
    RateiaDescontoAcrescimo(sale);
    computeHeader(sale);
    EXPECT_THAT(columnValues(sale, ITV_VLR_DESCONTO_RATEIO), ElementsAre(6_brl, 4_brl, 0_brl));
    EXPECT_THAT(columnValues(sale, ITV_VLR_ACRESCIMO_RATEIO), testing::Each(0_brl));
    EXPECT_EQ(sale.header[VEN_VLR_BASE_ICMS], 54_brl);
    EXPECT_EQ(sale.header[VEN_VLR_TOTAL_ICMS], 9.72_brl);
}

TEST(Apportionment, WeighsAnItemByWhatItsOwnDiscountLeaves)
{
    RegistroVenda sale = saleOf({100_brl, 50_brl}, VEN_VLR_DESCONTO, 10_brl, u"SAT"_s);
    // The first item weighs 100 - 50 = 50, as much as the second, so each takes 5,00 and has a
    // base of 45,00. By price alone the shares would be 6,67 and 3,33.
    computeItem(sale.items[0].set(ITV_VLR_DESCONTO, 50_brl), sale.header);
    computeHeader(sale);
    RateiaDescontoAcrescimo(sale);
    EXPECT_THAT(columnValues(sale, ITV_VLR_DESCONTO_RATEIO), ElementsAre(5_brl, 5_brl));
    EXPECT_THAT(columnValues(sale, ITV_VLR_BASE_ICMS), ElementsAre(45_brl, 45_brl));
}

TEST(Apportionment, ScalesTheTaxesOfACFeOnlyOnce)
{
    RegistroVenda sale = saleOf({10_brl, 90_brl}, VEN_VLR_DESCONTO, 10_brl, u"SAT"_s);
    RateiaDescontoAcrescimo(sale);
    // The first item's tax is 1,80, and 1,62 after a discount of 10 %. Scaling it again would give
    // 1,46.
    RateiaDescontoAcrescimo(sale);
    EXPECT_THAT(columnValues(sale, ITV_VLR_ICMS), ElementsAre(1.62_brl, 14.58_brl));
    EXPECT_THAT(columnValues(sale, ITV_VLR_BASE_ICMS), ElementsAre(9_brl, 81_brl));
}

} // namespace
