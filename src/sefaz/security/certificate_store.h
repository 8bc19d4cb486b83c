// The certificates installed on the station: the PFX files of a folder, then the tokens.
#pragma once

#include "platform/clock.h"
#include "sefaz/security/certificate.h"
#include "sefaz/security/ssl_settings.h"

#include <QStringList>

namespace sefaz {

struct TListaCertificados {
    std::vector<TDadosCertificado> Items;
    /// One line for each file that did not open, with the reason. A PFX shows nothing without its password.
    QStringList unopened;
};

/// The password is tried on files only, never on a token.
TListaCertificados LerCertificadosStore(const CertificateStore&, const QString& password,
                                        const platform::Clock& = platform::systemClock());

/// The message of a failed search names the files that did not open; it is a `WrongPassword` when one refused it.
Certificate findCertificate(const CertificateStore&, const QString& serial, const QString& password);

} // namespace sefaz
