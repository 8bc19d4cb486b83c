#include "data/local/local_files.h"

#include "data/environment.h"
#include "data/local/archive.h"
#include "data/local/sqlite_store.h"
#include "platform/beside.h"
#include "platform/files.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <unistd.h>

namespace data {

namespace firebird = platform::firebird;

namespace {

const QString copyExtension = u".bac"_s;
/// Beside the first of several files: what a commit over them is to make of each, until each has it.
const QString pendingExtension = u".cds-pendente"_s;
const QByteArray pendingMark = "zoz pending commit 1";

struct Examination {
    /// Empty for a file that is missing or damaged.
    std::optional<int> revision;
    QString damage;
};

Examination examine(const QString& path, const Table& table, bool checkWhole)
{
    if (!QFile::exists(path))
        return {};
    try {
        return {SqliteStore::examine(path, table, checkWhole)};
    } catch (const UnusableFile& error) {
        return {std::nullopt, error.message()};
    }
}

/// With its log, which belongs to it alone.
void setAside(const QString& path, DateTime now)
{
    if (!QFile::exists(path))
        return;
    const QString name = path + u".danificado_"_s + now.format(u"yyyymmdd_hhnnss");
    QString aside = name;
    for (int attempt = 2; QFile::exists(aside); ++attempt)
        aside = name + u'_' + QString::number(attempt);
    for (const QString& suffix : {u"-wal"_s, u"-journal"_s}) {
        if (QFileInfo(path + suffix).size() > 0)
            platform::moveFile(path + suffix, aside + suffix);
    }
    removeJournal(path);
    platform::moveFile(path, aside);
}

void replaceWithCopyOf(const QString& source, const QString& path)
{
    SqliteStore::copyWhole(source, path, SqliteStore::Copy::Synced);
}

/// By its kind, the position of its type among those that a value may hold.
void write(QDataStream& stream, const Value& value)
{
    stream << quint8(value.index());
    std::visit(
        [&](const auto& held) {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, Currency> || std::is_same_v<Held, DateTime>)
                stream << qint64(held.raw());
            else if constexpr (!std::is_same_v<Held, firebird::Null>)
                stream << held;
        },
        value);
}

template <class Held>
Value readAs(QDataStream& stream)
{
    if constexpr (std::is_same_v<Held, Currency> || std::is_same_v<Held, DateTime>) {
        qint64 raw = 0;
        stream >> raw;
        return Held::fromRaw(raw);
    } else if constexpr (std::is_same_v<Held, firebird::Null>) {
        return {};
    } else {
        Held held{};
        stream >> held;
        return held;
    }
}

template <size_t... Kinds>
Value readKind(QDataStream& stream, quint8 kind, std::index_sequence<Kinds...>)
{
    Value value;
    const bool isKnown =
        ((kind == Kinds && (value = readAs<std::variant_alternative_t<Kinds, Value>>(stream), true)) || ...);
    if (!isKnown)
        stream.setStatus(QDataStream::ReadCorruptData);
    return value;
}

/// As `write` wrote it.
Value read(QDataStream& stream)
{
    quint8 kind = 0;
    stream >> kind;
    return readKind(stream, kind, std::make_index_sequence<std::variant_size_v<Value>>());
}

FileState stateOf(const QString& path)
{
    const std::optional<struct stat> status = platform::statusOf(path);
    if (!status)
        return {};
    return {status->st_dev, status->st_ino, status->st_size, platform::nanosecondsOf(status->st_mtim),
            platform::nanosecondsOf(status->st_ctim)};
}

} // namespace

struct LocalFiles::Recovery {
    /// What was wrong with the file; empty when it was sound or merely missing.
    QString damage;
    bool isNew = false;
};

struct LocalFiles::Edit {
    const Table* table;
    Clause statement;
};

/// A commit over several files, each of which takes it apart: the revision that it gives each file, and its changes.
struct LocalFiles::Pending {
    std::map<int, int> revisions;
    std::vector<std::pair<int, Clause>> changes;

    QByteArray encoded() const
    {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << pendingMark << quint32(revisions.size());
        for (const auto& [file, revision] : revisions)
            stream << qint32(file) << qint32(revision);
        stream << quint32(changes.size());
        for (const auto& [file, clause] : changes) {
            stream << qint32(file) << clause.sql << quint32(clause.values.size());
            for (const Value& value : clause.values)
                write(stream, value);
        }
        return bytes + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    }

