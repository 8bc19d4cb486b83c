// An HTTPS server on a loopback port of its own, for clients with a certificate of the test certification authority.
#pragma once

#include "authority/certificates.h"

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

    int port() const { return port_; }
    void start();
    /// Waits for the requests being handled.
    void stop();

private:
    int port_ = 0;
    int reservation_ = -1;
    QByteArray pem_;
    Handler handler_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
};

} // namespace authority
