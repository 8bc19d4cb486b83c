#include "data/local/sqlite_store.h"

#include "data/local/word_index.h"
#include "platform/files.h"
#include "platform/text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>

namespace data {

namespace firebird = platform::firebird;

namespace {

/// Another screen, started by the launcher, may be writing the same file.
constexpr int lockWaitMilliseconds = 10'000;
constexpr int journalSizeLimit = 1 << 20;

QString schemaOf(int file)
{
    return file == 0 ? u"main"_s : u"file%1"_s.arg(file);
}

QString definitionOf(const ColumnInfo& column)
{
    if (column.kind == ColumnKind::Bytes)
        return column.sqlName() + u" BLOB"_s;
    if (column.kind != ColumnKind::Text && column.kind != ColumnKind::Memo)
        return column.sqlName() + u" INTEGER"_s;
    const QString sql = column.sqlName() + u" TEXT COLLATE NOCASE"_s;
    return column.initial ? sql + u" DEFAULT '%1'"_s.arg(QLatin1StringView(column.initial)) : sql;
}

struct Binder {
    sqlite3_stmt* statement;
    int index;

    int operator()(firebird::Null) const { return sqlite3_bind_null(statement, index); }
    int operator()(qint64 value) const { return sqlite3_bind_int64(statement, index, value); }
    int operator()(Currency value) const { return (*this)(qint64(value.raw())); }
    int operator()(double value) const { return (*this)(Currency::fromDouble(value)); }
    int operator()(DateTime value) const { return (*this)(qint64(value.raw())); }
    int operator()(const QString& text) const
    {
        const QByteArray bytes = text.toUtf8();
        return sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    int operator()(const QByteArray& bytes) const
    {
        return sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
};

Value valueOf(sqlite3_stmt* statement, int index, ColumnKind kind)
{
    if (sqlite3_column_type(statement, index) == SQLITE_NULL)
        return {};
    switch (kind) {
    case ColumnKind::Integer:
    case ColumnKind::BigInteger:
        return qint64(sqlite3_column_int64(statement, index));
    case ColumnKind::Decimal:
        return Currency::fromRaw(sqlite3_column_int64(statement, index));
    case ColumnKind::Timestamp:
        return DateTime::fromRaw(sqlite3_column_int64(statement, index));
    case ColumnKind::Text:
    case ColumnKind::Memo:
    case ColumnKind::Bytes:
        break;
    }
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, index));
    const int size = sqlite3_column_bytes(statement, index);
    return kind == ColumnKind::Bytes ? Value(QByteArray(bytes, size)) : Value(QString::fromUtf8(bytes, size));
}

/// SQLite's own leaves accented letters alone.
void upper(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (const auto* text = sqlite3_value_text(arguments[0])) {
        const QByteArray result = QString::fromUtf8(reinterpret_cast<const char*>(text)).toUpper().toUtf8();
        sqlite3_result_text(context, result.constData(), int(result.size()), SQLITE_TRANSIENT);
    }
}

void withoutAccents(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (const auto* text = sqlite3_value_text(arguments[0])) {
        const QByteArray result =
            platform::removeAccents(QString::fromUtf8(reinterpret_cast<const char*>(text))).toUtf8();
        sqlite3_result_text(context, result.constData(), int(result.size()), SQLITE_TRANSIENT);
    }
}

/// What a rebuild left behind when its process died.
void removeAbandonedDrafts(const QFileInfo& file)
{
    for (const QFileInfo& draft : file.dir().entryInfoList({file.fileName() + u".*.tmp"_s})) {
        const auto process = pid_t(QFileInfo(draft.completeBaseName()).suffix().toInt());
        if (process > 0 && kill(process, 0) != 0 && errno == ESRCH)
            QFile::remove(draft.filePath());
    }
}

/// For SQLite to make a new database in, its owner's alone.
void makeEmptyFile(const QString& path)
{
    if (QFile file(path); !file.open(QFile::WriteOnly, QFile::ReadOwner | QFile::WriteOwner))
        throw LocalStoreError(u"Não foi possível criar o arquivo %1: %2"_s.arg(path, file.errorString()));
}

/// SQLite takes a journal or a log that it opens to write as one it may have just made, and syncs its folder at its
/// first sync so that its name is durable: at every connection, and for a journal at every transaction, since each one
/// opens it anew. This opens a journal or a log whose folder this process has synced since it was made as the existing
/// file that it is, so that its transactions sync it and the file alone; the folder of any other is synced here first,
/// once. One removed and made again, or put in place, is another file, and has its folder synced again.
class KeptJournals {
    using Identity = std::tuple<unsigned, unsigned, quint64, qint64, unsigned>;

public:
    static const char* vfsName()
    {
        static KeptJournals kept;
        return kept.vfs_.zName;
    }

private:
    KeptJournals() : real_(sqlite3_vfs_find(nullptr))
    {
        vfs_ = *real_;
        vfs_.zName = "zoz-kept-journals";
        vfs_.pAppData = this;
        vfs_.pNext = nullptr;
        vfs_.xOpen = open;
        if (sqlite3_vfs_register(&vfs_, 0) != SQLITE_OK)
            throw LocalStoreError(u"Erro ao preparar os arquivos locais."_s);
    }

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        auto& kept = *static_cast<KeptJournals*>(vfs->pAppData);
        const bool mayBeNew =
            name != nullptr && (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) && (flags & SQLITE_OPEN_CREATE);
        if (mayBeNew && kept.isNamedDurably(name)) {
            const int status = kept.real_->xOpen(kept.real_, name, file, flags & ~SQLITE_OPEN_CREATE, outFlags);
            if (status == SQLITE_OK)
                return status;
        }
        return kept.real_->xOpen(kept.real_, name, file, flags, outFlags);
    }

