// The client library's side of a `Connection`. Only this folder includes it.
#pragma once

#include "platform/firebird/connection.h"

#include <ibase.h>

#include <atomic>
#include <thread>
#include <unordered_map>

namespace platform::firebird {

class Statement;

class Attachment {
public:
    enum class Mode { Open, Create };

    Attachment(const Address&, const Login&, Timeouts, Mode, std::shared_ptr<SilentServers> = {});
    ~Attachment();

    /// Calls a function of the client library under the time-out, giving it the status vector first.
    template <class Function, class... Arguments>
    ISC_STATUS call(Function function, Arguments... arguments)
    {
        return checked([&](ISC_STATUS* status) { return function(status, arguments...); });
    }

    /// For clean-up, where a failure leaves nothing to do: the server drops what a lost connection held.
    template <class Function, class... Arguments>
    bool tryCall(Function function, Arguments... arguments) noexcept
    {
        ISC_STATUS_ARRAY status{};
        return watched([&](ISC_STATUS* vector) { return function(vector, arguments...); }, status) == 0;
    }

    isc_db_handle* handle() { return &handle_; }
    bool isLost() const { return lost_; }

    /// Out of the cache while in use, so that the same text can run again inside its own loop.
    std::unique_ptr<Statement> takeStatement(const QString& sql, isc_tr_handle* transaction);
    void keepStatement(const QString& sql, std::unique_ptr<Statement>);
    /// A prepared statement keeps its tables "in use", which would refuse a change to them.
    void dropStatements();

private:
    using Call = std::function<ISC_STATUS(ISC_STATUS*)>;
    using Instant = std::chrono::steady_clock::time_point;

    ISC_STATUS checked(const Call&);
    ISC_STATUS watched(const Call&, ISC_STATUS* status);
    void watch(const std::stop_token&, isc_db_handle);

    isc_db_handle handle_ = 0;
    std::chrono::milliseconds callTimeout_;
    /// "host/port"; empty when embedded.
    QString server_;
    std::shared_ptr<SilentServers> silentServers_;
    /// Of the last call that the server answered in time.
    std::atomic<Instant> lastAnswer_;
    std::unordered_map<QString, std::unique_ptr<Statement>> statements_;
    std::atomic<bool> lost_ = false;
    std::atomic<Instant> deadline_ = Instant::max();
    std::jthread watchdog_;
};

} // namespace platform::firebird