    /// Nothing for bytes that were never written whole.
    static std::optional<Pending> decoded(const QByteArray& bytes)
    {
        const qsizetype digest = QCryptographicHash::hashLength(QCryptographicHash::Sha256);
        const QByteArray content = bytes.chopped(std::min(digest, bytes.size()));
        if (bytes.size() <= digest ||
            QCryptographicHash::hash(content, QCryptographicHash::Sha256) != bytes.right(digest))
            return {};
        QDataStream stream(content);
        QByteArray mark;
        quint32 count = 0;
        stream >> mark >> count;
        if (mark != pendingMark)
            return {};
        Pending pending;
        for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
            qint32 file = 0, revision = 0;
            stream >> file >> revision;
            pending.revisions[file] = revision;
        }
        stream >> count;
        for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
            qint32 file = 0;
            quint32 values = 0;
            Clause clause;
            stream >> file >> clause.sql >> values;
            for (quint32 value = 0; value < values && stream.status() == QDataStream::Ok; ++value)
                clause.values.push_back(read(stream));
            pending.changes.emplace_back(file, std::move(clause));
        }
        if (stream.status() != QDataStream::Ok)
            return {};
        return pending;
    }
};

LocalFiles::LocalFiles(const Environment& environment, QString folder, std::vector<LocalFile> files, Size size,
                       std::shared_ptr<SharedFiles> shared)
    : Store(Dialect::SQLite), environment_(environment), folder_(std::move(folder)), files_(std::move(files)),
      size_(size), shared_(std::move(shared)), generation_(shared_->generation)
{
}

std::unique_lock<std::recursive_mutex> LocalFiles::hold()
{
    return hold(false);
}

std::unique_lock<std::recursive_mutex> LocalFiles::hold(bool usesOpenFilesAlone)
{
    std::unique_lock lock(shared_->mutex);
    if (!usesOpenFilesAlone || !originals_ || generation_ != shared_->generation)
        settleCopies();
    // A connection to a file that was replaced would go on reading, and writing, the one set aside.
    if (generation_ != shared_->generation) {
        originals_.reset();
        copies_.reset();
        generation_ = shared_->generation;
    }
    return lock;
}

void LocalFiles::replaced()
{
    generation_ = ++shared_->generation;
    ++shared_->changes;
    shared_->sound.clear();
}

std::vector<FileState> LocalFiles::states() const
{
    std::vector<FileState> states = this->states(u".cds"_s);
    std::ranges::move(this->states(copyExtension), std::back_inserter(states));
    return states;
}

std::vector<FileState> LocalFiles::states(const QString& extension) const
{
    std::vector<FileState> states;
    // A commit changes a file's log; the file itself only changes as the log is written back.
    for (const QString& ending : {extension, extension + u"-wal"_s}) {
        for (const LocalFile& file : files_)
            states.push_back(stateOf(path(file, ending)));
    }
    return states;
}

bool LocalFiles::areSound() const
{
    // While the copies' commit goes on, only the files' part is known.
    if (shared_->copying.valid())
        return !shared_->soundBeforeCopying.empty() && shared_->soundBeforeCopying == states(u".cds"_s);
    return !shared_->sound.empty() && shared_->sound == states();
}

qint64 LocalFiles::changes()
{
    const auto held = hold();
    return shared_->changes;
}

LocalFiles::~LocalFiles()
{
    // The copies' commit under way may be this instance's own.
    try {
        const auto held = hold();
    } catch (...) {
        // What it could not do shows as the copies open again.
    }
}

QString LocalFiles::path(const LocalFile& file, const QString& extension) const
{
    return folder_ + u'/' + file.name + extension;
}

int LocalFiles::positionOf(const Table& table) const
{
    const auto found = std::ranges::find(files_, &table, &LocalFile::table);
    if (found == files_.end())
        throw std::logic_error("the table is not one of these files");
    return int(found - files_.begin());
}

bool LocalFiles::wereCreated() const
{
    return std::ranges::any_of(files_, [&](const LocalFile& file) {
        return QFile::exists(path(file)) || QFile::exists(path(file, copyExtension));
    });
}

