/*
 * Opens printers, scales and readers by the text of a setting and moves bytes with time limits.
 * `targetOf()` turns the text into a kind and an address, and `Port::open()` picks the class for
 * that kind: a Qt device for TCP and serial lines, a polled descriptor for files and other device
 * nodes, or an `lp` process for queues. Writes go straight to the class. Reads pass through
 * `Port`, which keeps surplus bytes in `input_` and calls the class's `receive()` for more.
 * Failures surface as `PortError`, with `PortTimeout` for a device that stalls.
 */
#include "platform/port.h"

#include "platform/descriptor.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/text.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <poll.h>
#include <sys/ioctl.h>

namespace platform {
namespace {

struct Target {
    PortKind kind;
    /// A device or file path, "host:port", or a queue's name.
    QString address;
};

// The order of the tests matters: numbered names first, then schemes, and what is left is taken as
// a path. So "COM3" never reaches `mapPath()`, and a file of that name needs a path such as
// "./COM3".
Target targetOf(const QString& setting)
{
    const QString name = setting.trimmed();
    static const QRegularExpression numbered(uR"(^(COM|LPT|USB|BTH):?(\d*):?$)"_s,
                                             QRegularExpression::CaseInsensitiveOption);
    if (const auto match = numbered.match(name); match.hasMatch()) {
        const QString family = match.captured(1).toUpper();
        // A missing number reads as 0. COM and LPT count from one, so "COM" and "COM1" are both
        // ttyS0; USB and BTH count from zero.
        const int number = match.captured(2).toInt();
        if (family == u"COM")
            return {PortKind::Serial, u"/dev/ttyS%1"_s.arg(std::max(number - 1, 0))};
        if (family == u"LPT")
            return {PortKind::Parallel, u"/dev/lp%1"_s.arg(std::max(number - 1, 0))};
        if (family == u"USB")
            return {PortKind::Usb, u"/dev/usb/lp%1"_s.arg(number)};
        return {PortKind::Bluetooth, u"/dev/rfcomm%1"_s.arg(number)};
    }
    if (name.isEmpty())
        return {PortKind::None, {}};

    constexpr std::pair<QStringView, PortKind> schemes[] = {
        {u"TCP", PortKind::Tcp}, {u"RAW", PortKind::Queue}, {u"DLL", PortKind::VendorHook}};
    for (const auto& [scheme, kind] : schemes) {
        // Compares the text before the first colon and keeps the rest whole, so "TCP:host:9100"
        // gives "host:9100" and a bare "RAW" an empty address.
        if (equalsIgnoringCase(name.section(u':', 0, 0), scheme))
            return {kind, name.section(u':', 1).trimmed()};
    }

    constexpr std::pair<QStringView, PortKind> devices[] = {
        {u"/dev/tty", PortKind::Serial}, {u"/dev/pts/", PortKind::Serial}, {u"/dev/serial/", PortKind::Serial},
        {u"/dev/usb/lp", PortKind::Usb}, {u"/dev/lp", PortKind::Parallel}, {u"/dev/rfcomm", PortKind::Bluetooth}};
    const QString path = mapPath(name);
    // Follows links, so a stable name that points to /dev/ttyUSB0 is known as serial. A path that
    // does not exist has no canonical form and is judged as written.
    const QString real = orIfBlank(QFileInfo(path).canonicalFilePath(), path);
    for (const auto& [prefix, kind] : devices) {
        if (real.startsWith(prefix))
            return {kind, real};
    }
    return {PortKind::File, path};
}

// Qt's waits and `poll()` take a negative time as "wait forever", so it is raised to zero.
int milliseconds(Port::Timeout timeout)
{
    return static_cast<int>(std::max<Port::Timeout::rep>(timeout.count(), 0));
}

PortError cannotOpen(const QString& name, const QString& reason)
{
    return PortError(u"Erro ao abrir a porta %1: %2."_s.arg(name, reason));
}

PortError broken(const QString& name, const QString& reason)
{
    return PortError(u"Erro de comunicação na porta %1: %2."_s.arg(name, reason));
}

PortTimeout stalled(const QString& name)
{
    return PortTimeout(u"Tempo esgotado ao enviar dados para a porta %1. Verifique o equipamento."_s.arg(name));
}

/// What a socket and a serial line have in common.
template <class Device>
class StreamPort : public Port {
public:
    // The device may signal while it closes, when the handler's owner is already going.
    ~StreamPort() override { QObject::disconnect(listener_); }

