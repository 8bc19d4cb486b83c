// What the PV/DAV lookup makes of the central database's pre-sales: the name that it lists, and the row that a typed
// text finds.
#pragma once

#include "data/presale.h"

#include <optional>
#include <vector>

namespace dialogs {

/// The name listed for a pre-sale: a registered customer's, as the local table has it; for the final consumer, the
/// name typed on the pre-sale, or "CONSUMIDOR FINAL" when none was.
QString listedName(const data::PreVenda& row, const std::optional<QString>& registeredName);

enum class PreSaleSearch { PreSaleNumber, DavNumber, Name, Comanda };

/// By number, whether the row is the pre-sale of the typed number and of the kind searched for. False for any other
/// search, and for a text that is no number.
bool isNamedBy(const data::PreVenda& row, PreSaleSearch by, const QString& typed);

/// The row that a typed text finds: by number, the pre-sale of that number and kind; by name or comanda, the nearest,
/// the first in order at or after the text. The first row when none is found or nothing was typed; nothing when a
/// number is not one.
std::optional<int> rowFound(const std::vector<data::PreVenda>& rows, PreSaleSearch by, const QString& typed);

} // namespace dialogs
