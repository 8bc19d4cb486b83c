/*
 * Maps drive paths onto folders below one root and finds files whose names differ in case.
 * `mapPath()` splits a path into parts, resolves "." and ".." in the text, and then looks up one
 * part at a time with `findIgnoringCase()`, each in the folder found before it. The root is read
 * anew for each mapped path.
 */
#include "platform/paths.h"

#include "platform/text.h"

#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>

namespace platform {

QString stationRoot()
{
    const QString chosen = qEnvironmentVariable("ZOZ_ROOT");
    if (!chosen.isEmpty())
        return QDir(chosen).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/zoz"_s;
}

bool isDrivePath(QStringView path)
{
    // "C:" alone counts, but "C:x", with no slash after the colon, does not.
    return path.size() >= 2 && path[0].unicode() < 0x80 && path[0].isLetter() && path[1] == u':' &&
           (path.size() == 2 || path[2] == u'\\' || path[2] == u'/');
}

QString mapPath(const QString& path)
{
    if (!isDrivePath(path))
        return path;

    QStringList parts;
    for (const QString& part : path.mid(2).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"..")
            parts = parts.mid(0, std::max<qsizetype>(parts.size() - 1, 0));
        else if (part != u".")
            parts += part;
    }
    // Added after ".." is resolved, so "D:\..\x" stays under "drive-d".
    if (const QChar drive = path[0].toLower(); drive != u'c')
        parts.prepend(u"drive-"_s + drive);

    QString mapped = stationRoot();
    for (const QString& part : parts)
        mapped = findIgnoringCase(mapped, part);
    return mapped;
}

QString besideProgram(const QString& name)
{
    return mapPath(uR"(C:\Kelm\ZOZ\)"_s + name);
}

QString findIgnoringCase(const QString& folder, const QString& name)
{
    const QString asSpelled = QDir(folder).filePath(name);
    if (QFileInfo::exists(asSpelled))
        return asSpelled;
    for (QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System); entries.hasNext();) {
        const QString entry = entries.next();
        if (equalsIgnoringCase(entries.fileName(), name))
            return entry;
    }
    // A missing name comes back as given, so a caller can create it.
    return asSpelled;
}

QString withTrailingSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace platform
