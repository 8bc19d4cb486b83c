// The one way for an item into the sale: from the keyboard, the reader, a mix product, the tip or a pre-sale.
#pragma once

#include "platform/currency.h"

#include <optional>

namespace station {
struct ConfiguracaoPDV;
}

namespace sale {

struct Checkout;

enum class Origin {
    Operator, ///< Typed or scanned: the code may be a barcode, a label or a reference, and promotions apply.
    Mix,
    Tip,
    PreSale,
};

/// What an item that is not the operator's must cost.
struct ImposedPrice {
    Currency unitPrice = {};
    Currency discount = {};
    Currency surcharge = {};
    /// The catalogue's price stays the unit price, and the difference becomes a discount or a surcharge.
    bool keepsCataloguePrice = false;
};

struct ItemRequest {
    QString codigo;
    Currency quantidade = 1_brl;
    Origin origin = Origin::Operator;
    /// Where barcodes may be as short as product codes, the operator says which this is.
    bool isBarcode = false;
    ImposedPrice imposed = {};

    // Of a pre-sale's item.
    QString numeracaoGrade = {};
    QString entregue = {};
    bool cancelado = false;
    QString numeroSerie = {};
};

/// A refusal after which the quantity goes back to 1.
struct QuantityRefused : Abort {};
/// A refusal after which the code field must not take the next scan.
struct EntryHalted : Abort {};

/// The code in the code field, trimmed. Special characters go where the station forbids them and has no serial reader,
/// whose codes pass as they come.
QString typedCode(const station::ConfiguracaoPDV& config, const QString& typed);

/// Why the quantity field cannot keep what was typed there; nothing when it is positive.
std::optional<QString> quantityRefusal(Currency quantity);

/// Sells the item, opening a sale when none is open. A refusal throws `Abort`, or one of the two above, after its
/// message, and leaves the sale as it was.
void enterItem(Checkout& checkout, const ItemRequest& request);

} // namespace sale
