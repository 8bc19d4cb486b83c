/*
 * Starts, runs and looks for programs through QProcess and /proc, and takes a file lock beside the
 * program. Failures become exceptions with a message for the user, and both ways of starting a
 * program share one for a failed start. A lock held elsewhere is an ordinary answer, left in
 * `held_`.
 */
#include "platform/process.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QDir>
#include <QProcess>

#include <sys/file.h>

namespace platform {
namespace {

ProcessError cannotStart(const QString& program)
{
    return ProcessError(u"Não foi possível iniciar o programa %1."_s.arg(program));
}

} // namespace

qint64 startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    qint64 id = 0;
    if (!QProcess::startDetached(program, arguments, workingFolder, &id))
        throw cannotStart(program);
    return id;
}

ProcessResult runProcess(const QString& program, const QStringList& arguments, const QByteArray& input,
                         std::chrono::milliseconds timeout)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted())
        throw cannotStart(program);
    process.write(input);
    // Ends the program's standard input. One that reads to the end of its input would otherwise
    // wait until the time-out.
    process.closeWriteChannel();
    if (!process.waitForFinished(static_cast<int>(timeout.count()))) {
        process.kill();
        // Lets the killed program go before the exception destroys `process`, which must not
        // happen while it still runs.
        process.waitForFinished();
        throw ProcessError(u"O programa %1 não terminou a tempo."_s.arg(program));
    }
    if (process.exitStatus() != QProcess::NormalExit)
        throw ProcessError(u"O programa %1 terminou de forma inesperada."_s.arg(program));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

bool isProcessRunning(const QString& name)
{
    // Linux cuts the name in `comm` to 15 bytes, so a longer one could never match whole:
    // "receipt-printer-service" is looked up as "receipt-printer".
    constexpr int longestKernelName = 15;
    return std::ranges::any_of(QDir(u"/proc"_s).entryList({u"[0-9]*"_s}, QDir::Dirs), [&](const QString& id) {
        QFile command(u"/proc/%1/comm"_s.arg(id));
        return command.open(QIODevice::ReadOnly) &&
               equalsIgnoringCase(QString::fromLocal8Bit(command.readAll()).trimmed(), name.left(longestKernelName));
    });
}

InstanceLock::InstanceLock(const QString& name)
{
    makeFolder(besideProgram());
    const QString path = besideProgram(name + u".lock"_s);
    file_ = Descriptor(path, O_RDWR | O_CREAT, 0600);
    // `LOCK_NB` makes a taken lock fail at once with `EWOULDBLOCK` instead of waiting. The lock
    // belongs to the open file, so a lock file left on disk does not block the next start.
    held_ = file_.isOpen() && ::flock(file_.number(), LOCK_EX | LOCK_NB) == 0;
    if (const int code = errno; !held_ && code != EWOULDBLOCK)
        throw FileError(u"Não foi possível reservar o arquivo \"%1\": %2."_s.arg(path, systemErrorText(code)));
}

} // namespace platform
