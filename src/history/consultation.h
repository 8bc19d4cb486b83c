// What the authority knows of a stored note, recorded in its row: the way by which every operation of the history
// learns whether a note was authorised, cancelled or never arrived.
#pragma once

#include "history/cancellation.h"

namespace history {

/// Asks the authority about the note of `selected` and records what it holds: an authorisation, a denial or a
/// cancellation. A cancellation that this station asked for is recorded with its give-backs. Tells the operator
/// unless `historico.lote`; refusals throw `Abort`. Returns the row as it stands after.
/// "Status do Serviço": asks the authority's service and shows all that it answered.
void MostrarStatusServico(station::TG& g);
data::Venda ConsultarNFCe(station::TG& g, Historico& historico, const data::Venda& selected);
/// The tax authority's public page that consults a note (or with `voided` a voiding) for the station's state and
/// environment, over plain HTTP. Empty when the services table names no portal.
QString enderecoPortal(station::TG& g, bool voided);

/// Gives the stored `row` its access key again, from its columns; a numeric code that it lacks is drawn anew.
data::Venda rebuildKey(station::TG& g, const data::Venda& row);
/// What a query told of a note: the authority holds it under some protocol, it said it has no such note, or the
/// query settled nothing (no answer, an answer of another note, a refusal).
enum class Conhecida { Sim, Nao, SemResposta };
/// The same, telling also what the authority holds.
std::pair<data::Venda, Conhecida> consultNote(station::TG& g, Historico& historico, const data::Venda& selected);

} // namespace history
