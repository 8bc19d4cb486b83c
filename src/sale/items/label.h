// The label of a shop's scale: "2", six digits of product, five of weight or price, and a check digit.
#pragma once

#include "platform/currency.h"

#include <optional>

namespace sale {

bool isLabel(QStringView code);

/// The barcode under which the label's product is registered.
QString labelBarcode(const QString& label);

/// The quantity on a label that carries it, in thousandths or else in units. Nothing when it has none.
std::optional<Currency> labelQuantity(const QString& label, bool inThousandths);

/// The quantity that the price on a label buys at `unitPrice`, which must not be zero.
Currency labelQuantityAt(const QString& label, Currency unitPrice, int decimals);

} // namespace sale
