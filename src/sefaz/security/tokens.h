// Certificates on smart cards and USB tokens, through a PKCS#11 library. A library that is absent has no tokens.
#pragma once

#include "sefaz/security/certificate.h"

#include <optional>

namespace sefaz {

/// Without their keys, so no PIN is needed.
std::vector<Certificate> tokenCertificates(const QString& module);

/// The PIN is presented once for as long as any thread holds the key, and a PIN that the token has refused is never
/// presented to it again, because a few wrong ones lock it.
std::optional<Certificate> openTokenCertificate(const QString& module, const QString& serial, const QString& pin);

} // namespace sefaz
