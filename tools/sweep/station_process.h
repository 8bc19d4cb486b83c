// One run of the watched station, from outside.
#pragma once

#include "platform/descriptor.h"

#include <QProcess>

#include <chrono>
#include <optional>

namespace sweep {

struct Report {
    std::string verb;
    QString subject;
    /// Such as a write's offset and size.
    QString detail;
};

/// The station's program and the library preloaded into it.
QStringList stationPrograms();

/// Works in $ZOZ_ROOT under the preloaded library, and stands still from each report until it is answered.
class StationProcess {
public:
    /// Under strace when `traceFile` is given, which then holds its record of the station's system calls.
    StationProcess(const QStringList& arguments, const QString& outputFile, const QString& traceFile = {});
    ~StationProcess();

    /// Nothing once it has ended. Throws when it hangs.
    std::optional<Report> nextReport();
    /// False when it reports nothing, nor ends, for that long.
    bool waitForReport(std::chrono::milliseconds silence);
    /// Lets the reported call go on, or fails it with that `errno`.
    void answer(int error);
    void kill();

    /// For one that has ended.
    bool hasSucceeded() const;

private:
    platform::Descriptor line_;
    QProcess process_;
};

} // namespace sweep
