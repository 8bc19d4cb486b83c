// A connection to the SQLite files of the local tables. Amounts and dates are stored as their exact integers.
#pragma once

#include "data/local/local_files.h"

#include <QHash>

struct sqlite3;
struct sqlite3_stmt;

namespace data {

/// The file's content is wrong, or the file was replaced while open: only opening it again can help.
class UnusableFile : public LocalStoreError {
public:
    using LocalStoreError::LocalStoreError;
};

/// The disk has no room for what a commit writes.
class FullDisk : public LocalStoreError {
public:
    FullDisk() : LocalStoreError(u"Não há espaço no disco para gravar o arquivo local."_s) {}
};

class SqliteStore : public Store {
public:
    /// `Reading` is for a connection that only copies the file's pages: it leaves the file's log as a `Full` one does,
    /// but reads no schema, which only statements need.
    enum class Sync { Full, None, Reading };

    /// Opens existing files, which are then known by their positions in `paths`.
    SqliteStore(const QStringList& paths, Sync sync);
    ~SqliteStore() override;

    /// Makes an empty file for the table beside `path`, lets `fill` store rows in it, and moves it there once synced.
    static void create(const QString& path, const Table&, const QString& stamp,
                       const std::function<void(Store&)>& fill = {});
    enum class Copy { Synced, Unsynced };
    /// Copies the file whole, with what its log holds, into a file of its own. A synced copy takes the place of the
    /// one at `to` at once; an unsynced one, for archives, is written there.
    static void copyWhole(const QString& from, const QString& to, Copy);
    /// Throws `UnusableFile` unless the file holds the table, to which it adds the columns that it lacks.
    /// Returns its revision.
    static int examine(const QString& path, const Table&, bool checkWhole);

    /// Rolls back when `work` throws.
    void transaction(const std::function<void()>& work);
    /// Writes what the files' logs hold back into the files, so that the next commit writes its log from the start,
    /// in the room that the log already has.
    void restartLogs();

    /// Grows with each commit that changes the file, so that a file and its copy can be compared at once.
    int revision(int file);
    void setRevision(int file, int revision);
    QString stamp(int file);
    static Clause stampChange(int file, const QString& stamp);

    void fetch(const Clause&, std::span<const ColumnInfo>, const std::function<void(Values&)>&) override;
    qint64 change(const Table&, const Clause&) override;

private:
    /// Those that the file lacks, filled from its rows.
    void addWordIndexes(const Table&);
    /// For a statement without values that is not worth keeping prepared.
    void execute(const QString& sql);
    Values firstColumn(const QString& sql, ColumnKind kind);
    sqlite3_stmt* prepared(const Clause&);
    void check(int status) const;

    std::unique_ptr<sqlite3, int (*)(sqlite3*)> connection_;
    QHash<QString, sqlite3_stmt*> statements_;
};

/// What SQLite keeps beside a file: its journal, or its log and the log's index.
inline const QStringList journalSuffixes{u"-journal"_s, u"-wal"_s, u"-shm"_s};

/// Removes the journal or log that belongs to a file about to be replaced, which must never be played into its
/// successor.
void removeJournal(const QString& path);

} // namespace data
