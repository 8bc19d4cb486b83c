/*
 * Performs one HTTP exchange through libcurl, following redirections itself so that it can decide
 * what each new address receives. `exchange` makes a new `Transfer` for each hop; its constructor
 * sets what depends on the settings, and `run` sets what depends on the request. Network failures
 * come back inside the `HttpResponse`, with an error and a description, and are not thrown.
 * `TlsSessions` can outlive the transfers and lets later handshakes resume earlier sessions.
 */
#include "sefaz/security/transport.h"

#include "platform/curl.h"
#include "platform/one_of.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "sefaz/security/certificate.h"

#include <QUrl>

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace sefaz {
namespace {

using namespace std::chrono;

constexpr int maxRedirections = 10;
// 64 MiB.
constexpr qsizetype maxAnswerSize = 64 << 20;
/// Resolving, connecting, sending and receiving may each take the time-out.
constexpr long timedPhases = 4;
constexpr const char* keyExchangeGroups = "X25519:P-256:P-384:P-521";

InternalError internalErrorOf(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return NoInternalError;
    case CURLE_OPERATION_TIMEDOUT:
    // The callback that aborts is `watchSilence`, so an abort means that the server was silent too
    // long.
    case CURLE_ABORTED_BY_CALLBACK:
        return TimedOut;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return InvalidAddress;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return NameNotResolved;
    case CURLE_COULDNT_CONNECT:
        return CannotConnect;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return ConnectionReset;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
        return SecureChannelError;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return ServerNotVerified;
    case CURLE_SSL_CERTPROBLEM:
        return ClientKeyUnusable;
    default:
        // An answer over the size limit ends here too, as libcurl reports it as a write error.
        return ConnectionAborted;
    }
}

// The error must be a real one: `NoInternalError` has no text, and `at` would throw.
QString describe(InternalError error, const QString& detail)
{
    static const std::map<InternalError, QStringView> texts = {
        {TimedOut, u"TimeOut de Requisição"},
        {InvalidAddress, u"O endereço do servidor é inválido"},
        {NameNotResolved, u"O nome do servidor não pode ser resolvido"},
        {CannotConnect, u"Conexão com o Servidor falhou"},
        {ConnectionAborted,
         u"A conexão com o servidor foi redefinida ou encerrada, ou um protocolo SSL incompatível foi encontrado"},
        {ConnectionReset, u"A conexão com o servidor foi redefinida"},
        {SecureChannelError, u"Erro relacionado ao Canal Seguro"},
        {InsecureRedirection, u"O servidor redirecionou a requisição para um endereço sem HTTPS"},
        {ClientCertificateRefused, u"O certificado fornecido não é válido"},
        {ServerNotVerified,
         u"Um ou mais erros foram encontrados no certificado Secure Sockets Layer (SSL) enviado pelo servidor"},
        {ClientKeyUnusable, u"Falha ao obter a Chave Privada do Certificado para comunicação segura"},
    };
    const QString text = u"Erro: %1 - %2"_s.arg(QString::number(error), texts.at(error));
    return detail.isEmpty() ? text : text + lineBreak + detail;
}

void trustFolder(X509_STORE* store, const QString& folder)
{
    X509_LOOKUP* lookup = X509_STORE_add_lookup(store, X509_LOOKUP_file());
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
        const QByteArray path = QFile::encodeName(file.filePath());
        // Each file is tried as PEM and then as DER. One that is neither is skipped.
        if (!X509_load_cert_file(lookup, path.constData(), X509_FILETYPE_PEM))
            X509_load_cert_file(lookup, path.constData(), X509_FILETYPE_ASN1);
    }
    // The failed attempts leave errors in the thread's queue, which OpenSSL consults to judge the
    // handshake that follows.
    ERR_clear_error();
}

// The certificate goes before the key because OpenSSL checks the key against the certificate
// already set. `add1` takes a reference of its own, so the chain stays the caller's.
bool present(SSL_CTX* context, const Certificate& client)
{
    return SSL_CTX_use_certificate(context, client.x509.get()) == 1 &&
           SSL_CTX_use_PrivateKey(context, client.key.get()) == 1 &&
           std::ranges::all_of(client.chain,
                               [&](const auto& issuer) { return SSL_CTX_add1_chain_cert(context, issuer.get()) == 1; });
}

struct ReleaseShare {
    void operator()(CURLSH* share) const { curl_share_cleanup(share); }
};

} // namespace

