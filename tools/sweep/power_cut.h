// What a power cut leaves of the files under a root, from the watched process's reports: each file's content as of its
// last sync, and each folder's names as of the folder's last sync. Everything else is lost. A file mapped shared and
// writable changes unseen, so it counts as changed from its mapping on, and again after each of its syncs.
#pragma once

#include "sweep/station_process.h"

#include <QDir>

#include <map>
#include <optional>
#include <set>

namespace sweep {

class PowerCut {
public:
    /// Everything under `root` is durable now, but for the folders `spared`, which the cut leaves as they are.
    PowerCut(const QDir& root, const QStringList& spared);

    /// Before the reported call happens, while the process waits for its answer.
    void hear(const Report&);

    /// Once the process is dead: puts back each file and name that was durable, and takes away the rest. When `isTorn`,
    /// the first half (by offset) of what changed in each file since its sync reached the disk and the rest did not.
    /// Returns the paths that it changed, relative to the root. Then everything is durable again.
    QStringList strike(bool isTorn);

    bool isModelled(const QString& path) const;

private:
    struct Entry {
        ino_t inode = 0;
        /// A link that went is not made again: the program makes none.
        enum Kind { File, Folder, Other } kind = File;
    };
    using Listing = std::map<QString, Entry>;
    /// A write through that is to reach a file whose own content is not durable.
    struct ThroughWrite {
        QString path;
        ino_t inode = 0;
        qint64 offset = 0, size = 0;
    };

    void applyThroughWrite();
    void dirty(const QString& path);
    void rename(const QString& name);
    void keepBeforeRemoving(const QString& path);
    void sync(const QString& path, const QString& span);
    QByteArray durableContent(ino_t inode, const QString& currentPath) const;

    QDir root_;
    QStringList spared_;
    /// The durable content of each file changed since its last sync.
    std::map<ino_t, QByteArray> preimages_;
    /// The durable names of each folder changed since its last sync.
    std::map<QString, Listing> listings_;
    /// The durable content of files whose names went.
    std::map<ino_t, QByteArray> gone_;
    std::optional<ThroughWrite> throughWrite_;
    /// The files that have been mapped shared and writable; the next cut keeps them as they were at their last sync.
    std::set<ino_t> mapped_;
};

} // namespace sweep
