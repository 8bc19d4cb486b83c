// The cancellation of an authorised NFC-e from the history, and the bookkeeping that follows it (`give_back.h`), then
// the receipt.
#pragma once

#include "data/schema/sale_header.h"
#include "history/give_back.h"

#include <QStringList>

#include <functional>

namespace station {
class TG;
}

namespace history {

/// How the screen runs an operation. The last justification typed outlives the screen: `TG::JustificativaNFCe`.
struct Historico {
    /// The automatic processing: no message, and the event goes even when the status fails.
    bool automatico = false;
    /// A batch: refusals are logged instead of shown.
    bool lote = false;
};

/// The warning that a card payment is not reversed here, as the single operations and the passes word it.
inline const QString avisoTEF = u"Essa venda foi finalizada utilizando TEF. Para cancelar a operação do cartão, você "
                                "deve executar as funções administrativas."_s;
inline const QString avisoTEFLote = u"Essa venda foi finalizada utilizando TEF. Para cancelar a operação do Cartão, "
                                    "você deve executar as Funções Administrativas."_s;
/// Logs `text` for a sale paid by card whose card rows are stored, and with `show` tells it too, after "ATENÇÃO !!! ".
void warnOfCards(station::TG& g, const data::Venda& row, const QString& text, bool show);

/// Refuses, after its message, a row that the local files still hold: their next save would undo a change here.
void requireStored(station::TG& g, const data::Venda& row);

/// F9 on `selected`. Refusals are shown and thrown as `Abort`; a service out of operation calls `whenServiceDown`
/// first. Returns the row as it was recorded; nothing when the operator gave up or the authority did not cancel it,
/// which has then been told.
std::optional<data::Venda> CancelarNFCe(station::TG& g, Historico& historico, const data::Venda& selected,
                                        const std::function<void()>& whenServiceDown = {});

/// Sends the cancellation event of the stored `row` with `justificativa`, and records what the authority then
/// holds with its give-backs. In a batch (`historico.lote`) a refusal is logged, else shown. Nothing when the note
/// stays authorised.
std::optional<data::Venda> cancelWithEvent(station::TG& g, Historico& historico, const data::Venda& row,
                                           const QString& justificativa);

/// Settles what the station's F9 asked and never recorded, as after a crash between the event and its record: a note
/// that the authority holds cancelled is recorded so, with its give-backs and receipt, and told; one that it holds
/// authorised no longer asks. A note that the query cannot settle is left to F9. Never throws: a failure is logged.
void completeAskedCancellations(station::TG& g, Historico& historico);

/// Records a cancellation that the authority registered (`cStat`, `protocol`, `xml`) in the stored row of `before`:
/// the row, and the stock and balance that its sale booked, in one transaction, noting the cash and the tickets that
/// remain. Then gives those back. Returns the row as recorded.
/// The receipt prints unless `printReceipt` is off, as in the passes.
data::Venda recordCancellation(station::TG& g, const data::Venda& before, int cStat, const QString& protocol,
                               const QString& xml, const QString& justificativa, bool printReceipt = true);
/// The cancellation's or voiding's receipt, in the printer's tags.
QStringList comprovanteCancelamento(station::TG& g, const data::Venda& row);
/// Prints it; a failure is shown and swallowed.
void ImprimirComprovanteCancelamento(station::TG& g, const data::Venda& row);

} // namespace history
