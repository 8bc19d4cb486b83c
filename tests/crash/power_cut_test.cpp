/*
 * Checks which bytes and names a simulated power cut leaves in a folder. Disk changes real files
 * and tells the model `cut` of each change beforehand, except for writes made unseen on purpose. A
 * test lays down a durable state, changes it, calls `strike` and reads the files back;
 * `strike(true)` is the torn kind, which keeps part of an unsynced change.
 */
#include "platform/files.h"
#include "support/support.h"
#include "sweep/power_cut.h"
#include "tripwire/line.h"

#include <QTemporaryDir>

namespace {

namespace verb = tripwire::verb;

/// A folder whose files change as a watched process would change them, telling the model first.
class Disk {
public:
    Disk() : cut(root(), {u"spared"_s}) { QDir(root()).mkpath(u"spared"_s); }

    QString path(const QString& name) const { return root() + u'/' + name; }
    QString root() const { return QDir(folder_.path()).canonicalPath(); }
    QByteArray content(const QString& name) const
    {
        // The marker tells a missing file from an empty one.
        return QFile::exists(path(name)) ? platform::readFile(path(name)) : QByteArray("(none)");
    }

    void tell(std::string_view verb, const QString& name, const QString& detail = {})
    {
        cut.hear({std::string(verb), path(name), detail});
    }
    void append(const QString& name, const QByteArray& bytes)
    {
        // The verb must be chosen before the file is opened, since opening it for append creates
        // it.
        tell(QFile::exists(path(name)) ? verb::extend : verb::create, name);
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(bytes);
    }
    /// Written and synced, with its name.
    void lay(const QString& name, const QByteArray& bytes)
    {
        // Both syncs are needed: the folder's keeps the name and the file's keeps the bytes. A
        // file synced without its folder is gone after the cut.
        append(name, bytes);
        syncFolder();
        sync(name);
    }
    void sync(const QString& name, const QString& span = {}) { tell(verb::sync, name, span); }
    /// Unseen, as a write through a mapping is.
    void overwrite(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(bytes);
    }
    void syncFolder() { cut.hear({std::string(verb::sync), root(), {}}); }
    void rename(const QString& from, const QString& to)
    {
        // The event goes under the new name, with the old path as its detail. std::rename then
        // replaces a target that exists, which QFile::rename would refuse to do.
        tell(verb::rename, to, path(from));
        ASSERT_TRUE(std::rename(qPrintable(path(from)), qPrintable(path(to))) == 0);
    }

    // Must stay declared before `cut`, whose initialiser calls root() and so needs the folder.
    QTemporaryDir folder_;
    sweep::PowerCut cut;
};

TEST(PowerCut, KeepsWhatWasSyncedAndNothingElse)
{
    Disk disk;
    disk.lay(u"journal"_s, "first ");
    disk.append(u"journal"_s, "second");
    disk.append(u"new"_s, "unsynced name");
    disk.sync(u"new"_s);
    disk.append(u"spared/memory"_s, "another machine's");

    disk.cut.strike(false);
    EXPECT_EQ(disk.content(u"journal"_s), "first ");
    EXPECT_EQ(disk.content(u"new"_s), "(none)") << "its folder was not synced";
    EXPECT_EQ(disk.content(u"spared/memory"_s), "another machine's");
}

TEST(PowerCut, UndoesARenameThatNoFolderSyncCovered)
{
    for (const bool isFolderSynced : {false, true}) {
        Disk disk;
        disk.lay(u"signed.xml"_s, "old");
        disk.append(u".aside"_s, "new");
        disk.sync(u".aside"_s);
        disk.rename(u".aside"_s, u"signed.xml"_s);
        if (isFolderSynced)
            disk.syncFolder();

        disk.cut.strike(false);
        EXPECT_EQ(disk.content(u"signed.xml"_s), isFolderSynced ? "new" : "old");
        // Gone in both rounds: the folder sync covers the move away from this name, and without it
        // the name itself was never synced.
        EXPECT_EQ(disk.content(u".aside"_s), "(none)");
    }
}

TEST(PowerCut, KeepsAWriteThroughButNotTheWritesBeforeIt)
{
    Disk disk;
    disk.lay(u"ZOZ.FDB"_s, "aaaaaaaa");
    disk.append(u"ZOZ.FDB"_s, "bbbb");
    // Offset and length of the write that is kept: 8 + 4 bytes are there already, so it covers
    // bytes 12 to 15. It is written by hand because append() would tell of it without a span.
    disk.tell(verb::extend, u"ZOZ.FDB"_s, u"12 4"_s);
    QFile file(disk.path(u"ZOZ.FDB"_s));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("cccc");
    file.close();

    disk.cut.strike(false);
    // The unsynced "bbbb" reads as zeros, as the kept write after it holds the file at 16 bytes.
    // The length is given because the literal contains zeros.
    EXPECT_EQ(disk.content(u"ZOZ.FDB"_s), QByteArray("aaaaaaaa\0\0\0\0cccc", 16));
}

TEST(PowerCut, KeepsOfAMappedFileWhatItsSyncsCovered)
{
    const struct {
        const char* what;
        QString span;
        QByteArray left;
    } cases[] = {
        {"a sync of the whole file", {}, "bbbb"},
        {"a sync of the mapping's first half", u"0 2"_s, "bbaa"},
    };
    for (const auto& c : cases) {
        Disk disk;
        disk.lay(u"index"_s, "aaaa");
        disk.tell(verb::map, u"index"_s);
        disk.overwrite(u"index"_s, "bbbb");
        disk.sync(u"index"_s, c.span);
        // Comes after the last sync, so it is lost in both cases. With the span "0 2", bytes 0 and
        // 1 are from "bbbb" and the rest still from "aaaa".
        disk.overwrite(u"index"_s, "cccc");

        disk.cut.strike(false);
        EXPECT_EQ(disk.content(u"index"_s), c.left) << c.what;
    }
}

TEST(PowerCut, AFlushMakesNothingDurable)
{
    Disk disk;
    disk.lay(u"log"_s, "first ");
    disk.append(u"log"_s, "second");
    disk.tell(verb::flush, u"log"_s);

    disk.cut.strike(false);
    EXPECT_EQ(disk.content(u"log"_s), "first ");
}

TEST(PowerCut, TornKeepsTheFirstHalfOfWhatChanged)
{
    Disk disk;
    disk.lay(u"journal"_s, "header");
    disk.append(u"journal"_s, "12345678");

    disk.cut.strike(true);
    // The 6 synced bytes stay whole, and of the 8 appended ones the first 4 survive.
    EXPECT_EQ(disk.content(u"journal"_s), "header1234");
}

} // namespace
