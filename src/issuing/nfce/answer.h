// What the tax authority's answer means for one NFC-e, and how a sale's header records it. Nothing here knows the
// station, so the closing, the sale screen's query and the contingency thread judge alike.
#pragma once

#include "data/schema/sale_header.h"
#include "station/fiscal_answer.h"

namespace sefaz {
class NotaFiscal;
class TDFeWebService;
class TPdvNFe;
} // namespace sefaz

namespace issuing {

using Answer = station::FiscalAnswer;
using Outcome = station::FiscalOutcome;

bool isAuthorisation(int cStat);

/// Runs an exchange, and takes what the service and its failure, if any, have to say; `outcome` is left to the caller.
Answer exchange(const sefaz::TDFeWebService& service, const std::function<void()>& run);
/// Sends the batch's one document as it is signed, and waits for the answer. Never throws.
Answer sendDocument(sefaz::TPdvNFe& component, const QString& lote);
/// Asks for a key. When the batch holds its signed document the digests must agree, and that document then gets the
/// protocol; an authorisation without a digest is then `Undecided`. Never throws.
Answer queryDocument(sefaz::TPdvNFe& component, const QString& key);

/// A stored key is outside input, which the central database, the back office or a restored backup may write: one
/// that is not 44 digits once trimmed could name a file outside its folder, or another note's.
class InvalidKey : public platform::Error {
    using Error::Error;
};
/// The row's access key, trimmed, to name a file by. Any other key throws `InvalidKey`, in the operator's words:
/// call it before making a folder.
QString keyAsFileName(const data::Venda& header);

/// Where the sale's XML file belongs: under the component's folder, by CNPJ and month of emission.
QString documentPath(const sefaz::TPdvNFe& component, const data::Venda& header, const QString& key);
/// Makes the batch hold the sale's signed document, from its row or else from its file. Null when neither has it.
sefaz::NotaFiscal* loadStoredDocument(sefaz::TPdvNFe& component, const data::Venda& header);

/// Writes what the answer settles, and nothing when it settles nothing. An authorisation stores the protocol, the
/// status and the XML of `document` (which may be null) and closes the sale; a cancellation stores its own and cancels
/// the sale; a denial stores its status. The export flag and the transmission date are the caller's.
void recordAnswer(data::Venda& header, const Answer& answer, const sefaz::NotaFiscal* document);

/// The columns that repeat an issued document's number, versions, emitter and totals, and its closing marks.
void AtualizarVendaParcial(data::Venda& header, const sefaz::NotaFiscal& document, const Answer& answer,
                           const QString& station);

} // namespace issuing
