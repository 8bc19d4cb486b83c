// A real Firebird server on loopback, run from a temporary folder, for logins and outages.
#pragma once

#include "platform/firebird/address.h"
#include "servers/devices.h"

#include <QProcess>
#include <QTemporaryDir>

namespace servers {

class FirebirdServer {
public:
    /// Returns once it accepts connections.
    FirebirdServer();
    ~FirebirdServer();

    /// SYSDBA, with a password made up for this server.
    const platform::firebird::Login& login() const { return login_; }
    int port() const { return port_.number(); }
    /// The database setting that reaches a native `path` through this server.
    QString setting(const QString& path) const;
    platform::firebird::Address address(const QString& path) const;

    /// Kills it, as a power cut would.
    void stop();
    /// Starts it again on the same port.
    void start();
    /// Keeps its connections open but has it answer nothing.
    void setFrozen(bool frozen);

private:
    QProcessEnvironment environment() const;
    /// Whether it has come far enough to answer a login.
    bool answers() const;

    QTemporaryDir home_;
    /// Held for the server's whole life, so that no other program takes it while the server is down.
    HeldPort port_{HeldPort::Use::ForServer};
    platform::firebird::Login login_;
    QProcess process_;
};

} // namespace servers
