/*
 * Runs an HTTPS server on its own thread and passes each POST to the handler. The port is reserved
 * for the life of the Listener, while the server exists only between start and stop, so a test can
 * take the service down and bring it back on the same port. The handler runs on the server's
 * threads, not on the caller's.
 */
#include "authority/listener.h"

#include "authority/owned.h"

#include <httplib.h>
#include <poll.h>

namespace authority {
namespace {

void shareAddress(int socket)
{
    const int on = 1;
    // The reservation already has this port bound. Linux lets a second socket bind it only if both
    // have this option and neither is listening.
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

Owned<BIO, BIO_free> reading(const QByteArray& pem)
{
    // The BIO reads the bytes in place, so pem must outlive it.
    return Owned<BIO, BIO_free>(BIO_new_mem_buf(pem.data(), int(pem.size())));
}

Owned<X509, X509_free> certificateIn(const QByteArray& pem)
{
    return Owned<X509, X509_free>(PEM_read_bio_X509(reading(pem).get(), nullptr, nullptr, nullptr));
}

bool setUpTls(SSL_CTX* context, const QByteArray& pem)
{
    const Owned<EVP_PKEY, EVP_PKEY_free> key(PEM_read_bio_PrivateKey(reading(pem).get(), nullptr, nullptr, nullptr));
    const unsigned char sessionContext[] = "authority";
    // A client that presents no certificate fails the handshake and never reaches the handler.
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
    // OpenSSL needs a session context to resume sessions when client certificates are verified.
    // The context takes its own references to key and certificates, so the owners here can free
    // theirs.
    return SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) &&
           SSL_CTX_set_session_id_context(context, sessionContext, sizeof sessionContext) &&
           SSL_CTX_use_certificate(context, certificateIn(pem).get()) && SSL_CTX_use_PrivateKey(context, key.get()) &&
           X509_STORE_add_cert(SSL_CTX_get_cert_store(context), certificateIn(rootPem()).get());
}

void serve(const Listener::Handler& handler, const httplib::Request& request, httplib::Response& response)
{
    const int socket = SSL_get_fd(request.ssl);
    const auto clientLeft = [socket] {
        pollfd watched{.fd = socket, .events = POLLRDHUP};
        // Waits up to 10 ms; a timeout means that the client is still there.
        return poll(&watched, 1, 10) > 0;
    };
    const HttpAnswer answer = handler({QByteArray::fromStdString(request.path),
                                       QByteArray::fromStdString(request.get_header_value("Content-Type")),
                                       QByteArray::fromStdString(request.body), clientLeft});
    if (answer.status == HttpAnswer::hangUp) {
        // Closes the connection beneath TLS, so the client gets no HTTP answer at all.
        shutdown(socket, SHUT_RDWR);
        return;
    }
    response.status = answer.status;
    response.set_content(answer.body.toStdString(), "application/soap+xml; charset=utf-8");
}

} // namespace

Listener::Listener(int port, ServerCertificate certificate, Handler handler)
    : reservation_(servers::HeldPort::Use::ForServer, port), pem_(serverPem(certificate)), handler_(std::move(handler))
{
}

Listener::~Listener()
{
    stop();
}

void Listener::start()
{
    if (server_)
        return;
    auto server = std::make_unique<httplib::SSLServer>([this](SSL_CTX& context) { return setUpTls(&context, pem_); });
    server->set_socket_options(shareAddress);
    server->set_tcp_nodelay(true);
    // An idle connection that was kept alive would hold `stop` back until it timed out.
    server->set_keep_alive_max_count(1);
    server->Post(".*", [this](const auto& request, auto& response) { serve(handler_, request, response); });
    if (!server->is_valid() || !server->bind_to_port("127.0.0.1", port()))
        throw std::runtime_error("cannot listen on port " + std::to_string(port()));

    // Moved only after binding succeeded, so a throw leaves the listener stopped. It must precede
    // the thread, which reaches the server through this member.
    server_ = std::move(server);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Until it runs, the server would ignore `stop`.
    while (!server_->is_running())
        std::this_thread::yield();
}

void Listener::stop()
{
    if (!server_)
        return;
    server_->stop();
    // The thread still uses the server until it is joined, so the reset comes last.
    thread_.join();
    server_.reset();
}

} // namespace authority
