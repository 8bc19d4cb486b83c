/*
 * Finds the USB device that owns a character device by walking up the system's device tree. The
 * device numbers of the port's file lead to a node in the tree, and the first folder above it with
 * both a vendor and a product is the device. Files that are missing or hold no valid number count
 * as absent, so the search simply goes on.
 */
#include "platform/usb_devices.h"

#include "platform/port.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace platform {
namespace {

QString firstLineOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readLine()).trimmed();
}

std::optional<quint16> hexadecimal(const QString& path)
{
    bool ok = false;
    const uint value = firstLineOf(path).toUInt(&ok, 16);
    if (!ok || value > 0xFFFF)
        return std::nullopt;
    return static_cast<quint16>(value);
}

/// The interfaces are the device's subfolders that carry a class of their own ("1-1:1.0").
QList<int> interfaceClassesIn(const QDir& device)
{
    QList<int> classes;
    for (const QString& entry : device.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        // Subfolders without this file give an empty line, which is no number, and are passed
        // over.
        const int value = firstLineOf(device.filePath(entry + u"/bInterfaceClass"_s)).toInt(&ok, 16);
        if (ok)
            classes << value;
    }
    return classes;
}

} // namespace

std::optional<UsbDevice> usbDeviceBehind(const QString& port, const QString& tree)
{
    const QString file = deviceFileOf(port);
    struct stat status {};
    if (file.isEmpty() || ::stat(QFile::encodeName(file).constData(), &status) != 0 || !S_ISCHR(status.st_mode))
        return std::nullopt;
    // Entries here are links named by device number: 188:0 is looked up as `/sys/dev/char/188:0`.
    // Resolving the link gives the real folder, whose parents can then be climbed.
    const QString entry = u"%1/dev/char/%2:%3"_s.arg(tree).arg(major(status.st_rdev)).arg(minor(status.st_rdev));
    const QString node = QFileInfo(entry).canonicalFilePath();
    const QString top = QFileInfo(tree).canonicalFilePath();
    if (node.isEmpty() || top.isEmpty())
        return std::nullopt;
    // Both paths are canonical, so the prefix test compares like with like. It ends the climb at
    // the top of the tree, before it could leave it.
    for (QDir folder(node); folder.absolutePath().startsWith(top) && folder.absolutePath() != top;) {
        const auto vendor = hexadecimal(folder.filePath(u"idVendor"_s));
        const auto product = hexadecimal(folder.filePath(u"idProduct"_s));
        if (vendor && product)
            return UsbDevice{*vendor, *product, interfaceClassesIn(folder)};
        if (!folder.cdUp())
            break;
    }
    return std::nullopt;
}

} // namespace platform
