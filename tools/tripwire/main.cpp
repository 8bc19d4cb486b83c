// A library for LD_PRELOAD that reports each change to a file or a name, each mapping that can change a file, each sync
// and each use of a TCP socket before it happens, and fails it when the watcher says so. The watcher decides
// everything, so the program needs to know nothing of it. Calls that the C library makes inside itself (`fwrite`
// reaching `write`) pass unseen: tests/crash compares what it reports with a trace of the system calls.
#include "tripwire/line.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <ibase.h>
#include <netinet/in.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/uio.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <map>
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
bool allows(std::string_view verb, std::string_view subject, std::string_view detail = {})
{
    // Held through the report as well, so threads ask the watcher one at a time and the remembered
    // verb and subject match the latest answer.
    static std::mutex turn;
    // The view outlives the call, so callers must pass the constants of `verb`. The subject is
    // often a temporary of the caller and is therefore copied.
    static std::string_view lastVerb;
    static std::string lastSubject;
    const std::scoped_lock lock(turn);
    const bool isWrite = verb == verb::extend || verb == verb::overwrite;
    // A run of writes of one kind to one file is reported once: after one allowed `extend` of a
    // file, further extends of it pass until anything else is reported. Writes with a detail are
    // each reported.
    if (isWrite && detail.empty() && verb == lastVerb && subject == lastSubject)
        return true;

    const int refusal = tripwire::report(verb, subject, detail);
    // An allowed write without detail starts a run. Everything else, a refusal included, clears
    // it, so the next write is asked about again.
    lastVerb = refusal == 0 && isWrite && detail.empty() ? verb : std::string_view();
    lastSubject = subject;
    if (refusal != 0)
        errno = refusal;
    return refusal == 0;
}

std::string pathOf(int file)
{
    // Takes the error instead of an exception, which would end the process in the wrappers marked
    // `noexcept`. On failure the path stays empty.
    std::error_code unknown;
    std::string path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(file), unknown);
    // A file without a name, or no longer with one.
    if (constexpr std::string_view gone = " (deleted)"; path.ends_with(gone))
        path.resize(path.size() - gone.size());
    return path;
}

/// `path` as seen from the folder `folder`, or from the working folder.
std::string absolute(int folder, const char* path)
{
    // Without this, a null path would be read just below.
    if (path == nullptr)
        return {};
    // Normalised as text alone, so it also works for names that do not exist yet: `/data/x/../a`
    // becomes `/data/a`. Symbolic links are not resolved.
    if (path[0] == '/')
        return std::filesystem::path(path).lexically_normal();
    std::error_code unknown;
    // `AT_FDCWD` is a marker and not an open descriptor, so it has no entry that `pathOf` could
    // read.
    const std::filesystem::path base =
        folder == AT_FDCWD ? std::filesystem::current_path(unknown) : std::filesystem::path(pathOf(folder));
    return (base / path).lexically_normal();
}

bool exists(int folder, const char* path)
{
    // The link itself is examined, not its target, so a dangling symbolic link counts as an
    // existing name. Any failure counts as absent.
    struct stat status {};
    return fstatat(folder, path, &status, AT_SYMLINK_NOFOLLOW) == 0;
}

bool allowsSocket(std::string_view verb, int socket)
{
    // A longer address of another family is cut to this size, but the family comes first and can
    // still be read.
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    const bool isTcp =
        getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &size) == 0 && peer.sin_family == AF_INET;
    // The subject is the peer's port in decimal. Sockets without a peer, or with one that is not
    // IPv4, such as a Unix socket, pass without a report.
    return !isTcp || allows(verb, std::to_string(ntohs(peer.sin_port)));
}