    /// The file at `path` by its device, inode and birth: an inode freed by a removal may soon be another file's.
    static std::optional<Identity> identityOf(const char* path)
    {
        struct statx status {};
        if (::statx(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME, &status) != 0 ||
            !S_ISREG(status.stx_mode) || (status.stx_mask & STATX_BTIME) == 0)
            return std::nullopt;
        return Identity{status.stx_dev_major, status.stx_dev_minor, status.stx_ino, status.stx_btime.tv_sec,
                        status.stx_btime.tv_nsec};
    }

    bool isNamedDurably(const char* path)
    {
        const std::optional<Identity> identity = identityOf(path);
        if (!identity)
            return false;
        {
            const std::scoped_lock lock(turn_);
            if (seen_.contains({path, *identity}))
                return true;
        }
        const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).path());
        const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0)
            return false;
        const bool isSynced = ::fsync(descriptor) == 0;
        ::close(descriptor);
        if (!isSynced || identityOf(path) != identity)
            return false;
        const std::scoped_lock lock(turn_);
        seen_.emplace(path, *identity);
        return true;
    }

    sqlite3_vfs* real_;
    sqlite3_vfs vfs_{};
    std::mutex turn_;
    /// Each journal whose name this process has synced, by that name: one renamed is to be synced where it now is.
    std::set<std::pair<std::string, Identity>> seen_;
};

} // namespace

SqliteStore::SqliteStore(const QStringList& paths, Sync sync)
    : Store(Dialect::SQLite), connection_(nullptr, sqlite3_close_v2)
{
    sqlite3* connection = nullptr;
    const int status =
        sqlite3_open_v2(qUtf8Printable(paths.front()), &connection,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, KeptJournals::vfsName());
    connection_.reset(connection);
    check(status);
    check(sqlite3_busy_timeout(connection, lockWaitMilliseconds));
    check(sqlite3_create_function(connection, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, upper, nullptr,
                                  nullptr));
    check(sqlite3_create_function(connection, accentFreeFunction, 1,
                                  SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, withoutAccents,
                                  nullptr, nullptr));
    // A row replaced under its key leaves the word index by the trigger of its removal.
    execute(u"PRAGMA recursive_triggers = ON"_s);

    for (int file = 0; file < paths.size(); ++file) {
        if (file > 0)
            execute(u"ATTACH '%1' AS %2"_s.arg(QString(paths[file]).replace(u'\'', u"''"_s), schemaOf(file)));
        if (sync == Sync::None) {
            execute(u"PRAGMA %1.synchronous = OFF"_s.arg(schemaOf(file)));
            continue;
        }
        // A commit is one synced write of the log. The log is kept when the last connection lets go, emptied, so
        // that its name stays durable; one that a large change grew is cut back to a megabyte.
        QString pragmas = u"PRAGMA %1.journal_size_limit = %2"_s.arg(schemaOf(file)).arg(journalSizeLimit);
        // A file being read is in its log's form already, and the synchronous level is the library's own, full: the
        // two pragmas that say so would read the whole schema first.
        if (sync != Sync::Reading)
            pragmas = u"PRAGMA %1.journal_mode = WAL; %2; PRAGMA %1.synchronous = FULL"_s.arg(schemaOf(file), pragmas);
        execute(pragmas);
        int keepLog = 1;
        check(sqlite3_file_control(connection, qUtf8Printable(schemaOf(file)), SQLITE_FCNTL_PERSIST_WAL, &keepLog));
    }
}

