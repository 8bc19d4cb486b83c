#include "platform/files.h"

#include "platform/beside.h"
#include "platform/descriptor.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <vector>

namespace platform {
namespace {

/// Turns a failed system call into a `FileError` that names what was being done, and to which file.
class Operation {
public:
    Operation(QStringView verb, const QString& path) : verb_(verb), path_(path) {}

    void require(bool succeeded) const
    {
        if (const int code = errno; !succeeded)
            throw FileError(u"Não foi possível %1 \"%2\": %3."_s.arg(verb_, path_, systemErrorText(code)));
    }

    Descriptor open(const QString& path, int flags, mode_t mode = 0666) const
    {
        Descriptor file(path, flags, mode);
        require(file.isOpen());
        return file;
    }

    void write(const Descriptor& file, QByteArrayView bytes) const
    {
        while (!bytes.isEmpty()) {
            const ssize_t written = ::write(file.number(), bytes.data(), bytes.size());
            require(written >= 0 || errno == EINTR);
            bytes = bytes.sliced(std::max<ssize_t>(written, 0));
        }
    }

    void read(const Descriptor& file, const std::function<void(QByteArrayView)>& consume) const
    {
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        while (const ssize_t count = ::read(file.number(), buffer.data(), buffer.size())) {
            require(count > 0 || errno == EINTR);
            consume({buffer.constData(), std::max<ssize_t>(count, 0)});
        }
    }

private:
    QStringView verb_;
    QString path_;
};

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

bool rename(const QString& from, const QString& to, IfExists ifExists)
{
    const QByteArray source = native(from), target = native(to);
    if (ifExists == IfExists::Refuse) {
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL)
            return false;
        // Network file systems lack the flag.
        if (QFileInfo::exists(to)) {
            errno = EEXIST;
            return false;
        }
    }
    return ::rename(source.constData(), target.constData()) == 0;
}

void replaceAtomically(const QString& path, mode_t mode, IfExists ifExists,
                       const std::function<void(const Operation&, const Descriptor&)>& fill)
{
    const Operation operation(u"gravar o arquivo", path);
    makeFolder(folderOf(path));
    const QString aside =
        u"%1/.zoz-%2.tmp"_s.arg(folderOf(path), QString::number(QRandomGenerator::system()->generate64(), 36));
    const Descriptor file = operation.open(aside, O_WRONLY | O_CREAT | O_EXCL, mode);
    auto cleanUp = qScopeGuard([&] { ::unlink(native(aside).constData()); });
    fill(operation, file);
    operation.require(::fsync(file.number()) == 0);
    operation.require(rename(aside, path, ifExists));
    cleanUp.dismiss();
    HeldFolderSyncs::syncOrHold(folderOf(path));
}

/// The outermost hold of this thread, if any.
thread_local HeldFolderSyncs* heldFolders = nullptr;

mode_t modeOf(FileAccess access)
{
    return access == FileAccess::OwnerOnly ? 0600 : 0666;
}

} // namespace

QByteArray readFile(const QString& path)
{
    const Operation operation(u"ler o arquivo", path);
    QByteArray content;
    operation.read(operation.open(path, O_RDONLY), [&](QByteArrayView piece) { content.append(piece); });
    return content;
}

void writeFile(const QString& path, QByteArrayView bytes, FileAccess access, IfExists ifExists)
{
    replaceAtomically(path, modeOf(access), ifExists,
                      [&](const Operation& operation, const Descriptor& file) { operation.write(file, bytes); });
}

void appendToFile(const QString& path, QByteArrayView bytes)
{
    const Operation operation(u"gravar o arquivo", path);
    makeFolder(folderOf(path));
    operation.write(operation.open(path, O_WRONLY | O_CREAT | O_APPEND), bytes);
}

void copyFile(const QString& from, const QString& to, IfExists ifExists, std::optional<FileAccess> access)
{
    const Operation reading(u"ler o arquivo", from);
    const Descriptor source = reading.open(from, O_RDONLY);
    struct stat status {};
    reading.require(::fstat(source.number(), &status) == 0);
    replaceAtomically(to, access ? modeOf(*access) : status.st_mode & 0777, ifExists,
                      [&](const Operation& writing, const Descriptor& file) {
                          reading.read(source, [&](QByteArrayView piece) { writing.write(file, piece); });
                          const timespec times[] = {status.st_atim, status.st_mtim};
                          writing.require(::futimens(file.number(), times) == 0);
                      });
}

void restrictToOwner(const QString& path)
{
    const Operation operation(u"restringir ao dono o arquivo", path);
    operation.require(::chmod(native(path).constData(), 0600) == 0);
}