/// `offset` is negative for the file's own position.
bool allowsWrite(int file, size_t size, off64_t offset = -1)
{
    // Zeroed, so that after a failed `fstat` the mode is no socket and the call goes through, to
    // fail with the system's own error. Pipes and terminals pass likewise.
    struct stat status {};
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode))
        return !S_ISSOCK(status.st_mode) || allowsSocket(verb::send, file);

    const int flags = fcntl(file, F_GETFL);
    // Appending writes start at the end of the file. For others, `lseek` by zero reads the
    // position without moving it.
    if (offset < 0)
        offset = flags & O_APPEND ? status.st_size : lseek(file, 0, SEEK_CUR);
    // In a file of 4096 bytes, writing 4096 bytes at 0 ends at 4096 and overwrites; the same write
    // at 1 ends at 4097 and extends, though most of it lies inside.
    const bool extends = offset + static_cast<off64_t>(size) > status.st_size;
    // With this flag the write is a sync too, so the report names the range: `8192 4096` for 4096
    // bytes at 8192. The detail also keeps `allows` from folding it into a run. `O_SYNC` includes
    // this bit on Linux.
    const std::string detail = flags & O_DSYNC ? std::to_string(offset) + ' ' + std::to_string(size) : std::string();
    return allows(extends ? verb::extend : verb::overwrite, pathOf(file), detail);
}

size_t sizeOf(const iovec* pieces, int count)
{
    // The pieces land one after another, so their sum lets `allowsWrite` judge them as a single
    // write.
    size_t size = 0;
    for (int piece = 0; piece < count; ++piece)
        size += pieces[piece].iov_len;
    return size;
}

bool allowsOpen(int folder, const char* path, int flags)
{
    // `O_TMPFILE` includes the bit of `O_DIRECTORY`, so the whole mask is compared; otherwise
    // opening a folder would look like creating a file.
    const bool mayCreate = flags & O_CREAT || (flags & O_TMPFILE) == O_TMPFILE;
    if (mayCreate && !exists(folder, path) && !allows(verb::create, absolute(folder, path)))
        return false;
    // The file is not opened yet, so a name just allowed as new is still absent here. `O_CREAT |
    // O_TRUNC` thus reports `create` for a new name and `truncate` for an existing one.
    return !(flags & O_TRUNC) || !exists(folder, path) || allows(verb::truncate, absolute(folder, path));
}

int openWith(int folder, const char* path, int flags, va_list rest)
{
    const bool mayCreate = flags & O_CREAT || (flags & O_TMPFILE) == O_TMPFILE;
    // The caller passes a mode only with these flags; reading an argument that was not passed is
    // undefined.
    const mode_t mode = mayCreate ? va_arg(rest, mode_t) : 0;
    return allowsOpen(folder, path, flags) ? NEXT(openat)(folder, path, flags, mode) : -1;
}

/// The flags of `open` that a mode of `fopen` stands for.
int flagsOf(const char* mode)
{
    // The first letter decides: `r+` can write, but neither creates nor empties the file. `w` does
    // both and `a` only creates.
    if (mode[0] == 'r')
        return 0;
    return O_CREAT | (mode[0] == 'w' ? O_TRUNC : 0);
}

bool allowsRename(int fromFolder, const char* from, int toFolder, const char* to)
{
    // The new name is the subject and the old one the detail.
    return allows(verb::rename, absolute(toFolder, to), absolute(fromFolder, from));
}

bool allowsRemove(int folder, const char* path)
{
    // Removing an absent name changes nothing, so it goes unreported and the system's call gives
    // the error.
    return !exists(folder, path) || allows(verb::remove, absolute(folder, path));
}

bool allowsCreate(int folder, const char* path)
{
    // Used for calls that fail on an existing name, so such a name needs no report.
    return exists(folder, path) || allows(verb::create, absolute(folder, path));
}

/// The files mapped shared and writable, by the address of their mapping.
struct Mapping {
    size_t size = 0;
    // Where in the file the mapping begins.
    off64_t offset = 0;
    std::string path;
};

// Filled by `mmap64`, pruned by `munmap` and read by `msync`; `turn` must be held for each access
// to `byStart`.
struct Mappings {
    std::mutex turn;
    std::map<const char*, Mapping> byStart;
};