    void write(QByteArrayView bytes, Timeout timeout) override
    {
        if (!device_.isOpen() || device_.write(bytes.data(), bytes.size()) != bytes.size())
            throw lost();
        // Each wait gets the full time-out again, so a long transfer may outlast it while bytes
        // keep leaving.
        while (device_.bytesToWrite() > 0) {
            if (!device_.waitForBytesWritten(milliseconds(timeout))) {
                requireTimeout();
                // What is left is thrown away, or it could still go out ahead of the next write.
                // On TCP this also closes the socket, so the next write reports a lost device.
                dropOutput();
                throw stalled(name_);
            }
        }
    }

    void onInput(std::function<void()> handler) override
    {
        // One handler at a time: a new one replaces the last. The device is also the context of
        // the connection, so the handler runs in the device's thread.
        QObject::disconnect(listener_);
        // Queued, so that it never runs inside a read or a write of this port.
        listener_ =
            QObject::connect(&device_, &QIODevice::readyRead, &device_, std::move(handler), Qt::QueuedConnection);
    }

protected:
    explicit StreamPort(const QString& name) : name_(name) {}

    QString name_;
    Device device_;

private:
    virtual bool timedOut() const = 0;
    virtual void dropOutput() = 0;

    PortError lost() const { return broken(name_, u"o equipamento foi desconectado"_s); }

    // Called after a failed wait. Returns if the time simply ran out, and throws if the device is
    // gone.
    void requireTimeout() const
    {
        if (!timedOut())
            throw lost();
    }

    QByteArray receive(Timeout timeout) override
    {
        if (!device_.isOpen())
            throw lost();
        // `bytesAvailable()` counts what Qt has already buffered, and without a running event loop
        // that buffer fills during the wait. Hence at least one millisecond, even for the zero
        // that `discardInput()` passes.
        if (device_.bytesAvailable() == 0 && !device_.waitForReadyRead(std::max(milliseconds(timeout), 1)))
            requireTimeout();
        return device_.readAll();
    }

    QMetaObject::Connection listener_;
};

class TcpPort : public StreamPort<QTcpSocket> {
public:
    TcpPort(const QString& name, const QString& address, Timeout timeout) : StreamPort(name)
    {
        // "TCP:host" has nothing after the host and gets port 9100; text that is no number, or one
        // outside 1 to 65535, is refused before connecting.
        const auto port = parseInteger(orIfBlank(address.section(u':', 1), u"9100"_s));
        if (!port || *port < 1 || *port > 65535)
            throw cannotOpen(name, u"informe TCP:endereço:porta"_s);
        // Connects straight to the device, whatever proxy the application uses.
        device_.setProxy(QNetworkProxy::NoProxy);
        device_.connectToHost(address.section(u':', 0, 0), static_cast<quint16>(*port));
        if (!device_.waitForConnected(milliseconds(timeout)))
            throw cannotOpen(name, u"o equipamento não atende; verifique se está ligado e na rede"_s);
        // Sends short commands at once instead of holding them back to fill a packet.
        device_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }

private:
    // A wait that failed while the socket is still connected can only have run out of time.
    bool timedOut() const override { return device_.state() == QAbstractSocket::ConnectedState; }
    void dropOutput() override { device_.abort(); }
};

class SerialPort : public StreamPort<QSerialPort> {
public:
    SerialPort(const QString& name, const QString& path, const SerialSettings& settings) : StreamPort(name)
    {
        using Q = QSerialPort;
        // These tables are indexed by the enumerators of `SerialSettings`, so their order must
        // follow the declarations there.
        constexpr Q::Parity parities[] = {Q::NoParity, Q::OddParity, Q::EvenParity, Q::MarkParity, Q::SpaceParity};
        // Linux has no setting for one and a half stop bits; a receiver that expects them accepts two.
        constexpr Q::StopBits stopBits[] = {Q::OneStop, Q::TwoStop, Q::TwoStop};
        constexpr Q::FlowControl handshakes[] = {Q::NoFlowControl, Q::SoftwareControl, Q::HardwareControl};
        // The parameters are set before opening and applied by `open()`, so a line that refuses
        // them fails there.
        device_.setPortName(path);
        device_.setBaudRate(settings.baud);
        device_.setDataBits(static_cast<Q::DataBits>(std::clamp(settings.dataBits, 5, 8)));
        device_.setParity(parities[static_cast<int>(settings.parity)]);
        device_.setStopBits(stopBits[static_cast<int>(settings.stopBits)]);
        device_.setFlowControl(handshakes[static_cast<int>(settings.handshake)]);
        if (!device_.open(QIODevice::ReadWrite))
            throw cannotOpen(name, whyNotOpen());
        // An unplugged line is always "readable", and Qt would keep the event loop spinning on it.
        QObject::connect(&plugCheck_, &QTimer::timeout, [this] {
            // No events are asked for, so `poll()` reports just errors and hang-ups, and a
            // positive result means the line is gone. Closing the device makes the next read or
            // write throw. The check needs a running event loop.
            if (pollfd line{device_.handle(), 0, 0}; ::poll(&line, 1, 0) > 0) {
                plugCheck_.stop();
                device_.close();
            }
        });
        plugCheck_.start(250);
    }

