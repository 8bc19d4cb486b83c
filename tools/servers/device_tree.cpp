/*
 * Imitates the part of Linux's sysfs that leads from a device number to the hardware behind it.
 * `plugUsb` and `plugBuiltIn` make a device's folders, and both end in `link`, which files them
 * under the number of the real device file. The shared count `devices_` keeps their names apart.
 */
#include "servers/device_tree.h"

#include "platform/files.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace servers {

DeviceTree::DeviceTree()
{
    if (!folder_.isValid() || !QDir(folder_.path()).mkpath(u"dev/char"_s))
        throw platform::Error(u"could not make a device tree"_s);
}

void DeviceTree::plugUsb(const QString& file, const UsbIds& ids)
{
    // The first device is "1-1" and its first interface "1-1:1.0"; the lines below rely on the
    // count already raised here.
    const QString device = u"devices/pci0000:00/usb1/1-%1"_s.arg(++devices_);
    QDir(folder_.path()).mkpath(device);
    platform::writeFile(folder_.filePath(device + u"/idVendor"_s), ids.vendor.toLatin1() + '\n');
    platform::writeFile(folder_.filePath(device + u"/idProduct"_s), ids.product.toLatin1() + '\n');
    for (qsizetype i = 0; i < ids.interfaceClasses.size(); ++i) {
        const QString interface = device + u"/1-%1:1.%2"_s.arg(devices_).arg(i);
        QDir(folder_.path()).mkpath(interface);
        platform::writeFile(folder_.filePath(interface + u"/bInterfaceClass"_s),
                            ids.interfaceClasses[i].toLatin1() + '\n');
    }
    // The port hangs below interface 0, so going up from it meets the interface first and then the
    // folder with the USB ids.
    link(file, device + u"/1-%1:1.0/tty/port"_s.arg(devices_));
}

void DeviceTree::plugBuiltIn(const QString& file)
{
    link(file, u"devices/platform/serial8250/tty/port%1"_s.arg(++devices_));
}

void DeviceTree::link(const QString& file, const QString& node)
{
    struct stat status {};
    if (::stat(QFile::encodeName(file).constData(), &status) != 0)
        throw platform::Error(u"no device file %1"_s.arg(file));
    QDir(folder_.path()).mkpath(node);
    // `st_rdev` is the number of the device that the file stands for, whereas `st_dev` would be
    // that of the file system holding it.
    const QString entry = u"dev/char/%1:%2"_s.arg(major(status.st_rdev)).arg(minor(status.st_rdev));
    // QFile::link does not replace an existing entry, and a pseudo-terminal's number comes back
    // once it is closed.
    QFile::remove(folder_.filePath(entry));
    // The target is relative to `dev/char`, two levels below the folder's root.
    if (!QFile::link(u"../../"_s + node, folder_.filePath(entry)))
        throw platform::Error(u"could not link %1"_s.arg(entry));
}

} // namespace servers
