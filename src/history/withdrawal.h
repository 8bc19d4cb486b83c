// Sending a stored note that was issued off line, and voiding the number of one that the authority never had: the
// history's single operations on one selected row.
#pragma once

#include "history/cancellation.h"

namespace history {

/// Sends the note of `selected`, issued off line, and records its authorisation. A note that the authority holds
/// already (204) is settled by a query. Refusals throw `Abort` after their message. Returns the row as it stands.
data::Venda EnviarNFCe(station::TG& g, Historico& historico, const data::Venda& selected);

/// Voids the number of `selected` at the authority and cancels its sale, giving back what its release booked.
/// Refusals throw `Abort` after their message. Returns the row as it stands.
data::Venda InutilizarNFCe(station::TG& g, Historico& historico, const data::Venda& selected);

} // namespace history
