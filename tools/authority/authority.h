// A stand-in for the tax authority: an HTTPS server on loopback that demands a client certificate, judges NFC-e of
// layout 4.00 as the real one does and remembers them. It shares no code with the program that it judges.
#pragma once

#include "authority/certificates.h"
#include "authority/records.h"
#include "authority/schemas.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace authority {

struct Options {
    /// Keeps the memory and the files for clients from one run to the next. By default a temporary folder.
    QString folder;
    int port = 0; ///< 0 takes a free one
    QString schemaFolder = schemasInUse().folder;
    int cscId = 1;
    QString csc = QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123");
    ServerCertificate certificate = ServerCertificate::Trusted;
    /// Stamps the answers, and judges the times of documents and events by `timeRules`, on the server's threads: a
    /// test gives it its own clock.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
};

/// What to do with a request in place of answering it properly.
struct Fault {
    enum Kind {
        Refuse,    ///< answers `cStat` and `xMotivo` and records nothing; for a document or an event, inside 104 or 128
        Deny,      ///< gives a sound document a protocol with `cStat`: by default 302; 150 is a late authorisation. Of
                   ///< an event, registers it with `cStat`, by default 155, as a late cancellation
        Queue,     ///< answers a synchronous batch with 103 and a receipt, and a receipt query with 105
        Hang,      ///< processes nothing and stays silent until the client gives up
        HttpError, ///< processes nothing and answers HTTP 500
        Garbage,   ///< processes nothing and answers HTTP 200 with `body`
        DropAnswer,       ///< processes the request, then closes the connection
        HoldAnswer,       ///< processes the request, then stays silent until the client gives up
        NamesAnotherNote, ///< authorises a document, and names the key of the next number in that answer alone;
                          ///< so too for an event's, a query's and a voiding's answer (the next range)
        Proper,           ///< answers as without a fault: the requests before those that the next faults strike
    };

    Kind kind = Refuse;
    int cStat = 0;
    QString xMotivo; ///< by default the usual text of `cStat`
    QByteArray body = "<html><body>Pagina em manutencao</body></html>";
};

/// Serves from its construction on, on threads of its own. Every member may be called from any thread, `start` and
/// `stop` from one at a time. Throws std::runtime_error when it cannot start.
class Authority {
public:
    static constexpr int always = -1;

    explicit Authority(Options = {});
    ~Authority();

    /// While it is stopped connections are refused; it keeps its port and its memory.
    void stop();
    void start();

    const Options& options() const;
    int port() const;
    QString url(Service) const;

    /// An INI file with this server's addresses, for NFC-e in every state and both environments.
    QString servicesTable() const;
    /// A folder that holds `rootPem()` as "root.pem".
    QString caFolder() const;
    /// A folder that holds `pfxFile()` alone.
    QString certificateFolder() const;
    /// The default `ClientCertificate`, which also tells its serial number, password and CNPJ.
    QString pfxFile() const;

    /// Applies `fault` to the next `times` requests of the service, after the faults already waiting for it.
    void misbehave(Service, Fault fault, int times = 1);
    /// Applies `fault` to every request of every service until `behave`.
    void misbehave(Fault fault);
    /// Forgets the waiting faults and closes the connections that it is keeping silent.
    void behave();
    /// Calls `observer` on a server thread when a request has been processed, before its answer leaves.
    void onRequest(std::function<void(const Request&)> observer);

    std::vector<Request> requests() const;
    std::vector<Request> requests(Service) const;
    /// In the order in which they arrived.
    std::vector<Document> documents() const;
    /// Those authorised and not cancelled.
    std::vector<Document> liveDocuments() const;
    /// For any issuer and environment.
    NumberState stateOf(int series, int number) const;

    /// The time spent so far between having a request and having its answer.
    std::chrono::nanoseconds handlingTime() const;

private:
    class Server;
    std::unique_ptr<Server> server_;
};

} // namespace authority
