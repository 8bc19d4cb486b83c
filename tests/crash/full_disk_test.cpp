// A station whose root is on a file system that fills up: on a small tmpfs, mounted in a user and mount namespace of
// the station's process alone, so that nothing is mounted on this machine.
#include "support/locations.h"
#include "support/support.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstring>

namespace {

/// What the kernel refused, told by the child before it ends.
constexpr int refusedExit = 77;

[[noreturn]] void refuse(const char* step)
{
    const char* reason = std::strerror(errno);
    for (const char* part : {"REFUSED ", step, ": ", reason, "\n"})
        [[maybe_unused]] const auto written = ::write(STDOUT_FILENO, part, std::strlen(part));
    ::_exit(refusedExit);
}

void writeTo(const char* file, const std::string& text)
{
    const int descriptor = ::open(file, O_WRONLY);
    if (descriptor < 0 || ::write(descriptor, text.data(), text.size()) != ssize_t(text.size()))
        refuse(file);
    ::close(descriptor);
}

/// Each id maps to itself, so that the files keep their owners.
std::string sameIds(unsigned id)
{
    return std::to_string(id) + ' ' + std::to_string(id) + " 1";
}

/// Runs in the child between fork and exec, so it keeps to system calls.
void mountSmallDisk(const std::string& uidMap, const std::string& gidMap, const char* folder)
{
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        refuse("unshare");
    writeTo("/proc/self/setgroups", "deny");
    writeTo("/proc/self/uid_map", uidMap);
    writeTo("/proc/self/gid_map", gidMap);
    // Nothing done here reaches the machine's own mounts.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        refuse("private mounts");
    if (::mount("zoz-full-disk", folder, "tmpfs", MS_NOSUID | MS_NODEV, "size=48m,mode=0700") != 0)
        refuse("tmpfs");
}

struct Transcript {
    QStringList lines;
    QString skipped;
    bool hasCrashed = false;

    QStringList starting(const QString& prefix) const { return lines.filter(QRegularExpression(u'^' + prefix)); }
};

Transcript runOnSmallDisk()
{
    QTemporaryDir mountPoint;
    const std::string uidMap = sameIds(::geteuid()), gidMap = sameIds(::getegid());
    const QByteArray folder = QFile::encodeName(mountPoint.path());
    QProcess station;
    station.setChildProcessModifier([&] { mountSmallDisk(uidMap, gidMap, folder.constData()); });
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(u"TMPDIR"_s, mountPoint.path());
    // The station's engine is its own, as a shop's is, and not the one of this process.
    variables.remove(u"FIREBIRD"_s);
    variables.remove(u"FIREBIRD_LOCK"_s);
    station.setProcessEnvironment(variables);
    station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    station.start(support::builtPath(u"full_disk_station"_s), {u"sell"_s});
    EXPECT_TRUE(station.waitForFinished(240'000));
    Transcript run;
    run.lines = QString::fromUtf8(station.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    run.hasCrashed = station.exitStatus() == QProcess::CrashExit;
    if (!run.hasCrashed && station.exitCode() == refusedExit)
        run.skipped = run.lines.join(u' ');
    else
        EXPECT_EQ(station.exitCode(), 0) << run.lines.join(u'\n').toStdString();
    return run;
}

TEST(FullDisk, TheStationTellsItLivesAndClosesTheSaleOnceWhenThereIsRoom)
{
    const Transcript run = runOnSmallDisk();
    if (!run.skipped.isEmpty())
        GTEST_SKIP() << "the kernel refused the station's own file system: " << run.skipped.toStdString();
    const std::string transcript = run.lines.join(u'\n').toStdString();
    ASSERT_FALSE(run.hasCrashed) << transcript;

    // Three items listed on the full disk; F12 and F2 tell of it, and the sale stays open with them.
    const QStringList selling = run.starting(u"SELLING"_s), listed = run.starting(u"LISTED"_s);
    ASSERT_EQ(selling.size(), 5) << transcript;
    EXPECT_EQ(selling.mid(0, 4), QStringList(4, u"SELLING 1"_s)) << transcript;
    EXPECT_EQ(listed.mid(0, 4), QStringList(4, u"LISTED 3"_s)) << transcript;
    EXPECT_THAT(run.starting(u"TOLD"_s).join(u'\n'), Has(u"não há espaço no disco"_s)) << transcript;

    // A start on the full disk ends with a message; then the sale comes back and is closed once.
    EXPECT_EQ(run.starting(u"START ended"_s).size(), 1) << transcript;
    EXPECT_THAT(run.starting(u"START "_s).join(u'\n'), Has(u"espaço no disco"_s)) << transcript;
    EXPECT_EQ(selling.last(), u"SELLING 0"_s) << transcript;
    EXPECT_EQ(run.starting(u"NOTES"_s), QStringList{u"NOTES 1"_s}) << transcript;
    EXPECT_EQ(run.starting(u"ITEMS"_s), QStringList{u"ITEMS 3"_s}) << transcript;

    // The engine's lock files are in memory, one folder for both processes of the root.
    const QStringList locks = run.starting(u"LOCK"_s);
    ASSERT_EQ(locks.size(), 2) << transcript;
    EXPECT_EQ(locks[0], locks[1]);
    const QStringList parts = locks[0].split(u' ');
    ASSERT_EQ(parts.size(), 4) << transcript;
    EXPECT_TRUE(parts[1].startsWith(u"/dev/shm/"_s)) << transcript;
    EXPECT_NE(parts[2], parts[3]) << "the lock folder is on the root's file system";
}

} // namespace
