/*
 * Turns what the operator typed or scanned into a product code. A reference is tried first, then a
 * barcode, and a scale label is taken apart for its product and, depending on the station's
 * settings, its quantity. The results are written into the Item, which the rest of the entry goes
 * on to use. A second check, run once the product is known, catches a weighed product whose plain
 * code was typed. Both label checks can be lifted by a manager, and both the attempt and the
 * release are logged.
 */
#include "data/sale/rules.h"
#include "data/tdmxml.h"
#include "platform/documents.h"
#include "sale/checkout.h"
#include "sale/items/item.h"
#include "sale/items/label.h"
#include "sale/items/rules.h"
#include "station/access.h"
#include "station/log.h"
#include "station/tg.h"

namespace sale {

using station::refuse;

namespace {

constexpr qsizetype shortestBarcode = 8;

QString whereText(const station::TG& g)
{
    return u"Impressora Fiscal/Caixa/Cupom: %1/%2/%3"_s.arg(g.sessao.Identificador, g.sessao.Caixa,
                                                            g.venda.NumeroCupom);
}

/// The name of the manager who allows a weighed product to be sold without its proper label.
QString requireLabelRelease(station::TG& g)
{
    // Where the setting is off, no password is asked for and the sale of the product simply ends.
    // The name is read after the password request, because it belongs to the manager in the
    // session.
    if (!g.config.SenhaCodigoBarrasErrado || !station::SolicitaSenhaGerente(g))
        throw Abort();
    return g.sessao.Gerente.Nome;
}

std::optional<QString> productOfReference(Checkout& checkout, const QString& reference)
{
    station::TG& g = checkout.g;
    const auto products =
        g.DMXML.CDS_ITENS.select(ITR_CODIGO_EMPRESA == g.sessao.Empresa &&
                                 ITR_CODIGO_ESTAB == g.sessao.Estabelecimento && ITR_REFERENCIA == reference);
    // No match is not an error: resolveCode then treats the text as a possible barcode. Several
    // products can share a reference, and then the operator chooses.
    if (products.empty())
        return {};
    return products.size() == 1 ? products.front()[ITR_CODIGO] : checkout.view.chooseProduct(products);
}

void checkDigitOf(Checkout& checkout, const QString& label)
{
    station::TG& g = checkout.g;
    checkout.step(u"Validar Código de Barras"_s);
    // With the validation setting off the error stays empty, so the label passes without its check
    // digit being looked at.
    const QString error = g.config.ValidarCodigoBarrasPesado ? platform::gtinError(label) : QString();
    if (error.isEmpty())
        return;
    g.prompts.ExibeMensagem(u"Código de Barras inválido."_s, error);
    // Logged before the manager is asked, so the bad label is on record even when the release is
    // denied.
    station::GravaLog(g, u"008 - ERRO ao Ler o Código de Barras de Produto Pesado: %1. Código de Barras informado: "
                         "%2. %3"_s.arg(error, label, whereText(g)));
    const QString manager = requireLabelRelease(g);
    station::GravaLog(
        g, u"022 - AVISO: 035 - Gerente Liberou a Venda do Produto Pesado com Código de Barras "
           "incorreto. Gerente: %1 .%2. Código informado: %3. %4"_s.arg(manager, error, label, whereText(g)));
}

void readLabel(Checkout& checkout, Item& item)
{
    station::TG& g = checkout.g;
    const QString label = item.Codigo;
    checkDigitOf(checkout, label);
    // The whole label is kept, because Codigo is about to be replaced by the barcode used for the
    // search. The quantity is worked out further down from the local copy.
    item.EtiquetaPesavel = label;
    item.Codigo = labelBarcode(label);
    if (!LocalizaCodigoBarras(g, item))
        refuse(g.prompts, u"Código de Barras de Produto Pesável não Encontrado."_s);
    item.isFoundByBarcode = true;
    // The product is located before the quantity is worked out, since the branches below use its
    // unit and its unit price.
    if (!station::LocalizaProduto(g, item, station::Saldo::Ignora))
        throw Abort();

    const QString kind = g.config.TipoImpressaoBalanca.trimmed();
    if (kind == u"Q") {
        const bool inThousandths = item.UnidadeFracionaria || g.config.DecimaisEtiquetaProdutoUnitario;
        // When the label yields no quantity, the one already entered stands: 3 stays 3, and 0
        // becomes 1.
        item.Quantidade =
            labelQuantity(label, inThousandths).value_or(item.Quantidade.isZero() ? 1_brl : item.Quantidade);
    } else if (kind == u"T") {
        // Before the sale is open there is no header to take a customer from, so the final
        // consumer's price applies.
        const QString customer =
            checkout.isOpen() ? g.DMXML.vendaAtual.header()[VEN_CODIGO_CLIENTE] : data::finalConsumerCode;
        const Currency price = BuscaPrecoCliente(g, item.Codigo, customer).value_or(item.ValorUnitario);
        // The quantity is derived from this price, so a price of zero or less is refused before it
        // is used.
        if (!price.isPositive()) {
            refuse(g.prompts, u"A Venda do Produto %1 não poderá ser realizada. O Valor Unitário do Produto está "
                              "Zerado."_s.arg(item.Codigo));
        }
        item.Quantidade = labelQuantityAt(label, price, g.config.CasasDecimaisQuantidade);
    }
}

void readBarcode(Checkout& checkout, Item& item)
{
    station::TG& g = checkout.g;
    checkout.step(u"Verifica se o item e Pesável"_s);
    if (isLabel(item.Codigo)) {
        // A code that looks like a label may also be registered whole as a barcode. That match
        // wins, and only without it is the code taken apart.
        if (!LocalizaCodigoBarras(g, item))
            readLabel(checkout, item);
        return;
    }
    checkout.step(u"Verifica se Trabalha com Código de Barras fora do Padrão"_s);
    // With this setting off, length tells barcodes from product codes: 7 characters are left as a
    // product code, 8 or more are searched as a barcode. A search without a match is no refusal
    // here, and the text goes on as a product code.
    if (!g.config.CodigoBarrasMenorQue8) {
        item.isFoundByBarcode = item.Codigo.size() >= shortestBarcode && LocalizaCodigoBarras(g, item);
        return;
    }
    checkout.step(u"Verifica pelo Tipo informado, onde o Produto será Localizado"_s);
    // Where short barcodes are allowed length proves nothing, so the request's flag decides. A
    // code declared to be a barcode must then be found.
    if (item.request.isBarcode && !LocalizaCodigoBarras(g, item))
        refuse(g.prompts, u"Código de Barras não Encontrado."_s);
    item.isFoundByBarcode = item.request.isBarcode;
}

} // namespace

void resolveCode(Checkout& checkout, Item& item)
{
    const station::ConfiguracaoPDV& config = checkout.g.config;
    checkout.step(u"Verifica se Utiliza Referencia"_s);
    const auto product = config.TrabalhaComReferencia ? productOfReference(checkout, item.Codigo) : std::nullopt;
    checkout.step(u"Verifica se Utiliza Código de Barras"_s);
    if (product)
        item.Codigo = *product;
    else if (config.InformaCodigoBarras)
        readBarcode(checkout, item);
}

void refuseUnlabelled(Checkout& checkout, const Item& item)
{
    station::TG& g = checkout.g;
    // An item that came in through a barcode has CodigoBarras filled and is not checked. A code of
    // another width is not checked either.
    if (g.config.PermiteCodigoProdutoPesado || item.Codigo.size() != data::productCodeWidth ||
        !item.CodigoBarras.isEmpty())
        return;
    const auto barcodes =
        g.DMXML.CDS_CODIGOBARRAS.select(COB_CODIGO_EMPRESA == g.sessao.Empresa &&
                                        COB_CODIGO_ESTAB == g.sessao.Estabelecimento && COB_CODIGO_ITEM == item.Codigo);
    // One barcode starting with 2 among those of the product is enough to treat it as weighed.
    const auto weighed =
        std::ranges::find_if(barcodes, [](const auto& row) { return row[COB_CODIGO_EAN].startsWith(u'2'); });
    if (weighed == barcodes.end())
        return;

    const QString found = u"Código de Barras encontrado: "_s + (*weighed)[COB_CODIGO_EAN];
    g.prompts.ExibeMensagem(
        u"Código do Produto não pode ser informado para Produto que tenha Código de Barras que inicia com \"2\"."_s,
        found);
    station::GravaLog(g, u"022 - AVISO: Informou Código do Produto: %1 para Produto Pesado. %2 .%3"_s.arg(
                             item.Codigo, found, whereText(g)));
    const QString manager = requireLabelRelease(g);
    station::GravaLog(g, u"022 - AVISO: 036 - Gerente Liberou a Venda do Produto Pesado digitando o Código do Produto, "
                         "deveria ser informado o Código de Barras. Gerente: %1 . Código informado: %2. %3"_s.arg(
                             manager, item.Codigo, whereText(g)));
}

} // namespace sale
