// Ownership of a POSIX file descriptor, for the few places where Qt's classes do not sync, lock or time out.
#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

class Descriptor {
public:
    explicit Descriptor(int number = -1) : number_(number) {}
    /// Not open, with `errno` set, when that fails.
    Descriptor(const QString& path, int flags, mode_t mode = 0666)
        : number_(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, mode))
    {
    }
    Descriptor(Descriptor&& other) noexcept : number_(std::exchange(other.number_, -1)) {}
    Descriptor& operator=(Descriptor other) noexcept
    {
        std::swap(number_, other.number_);
        return *this;
    }
    ~Descriptor()
    {
        if (isOpen())
            ::close(number_);
    }

    bool isOpen() const { return number_ >= 0; }
    int number() const { return number_; }

private:
    int number_;
};

/// What an `errno` means, in Portuguese for the causes that an operator can act on.
QString systemErrorText(int code);

} // namespace platform
