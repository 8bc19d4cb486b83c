// The cancellation of the SAT device's last CF-e from the SAT coupons' history, and what follows it: the row, the
// stock and the balance in one transaction, then the cash, the extract, the tickets and the log. The session of the
// request is saved on the row before the device gets it, so that an answer lost, or a crash, is settled by asking the
// device for that session before anything else is tried.
#pragma once

#include "data/schema/sale_header.h"

#include <optional>

namespace station {
class TG;
}

namespace history {

/// F9 on `selected`. Refusals are shown and thrown as `Abort`. Returns the row as it was recorded; nothing when the
/// device did not cancel it, which has then been told.
std::optional<data::Venda> CancelarCFe(station::TG& g, const data::Venda& selected);

/// Asks the device for the session of each of the station's coupons whose cancellation was asked and never recorded,
/// as after a crash between the request and its record: a cancellation that it made is recorded, given back, printed
/// and told; one that it refused frees the row. A session that it does not answer is left to F9. Never throws.
void completeAskedCfeCancellations(station::TG& g);

/// The minutes between the emission and `now`, as the screen counts them: whole minutes of the times of day.
qint64 minutosDesdeEmissao(const data::Venda& row, DateTime now);

} // namespace history
