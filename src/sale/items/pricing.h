// What an item costs. An NFC-e lowers the unit price, where a CF-e keeps it and records a discount.
#pragma once

#include "sale/items/entry.h"

namespace sale {

struct Price {
    Currency unit;
    /// Both of the whole item.
    Currency discount = {};
    Currency surcharge = {};
    bool isOneCent = false;

    bool operator==(const Price&) const = default;
};

/// In their order of precedence: only the first that is not zero applies. All but `promotionValue` are fractions.
struct Discounts {
    Currency barcode = {};
    /// 1 sells the item for one cent.
    Currency promotion = {};
    Currency promotionValue = {};
    Currency product = {};
};

Price discountedPrice(Currency catalogue, Currency quantity, const Discounts& discounts, bool listsAdjustments);
Price imposedPrice(Currency catalogue, Currency quantity, const ImposedPrice& imposed);
Price withCustomerPrice(Price price, Currency quantity, Currency customerPrice, bool listsAdjustments);

} // namespace sale
