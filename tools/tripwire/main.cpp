// A library for LD_PRELOAD that reports each change to a file and each use of a TCP socket before it happens, and fails
// it when the watcher says so. The watcher decides everything, so the program needs to know nothing of it.
#include "tripwire/line.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <ibase.h>
#include <netinet/in.h>
#include <sys/sendfile.h>
#include <sys/stat.h>

#include <cstdarg>
#include <filesystem>
#include <mutex>

namespace {

namespace verb = tripwire::verb;

/// The C library's function of that name.
#define NEXT(name)                                                                                                     \
    ([] {                                                                                                              \
        static const auto next = reinterpret_cast<decltype(&name)>(dlsym(RTLD_NEXT, #name));                           \
        return next;                                                                                                   \
    }())

/// False, with `errno` set, when the watcher refuses.
bool allows(std::string_view verb, std::string_view subject)
{
    static std::mutex turn;
    static std::string_view lastVerb;
    static std::string lastSubject;
    const std::scoped_lock lock(turn);
    if ((verb == verb::extend || verb == verb::overwrite) && verb == lastVerb && subject == lastSubject)
        return true;

    const int refusal = tripwire::report(verb, subject);
    lastVerb = refusal == 0 ? verb : std::string_view();
    lastSubject = subject;
    if (refusal != 0)
        errno = refusal;
    return refusal == 0;
}

std::string pathOf(int file)
{
    std::error_code unknown;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(file), unknown);
}

bool allowsSocket(std::string_view verb, int socket)
{
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    const bool isTcp =
        getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &size) == 0 && peer.sin_family == AF_INET;
    return !isTcp || allows(verb, std::to_string(ntohs(peer.sin_port)));
}

/// `offset` is negative for the file's own position.
bool allowsWrite(int file, size_t size, off64_t offset = -1)
{
    struct stat status {};
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode))
        return !S_ISSOCK(status.st_mode) || allowsSocket(verb::send, file);

    if (offset < 0)
        offset = fcntl(file, F_GETFL) & O_APPEND ? status.st_size : lseek(file, 0, SEEK_CUR);
    return allows(offset + static_cast<off64_t>(size) > status.st_size ? verb::extend : verb::overwrite, pathOf(file));
}

int openWith(decltype(&open) next, const char* path, int flags, va_list rest)
{
    const bool mayCreate = flags & O_CREAT || (flags & O_TMPFILE) == O_TMPFILE;
    const mode_t mode = mayCreate ? va_arg(rest, mode_t) : 0;
    if (mayCreate && access(path, F_OK) != 0 && !allows(verb::create, path))
        return -1;
    return flags & O_TRUNC && !allows(verb::truncate, path) ? -1 : next(path, flags, mode);
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const int file = openWith(NEXT(open), path, flags, rest);
    va_end(rest);
    return file;
}

int open64(const char* path, int flags, ...) __attribute__((alias("open")));

int mkdir(const char* path, mode_t mode) noexcept
{
    return access(path, F_OK) == 0 || allows(verb::create, path) ? NEXT(mkdir)(path, mode) : -1;
}

ssize_t write(int file, const void* bytes, size_t size)
{
    return allowsWrite(file, size) ? NEXT(write)(file, bytes, size) : -1;
}

ssize_t pwrite64(int file, const void* bytes, size_t size, off64_t offset)
{
    return allowsWrite(file, size, offset) ? NEXT(pwrite64)(file, bytes, size, offset) : -1;
}

ssize_t sendfile(int file, int source, off_t* offset, size_t size) noexcept
{
    return allowsWrite(file, size) ? NEXT(sendfile)(file, source, offset, size) : -1;
}

int fallocate64(int file, int mode, off64_t offset, off64_t size)
{
    return allowsWrite(file, size, offset) ? NEXT(fallocate64)(file, mode, offset, size) : -1;
}

int ftruncate64(int file, off64_t size) noexcept
{
    return allows(verb::truncate, pathOf(file)) ? NEXT(ftruncate64)(file, size) : -1;
}

// What a killed process wrote stays in the system's cache, so waiting for the disk would only cost time.
int fsync(int)
{
    return 0;
}

int fdatasync(int file) __attribute__((alias("fsync")));

int rename(const char* from, const char* to) noexcept
{
    return allows(verb::rename, to) ? NEXT(rename)(from, to) : -1;
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) noexcept
{
    return allows(verb::rename, to) ? NEXT(renameat2)(fromFolder, from, toFolder, to, flags) : -1;
}

int unlink(const char* path) noexcept
{
    return access(path, F_OK) != 0 || allows(verb::remove, path) ? NEXT(unlink)(path) : -1;
}

ssize_t send(int socket, const void* bytes, size_t size, int flags)
{
    return allowsSocket(verb::send, socket) ? NEXT(send)(socket, bytes, size, flags) : -1;
}

ssize_t recv(int socket, void* bytes, size_t size, int flags)
{
    return allowsSocket(verb::receive, socket) ? NEXT(recv)(socket, bytes, size, flags) : -1;
}

ISC_STATUS isc_commit_transaction(ISC_STATUS* status, isc_tr_handle* transaction)
{
    allows(verb::commit, {});
    return NEXT(isc_commit_transaction)(status, transaction);
}

} // extern "C"
