/*
 * Opens a database and runs the client library's calls on it under a time-out. An attempt on a
 * server runs on a thread that can be left behind, an embedded one on the caller's own. Later
 * calls pass through `watched`, which sets a deadline that the watchdog thread polls; when it
 * passes, the watchdog marks the attachment lost and cuts the socket, so the blocked call returns
 * and `checked` reports a silent server. The two threads share only atomics and the locked
 * `SilentServers`.
 */
#include "platform/firebird/attachment.h"

#include "platform/firebird/abandonable.h"
#include "platform/firebird/statement.h"

#include <QFileInfo>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>

namespace platform::firebird {
namespace {

using namespace std::chrono_literals;

// On reaching this, `keepStatement` empties the whole cache instead of choosing a statement to
// drop.
constexpr size_t maxCachedStatements = 256;

DatabaseError silentServer()
{
    return {Failure::Unreachable, u"O servidor do banco de dados não respondeu a tempo."_s};
}

void addText(QByteArray& block, char tag, const QString& text)
{
    // The length goes into a single byte, so text is cut at 255 bytes of UTF-8, not characters.
    const QByteArray bytes = text.toUtf8().left(255);
    // Empty text adds no entry at all. The inner brackets matter: `tag + char` would be a sum of
    // integers, while a char plus a byte array joins them.
    if (!bytes.isEmpty())
        block += tag + (static_cast<char>(bytes.size()) + bytes);
}

void addNumber(QByteArray& block, char tag, quint16 number)
{
    // Low byte first, after a length of 2: 8192 (0x2000) becomes 2, 0x00, 0x20.
    block += QByteArray(1, tag) + char(2) + static_cast<char>(number & 0xFF) + static_cast<char>(number >> 8);
}

// The time-out is rounded down to seconds before the 2 are added: 3 s gives the library 5, and
// 2500 ms gives it 4.
QByteArray parameterBlock(const Address& address, const Login& login, std::chrono::milliseconds timeout,
                          Attachment::Mode mode)
{
    QByteArray block(1, isc_dpb_version1);
    // A flag with no value, hence the zero length; it makes the library read the file name and the
    // texts here as UTF-8.
    block += QByteArray(1, isc_dpb_utf8_filename) + char(0);
    addText(block, isc_dpb_user_name, login.user);
    addText(block, isc_dpb_password, login.password);
    addText(block, isc_dpb_lc_ctype, u"WIN1252"_s);
    // Left to itself, the library tries a server on this machine when the embedded engine fails, and reports that.
    addText(block, isc_dpb_config, address.isEmbedded() ? u"Providers = Engine12"_s : u"Providers = Remote"_s);
    // Covers only the server's greeting, but keeps abandoned attempts from piling up for minutes.
    addNumber(block, isc_dpb_connect_timeout, static_cast<quint16>(timeout / 1s + 2));
    if (mode == Attachment::Mode::Create) {
        addText(block, isc_dpb_set_db_charset, u"WIN1252"_s);
        addNumber(block, isc_dpb_sql_dialect, SQL_DIALECT_V6);
        addNumber(block, isc_dpb_page_size, 8192);
        addNumber(block, isc_dpb_force_write, 1);
    }
    return block;
}

/// Detaches unless the handle is taken.
struct Attached {
    isc_db_handle handle = 0;

