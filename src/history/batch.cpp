/*
 * Runs the same action over many stored sales and reports how many were settled. runBatch owns the
 * loop, the questions, the status panel and the handling of errors; the two passes supply their
 * texts and a step that returns whether its row counts. While it runs, the shared `historico.lote`
 * is true, which makes the cancellation code avoid dialogs and receipts. An empty result means
 * declined or stopped, and then neither pass announces success.
 */
#include "history/batch.h"

#include "data/sale/document_state.h"
#include "data/tdm.h"
#include "history/consultation.h"
#include "history/guards.h"
#include "history/search.h"
#include "history/withdrawal.h"
#include "station/log.h"
#include "station/tg.h"

#include <QScopeGuard>

namespace history {

using namespace data;
using station::TG;

// The automatic processing and an empty confirmation both skip the first question. The rows are
// selected only after it, so they reflect what is stored when the pass starts.
std::optional<int> runBatch(TG& g, Historico& historico, const Where<Venda>& condition, const BatchTexts& texts,
                            const BatchView& view, const std::function<bool(const Venda&)>& step)
{
    if (!historico.automatico && !texts.confirmation.isEmpty() &&
        !g.prompts.confirm(texts.confirmation, u"Confirmação"_s, station::Answer::No))
        return std::nullopt;
    // The earlier value is kept, not assumed false, so a pass started within another leaves the
    // flag as it found it. The guard also empties the panel, on a stop or an exception as well as
    // at the end.
    const bool wasBatch = std::exchange(historico.lote, true);
    const auto restore = qScopeGuard([&] {
        historico.lote = wasBatch;
        view.show({});
    });

    int settled = 0;
    for (const Venda& row : g.DM.read().select(condition, searchOrder())) {
        // Checked between rows, so a row already begun is finished. Stopping drops the count but
        // undoes nothing: the rows worked before it keep their changes.
        if (view.stopRequested() && g.prompts.confirm(texts.stopQuestion, u"Confirmação"_s))
            return std::nullopt;
        view.show(texts.working + row[VEN_NUMERO]);
        if (!texts.howToStop.isEmpty())
            view.show(texts.howToStop);
        try {
            if (step(row))
                ++settled;
        } catch (const Abort&) {
            // Its reason was logged or shown.
        } catch (const platform::Error& error) {
            // The failure is logged under this row's number and the loop goes on; the row is not
            // counted, since the increment was never reached.
            station::GravaLog(g, u"001 - ERRO:  "_s + error.message() + u"NFC-e: "_s + row[VEN_NUMERO],
                              {.cupom = row[VEN_NUMERO]});
        }
    }
    return settled;
}

void ConsultarTodasNFCes(TG& g, Historico& historico, const Where<Venda>& condition, const BatchView& view)
{
    const std::optional<int> settled =
        runBatch(g, historico, condition,
                 {u"Confirma a consulta de todas as NFC-e(s) Selecionadas?"_s,
                  u"A Consulta Automática da NFC-e será Cancelada. Confirma ?"_s, u"Consultando NFC-e: "_s},
                 view, [&](const Venda& row) {
                     // A note without its key gets it again from its columns, when they have what it takes.
                     const bool isKeyed = hasKey(row) || (!row[VEN_NUMERO].trimmed().isEmpty() &&
                                                          !row[VEN_C02_CNPJ].trimmed().isEmpty());
                     // Rows left out here return false and stay out of the total. Of 10 rows, 2
                     // without the needed columns and 1 whose query throws leave 7 in the message.
                     if (!isKeyed || tookSeriesOfCancelled(row))
                         return false;
                     // Every note asked counts, whatever the authority answered.
                     ConsultarNFCe(g, historico, row);
                     return true;
                 });
    if (settled)
        g.prompts.ExibeMensagemSimples(
            u"Processamento realizado com sucesso. \"%1\" NFC-e atualizadas."_s.arg(*settled));
}

void EnviarNFCesContingencia(TG& g, Historico& historico, const Where<Venda>& condition, const BatchView& view)
{
    const std::optional<int> settled =
        runBatch(g, historico, condition,
                 {u"Confirma o Envio de Todas as NFC-e(s) Emitidas em Contingência ?"_s,
                  u"O Envio Automático da NFC-e será Cancelado. Confirma ?"_s, u"INICIANDO ENVIO DA NFC-e: "_s,
                  u"PRESSIONE ESC PARA CANCELAR O ENVIO AUTOMÁTICA DA NFC-e"_s},
                 view, [&](const Venda& row) {
                     // Of the guards' refusals, one is for a row cancelled at the sale screen: the authority may hold
                     // it, and only a query settles it.
                     if (recusa(Operacao::Enviar, row))
                         return false;
                     // Counts the row only when the sending reports success, so the final message
                     // can give fewer than the rows tried.
                     return sendInBatch(g, historico, row, view);
                 });
    if (settled)
        g.prompts.ExibeMensagemSimples(u"%1 NFC-e(s) Enviada(s) com Sucesso"_s.arg(*settled));
}

} // namespace history
