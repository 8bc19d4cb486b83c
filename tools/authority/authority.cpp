/*
 * Answers HTTPS requests on a listener's threads: the path selects a service, and the request is
 * then processed under one mutex, with a scripted fault if one waits. The same mutex guards the
 * ledger, the script, the request log and the observer, so the public methods that touch these
 * take it too. Observers and deliberate silences run after it is released. Silent requests watch
 * two atomics instead, which stopping the server or clearing its faults changes.
 */
#include "authority/authority.h"

#include "authority/listener.h"
#include "authority/services.h"
#include "authority/signature.h"
#include "authority/soap.h"

#include <QDir>
#include <QTemporaryDir>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace authority {
namespace {

using namespace Qt::StringLiterals;

const QByteArray servicesPath = "/ws/";

QString createdFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        throw std::runtime_error("cannot create " + path.toStdString());
    return path;
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    createdFolder(QFileInfo(file).path());
    // Permissions are narrowed before any content is written, so a private key is not readable by
    // others even briefly. The flush brings out errors that the buffered write has not met yet.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
        file.write(content) < 0 || !file.flush())
        throw std::runtime_error("cannot write " + path.toStdString());
}

/// The faults that wait for requests.
struct Script {
    struct Step {
        Fault fault;
        int times;
    };

    std::map<Service, std::deque<Step>> steps;
    std::optional<Fault> forAll;

    // A service's own queue goes before `forAll`. With `times` 2 the first call leaves 1 and keeps
    // the step, the second reaches 0 and removes it; a step with `always` is not counted down and
    // stays in front. The caller holds the server's mutex.
    std::optional<Fault> next(Service service)
    {
        auto& waiting = steps[service];
        if (waiting.empty())
            return forAll;
        // Copied, because pop_front destroys the step that holds it.
        const Fault fault = waiting.front().fault;
        if (int& times = waiting.front().times; times != Authority::always && --times == 0)
            waiting.pop_front();
        return fault;
    }
};

} // namespace

class Authority::Server {
public:
    explicit Server(Options given) : options(std::move(given)) {}

    const Options options;
    // Null when the caller names a folder, which then outlives the server; otherwise the folder is
    // deleted with this member. The members below are initialised from those above them, so the
    // order of declaration matters.
    const std::unique_ptr<QTemporaryDir> temporary =
        options.folder.isEmpty() ? std::make_unique<QTemporaryDir>() : nullptr;
    const QString folder = temporary ? temporary->path() : createdFolder(options.folder);

    std::mutex mutex;
    Ledger ledger{folder + u"/ledger.jsonl"_s};
    Services services{options, ledger};
    Script script;
    std::vector<Request> requests;
    std::function<void(const Request&)> observer;
    std::chrono::nanoseconds handlingTime{};

    /// A silence lasts until this changes or the server stops.
    std::atomic<int> releases = 0;
    std::atomic<bool> stopping = false;
    // Declared last because its callback reaches the other members: it is built after them and
    // destroyed before them.
    Listener listener{options.port, options.certificate, [this](const HttpRequest& http) { return route(http); }};

    QByteArray baseUrl() const { return "https://127.0.0.1:" + QByteArray::number(listener.port()) + servicesPath; }

private:
    HttpAnswer route(const HttpRequest& http)
    {
        for (const Endpoint& endpoint : endpoints)
            if (http.path == servicesPath + endpoint.name)
                return handle({endpoint.service, http.contentType, http.body}, http);
        // Returned without reaching `handle`, so an unknown path is not logged and uses up no
        // waiting fault.
        return {404, soapFault("no such service")};
    }

    HttpAnswer handle(Request request, const HttpRequest& http)
    {
        std::unique_lock lock(mutex);
        const auto started = std::chrono::steady_clock::now();
        // Read under the same lock as the fault. `behave` also holds it when it raises the count,
        // so a release that comes before the wait below has begun still ends that wait.
        const int releasesBefore = releases;
        const std::optional<Fault> fault = script.next(request.service);
        const HttpAnswer answer = process(request, fault);
        // Logged after processing, which fills in the answer and its status.
        requests.push_back(request);
        handlingTime += std::chrono::steady_clock::now() - started;
        // Copied so that it can be called without the lock: an observer may then call methods such
        // as `requests()`, which would otherwise deadlock on this mutex, or be replaced meanwhile.
        const auto notify = observer;
        lock.unlock();

        if (notify)
            notify(request);
        if (fault && (fault->kind == Fault::Hang || fault->kind == Fault::HoldAnswer)) {
            // Looks every 5 ms for one of three ends: the server stops, `behave` is called or the
            // client leaves.
            while (!stopping && releases == releasesBefore && !http.clientLeft())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return {};
        }
        return fault && fault->kind == Fault::DropAnswer ? HttpAnswer{} : answer;
    }

