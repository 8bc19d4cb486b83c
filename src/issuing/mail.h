// The station's e-mails: notices from its three accounts, and the NFC-e for the customer.
#pragma once

#include "platform/mail.h"

#include <optional>

namespace station {
class TG;
}

namespace issuing {

/// One message ready to leave. Nothing of it reaches the next.
struct Email {
    platform::MailAccount account;
    platform::MailMessage message;

    /// Throws `platform::MailError`.
    void send() const { platform::sendMail(account, message); }
};

// Each prepares a notice to its account's "Copia Oculta". A blank title or subject takes the account's default.
// They give nothing, after a message, when the notice cannot be made.
std::optional<Email> ConfiguraEmail(station::TG& g, const QString& title, const QString& subject, const QString& body,
                                    bool addDestination = true);
std::optional<Email> ConfiguraEmailCertificado(station::TG& g, const QString& title, const QString& subject,
                                               const QString& body);
std::optional<Email> ConfiguraEmailContingencia(station::TG& g, const QString& title, const QString& subject,
                                                const QString& body);

/// Has `g.NFe` send its mail from the main account.
void bindMail(station::TG& g);

/// The customer's name and the access key are read from the file.
struct EnvioNFCe {
    QString caminhoXML;
    /// Asked for when blank.
    QString destino;
    QString nomeEmitente;
    QString cnpjEmitente;
    /// VEN_A06_CHCANC.
    QString cancelamento = {};
};

/// Sends the XML and the receipt's PDF, leaving that document in `g.NFe`. False after a message; `Abort`, after one,
/// when the main account is not set up.
bool EnviaEmailNFCe(station::TG& g, const EnvioNFCe& envio);

} // namespace issuing
