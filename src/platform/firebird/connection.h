// A thin layer over the Firebird client library. Failures throw `DatabaseError`.
#pragma once

#include "platform/firebird/address.h"
#include "platform/firebird/database_error.h"
#include "platform/firebird/value.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace platform::firebird {

class Attachment;

/// How long a server may stay silent before the connection is given up as `Failure::Unreachable`.
struct Timeouts {
    std::chrono::milliseconds connect = std::chrono::seconds(3);
    /// For each later call; zero waits for ever.
    std::chrono::milliseconds call = std::chrono::seconds(20);
};

/// When each server last left a call unanswered past its time-out. Every connection given the same record that has had
/// no answer from that server since gives up as well, so that a silent server costs one time-out and not one for each
/// connection: a station has three, and its threads their own. Safe to share between threads.
class SilentServers {
public:
    using Instant = std::chrono::steady_clock::time_point;

    void markSilent(const QString& server);
    bool fellSilentAfter(const QString& server, Instant answer);

private:
    std::mutex mutex_;
    std::unordered_map<QString, Instant> since_;
};

enum class Access {
    ReadWrite, ///< Read committed; waits a few seconds for a lock.
    ReadOnly,  ///< Read committed; cheap, and harmless to keep open.
    Snapshot,  ///< Read and write, on the database as it was at the start.
};

/// Rolls back unless committed. Statements take their values as "?" parameters and stay prepared on the connection.
class Transaction {
public:
    Transaction(Transaction&&) noexcept;
    ~Transaction();

    /// Returns the count of rows changed.
    qint64 execute(const QString& sql, const Values& parameters = {});
    /// The rows of a SELECT, or the row of a RETURNING clause.
    std::vector<Values> query(const QString& sql, const Values& parameters = {});
    std::optional<Values> queryRow(const QString& sql, const Values& parameters = {});
    /// The first column of the first row; NULL when there is none.
    Value queryValue(const QString& sql, const Values& parameters = {});
    /// Hands over the rows one by one, without holding them all. `visit` may run other statements.
    void forEach(const QString& sql, const Values& parameters, const std::function<void(Values&)>& visit);

    /// Adds `increment` to a generator and returns the result; 0 only reads it. A rollback does not undo this.
    qint64 generator(const QString& name, qint64 increment);

    void commit();
    /// Asks the server whether it still has this transaction, which writes nothing. A lost connection is found here
    /// as by any call.
    bool isUsable();

private:
    friend class Connection;
    Transaction(std::shared_ptr<Attachment>, Access);
    /// Stops when `visit` returns false; returns the count of rows changed.
    qint64 run(const QString& sql, const Values& parameters, const std::function<bool(Values&)>& visit);

    std::shared_ptr<Attachment> attachment_;
    unsigned handle_ = 0;
};

/// One attachment, for one thread at a time. It ends with this object and the last of its transactions.
class Connection {
public:
    /// Gives up with the other connections that share `silentServers`; without one, alone.
    Connection(const Address&, const Login&, Timeouts = {}, std::shared_ptr<SilentServers> silentServers = {});
    /// Makes an empty database (WIN1252, forced writes); an existing file is refused.
    static Connection create(const Address&, const Login&, Timeouts = {});

    Transaction begin(Access = Access::ReadWrite);

    /// True once a call has failed as `Failure::Unreachable`: only a new connection will work.
    bool isLost() const;
    /// The count of other connections to the database, from this process or any other. Only SYSDBA and the owner may
    /// ask.
    int otherAttachments();

private:
    explicit Connection(std::shared_ptr<Attachment>);

    std::shared_ptr<Attachment> attachment_;
};

/// A letter followed by letters, digits, "_" or "$": safe to put into SQL as a name.
bool isPlainIdentifier(QStringView name);
/// Any name, quoted for SQL.
QString quotedIdentifier(const QString& name);

} // namespace platform::firebird
