// One process for each screen. The menu counts as the sale screen, since either works on the sale's files.
#pragma once

#include "platform/process.h"
#include "station/screens.h"

#include <QFileSystemWatcher>

namespace shell {

/// A lock decides, and not the code recorded in the database, which a crash leaves behind.
class SingleInstance {
public:
    explicit SingleInstance(station::CodigoTela screen);

    bool isFirst() const { return lock_.isHeld(); }
    /// Has the process that came first bring its window to the front.
    void raiseFirst() const;

private:
    platform::InstanceLock lock_;
    /// The first process watches this file, and a later one writes to it.
    QString bell_;
    QFileSystemWatcher watcher_;
};

} // namespace shell