    HttpAnswer process(Request& request, const std::optional<Fault>& fault)
    {
        // This fault and the next two return before the services are asked, so they leave the
        // ledger as it was. The other kinds go on to the services.
        if (fault && fault->kind == Fault::Hang)
            return {};
        if (fault && fault->kind == Fault::HttpError)
            return {500, soapFault("Internal Server Error")};
        if (fault && fault->kind == Fault::Garbage)
            return {200, fault->body};
        try {
            const Answer answer = services.answer(request.service, unwrap(request), fault);
            request.answer = wrap(request.service, answer.xml);
            request.cStat = answer.status.cStat;
            request.xMotivo = QString::fromUtf8(answer.status.xMotivo);
            return {200, request.answer};
        } catch (const std::runtime_error& error) {
            // A request that cannot be unwrapped or answered stays in the log, with the reason in
            // `xMotivo`.
            request.xMotivo = QString::fromUtf8(error.what());
            return {500, soapFault(error.what())};
        }
    }
};

Authority::Authority(Options options) : server_(std::make_unique<Server>(std::move(options)))
{
    initialiseXmlSecurity();
    // The table needs the port, which the listener tells even before `start`. The files are
    // complete before the first connection is accepted.
    writeFile(servicesTable(), servicesTableText(server_->baseUrl()));
    writeFile(caFolder() + u"/root.pem"_s, rootPem());
    writeFile(pfxFile(), ClientCertificate().pfx());
    start();
}

Authority::~Authority()
{
    stop();
}

void Authority::stop()
{
    // Set first, so that silent requests leave their loop instead of occupying their threads while
    // the listener stops.
    server_->stopping = true;
    server_->listener.stop();
}

void Authority::start()
{
    // Cleared before connections come in; otherwise a request meant to stay silent would return at
    // once.
    server_->stopping = false;
    server_->listener.start();
}

const Options& Authority::options() const
{
    return server_->options;
}

int Authority::port() const
{
    return server_->listener.port();
}

QString Authority::url(Service service) const
{
    return QString::fromLatin1(server_->baseUrl() + endpointOf(service).name);
}

QString Authority::servicesTable() const
{
    return server_->folder + u"/PdvNFeServicos.ini"_s;
}

QString Authority::caFolder() const
{
    return server_->folder + u"/roots"_s;
}

QString Authority::certificateFolder() const
{
    return server_->folder + u"/certificates"_s;
}

QString Authority::pfxFile() const
{
    return certificateFolder() + u"/shop.pfx"_s;
}

void Authority::misbehave(Service service, Fault fault, int times)
{
    const std::lock_guard lock(server_->mutex);
    // A step with 0 must not be queued: `next` would count it down to -1, which is `always`, and
    // the fault would never end.
    if (times != 0)
        server_->script.steps[service].push_back({std::move(fault), times});
}

void Authority::misbehave(Fault fault)
{
    const std::lock_guard lock(server_->mutex);
    server_->script.forAll = std::move(fault);
}

void Authority::behave()
{
    const std::lock_guard lock(server_->mutex);
    // Both happen under one lock, so a request either took its fault before this and is released,
    // or finds the script empty.
    server_->script = {};
    ++server_->releases;
}

void Authority::onRequest(std::function<void(const Request&)> observer)
{
    const std::lock_guard lock(server_->mutex);
    server_->observer = std::move(observer);
}

std::vector<Request> Authority::requests() const
{
    const std::lock_guard lock(server_->mutex);
    return server_->requests;
}

std::vector<Request> Authority::requests(Service service) const
{
    // Filters a copy taken under the lock, so the log itself keeps every request.
    std::vector<Request> found = requests();
    std::erase_if(found, [service](const Request& request) { return request.service != service; });
    return found;
}

std::vector<Document> Authority::documents() const
{
    const std::lock_guard lock(server_->mutex);
    return {server_->ledger.entries().begin(), server_->ledger.entries().end()};
}

std::vector<Document> Authority::liveDocuments() const
{
    std::vector<Document> found = documents();
    std::erase_if(found, [](const Document& document) { return document.state != NumberState::Authorised; });
    return found;
}

NumberState Authority::stateOf(int series, int number) const
{
    const std::lock_guard lock(server_->mutex);
    return server_->ledger.stateOf(series, number);
}

std::chrono::nanoseconds Authority::handlingTime() const
{
    const std::lock_guard lock(server_->mutex);
    return server_->handlingTime;
}

} // namespace authority
