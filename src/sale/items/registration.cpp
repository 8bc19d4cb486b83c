/*
 * Sells one item, from the quantity entered to the row stored in the sale, and returns its order
 * number. `RegistraItem` runs the steps on one `Registration`, which holds the item, promotion and
 * price that each step leaves for the next, so their order matters. The promotion tables and the
 * one-cent sum are updated only once the row is saved. Failures in the reported steps are shown,
 * logged and passed on, while `checkRow` runs between them, outside that report.
 */
#include "data/sale/rules.h"
#include "data/tdmxml.h"
#include "issuing/approximate_taxes.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "sale/checkout.h"
#include "sale/customer/rules.h"
#include "sale/items/item.h"
#include "sale/items/pricing.h"
#include "sale/items/promotions.h"
#include "sale/items/rules.h"
#include "sale/mode.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/tg.h"

namespace sale {

using data::CalculaTotalItem;
using station::refuse;

namespace {

constexpr station::Twin printingItem{u"Imprimindo item %1 no NFC-e", u"Imprimindo item %1 no SAT"};

// The first quantity refused: 9,999 passes and 10,000 does not.
constexpr Currency quantityLimit = 10'000_brl;

/// One item's way from its product to its row. Nothing of the sale changes before `save`.
class Registration {
public:
    Registration(Checkout& checkout, Item& item);

    void settleQuantity();
    void findProduct();
    void settlePrice();
    void checkMaximum();
    /// Refusals that need no more than their own message.
    void checkRow() const;
    QString save();

private:
    void runPromotions();
    [[noreturn]] void refuseImpossiblePromotion() const;
    Price basePrice() const;
    Currency total() const;
    QString description() const;
    data::ItemVenda row(const QString& description) const;
    const data::ItemVenda* groupOf() const;
    std::optional<data::GradeItemVenda> gridRow(Currency quantity) const;
    QString numeracao() const { return item_.grade ? (*item_.grade)[ITG_NUMERACAO] : QString(); }

