#include "platform/files.h"
#include "support/support.h"
#include "sweep/sweep.h"
#include "tripwire/line.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>

#include <set>
#include <thread>

namespace {

/// What the preloaded library calls a system call that changes a file or a name, or lets it change unseen.
const std::map<QString, QString> verbOf{
    {u"write"_s, u"write"_s},     {u"pwrite64"_s, u"write"_s},     {u"writev"_s, u"write"_s},
    {u"pwritev"_s, u"write"_s},   {u"pwritev2"_s, u"write"_s},     {u"sendfile"_s, u"write"_s},
    {u"fallocate"_s, u"write"_s}, {u"ftruncate"_s, u"truncate"_s}, {u"truncate"_s, u"truncate"_s},
    {u"mkdir"_s, u"create"_s},    {u"mkdirat"_s, u"create"_s},     {u"link"_s, u"create"_s},
    {u"linkat"_s, u"create"_s},   {u"symlink"_s, u"create"_s},     {u"symlinkat"_s, u"create"_s},
    {u"rename"_s, u"rename"_s},   {u"renameat"_s, u"rename"_s},    {u"renameat2"_s, u"rename"_s},
    {u"unlink"_s, u"remove"_s},   {u"unlinkat"_s, u"remove"_s},    {u"rmdir"_s, u"remove"_s},
    {u"mmap"_s, u"map"_s},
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
        if (verb->second == u"map") {
            // Such as `12 mmap(NULL, 8192, PROT_READ|PROT_WRITE, MAP_SHARED, 18</r/x-shm>, 0) = 0x7f0`.
            static const QRegularExpression mapped(uR"(PROT_WRITE.*, MAP_SHARED\w*, \d+<([^>]*)>)"_s);
            const QString path = mapped.match(arguments).captured(1);
            if (path.startsWith(root.path() + u'/'))
                changes.insert(u"map "_s + root.relativeFilePath(path));
            continue;
        }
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
        for (const QString& line : QString::fromUtf8(platform::readFile(trace)).split(u'\n'))
            if (line.contains(u"MAP_SHARED"))
                std::cerr << "TRACE " << line.toStdString() << "\n";
    }
}

/// The preloaded library's own calls, taken from it by name, in this process, with a watcher on its line that allows
/// each and keeps what it heard.
class Watched {
public:
    Watched() : library_(dlopen(ZOZ_TRIPWIRE, RTLD_NOW | RTLD_LOCAL))
    {
        int ends[2];
        if (library_ == nullptr || socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) != 0 ||
            dup2(ends[1], tripwire::line) != tripwire::line)
            throw std::runtime_error("the library could not be watched");
        ::close(ends[1]);
        watcher_ = std::thread([this, end = ends[0]] {
            char packet[4096];
            for (ssize_t size; (size = ::recv(end, packet, sizeof packet, 0)) > 0;) {
                heard.emplace_back(packet, size);
                const char allowed = 0;
                ::send(end, &allowed, 1, MSG_NOSIGNAL);
            }
            ::close(end);
        });
    }
    ~Watched() { stop(); }

    template <typename Call>
    Call* call(const char* name) const
    {
        return reinterpret_cast<Call*>(dlsym(library_, name));
    }
    void stop()
    {
        ::close(tripwire::line);
        if (watcher_.joinable())
            watcher_.join();
    }

    std::vector<std::string> heard;

private:
    void* library_;
    std::thread watcher_;
};

TEST(Tripwire, ReportsAMappingThatCanChangeAFileAndEachSyncOfIt)
{
    const QTemporaryDir folder;
    const std::string path = QDir(folder.path()).canonicalPath().toStdString() + "/index";
    const int file = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(::ftruncate(file, 8192), 0);

    Watched library;
    const auto map = library.call<decltype(mmap)>("mmap");
    const auto sync = library.call<decltype(msync)>("msync");
    const auto unmap = library.call<decltype(munmap)>("munmap");
    char* const shared = static_cast<char*>(map(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0));
    // Neither can change the file.
    void* const copied = map(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_PRIVATE, file, 0);
    void* const readOnly = map(nullptr, 8192, PROT_READ, MAP_SHARED, file, 0);
    ASSERT_NE(shared, MAP_FAILED);
    shared[4096] = 'x';
    EXPECT_EQ(sync(shared + 4096, 4096, MS_SYNC), 0);
    EXPECT_EQ(sync(shared, 8192, MS_ASYNC), 0);
    EXPECT_EQ(library.call<decltype(sync_file_range)>("sync_file_range")(file, 0, 0, SYNC_FILE_RANGE_WRITE), 0);
    EXPECT_EQ(unmap(shared, 8192), 0);
    // A private copy's sync is no sync of the file.
    EXPECT_EQ(sync(copied, 8192, MS_SYNC), 0);
    unmap(copied, 8192);
    unmap(readOnly, 8192);
    ::close(file);
    library.stop();

    const std::vector<std::string> expected{"map " + path, "sync " + path + "\n4096 4096", "flush " + path,
                                            "flush " + path};
    EXPECT_EQ(library.heard, expected);
}

/// The files that are not synced by design, which docs/crashes.md lists: the logs, the copies beside each local table,
/// the back-up folders, the temporary XML, and the empty files that instance locks hold. A local file's log loses
/// nothing that a commit counted on, only its emptying and the header of a log begun again; its index and the record of
/// a commit over several files that every file has reached are made anew as needed.
bool isUnsyncedByDesign(const QString& path)
{
    static const QRegularExpression unsynced(
        uR"((\.log|_LOG\.TXT|\.001|-temp\.xml|\.lock|-wal|-shm|\.cds-pendente)$|(^|/)(BACK_XML|BACK_XML_2|Log|LOG)/|/Log_[^/]*$)"_s);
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
