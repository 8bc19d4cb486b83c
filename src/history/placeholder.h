// A stored row for a number that has none, so that the number can be voided or cancelled like any other: one typed by
// the manager, or each break in the numbering that the search found.
#pragma once

#include "history/cancellation.h"
#include "history/search.h"
#include "station/prompts.h"

namespace history {

/// Asks for a number that no sale of the establishment holds and the counter has handed out, makes sure that the
/// authority has no note under its key, and stores its placeholder for today. Refusals throw `Abort`.
void GerarNumeroInutilizacao(station::TG& g, Historico& historico);
/// Stores the placeholder of each break's first number in this station's series, dated as the number after it. A
/// number that the series holds is passed over; one above the counter ends the generation.
void GerarNumerosQuebra(station::TG& g, const std::vector<Quebra>& quebras);

/// The number as six digits, from its digits alone; nothing, silently, when it has none. Longer is refused after
/// `longMessage` with `Abort`.
std::optional<QString> normalizaNumero(station::Prompts& prompts, const QString& typed, const QString& longMessage);

} // namespace history
