// The line from a watched process to its watcher: one packet "<verb> <subject>" out, and one byte back.
#pragma once

#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace tripwire {

/// The descriptor under which the watched process finds its end of a SOCK_SEQPACKET pair.
inline constexpr int line = 99;

/// What the preloaded library reports before it happens. The subject is an absolute path, or the peer's port for a
/// socket; a detail, on a line of its own, follows for some.
namespace verb {
/// Of a file, a folder or a link.
inline constexpr std::string_view create = "create";
/// A write past the end of the file. Of a run of like writes to one file, only the first is reported, unless the
/// descriptor writes through (`O_SYNC` or `O_DSYNC`): then each is, with the detail "<offset> <size>".
inline constexpr std::string_view extend = "extend";
inline constexpr std::string_view overwrite = "overwrite";
inline constexpr std::string_view truncate = "truncate";
/// The subject is the new name, the detail the old one.
inline constexpr std::string_view rename = "rename";
/// Of a file or a folder.
inline constexpr std::string_view remove = "remove";
/// `fsync` or `fdatasync` of a file, or of a folder for its names; or `msync` with `MS_SYNC` of a mapped file, with
/// the detail "<offset> <size>" of the part that it syncs.
inline constexpr std::string_view sync = "sync";
/// A file mapped shared and writable: what is written through the mapping passes unseen, so the file is to be taken
/// as changed from then on, and after each of its syncs.
inline constexpr std::string_view map = "map";
/// `sync_file_range`, or `msync` without `MS_SYNC`: the file's pages start on their way to the disk, which they may
/// not have reached when the power goes, so it makes nothing durable.
inline constexpr std::string_view flush = "flush";
inline constexpr std::string_view send = "send";
inline constexpr std::string_view receive = "receive";
/// Of a database transaction; it has no subject.
inline constexpr std::string_view commit = "commit";
} // namespace verb

/// Waits for the watcher's answer: 0, or the `errno` to fail with. A process whose watcher is gone ends.
inline int report(std::string_view verb, std::string_view subject = {}, std::string_view detail = {})
{
    std::string packet = std::string(verb).append(" ").append(subject);
    if (!detail.empty())
        packet.append("\n").append(detail);
    // Straight to the kernel, because the library stands in for `send` and `recv`.
    const auto transfer = [](long call, const void* bytes, size_t size) {
        while (const long count = syscall(call, line, bytes, size, MSG_NOSIGNAL, nullptr, 0)) {
            if (count > 0)
                return;
            if (errno != EINTR)
                break;
        }
        std::_Exit(EXIT_FAILURE);
    };
    unsigned char answer = 0;
    transfer(SYS_sendto, packet.data(), packet.size());
    transfer(SYS_recvfrom, &answer, 1);
    return answer;
}

} // namespace tripwire
