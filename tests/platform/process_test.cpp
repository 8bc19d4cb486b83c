#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "support/locations.h"
#include "support/support.h"

#include <QProcess>

using namespace platform;
using namespace std::chrono_literals;

namespace {

TEST(Process, ArgumentsNeverMeetAShellAndFailuresAreErrors)
{
    EXPECT_EQ(runProcess(u"printf"_s, {u"[%s]"_s, u"a b; echo $HOME"_s}).output, "[a b; echo $HOME]"_ba);
    EXPECT_THROW(runProcess(u"sleep"_s, {u"60"_s}, {}, 50ms), ProcessError);
    EXPECT_THROW(startDetached(u"/no/such/program"_s), ProcessError);
    EXPECT_TRUE(isProcessRunning(u"PLATFORM_TESTS"_s));
    EXPECT_FALSE(isProcessRunning(u"no such program"_s));
}

TEST(Process, TheInstanceLockIsFreedByACrash)
{
    const support::TemporaryRoot root;
    makeFolder(besideProgram());
    QProcess other;
    other.start(u"flock"_s, {u"--no-fork"_s, besideProgram(u"caixa.lock"_s), u"cat"_s});
    other.write("holding");
    ASSERT_TRUE(other.waitForReadyRead());
    EXPECT_FALSE(InstanceLock(u"caixa"_s).isHeld());

    other.kill();
    other.waitForFinished();
    const InstanceLock lock(u"caixa"_s);
    EXPECT_TRUE(lock.isHeld());
    EXPECT_FALSE(InstanceLock(u"caixa"_s).isHeld());
}

TEST(Floors, OnlyIncludesFromLowerFloorsPass)
{
    const struct {
        QString folder, included;
        bool allowed;
    } cases[] = {{u"sefaz"_s, u"nfe"_s, true},
                 {u"platform"_s, u"widgets"_s, false},
                 {u"data"_s, u"nfe"_s, false},
                 {u"maintenance"_s, u"data"_s, false},
                 {u"unlisted"_s, u"platform"_s, false}};
    for (const auto& c : cases) {
        const support::TemporaryRoot source;
        writeFile(source.path(c.folder + u"/sub/a.cpp"_s), u"#include \"%1/b.h\"\n"_s.arg(c.included).toUtf8());
        const auto result = runProcess(support::sourcePath(u"scripts/check-floors"_s), {source.path()});
        EXPECT_EQ(result.exitCode == 0, c.allowed) << c.folder << " includes " << c.included;
    }
}

} // namespace
