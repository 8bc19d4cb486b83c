// Firebird's services interface: the engine, embedded or in a server, does the work and sends back lines of text.
#pragma once

#include "platform/firebird/address.h"

#include <QByteArray>

#include <chrono>
#include <functional>

namespace maintenance {

/// An isc_action_svc_… and its isc_spb_… parameters.
class ServiceRequest {
public:
    ServiceRequest(char action, const platform::firebird::Address& database);

    ServiceRequest& text(char tag, const QString& value);
    ServiceRequest& number(char tag, quint32 value);
    ServiceRequest& byte(char tag, char value);
    /// A mask of the settings, which may hold `Verbose`.
    ServiceRequest& options(unsigned mask);

    /// Returns when the service has ended; `onLine` is called on this thread. Throws `DatabaseError`, also as
    /// `Failure::Unreachable` once the server has given no sign of life for `silence`: a backup or a restore may
    /// rightly take far longer than that.
    void run(const platform::firebird::Login&, const std::function<void(const QString&)>& onLine,
             std::chrono::milliseconds silence, int bufferSize = 8192) const;

private:
    QString server_;
    QByteArray block_;
};

/// When a backup ends early, the embedded engine asks for its next volume on the terminal or on standard input,
/// and would wait there for ever. This leaves the process with neither.
void detachFromTerminal();

} // namespace maintenance
