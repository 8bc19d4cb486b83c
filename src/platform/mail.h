// Outgoing e-mail. A message is a value, so nothing carries over from one to the next.
#pragma once

#include "platform/error.h"

#include <QByteArray>
#include <QStringList>

#include <chrono>
#include <vector>

namespace platform {

class MailError : public Error {
    using Error::Error;
};

enum class MailSecurity { None, StartTls, ImplicitTls };

struct MailAccount {
    QString host;
    int port = 0; ///< 0 takes the usual port of the chosen security.
    QString user; ///< Empty sends without logging in.
    QString password;
    MailSecurity security = MailSecurity::StartTls;
    /// A PEM file of authorities to trust besides the system's. The server is always verified.
    QString trustedCertificates;
    std::chrono::milliseconds timeout = std::chrono::seconds(30);
};

struct MailAttachment {
    QString name;
    QByteArray content;
};

struct MailMessage {
    QString from;
    QString fromName;
    /// Each entry holds one address, or several separated by ";" or ",".
    QStringList to, cc, bcc, replyTo;
    QString subject;
    QString text;
    QString html; ///< When given, offered as an alternative to `text`.
    std::vector<MailAttachment> attachments;
};

/// Sends and waits for the server's acceptance. Throws `MailError`, also for a line break in an address or subject.
void sendMail(const MailAccount&, const MailMessage&);

} // namespace platform
