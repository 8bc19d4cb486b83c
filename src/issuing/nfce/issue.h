// The sale in progress becomes an NFC-e: authorised, or issued off line under a new number when the tax authority is
// out of reach. `ConfiguraNFCe` comes first.
#pragma once

#include "issuing/closing.h"
#include "issuing/nfce/answer.h"

namespace issuing {

/// The payment screen's closing, after the discount and the surcharge were apportioned. True when the sale is closed
/// with its document, whose number is then `g.venda.NumeroCupom`; the caller goes on to `Atualiza_Retaguarda`.
/// False, after the reason was shown or logged, leaves a sale open: that may be the off-line copy, under its own
/// number. Never throws.
bool GerarXMLVenda_NFCe(station::TG& g, const Fechamento& fechamento = {});

struct Emissao {
    /// The additional information.
    QString texto = {};
    /// Off, the document is only saved, and its key queried.
    bool enviar = true;
    /// The sale's own time of emission, in place of the present.
    bool manterHora = false;
    /// The closing left debit receipts to be printed after the document's.
    bool comprovantes = false;
    /// For the closing of an off-line copy.
    Fechamento fechamento = {};
    /// Off, the admissions are not made: the back office holds the sale's already.
    bool ingressos = true;
};

/// Fills, signs, sends, records, prints and e-mails. A sale that cannot become a document is refused with `Abort`.
bool GeraNFCe(station::TG& g, const Emissao& emissao);

/// Closes the sale in progress as a first attempt, linked to an open copy of type 9 under the first unused number
/// above it, which becomes the sale in progress. All or nothing: false, with a log line, leaves it open as it was.
bool GeraContingencia(station::TG& g);

/// Tells the operator that an open copy left by `GeraContingencia` must be closed as it is, on whatever day: should its
/// first attempt have been authorised, nothing but a document of the same sale can take that one's place.
QString offlineCopyWarning(const data::Venda& header);

/// The sale screen's query: asks the authority for the open sale's key and saves what that settles. An authorised or
/// cancelled sale is then finished, and waits for `Atualiza_Retaguarda`; any other loses its transmission date, which
/// releases it. Shows nothing. Throws only when the sale cannot be saved.
Answer ConsultaVendaAtual(station::TG& g);

/// The access key that a header's own columns give, for a note stored without one.
QString accessKeyOf(const station::TG& g, const data::Venda& header);
/// What the operator is told of a query's answer.
QString verdictOf(const Answer& answer);

/// Tells the operator to query the sale, which was transmitted, before anything else is done with it.
QString transmissionWarning(const data::Venda& header);

} // namespace issuing
