// One HTTPS exchange, or a download over HTTP. The server's chain, name and dates are always verified, as its
// connection or the session that it resumes begins.
#pragma once

#include "sefaz/errors.h"
#include "sefaz/security/ssl_settings.h"

#include <memory>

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

/// The TLS sessions of earlier exchanges, which a later connection to the same server resumes in place of a whole
/// handshake. They belong to one client certificate, which the server saw as they began, and to one folder of trusted
/// roots, under which the server was verified: sessions made under another folder are forgotten. For one thread.
class TlsSessions {
public:
    TlsSessions();
    TlsSessions(TlsSessions&&) noexcept;
    TlsSessions& operator=(TlsSessions&&) noexcept;
    ~TlsSessions();

    struct Cache;
    Cache& under(const QString& authorities);

private:
    std::unique_ptr<Cache> cache_;
};

/// Presents `client`, when given, with its whole chain, resuming one of `sessions` when it can. Failures are in the
/// response.
HttpResponse exchange(HttpRequest, const ConnectionSettings&, const Certificate* client,
                      TlsSessions* sessions = nullptr);

} // namespace sefaz
