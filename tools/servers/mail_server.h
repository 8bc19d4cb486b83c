// A real SMTP server (aiosmtpd) on loopback that demands a login and keeps what it receives.
#pragma once

#include "platform/mail.h"

#include <QProcess>
#include <QTemporaryDir>

namespace servers {

class MailServer {
public:
    explicit MailServer(platform::MailSecurity = platform::MailSecurity::StartTls);
    ~MailServer();

    /// An account that can send through it, trusting its self-signed certificate.
    const platform::MailAccount& account() const { return account_; }

    /// The messages so far, as Python's own parser read them. `bcc` holds the envelope's recipients that no
    /// header names.
    std::vector<platform::MailMessage> received() const;

private:
    QTemporaryDir folder_;
    platform::MailAccount account_;
    QProcess process_;
};

} // namespace servers
