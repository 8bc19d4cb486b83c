/*
 * Looks up a product by its code and turns the current item into a sellable line.
 * `LocalizaProduto` normalises the code, reads the product, checks stock and only then copies the
 * values into the item, where price and unit are tested. A stock release by the manager lives in
 * the item's `SaldoLiberado`, so a later lookup of the same item does not ask again.
 */
#include "station/products.h"

#include "data/tdmxml.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "station/access.h"
#include "station/log.h"
#include "station/tg.h"

namespace station {
namespace {

QString cannotSell(const QString& code, const QString& reason)
{
    return u"A Venda do Produto "_s + code + u" não poderá ser realizada. "_s + reason;
}

// Cancelled items do not count, and codes are compared exactly. With no open sale the sum is zero.
Currency quantityInSale(const data::VendaAtual& sale, const QString& code)
{
    Currency quantity;
    if (!sale.isOpen())
        return quantity;
    for (const data::ItemVenda& item : sale.sale().items) {
        if (item[ITV_CODIGO] == code && item[ITV_CANCELADO] == u"N")
            quantity += item[ITV_QTD];
    }
    return quantity;
}

// True lets the sale go on. The first test lists what needs no stock check, including an item
// already released.
bool checkStock(TG& g, ItemAtual& item, const data::Produto& product)
{
    if (g.venda.ImportandoComanda || product[ITR_CONTROLA_SALDO] != u"S" || !item.Quantidade.isPositive() ||
        product[ITR_CODIGO_GRUPO].trimmed() == u"SER" || item.SaldoLiberado)
        return true;
    const QString code = product[ITR_CODIGO];
    const bool isEmpty = !product[ITR_SALDO].isPositive();
    // The sale's own items count against the balance: with 10 in stock and 7 already in the sale,
    // 3 more pass and 4 need the manager. A pre-sale being imported needs only a balance above
    // zero.
    if (!isEmpty && (g.venda.ImportandoPreVenda ||
                     quantityInSale(g.DMXML.vendaAtual, code) + item.Quantidade <= product[ITR_SALDO]))
        return true;

    if (!g.config.GerenteLiberaVendaSemSaldo) {
        g.prompts.ExibeMensagem(cannotSell(
            code,
            u"Não existe saldo em estoque. O gerente não tem permissões para liberar Venda de itens sem saldo !"_s));
        return false;
    }
    const QString reason = isEmpty ? u"Não existe saldo em estoque."_s
                                   : u"A Soma dos Produtos já vendidos, ultrapassa o saldo do produto."_s;
    g.prompts.ExibeMensagem(cannotSell(code, reason + u" A Senha do Gerente deve ser informada."_s));
    item.SaldoLiberado = SolicitaSenhaGerente(g);
    // A refused release ends in two ways: with no stock at all the caller gets false, with too
    // little stock `Abort` is thrown.
    if (!item.SaldoLiberado && !isEmpty)
        throw Abort();
    return item.SaldoLiberado;
}

void fill(ItemAtual& item, const data::Produto& product, int quantityDecimals)
{
    item.Produto = product;
    item.Codigo = product[ITR_CODIGO];
    item.Descricao = product[ITR_DESCRICAO];
    item.Unidade = product[ITR_UNIDADE].left(2);
    item.Grupo = product[ITR_CODIGO_GRUPO].trimmed();
    item.UnidadeFracionaria = product[ITR_UNIDADE_FRACIONARIA] != u"N";
    item.ValorUnitario = item.ValorTabela = product[ITR_VLR_VENDA];
    // Kept as a fraction, so 5 percent becomes 0.05. A product with a promotional discount gets no
    // ordinary one here.
    item.PercDescontoItem =
        product[ITR_PERC_DESCONTO_PROMOCAO].isZero() ? product[ITR_PERC_DESCONTO].dividedBy(100_brl) : Currency();
    item.PercDescontoPromocao = {};
    item.CodigoPromocao.clear();
    item.TextoQuantidade.clear();
    if (!item.Quantidade.isZero()) {
        item.TextoQuantidade = platform::formatDecimal(item.Quantidade, quantityDecimals) + u" x "_s +
                               platform::formatDecimal(item.ValorUnitario, quantityDecimals);
    }
}

} // namespace

// With zero filling on, "123" becomes "0000000123". Negative or non-numeric codes stay as typed.
QString codigoDoProduto(const ConfiguracaoPDV& config, const QString& code)
{
    const auto number = platform::parseInteger(code);
    return config.PreencheCodigoComZeros && number && *number >= 0 ? platform::IntToStrZero(*number, 10) : code;
}

bool LocalizaProduto(TG& g, ItemAtual& item, Saldo stock)
{
    if (item.Codigo.isEmpty()) {
        g.prompts.ExibeMensagem(u"O Código do Produto deve ser informado"_s,
                                u"Não foi informado o Código do Produto para ser pesquisado."_s);
        return false;
    }
    item.Codigo = codigoDoProduto(g.config, item.Codigo);
    const auto product = g.DMXML.product(item.Codigo);
    if (!product) {
        g.prompts.ExibeMensagem(
            item.Codigo.startsWith(u'S') ? u"Serviço não cadastrado"_s : u"Produto não cadastrado"_s,
            u"O Código informado não foi cadastrado, favor informar ao Administrador do Sistema."_s);
        // Clears everything but the quantity, so no value of an earlier product, nor its stock
        // release, remains.
        item = {.Quantidade = item.Quantidade};
        return false;
    }
    if ((*product)[ITR_ATIVO] == u"N" && !g.venda.ImportandoPreVenda) {
        g.prompts.ExibeMensagem(u"Produto: "_s + item.Codigo + u" não está Ativo. "_s);
        return false;
    }
    // Taken before `checkStock` may set the flag, so that an earlier release is not logged again
    // below.
    const bool wasReleased = item.SaldoLiberado;
    if (stock == Saldo::Confere && !checkStock(g, item, *product))
        return false;

    fill(item, *product, g.config.CasasDecimaisQuantidade);
    // These tests read the filled item, so they must follow `fill`; by then the item already holds
    // the new product's values.
    if (!item.ValorUnitario.isPositive())
        refuse(g.prompts, cannotSell(item.Codigo, u"O Valor Unitário do Produto está Zerado."_s));
    if (platform::isBlank(item.Unidade))
        refuse(g.prompts, cannotSell(item.Codigo, u"A Unidade de Medida não foi informada."_s));

    if (item.SaldoLiberado && !wasReleased) {
        GravaLog(g, u"022 - AVISO: 024 - Liberou a Venda sem Saldo do Item, na Venda nº "_s + g.venda.NumeroCupom,
                 {.cliente = g.DMXML.vendaAtual.header()[VEN_CODIGO_CLIENTE], .item = item.Codigo});
    }
    // Follows `fill`, which resets the item's promotion fields. Items of an imported order pad are
    // left out.
    if (const QString promotion = (*product)[ITR_PROMOCAO_GERAL]; !promotion.isEmpty() && !g.venda.ImportandoComanda)
        data::Processa_Promocao(g.DM.environment(), g.venda.Promocoes, promotion, item.Codigo);
    return true;
}

} // namespace station
