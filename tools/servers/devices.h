// The far end of a port: what a printer, a scale or a barcode reader would be plugged into.
#pragma once

#include "platform/descriptor.h"
#include "platform/error.h"

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace servers {

/// A loopback port held bound and never listened on while the object lives: connections to it are refused, and no
/// other program can listen on it or connect from it. One held for a server lets that server, which reuses
/// addresses, listen on it, and keeps it while the server is down.
class HeldPort {
public:
    enum class Use { Refusing, ForServer };

    /// A free port for 0. Throws when the port cannot be had.
    explicit HeldPort(Use = Use::Refusing, int number = 0);

    int number() const { return number_; }
    /// What to write in a port setting.
    QString portName() const;

private:
    platform::Descriptor socket_;
    int number_ = 0;
};

/// A device that listens on a thread of its own and records what it is sent.
class Device {
public:
    enum class Link { PseudoTerminal, Tcp };
    /// Given each piece that arrives, on the device's thread; returns the answer, or nothing.
    using Responder = std::function<QByteArray(const QByteArray&)>;

    explicit Device(Link, Responder = {});

    /// What to write in a port setting.
    const QString& portName() const { return portName_; }

    /// Everything sent so far, including what is still on its way through the kernel.
    QByteArray received();
    /// As `received`, and forgets it.
    QByteArray take();
    /// Whether `bytes` are among those received within the limit.
    bool waitFor(const QByteArray& bytes, std::chrono::milliseconds limit = std::chrono::seconds(30));
    /// Speaks unasked, as a barcode reader does.
    void send(const QByteArray& bytes);
    /// A stalled device reads nothing, so the sender's buffers fill up.
    void setStalled(bool stalled);

private:
    void serve(const std::stop_token& stop);
    bool step();

    Responder responder_;
    QString portName_;
    platform::Descriptor listener_; ///< TCP only.
    platform::Descriptor peer_;     ///< The accepted socket, or the terminal's master side.
    platform::Descriptor terminal_; ///< Held open so that the master side survives the program closing its port.
    std::mutex mutex_;
    std::condition_variable arrived_;
    QByteArray received_;
    bool stalled_ = false;
    std::jthread thread_;
};

} // namespace servers
