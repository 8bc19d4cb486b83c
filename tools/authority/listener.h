// An HTTPS server on a loopback port of its own, for clients with a certificate of the test certification authority.
#pragma once

#include "authority/certificates.h"
#include "servers/devices.h"

#include <functional>
#include <memory>
#include <thread>

namespace httplib {
class SSLServer;
}

namespace authority {

struct HttpRequest {
    QByteArray path;
    QByteArray contentType;
    QByteArray body;
    std::function<bool()> clientLeft; ///< waits a moment for the client to close the connection
};

struct HttpAnswer {
    static constexpr int hangUp = 0;

    int status = hangUp;
    QByteArray body;
};

class Listener {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;

    /// Takes the port (a free one for 0) and keeps it from others, also while it is not listening.
    Listener(int port, ServerCertificate, Handler);
    ~Listener();

    int port() const { return reservation_.number(); }
    void start();
    /// Waits for the requests being handled.
    void stop();

private:
    /// Bound without listening, so that connections are refused and the system gives the port to nobody else.
    servers::HeldPort reservation_;
    QByteArray pem_;
    Handler handler_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
};

} // namespace authority