    /// Also waits for the line to carry the bytes: closing a port whose peer holds it up would block for long.
    void write(QByteArrayView bytes, Timeout timeout) override
    {
        StreamPort::write(bytes, timeout);
        QDeadlineTimer deadline(timeout);
        // `left` is the newest count and `before` the one prior to it, so a drop restarts the
        // deadline. At 9600 baud 4000 bytes take over four seconds, yet a time-out of one second
        // does not strike while the count keeps falling.
        for (int left = unsent(), before = left; left > 0; before = std::exchange(left, unsent())) {
            if (left < before)
                deadline.setRemainingTime(timeout);
            if (deadline.hasExpired()) {
                dropOutput();
                throw stalled(name_);
            }
            QThread::msleep(2);
        }
    }

private:
    bool timedOut() const override { return device_.error() == QSerialPort::TimeoutError; }
    // Clears Qt's buffer and the driver's queue, so that closing the port has nothing left to wait
    // for.
    void dropOutput() override { device_.clear(QSerialPort::Output); }

    // Bytes the kernel has accepted but not yet sent, which Qt's `bytesToWrite()` no longer
    // counts.
    int unsent() const
    {
        int count = 0;
        return ::ioctl(device_.handle(), TIOCOUTQ, &count) == 0 ? count : 0;
    }

    QString whyNotOpen() const
    {
        switch (device_.error()) {
        case QSerialPort::DeviceNotFoundError:
            return u"a porta não existe"_s;
        case QSerialPort::PermissionError:
            return u"acesso negado ou porta em uso"_s;
        default:
            return u"a porta não está disponível ou não aceita estes parâmetros"_s;
        }
    }

    QTimer plugCheck_;
};

/// A file or a device node.
class FilePort : public Port {
public:
    FilePort(const QString& name, const Target& target) : name_(name), readable_(isReadable(target.kind))
    {
        // A missing device is a printer that is off, not a file to make.
        const bool isFile = target.kind == PortKind::File && !target.address.startsWith(u"/dev/");
        if (isFile)
            makeParentFolder(target.address);
        // Non-blocking, so that a device which takes nothing cannot hang a call and the waiting is
        // left to `poll()` with its limit. O_NOCTTY keeps a terminal device from becoming the
        // program's controlling terminal. Files are appended to, so earlier output stays.
        file_ = Descriptor(target.address,
                           (readable_ ? O_RDWR : O_WRONLY) | (isFile ? O_CREAT | O_APPEND : 0) | O_NONBLOCK | O_NOCTTY);
        // `errno` still belongs to the failed opening here; another system call in between could
        // overwrite it.
        if (!file_.isOpen())
            throw cannotOpen(name, systemErrorText(errno));
    }

    void write(QByteArrayView bytes, Timeout timeout) override
    {
        // The last wait lets a printer's driver finish: closing the node would drop its pending transfer.
        for (QDeadlineTimer deadline(timeout); waitFor(POLLOUT, timeout);) {
            // Tested after the wait, so the pass that follows the last byte waits once more before
            // returning. An empty write also waits for the device to be ready.
            if (bytes.isEmpty())
                return;
            // The device may take part of the bytes; the rest goes in the next pass, with a fresh
            // time-out if anything was taken.
            const qsizetype taken = transferred(::write(file_.number(), bytes.data(), bytes.size()));
            bytes = bytes.sliced(taken);
            // A parallel port always polls as ready, even while its printer is out of paper and takes nothing.
            if (taken > 0)
                deadline.setRemainingTime(timeout);
            else if (deadline.hasExpired())
                break;
            else
                QThread::msleep(2);
        }
        throw stalled(name_);
    }

private:
    // Callers of a port expect `PortError`, so a failure to make the folder is passed on as one.
    void makeParentFolder(const QString& path) const
    {
        try {
            makeFolder(QFileInfo(path).absolutePath());
        } catch (const FileError& error) {
            throw PortError(error.message());
        }
    }

