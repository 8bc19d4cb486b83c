/*
 * Runs an action of the Firebird service manager and passes its output on line by line.
 * ServiceRequest collects the parameters in a byte block, and run hands a copy to a second thread,
 * where a ServiceManager attaches, starts the action and asks for output until there is no more.
 * Each answer goes into a ServiceExchange, from which the calling thread takes the lines. The
 * caller can give up on a silent server, so the thread works on copies and on a shared exchange.
 * Giving up the terminal is a separate step, taken before a run.
 */
#include "maintenance/operations/service.h"

#include "maintenance/settings.h"
#include "platform/encoding.h"
#include "platform/firebird/abandonable.h"
#include "platform/firebird/database_error.h"

#include <QScopeGuard>
#include <QtEndian>

#include <fcntl.h>
#include <ibase.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>

namespace maintenance {
namespace {

using namespace platform::firebird;
using namespace std::chrono_literals;

template <class Integer>
QByteArray littleEndian(Integer value)
{
    // The service interface wants the low byte first on any machine: 0x0102 becomes 02 01.
    QByteArray bytes(sizeof value, 0);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray loginBlock(const Login& login)
{
    QByteArray block;
    block.append(isc_spb_version).append(isc_spb_current_version).append(isc_spb_utf8_filename).append('\0');
    // The length has one byte here, so a value is cut at 255 bytes of UTF-8. An empty user or
    // password is left out altogether.
    for (const auto& [tag, text] : {std::pair{isc_spb_user_name, login.user}, {isc_spb_password, login.password}})
        if (const QByteArray value = text.toUtf8().left(255); !value.isEmpty())
            block.append(char(tag)).append(char(value.size())).append(value);
    return block;
}

class ServiceManager {
public:
    ServiceManager(const QString& server, const Login& login)
    {
        prepareEngine();
        const QByteArray name = (server.isEmpty() ? QByteArray() : server.toUtf8() + ':') + "service_mgr";
        const QByteArray block = loginBlock(login);
        // When this throws, the destructor does not run, and there is no attachment to end.
        check(isc_service_attach(status_, 0, name.constData(), &handle_, block.size(), block.constData()));
    }
    ServiceManager(const ServiceManager&) = delete;
    ServiceManager& operator=(const ServiceManager&) = delete;
    ~ServiceManager() { isc_service_detach(status_, &handle_); }

    void start(const QByteArray& request)
    {
        check(isc_service_start(status_, &handle_, nullptr, request.size(), request.constData()));
    }

    /// Nothing at the end of the output, and an empty line when the service had none to give within `wait`. An empty
    /// line of the service arrives as a blank.
    std::optional<QString> nextLine(int bufferSize, std::chrono::seconds wait)
    {
        constexpr char item = isc_info_svc_line;
        // Each item that is sent has its length before its value.
        const QByteArray patience =
            QByteArray(1, isc_info_svc_timeout) + littleEndian(quint16(4)) + littleEndian(quint32(wait.count()));
        QByteArray answer(bufferSize, 0);
        check(isc_service_query(status_, &handle_, nullptr, patience.size(), patience.constData(), 1, &item,
                                answer.size(), answer.data()));
        if (answer.front() != item)
            throw DatabaseError(Failure::Other, u"Resposta inesperada do serviço do Banco de Dados."_s);
        // The answer is the item, two length bytes, the text and then the next item. For a line of
        // 5 bytes the text takes bytes 3 to 7, and byte 8 tells what follows.
        const quint16 length = qFromLittleEndian<quint16>(answer.constData() + 1);
        const QByteArray line = answer.mid(3, length);
        const char next = 3 + length < answer.size() ? answer.at(3 + length) : char(isc_info_end);
        // An answer without text is the end only if no timeout or not-ready mark follows it; with
        // one, the caller has to ask again.
        if (line.isEmpty())
            return next == isc_info_svc_timeout || next == isc_info_data_not_ready ? std::optional(QString())
                                                                                   : std::nullopt;
        return platform::decodeUtf8Or1252(line.endsWith(' ') ? line.chopped(1) : line);
    }

private:
    void check(ISC_STATUS result) const
    {
        if (result != 0)
            throw DatabaseError::fromStatus(status_);
    }

    ISC_STATUS_ARRAY status_{};
    isc_svc_handle handle_ = 0;
};

/// Between the service's thread and the caller. The thread may be left behind with a server that stopped answering,
/// so it owns what it shares.
struct ServiceExchange {
    // Guards the members below while the thread runs.
    std::mutex lock;
    std::condition_variable changed;
    std::deque<QString> lines;
    // Counted from the creation, so the time spent attaching and starting is under the limit too.
    std::chrono::steady_clock::time_point lastSign = std::chrono::steady_clock::now();
    bool isOver = false;
    std::exception_ptr failure;

    /// From the service's thread.
    void tell(const std::function<void(ServiceExchange&)>& change)
    {
        const std::scoped_lock guard(lock);
        change(*this);
        // Set on each call, even when `change` adds no line, as relay measures the silence from
        // here.
        lastSign = std::chrono::steady_clock::now();
        changed.notify_all();
    }

    /// Hands each line to `onLine` as it comes, until the service is over; throws once it has been silent too long.
    void relay(const std::function<void(const QString&)>& onLine, std::chrono::milliseconds silence)
    {
        std::unique_lock guard(lock);
        for (;;) {
            // An answer without a line is a sign of life too, and puts the limit further off.
            const auto seen = lastSign;
            // The predicate is still false at the deadline only if there was no line, no end and
            // no new sign. After a bare sign the loop goes round and waits from the new time.
            const bool isSilent = !changed.wait_until(guard, seen + silence,
                                                      [&] { return !lines.empty() || isOver || lastSign != seen; });
            if (isSilent) {
                throw DatabaseError(
                    Failure::Unreachable,
                    u"O servidor do Banco de Dados não deu sinal de vida por %1 segundos, e a operação "
                    "foi abandonada."_s.arg(std::chrono::duration_cast<std::chrono::seconds>(silence).count()));
            }
            while (!lines.empty()) {
                const QString line = std::move(lines.front());
                lines.pop_front();
                // `onLine` runs without the lock, so a slow one does not hold up the service's
                // thread, which may add lines meanwhile. The line was moved out of the queue
                // first.
                guard.unlock();
                onLine(line);
                guard.lock();
            }
            // The end counts once the queue is empty, so the last lines are delivered even if the
            // service finished long before.
            if (isOver && lines.empty())
                return;
        }
    }
};

} // namespace

ServiceRequest::ServiceRequest(char action, const Address& database) : server_(database.server), block_(1, action)
{
    text(isc_spb_dbname, database.path);
}

ServiceRequest& ServiceRequest::text(char tag, const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    // Text has a length of two bytes before it, while number and byte have a fixed size and none.
    block_.append(tag).append(littleEndian(quint16(bytes.size()))).append(bytes);
    return *this;
}

ServiceRequest& ServiceRequest::number(char tag, quint32 value)
{
    block_.append(tag).append(littleEndian(value));
    return *this;
}

ServiceRequest& ServiceRequest::byte(char tag, char value)
{
    block_.append(tag).append(value);
    return *this;
}

ServiceRequest& ServiceRequest::options(unsigned mask)
{
    // Verbose has a tag of its own in the block, so its bit is taken out of the mask that is sent
    // as options.
    if (mask & Verbose)
        block_.append(isc_spb_verbose);
    return number(isc_spb_options, mask & ~Verbose);
}

void ServiceRequest::run(const Login& login, const std::function<void(const QString&)>& onLine,
                         std::chrono::milliseconds silence, int bufferSize) const
{
    const auto exchange = std::make_shared<ServiceExchange>();
    // Asking four times within the limit gives a live but quiet server several chances to show
    // itself. A silence of 2 minutes gives 30 s; one of 2 s would give 0 after rounding down, and
    // is raised to 1 s.
    const auto wait = std::clamp(std::chrono::duration_cast<std::chrono::seconds>(silence / 4), 1s, 30s);
    // Everything is captured by value, because the thread may outlive this call, the request and
    // the login.
    std::thread service = platform::firebird::runAbandonable([=, server = server_, block = block_] {
        try {
            ServiceManager manager(server, login);
            manager.start(block);
            while (const auto line = manager.nextLine(bufferSize, wait))
                exchange->tell([&](ServiceExchange& state) {
                    if (!line->isEmpty())
                        state.lines.push_back(*line);
                });
        } catch (...) {
            exchange->tell([](ServiceExchange& state) { state.failure = std::current_exception(); });
        }
        // Told after a failure as well, or relay would wait for the whole silence. The manager has
        // already been destroyed by now.
        exchange->tell([](ServiceExchange& state) { state.isOver = true; });
    });
    // Whatever stops the wait leaves the service to end on its own.
    const auto abandon = qScopeGuard([&] {
        // A std::thread that is destroyed while joinable ends the program, so a throw from relay
        // or `onLine` must detach it.
        if (service.joinable())
            service.detach();
    });
    exchange->relay(onLine, silence);
    service.join();
    // The lines that came before the failure have already been passed on. After the join no lock
    // is needed to read it.
    if (exchange->failure)
        std::rethrow_exception(exchange->failure);
}

void detachFromTerminal()
{
    if (const int terminal = open("/dev/tty", O_RDWR | O_CLOEXEC); terminal >= 0) {
        // The leader of a session is sent a hang-up when it gives up its terminal.
        const auto previous = std::signal(SIGHUP, SIG_IGN);
        // The hang-up is ignored just for this call, and the earlier handling is put back after
        // it.
        ioctl(terminal, TIOCNOTTY);
        std::signal(SIGHUP, previous);
        close(terminal);
    }
    // Standard input then reads as empty. If it was closed, open may return descriptor 0 itself,
    // which is already in place and must stay open.
    if (const int nothing = open("/dev/null", O_RDONLY); nothing > STDIN_FILENO) {
        dup2(nothing, STDIN_FILENO);
        close(nothing);
    }
}

} // namespace maintenance
