// A device tree of the system's shape in a temporary folder, in which a device file's own number leads to a USB
// device of the test's choosing: a pseudo-terminal then opens as a real port and reads as that device.
#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace servers {

struct UsbIds {
    QString vendor, product; ///< four hexadecimal digits each
    QList<QString> interfaceClasses;
};

class DeviceTree {
public:
    /// A tree with no device in it.
    DeviceTree();

    /// Puts the device file `file` (a character device) behind an interface of a USB device with `ids`.
    void plugUsb(const QString& file, const UsbIds& ids);
    /// Puts it in the tree as a device that no USB device holds, as a built-in serial port.
    void plugBuiltIn(const QString& file);

    QString path() const { return folder_.path(); }

private:
    void link(const QString& file, const QString& node);

    QTemporaryDir folder_;
    int devices_ = 0;
};

} // namespace servers
