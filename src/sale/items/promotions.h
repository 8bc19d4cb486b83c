// The three kinds of promotion: take one and get another, buy some and pay less, and a parent with many children.
#pragma once

#include "data/sale/promotions.h"
#include "data/schema/products.h"

namespace sale {

enum class PromotionKind { None, Pair, Quantity, General };

PromotionKind promotionKind(const data::Produto& product);

struct Promotion {
    /// The work tables with this item counted. They become the sale's only when the item is sold.
    data::Promocoes tables;
    /// The share of the price that is taken off; 1 sells the item for one cent.
    Currency fraction = {};
    /// The price of a free child that was sold earlier, taken off its parent.
    Currency discount = {};
    QString codigo = {};
    /// "DESC.REF.ITEM: " and that child.
    QString referencia = {};
    /// The child is worth as much as its parent, or more, so the parent cannot carry the discount.
    bool isImpossible = false;
};

/// What selling at most one unit of `product`, as item `orderNumber`, earns.
Promotion applyPromotion(data::Promocoes tables, const data::Produto& product, Currency quantity,
                         const QString& orderNumber);

} // namespace sale
