#include "maintenance/autostart.h"

#include "platform/files.h"
#include "platform/paths.h"

#include <QStandardPaths>

namespace maintenance {
namespace {

QString entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           u"/autostart/CORVANA_CUSTODIO.desktop"_s;
}

/// An Exec line is unescaped twice: as a value of the file, then as a command line.
QString execArgument(QString text)
{
    for (const QChar special : u"\\\"`$"_s)
        text.replace(special, u"\\"_s + special);
    text.replace(u'\\', u"\\\\"_s).replace(u'\n', u"\\n"_s).replace(u'%', u"%%"_s);
    return u'"' + text + u'"';
}

} // namespace

void enableAutostart()
{
    // The login session does not know which root this station was started with.
    const QString entry = u"[Desktop Entry]\nType=Application\nName=Custodio\nExec=env %1 %2\n"_s.arg(
        execArgument(u"ZOZ_ROOT="_s + platform::stationRoot()), execArgument(QCoreApplication::applicationFilePath()));
    platform::writeFile(entryPath(), entry.toUtf8());
}

void disableAutostart()
{
    platform::removeFile(entryPath());
}

} // namespace maintenance
