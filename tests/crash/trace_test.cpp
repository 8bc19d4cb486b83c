#include "platform/files.h"
#include "support/support.h"
#include "sweep/sweep.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <set>

namespace {

/// What the preloaded library calls a system call that changes a file or a name.
const std::map<QString, QString> verbOf{
    {u"write"_s, u"write"_s},     {u"pwrite64"_s, u"write"_s},     {u"writev"_s, u"write"_s},
    {u"pwritev"_s, u"write"_s},   {u"pwritev2"_s, u"write"_s},     {u"sendfile"_s, u"write"_s},
    {u"fallocate"_s, u"write"_s}, {u"ftruncate"_s, u"truncate"_s}, {u"truncate"_s, u"truncate"_s},
    {u"mkdir"_s, u"create"_s},    {u"mkdirat"_s, u"create"_s},     {u"link"_s, u"create"_s},
    {u"linkat"_s, u"create"_s},   {u"symlink"_s, u"create"_s},     {u"symlinkat"_s, u"create"_s},
    {u"rename"_s, u"rename"_s},   {u"renameat"_s, u"rename"_s},    {u"renameat2"_s, u"rename"_s},
    {u"unlink"_s, u"remove"_s},   {u"unlinkat"_s, u"remove"_s},    {u"rmdir"_s, u"remove"_s},
};

QString verbInRecord(const QString& call)
{
    const QString verb = call.section(u' ', 0, 0);
    return verb == u"extend" || verb == u"overwrite" ? u"write"_s : verb;
}

/// "verb path" for each successful change under `root` in strace's record, the path relative to the root.
std::set<QString> changesIn(const QString& trace, const QDir& root)
{
    // Such as `12 renameat2(AT_FDCWD</r>, "/r/a.tmp", AT_FDCWD</r>, "/r/a", RENAME_NOREPLACE) = 0`, or
    // `12 pwrite64(18</r/ZOZ.FDB>, ""..., 8192, 0) = 8192`. The changed name of a rename or a link comes last.
    static const QRegularExpression line(uR"(^\d+ +(\w+)\((.*)\) += (\d+))"_s);
    static const QRegularExpression descriptor(uR"(^\d+<([^>]*)>)"_s);
    static const QRegularExpression name(uR"x("([^"]*)")x"_s);
    std::set<QString> changes;
    for (const QString& text : QString::fromUtf8(platform::readFile(trace)).split(u'\n')) {
        const QRegularExpressionMatch call = line.match(text);
        const auto verb = verbOf.find(call.captured(1));
        if (!call.hasMatch() || verb == verbOf.end() || (verb->second == u"write" && call.captured(3) == u"0"))
            continue;
        const QString arguments = call.captured(2);
        QString path = descriptor.match(arguments).captured(1);
        if (const auto names = name.globalMatch(arguments); verb->second != u"write" && names.hasNext()) {
            for (auto match = names; match.hasNext();)
                path = match.next().captured(1);
            if (!path.startsWith(u'/'))
                path = descriptor.match(arguments.section(u',', -2, -2).trimmed()).captured(1) + u'/' + path;
        }
        if (path.startsWith(root.path() + u'/'))
            changes.insert(verb->second + u' ' + root.relativeFilePath(path));
    }
    return changes;
}

TEST(Tripwire, ReportsEveryChangeThatTheSystemSees)
{
    for (const QString& course : {u"authorised/kill"_s, u"sat/kill"_s}) {
        const QTemporaryDir folder;
        const QString trace = folder.filePath(u"trace"_s);
        sweep::Sweep sweep(sweep::course(course));
        const sweep::Outcome outcome = sweep.trace(trace);
        ASSERT_TRUE(outcome.faults.isEmpty()) << describe(outcome);

        std::set<QString> reported;
        for (const QString& call : outcome.calls)
            reported.insert(verbInRecord(call) + u' ' + call.section(u' ', 1));
        QStringList missed;
        for (const QString& change : changesIn(trace, QDir(outcome.root))) {
            // The station's own output, which the sweep collects, is no file of the program's.
            if (!reported.contains(change) && !change.endsWith(u" transcript"))
                missed += change;
        }
        EXPECT_TRUE(missed.isEmpty()) << missed.join(u'\n');
        EXPECT_GT(reported.size(), 50u);
    }
}

/// The files that are not synced by design, which docs/crashes.md lists: the logs, the copies beside each local table,
/// the back-up folders, the temporary XML, and the empty files that instance locks hold.
bool isUnsyncedByDesign(const QString& path)
{
    static const QRegularExpression unsynced(
        uR"((\.log|_LOG\.TXT|\.001|-temp\.xml|\.lock)$|(^|/)(BACK_XML|BACK_XML_2|Log|LOG)/|/Log_[^/]*$)"_s);
    return unsynced.match(path).hasMatch();
}

TEST(PowerCut, JustAfterTheShiftTakesBackOnlyWhatIsUnsyncedByDesign)
{
    for (const QString& course : {u"authorised/cut"_s, u"sat/cut"_s}) {
        sweep::Sweep sweep(sweep::course(course));
        const sweep::Outcome outcome = sweep.cutAtTheEnd();
        EXPECT_TRUE(outcome.faults.isEmpty()) << describe(outcome);
        QStringList lost = outcome.lostAtTheEnd;
        lost.removeIf(isUnsyncedByDesign);
        EXPECT_TRUE(lost.isEmpty()) << course << ": " << lost.join(u", "_s);
    }
}

} // namespace
