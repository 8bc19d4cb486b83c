/*
 * Lets the first process for a screen hold a lock and watch a file beside the program; a later one
 * finds the lock taken and can write to that file, which brings the first one's window forward.
 */
#include "shell/start/single_instance.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "widgets/application.h"

#include <QWidget>

namespace shell {
namespace {

// The sale has the bare name, and code 7, say, would give "RAD_AVEV_7".
QString lockName(station::CodigoTela screen)
{
    return screen == station::CodigoTela::Venda ? u"RAD_AVEV"_s : u"RAD_AVEV_%1"_s.arg(static_cast<int>(screen));
}

/// Owners first, so that each dialog ends up above the window that opened it.
void bringToFront(QWidget* window)
{
    if (!window)
        return;
    if (const QWidget* owner = window->parentWidget())
        bringToFront(owner->window());
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

} // namespace

SingleInstance::SingleInstance(station::CodigoTela screen)
    : lock_(lockName(screen)), bell_(platform::besideProgram(lockName(screen) + u".raise"_s))
{
    if (!isFirst())
        return;
    // Appends nothing, only so that the file exists: the watcher cannot watch a missing path.
    platform::appendToFile(bell_, {});
    watcher_.addPath(bell_);
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, [] { bringToFront(widgets::frontWindow()); });
}

void SingleInstance::raiseFirst() const
{
    // The change itself is the signal, and the content is not read.
    platform::appendToFile(bell_, "\n"_ba);
}

} // namespace shell
