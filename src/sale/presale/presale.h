// F6: a sale from a pre-sale (PV or DAV) picked in the lookup, from a comanda of the back office, or from several
// comandas at once. The copy replays every item through the item entry and saves the sale once.
#pragma once

#include "data/presale.h"

#include <functional>

namespace sale {

struct Checkout;

/// What F6 needs of the screen.
struct PreSaleWindows {
    /// The lookup: the pre-sale picked and reserved for this station, or nothing.
    std::function<std::optional<data::PreSale>()> choosePreSale;
    /// Shows this station's comandas waiting to be billed together; an empty list hides them.
    std::function<void(const std::vector<data::AgruparComanda>&)> showGroup;
    /// The screen's message line as it stands, which the log of a stop keeps.
    std::function<QString()> messageLine = [] { return QString(); };
};

/// Where the operator goes after F6.
enum class PreSaleEnd {
    Nothing,   ///< Nothing was copied.
    ItemEntry, ///< The pre-sale waits for more items.
    Payment,   ///< The closing key comes next.
};

/// F6. A refusal throws `Abort` after its message; a failed copy cancels the sale it opened. Every stop but a copy
/// that went through is logged as a failure to process the pre-sale.
PreSaleEnd RegistraComandas(Checkout& checkout, data::PreSaleStore& store, const PreSaleWindows& windows);

/// Copies a pre-sale into the sale, opening one when needed; `isGrouped` adds it to a grouped sale. All of it is saved
/// at once, or, should any item be refused, the sale is cancelled with none of it.
PreSaleEnd copyPreSale(Checkout& checkout, const data::PreSale& preSale, bool isGrouped);

/// Refuses, after its message, to change a sale bound to a pre-sale that was printed, and so billed as it stands.
void VerificaPreVendaVinculada(Checkout& checkout);

/// Reads again the DAV number of the sale's pre-sale, which the document prints. A failure is told and logged.
void refreshPreSaleNumber(Checkout& checkout);

/// The value adjustment of a single copy: the sale's discount or surcharge grows so that its total is the pre-sale's
/// items value. Returns the discount and the surcharge; `nets` keeps only their difference, as an NFC-e must.
std::pair<Currency, Currency> adjustedToPreSale(Currency discount, Currency surcharge, Currency itemsSum,
                                                Currency preSaleItems, bool roundsToCents, bool nets);

/// An item's discount or surcharge shared over its grid rows by quantity; the last takes the rest.
std::vector<Currency> sharedByQuantity(Currency amount, const std::vector<Currency>& quantities);

} // namespace sale
