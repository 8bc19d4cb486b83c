// Giving up the sale in progress before it has a fiscal document.
#pragma once

namespace station {
class TG;
}

namespace issuing {

// Both are true when the sale numbered `g.venda.NumeroCupom` was cancelled or the local files hold a sale of another
// number, and false when that was refused or failed, which changes nothing. Neither moves cash: an open sale has
// booked none.

/// SAT mode, on or off line. Without a sale in the local files it points to the history, and is false.
bool CancelaCupom(station::TG& g, bool showMessages = true, bool updateBackOffice = true);

/// Moves the sale to a series "P…" and gives its number back. One that the authority denied, or may hold, keeps its
/// series, XML and number. An off-line copy is refused until its first attempt has been voided. True, too, without a
/// sale in the local files.
bool CancelaPreNFCe(station::TG& g, bool showMessages = true);

} // namespace issuing
