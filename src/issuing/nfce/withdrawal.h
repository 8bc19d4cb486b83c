// The two ways of taking back a first attempt that was re-issued: voiding its number, or, when it was authorised after
// all, cancelling it by substitution. Nothing here knows the station.
#pragma once

#include "issuing/nfce/answer.h"

namespace issuing {

// Each returns the status, the protocol and the XML of the authority's answer, or the failure; `outcome` is not set.
// Neither throws.

/// The protocol of a number that the authority says was voided before, without telling that voiding's protocol.
inline const QString voidedWithoutProtocol = u"999999999999999"_s;

/// The protocol is there also when the number was voided before, by a request whose answer was lost. An answer that
/// names this number as voided before without a protocol (256, 563) comes as a voiding (102) under the header's
/// own protocol of voiding, or `voidedWithoutProtocol`.
Answer voidNumber(sefaz::TPdvNFe& component, const QString& cnpj, const data::Venda& header,
                  const QString& justification);

using station::Substitution;

/// The status is the event's own when its batch was processed, and the protocol is there only for a registered event.
Answer cancelBySubstitution(sefaz::TPdvNFe& component, const data::Venda& header, const Substitution& substitute);

/// Cancels an authorised note by its own event, timed `when` (as the status service answered). The status and the
/// protocol are as `cancelBySubstitution` gives them; only an event registered for this very key counts, and it is
/// then also the answer's `cancellation`, with its XML, and the outcome is `Cancelled`.
Answer cancelDocument(sefaz::TPdvNFe& component, const data::Venda& header, const QString& cnpj,
                      const QString& justification, DateTime when);

/// Of a cancellation's event: the authority refused it because it holds the note cancelled already, as an earlier
/// event whose answer was lost may have left it. 573 (an event of that type and sequence is registered), 218 (the note
/// is cancelled) and 580 (it is no longer authorised) are evidence of that, never a refusal: only a query tells which
/// cancellation, and it is the one that records it.
bool showsCancellationRegistered(int cStat);

/// Cancels the sale whose number was voided.
void recordVoiding(data::Venda& header, const Answer& answer, const QString& justification);

} // namespace issuing
