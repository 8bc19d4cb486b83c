// Other programs, started with an argument list and never through a shell; and keeping this one single.
#pragma once

#include "platform/descriptor.h"
#include "platform/error.h"

#include <QByteArray>
#include <QStringList>

#include <chrono>

namespace platform {

class ProcessError : public Error {
    using Error::Error;
};

/// Starts a program that outlives this one and returns its process id. Throws `ProcessError`.
qint64 startDetached(const QString& program, const QStringList& arguments = {}, const QString& workingFolder = {});

struct ProcessResult {
    int exitCode = 0;
    QByteArray output;
    QByteArray errors;
};

/// Runs a program to its end. Throws `ProcessError` when it cannot start, crashes or outlasts the time-out.
ProcessResult runProcess(const QString& program, const QStringList& arguments, const QByteArray& input = {},
                         std::chrono::milliseconds timeout = std::chrono::seconds(30));

/// Whether a process with this program name is running on the machine, in any case.
bool isProcessRunning(const QString& name);

/// A named lock of this station, held for the object's life. The system releases it when the process dies.
class InstanceLock {
public:
    explicit InstanceLock(const QString& name);

    /// False when another process got there first.
    bool isHeld() const { return held_; }

private:
    Descriptor file_;
    bool held_ = false;
};

} // namespace platform
