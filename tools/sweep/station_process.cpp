/*
 * Runs one station as a child process with the tripwire library preloaded, and talks with it over
 * a socket pair. The constructor makes the pair, hands one end to the child and starts it, under
 * strace if a trace file is named. The caller then takes reports and answers them over the other
 * end, until the line closes and the exit code can be read. Destruction kills a station that still
 * runs.
 */
#include "sweep/station_process.h"

#include "platform/paths.h"
#include "tripwire/line.h"

#include <poll.h>

#include <climits>

namespace sweep {
namespace {

constexpr int longestSilenceMilliseconds = 120'000;

QProcessEnvironment environment()
{
    auto variables = QProcessEnvironment::systemEnvironment();
    variables.insert(u"LD_PRELOAD"_s, QString::fromUtf8(ZOZ_TRIPWIRE));
    // The preloaded library comes before the sanitizer's runtime; the caller's own options for it, such as where its
    // reports go, still hold.
    const QString sanitizer = variables.value(u"ASAN_OPTIONS"_s);
    // Appended after a colon, so the caller's options stay: "a=1" becomes
    // "a=1:verify_asan_link_order=0", and an empty value gets no leading colon.
    variables.insert(u"ASAN_OPTIONS"_s,
                     (sanitizer.isEmpty() ? QString() : sanitizer + u':') + u"verify_asan_link_order=0"_s);
    variables.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    variables.insert(u"QT_LOGGING_RULES"_s, u"default.warning=false"_s);
    variables.insert(u"no_proxy"_s, u"*"_s);
    for (const QString& folder : {u"XDG_RUNTIME_DIR"_s, u"XDG_CONFIG_HOME"_s, u"XDG_DATA_HOME"_s})
        variables.insert(folder, platform::stationRoot());
    // The engine's lock files must be the station's own, to be left behind as a crash leaves them.
    variables.remove(u"FIREBIRD"_s);
    return variables;
}

} // namespace

QStringList stationPrograms()
{
    return {QString::fromUtf8(ZOZ_SWEEP_STATION), QString::fromUtf8(ZOZ_TRIPWIRE)};
}

StationProcess::StationProcess(const QStringList& arguments, const QString& outputFile, const QString& traceFile)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        throw platform::Error(u"could not make the station's line"_s);
    line_ = platform::Descriptor(ends[0]);
    // The child needs this end open at the fork. It must not stay open here afterwards, or the
    // station's death would not end the line and nextReport() would wait out its time limit.
    const platform::Descriptor farEnd(ends[1]);

    // Runs in the child between fork and exec. The pair is close-on-exec, but the copy that dup2
    // makes is not, so the station inherits it under the number the library expects.
    process_.setChildProcessModifier([end = ends[1]] { dup2(end, tripwire::line); });
    process_.setProcessEnvironment(environment());
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(outputFile, QIODevice::Append);
    if (traceFile.isEmpty()) {
        process_.start(QString::fromUtf8(ZOZ_SWEEP_STATION), arguments);
    } else {
        // The tracer itself runs without the library. -y names the file behind each descriptor.
        QProcessEnvironment variables = environment();
        variables.remove(u"LD_PRELOAD"_s);
        process_.setProcessEnvironment(variables);
        process_.start(u"strace"_s, QStringList{u"-f"_s, u"-qq"_s, u"-y"_s, u"-s0"_s, u"-o"_s, traceFile, u"-E"_s,
                                                u"LD_PRELOAD="_s + QString::fromUtf8(ZOZ_TRIPWIRE), u"-e"_s,
                                                u"trace=%file,%desc"_s, QString::fromUtf8(ZOZ_SWEEP_STATION)} +
                                        arguments);
    }
    if (!process_.waitForStarted())
        throw platform::Error(u"could not start the station: "_s + process_.errorString());
}

StationProcess::~StationProcess()
{
    kill();
}

// Empty once the station has closed its end; it is then waited for, so that hasSucceeded() has an
// exit code to read. Silence beyond the limit throws instead.
std::optional<Report> StationProcess::nextReport()
{
    pollfd waiting{line_.number(), POLLIN, 0};
    int ready = 0;
    while ((ready = poll(&waiting, 1, longestSilenceMilliseconds)) < 0 && errno == EINTR) {
    }
    if (ready <= 0)
        throw platform::Error(u"the station hangs"_s);

    // The socket keeps packet boundaries, so one recv takes one whole report.
    char packet[2 * PATH_MAX];
    const ssize_t size = recv(line_.number(), packet, sizeof packet, 0);
    if (size <= 0) {
        process_.waitForFinished();
        return {};
    }
    const QString text = QString::fromUtf8(packet, size);
    // Only the first space divides, so paths may hold spaces: "word a b\nc" gives "word", "a b"
    // and "c".
    const QString rest = text.section(u' ', 1);
    return Report{text.section(u' ', 0, 0).toStdString(), rest.section(u'\n', 0, 0), rest.section(u'\n', 1)};
}

// Leaves the report unread for nextReport(). A closed line also counts as ready, so true may mean
// that the station has ended.
bool StationProcess::waitForReport(std::chrono::milliseconds silence)
{
    pollfd waiting{line_.number(), POLLIN, 0};
    int ready = 0;
    while ((ready = poll(&waiting, 1, int(silence.count()))) < 0 && errno == EINTR) {
    }
    return ready > 0;
}

void StationProcess::answer(int error)
{
    const auto byte = static_cast<unsigned char>(error);
    // With the station gone, this fails quietly instead of raising SIGPIPE, which would end the
    // sweep.
    send(line_.number(), &byte, 1, MSG_NOSIGNAL);
}

void StationProcess::kill()
{
    process_.kill();
    process_.waitForFinished();
}

bool StationProcess::hasSucceeded() const
{
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == EXIT_SUCCESS;
}

} // namespace sweep