void LocalFiles::open()
{
    if (originals_)
        return;
    // Examining them whole again, at every sale, would cost more than the sale's own commits.
    if (areSound()) {
        // A connection to a file in the log's form may write the log as it opens: this process's own change.
        originals_ = connect(u".cds"_s);
        shared_->sound = states();
        return;
    }
    const bool wereInUse = wereCreated();
    std::vector<Recovery> recoveries;
    for (const LocalFile& file : files_)
        recoveries.push_back(prepare(file, wereInUse));
    isSuspect_ = false;
    shared_->areSuspect = false;

    for (const int file : settlePending())
        replaceWithCopyOf(path(files_[file]), path(files_[file], copyExtension));

    // Only now, because writing the log may come back to these very files.
    const Loss loss = std::ranges::any_of(recoveries, &Recovery::isNew) ? onLost() : Loss::Rebuilt;
    for (size_t i = 0; i < files_.size(); ++i)
        report(files_[i], recoveries[i], loss);
    originals_ = connect(u".cds"_s);
    shared_->sound = states();
}

LocalFiles::Recovery LocalFiles::prepare(const LocalFile& file, bool wasInUse)
{
    const QString original = path(file);
    const QString copy = path(file, copyExtension);
    const bool checkWhole = size_ == Size::Small || isSuspect_ || shared_->areSuspect;

    const Examination found = examine(original, *file.table, checkWhole);
    if (found.revision) {
        if (examine(copy, *file.table, checkWhole).revision != found.revision) {
            replaceWithCopyOf(original, copy);
            replaced();
        }
        return {};
    }

    const DateTime now = environment_.clock->now();
    replaced();
    setAside(original, now);
    if (examine(copy, *file.table, true).revision) {
        replaceWithCopyOf(copy, original);
        return {found.damage};
    }
    setAside(copy, now);
    SqliteStore::create(original, *file.table, wasInUse ? lostStamp : QString());
    replaceWithCopyOf(original, copy);
    return {found.damage, true};
}

void LocalFiles::report(const LocalFile& file, const Recovery& recovery, Loss loss) const
{
    if (recovery.damage.isEmpty())
        return;
    const QString text = u"013 - ERRO ao Processar XML: Erro ao ler a tabela: %1 %2%3"_s.arg(
        path(file), recovery.damage, file.damageRemark);
    environment_.log(recovery.isNew ? text : text + u" Foi utilizado o arquivo: "_s + path(file, copyExtension));
    if (!recovery.isNew || loss == Loss::Rebuilt)
        return;
    environment_.show(loss == Loss::Pending
                          ? u"O arquivo: %1 está corrompido, como a sua cópia. Os dados serão recuperados do Banco de "
                            "Dados quando ele responder."_s.arg(path(file))
                          : u"O arquivo: %1 está corrompido e não foi possível recuperar os dados"_s.arg(path(file)),
                      recovery.damage);
}

std::unique_ptr<SqliteStore> LocalFiles::connect(const QString& extension) const
{
    QStringList paths;
    for (const LocalFile& file : files_)
        paths += path(file, extension);
    return std::make_unique<SqliteStore>(paths, SqliteStore::Sync::Full);
}

void LocalFiles::asOwnChange(const std::function<void()>& work, bool usesOpenFilesAlone)
{
    const auto held = hold(usesOpenFilesAlone);
    const bool wereSound = areSound();
    work();
    if (wereSound)
        keepAsSound();
}

void LocalFiles::keepAsSound()
{
    // While the copies' commit goes on, it gives their part as it ends.
    if (shared_->copying.valid())
        shared_->soundBeforeCopying = states(u".cds"_s);
    else
        shared_->sound = states();
}

void LocalFiles::close()
{
    // The last connection to let go writes the log back into its file; examining the files again for that would write
    // the logs back once more.
    asOwnChange([&] {
        originals_.reset();
        copies_.reset();
    });
}

void LocalFiles::copyOut(const LocalFile& file, const QString& to)
{
    // It reads the file alone, so the copies' commit under way goes on meanwhile.
    asOwnChange([&] { copyForArchive(path(file), to); }, true);
}

void LocalFiles::closeIfChanged()
{
    const auto held = hold();
    if (!areSound())
        close();
}

void LocalFiles::withRecovery(const std::function<void()>& work, bool usesOpenFilesAlone)
{
    const auto held = hold(usesOpenFilesAlone);
    if (edits_)
        return work();
    try {
        open();
        return work();
    } catch (const UnusableFile&) {
        close();
        isSuspect_ = true;
        shared_->sound.clear();
    }
    open();
    work();
}

