// Setting a fiscal-document component up for the NFC-e, and watching the certificate's expiry.
#pragma once

#include "data/sale/document_state.h"
#include "platform/error.h"

#include <optional>

namespace sefaz {
class TPdvNFe;
}

namespace station {
struct ConfiguracaoPDV;
struct Emitente;
class TG;
} // namespace station

namespace issuing {

using data::emissaoNormal;
using data::emissaoOffLine;

/// The program's version in documents and events.
inline const QString versaoAplicativo = u"2021.r011"_s;

struct MissingSetting {
    /// For the operator.
    QString message;
    /// Without the log's prefix.
    QString logText;
};

/// The first of the CSC, its identifier, the environment and the certificate that is not set.
std::optional<MissingSetting> missingNFCeSetting(const station::ConfiguracaoPDV& config, const QString& establishment);

/// Everything but the printout, the mail, the handlers and the emission form. It reads only its arguments and touches
/// no file, so a thread may call it with its own copies; the same values again do not reload the certificate.
void configureComponent(sefaz::TPdvNFe& component, const station::ConfiguracaoPDV& config,
                        const station::Emitente& emitente);

/// `ConfiguraSAT`, then all of `g.NFe` and its folders. A missing value is shown, logged and refused with `Abort`.
void ConfiguraNFCe(station::TG& g, qint64 tipoEmissao = emissaoNormal);

/// Warns of a certificate that expires within 30 days, and e-mails about an expired one. Returns the expiry date in
/// both cases, the error's text when it cannot be read, and otherwise nothing. Never throws.
QString VerificaValidadeCertificado(station::TG& g, bool force);

/// With the expiry date that the last check found. A blank title takes the account's. A failure is only logged.
void EnviaEmailCertificado(station::TG& g, const QString& title = {});

} // namespace issuing
