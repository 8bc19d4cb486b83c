// The ports of printers, scales and barcode readers, with a time-out on every operation.
#pragma once

#include "platform/error.h"

#include <QByteArray>

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

class PortError : public Error {
    using Error::Error;
};

/// The device did not take the bytes, or did not answer, in time.
class PortTimeout : public PortError {
    using PortError::PortError;
};

/// What a port's name says it is.
enum class PortKind {
    None,       ///< A blank name.
    Serial,     ///< "COM3" (/dev/ttyS2), "/dev/tty…", "/dev/pts/…", "/dev/serial/…", or a link to one.
    Tcp,        ///< "TCP:host" or "TCP:host:port"; the default port is 9100.
    Queue,      ///< "RAW:name": a raw job for a print queue; "RAW:" alone is the default queue.
    Parallel,   ///< "LPT1" (/dev/lp0).
    Usb,        ///< "USB" or "USB:n" (/dev/usb/lpn), or such a path.
    Bluetooth,  ///< "BTH" or "BTH:n" (/dev/rfcommn), or such a path.
    VendorHook, ///< "DLL" or "DLL:brand": a maker's own library. It cannot be opened here.
    File,       ///< Any other path, native or drive; bytes are appended.
};

PortKind portKind(const QString& name);
/// The device file that a serial, USB, parallel or Bluetooth port's name stands for ("COM3" is /dev/ttyS2, a link is
/// followed); empty for any other kind.
QString deviceFileOf(const QString& name);
/// Files, parallel ports and queues only take bytes.
bool isReadable(PortKind);

struct SerialSettings {
    enum class Parity { None, Odd, Even, Mark, Space };
    enum class StopBits { One, OneAndHalf, Two };
    enum class Handshake { None, XonXoff, RtsCts };

    int baud = 9600;
    int dataBits = 8;
    Parity parity = Parity::None;
    StopBits stopBits = StopBits::One;
    Handshake handshake = Handshake::None;

    /// Reads "BAUD=9600 DATA=8 PARITY=N STOP=1 HANDSHAKE=RTS/CTS" (or XON/XOFF, or the words HARDFLOW and
    /// SOFTFLOW), in any order and case. What is missing or not understood keeps its default.
    static SerialSettings parse(const QString& text);
    QString toText() const;
    bool operator==(const SerialSettings&) const = default;
};

/// An open port; destroying it closes it. Failures throw `PortError`.
class Port {
public:
    using Timeout = std::chrono::milliseconds;

    static std::unique_ptr<Port> open(const QString& name, Timeout timeout, const SerialSettings& = {});
    virtual ~Port() = default;

    /// Returns once the system has every byte. The time-out applies to a stall, not to the whole transfer.
    /// On a queue each write is one job.
    virtual void write(QByteArrayView bytes, Timeout) = 0;

    /// Whatever has arrived or arrives first within the time-out; empty when nothing does.
    QByteArray readAvailable(Timeout);
    /// Exactly `count` bytes, or `PortTimeout`.
    QByteArray read(qsizetype count, Timeout);
    void discardInput();

    /// Has the event loop call `handler` whenever bytes arrive on a serial or TCP port.
    virtual void onInput(std::function<void()> handler);

private:
    /// Waits for the device's next bytes; empty when none come.
    virtual QByteArray receive(Timeout) = 0;

    QByteArray input_;
};

} // namespace platform