    QByteArray receive(Timeout timeout) override
    {
        if (!readable_)
            throw broken(name_, u"a porta não permite leitura"_s);
        // At most 4096 bytes a call; more stay with the system for the next one. A time-out gives
        // an empty result, which `Port::read()` answers by checking its deadline.
        QByteArray bytes(4096, Qt::Uninitialized);
        return bytes.left(waitFor(POLLIN, timeout) ? transferred(::read(file_.number(), bytes.data(), bytes.size()))
                                                   : 0);
    }

    bool waitFor(short event, Timeout timeout) const
    {
        pollfd request{file_.number(), event, 0};
        // Zero means that the time ran out. An error or hang-up also ends the wait, and is left
        // for the transfer that follows to meet.
        return ::poll(&request, 1, milliseconds(timeout)) != 0;
    }

    qsizetype transferred(ssize_t result) const
    {
        // "Not now" and "interrupted" are no failures: they count as zero bytes, and the caller
        // decides whether to try again.
        if (result < 0 && errno != EAGAIN && errno != EINTR)
            throw broken(name_, systemErrorText(errno));
        return std::max<ssize_t>(result, 0);
    }

    QString name_;
    bool readable_;
    Descriptor file_;
};

// Holds no connection: each write starts `lp` with the bytes as its input. Opening therefore
// checks nothing, and an unknown queue shows at the first write.
class QueuePort : public Port {
public:
    QueuePort(const QString& name, const QString& queue) : name_(name), queue_(queue) {}

    void write(QByteArrayView bytes, Timeout timeout) override
    {
        // "raw" has the spooler pass the bytes on unconverted, as printer commands need, and "-s"
        // keeps `lp` from announcing the job. Without "-d" it takes the default queue.
        QStringList arguments = {u"-s"_s, u"-o"_s, u"raw"_s};
        if (!queue_.isEmpty())
            arguments << u"-d"_s << queue_;
        try {
            // The spooler may have to start first, which takes longer than any printer's time-out.
            const auto result = runProcess(u"lp"_s, arguments, bytes.toByteArray(), timeout + std::chrono::seconds(5));
            if (result.exitCode != 0)
                throw broken(name_, QString::fromLocal8Bit(result.errors).trimmed());
        } catch (const ProcessError& error) {
            throw PortError(error.message());
        }
    }

private:
    QByteArray receive(Timeout) override { throw broken(name_, u"a porta não permite leitura"_s); }

