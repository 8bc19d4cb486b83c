#include "sefaz/file_name.h"

#include "platform/paths.h"

namespace sefaz {

FileName FileName::of(const QString& name)
{
    const qsizetype fileStart = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1;
    return {name.left(fileStart), name.mid(fileStart)};
}

QString nativeFolder(const QString& folder)
{
    return platform::withTrailingSlash(QDir::cleanPath(platform::mapPath(folder).replace(u'\\', u'/')));
}

} // namespace sefaz
