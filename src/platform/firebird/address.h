// Where a database is, and the engine that opens it when no server is named.
#pragma once

#include "platform/error.h"

namespace platform::firebird {

struct Address {
    /// "host" or "host/port"; empty for the embedded engine.
    QString server;
    QString path;

    /// Reads "path", "host:path" or "host/port:path". A drive path is mapped when the database is on this machine.
    static Address parse(const QString& setting);

    bool isEmbedded() const { return server.isEmpty(); }
    /// Embedded, or through a server named by a loopback address or by this machine's name.
    bool isOnThisMachine() const;
    /// As the client library takes it.
    QString toText() const;
};

struct Login {
    QString user;
    QString password;
};

/// Gives the client library a home under the station's root, so that an unprivileged user can run the embedded
/// engine and several processes can share a database. A FIREBIRD variable that is already set is respected.
/// `Connection` calls it; so must anything else that uses the client library. Only the first call acts.
void prepareEngine();

/// Fills `folder` with what the engine needs to run from it, and `settings` as its firebird.conf.
void makeEngineHome(const QString& folder, const QString& settings);

} // namespace platform::firebird
