// One of the three Firebird databases, and its transactions. Failures throw `DatabaseError`, worded in Portuguese.
#pragma once

#include "data/store.h"
#include "platform/firebird/connection.h"

namespace data {

using platform::firebird::DatabaseError;

/// The same failure with a Portuguese explanation ahead of the engine's own text.
DatabaseError translated(const DatabaseError& error);

/// Rolls back unless committed; or the transaction that its `Database` keeps for reading, which outlives it.
class Transaction : public Store {
public:
    explicit Transaction(platform::firebird::Transaction transaction);
    Transaction(Transaction&&) = default;

    /// Throws when the changes may not have been stored. Ends nothing of a kept read.
    void commit();

    // For what the typed calls cannot say, such as a join. Values go in as "?" parameters.
    qint64 execute(const QString& sql, const Values& parameters = {});
    std::vector<Values> query(const QString& sql, const Values& parameters = {});
    /// The first column of the first row; NULL when there is none.
    Value queryValue(const QString& sql, const Values& parameters = {});
    /// Adds `increment` to a generator and returns the result. A rollback does not undo this.
    qint64 generator(const QString& name, qint64 increment);

private:
    friend class Database;
    explicit Transaction(std::shared_ptr<platform::firebird::Transaction> kept);

    void fetch(const Clause&, std::span<const ColumnInfo>, const std::function<void(Values&)>&) override;
    qint64 change(const Table&, const Clause&) override;

    std::shared_ptr<platform::firebird::Transaction> transaction_;
    bool isKept_ = false;
};

/// Connects when first needed, and again after the connection is lost or the setting changes. For one thread.
///
/// The `Access::ReadOnly` reads share one read-only, read-committed transaction, begun by the first of them and kept
/// open until the connection ends: it sees every commit made before each of its statements and holds no garbage
/// collection back, and it spares each read a transaction of its own, which the engine starts and ends with
/// synchronous writes of the database's header and transaction pages. Each read first asks the server whether it
/// still has that transaction, which writes nothing, so a lost connection or a restarted server is found there and
/// connected again, as at the start of any other transaction. The monitoring tables (`MON$…`) keep what they first
/// showed for the whole of a transaction, so a read of them takes a transaction of its own.
class Database {
public:
    /// `setting` is "path", "host:path" or "host/port:path". A new connection gives up on a silent server with the
    /// others that share `silentServers`.
    Transaction begin(const QString& setting, const platform::firebird::Login&, platform::firebird::Access,
                      const std::shared_ptr<platform::firebird::SilentServers>& silentServers = {});

    /// False from a failure to reach the database until a `begin` succeeds.
    bool isOnline() const;
    /// The count of other connections to the database that was last opened.
    int otherAttachments();
    void disconnect();

private:
    Transaction beginOnConnection(platform::firebird::Access);

    std::optional<platform::firebird::Connection> connection_;
    std::shared_ptr<platform::firebird::Transaction> reading_;
    QString setting_;
    bool hasFailed_ = false;
};

} // namespace data
