#include "support/support.h"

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

QString TemporaryRoot::path(const QString& name) const
{
    return name.isEmpty() ? folder_.path() : folder_.filePath(name);
}

} // namespace support
