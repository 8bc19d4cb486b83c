// The history's passes over the rows of the last search: one runner, which reads the rows again by the search's
// condition, works them one by one, asks whether to stop when the operator has asked for it, shows where it stands,
// and counts the notes that each pass counts: those it asked, or those it settled.
#pragma once

#include "data/store.h"
#include "history/cancellation.h"

#include <functional>

namespace history {

/// What a screen lends a pass.
struct BatchView {
    /// The status panel.
    std::function<void(const QString& text)> show = [](const QString&) {};
    /// Lets the window take input between two rows; true when Esc asked to stop.
    std::function<bool()> stopRequested = [] { return false; };
};

struct BatchTexts {
    /// The question before the pass; none in the automatic processing.
    QString confirmation;
    /// The question when the operator asked to stop.
    QString stopQuestion;
    /// The status panel while a row is worked on, before its number.
    QString working;
    /// Then, how to stop the pass.
    QString howToStop = {};
};

/// Runs `step` on each row that the condition finds now, in the search's order. A row whose step throws is logged and
/// passed over. Returns how many steps said they settled their row; nothing when the operator declined or stopped.
std::optional<int> runBatch(station::TG& g, Historico& historico, const data::Where<data::Venda>& condition,
                            const BatchTexts& texts, const BatchView& view,
                            const std::function<bool(const data::Venda&)>& step);

/// Consults every note of the last search that has a key, and tells how many it asked.
void ConsultarTodasNFCes(station::TG& g, Historico& historico, const data::Where<data::Venda>& condition,
                         const BatchView& view);
/// Sends every note of the last search that was issued off line and has no protocol; a cancelled one is skipped.
void EnviarNFCesContingencia(station::TG& g, Historico& historico, const data::Where<data::Venda>& condition,
                             const BatchView& view);

} // namespace history