Mappings& mappings()
{
    // Never destroyed: a thread may still unmap while the process ends.
    static auto* all = new Mappings;
    return *all;
}

/// The mapping that holds `address`, and the offset in its file of that address; an empty path for none.
std::pair<std::string, off64_t> mappedAt(const void* address)
{
    Mappings& all = mappings();
    const std::scoped_lock lock(all.turn);
    const char* const place = static_cast<const char*>(address);
    // Finds the first mapping that starts after the address; only the one before it can hold the
    // address.
    auto next = all.byStart.upper_bound(place);
    if (next == all.byStart.begin())
        return {};
    const auto& [start, mapping] = *std::prev(next);
    // The end is exclusive. For 0x2000 bytes mapped at 0x10000 from file offset 0x4000, address
    // 0x10800 gives offset 0x4800, and 0x12000 gives none.
    if (place >= start + mapping.size)
        return {};
    return {mapping.path, mapping.offset + (place - start)};
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const int file = openWith(AT_FDCWD, path, flags, rest);
    va_end(rest);
    return file;
}

// A program may be linked against either name, so both lead to the same code.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));

int openat(int folder, const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const int file = openWith(folder, path, flags, rest);
    va_end(rest);
    return file;
}

int openat64(int folder, const char* path, int flags, ...) __attribute__((alias("openat")));

int creat(const char* path, mode_t mode)
{
    // `creat` is an `open` with these flags, besides write access, which `allowsOpen` does not
    // look at.
    return allowsOpen(AT_FDCWD, path, O_CREAT | O_TRUNC) ? NEXT(creat)(path, mode) : -1;
}

int creat64(const char* path, mode_t mode) __attribute__((alias("creat")));

// Its writes pass unseen; the engine writes its log so.
FILE* fopen(const char* path, const char* mode)
{
    return allowsOpen(AT_FDCWD, path, flagsOf(mode)) ? NEXT(fopen)(path, mode) : nullptr;
}

FILE* fopen64(const char* path, const char* mode) __attribute__((alias("fopen")));

int mkdir(const char* path, mode_t mode) noexcept
{
    return allowsCreate(AT_FDCWD, path) ? NEXT(mkdir)(path, mode) : -1;
}

int mkdirat(int folder, const char* path, mode_t mode) noexcept
{
    return allowsCreate(folder, path) ? NEXT(mkdirat)(folder, path, mode) : -1;
}

