// What a cancelled sale gives back, for both histories: the stock and the balance that its release booked, in the
// transaction that cancels the row, and then the cash and the tickets, each noted on the row until it is done, so that
// a crash gives nothing back twice and the next F9 or opening of the screen finishes it.
#pragma once

#include "data/sale/document_state.h"
#include "data/schema/sale_header.h"

#include <functional>
#include <vector>

namespace station {
class TG;
}

namespace history {

/// In one transaction: the row as `change` makes it, and the stock and balance that its sale booked given back,
/// noting on the row the cash (and with `withTickets` the tickets) that remain. Then gives those back. A row found
/// cancelled already is left as it is. Returns the row as recorded.
data::Venda recordGivingBack(station::TG& g, const data::Venda& before, const std::function<void(data::Venda&)>& change,
                             bool withTickets);
/// The cash and the tickets that a recorded cancellation still owes, each cleared from the row once done. Never
/// throws: a failure is shown or logged, and left for the next time.
void completeGiveBack(station::TG& g, data::Venda row);
/// Runs `completeGiveBack` for the station's cancelled rows that owe something, as when the screen opens.
void completeGiveBacks(station::TG& g);
/// The rows of `ofStation` that stand in `asked`, their cancellation asked and never recorded, but for those that the
/// local files hold. A failure to read is logged and gives none.
std::vector<data::Venda> askingCancellation(station::TG& g, const data::Where<data::Venda>& ofStation,
                                            data::DocumentState asked);

} // namespace history
