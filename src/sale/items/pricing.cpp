/*
 * Works out an item's unit price and the discount or surcharge beside it. The price starts from
 * the discounts or from an imposed price, and a customer's price may then be laid over it.
 * `listsAdjustments` decides whether a reduction lowers the unit price or stands apart as an
 * amount.
 */
#include "sale/items/pricing.h"

namespace sale {
namespace {

Price oneCent(Currency unit, Currency quantity)
{
    return {.unit = unit, .discount = unit.times(quantity, 2) - 0.01_brl, .isOneCent = true};
}

/// The unit price stays, and the way to `wanted` becomes a discount or a surcharge.
Price reaching(Price price, Currency quantity, Currency wanted)
{
    // From 10.00 to a wanted 8.00, three units get a discount of 6.00. Equal prices leave both
    // amounts as they were.
    if (wanted != price.unit)
        (wanted < price.unit ? price.discount : price.surcharge) = (wanted - price.unit).abs().times(quantity, 2);
    return price;
}

} // namespace

Price discountedPrice(Currency catalogue, Currency quantity, const Discounts& discounts, bool listsAdjustments)
{
    // Ten per cent off two units at 10.00 is a discount of 2.00 when listed, else a unit price of
    // 9.00.
    const auto reducedBy = [&](Currency fraction) {
        return listsAdjustments ? Price{.unit = catalogue, .discount = catalogue.times(quantity).times(fraction, 2)}
                                : Price{.unit = catalogue.times(1_brl - fraction, 2)};
    };
    if (!discounts.barcode.isZero())
        return reducedBy(discounts.barcode);
    if (!discounts.promotion.isZero())
        return discounts.promotion == 1_brl ? oneCent(catalogue, quantity) : reducedBy(discounts.promotion);
    // With every discount at zero this also returns the plain catalogue price.
    if (!discounts.promotionValue.isZero() || discounts.product.isZero())
        return {.unit = catalogue, .discount = discounts.promotionValue};
    return reducedBy(discounts.product);
}

Price imposedPrice(Currency catalogue, Currency quantity, const ImposedPrice& imposed)
{
    if (!imposed.keepsCataloguePrice)
        return {.unit = imposed.unitPrice};
    if (!imposed.discount.isZero() || !imposed.surcharge.isZero())
        return {.unit = catalogue, .discount = imposed.discount, .surcharge = imposed.surcharge};
    return reaching({.unit = catalogue}, quantity, Arredonda(imposed.unitPrice));
}

Price withCustomerPrice(Price price, Currency quantity, Currency customerPrice, bool listsAdjustments)
{
    if (listsAdjustments)
        return reaching(price, quantity, customerPrice);
    // The discount that left one cent of the catalogue's price would take a lower one below zero.
    if (price.isOneCent)
        return oneCent(customerPrice, quantity);
    price.unit = customerPrice;
    return price;
}

} // namespace sale
