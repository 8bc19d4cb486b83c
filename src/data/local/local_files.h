// Tables on the station's own disk: one SQLite file a table, "<Name>.cds", with its copy "<Name>.bac".
#pragma once

#include "data/store.h"

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace data {

struct Environment;
class SqliteStore;

class LocalStoreError : public platform::Error {
public:
    using Error::Error;
};

/// A row was inserted under a key that another row has.
class KeyViolation : public LocalStoreError {
public:
    KeyViolation() : LocalStoreError(u"Já existe um registro com esta chave."_s) {}
};

struct LocalFile {
    const Table* table;
    /// Without folder or extension.
    QString name;
    /// Added to the log line that reports damage to it.
    QString damageRemark;
};

/// What tells a file on disk apart from itself changed or replaced: where it is, its size and its last changes.
struct FileState {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modified = 0;
    qint64 changed = 0;
    bool operator==(const FileState&) const = default;
};

/// What the instances of the same files on several threads of a process share: one of them uses the files at a
/// time, and the others connect again once one has put other files in their place.
struct SharedFiles {
    std::recursive_mutex mutex;
    int generation = 0;
    /// Grows with every commit and replacement, by whichever instance.
    qint64 changes = 0;
    /// The files and their copies as this process left them, once examined; empty when they must be examined as they
    /// open, after a failure or a replacement. Any other change to them shows as a difference.
    std::vector<FileState> sound;
    /// The copies' commit of the files' last change, which goes on on a thread of its own once the files have it:
    /// whoever uses the files next, on any thread, waits for it first. It gives the copies' states as it left them,
    /// or nothing when the copies were found wanting.
    std::future<std::optional<std::vector<FileState>>> copying;
    /// The files' states as that change left them, when they were as this process left them before it; else empty.
    std::vector<FileState> soundBeforeCopying;
    /// Set when the copies were found wanting, until the files are examined again, whole.
    bool areSuspect = false;
};

/// Files that change together. They open at first use, without being read. Every change is synced to disk and then
/// applied to the copy, on a thread of its own, while the caller goes on. A missing or damaged file is set aside and
/// replaced by its copy, or else made anew. Texts compare without regard to the case of the letters A to Z. Each
/// instance is for one thread; instances of the same files on other threads must be made with this one's `shared()`.
class LocalFiles : public Store {
public:
    /// Small files are checked whole when they open; a large one shows its damage when that part is read.
    enum class Size { Small, Large };

    LocalFiles(const Environment&, QString folder, std::vector<LocalFile> files, Size,
               std::shared_ptr<SharedFiles> shared = std::make_shared<SharedFiles>());
    ~LocalFiles() override;

    const std::shared_ptr<SharedFiles>& shared() const { return shared_; }
    /// Keeps the instances on other threads off these files, for as long as the lock is held: for copying them, or
    /// for reading them at one go. The copies' commit under way is done first.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> hold();

    /// Runs `work` as one atomic commit over all the files. A change made outside it commits by itself.
    void transaction(const std::function<void()>& work);
    /// Copies one of the files whole to `to`, unsynced, as `copyForArchive` does. The copy's own connection is this
    /// process's doing, so it does not make the files be examined again.
    void copyOut(const LocalFile& file, const QString& to);
    /// Lets go of the files until their next use.
    void close();
    /// Lets go of the files, as `close`, unless they are as this process left them: a file that another process
    /// replaced, or that something else wrote to, is examined again as it opens.
    void closeIfChanged();
    /// Grows with every commit and replacement of these files, on any thread of the process.
    qint64 changes();

    const std::vector<LocalFile>& files() const { return files_; }
    QString path(const LocalFile& file, const QString& extension = u".cds"_s) const;

    /// A note kept inside a file about where its rows came from: empty in a new file, `lostStamp` in one that was made
    /// anew in place of a damaged one.
    QString stamp(const Table& table);
    void setStamp(const Table& table, const QString& stamp);
    static inline const QString lostStamp = u"lost"_s;

    /// Builds a new file aside with the rows that `fill` stores, then puts it in place of the table's file and copy.
    void rebuild(const Table& table, const QString& stamp, const std::function<void(Store&)>& fill);
    /// What became of the rows of a file that had to be made anew.
    enum class Loss {
        Rebuilt, ///< Its owner has them back.
        Pending, ///< Its owner will bring them back once the database answers.
        Final,
    };
    /// Called when a file had to be made anew, so that its owner may rebuild it. Unless it is rebuilt, the operator is
    /// told what became of the rows.
    std::function<Loss()> onLost = [] { return Loss::Final; };

private:
    struct Recovery;
    struct Edit;
    struct Pending;

    void fetch(const Clause&, std::span<const ColumnInfo>, const std::function<void(Values&)>&) override;
    qint64 change(const Table&, const Clause&) override;

    void open();
    bool wereCreated() const;
    /// The files' and then the copies' states on disk.
    std::vector<FileState> states() const;
    /// Of the files alone, or of the copies alone.
    std::vector<FileState> states(const QString& extension) const;
    bool areSound() const;
    /// Runs `work`, a change of the files that is this process's own, such as a connection's letting go, which writes
    /// the log back: files sound before are known as sound after, so that no instance examines them again for it.
    void asOwnChange(const std::function<void()>& work, bool usesOpenFilesAlone = false);
    /// Notes the files as they now are, with the copies as their commit under way leaves them, as this process's own.
    void keepAsSound();
    Recovery prepare(const LocalFile&, bool wasInUse);
    void report(const LocalFile&, const Recovery&, Loss) const;
    std::unique_ptr<SqliteStore> connect(const QString& extension) const;
    /// As `hold`; work on the files alone, once they are open, leaves the copies' commit under way to go on meanwhile.
    std::unique_lock<std::recursive_mutex> hold(bool usesOpenFilesAlone);
    void withRecovery(const std::function<void()>& work, bool usesOpenFilesAlone = false);
    void commitChanges(const std::function<void()>& work);
    /// False when they were found wanting, and will be renewed as the files open again.
    bool updateCopies(const std::vector<Edit>& edits, const std::map<int, int>& revisions);
    /// Has `updateCopies` run beside the caller, once the copies' commit before it is done.
    void startCopies(std::vector<Edit> edits, std::map<int, int> revisions, bool wereSound);
    /// Waits for the copies' commit that is under way, if any, and takes what came of it.
    void settleCopies();
    int positionOf(const Table&) const;
    QString pendingPath() const;
    /// Synced before a commit over several files, which then commits file by file.
    void writePending(const QByteArray&);
    void clearPending();
    /// Gives the files that a commit over several of them did not reach what it made of them; returns those.
    std::vector<int> settlePending();
    /// After this instance has put other files in place of those that the others may have open.
    void replaced();

    const Environment& environment_;
    QString folder_;
    std::vector<LocalFile> files_;
    Size size_;
    bool isSuspect_ = false;
    std::unique_ptr<SqliteStore> originals_;
    std::unique_ptr<SqliteStore> copies_;
    /// Those of the running transaction, to be repeated on the copies; null outside one.
    std::vector<Edit>* edits_ = nullptr;
    std::shared_ptr<SharedFiles> shared_;
    int generation_ = 0;
};

/// `TabelaLocal`: one local table, with the calls of `Store` for its own rows.
template <class R>
class TabelaLocal {
public:
    TabelaLocal(const Environment& environment, const QString& folder, const QString& name, LocalFiles::Size size,
                std::shared_ptr<SharedFiles> shared = std::make_shared<SharedFiles>())
        : file(environment, folder, {{&R::table(), name}}, size, std::move(shared))
    {
    }

    std::vector<R> select(const Where<R>& where = {}, const Order<R>& order = {}, int limit = 0)
    {
        return file.select(where, order, limit);
    }
    std::optional<R> find(const Where<R>& where = {}, const Order<R>& order = {}) { return file.find(where, order); }
    qint64 count(const Where<R>& where = {}) { return file.count(where); }
    void insert(const R& row) { file.insert(row); }
    void store(const R& row) { file.store(row); }
    qint64 update(const Where<R>& where, const Changes<R>& changes) { return file.update(where, changes); }
    qint64 remove(const Where<R>& where) { return file.remove(where); }

    LocalFiles file;
};

} // namespace data
