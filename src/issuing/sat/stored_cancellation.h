// The device's cancellation of a stored CF-e, which it grants only for its last sale. The request's session is saved
// on the row before the request leaves, so that a lost answer, or a crash, is settled by asking the device for that
// session before anything is sent again.
#pragma once

#include "station/fiscal_mode.h"

namespace issuing {

/// Cancels `header`'s CF-e, which `g.SAT.CFe` must hold. A row that holds a saved request is only settled:
/// `Registered` when the device had cancelled it, `Refused` when it had not (the row is then free for a new request),
/// `NoAnswer` while it does not say. Otherwise the request goes under a new session: `Registered` with the
/// cancellation's key as `protocol` and its text as `xml`, while `g.SAT.CFeCanc` holds the document; `Refused` with
/// the device's code; `NoAnswer` when nothing reached the device (the row holds no session) or when it did not say
/// (the session stays on the row). A row that is no CF-e is `Unsupported`. With `needsService`, a device out of
/// operation is refused with `Abort`.
station::StoredCancellation cancelStoredCFe(station::TG& g, const data::Venda& header, bool needsService);

} // namespace issuing
