/*
 * Checks how a typed code becomes an item ready for sale, and when the product's status, price,
 * unit or stock stops it. The tests change master rows or settings, call LocalizaProduto through
 * locate(), and compare the filled item, the messages and the log. Some refusals return false and
 * others throw Abort, and the tests tell the two apart.
 */
#include "shop/shop.h"
#include "station/products.h"

using namespace station;
using namespace demo::produto;

namespace {

// The fixture is itself a Shop, so `g`, `prompts` and sell() are at hand, and every test starts
// with a new shop and an empty sale.
struct Products : testing::Test, shop::Shop {
    ItemAtual item;

    bool locate(const QString& code, Currency quantity = 1_brl, Saldo stock = Saldo::Confere)
    {
        // The item is replaced whole, so a manager's release given to the last one does not carry
        // over.
        item = {.Codigo = code, .Quantidade = quantity};
        return LocalizaProduto(g, item, stock);
    }
    // An empty list gives up at the first request for the password, and the refusal's message
    // follows. Expect the message that leads to the request before calling this.
    void expectManagerToDecline()
    {
        prompts.expectManager({});
        prompts.expectMessage(u"Senha inválida."_s);
    }
};

} // namespace

TEST_F(Products, AShortCodeFindsItsProduct)
{
    ASSERT_TRUE(locate(u"10"_s, 2_brl));
    EXPECT_EQ(item.Codigo, biscoito.code);
    EXPECT_EQ(item.TextoQuantidade, u"2,000 x 9,990"_s);
    EXPECT_EQ(item.PercDescontoItem, 0.1_brl);
    EXPECT_FALSE(item.UnidadeFracionaria);

    // The promotion wins over the product's own discount: the 10 percent becomes 0, and the
    // promotion is noted with this product as its child.
    changeProduct(sabonete, {ITR_PERC_DESCONTO.to(10_brl), ITR_PROMOCAO_GERAL.to(arroz.code)});
    ASSERT_TRUE(locate(sabonete.code));
    EXPECT_EQ(item.PercDescontoItem, 0_brl);
    ASSERT_EQ(g.venda.Promocoes.CDS_PROMOCAO_GERAL.size(), 1);
    EXPECT_EQ(g.venda.Promocoes.CDS_PROMOCAO_GERAL[0].CODIGO_ITEM_FILHO, sabonete.code);

    // Without the filling with zeros, 10 is no longer the full code of any product.
    g.config.PreencheCodigoComZeros = false;
    prompts.expectMessage(u"Produto não cadastrado"_s);
    EXPECT_FALSE(locate(u"10"_s));
}

TEST_F(Products, EachRefusalSaysWhy)
{
    const std::pair<QString, QString> cases[] = {
        {{}, u"O Código do Produto deve ser informado"_s},
        {u"99999999999999999999999"_s, u"Produto não cadastrado"_s},
        {u"S9"_s, u"Serviço não cadastrado"_s},
        {u"17"_s, u"Produto: 0000000017 não está Ativo. "_s},
    };
    for (const auto& [code, message] : cases) {
        prompts.expectMessage(message);
        EXPECT_FALSE(locate(code)) << code;
    }
    // An item of an imported pre-sale may be inactive.
    g.venda.ImportandoPreVenda = true;
    EXPECT_TRUE(locate(inativo.code));

    changeProduct(arroz, {ITR_VLR_VENDA.to(0_brl)});
    changeProduct(cafe, {ITR_UNIDADE.cleared()});
    prompts.expectMessage(u"O Valor Unitário do Produto está Zerado."_s);
    // A product without a price or a unit throws, while the refusals above return false.
    EXPECT_THROW(locate(arroz.code), Abort);
    prompts.expectMessage(u"A Unidade de Medida não foi informada."_s);
    EXPECT_THROW(locate(cafe.code), Abort);
}

TEST_F(Products, TheSalesOwnItemsCountAgainstTheStock)
{
    const QString beyondStock = u"A Soma dos Produtos já vendidos, ultrapassa o saldo do produto."_s;
    // With 4 in the sale, 1 more passes and 2 more do not: 4 + 2 = 6 is beyond the stock, 4 + 1 =
    // 5 is not.
    sell(azeite, 4_brl);
    EXPECT_TRUE(locate(azeite.code, 1_brl));
    EXPECT_TRUE(locate(azeite.code, 2_brl, Saldo::Ignora));

    // A manager who authorised something else has not released this item.
    g.sessao.Gerente = {demo::usuario::gerente.code, demo::usuario::gerente.name};
    prompts.expectMessage(beyondStock);
    expectManagerToDecline();
    EXPECT_THROW(locate(azeite.code, 2_brl), Abort);

    g.config.GerenteLiberaVendaSemSaldo = false;
    // Without that permission no password is asked for, and the result is false instead of an
    // Abort. Nothing was released, so the log stays empty.
    prompts.expectMessage(u"O gerente não tem permissões"_s);
    EXPECT_FALSE(locate(azeite.code, 2_brl));
    EXPECT_EQ(log(), QStringList());

    // A cancelled item no longer counts, so all 5 can be sold again.
    g.DMXML.vendaAtual.edit([](data::RegistroVenda& sale) { sale.items[0].set(ITV_CANCELADO, u"S"_s); });
    EXPECT_TRUE(locate(azeite.code, 5_brl));
}

TEST_F(Products, AManagerReleasesAnEmptyStockOnceForTheItem)
{
    changeProduct(azeite, {ITR_SALDO.to(0_brl)});
    const QString noStock = u"Não existe saldo em estoque. A Senha do Gerente deve ser informada."_s;
    prompts.expectMessage(noStock);
    expectManagerToDecline();
    EXPECT_FALSE(locate(azeite.code));

    prompts.expectMessage(noStock);
    prompts.expectManager({demo::usuario::gerente.password});
    EXPECT_TRUE(locate(azeite.code));
    // The release stays with `item`, so the same item passes again with no prompt and no second
    // log line. locate() would build a new item and need the manager again.
    EXPECT_TRUE(LocalizaProduto(g, item, Saldo::Confere));
    EXPECT_THAT(log(), testing::ElementsAre(Has(u"024 - Liberou a Venda sem Saldo do Item"_s)));
}