// Sessions together with the folder of authorities under which their servers were verified.
struct TlsSessions::Cache {
    QString authorities;
    std::unique_ptr<CURLSH, ReleaseShare> share;
};

// Defaulted here, below the definition of `Cache`, because destroying one needs the complete type.
TlsSessions::TlsSessions() = default;
TlsSessions::TlsSessions(TlsSessions&&) noexcept = default;
TlsSessions& TlsSessions::operator=(TlsSessions&&) noexcept = default;
TlsSessions::~TlsSessions() = default;

// A resumed session skips the check of the server's certificate, so a change of folder discards
// the sessions made under the old one. The share has no lock functions: exchanges that use the
// same sessions must not run on several threads at once.
TlsSessions::Cache& TlsSessions::under(const QString& authorities)
{
    if (!cache_ || cache_->authorities != authorities) {
        std::unique_ptr<CURLSH, ReleaseShare> share(curl_share_init());
        if (!share || curl_share_setopt(share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) != CURLSHE_OK)
            throw std::bad_alloc();
        cache_ = std::make_unique<Cache>(Cache{authorities, std::move(share)});
    }
    return *cache_;
}

namespace {

/// One request on a connection of its own.
class Transfer {
public:
    // libcurl is given `this` for its callbacks, so the object must stay where it was made. The
    // settings, the client certificate and the sessions must outlive it.
    Transfer(const ConnectionSettings& settings, const Certificate* client, TlsSessions* sessions)
        : settings_(settings), client_(client), authorities_(platform::mapPath(settings.PathAC))
    {
        setTimeOuts();
        setProxy();
        if (sessions)
            set(CURLOPT_SHARE, sessions->under(authorities_).share.get());
    }

    // Meant for one call per object, since the body and the refusal flag are not reset. On failure
    // the response still carries the status and the bytes received so far; the status is 0 if no
    // answer arrived.
    HttpResponse run(const HttpRequest& request)
    {
        setSecurity(request.allowsPlainHttp);
        setRequest(request);
        const CURLcode code = curl_easy_perform(curl_.get());
        long status = 0;
        curl_easy_getinfo(curl_.get(), CURLINFO_RESPONSE_CODE, &status);
        HttpResponse response{.status = static_cast<int>(status), .body = body_, .error = internalErrorOf(code)};
        // libcurl reports a refused client certificate as a general handshake or receive error.
        // The alert that `noteAlert` saw is more exact and replaces it, but just when the exchange
        // has failed.
        if (response.error && clientRefused_)
            response.error = ClientCertificateRefused;
        if (response.error)
            response.description = describe(response.error, detailOf(response.error));
        return response;
    }

    // Valid after `run`. Anything from the first semicolon on is dropped, so `/a;x=1` gives `/a`;
    // without the header the result is empty.
    QString location() const
    {
        curl_header* header = nullptr;
        if (curl_easy_header(curl_.get(), "Location", 0, CURLH_HEADER, -1, &header) != CURLHE_OK)
            return {};
        return QString::fromUtf8(header->value).section(u';', 0, 0).trimmed();
    }

private:
    template <class Value>
    void set(CURLoption option, Value value)
    {
        curl_easy_setopt(curl_.get(), option, value);
    }
    // The temporary buffer may go at the end of the statement because libcurl copies string
    // options. `CURLOPT_POSTFIELDS` is an exception and is set from the request's own body.
    void set(CURLoption option, const QString& text) { set(option, text.toUtf8().constData()); }

    void setTimeOuts()
    {
        // With 5000, connecting may take 5 seconds and the whole exchange 20, or 5 with
        // `TimeOutPorThread`; `watchSilence` ends it sooner after 5 seconds without traffic. Zero
        // or less leaves libcurl's defaults and no watch on silence.
        const long limit = settings_.TimeOut;
        if (limit <= 0)
            return;
        set(CURLOPT_CONNECTTIMEOUT_MS, limit);
        set(CURLOPT_TIMEOUT_MS, settings_.TimeOutPorThread ? limit : limit * timedPhases);
        set(CURLOPT_NOPROGRESS, 0L);
        set(CURLOPT_XFERINFODATA, this);
        set(CURLOPT_XFERINFOFUNCTION, &watchSilence);
    }

