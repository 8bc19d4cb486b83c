// What the operator records by hand of what the authority did outside this program, and the reprint of the receipt.
// None of these books stock, balance or cash, but for a cancellation that this station's F9 asked, whose answer it
// lost: its sale gives back what it booked, as when the answer or a query records it.
#pragma once

#include "history/cancellation.h"

#include <vector>

namespace history {

/// A cancellation that the authority registered and this station did not record: the typed protocol, unless a query
/// finds the note at the authority, which then records what it holds. Refusals throw `Abort`.
data::Venda InformarProtocoloCancelamento(station::TG& g, Historico& historico, const data::Venda& selected);
/// A voiding that the authority registered and this station did not record: the typed protocol, unless a query finds
/// the note at the authority. Books nothing. Refusals throw `Abort`.
data::Venda InformarProtocoloInutilizacao(station::TG& g, Historico& historico, const data::Venda& selected);
/// Marks cancelled each of `rows` that has a protocol of cancellation or voiding and is not marked yet.
void AtualizarVendasCanceladas(station::TG& g, const std::vector<data::Venda>& rows);
/// Prints again the receipt of a cancelled or voided note. Refusals throw `Abort`.
data::Venda ImprimirComprovante(station::TG& g, Historico& historico, const data::Venda& selected);

} // namespace history