    QString name_, queue_;
};

// The position of a name in these lists is the value of its enumerator, on which `choose()` and
// `toText()` both rely.
const QStringList parityNames = {u"N"_s, u"O"_s, u"E"_s, u"M"_s, u"S"_s};
const QStringList stopBitNames = {u"1"_s, u"1,5"_s, u"2"_s};
const QStringList handshakeNames = {u"NONE"_s, u"XON/XOFF"_s, u"RTS/CTS"_s};

// An unknown name leaves the setting as it was, which is how `parse()` keeps defaults.
template <class Enum>
void choose(Enum& setting, const QStringList& names, const QString& name)
{
    if (const auto position = names.indexOf(name); position >= 0)
        setting = static_cast<Enum>(position);
}

} // namespace

PortKind portKind(const QString& name)
{
    return targetOf(name).kind;
}

// Works from the name alone and opens nothing, so the device may be absent.
QString deviceFileOf(const QString& name)
{
    const Target target = targetOf(name);
    switch (target.kind) {
    case PortKind::Serial:
    case PortKind::Usb:
    case PortKind::Parallel:
    case PortKind::Bluetooth:
        return target.address;
    default:
        return {};
    }
}

bool isReadable(PortKind kind)
{
    // Names the kinds that cannot be read, so a new kind counts as readable until it is added
    // here. `FilePort` also opens its node for reading or not by this answer.
    return kind != PortKind::File && kind != PortKind::Parallel && kind != PortKind::Queue;
}

SerialSettings SerialSettings::parse(const QString& text)
{
    SerialSettings settings;
    // Words are taken in order, so a later one wins: "HANDSHAKE=NONE HARDFLOW" ends as RTS/CTS.
    // Spaces around "=" split a setting apart, and "BAUD = 9600" leaves the default.
    for (const QString& word : text.simplified().toUpper().split(u' ')) {
        const QString key = word.section(u'=', 0, 0);
        QString value = word.section(u'=', 1);
        if (key == u"BAUD" && value.toInt() > 0)
            settings.baud = value.toInt();
        else if (key == u"DATA" && value.toInt() >= 5 && value.toInt() <= 8)
            settings.dataBits = value.toInt();
        else if (key == u"PARITY")
            choose(settings.parity, parityNames, value.left(1));
        else if (key == u"STOP")
            choose(settings.stopBits, stopBitNames, value.replace(u'.', u','));
        else if (key == u"HANDSHAKE")
            choose(settings.handshake, handshakeNames, value);
        else if (key == u"HARDFLOW" || key == u"SOFTFLOW")
            settings.handshake = key == u"HARDFLOW" ? Handshake::RtsCts : Handshake::XonXoff;
    }
    return settings;
}

// Writes the form that `parse()` reads, so a positive baud rate and 5 to 8 data bits come back
// unchanged.
QString SerialSettings::toText() const
{
    return u"BAUD=%1 DATA=%2 PARITY=%3 STOP=%4 HANDSHAKE=%5"_s.arg(
        QString::number(baud), QString::number(dataBits), parityNames[static_cast<int>(parity)],
        stopBitNames[static_cast<int>(stopBits)], handshakeNames[static_cast<int>(handshake)]);
}

// The time-out limits the connecting of a TCP port and the serial settings reach serial ports;
// other kinds use neither. USB, parallel and Bluetooth nodes share `FilePort` with plain files.
std::unique_ptr<Port> Port::open(const QString& name, Timeout timeout, const SerialSettings& serial)
{
    const Target target = targetOf(name);
    switch (target.kind) {
    case PortKind::None:
        throw PortError(u"Porta não definida."_s);
    case PortKind::VendorHook:
        throw cannotOpen(name, u"bibliotecas de fabricante não são suportadas"_s);
    case PortKind::Serial:
        return std::make_unique<SerialPort>(name, target.address, serial);
    case PortKind::Tcp:
        return std::make_unique<TcpPort>(name, target.address, timeout);
    case PortKind::Queue:
        return std::make_unique<QueuePort>(name, target.address);
    default:
        return std::make_unique<FilePort>(name, target);
    }
}

QByteArray Port::readAvailable(Timeout timeout)
{
    // Bytes left over from an earlier `read()` come first and without waiting: if ten arrived and
    // four were read, this returns the other six.
    return input_.isEmpty() ? receive(timeout) : std::exchange(input_, {});
}

QByteArray Port::read(qsizetype count, Timeout timeout)
{
    const QDeadlineTimer deadline(timeout);
    // The deadline covers the whole answer, unlike that of a write. It is checked after each
    // `receive()`, so even a zero time-out makes one attempt. On a time-out the bytes that did
    // arrive stay in `input_` for the next call.
    for (bool lastTry = false; input_.size() < count; lastTry = deadline.hasExpired()) {
        if (lastTry)
            throw PortTimeout(u"Tempo esgotado: o equipamento não respondeu."_s);
        input_ += receive(Timeout(deadline.remainingTime()));
    }
    const QByteArray bytes = input_.left(count);
    input_.remove(0, count);
    return bytes;
}

void Port::discardInput()
{
    // Bounded, because some scales never stop talking.
    const QDeadlineTimer deadline(50);
    // The first pass empties `input_`, the later ones the device, until nothing comes or the 50
    // milliseconds are over.
    while (!readAvailable(Timeout(0)).isEmpty() && !deadline.hasExpired()) {
    }
}

// The answer of ports without a Qt device behind them; `StreamPort` overrides it.
void Port::onInput(std::function<void()>)
{
    throw PortError(u"Esta porta não avisa da chegada de dados; use uma porta serial ou TCP."_s);
}

} // namespace platform
