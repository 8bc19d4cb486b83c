#include "support/locations.h"

#include <QCoreApplication>
#include <QDir>

namespace support {

QString sourcePath(const QString& relative)
{
    return QDir::cleanPath(QString::fromUtf8(ZOZ_SOURCE_DIR) + u'/' + relative);
}

QString builtPath(const QString& name)
{
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

QString fiscalDataPath(const QString& relative)
{
    return QDir::cleanPath(qEnvironmentVariable("ZOZ_FISCAL_DATA", sourcePath(u"../shared/fiscal"_s)) + u'/' +
                           relative);
}

bool hasFiscalData()
{
    return QDir(fiscalDataPath(u"schemas"_s)).exists();
}

} // namespace support
