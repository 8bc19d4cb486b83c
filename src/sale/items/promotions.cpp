/*
 * Counts an item into the work tables of its kind of promotion and tells what it earns, as a
 * fraction or an amount. `applyPromotion` owns a copy of the tables and returns it changed, so the
 * caller can still drop the result. Pairs and general promotions match a parent's row with a
 * child's, whichever was sold first, while quantity promotions keep one count per product.
 */
#include "sale/items/promotions.h"

#include "data/sale/rules.h"
#include "platform/text.h"

namespace sale {

using data::Promocoes;
using platform::isBlank;
using std::ranges::find;

namespace {

// Holds the product by reference, so it must not outlive it. The price is the catalogue's, before
// any discount.
struct Unit {
    const data::Produto& product;
    QString code;
    Currency price;
    Currency quantity;
    QString orderNumber;
};

// Finds the row with this value or adds one. The reference is good only until the vector next
// grows or loses a row.
template <class Row>
Row& rowOf(std::vector<Row>& rows, QString Row::*column, const QString& value)
{
    const auto found = find(rows, value, column);
    Row& row = found == rows.end() ? rows.emplace_back() : *found;
    row.*column = value;
    return row;
}

// Whichever half comes first waits in its table. A child sold after its parent costs one cent; a
// parent sold after a child of 4.00 gets 4.00 off. The match removes the waiting row, so it serves
// once.
void applyPair(Promotion& promotion, const Unit& unit)
{
    auto& parents = promotion.tables.CDS_PROMOCAO_PAI;
    auto& children = promotion.tables.CDS_PROMOCAO_FILHA;
    const QString childCode = unit.product[ITR_CODIGO_ITEM_PROMOCAO].trimmed();
    // A product that names no partner is the child.
    if (childCode.isEmpty()) {
        if (const auto parent = find(parents, unit.code, &Promocoes::Pai::CODIGO_PROMOCAO); parent != parents.end()) {
            promotion.fraction = 1_brl;
            parents.erase(parent);
        } else {
            children.push_back({unit.code, {}, unit.quantity, unit.price, unit.orderNumber});
        }
    } else if (const auto child = find(children, childCode, &Promocoes::Filha::CODIGO); child != children.end()) {
        promotion.discount = child->VLR_PROMOCAO.times(child->QTD_ACUMULADA, 2);
        children.erase(child);
    } else {
        parents.push_back({unit.code, childCode, unit.quantity, unit.price});
    }
}

void applyQuantity(Promotion& promotion, const Unit& unit)
{
    Promocoes::Quantidade& sold = rowOf(promotion.tables.CDS_PROMOCAO, &Promocoes::Quantidade::CODIGO, unit.code);
    sold.QTD_ACUMULADA += unit.quantity;
    // With a limit of 2, the third single unit brings the count to 3, earns the discount and
    // starts the count again from zero.
    if (sold.QTD_ACUMULADA > unit.product[ITR_QTD_PROMOCAO]) {
        sold.QTD_ACUMULADA = {};
        promotion.fraction = unit.product[ITR_PERC_DESCONTO_PROMOCAO].dividedBy(100_brl);
    }
}

// A parent's own row names it as both parent and child, and carries the quantity it must reach.
const Promocoes::Geral* ownRowOf(const Promocoes& tables, const QString& parent)
{
    const auto row = std::ranges::find_if(tables.CDS_PROMOCAO_GERAL, [&](const Promocoes::Geral& pair) {
        return pair.CODIGO_ITEM_PAI == parent && pair.CODIGO_ITEM_FILHO == parent;
    });
    return row == tables.CDS_PROMOCAO_GERAL.end() ? nullptr : &*row;
}

void countGeneral(Promocoes& tables, const Unit& unit)
{
    const auto asChild = find(tables.CDS_PROMOCAO_GERAL, unit.code, &Promocoes::Geral::CODIGO_ITEM_FILHO);
    // Tested first, because a parent's own row names it as a child too and so would also satisfy
    // `asChild`.
    if (ownRowOf(tables, unit.code)) {
        Promocoes::Pai& row = rowOf(tables.CDS_PROMOCAO_PAI, &Promocoes::Pai::CODIGO_PROMOCAO, unit.code);
        row = {unit.code, unit.code, row.QTD_ACUMULADA + unit.quantity, unit.price};
    } else if (asChild != tables.CDS_PROMOCAO_GERAL.end()) {
        Promocoes::Filha& row = rowOf(tables.CDS_PROMOCAO_FILHA, &Promocoes::Filha::CODIGO, unit.code);
        // The count adds up, but the price and order number become those of the latest sale.
        row = {unit.code, asChild->CODIGO_ITEM_PAI, row.QTD_ACUMULADA + unit.quantity, unit.price, unit.orderNumber};
    }
}

void applyGeneral(Promotion& promotion, const Unit& unit)
{
    Promocoes& tables = promotion.tables;
    countGeneral(tables, unit);
    const QString text = unit.product[ITR_PROMOCAO_GERAL];
    // The text of a child is just the code of its parent.
    const bool isChild = text.size() == data::productCodeWidth;
    const QString parentCode = isChild ? text : unit.code;

    const Promocoes::Geral* rule = ownRowOf(tables, parentCode);
    // Looked up after `countGeneral`, which may add rows and so invalidate earlier iterators.
    const auto parent = find(tables.CDS_PROMOCAO_PAI, parentCode, &Promocoes::Pai::CODIGO_PROMOCAO);
    const auto child = isChild ? find(tables.CDS_PROMOCAO_FILHA, unit.code, &Promocoes::Filha::CODIGO)
                               : find(tables.CDS_PROMOCAO_FILHA, parentCode, &Promocoes::Filha::CODIGO_PAI);
    // The item stays counted even without a match. If the rule asks for 2 parents, the first earns
    // nothing and the second can complete it.
    if (!rule || parent == tables.CDS_PROMOCAO_PAI.end() || child == tables.CDS_PROMOCAO_FILHA.end() ||
        parent->QTD_ACUMULADA < rule->QTD_ITEM_PAI)
        return;

    promotion.codigo = rule->CODIGO_PROMOCAO;
    if (isChild) {
        promotion.fraction = 1_brl;
        // Units beyond the rule stay available: 3 counted with 2 required leaves 1.
        parent->QTD_ACUMULADA -= rule->QTD_ITEM_PAI;
    } else {
        promotion.discount = Arredonda(child->VLR_PROMOCAO);
        promotion.isImpossible = promotion.discount >= Arredonda(unit.price);
        promotion.referencia = u"DESC.REF.ITEM: "_s + child->NUMERO_ORDEM + u'-' + child->CODIGO;
        tables.CDS_PROMOCAO_PAI.erase(parent);
    }
    // Erased last, since the parent's branch reads the child's price, number and code.
    tables.CDS_PROMOCAO_FILHA.erase(child);
}

} // namespace

PromotionKind promotionKind(const data::Produto& product)
{
    // The order decides for a product that fits several kinds: pair, then quantity, then general.
    if (product[ITR_PROMOCAO_FILHA] == u"S" || !isBlank(product[ITR_CODIGO_ITEM_PROMOCAO]))
        return PromotionKind::Pair;
    if (!product[ITR_PERC_DESCONTO_PROMOCAO].isZero())
        return PromotionKind::Quantity;
    return product[ITR_PROMOCAO_GERAL].isEmpty() ? PromotionKind::None : PromotionKind::General;
}

Promotion applyPromotion(Promocoes tables, const data::Produto& product, Currency quantity, const QString& orderNumber)
{
    Promotion promotion{std::move(tables)};
    const Unit unit{product, product[ITR_CODIGO], product[ITR_VLR_VENDA], quantity, orderNumber};
    switch (promotionKind(product)) {
    case PromotionKind::Pair:
        applyPair(promotion, unit);
        break;
    case PromotionKind::Quantity:
        applyQuantity(promotion, unit);
        break;
    case PromotionKind::General:
        applyGeneral(promotion, unit);
        break;
    case PromotionKind::None:
        break;
    }
    return promotion;
}

} // namespace sale
