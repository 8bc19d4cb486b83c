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
/// engine and several processes can share a database, and its lock files the `memoryLockFolder` of the root, or else
/// the home's "lock". A FIREBIRD variable that is already set is respected, with its own lock folder.
/// `Connection` calls it; so must anything else that uses the client library. Only the first call acts.
void prepareEngine();

/// Where `memoryLockFolder` makes its folders unless told otherwise.
inline const QString lockMemory = u"/dev/shm"_s;

/// The engine maps its lock files and touches their pages as it needs them: on a full disk that is a signal that ends
/// the process, not an error. So they go to a folder in memory, named by the root's device and inode so that every
/// spelling of one root, and every process that opens its databases, shares one lock table (two over one database
/// would corrupt it). Made with the root's owner and group and no wider rights than the root's; empty when it cannot
/// be made, or when what stands there is a link or not a folder of the root's owner with at most the root's rights.
QString memoryLockFolder(const QString& root, const QString& memory = lockMemory);

/// Removes the lock folder in memory that `prepareEngine` gave this process, for a process whose root goes with it:
/// the folder would outlive the root.
void removeMemoryLockFolder();

/// Fills `folder` with what the engine needs to run from it, and `settings` as its firebird.conf.
void makeEngineHome(const QString& folder, const QString& settings);

} // namespace platform::firebird