void LocalFiles::transaction(const std::function<void()>& work)
{
    // The files' commit need not wait for the copies' commit of the change before: only the copies' next commit does.
    const auto held = hold(true);
    if (edits_)
        work();
    else
        withRecovery([&] { commitChanges(work); }, true);
}

void LocalFiles::commitChanges(const std::function<void()>& work)
{
    std::vector<Edit> edits;
    std::map<int, int> revisions;
    // What failed may have left a file damaged, and what changed them beside this process must be examined.
    const bool wereSound = areSound();
    shared_->sound.clear();
    shared_->soundBeforeCopying.clear();
    bool isPending = false;
    const auto commit = [&] {
        edits.clear();
        revisions.clear();
        originals_->transaction([&] {
            edits_ = &edits;
            const auto leave = qScopeGuard([&] { edits_ = nullptr; });
            work();
            for (const Edit& edit : edits)
                revisions.try_emplace(positionOf(*edit.table));
            for (auto& [file, revision] : revisions) {
                revision = originals_->revision(file) + 1;
                originals_->setRevision(file, revision);
            }
            // Each file's log takes the commit apart from the others'.
            if (revisions.size() > 1) {
                Pending pending{revisions, {}};
                for (const Edit& edit : edits)
                    pending.changes.emplace_back(positionOf(*edit.table), edit.statement);
                try {
                    writePending(pending.encoded());
                } catch (const platform::Error&) {
                    clearPending();
                    throw;
                }
                isPending = true;
            }
        });
    };
    try {
        try {
            commit();
        } catch (const FullDisk&) {
            if (isPending)
                throw;
            // A log that grew as far as the disk allows is written back and begun again, in the room it has.
            originals_->restartLogs();
            commit();
        }
    } catch (const LocalStoreError&) {
        if (!isPending)
            throw;
        // The commit is made once its record is synced, though some of the files may not have it yet: opening them
        // again gives it to them, here and, as they open again, on the other threads. Should that fail too, on a
        // full disk say, the next use of the files opens them again and gives it, or says why it cannot.
        close();
        isSuspect_ = true;
        replaced();
        try {
            open();
        } catch (const LocalStoreError&) {
            close();
        } catch (const platform::FileError&) {
            close();
        }
        return;
    }
    if (isPending)
        clearPending();
    if (edits.empty()) {
        if (wereSound)
            keepAsSound();
        return;
    }
    ++shared_->changes;
    startCopies(std::move(edits), std::move(revisions), wereSound);
}

void LocalFiles::startCopies(std::vector<Edit> edits, std::map<int, int> revisions, bool wereSound)
{
    // The change is on disk in the files themselves, and a copy left a change behind shows by its revision; so the
    // copies need not keep the caller waiting.
    settleCopies();
    // Should the copies have been found wanting, they are renewed as the files open again.
    if (generation_ != shared_->generation)
        return;
    // Taken now: whatever changes them from here on is not this process's doing.
    shared_->soundBeforeCopying = wereSound ? states(u".cds"_s) : std::vector<FileState>();
    shared_->copying = platform::runBeside([this, edits = std::move(edits), revisions = std::move(revisions)] {
        return updateCopies(edits, revisions) ? std::optional(states(copyExtension)) : std::nullopt;
    });
}

void LocalFiles::settleCopies()
{
    if (!shared_->copying.valid())
        return;
    std::vector<FileState> sound = std::exchange(shared_->soundBeforeCopying, {});
    if (const std::optional<std::vector<FileState>> copies = shared_->copying.get()) {
        if (!sound.empty()) {
            std::ranges::copy(*copies, std::back_inserter(sound));
            shared_->sound = std::move(sound);
        }
        return;
    }
    // The change itself is safe. Opening the files again renews the copies, or fails and says why; every instance,
    // on every thread, connects again.
    shared_->areSuspect = true;
    ++shared_->generation;
    ++shared_->changes;
    shared_->sound.clear();
}