    Checkout& checkout_;
    station::TG& g_;
    data::VendaAtual& sale_;
    // The caller's own item, changed in place: quantity, promotion and unit price are written back
    // to it.
    Item& item_;
    const station::SaleRules& rules_;
    // Fixed before the steps run, because a promotion records it in the child's row ahead of the
    // save.
    const QString orderNumber_;
    // Empty unless the item is the operator's and its product has a promotion.
    std::optional<Promotion> promotion_;
    // Meaningful only after `settlePrice`; the total, the description and the row are all built
    // from it.
    Price price_;
};

// The initialisers rely on the order in which the members are declared: `sale_` needs `g_`, and
// the order number needs `sale_`. A sale with three rows asks for a free number with 4.
Registration::Registration(Checkout& checkout, Item& item)
    : checkout_(checkout), g_(checkout.g), sale_(g_.DMXML.vendaAtual), item_(item), rules_(g_.fiscalMode().rules()),
      orderNumber_(freeOrderNumber(sale_.sale(), std::ssize(sale_.sale().items) + 1))
{
}

void Registration::settleQuantity()
{
    checkout_.step(u"Iniciou processo de venda do item "_s + item_.request.codigo);
    checkout_.step(u"Verifica Formas de Pagamento"_s);
    // Two boxes of 12 become 24 units. This comes before the limit, so that the limit applies to
    // units.
    if (item_.QtdCaixa.isPositive())
        item_.Quantidade = item_.Quantidade.times(item_.QtdCaixa);
    checkout_.step(u"Validando a Quantidade"_s);
    // The limit is compared with the quantity before rounding, and zero with the quantity after
    // it: at three decimals, 0.0004 rounds to zero and is refused.
    const bool isHuge = item_.Quantidade >= quantityLimit;
    item_.Quantidade = Arredonda(item_.Quantidade, g_.config.CasasDecimaisQuantidade);
    if (isHuge || item_.Quantidade.isZero()) {
        g_.prompts.ExibeMensagem(isHuge ? u"A Quantidade deve ser menor que: 10.000,00"_s
                                        : u"A Quantidade deve ser informada."_s);
        throw QuantityRefused();
    }
}

void Registration::findProduct()
{
    if (!g_.venda.ImportandoPreVenda) {
        checkout_.step(u"Localiza o Cliente"_s);
        // A sale without a customer gets the final consumer's code, which the lookup here and the
        // customer's price in `settlePrice` both use.
        if (platform::isBlank(sale_.header()[VEN_CODIGO_CLIENTE]))
            sale_.saveHeader(data::Venda(sale_.header()).set(VEN_CODIGO_CLIENTE, data::finalConsumerCode));
        if (!LocalizaCliente(g_, sale_.header()[VEN_CODIGO_CLIENTE]))
            throw Abort();
    }
    checkout_.step(u"Localizando o Item"_s);
    if (!station::LocalizaProduto(g_, item_, item_.isOperators() ? station::Saldo::Confere : station::Saldo::Ignora)) {
        checkout_.step(u"Produto não encontrada "_s + item_.request.codigo);
        throw Abort();
    }
    // Other items bring an imposed price instead. This has to follow the lookup, since the kind of
    // promotion is read from the product's columns.
    if (item_.isOperators())
        runPromotions();
}

void Registration::runPromotions()
{
    const PromotionKind kind = promotionKind(item_.Produto);
    if (kind == PromotionKind::None)
        return;
    // A promotion is counted and granted one unit at a time; with two units in a row, a single
    // match would discount both.
    if (item_.Quantidade > 1_brl) {
        g_.prompts.ExibeMensagem(u"Produto em Promoção. A quantidade informada não pode ser maior que ( 1 )"_s);
        throw QuantityRefused();
    }
    checkout_.step(kind == PromotionKind::Pair       ? u"Verifica promoção compre um e leve outro"_s
                   : kind == PromotionKind::Quantity ? u"Verifica promoção leve 3 e pague 2"_s
                                                     : u"Verifica promoção geral"_s);
    // The sale's tables are passed as a copy, so a refusal from here on leaves its counts
    // untouched.
    promotion_ = applyPromotion(g_.venda.Promocoes, item_.Produto, item_.Quantidade, orderNumber_);
    if (promotion_->isImpossible)
        refuseImpossiblePromotion();
    // `basePrice` reads the fraction from the item, but takes the amount from `promotion_`.
    item_.PercDescontoPromocao = promotion_->fraction;
    item_.CodigoPromocao = promotion_->codigo;
}

// Needs `promotion_` to be set, since it is read without a test.
void Registration::refuseImpossiblePromotion() const
{
    const QString reason = u" Vlr. do Desconto ( %1 )  maior ou igual ao Vlr. do Item ( %2 )"_s.arg(
        platform::formatNumber(promotion_->discount, u"#######0.00"),
        platform::formatNumber(item_.ValorUnitario, u"#######0.00"));
    g_.prompts.ExibeMensagemSimples(u"Não foi possível processar o Item da promoção: "_s + promotion_->codigo + reason);
    station::GravaLog(
        g_, u"001 - ERRO:  Não foi possível processar a promoção: %1 para o Cupom/Série/Item: %2/%3/%4%5"_s.arg(
                promotion_->codigo, g_.venda.NumeroCupom, g_.sessao.Caixa, item_.Codigo, reason));
    throw Abort();
}

Price Registration::basePrice() const
{
    if (item_.isOperators()) {
        // A missing promotion or a disabled product discount goes in as zero, which
        // `discountedPrice` passes over for the next in line.
        const Discounts discounts{item_.PercDescontoCodigoBarras, item_.PercDescontoPromocao,
                                  promotion_ ? promotion_->discount : Currency(),
                                  g_.config.ConsideraDescontoItem ? item_.PercDescontoItem : Currency()};
        return discountedPrice(item_.ValorTabela, item_.Quantidade, discounts, rules_.listsItemAdjustments);
    }
    ImposedPrice imposed = item_.request.imposed;
    // Without this, a price of zero would be taken as the price to reach.
    if (item_.request.origin == Origin::Mix && imposed.unitPrice.isZero())
        imposed.unitPrice = item_.ValorTabela;
    // The imposed price of a service becomes its unit price, not a discount or surcharge on the
    // catalogue's.
    if (item_.isService())
        imposed.keepsCataloguePrice = false;
    return imposedPrice(item_.ValorTabela, item_.Quantidade, imposed);
}

void Registration::settlePrice()
{
    checkout_.step(u"Verifica desconto"_s);
    price_ = basePrice();
    std::optional<Currency> customerPrice;
    if (!g_.venda.ImportandoPreVenda) {
        checkout_.step(u"Verifica se existe preço por cliente"_s);
        // Laid over the price just found, so it comes after the discounts. A customer without a
        // price leaves `price_` alone.
        customerPrice = BuscaPrecoCliente(g_, item_.Codigo, sale_.header()[VEN_CODIGO_CLIENTE]);
        if (customerPrice)
            price_ = withCustomerPrice(price_, item_.Quantidade, *customerPrice, rules_.listsItemAdjustments);
        // For the configured service the operator's answer replaces whatever price was found, for
        // a quantity of exactly one. Zero means that the operator gave up.
        if (item_.isService() && item_.Codigo.trimmed() == g_.config.CodigoServico.trimmed()) {
            item_.Quantidade = 1_brl;
            item_.TextoQuantidade.clear();
            price_ = {.unit = checkout_.view.askPrice()};
            if (price_.unit.isZero())
                throw Abort();
        }
    }
    // Written back before `checkMaximum`, which works from the item and not from `price_`.
    item_.ValorUnitario = price_.unit;
    // Listed apart, a discount or a surcharge may not reach the price it adjusts.
    if (rules_.listsItemAdjustments &&
        std::max(item_.request.imposed.unitPrice, customerPrice.value_or(Currency())) >= price_.unit * 2) {
        // At a unit price of 10.00, an imposed or customer's price of 20.00 is refused, since the
        // surcharge would equal the price; 19.99 passes.
        refuse(g_.prompts, u"O Valor do Desconto ou Acréscimo deve ser inferior ao Subtotal do cupom."_s,
               u"O Vlr. do Produto na Pré Venda/DAV/Mix está o dobro do Vlr. do Produto na Tabela de Preços."_s);
    }
}

void Registration::checkMaximum()
{
    checkout_.step(u"Verifica o Valor máximo do cupom"_s);
    if (!VerificaValorMaximoVenda(g_, item_))
        refuse(g_.prompts, u"Inclusão do Item não permitida para não ultrapassar o limite do valor máximo do Cupom."_s);
}

void Registration::checkRow() const
{
    checkout_.step(u"Verifica se o item pode ser vendido fracionado"_s);
    // Both flags must be set to skip the check; a pre-sale alone still goes through it.
    if (!(g_.venda.ImportandoComanda && g_.venda.ImportandoPreVenda) && !VerificaUnidadeFracionada(g_, item_))
        throw QuantityRefused();
    checkout_.step(u"Busca o número do último item vendido"_s);
    checkout_.step(u"Verifica se o último item vendido foi registrado"_s);
    // A code longer than a product's is a barcode that was never resolved to its product.
    if (item_.Codigo.size() > data::productCodeWidth)
        refuse(g_.prompts, u"Código de \"Produto\" inválido. O código informado é um Código de Barras."_s);
    // The discount is already off: 10.00 with 10.00 off is refused, while an item left at one cent
    // passes.
    if (!total().isPositive())
        refuse(g_.prompts, u"O Valor Total do Produto não pode ser igual a Zero."_s);
}

Currency Registration::total() const
{
    // Discount and surcharge are for the whole item: 2 at 10.00 with a discount of 1.00 make
    // 19.00.
    return CalculaTotalItem(item_.Quantidade, price_.unit, price_.surcharge - price_.discount);
}

QString Registration::description() const
{
    QString text = item_.Descricao;
    if (price_.isOneCent || (promotion_ && !promotion_->discount.isZero()))
        text += promotionMark(g_.config);
    // A code here presumes that `promotion_` is set, as `runPromotions` does for both; it is read
    // below without a test.
    if (!platform::isBlank(item_.CodigoPromocao)) {
        text += item_.CodigoPromocao + u" **"_s;
        if (!promotion_->referencia.isEmpty())
            text += u' ' + promotion_->referencia + u" **"_s;
    }
    // Grouped rows go without the taxes: `save` sums the quantities but takes the description from
    // the latest item, so the amounts would cover that item alone.
    if (!g_.config.ImprimeImpostosNaDescricao || g_.config.AgruparItens)
        return text;

    checkout_.step(u"Calculando tributos do item"_s);
    const auto rateOf = [&](auto column) { return Arredonda(item_.Produto[column]); };
    const issuing::Tributos rates{rateOf(ITR_ALIQUOTA_TRIBUTOS), rateOf(ITR_ALIQUOTA_TRIBUTOS_ESTADUAL),
                                  rateOf(ITR_ALIQUOTA_TRIBUTOS_MUNICIPAL)};
    // A rate of 18 on a total of 10.00 gives 1.80; a negative result becomes zero.
    const auto taxAt = [&](Currency rate) { return std::max(total().percent(rate, 2), Currency()); };
    const issuing::Tributos values{taxAt(rates.federal), taxAt(rates.estadual), taxAt(rates.municipal)};
    return text + u' ' + issuing::ImpostosAproximados(g_, total(), values, g_.venda.NumeroCupom, rates);
}

data::ItemVenda Registration::row(const QString& description) const
{
    // Such an item is stored as not cancellable, like one from a pre-sale. A quantity promotion
    // that leaves more than one cent does not count.
    const bool isPromoted =
        !item_.CodigoPromocao.isEmpty() || price_.isOneCent || (promotion_ && !promotion_->discount.isZero());
    data::ItemVenda row = data::newItem(sale_.header(), item_.Produto, item_.Quantidade);
    // `newItem` must come first, because the tax code is built from the ICMS columns already in
    // the row. A unit of one letter is padded, so "L" becomes "LX".
    row.set(ITV_CODIGO_IMP, orderNumber_)
        .set(ITV_VLR_UNITARIO, price_.unit)
        .set(ITV_VLR_DESCONTO, price_.discount)
        .set(ITV_VLR_ACRESCIMO, price_.surcharge)
        .set(ITV_PROMOCAO_UM_CENTAVO, data::yesNo(price_.isOneCent))
        .set(ITV_TOTALIZADOR_PARCIAL, MontaCodigoTributacao(row[ITV_CODIGO_ICMS], row[ITV_ALIQUOTA], item_.isService()))
        .set(ITV_NR_CASAS_DECIMAIS_QTD, g_.config.CasasDecimaisQuantidade)
        .set(ITV_NR_CASAS_DECIMAIS_VLRUNT, g_.config.CasasDecimaisValor)
        .set(ITV_NUMERO_SERIE, item_.NumeroSerie)
        .set(ITV_UNIDADE, item_.Unidade.trimmed().leftJustified(2, u'X'))
        .set(ITV_I03_CEAN, item_.CodigoBarras)
        .set(ITV_CODIGO_PROMOCAO_GERAL, item_.CodigoPromocao)
        .set(ITV_DESCRICAO, rules_.describesGridEntry ? description + item_.TextoGrade : description)
        .set(ITV_PERMITE_CANCELAR, data::yesNo(!isPromoted && !g_.venda.ImportandoPreVenda));
    if (!item_.EtiquetaPesavel.isEmpty()) {
        row.set(ITV_CODIGO_EAN_PESADO, item_.EtiquetaPesavel)
            .set(ITV_TIPO_LEITURA_CODIGO_BARRAS, g_.config.TipoImpressaoBalanca.trimmed());
    }
    if (!platform::isBlank(item_.request.entregue))
        row.set(ITV_ENTREGUE, item_.request.entregue);
    return row;
}

/// The row that this item adds to, where equal items share one. A row has a single grid entry and serial number.
/// An item that a pre-sale cancelled has a row of its own, since cancelling a shared row would take the live ones too.
const data::ItemVenda* Registration::groupOf() const
{
    if (!g_.config.AgruparItens || (item_.grade && rules_.describesGridEntry) ||
        (item_.isImported() && item_.request.cancelado))
        return nullptr;
    const data::RegistroVenda& sale = sale_.sale();
    // The unit price is part of the match, so the same product at another price gets its own row.
    // The discounts may differ, as `save` adds them up.
    const auto found = std::ranges::find_if(sale.items, [&](const data::ItemVenda& row) {
        return row[ITV_CODIGO] == item_.Codigo && row[ITV_VLR_UNITARIO] == price_.unit && row[ITV_CANCELADO] == u"N" &&
               row[ITV_NUMERO_SERIE] == item_.NumeroSerie &&
               sale.gridOf(row).value_or(data::GradeItemVenda())[GIV_NUMERACAO] == numeracao();
    });
    // Points into the sale's own rows, so it must not be used once an item has been saved.
    return found == sale.items.end() ? nullptr : &*found;
}

std::optional<data::GradeItemVenda> Registration::gridRow(Currency quantity) const
{
    // A product with a grid type gets a grid row even when no entry was chosen; its number is then
    // empty.
    if (item_.Produto[ITR_PK_TIPOGRADE] <= 0)
        return {};
    data::GradeItemVenda row;
    row.set(GIV_QTD, quantity).set(GIV_NUMERACAO, numeracao());
    if (const auto& entry = item_.grade; entry && rules_.describesGridEntry)
        row.set(GIV_CAGREG, (*entry)[ITG_CAGREG]).set(GIV_DFAB, (*entry)[ITG_DFAB]).set(GIV_DVAL, (*entry)[ITG_DVAL]);
    return row;
}

QString Registration::save()
{
    checkout_.step(u"Registra o Item na Impressora"_s);
    // Built before the row is stored, so an error while working out the taxes leaves the sale
    // without the item.
    const QString text = description();
    checkout_.step(u"Verifica unidade do item, deve ser maior ou igual a 2 caracteres"_s);
    checkout_.step(printingItem(g_).arg(item_.Codigo));
    checkout_.step(u"Adiciona o Item no XML"_s);

    data::ItemVenda sold = row(text);
    // From here `sold` describes this item alone and `stored` the row as the sale will keep it.
    data::ItemVenda stored = sold;
    if (const data::ItemVenda* group = groupOf()) {
        // Both take the group's order number, so the save addresses the existing row and the
        // caller gets the number that is really in the sale.
        stored = sold.set(ITV_CODIGO_IMP, (*group)[ITV_CODIGO_IMP]);
        // Adding 3 to a group of 2 stores 5, while `sold` keeps 3. The unit price needs no
        // merging, since `groupOf` requires it to be equal.
        for (const auto column : {ITV_QTD, ITV_VLR_DESCONTO, ITV_VLR_ACRESCIMO})
            stored.set(column, (*group)[column] + sold[column]);
    }
    // The grid row takes the quantity of the whole stored row, not just what this item added.
    sale_.saveItem(stored, gridRow(stored[ITV_QTD]));

    // Only now does the sale take over the counts, so an item refused earlier has used up no
    // promotion.
    if (promotion_)
        g_.venda.Promocoes = promotion_->tables;
    if (price_.isOneCent)
        g_.venda.AcumuladoUmCentavo += total();
    // Follows the assignment above, because it archives the sale's tables and not the copy in
    // `promotion_`.
    if (promotion_ && promotionKind(item_.Produto) == PromotionKind::General)
        data::archivePromotions(g_.DM.environment(), g_.venda.Promocoes, g_.venda.NumeroCupom);
    // Cleared with each item saved, so that it does not carry over to the next one.
    g_.sessao.Gerente = {};

    // Given `sold`, the screen shows what was just added and not the group's sum. The text goes
    // without the grid entry, which `listed` adds itself.
    checkout_.view.showSold(listed(g_.config, sold, text, numeracao()), item_.Descricao, item_.TextoQuantidade);
    checkout_.step(u"Finalizando impressão do item "_s + item_.Codigo);
    return sold[ITV_CODIGO_IMP];
}

/// Runs `steps`, and sums up any refusal or error among them.
void reportingFailure(Checkout& checkout, const QString& code, const std::function<void()>& steps)
{
    station::TG& g = checkout.g;
    const auto report = [&](const QString& reason) {
        const QString text = u"Não foi possível imprimir o Item: "_s + code + u" no Cupom."_s;
        g.prompts.ExibeMensagem(text, reason);
        checkout.step(u"002 - ERRO NFC-e: "_s + text + u' ' + reason);
        station::GravaLog(
            g, u"001 - ERRO:  Não foi possível imprimir o Item no Cupom. %1 Cupom/Série/Item: %2/%3/%4"_s.arg(
                   reason, g.venda.NumeroCupom, g.sessao.Caixa, code));
        checkout.view.clearItem();
    };
    // Other kinds of exception pass through without a report.
    try {
        steps();
    } catch (const Abort& refusal) {
        report(messageOf(refusal));
        // Rethrown as it is, so the caller still sees the exact type of the refusal.
        throw;
    } catch (const platform::Error& error) {
        report(error.message());
        // Callers thus meet a platform error as an ordinary refusal, already reported.
        throw Abort();
    }
}

} // namespace

QString RegistraItem(Checkout& checkout, Item& item)
{
    // Copied before the steps, which work on the item itself, so that both reports name the code
    // it came in with.
    const QString code = item.Codigo;
    Registration registration(checkout, item);
    reportingFailure(checkout, code, [&] {
        registration.settleQuantity();
        registration.findProduct();
        registration.settlePrice();
        registration.checkMaximum();
    });
    // Its refusals show their own message, and a second one from `reportingFailure` would repeat
    // them. It needs the settled price and must pass before anything is saved.
    registration.checkRow();
    QString orderNumber;
    reportingFailure(checkout, code, [&] { orderNumber = registration.save(); });
    return orderNumber;
}

} // namespace sale