    void setSecurity(bool allowsPlainHttp)
    {
        set(CURLOPT_PROTOCOLS_STR, allowsPlainHttp ? "http,https" : "https");
        // The library's own order here would offer P-384 first, whose key exchange costs each side a millisecond or
        // more; the curves that the servers may still ask for stay on the list.
        set(CURLOPT_SSL_EC_CURVES, keyExchangeGroups);
        if (settings_.SSLType == TSSLType::LT_TLSv1_3)
            set(CURLOPT_SSLVERSION, long{CURL_SSLVERSION_TLSv1_3});
        // The system's hashed folder has the same roots as its bundle, and is not parsed whole for each request.
        set(CURLOPT_CAINFO, static_cast<const char*>(nullptr));
        set(CURLOPT_CAPATH, X509_get_default_cert_dir());
        set(CURLOPT_SSL_CTX_DATA, this);
        set(CURLOPT_SSL_CTX_FUNCTION, &prepareTls);
    }

    void setProxy()
    {
        // Without a host nothing is set, and libcurl looks for a proxy in the environment. The
        // user is handled apart, so the credentials also serve a proxy found that way.
        if (!platform::isBlank(settings_.ProxyHost)) {
            set(CURLOPT_PROXY, settings_.ProxyHost.trimmed());
            set(CURLOPT_PROXYPORT, settings_.ProxyPort.toLong());
            set(CURLOPT_NOPROXY, "localhost");
        }
        if (!platform::isBlank(settings_.ProxyUser)) {
            set(CURLOPT_PROXYAUTH, CURLAUTH_ANY);
            set(CURLOPT_PROXYUSERNAME, settings_.ProxyUser);
            set(CURLOPT_PROXYPASSWORD, settings_.ProxyPass);
        }
    }

    void addHeader(const QString& line)
    {
        // `simplified` turns line breaks into blanks, so a value cannot start another header line.
        // libcurl takes the list and gives back its head, hence the release and reset.
        headers_.reset(curl_slist_append(headers_.release(), line.simplified().toUtf8().constData()));
    }

    void setRequest(const HttpRequest& request)
    {
        // An empty `Expect` stops libcurl from announcing a large body and waiting for the
        // server's consent before sending it.
        addHeader(u"Expect:"_s);
        if (!request.authorization.isEmpty())
            addHeader(u"Authorization: "_s + request.authorization);
        if (!request.mimeType.isEmpty())
            addHeader(u"Content-Type: "_s + request.mimeType + u"; charset=utf-8"_s);
        addHeader(u"Accept-Charset: utf-8"_s);
        if (!request.soapAction.isEmpty())
            addHeader(u"SOAPAction: "_s + quoted(request.soapAction));

        set(CURLOPT_URL, request.url);
        set(CURLOPT_HTTP_VERSION, long{CURL_HTTP_VERSION_1_1});
        set(CURLOPT_USERAGENT, "WinHTTP Pdv/1.0");
        set(CURLOPT_HTTPHEADER, headers_.get());
        set(CURLOPT_ERRORBUFFER, errorText_);
        set(CURLOPT_WRITEDATA, this);
        set(CURLOPT_WRITEFUNCTION, &receive);
        // A body makes the request a POST; without one it stays a GET. The explicit size lets the
        // body contain zero bytes, and the body must live until `run` returns.
        if (!request.body.isEmpty()) {
            set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{request.body.size()});
            set(CURLOPT_POSTFIELDS, request.body.constData());
        }
    }

    QString detailOf(InternalError error) const
    {
        // `errorText_` is filled by libcurl during the transfer. A time-out is described by its
        // own text alone.
        const QString detail = error == TimedOut ? QString() : QString::fromUtf8(errorText_);
        if (error != ServerNotVerified)
            return detail;
        return detail + lineBreak + u"Verifique se as raízes da ICP-Brasil estão na pasta "_s + authorities_;
    }

    static size_t receive(char* bytes, size_t, size_t size, Transfer* self)
    {
        self->body_.append(bytes, static_cast<qsizetype>(size));
        // Returning less than was offered makes libcurl stop. Exactly 64 MiB still passes; one
        // byte more does not.
        return self->body_.size() > maxAnswerSize ? 0 : size;
    }

