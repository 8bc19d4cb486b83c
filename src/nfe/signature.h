// The XML-DSig group of a fiscal document: the empty one that a signer fills, and the one that it produced.
#pragma once

#include "nfe/codes/document.h"
#include "nfe/xml/element_writer.h"

namespace nfe {

enum class TSSLDgst : std::uint8_t { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };
using enum TSSLDgst;

/// The Signature element with empty values, referring to "#" + `URI`. `extraTagText` goes into its start tag as it is.
QString SignatureElement(QStringView URI, bool withCertificate, QStringView extraTagText = {}, TSSLDgst = dgstSHA1);

struct TSignature {
    QString URI; ///< With its "#".
    QString DigestValue;
    QString SignatureValue;
    QString X509Certificate;
    TGerador Gerador;

    void Clear();
    /// Whether a writer with that option adds this signature to its document.
    bool isWanted(TTagAssinatura) const;
    /// Writes the group into `Gerador`. False when that raised an alert, as any real certificate does by its length;
    /// the group is whole all the same.
    bool GerarXML();
    /// Appends the group to a document, indented if that is.
    void appendTo(TGerador& document);
    /// Takes the first of each value in the text.
    void readFrom(const QString& xml);
};

} // namespace nfe
