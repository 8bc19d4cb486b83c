// One of the three Firebird databases, and its transactions. Failures throw `DatabaseError`, worded in Portuguese.
#pragma once

#include "data/store.h"
#include "platform/firebird/connection.h"

namespace data {

using platform::firebird::DatabaseError;

/// The same failure with a Portuguese explanation ahead of the engine's own text.
DatabaseError translated(const DatabaseError& error);

/// Rolls back unless committed; or one of the reads of the transaction that its `Database` keeps for reading.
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
class Database {
public:
    /// While one lives, the `Access::ReadOnly` reads share one read-committed transaction: it sees every commit made
    /// before each statement and holds nothing back, and it spares each read a transaction of its own, which the
    /// engine starts and ends with synchronous writes of the database's header and transaction pages. The first read
    /// still begins one, and so finds a lost connection as before.
    class [[nodiscard]] KeptReads {
    public:
        KeptReads(const KeptReads&) = delete;
        KeptReads& operator=(const KeptReads&) = delete;
        ~KeptReads();

    private:
        friend class Database;
        explicit KeptReads(Database& database) : database_(database) { ++database_.keepers_; }
        Database& database_;
    };
    KeptReads keepReads() { return KeptReads(*this); }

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
    std::optional<platform::firebird::Connection> connection_;
    std::shared_ptr<platform::firebird::Transaction> reading_;
    int keepers_ = 0;
    QString setting_;
    bool hasFailed_ = false;
};

} // namespace data
