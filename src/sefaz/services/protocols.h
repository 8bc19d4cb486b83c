// Gives a document the protocol that the authority answered, whichever service brought it.
#pragma once

#include "sefaz/batch.h"
#include "sefaz/messages/answers.h"
#include "sefaz/services/web_service.h"

namespace sefaz {

/// Throws a `Failure::DigestMismatch` when the protocol is for other content and the settings ask for the check.
void checkDigest(const NotaFiscal&, const TProtDFe&, const TConfiguracoesNFe&, Qt::CaseSensitivity);

/// The protocol's fields, without its XML.
void copyProtocol(NotaFiscal&, const TProtDFe&);

/// Makes the document's XML the nfeProc of that layout version, with both parts as they were sent and received.
void wrapWithProtocol(NotaFiscal&, const QString& protocolXml, const QString& version);

/// Rewrites the file that the document came from, and saves it under its standard name.
void saveProcessed(NotaFiscal&, TPdvNFe&);

/// What the integrator records about the document that a request concerns.
void describeForIntegrator(const NotaFiscal&, IntegratorRequest&);

} // namespace sefaz
