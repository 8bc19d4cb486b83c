/*
 * Plays the device at the other end of a TCP or serial port. The constructor opens a listener or a
 * pseudo-terminal and starts `serve`, which calls `step` to accept, read, record and answer.
 * `received`, `take` and `send` call `step` too, on the caller's thread, so one mutex guards the
 * descriptors' use, the record and the stalled state.
 */
#include "servers/devices.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>

#include <cstdlib>
#include <tuple>

namespace servers {

using platform::Descriptor;

namespace {

// Reads errno, so no other system call may come between the one that failed and this.
void require(bool succeeded, const QString& what = u"a device"_s)
{
    if (!succeeded)
        throw platform::Error(u"could not set up %1: "_s.arg(what) + platform::systemErrorText(errno));
}

// A serial device is played over a pseudo-terminal, which needs the devpts file system on /dev/pts: a bare root that
// binds /dev alone has /dev/ptmx but no terminals behind it.
const QString pseudoTerminal = u"a pseudo-terminal (is devpts mounted on /dev/pts?)"_s;

std::pair<Descriptor, int> bindLoopback(bool reusable = false, int port = 0)
{
    const QString what = port == 0 ? u"a loopback port"_s : u"port %1"_s.arg(port);
    Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    const int on = 1;
    // Set before the bind, as it has no effect on a bind already made.
    require(!reusable || ::setsockopt(socket.number(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0, what);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(uint16_t(port)), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    // For port 0 the kernel picks a free one, and getsockname writes it back into `address`.
    require(::bind(socket.number(), generic, size) == 0 && ::getsockname(socket.number(), generic, &size) == 0, what);
    return {std::move(socket), ntohs(address.sin_port)};
}

} // namespace

HeldPort::HeldPort(Use use, int number)
{
    std::tie(socket_, number_) = bindLoopback(use == Use::ForServer, number);
}

QString HeldPort::portName() const
{
    return u"TCP:127.0.0.1:%1"_s.arg(number_);
}

Device::Device(Link link, Responder responder) : responder_(std::move(responder))
{
    if (link == Link::Tcp) {
        auto [socket, port] = bindLoopback();
        require(::listen(socket.number(), 16) == 0);
        listener_ = std::move(socket);
        portName_ = u"TCP:127.0.0.1:%1"_s.arg(port);
    } else {
        // Non-blocking, because `step` reads from it while holding the lock and must not wait
        // there.
        peer_ = Descriptor(::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        char name[64];
        // The terminal side cannot be opened until the master has unlocked it.
        require(peer_.isOpen() && ::unlockpt(peer_.number()) == 0 &&
                    ::ptsname_r(peer_.number(), name, sizeof name) == 0,
                pseudoTerminal);
        portName_ = QString::fromLatin1(name);
        terminal_ = Descriptor(portName_, O_RDWR | O_NOCTTY);
        // In its default mode a terminal echoes, holds input back until a line ends and translates
        // line breaks, which would spoil binary data.
        termios mode{};
        require(::tcgetattr(terminal_.number(), &mode) == 0);
        ::cfmakeraw(&mode);
        require(::tcsetattr(terminal_.number(), TCSANOW, &mode) == 0);
    }
    // Started last, as it uses all that is set up above. `thread_` is also the last member, so it
    // is stopped and joined before the others are destroyed.
    thread_ = std::jthread([this](const std::stop_token& stop) { serve(stop); });
}

QByteArray Device::received()
{
    const std::lock_guard lock(mutex_);
    while (step()) {
    }
    return received_;
}

QByteArray Device::take()
{
    const QByteArray bytes = received();
    const std::lock_guard lock(mutex_);
    // The lock was free for a moment, so only the bytes returned are removed; those that arrived
    // since stay for the next call.
    received_.remove(0, bytes.size());
    return bytes;
}

bool Device::waitFor(const QByteArray& bytes, std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex_);
    // Bytes that came before the call count too. The wait gives up the lock, which lets `serve`
    // read on and wake it.
    return arrived_.wait_for(lock, limit, [&] { return received_.contains(bytes); });
}

void Device::send(const QByteArray& bytes)
{
    const std::lock_guard lock(mutex_);
    // Accepts a connection that is still waiting, without which a TCP device would have no peer to
    // write to.
    step();
    require(::write(peer_.number(), bytes.data(), bytes.size()) == bytes.size());
}

void Device::setStalled(bool stalled)
{
    const std::lock_guard lock(mutex_);
    stalled_ = stalled;
}

void Device::serve(const std::stop_token& stop)
{
    while (!stop.stop_requested()) {
        // poll ignores the descriptor -1, so a stalled device merely sleeps. The limit of 10 ms
        // lets the loop notice a stop or the end of a stall.
        pollfd request{-1, POLLIN, 0};
        {
            // Released before poll, so that other threads get at the device during the wait.
            const std::lock_guard lock(mutex_);
            while (step()) {
            }
            if (!stalled_)
                request.fd = (peer_.isOpen() ? peer_ : listener_).number();
        }
        ::poll(&request, 1, 10);
    }
}

/// Takes one connection or one piece of input without waiting; false when there is none. Needs the lock.
bool Device::step()
{
    if (stalled_)
        return false;
    // One connection is served at a time; others wait in the listener's queue until this peer
    // hangs up.
    if (!peer_.isOpen()) {
        peer_ = Descriptor(::accept4(listener_.number(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        return peer_.isOpen();
    }
    char buffer[4096];
    const ssize_t count = ::read(peer_.number(), buffer, sizeof buffer);
    if (count <= 0) {
        // EAGAIN only means that there is nothing to read yet. A pseudo-terminal has no listener,
        // so its master side is kept whatever the error.
        const bool hungUp = listener_.isOpen() && (count == 0 || errno != EAGAIN);
        if (hungUp)
            peer_ = Descriptor();
        // True after a hang-up, so that the callers' loops go on and accept the next connection.
        return hungUp;
    }
    const QByteArray piece(buffer, count);
    received_ += piece;
    arrived_.notify_all();
    // Runs with the lock held, on whichever thread called `step`, so a responder that calls this
    // device's `send` or `received` would deadlock.
    const QByteArray answer = responder_ ? responder_(piece) : QByteArray();
    // A program that has hung up no longer wants the answer.
    std::ignore = ::write(peer_.number(), answer.data(), answer.size());
    return true;
}

} // namespace servers
