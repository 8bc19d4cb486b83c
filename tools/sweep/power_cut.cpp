#include "sweep/power_cut.h"

#include "tripwire/line.h"

#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>

namespace sweep {
namespace {

namespace verb = tripwire::verb;

std::optional<struct stat> statusOf(const QString& path)
{
    struct stat status {};
    if (lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        throw std::runtime_error("the power cut could not put back " + path.toStdString());
}

QString folderOf(const QString& path)
{
    return path.section(u'/', 0, -2);
}

/// The first half of the span in which `now` differs from `durable` reached the disk.
QByteArray torn(const QByteArray& durable, const QByteArray& now)
{
    qsizetype first = 0;
    while (first < std::min(durable.size(), now.size()) && durable[first] == now[first])
        ++first;
    const qsizetype end = std::max(durable.size(), now.size());
    if (first >= end)
        return durable;
    const qsizetype middle = first + std::max<qsizetype>(1, (end - first) / 2);
    const QByteArray head = now.left(middle);
    return head + durable.mid(head.size());
}

} // namespace

PowerCut::PowerCut(const QDir& root, const QStringList& spared) : root_(root)
{
    for (const QString& path : spared)
        spared_ += root_.filePath(path);
}

bool PowerCut::isModelled(const QString& path) const
{
    return (path == root_.path() || path.startsWith(root_.path() + u'/')) &&
           std::ranges::none_of(
               spared_, [&](const QString& spared) { return path == spared || path.startsWith(spared + u'/'); });
}

void PowerCut::hear(const Report& report)
{
    applyThroughWrite();
    const QString& path = report.subject;
    if (!isModelled(path))
        return;

    if (report.verb == verb::extend || report.verb == verb::overwrite) {
        const auto status = statusOf(path);
        if (!report.detail.isEmpty() && status && preimages_.contains(status->st_ino)) {
            const QStringList span = report.detail.split(u' ');
            throughWrite_ = {path, status->st_ino, span.value(0).toLongLong(), span.value(1).toLongLong()};
        } else if (report.detail.isEmpty()) {
            dirty(path);
        }
    } else if (report.verb == verb::truncate) {
        dirty(path);
    } else if (report.verb == verb::create) {
        rename(path);
    } else if (report.verb == verb::remove) {
        keepBeforeRemoving(path);
        rename(path);
    } else if (report.verb == verb::rename) {
        keepBeforeRemoving(path);
        rename(path);
        if (isModelled(report.detail))
            rename(report.detail);
    } else if (report.verb == verb::map) {
        dirty(path);
        if (const auto status = statusOf(path))
            mapped_.insert(status->st_ino);
    } else if (report.verb == verb::sync) {
        sync(path, report.detail);
    }
}

// It has happened by the next report.
void PowerCut::applyThroughWrite()
{
    if (!throughWrite_)
        return;
    const ThroughWrite write = *std::exchange(throughWrite_, std::nullopt);
    QFile file(write.path);
    const auto status = statusOf(write.path);
    if (!status || status->st_ino != write.inode || !file.open(QIODevice::ReadOnly) || !file.seek(write.offset))
        return;
    QByteArray& durable = preimages_[write.inode];
    const QByteArray written = file.read(write.size);
    if (durable.size() < write.offset + written.size())
        durable.resize(write.offset + written.size(), '\0');
    durable.replace(write.offset, written.size(), written);
}

void PowerCut::dirty(const QString& path)
{
    const auto status = statusOf(path);
    if (status && S_ISREG(status->st_mode) && !preimages_.contains(status->st_ino))
        preimages_[status->st_ino] = gone_.contains(status->st_ino) ? gone_[status->st_ino] : contentOf(path);
}

void PowerCut::rename(const QString& name)
{
    const QString folder = folderOf(name);
    if (listings_.contains(folder) || !isModelled(folder))
        return;
    Listing& listing = listings_[folder];
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QString path = entries.next();
        if (const auto status = statusOf(path))
            listing[entries.fileName()] = {status->st_ino, S_ISDIR(status->st_mode)   ? Entry::Folder
                                                           : S_ISREG(status->st_mode) ? Entry::File
                                                                                      : Entry::Other};
    }
}

void PowerCut::keepBeforeRemoving(const QString& path)
{
    const auto status = statusOf(path);
    if (status && S_ISREG(status->st_mode) && !gone_.contains(status->st_ino))
        gone_[status->st_ino] = durableContent(status->st_ino, path);
}

void PowerCut::sync(const QString& path, const QString& span)
{
    const auto status = statusOf(path);
    if (!status)
        return;
    if (S_ISDIR(status->st_mode)) {
        listings_.erase(path);
        return;
    }
    const auto preimage = preimages_.find(status->st_ino);
    if (!span.isEmpty() && preimage != preimages_.end()) {
        // Only that part of a mapping reaches the disk.
        const qint64 offset = span.section(u' ', 0, 0).toLongLong(), size = span.section(u' ', 1, 1).toLongLong();
        const QByteArray now = contentOf(path).mid(offset, size);
        QByteArray& durable = preimage->second;
        if (durable.size() < offset + now.size())
            durable.resize(offset + now.size(), '\0');
        durable.replace(offset, now.size(), now);
        return;
    }
    preimages_.erase(status->st_ino);
    // What is written through the mapping from now on is as unseen as what was before.
    if (mapped_.contains(status->st_ino))
        dirty(path);
}

QByteArray PowerCut::durableContent(ino_t inode, const QString& currentPath) const
{
    if (const auto preimage = preimages_.find(inode); preimage != preimages_.end())
        return preimage->second;
    if (const auto gone = gone_.find(inode); gone != gone_.end())
        return gone->second;
    return contentOf(currentPath);
}

QStringList PowerCut::strike(bool isTorn)
{
    applyThroughWrite();
    QStringList changed;
    // Where each file is now, for one whose durable name is another.
    std::map<ino_t, QString> placeOf;
    QDirIterator everything(root_.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (everything.hasNext()) {
        const QString path = everything.next();
        if (const auto status = statusOf(path); status && isModelled(path))
            placeOf.emplace(status->st_ino, path);
    }

    // Names first, from the top down, with the content that each name's file had when it was last synced.
    std::map<QString, QByteArray> contents;
    for (const auto& [folder, durable] : listings_) {
        for (const auto& [name, entry] : durable) {
            if (entry.kind == Entry::File && isModelled(folder + u'/' + name))
                contents[folder + u'/' + name] =
                    durableContent(entry.inode, placeOf.contains(entry.inode) ? placeOf[entry.inode] : QString());
        }
    }
    std::vector<std::pair<QString, const Listing*>> folders;
    for (const auto& [folder, listing] : listings_)
        folders.emplace_back(folder, &listing);
    std::ranges::sort(folders, {}, [](const auto& folder) { return folder.first.count(u'/'); });
    for (const auto& [folder, durable] : folders) {
        if (!QFileInfo(folder).isDir())
            continue;
        QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (entries.hasNext()) {
            const QString path = entries.next();
            const auto status = statusOf(path);
            const auto kept = durable->find(entries.fileName());
            if (!status || !isModelled(path) || (kept != durable->end() && kept->second.inode == status->st_ino))
                continue;
            if (S_ISDIR(status->st_mode))
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
            changed += path;
        }
        for (const auto& [name, entry] : *durable) {
            const QString path = folder + u'/' + name;
            const auto status = statusOf(path);
            if (!isModelled(path) || (status && status->st_ino == entry.inode))
                continue;
            if (entry.kind == Entry::Folder)
                QDir().mkpath(path);
            else if (entry.kind == Entry::File)
                put(path, contents[path]);
            changed += path;
        }
    }

    // Then the content of each file that kept its name.
    for (const auto& [inode, durable] : preimages_) {
        const auto place = placeOf.find(inode);
        if (place == placeOf.end())
            continue;
        const auto status = statusOf(place->second);
        if (!status || status->st_ino != inode)
            continue;
        const QByteArray now = contentOf(place->second);
        const QByteArray left = isTorn ? torn(durable, now) : durable;
        if (left != now) {
            put(place->second, left);
            changed += place->second;
        }
    }

    preimages_.clear();
    listings_.clear();
    gone_.clear();
    mapped_.clear();
    for (QString& path : changed)
        path = root_.relativeFilePath(path);
    changed.removeDuplicates();
    return changed;
}

} // namespace sweep
