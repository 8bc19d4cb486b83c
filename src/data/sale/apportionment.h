// A discount or a surcharge belongs to the whole sale, but the fiscal document wants it item by item.
#pragma once

#include "data/sale/registro_venda.h"

#include <span>

namespace data {

/// Who absorbs what the rounding of the shares leaves over or short.
enum class Remainder {
    /// The last items, in turn, so that no share is negative or eats more than its item.
    Backwards,
    /// The last item alone, whose share may turn negative.
    LastItem,
};

/// Splits `amount` in the proportion of each item's total to `whole`. The shares add up to the amount, because the
/// tax authority rejects a document whose shares do not.
std::vector<Currency> apportion(Currency amount, std::span<const Currency> itemTotals, Currency whole, Remainder);

/// Writes the shares into the live items and brings their taxes in line: an NFC-e's are worked out anew, and a CF-e's
/// are scaled. Doing it again changes nothing. The closing applies it before an NFC-e is issued; a CF-e is issued
/// without the shares, and gets them from `Liberar_Venda_Retaguarda`.
void RateiaDescontoAcrescimo(RegistroVenda& sale);

} // namespace data
