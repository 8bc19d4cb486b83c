/*
 * Settles small sales and checks the outcome. The first four tests build a one-item sale with
 * saleOf, set header columns as if they had been typed, and pass it to settleValues, which either
 * returns a refusal or leaves the total and the change in the header. The config and the fiscal
 * mode go in with each call, so the same sale can be judged under different rules. The last test
 * calls dropRivalsOf instead, with what findTef makes of the folders present.
 */
#include "issuing/fiscal_modes.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "sale/payment/values.h"
#include "station/settings.h"
#include "support/support.h"

using namespace sale;

namespace {

using Amounts = std::vector<std::pair<HeaderAmount, Currency>>;

const station::FiscalMode& nfce = issuing::nfceMode();

// The typed values are only stored here: total and change mean nothing until settleValues has run
// on the result.
data::RegistroVenda saleOf(Currency items, const Amounts& typed)
{
    data::RegistroVenda sale;
    sale.items.emplace_back().set(ITV_VLR_TOTAL, items);
    for (const auto& [column, value] : typed)
        sale.header.set(column, value);
    return sale;
}

TEST(SaleValues, GiveTheTotalAndTheChange)
{
    // A percentage wins over an amount typed beside it: 5% of 50.00 is 2.50, so the total is 47.50
    // whatever the 20.00 says. What is due never goes below zero; the excess becomes change.
    const struct {
        Amounts typed;
        Currency total, change, due;
    } cases[] = {
        {{{VEN_VLR_DINHEIRO, 100_brl}}, 50_brl, 50_brl, 0_brl},
        {{{VEN_VLR_DINHEIRO, 49.99_brl}}, 50_brl, 0_brl, 0.01_brl},
        {{{VEN_VLR_CH_VISTA, 60_brl}}, 50_brl, 10_brl, 0_brl},
        {{{VEN_VLR_VALE_FRETE, 60_brl}}, 50_brl, 10_brl, 0_brl},
        {{{VEN_PERC_DESCONTO, 5_brl}, {VEN_VLR_DESCONTO, 20_brl}}, 47.50_brl, 0_brl, 47.50_brl},
        {{{VEN_PERC_ACRESCIMO, 10_brl}, {VEN_VLR_TICKET, 5_brl}}, 55_brl, 0_brl, 50_brl},
        // Without TEF, the POS card pushes the TEF card out.
        {{{VEN_VLR_CARTAO, 30_brl}, {VEN_VLR_CARTAO_POS, 20_brl}}, 50_brl, 0_brl, 30_brl},
    };
    const station::ConfiguracaoPDV config;
    for (const auto& c : cases) {
        // A new sale for each case, because settleValues writes into the header that it is given.
        data::RegistroVenda sale = saleOf(50_brl, c.typed);
        EXPECT_FALSE(settleValues(sale, {config, nfce})) << &c - cases;
        EXPECT_EQ(sale.header[VEN_VLR_TOTAL], c.total) << &c - cases;
        EXPECT_EQ(sale.header[VEN_VLR_TROCO], c.change) << &c - cases;
        EXPECT_EQ(balanceOf(sale.header).due, c.due) << &c - cases;
    }
}

TEST(SaleValues, AreRefusedByName)
{
    // Limits are met from just outside: a surcharge or a discount equal to the 50.00 of items is
    // already refused, and 200,050.01 in cash would give 200,000.01 back. The negative amount
    // names no text, so it asks only for a refusal.
    const std::pair<Amounts, QString> cases[] = {
        {{{VEN_VLR_CARTAO_POS, 60_brl}}, u"Dinheiro ou Cheque a Vista. Pressione"_s},
        {{{VEN_VLR_TICKET, 60_brl}}, u"O Troco só é permitido"_s},
        {{{VEN_VLR_CH_VISTA, 50_brl}, {VEN_VLR_DINHEIRO, 10_brl}}, u"Cheque MAIOR que o Valor da Venda"_s},
        {{{VEN_VLR_DESCONTO, 1_brl}, {VEN_PERC_ACRESCIMO, 1_brl}}, u"\"Desconto ou Acréscimo\""_s},
        {{{VEN_PERC_ACRESCIMO, 100_brl}}, u"Vlr. Acréscimo: 50,00 Vlr. Produtos: 50,00 .Pressione"_s},
        {{{VEN_VLR_DESCONTO, 50_brl}}, u"O Valor do Desconto deve ser menor"_s},
        {{{VEN_VLR_DINHEIRO, 200'050.01_brl}}, u"R$ 200.000,00"_s},
        {{{VEN_VLR_CARTAO_POS, 10_brl}, {VEN_VLR_CH_PRE, 10_brl}}, u"\"Cheque, Cartão TEF ou Cartão POS\""_s},
        {{{VEN_VLR_DINHEIRO, -1_brl}}, {}},
    };
    const station::ConfiguracaoPDV config;
    for (const auto& [typed, message] : cases) {
        data::RegistroVenda sale = saleOf(50_brl, typed);
        const auto refusal = settleValues(sale, {.config = config, .mode = nfce, .tef = {true, true}});
        // Stops here without a refusal, since the next line reads through the optional.
        ASSERT_TRUE(refusal) << message;
        EXPECT_THAT(refusal->message, Has(message));
    }
}

TEST(SaleValues, LimitsTolerateACentAndYieldToARelease)
{
    station::ConfiguracaoPDV config;
    config.InformaDesconto = true;
    config.LimiteDescontoVarejo = 10_brl;
    config.ValorMaximoTroco = 20_brl;
    // An accepted sale has no refusal to ask, so it reads as a default one, whose limit is None.
    const auto limitHit = [&](const Amounts& typed, bool isReleased = false) {
        data::RegistroVenda sale = saleOf(100_brl, typed);
        const ValueRules rules{
            .config = config, .mode = nfce, .DescontoLiberado = isReleased, .TrocoLiberado = isReleased};
        return settleValues(sale, rules).value_or(ValueRefusal()).limit;
    };
    // The limit of 10 on items of 100.00 is 10.00; one cent more passes and two do not.
    EXPECT_EQ(limitHit({{VEN_VLR_DESCONTO, 10.01_brl}}), PaymentLimit::None);
    EXPECT_EQ(limitHit({{VEN_VLR_DESCONTO, 10.02_brl}}), PaymentLimit::Discount);
    // The change gets no such cent: 120.00 gives back exactly the 20.00 allowed, 120.01 gives
    // 20.01.
    EXPECT_EQ(limitHit({{VEN_VLR_DINHEIRO, 120_brl}}), PaymentLimit::None);
    EXPECT_EQ(limitHit({{VEN_VLR_DINHEIRO, 120.01_brl}}), PaymentLimit::Change);
    // 450.00 of change and half the price off, both far over their limits, pass once released.
    EXPECT_EQ(limitHit({{VEN_VLR_DESCONTO, 50_brl}, {VEN_VLR_DINHEIRO, 500_brl}}, true), PaymentLimit::None);
}

TEST(SaleValues, OnlyACFeFromAPreSaleTakesDiscountAndSurchargeTogether)
{
    const station::ConfiguracaoPDV config;
    data::RegistroVenda sale = saleOf(100_brl, {{VEN_VLR_DESCONTO, 5_brl}, {VEN_VLR_ACRESCIMO, 3_brl}});
    sale.header.set(VEN_NUMERO_PREVENDA, 7);
    EXPECT_TRUE(settleValues(sale, {config, nfce}));
    // The same sale passes when only the mode changes: 100.00 - 5.00 + 3.00 is 98.00.
    EXPECT_FALSE(settleValues(sale, {config, issuing::satMode()}));
    EXPECT_EQ(sale.header[VEN_VLR_TOTAL], 98_brl);
}

TEST(SaleValues, OneTefFolderMakesChequeAndCardRivalsButDoesNotForbidThem)
{
    const support::TemporaryRoot root;
    const station::ConfiguracaoPDV config;
    // findTef runs again at each call, so the second call sees the folder made in between.
    const auto cardAfterCheque = [&] {
        data::Venda header = saleOf(50_brl, {{VEN_VLR_CARTAO_POS, 20_brl}, {VEN_VLR_CH_VISTA, 30_brl}}).header;
        dropRivalsOf(PaymentField::ChVista, header, {.config = config, .mode = nfce, .tef = findTef(config)});
        return header[VEN_VLR_CARTAO_POS];
    };
    EXPECT_EQ(cardAfterCheque(), 20_brl);
    platform::makeFolder(platform::mapPath(u"C:\\TEF_DIAL"_s));
    EXPECT_EQ(cardAfterCheque(), 0_brl);
    EXPECT_FALSE(findTef(config).isComplete);
}

} // namespace
