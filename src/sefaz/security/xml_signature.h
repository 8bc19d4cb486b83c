// Enveloped XML-DSig signatures, with Canonical XML 1.0.
#pragma once

#include "sefaz/security/certificate.h"
#include "sefaz/security/verdict.h"

namespace sefaz {

struct SignatureTarget {
    /// Receives the signature as its last child; empty stands for the root.
    QString docElement;
    /// What is signed, when it has an identifier; otherwise the whole document is.
    QString infElement;
    /// Goes into the start tag of the signature as it is.
    QString IdSignature;
    QString idAttribute = u"Id"_s;
};

/// Replaces an earlier signature. The result has no line break, no empty element in the short form, and a declaration
/// only when the text declared UTF-8.
QString signXml(const QString& xml, const SignatureTarget&, const Certificate&, TSSLDgst);

/// Checks the signature against the certificate inside it; whether that is to be trusted is not asked.
Verdict verifyXml(const QString& xml, const QString& infElement);

} // namespace sefaz
