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
/// the customer's only when "Solicita Confirmacao de Impressao TEF" is off or the operator says so; the slow form
/// prints both copies at once. `vias` is the number of copies that the route makes of "Nro Vias Comprovante TEF".
/// False when the printer failed.
bool ImprimeViaTEFTela(station::TG& g, int via, const QStringList& imagem, int vias);
/// The library's route, whose component asks for each copy in turn, so that either form prints the copy asked; a
/// number of copies below 1 is 1.
bool ImprimeViaTEFTela(station::TG& g, int via, const QStringList& imagem);

} // namespace receipts
