// The USB device that stands behind a port's device file, as the system's device tree shows it, so that a printer's
// port can be told from a modem's or a board's before anything is sent to it.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace platform {

struct UsbDevice {
    quint16 vendor = 0;
    quint16 product = 0;
    /// `bInterfaceClass` of each of its interfaces.
    QList<int> interfaceClasses;

    /// An interface of the USB printer class.
    bool hasPrinterInterface() const { return interfaceClasses.contains(0x07); }
};

/// The USB device that holds the character device behind `port` (a name as `Port::open` takes it), found through
/// `<tree>/dev/char/MAJOR:MINOR`. Nothing when the port is no device file, when no USB device stands behind it (a
/// built-in serial port, a pseudo-terminal) or when there is no device tree (a container).
std::optional<UsbDevice> usbDeviceBehind(const QString& port, const QString& tree = QStringLiteral("/sys"));

} // namespace platform
