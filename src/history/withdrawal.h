// Sending a stored note that was issued off line, and voiding the number of one that the authority never had: the
// history's single operations on one selected row.
#pragma once

#include "history/batch.h"

namespace history {

/// Sends the note of `selected`, issued off line, and records its authorisation. A note that the authority holds
/// already (204) is settled by a query. Refusals throw `Abort` after their message. Returns the row as it stands.
data::Venda EnviarNFCe(station::TG& g, Historico& historico, const data::Venda& selected);
/// The same in a pass, telling the status panel how the send went. True when the note is authorised now.
bool sendInBatch(station::TG& g, Historico& historico, const data::Venda& row, const BatchView& view);

/// Voids the number of `selected` at the authority and cancels its sale, giving back what its release booked.
/// Refusals throw `Abort` after their message. Returns the row as it stands.
data::Venda InutilizarNFCe(station::TG& g, Historico& historico, const data::Venda& selected);

/// The pass over the last search's first attempts that an off-line copy replaced and the authority never had: each
/// number is voided. A row that a query finds at the authority is left to the cancellation.
void InutilizarNFCesContingencia(station::TG& g, Historico& historico, const data::Where<data::Venda>& condition,
                                 const BatchView& view);
/// The pass that voids every number of the last search that has no protocol of any kind, but the replaced first
/// attempts, without a query.
void InutilizarNFCesSelecionadas(station::TG& g, Historico& historico, const data::Where<data::Venda>& condition,
                                 const BatchView& view);
/// Voids the stored `row` in a pass, logging what fails. True when its voiding was recorded.
bool voidInBatch(station::TG& g, Historico& historico, const data::Venda& row, const QString& justificativa);

/// Takes back the placeholder protocol that a voiding asked twice left, from either protocol column, so that the
/// number may be voided again or its protocol typed. Refusals throw `Abort`.
data::Venda RemoverProtocoloProvisorio(station::TG& g, Historico& historico, const data::Venda& selected);

} // namespace history
