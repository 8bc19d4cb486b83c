// What the NFC-e history does about the notes that still await the authority: the search's question about them, the
// text that says how many there are, the notice mailed from the central screen, and the automatic processing that
// sends, cancels or voids them all.
#pragma once

#include "history/batch.h"
#include "history/search.h"

namespace history {

/// Before the local screen's search: when notes await the authority, offers to list only them, setting the boxes and
/// emptying the fields as the answer says. Returns the status panel's text, empty when none await.
QString perguntaPendentes(station::TG& g, Filtro& filtro, Caixas& caixas);
/// "ATENÇÃO !!! EXISTE(M) n NFC-e(S) EMITIDA(S) ..." as the central screen's status panel says it; empty for none.
QString avisoPendentesCentral(station::TG& g);
/// Mails the contingency notice with the panel's `pending` text; a failure is only logged.
void EnviaAvisoContingencia(station::TG& g, const QString& pending);

/// Whether notes of the filter's dates await the authority; "Não Existe NFC-e Pendente..." when none do.
bool existemPendentes(station::TG& g, const Filtro& filtro);
/// The automatic processing's checks: the authority's service answers, the manager's password where the settings ask
/// for it, and the justification, which throws `Abort` when the operator gives it up. False after a failed check.
bool liberaProcessamento(station::TG& g);
/// The screen's search, run with these boxes ticked or unticked first; the condition that it used, if any.
using SearchWith =
    std::function<std::optional<data::Where<data::Venda>>(std::initializer_list<std::pair<Caixa, bool>> boxes)>;
/// The automatic processing, after its checks and the justification: over the `pending` search, sends the off-line
/// notes and cancels or voids the first attempts that they replaced; over a search of its own, cancels by substitution
/// those that the authority had authorised. Each step is logged, and a failed one does not stop the next.
void ProcessamentoAutomatico(station::TG& g, Historico& historico,
                             const std::optional<data::Where<data::Venda>>& pending, const SearchWith& search,
                             const BatchView& view);

} // namespace history