void HeldFolderSyncs::syncOrHold(const QString& folder)
{
    if (!heldFolders || !heldFolders->isHolding_)
        syncToDisk(folder);
    else if (!heldFolders->folders_.contains(folder))
        heldFolders->folders_.append(folder);
}

HeldFolderSyncs::HeldFolderSyncs() : exceptionsBefore_(std::uncaught_exceptions())
{
    // A nested hold is left inert: its files go to the outer one.
    if (!heldFolders)
        heldFolders = this;
}

HeldFolderSyncs::~HeldFolderSyncs() noexcept(false)
{
    if (heldFolders != this)
        return;
    heldFolders = nullptr;
    if (std::uncaught_exceptions() == exceptionsBefore_) {
        sync();
        return;
    }
    try {
        sync();
    } catch (const FileError&) {
        // What is failing already goes out to be told.
    }
}

void HeldFolderSyncs::sync()
{
    isHolding_ = false;
    // Each folder waits for the disk on a thread of its own, and they wait together.
    std::vector<std::future<void>> others;
    while (folders_.size() > 1)
        others.push_back(runBeside([folder = folders_.takeLast()] { syncToDisk(folder); }));
    const auto waitForOthers = qScopeGuard([&] {
        for (std::future<void>& other : others) {
            if (other.valid())
                other.wait();
        }
    });
    if (!folders_.isEmpty())
        syncToDisk(folders_.takeFirst());
    for (std::future<void>& other : others)
        other.get();
}

OwnerOnlyCreation::OwnerOnlyCreation() : previous_(::umask(0077)) {}

OwnerOnlyCreation::~OwnerOnlyCreation()
{
    ::umask(static_cast<mode_t>(previous_));
}

void moveFile(const QString& from, const QString& to, IfExists ifExists)
{
    const Operation operation(u"mover o arquivo", from + u"\" para \""_s + to);
    makeFolder(folderOf(to));
    if (rename(from, to, ifExists)) {
        syncToDisk(folderOf(to));
        if (folderOf(from) != folderOf(to))
            syncToDisk(folderOf(from));
        return;
    }
    operation.require(errno == EXDEV);
    copyFile(from, to, ifExists);
    removeFile(from);
}

void removeFile(const QString& path)
{
    const Operation operation(u"excluir o arquivo", path);
    const QByteArray name = native(path);
    if (::unlink(name.constData()) == 0)
        syncToDisk(folderOf(path));
    else
        operation.require(errno == ENOENT);
}

void removeAbandonedWrites(const QString& folder)
{
    const QDateTime limit = QDateTime::currentDateTime().addSecs(-3600);
    for (const QFileInfo& file : QDir(folder).entryInfoList({u".zoz-*.tmp"_s}, QDir::Files | QDir::Hidden)) {
        if (file.lastModified() < limit)
            removeFile(file.filePath());
    }
}

void makeFolder(const QString& path)
{
    const QString folder = QDir(path).absolutePath();
    if (QFileInfo(folder).isDir())
        return;
    makeFolder(folderOf(folder));
    const Operation operation(u"criar a pasta", folder);
    if (::mkdir(native(folder).constData(), 0777) != 0) {
        const int code = errno;
        const bool madeMeanwhile = QFileInfo(folder).isDir();
        errno = code == EEXIST ? ENOTDIR : code;
        operation.require(madeMeanwhile);
    }
    syncToDisk(folderOf(folder));
}

void syncToDisk(const QString& path)
{
    const Operation operation(u"gravar no disco", path);
    const Descriptor file = operation.open(path, O_RDONLY);
    // Some file systems cannot sync a folder, and say so with EINVAL.
    operation.require(::fsync(file.number()) == 0 || errno == EINVAL);
}

void AppendedFile::append(const QString& path, QByteArrayView bytes)
{
    const Operation operation(u"gravar o arquivo", path);
    const std::optional<struct stat> status = statusOf(path);
    if (!file_.isOpen() || path != path_ || !status || status->st_dev != device_ || status->st_ino != inode_) {
        file_ = Descriptor();
        Descriptor file = operation.open(path, O_WRONLY | O_CREAT | O_APPEND);
        struct stat opened {};
        operation.require(::fstat(file.number(), &opened) == 0);
        path_ = path;
        device_ = opened.st_dev;
        inode_ = opened.st_ino;
        file_ = std::move(file);
    }
    operation.write(file_, bytes);
}

std::optional<struct stat> statusOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

qint64 nanosecondsOf(const timespec& time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace platform
