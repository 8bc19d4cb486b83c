/*
 * Covers running and finding processes, the lock that admits one instance, and the script that
 * checks which folders may include what. The lock case needs a real second process, because it is
 * about what remains after a kill. The script runs through runProcess too, and its exit code is
 * the verdict.
 */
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
    // A shell would split this at the semicolon and expand $HOME; here it arrives as one argument.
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
    // With --no-fork, flock becomes cat instead of starting it as a child, so the kill below hits
    // the process that holds the lock.
    other.start(u"flock"_s, {u"--no-fork"_s, besideProgram(u"caixa.lock"_s), u"cat"_s});
    // cat starts only after the lock is taken, so its echo proves that the lock is held.
    other.write("holding");
    ASSERT_TRUE(other.waitForReadyRead());
    EXPECT_FALSE(InstanceLock(u"caixa"_s).isHeld());

    other.kill();
    other.waitForFinished();
    const InstanceLock lock(u"caixa"_s);
    EXPECT_TRUE(lock.isHeld());
    // The same process is refused as well while the first lock object lives.
    EXPECT_FALSE(InstanceLock(u"caixa"_s).isHeld());
}

TEST(Floors, OnlyIncludesFromLowerFloorsPassAndNoWindowBelowTheDialogs)
{
    // The path selects the rule: QMessageBox is refused in dialup_session.cpp but allowed in
    // tef_dialup_screen.cpp of the same folder.
    const struct {
        QString file, text;
        bool allowed;
    } cases[] = {
        {u"sefaz/sub/a.cpp"_s, u"#include \"nfe/b.h\""_s, true},
        {u"platform/sub/a.cpp"_s, u"#include \"widgets/b.h\""_s, false},
        {u"data/sub/a.cpp"_s, u"#include \"nfe/b.h\""_s, false},
        {u"maintenance/sub/a.cpp"_s, u"#include \"data/b.h\""_s, false},
        {u"unlisted/sub/a.cpp"_s, u"#include \"platform/b.h\""_s, false},
        {u"printing/a.cpp"_s, u"#include \"widgets/b.h\""_s, false},
        {u"issuing/a.h"_s, u"#include <QMessageBox>"_s, false},
        {u"station/a.cpp"_s, u"#include <QtWidgets/qwidget.h>"_s, false},
        {u"printing/a.cpp"_s, u"#include <QPrintPreviewWidget>"_s, false},
        {u"printing/a.cpp"_s, u"#include <QPrinter>"_s, false},
        {u"printing/a.cpp"_s, u"#include <QImage>"_s, true},
        {u"widgets/a.cpp"_s, u"#include <QDialog>"_s, true},
        {u"dialogs/a.cpp"_s, u"#include <QPrintDialog>"_s, true},
        {u"receipts/CMakeLists.txt"_s, u"zoz_library(receipts WINDOWS PUBLIC data)"_s, false},
        {u"receipts/CMakeLists.txt"_s, u"zoz_library(receipts PUBLIC data)"_s, true},
        {u"sat/a.ui"_s, u"<ui/>"_s, false},
        // The card managers' session shows nothing, though its folder holds the card screen.
        {u"sale/tef/dialup_session.cpp"_s, u"#include <QMessageBox>"_s, false},
        {u"sale/tef/dialup_session.h"_s, u"#include \"widgets/form.h\""_s, false},
        {u"sale/tef/dialup_session.cpp"_s, u"#include \"station/tg.h\""_s, true},
        {u"sale/tef/tef_dialup_screen.cpp"_s, u"#include <QMessageBox>"_s, true},
    };
    for (const auto& c : cases) {
        // A fresh tree holding a single file for each case, so the exit code speaks for that file
        // alone.
        const support::TemporaryRoot source;
        writeFile(source.path(c.file), (c.text + u'\n').toUtf8());
        const auto result = runProcess(support::sourcePath(u"scripts/check-floors"_s), {source.path()});
        EXPECT_EQ(result.exitCode == 0, c.allowed) << c.file << ": " << c.text << "\n" << result.errors.toStdString();
    }
}

} // namespace
