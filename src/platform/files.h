// File operations that survive a power cut and say why they failed. Paths are native: see `mapPath`.
#pragma once

#include "platform/descriptor.h"
#include "platform/error.h"

#include <QByteArray>
#include <QStringList>

#include <sys/stat.h>

#include <optional>

namespace platform {

class FileError : public Error {
    using Error::Error;
};

enum class FileAccess { Shared, OwnerOnly };
enum class IfExists { Refuse, Replace };

QByteArray readFile(const QString& path);

/// Writes beside the file, syncs and renames, so a crash leaves the old content or the new. Makes missing folders.
/// Syncs the folder too, unless a `HeldFolderSyncs` holds it.
void writeFile(const QString& path, QByteArrayView bytes, FileAccess = FileAccess::Shared,
               IfExists = IfExists::Replace);

/// For logs: not synced. Makes missing folders.
void appendToFile(const QString& path, QByteArrayView bytes);

/// Copies as `writeFile` writes, keeping the modification time, and the permissions unless `access` is given.
void copyFile(const QString& from, const QString& to, IfExists = IfExists::Replace,
              std::optional<FileAccess> access = {});

/// While one lives on a thread, `writeFile` and `copyFile` there sync each file as ever but leave its folder's names to
/// the end of the hold, which syncs each folder once: a step that puts several files in the same folders waits for each
/// folder once, and until then a power cut may take a file's new name back, never give it half its content. A hold
/// nested in another on its thread leaves it all to the outer one.
class HeldFolderSyncs {
public:
    HeldFolderSyncs();
    /// Syncs what is still held. A failure is thrown, unless an exception is already on its way out, which says more.
    ~HeldFolderSyncs() noexcept(false);
    HeldFolderSyncs(const HeldFolderSyncs&) = delete;
    HeldFolderSyncs& operator=(const HeldFolderSyncs&) = delete;

    /// Syncs the folders held so far and holds no more: the files put in place from here on sync their folders at
    /// once. Throws `FileError`.
    void sync();

    /// Syncs the folder that a file was just put in, or leaves it to the hold of this thread.
    static void syncOrHold(const QString& folder);

private:
    QStringList folders_;
    bool isHolding_ = true;
    const int exceptionsBefore_;
};

/// Lets only the owner read and write a file that something else wrote.
void restrictToOwner(const QString& path);

/// While it lives, whatever this process creates, a library or an embedded engine too, is its owner's alone from
/// the start: a file that holds secrets is never readable by others while it is written.
class OwnerOnlyCreation {
public:
    OwnerOnlyCreation();
    ~OwnerOnlyCreation();
    OwnerOnlyCreation(const OwnerOnlyCreation&) = delete;
    OwnerOnlyCreation& operator=(const OwnerOnlyCreation&) = delete;

private:
    unsigned previous_;
};

/// Moves durably, also between file systems. Makes missing folders.
void moveFile(const QString& from, const QString& to, IfExists = IfExists::Refuse);

/// Removes durably. A missing file is no failure.
void removeFile(const QString& path);

/// Removes the hidden files that a crash left in the middle of a `writeFile` or `copyFile` an hour or more ago.
void removeAbandonedWrites(const QString& folder);

/// Makes the folder and its parents, durably, when missing.
void makeFolder(const QString& path);

/// Flushes a file that something else wrote, or a folder's list of names.
void syncToDisk(const QString& path);

/// A file that pieces are appended to one after another, kept open between them while the file at its path is the one
/// open: a file moved or removed meanwhile gets no more, and the next piece goes to the file that stands at the path
/// then. Each piece is written whole before `append` returns, and not synced. It makes no folder.
class AppendedFile {
public:
    void append(const QString& path, QByteArrayView bytes);

private:
    QString path_;
    Descriptor file_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

/// What the system holds of a file, its times untouched by the local time zone; nothing when it is missing.
std::optional<struct stat> statusOf(const QString& path);
/// One of those times, in nanoseconds since the epoch.
qint64 nanosecondsOf(const timespec& time);

} // namespace platform
