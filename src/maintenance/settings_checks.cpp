#include "maintenance/settings_checks.h"

#include "platform/paths.h"
#include "platform/text.h"

#include <QFileInfo>

namespace maintenance {

std::optional<QString> additionalFolderRefusal(const QString& folder)
{
    if (folder.isEmpty() || QFileInfo(platform::mapPath(folder)).isDir())
        return std::nullopt;
    return u"Atenção. O caminho para backup ADICIONAL não pode ser localizado."_s;
}

std::optional<QString> databasePathRefusal(const Settings& settings)
{
    if (settings.CaminhoGDB.isEmpty())
        return std::nullopt;
    if (const auto database = settings.database(); database.isOnThisMachine() && QFileInfo(database.path).isFile())
        return std::nullopt;
    return u"Atenção. O caminho do banco de dados informado não pode ser localizado."_s;
}

std::optional<QString> gfixPathRefusal(const QString& path)
{
    if (path.isEmpty() || QFileInfo(platform::mapPath(path)).isFile())
        return std::nullopt;
    return u"Atenção. O caminho do GFIX.EXE informado não pode ser localizado."_s;
}

QString backupsKept(const QString& typed)
{
    const QString digits = platform::SomenteNumeros(typed);
    return digits.toInt() < FewestBackupsKept ? QString::number(FewestBackupsKept) : digits;
}

} // namespace maintenance
