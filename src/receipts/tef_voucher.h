// The card vouchers on the receipt printer, for the station's card component and for the card screen's.
#pragma once

#include "tef/host.h"

namespace station {
class TG;
}

namespace receipts {

/// The station's component prints a copy in SAT mode; a printer that fails answers false.
void installTefPrinting(station::TG& g);

/// One copy of a card screen's voucher, by "Impressao Rapida do TEF": the copy asked for, and with two copies
/// the customer's only when "Solicita Confirmacao de Impressao TEF" is off or the operator says so. False when the
/// printer failed.
bool ImprimeViaTEFTela(station::TG& g, int via, const QStringList& imagem);

} // namespace receipts
