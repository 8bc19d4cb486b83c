// An item on its way into the sale. It lives for one entry, so nothing of a refused item reaches the next.
#pragma once

#include "sale/items/entry.h"
#include "station/products.h"

#include <optional>

namespace sale {

struct Item : station::ItemAtual {
    ItemRequest request;
    /// The barcode that was read decides the grid entry.
    bool isFoundByBarcode = false;
    std::optional<data::ItemTipoGrade> grade;
    /// " .GRADE: M".
    QString TextoGrade;
    QString NumeroSerie;

    bool isOperators() const { return request.origin == Origin::Operator; }
    bool isImported() const { return request.origin == Origin::PreSale; }
};

/// Turns what the operator typed or scanned into a product's code, with whatever its barcode or label carries.
void resolveCode(Checkout& checkout, Item& item);

/// Refuses, unless a manager allows it, the typed code of a product that should come with a scale's label.
void refuseUnlabelled(Checkout& checkout, const Item& item);

/// Prices the item, checks its value and writes its row, whose order number it returns.
QString RegistraItem(Checkout& checkout, Item& item);

} // namespace sale