SqliteStore::~SqliteStore()
{
    for (sqlite3_stmt* statement : std::as_const(statements_))
        sqlite3_finalize(statement);
}

void SqliteStore::create(const QString& path, const Table& table, const QString& stamp,
                         const std::function<void(Store&)>& fill)
{
    const QString aside = u"%1.%2.tmp"_s.arg(path).arg(QCoreApplication::applicationPid());
    const auto cleanUp = qScopeGuard([&] { QFile::remove(aside); });
    platform::makeFolder(QFileInfo(path).path());
    removeAbandonedDrafts(QFileInfo(path));
    makeEmptyFile(aside);
    {
        SqliteStore store({aside}, Sync::None);
        store.execute(u"PRAGMA journal_mode = MEMORY"_s);
        store.transaction([&] {
            store.execute(table.creation(definitionOf) + u"; CREATE TABLE STAMP AS SELECT '' AS NOTE"_s);
            store.change(table, stampChange(0, stamp));
            // Unlike the revision of any copy that an earlier file left behind.
            store.setRevision(0, int(qHash(newIdentifier()) % 1'000'000'000));
            if (fill)
                fill(store);
            for (const Index& index : table.indexes)
                store.execute(table.creation(index));
            store.addWordIndexes(table);
        });
        // Made in the form that its connections keep, so that none of them has to change it in place.
        store.execute(u"PRAGMA journal_mode = WAL"_s);
    }
    platform::syncToDisk(aside);
    removeJournal(path);
    platform::moveFile(aside, path, platform::IfExists::Replace);
}

void SqliteStore::copyWhole(const QString& from, const QString& to, Copy copy)
{
    const QString draft = copy == Copy::Synced ? u"%1.%2.tmp"_s.arg(to).arg(QCoreApplication::applicationPid()) : to;
    const auto cleanUp = qScopeGuard([&] {
        if (copy == Copy::Synced)
            QFile::remove(draft);
    });
    platform::makeFolder(QFileInfo(to).path());
    for (const QString& suffix : QStringList{u""_s} + journalSuffixes)
        QFile::remove(draft + suffix);
    makeEmptyFile(draft);
    {
        // An archive's copy is made of a file in use, which its own connection has opened in its log's form.
        SqliteStore source({from}, copy == Copy::Unsynced ? Sync::Reading : Sync::Full);
        SqliteStore target({draft}, Sync::None);
        target.execute(u"PRAGMA journal_mode = MEMORY"_s);
        sqlite3_backup* backup =
            sqlite3_backup_init(target.connection_.get(), "main", source.connection_.get(), "main");
        if (!backup)
            target.check(sqlite3_errcode(target.connection_.get()));
        sqlite3_backup_step(backup, -1);
        target.check(sqlite3_backup_finish(backup));
    }
    if (copy == Copy::Unsynced)
        return;
    platform::syncToDisk(draft);
    removeJournal(to);
    platform::moveFile(draft, to, platform::IfExists::Replace);
}

int SqliteStore::examine(const QString& path, const Table& table, bool checkWhole)
{
    SqliteStore store({path}, Sync::Full);
    const Values names =
        store.firstColumn(u"SELECT name FROM pragma_table_info('%1')"_s.arg(table.name), ColumnKind::Text);
    if (names.empty())
        throw UnusableFile(u"O arquivo não contém a tabela "_s + table.name + u'.');
    if (checkWhole) {
        const QString verdict =
            firebird::asText(store.firstColumn(u"PRAGMA integrity_check(1)"_s, ColumnKind::Text).at(0));
        if (verdict != u"ok")
            throw UnusableFile(verdict);
    }
    for (const ColumnInfo& column : table.columns) {
        if (std::ranges::find(names, Value(column.sqlName())) == names.end())
            store.execute(u"ALTER TABLE %1 ADD %2"_s.arg(table.name, definitionOf(column)));
    }
    store.transaction([&] { store.addWordIndexes(table); });
    return store.revision(0);
}

void SqliteStore::transaction(const std::function<void()>& work)
{
    // Writing from the start, so that a second connection waits for this one rather than failing when it writes after
    // reading. Only the files that change are written and synced.
    execute(u"BEGIN IMMEDIATE"_s);
    auto rollBack = qScopeGuard([&] { sqlite3_exec(connection_.get(), "ROLLBACK", nullptr, nullptr, nullptr); });
    work();
    execute(u"COMMIT"_s);
    rollBack.dismiss();
}

void SqliteStore::restartLogs()
{
    check(sqlite3_wal_checkpoint_v2(connection_.get(), nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr));
}

int SqliteStore::revision(int file)
{
    const Values result = firstColumn(u"PRAGMA %1.user_version"_s.arg(schemaOf(file)), ColumnKind::Integer);
    return int(firebird::asInteger(result.at(0)));
}

void SqliteStore::setRevision(int file, int revision)
{
    execute(u"PRAGMA %1.user_version = %2"_s.arg(schemaOf(file)).arg(revision));
}

QString SqliteStore::stamp(int file)
{
    return firebird::asText(
        firstColumn(u"SELECT MAX(NOTE) FROM %1.STAMP"_s.arg(schemaOf(file)), ColumnKind::Text).at(0));
}

Clause SqliteStore::stampChange(int file, const QString& stamp)
{
    return {u"UPDATE %1.STAMP SET NOTE = ?"_s.arg(schemaOf(file)), {stamp}};
}

void SqliteStore::fetch(const Clause& clause, std::span<const ColumnInfo> columns,
                        const std::function<void(Values&)>& visit)
{
    sqlite3_stmt* statement = prepared(clause);
    const auto reset = qScopeGuard([&] { sqlite3_reset(statement); });
    int status = SQLITE_OK;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
        Values row;
        row.reserve(columns.size());
        for (const ColumnInfo& column : columns)
            row.push_back(valueOf(statement, int(row.size()), column.kind));
        visit(row);
    }
    check(status);
}

qint64 SqliteStore::change(const Table&, const Clause& clause)
{
    fetch(clause, {}, [](Values&) {});
    return sqlite3_changes64(connection_.get());
}

void SqliteStore::addWordIndexes(const Table& table)
{
    for (const Index& index : table.wordIndexes) {
        const Values found =
            firstColumn(u"SELECT name FROM sqlite_schema WHERE name = '%1'"_s.arg(index.name), ColumnKind::Text);
        if (found.empty()) {
            for (const QString& statement : wordIndexCreation(table, index))
                execute(statement);
        }
    }
}

void SqliteStore::execute(const QString& sql)
{
    check(sqlite3_exec(connection_.get(), qUtf8Printable(sql), nullptr, nullptr, nullptr));
}

Values SqliteStore::firstColumn(const QString& sql, ColumnKind kind)
{
    const ColumnInfo column{.kind = kind};
    Values values;
    fetch({sql}, {&column, 1}, [&](Values& row) { values.push_back(std::move(row.front())); });
    return values;
}

sqlite3_stmt* SqliteStore::prepared(const Clause& clause)
{
    sqlite3_stmt*& statement = statements_[clause.sql];
    if (!statement)
        check(sqlite3_prepare_v2(connection_.get(), qUtf8Printable(clause.sql), -1, &statement, nullptr));
    int index = 0;
    for (const Value& value : clause.values)
        check(std::visit(Binder{statement, ++index}, value));
    return statement;
}

void SqliteStore::check(int status) const
{
    if (status == SQLITE_OK || status == SQLITE_DONE)
        return;
    if (status == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw KeyViolation();

    const QString reason = QString::fromUtf8(sqlite3_errmsg(connection_.get()));
    const int family = status & 0xff;
    // A garbled format number in a file's header has no status code of its own.
    if (family == SQLITE_CORRUPT || family == SQLITE_NOTADB || status == SQLITE_READONLY_DBMOVED ||
        reason == u"unsupported file format")
        throw UnusableFile(u"O arquivo está danificado (%1)."_s.arg(reason));
    if (family == SQLITE_FULL)
        throw FullDisk();
    throw LocalStoreError(u"Erro ao acessar o arquivo local (%1)."_s.arg(reason));
}

void removeJournal(const QString& path)
{
    for (const QString& suffix : journalSuffixes) {
        if (const QString journal = path + suffix; QFile::exists(journal))
            platform::removeFile(journal);
    }
}

} // namespace data
