// XML signatures, judged by xmlsec.
#pragma once

#include "authority/xml.h"

namespace authority {

/// Prepares libxml2 and xmlsec for use on any thread. Only the first call does anything.
void initialiseXmlSecurity();

/// Throws a `Status` unless the document's Signature covers its element `signedName` and was made with a certificate
/// of the company that `cnpj` belongs to.
void checkSignature(const XmlDocument&, const QByteArray& signedName, const QByteArray& cnpj);

} // namespace authority