int link(const char* from, const char* to) noexcept
{
    // Only the new name is a change; the old one stays as it is.
    return allowsCreate(AT_FDCWD, to) ? NEXT(link)(from, to) : -1;
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept
{
    return allowsCreate(toFolder, to) ? NEXT(linkat)(fromFolder, from, toFolder, to, flags) : -1;
}

int symlink(const char* target, const char* path) noexcept
{
    return allowsCreate(AT_FDCWD, path) ? NEXT(symlink)(target, path) : -1;
}

int symlinkat(const char* target, int folder, const char* path) noexcept
{
    return allowsCreate(folder, path) ? NEXT(symlinkat)(target, folder, path) : -1;
}

ssize_t write(int file, const void* bytes, size_t size)
{
    // The descriptor may also be a socket, which `allowsWrite` hands to `allowsSocket`.
    return allowsWrite(file, size) ? NEXT(write)(file, bytes, size) : -1;
}

ssize_t writev(int file, const iovec* pieces, int count)
{
    return allowsWrite(file, sizeOf(pieces, count)) ? NEXT(writev)(file, pieces, count) : -1;
}

ssize_t pwrite64(int file, const void* bytes, size_t size, off64_t offset)
{
    return allowsWrite(file, size, offset) ? NEXT(pwrite64)(file, bytes, size, offset) : -1;
}

// One body can serve both names because `off_t` and `off64_t` have the same width here.
ssize_t pwrite(int file, const void* bytes, size_t size, off_t offset) __attribute__((alias("pwrite64")));

ssize_t pwritev64(int file, const iovec* pieces, int count, off64_t offset)
{
    return allowsWrite(file, sizeOf(pieces, count), offset) ? NEXT(pwritev64)(file, pieces, count, offset) : -1;
}

ssize_t pwritev(int file, const iovec* pieces, int count, off_t offset) __attribute__((alias("pwritev64")));

ssize_t sendfile(int file, int source, off_t* offset, size_t size) noexcept
{
    // `offset` belongs to the source, so the target is judged at its own position.
    return allowsWrite(file, size) ? NEXT(sendfile)(file, source, offset, size) : -1;
}

ssize_t sendfile64(int file, int source, off64_t* offset, size_t size) noexcept __attribute__((alias("sendfile")));

ssize_t copy_file_range(int source, off64_t* sourceOffset, int file, off64_t* offset, size_t size, unsigned flags)
{
    // Here `offset` is the target's; null means the file's own position.
    return allowsWrite(file, size, offset ? *offset : -1)
               ? NEXT(copy_file_range)(source, sourceOffset, file, offset, size, flags)
               : -1;
}

int fallocate64(int file, int mode, off64_t offset, off64_t size)
{
    // Reserving space is judged like a write of the same range.
    return allowsWrite(file, size, offset) ? NEXT(fallocate64)(file, mode, offset, size) : -1;
}

int fallocate(int file, int mode, off_t offset, off_t size) __attribute__((alias("fallocate64")));

int posix_fallocate64(int file, off64_t offset, off64_t size) noexcept
{
    // This function returns its error number instead of -1, so a refusal hands back the `errno`
    // that `allows` has set.
    return allowsWrite(file, size, offset) ? NEXT(posix_fallocate64)(file, offset, size) : errno;
}

int posix_fallocate(int file, off_t offset, off_t size) noexcept __attribute__((alias("posix_fallocate64")));

int ftruncate64(int file, off64_t size) noexcept
{
    return allows(verb::truncate, pathOf(file)) ? NEXT(ftruncate64)(file, size) : -1;
}

int ftruncate(int file, off_t size) noexcept __attribute__((alias("ftruncate64")));

int truncate64(const char* path, off64_t size) noexcept
{
    return allows(verb::truncate, absolute(AT_FDCWD, path)) ? NEXT(truncate64)(path, size) : -1;
}

int truncate(const char* path, off_t size) noexcept __attribute__((alias("truncate64")));

// The watcher keeps what a power cut would lose; what a killed process wrote stays in the system's cache. So waiting
// for the disk would only cost time.
int fsync(int file)
{
    return allows(verb::sync, pathOf(file)) ? 0 : -1;
}

int fdatasync(int file) __attribute__((alias("fsync")));

// Memory and private copies pass unseen: only a shared and writable mapping of a file changes the file.
void* mmap64(void* address, size_t size, int protection, int flags, int file, off64_t offset) noexcept
{
    struct stat status {};
    // The type is compared with `MAP_PRIVATE` so that both `MAP_SHARED` and `MAP_SHARED_VALIDATE`
    // count as shared.
    const bool changesFile = file >= 0 && (flags & MAP_TYPE) != MAP_PRIVATE && (protection & PROT_WRITE) != 0 &&
                             fstat(file, &status) == 0 && S_ISREG(status.st_mode);
    if (!changesFile)
        return NEXT(mmap64)(address, size, protection, flags, file, offset);
    // The name is kept with the mapping, since the program may close the descriptor while the
    // mapping lives on.
    const std::string path = pathOf(file);
    if (!allows(verb::map, path))
        return MAP_FAILED;
    void* const mapped = NEXT(mmap64)(address, size, protection, flags, file, offset);
    if (mapped != MAP_FAILED) {
        Mappings& all = mappings();
        const std::scoped_lock lock(all.turn);
        // Replaces an older record at the same address, as when `MAP_FIXED` maps over it.
        all.byStart[static_cast<const char*>(mapped)] = {size, offset, path};
    }
    return mapped;
}

void* mmap(void* address, size_t size, int protection, int flags, int file, off_t offset) noexcept
    __attribute__((alias("mmap64")));

int munmap(void* address, size_t size) noexcept
{
    {
        Mappings& all = mappings();
        const std::scoped_lock lock(all.turn);
        const char* const start = static_cast<const char*>(address);
        // Forgets the mappings that start within the range, before the real unmapping: afterwards
        // another thread could be given the same address and lose its new record here.
        all.byStart.erase(all.byStart.lower_bound(start), all.byStart.lower_bound(start + size));
    }
    return NEXT(munmap)(address, size);
}

// As `fsync`, a sync of a mapping need not wait for the disk; its flags are still checked.
int msync(void* address, size_t size, int flags)
{
    const auto [path, offset] = mappedAt(address);
    // Not a recorded mapping, so there is no file to report.
    if (path.empty())
        return NEXT(msync)(address, size, flags);
    // Without `MS_SYNC` the caller does not wait for the data, so this is a `flush` and not a
    // `sync`.
    if ((flags & MS_SYNC) == 0)
        return allows(verb::flush, path) ? NEXT(msync)(address, size, flags) : -1;
    // The detail gives the range in the file, not in memory, in the same form as for a synchronous
    // write.
    return allows(verb::sync, path, std::to_string(offset) + ' ' + std::to_string(size))
               ? NEXT(msync)(address, size, flags & ~MS_SYNC)
               : -1;
}

int sync_file_range(int file, off64_t offset, off64_t size, unsigned int flags)
{
    // Reported like an `msync` without `MS_SYNC`, since this call does not promise that the data
    // survives a power cut.
    return allows(verb::flush, pathOf(file)) ? NEXT(sync_file_range)(file, offset, size, flags) : -1;
}

int rename(const char* from, const char* to) noexcept
{
    return allowsRename(AT_FDCWD, from, AT_FDCWD, to) ? NEXT(rename)(from, to) : -1;
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept
{
    return allowsRename(fromFolder, from, toFolder, to) ? NEXT(renameat)(fromFolder, from, toFolder, to) : -1;
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) noexcept
{
    return allowsRename(fromFolder, from, toFolder, to) ? NEXT(renameat2)(fromFolder, from, toFolder, to, flags) : -1;
}

int unlink(const char* path) noexcept
{
    return allowsRemove(AT_FDCWD, path) ? NEXT(unlink)(path) : -1;
}

int unlinkat(int folder, const char* path, int flags) noexcept
{
    return allowsRemove(folder, path) ? NEXT(unlinkat)(folder, path, flags) : -1;
}

int rmdir(const char* path) noexcept
{
    return allowsRemove(AT_FDCWD, path) ? NEXT(rmdir)(path) : -1;
}

int remove(const char* path) noexcept
{
    // The C library deletes from inside this function, where the wrappers of `unlink` and `rmdir`
    // do not see it.
    return allowsRemove(AT_FDCWD, path) ? NEXT(remove)(path) : -1;
}

ssize_t send(int socket, const void* bytes, size_t size, int flags)
{
    return allowsSocket(verb::send, socket) ? NEXT(send)(socket, bytes, size, flags) : -1;
}

ssize_t recv(int socket, void* bytes, size_t size, int flags)
{
    // Asked before any byte is taken, so a refusal leaves the data in the socket.
    return allowsSocket(verb::receive, socket) ? NEXT(recv)(socket, bytes, size, flags) : -1;
}

ISC_STATUS isc_commit_transaction(ISC_STATUS* status, isc_tr_handle* transaction)
{
    // The answer is not used: the report marks the moment before the commit, which then goes ahead
    // either way.
    allows(verb::commit, {});
    return NEXT(isc_commit_transaction)(status, transaction);
}

} // extern "C"