    // A change in the bytes moved restarts the clock, and a non-zero result aborts. With a limit
    // of 5000, traffic that stops at second 2 ends the exchange at the first call from second 7
    // on. Time before the first byte counts from the construction of the object.
    static int watchSilence(Transfer* self, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent)
    {
        const auto now = steady_clock::now();
        if (std::exchange(self->bytesMoved_, received + sent) != received + sent)
            self->lastActivity_ = now;
        return now - self->lastActivity_ >= milliseconds(self->settings_.TimeOut);
    }

    // libcurl calls this once its own options are in the context and before the handshake. The
    // folder's authorities join those of the system instead of replacing them.
    static CURLcode prepareTls(CURL*, SSL_CTX* context, Transfer* self)
    {
        trustFolder(SSL_CTX_get_cert_store(context), self->authorities_);
        if (!self->client_)
            return CURLE_OK;
        // The info callback has no parameter for user data, so the context carries the object to
        // it.
        SSL_CTX_set_app_data(context, self);
        SSL_CTX_set_info_callback(context, &noteAlert);
        // This code becomes `ClientKeyUnusable`, which `failure` reports as a refused certificate.
        return present(context, *self->client_) ? CURLE_OK : CURLE_SSL_CERTPROBLEM;
    }

    /// Only the server's alert tells its refusal of our certificate from any other broken handshake.
    static void noteAlert(const SSL* connection, int event, int alert)
    {
        static constexpr int refusals[] = {SSL_AD_BAD_CERTIFICATE,     SSL_AD_UNSUPPORTED_CERTIFICATE,
                                           SSL_AD_CERTIFICATE_REVOKED, SSL_AD_CERTIFICATE_EXPIRED,
                                           SSL_AD_CERTIFICATE_UNKNOWN, SSL_AD_UNKNOWN_CA};
        // OpenSSL packs the level above the description: a fatal alert 42 arrives as 0x22A, and
        // the mask leaves 0x2A, which is 42.
        if (event == SSL_CB_READ_ALERT && std::ranges::count(refusals, alert & 0xFF))
            static_cast<Transfer*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(connection)))->clientRefused_ = true;
    }

    const ConnectionSettings& settings_;
    const Certificate* client_;
    const QString authorities_;
    QByteArray body_;
    char errorText_[CURL_ERROR_SIZE] = {};
    bool clientRefused_ = false;
    curl_off_t bytesMoved_ = 0;
    steady_clock::time_point lastActivity_ = steady_clock::now();
    platform::curl::List headers_;
    // Declared last and so destroyed first, while the header list and the error buffer that it
    // points to still exist.
    platform::curl::Handle curl_ = platform::curl::makeHandle();
};

bool isRedirection(int status)
{
    return platform::isOneOf(status, {301, 302, 303, 307});
}

} // namespace

// Just the two errors about our own certificate count as its refusal. Anything else is a transport
// failure, including an exchange that ended without an internal error.
Failure HttpResponse::failure() const
{
    return error == ClientCertificateRefused || error == ClientKeyUnusable ? Failure::CertificateRefused
                                                                           : Failure::Transport;
}

// The request is taken by value because each redirection rewrites it. A null client presents no
// certificate, and null sessions mean that no handshake is resumed from an earlier exchange.
HttpResponse exchange(HttpRequest request, const ConnectionSettings& settings, const Certificate* client,
                      TlsSessions* sessions)
{
    for (int redirections = 0;; ++redirections) {
        Transfer transfer(settings, client, sessions);
        HttpResponse response = transfer.run(request);
        const QString location = transfer.location();
        // After ten redirections the eleventh answer is returned as it is, even if it redirects
        // again.
        if (response.error || !isRedirection(response.status) || location.isEmpty() || redirections == maxRedirections)
            return response;

        const QUrl from(request.url);
        const QUrl to = from.resolved(QUrl(location.startsWith(u"www.") ? u"//"_s + location : location));
        // Checked before the next request is sent, so nothing goes out unencrypted after an HTTPS
        // address.
        if (from.scheme() == u"https" && to.scheme() != u"https") {
            response.error = InsecureRedirection;
            response.description = describe(InsecureRedirection, to.toString());
            return response;
        }
        request.url = to.toString(QUrl::FullyEncoded);
        // Credentials go to the first address alone, whatever the kind of redirection.
        request.authorization.clear();
        // A 307 repeats the method, body and remaining headers. The others become a GET without a
        // body, with the other fields back at their defaults.
        if (response.status != 307)
            request = {.url = request.url, .mimeType = u"text/html"_s};
    }
}

} // namespace sefaz