    Attached(const QByteArray& name, const QByteArray& block, Attachment::Mode mode)
    {
        ISC_STATUS_ARRAY status{};
        const auto size = static_cast<short>(block.size());
        if (mode == Attachment::Mode::Create
                ? isc_create_database(status, 0, name.data(), &handle, size, block.data(), 0)
                : isc_attach_database(status, 0, name.data(), &handle, size, block.data()))
            throw DatabaseError::fromStatus(status);
    }
    // Zeroes the source, so that one handle is never detached twice as the result moves into and
    // out of the future.
    Attached(Attached&& other) noexcept : handle(std::exchange(other.handle, 0)) {}
    ~Attached()
    {
        ISC_STATUS_ARRAY status{};
        if (handle)
            isc_detach_database(status, &handle);
    }
};

isc_db_handle attach(const Address& address, const Login& login, std::chrono::milliseconds timeout,
                     Attachment::Mode mode)
{
    prepareEngine();
    if (address.path.isEmpty())
        throw DatabaseError(Failure::Missing, u"O caminho do banco de dados não foi informado."_s);
    // Captures copies only, because the attempt may outlive this call and its arguments.
    std::packaged_task<Attached()> attempt([name = address.toText().toUtf8(),
                                            block = parameterBlock(address, login, timeout, mode),
                                            mode] { return Attached(name, block, mode); });
    auto outcome = attempt.get_future();
    if (address.isEmbedded()) {
        attempt();
    } else {
        // The library has no time-out for the whole of this and no way to interrupt it, so a late attempt ends on its
        // own.
        auto shared = std::make_shared<std::packaged_task<Attached()>>(std::move(attempt));
        std::thread thread = runAbandonable([shared = std::move(shared)] { (*shared)(); });
        // Creating gets 30 s more, as the server has a whole file to write: 33 s with the default
        // time-out.
        if (outcome.wait_for(mode == Attachment::Mode::Create ? timeout + 30s : timeout) != std::future_status::ready) {
            thread.detach();
            throw silentServer();
        }
        thread.join();
    }
    // Rethrows here whatever `DatabaseError` the attempt ended with, on either path.
    Attached attached = outcome.get();
    return std::exchange(attached.handle, 0);
}

} // namespace

void SilentServers::markSilent(const QString& server)
{
    const std::scoped_lock lock(mutex_);
    since_[server] = std::chrono::steady_clock::now();
}

// A connection opened or answered after the mark is not affected: with silence marked at second
// 50, one last answered at 40 gives up and one answered at 60 carries on.
bool SilentServers::fellSilentAfter(const QString& server, Instant answer)
{
    const std::scoped_lock lock(mutex_);
    const auto found = since_.find(server);
    return found != since_.end() && found->second > answer;
}

Attachment::Attachment(const Address& address, const Login& login, Timeouts timeouts, Mode mode,
                       std::shared_ptr<SilentServers> silentServers)
    : handle_(attach(address, login, timeouts.connect, mode)), callTimeout_(timeouts.call), server_(address.server),
      silentServers_(std::move(silentServers)), lastAnswer_(std::chrono::steady_clock::now())
{
    // The watchdog has its own copy of the handle, since a detach on the other thread zeroes
    // `handle_`. It starts last, when the members it reads are set.
    if (!address.isEmbedded() && callTimeout_ > 0ms)
        watchdog_ = std::jthread([this, handle = handle_](const std::stop_token& stop) { watch(stop, handle); });
}

Attachment::~Attachment()
{
    // Statements belong to the attachment, so they go before it is detached.
    dropStatements();
    // Still under the time-out: `watchdog_` is the last member, so it is stopped and joined only
    // after this body, and before the atomics it uses are destroyed.
    tryCall(isc_detach_database, &handle_);
}

// A nested run of the same text finds nothing in the cache and prepares a second statement.
std::unique_ptr<Statement> Attachment::takeStatement(const QString& sql, isc_tr_handle* transaction)
{
    auto cached = statements_.extract(sql);
    return cached ? std::move(cached.mapped()) : std::make_unique<Statement>(*this, sql, transaction);
}

void Attachment::keepStatement(const QString& sql, std::unique_ptr<Statement> statement)
{
    if (statements_.size() >= maxCachedStatements)
        dropStatements();
    // Replaces, and so destroys, one that a nested run of the same text has put back meanwhile.
    statements_[sql] = std::move(statement);
}

void Attachment::dropStatements()
{
    statements_.clear();
}

ISC_STATUS Attachment::checked(const Call& call)
{
    if (lost_)
        throw DatabaseError(Failure::Unreachable, u"A conexão com o banco de dados foi perdida."_s);
    if (silentServers_ && !server_.isEmpty() && silentServers_->fellSilentAfter(server_, lastAnswer_)) {
        // As the watchdog would: closing the socket keeps the clean-up from waiting for the server.
        lost_ = true;
        ISC_STATUS_ARRAY status{};
        fb_cancel_operation(status, &handle_, fb_cancel_abort);
        throw silentServer();
    }
    ISC_STATUS_ARRAY status{};
    const ISC_STATUS result = watched(call, status);
    // Failure is read from the error code in the vector; the returned value goes to the caller as
    // it is.
    if (status[1] == 0)
        return result;
    // The watchdog cut this call off, so the library's error only tells of the closed socket.
    if (lost_)
        throw silentServer();
    const auto error = DatabaseError::fromStatus(status);
    // Other failures, such as a refused statement, leave the connection in use.
    lost_ = error.failure() == Failure::Unreachable;
    throw error;
}

ISC_STATUS Attachment::watched(const Call& call, ISC_STATUS* status)
{
    deadline_ = std::chrono::steady_clock::now() + callTimeout_;
    const ISC_STATUS result = call(status);
    // No deadline between calls, or an idle connection would be taken for a silent server.
    deadline_ = Instant::max();
    // An error is an answer too; only a call on a lost connection does not count.
    if (!lost_)
        lastAnswer_ = std::chrono::steady_clock::now();
    return result;
}

void Attachment::watch(const std::stop_token& stop, isc_db_handle handle)
{
    std::mutex mutex;
    std::unique_lock lock(mutex);
    std::condition_variable_any wake;
    // Often enough that a silent server is given up within a second of its time-out.
    const auto period = std::min<std::chrono::milliseconds>(callTimeout_ / 4, 1s);
    // The mutex guards nothing and exists for the wait, which a stop request ends at once. The
    // default 20 s is checked every second, a time-out of 2 s every 500 ms.
    while (!wake.wait_for(lock, stop, period, [&] { return stop.stop_requested(); })) {
        if (std::chrono::steady_clock::now() > deadline_.load()) {
            // Set before the cancel, so that the thread it wakes already finds the connection
            // lost.
            lost_ = true;
            if (silentServers_)
                silentServers_->markSilent(server_);
            // Closes the socket, which is what wakes the thread that waits on it.
            ISC_STATUS_ARRAY status{};
            fb_cancel_operation(status, &handle, fb_cancel_abort);
            return;
        }
    }
}

std::thread runAbandonable(std::function<void()> work)
{
    static std::atomic<int> underWay = 0;
    constexpr auto leaveAtOnce = [](int status, void*) {
        if (underWay > 0) {
            // `_Exit` skips the usual flushing of the C streams.
            std::fflush(nullptr);
            std::_Exit(status);
        }
    };
    [[maybe_unused]] static const int registered = ::on_exit(leaveAtOnce, nullptr);
    // Counted before the thread starts, so that an exit in between already sees the work.
    ++underWay;
    return std::thread([work = std::move(work)]() mutable {
        work();
        // Detaches from a server that answered after the caller had left.
        work = {};
        // Only after `work` is destroyed, because that may detach and so wait for the server as
        // well.
        --underWay;
    });
}

} // namespace platform::firebird
