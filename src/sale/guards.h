// What stands before the keys of the sale and payment screens.
#pragma once

#include "platform/error.h"

namespace station {
class TG;
}

namespace sale {

/// False, after a message and a log line, when the open NFC-e has been sent and its fate is unknown. Only the query
/// (F11) lifts that. Always true for a CF-e and between sales.
bool VerificaTransmissaoAnterior(station::TG& g);

/// False, after a message and a log line, when the open NFC-e is of another day and its time of day is more than
/// 15 minutes from the clock's. The sale can then only be cancelled. Always true for a CF-e, for an off-line copy and
/// between sales.
bool VerificaDataVenda(station::TG& g);

/// Both of the above; throws `Abort` when either fails, and for an off-line copy, which can only be closed.
void requireWorkableSale(station::TG& g);

/// Refuses with `advice`, such as "Tecle F12 para Confirmar a Operação!", while Enter is down, so that a scanner's
/// trailing Enter confirms nothing.
void requireEnterReleased(station::TG& g, const QString& advice);

} // namespace sale
