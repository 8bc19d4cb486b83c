#include "maintenance/settings_checks.h"

#include "platform/paths.h"
#include "platform/text.h"

#include <QFileInfo>

namespace maintenance {

QString checkAdditionalFolder(const QString& folder)
{
    QString completed = Completa_Caminho_ComBarra(folder);
    if (!completed.isEmpty() && !QFileInfo(platform::mapPath(completed)).isDir())
        throw SettingsError(u"Atenção. O caminho para backup ADICIONAL não pode ser localizado."_s);
    return completed;
}

void checkDatabasePath(const Settings& settings)
{
    if (settings.CaminhoGDB.isEmpty())
        return;
    if (const auto database = settings.database(); !database.isOnThisMachine() || !QFileInfo(database.path).isFile())
        throw SettingsError(u"Atenção. O caminho do banco de dados informado não pode ser localizado."_s);
}

void checkGfixPath(const QString& path)
{
    if (!path.isEmpty() && !QFileInfo(platform::mapPath(path)).isFile())
        throw SettingsError(u"Atenção. O caminho do GFIX.EXE informado não pode ser localizado."_s);
}

QString backupsKept(const QString& typed)
{
    const QString digits = platform::SomenteNumeros(typed);
    return digits.toInt() < FewestBackupsKept ? QString::number(FewestBackupsKept) : digits;
}

} // namespace maintenance