bool LocalFiles::updateCopies(const std::vector<Edit>& edits, const std::map<int, int>& revisions)
{
    // The copies are synced too: a power cut that kept part of an unsynced copy's writes could leave its new revision
    // over old rows, and the copy would be trusted. One that is left a change behind shows by its revision.
    try {
        if (!copies_)
            copies_ = connect(copyExtension);
        const auto commit = [&] {
            copies_->transaction([&] {
                for (const auto& [file, revision] : revisions) {
                    if (copies_->revision(file) != revision - 1)
                        throw UnusableFile(u"A cópia está desatualizada."_s);
                    copies_->setRevision(file, revision);
                }
                for (const Edit& edit : edits)
                    copies_->change(*edit.table, edit.statement);
            });
        };
        try {
            commit();
        } catch (const FullDisk&) {
            copies_->restartLogs();
            commit();
        }
    } catch (const platform::Error&) {
        return false;
    }
    return true;
}

QString LocalFiles::pendingPath() const
{
    return folder_ + u'/' + files_.front().name + pendingExtension;
}

void LocalFiles::writePending(const QByteArray& bytes)
{
    const QString path = pendingPath();
    const bool isNew = !QFile::exists(path);
    const platform::Descriptor file(path, O_WRONLY | O_CREAT, 0600);
    qsizetype written = 0;
    while (file.isOpen() && written < bytes.size()) {
        const ssize_t count = ::pwrite(file.number(), bytes.constData() + written, bytes.size() - written, written);
        if (count < 0 && errno != EINTR)
            break;
        written += std::max<ssize_t>(count, 0);
    }
    if (written < bytes.size() || ::ftruncate(file.number(), bytes.size()) != 0 || ::fdatasync(file.number()) != 0) {
        if (errno == ENOSPC)
            throw FullDisk();
        throw LocalStoreError(u"Erro ao gravar o arquivo local %1: %2"_s.arg(path, platform::systemErrorText(errno)));
    }
    if (isNew)
        platform::syncToDisk(folder_);
}

void LocalFiles::clearPending()
{
    // Not synced: a commit that comes back after a power cut finds every file already past it.
    if (::truncate(QFile::encodeName(pendingPath()).constData(), 0) != 0 && errno != ENOENT)
        throw LocalStoreError(
            u"Erro ao gravar o arquivo local %1: %2"_s.arg(pendingPath(), platform::systemErrorText(errno)));
}

std::vector<int> LocalFiles::settlePending()
{
    std::vector<int> settled;
    if (files_.size() < 2 || !QFile::exists(pendingPath()))
        return settled;
    const std::optional<Pending> pending = Pending::decoded(platform::readFile(pendingPath()));
    if (pending) {
        const std::unique_ptr<SqliteStore> store = connect(u".cds"_s);
        store->transaction([&] {
            for (const auto& [file, revision] : pending->revisions) {
                if (file >= int(files_.size()) || store->revision(file) != revision - 1)
                    continue;
                for (const auto& [changed, clause] : pending->changes) {
                    if (changed == file)
                        store->change(*files_[file].table, clause);
                }
                store->setRevision(file, revision);
                settled.push_back(file);
            }
        });
    }
    clearPending();
    return settled;
}

void LocalFiles::fetch(const Clause& statement, std::span<const ColumnInfo> columns,
                       const std::function<void(Values&)>& visit)
{
    // Gathered first, so that a second attempt repeats no row.
    std::vector<Values> rows;
    withRecovery(
        [&] {
            rows.clear();
            originals_->fetch(statement, columns, [&](Values& row) { rows.push_back(std::move(row)); });
        },
        true);
    for (Values& row : rows)
        visit(row);
}

qint64 LocalFiles::change(const Table& table, const Clause& statement)
{
    qint64 count = 0;
    transaction([&] {
        count = originals_->change(table, statement);
        if (count > 0)
            edits_->push_back({&table, statement});
    });
    return count;
}

QString LocalFiles::stamp(const Table& table)
{
    const auto held = hold();
    QString stamp;
    if (originals_ || wereCreated())
        withRecovery([&] { stamp = originals_->stamp(positionOf(table)); });
    return stamp;
}

void LocalFiles::setStamp(const Table& table, const QString& stamp)
{
    change(table, SqliteStore::stampChange(positionOf(table), stamp));
}

void LocalFiles::rebuild(const Table& table, const QString& stamp, const std::function<void(Store&)>& fill)
{
    const auto held = hold();
    const LocalFile& file = files_[positionOf(table)];
    close();
    replaced();
    SqliteStore::create(path(file), table, stamp, fill);
    replaceWithCopyOf(path(file), path(file, copyExtension));
}

} // namespace data
