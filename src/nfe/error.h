// The failures of fiscal documents and of their exchange with the tax authority.
#pragma once

#include "platform/error.h"

namespace nfe {

/// Callers choose what to do by this, never by the message.
enum class Failure {
    Other,              ///< Wrong settings or wrong use; nothing was sent.
    Transport,          ///< No usable answer came, so the authority may or may not have acted on the request.
    ClientCertificate,  ///< The shop's certificate is missing, locked, expired or another company's; nothing was sent.
    CertificateRefused, ///< The server turned the certificate away, or its key failed, as the connection was made.
    SchemaMissing,      ///< The schemas are absent or damaged, which says nothing about the document.
    InvalidDocument,    ///< The document or event is malformed or breaks its schema; nothing was sent.
    FileWrite,          ///< A file was not saved. An answer that had already come is in the result fields.
    StatusCode,         ///< The authority answered, with `cStat`.
    DigestMismatch,     ///< The authority holds other content under the document's key.
};

class EPdvDFeException : public platform::Error {
public:
    explicit EPdvDFeException(const QString& message, Failure kind = Failure::Other, int cStat = 0)
        : Error(message), kind(kind), cStat(cStat)
    {
    }

    Failure kind;
    int cStat;
};

class EPdvNFeException : public EPdvDFeException {
    using EPdvDFeException::EPdvDFeException;
};

} // namespace nfe
