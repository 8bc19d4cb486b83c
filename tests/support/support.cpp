#include "support/support.h"

#include <unistd.h>

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text << '"';
}

void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << testing::PrintToString(bytes.toStdString());
}

std::ostream& operator<<(std::ostream& out, const QString& text)
{
    return out << text.toStdString();
}

namespace support {

TemporaryRoot::TemporaryRoot() : previous_(qgetenv("ZOZ_ROOT"))
{
    if (!folder_.isValid())
        throw platform::Error(folder_.errorString());
    qputenv("ZOZ_ROOT", QFile::encodeName(folder_.path()));
}

TemporaryRoot::~TemporaryRoot()
{
    qputenv("ZOZ_ROOT", previous_);
}

std::string fileNameOf(int descriptor)
{
    char name[4096] = {};
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(descriptor)).c_str(), name, sizeof name - 1);
    return std::string(name, size_t(std::max<ssize_t>(length, 0)));
}

QString TemporaryRoot::path(const QString& name) const
{
    return name.isEmpty() ? folder_.path() : folder_.filePath(name);
}

} // namespace support
