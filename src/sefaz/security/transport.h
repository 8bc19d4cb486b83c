// One HTTPS exchange, or a download over HTTP. The server's chain, name and dates are always verified.
#pragma once

#include "sefaz/errors.h"
#include "sefaz/security/ssl_settings.h"

namespace sefaz {

struct Certificate;

struct HttpRequest {
    QString url;
    /// Empty makes a GET.
    QByteArray body;
    QString mimeType, soapAction, authorization;
    /// Only a download may go over plain HTTP; a web service is called over HTTPS alone.
    bool allowsPlainHttp = false;
};

/// The numbers that the logs and the support staff know a failed exchange by.
enum InternalError {
    NoInternalError = 0,
    TimedOut = 12002,
    InvalidAddress = 12005,
    NameNotResolved = 12007,
    CannotConnect = 12029,
    ConnectionAborted = 12030,
    ConnectionReset = 12031,
    SecureChannelError = 12157,
    InsecureRedirection = 12168,
    ClientCertificateRefused = 12169,
    ServerNotVerified = 12175,
    ClientKeyUnusable = 12186,
};

struct HttpResponse {
    int status = 0;
    /// Of the last redirection only; what had arrived, when the exchange failed.
    QByteArray body;
    InternalError error = NoInternalError;
    /// Empty without an error.
    QString description;

    bool accepted() const { return status >= 200 && status <= 202; }
    Failure failure() const;
};

/// Presents `client`, when given, with its whole chain. Failures are in the response.
HttpResponse exchange(HttpRequest, const ConnectionSettings&, const Certificate* client);

} // namespace sefaz
