/*
 * Checks the rules for the paths that a user types into the settings: each check gives no value
 * when the path is acceptable and a message when it is not. An empty path passes all three. The
 * fixture plants a folder and two files under the temporary root, at the places where mapPath puts
 * these Windows paths.
 */
#include "maintenance/settings_checks.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "shop.h"

#include <QDir>

namespace maintenance {
namespace {

struct SettingsChecks : Shop {
    SettingsChecks()
    {
        QDir().mkpath(platform::mapPath(u"C:\\EXTRA"_s));
        platform::writeFile(platform::mapPath(u"C:\\BD\\LOJA.FDB"_s), "x"_ba);
        platform::writeFile(platform::mapPath(u"C:\\FB\\GFIX.EXE"_s), "x"_ba);
    }
};

TEST_F(SettingsChecks, TheAdditionalFolderMustExistWhenGiven)
{
    const QString missing = u"Atenção. O caminho para backup ADICIONAL não pode ser localizado."_s;
    EXPECT_EQ(Completa_Caminho_ComBarra(QString()), QString());
    EXPECT_EQ(additionalFolderRefusal(QString()), std::nullopt);
    // The blanks go and a closing separator is added, of the kind the path itself uses. The folder
    // was made as EXTRA, so letter case does not matter.
    EXPECT_EQ(Completa_Caminho_ComBarra(u" c:\\extra "_s), u"c:\\extra\\"_s);
    EXPECT_EQ(additionalFolderRefusal(u"c:\\extra\\"_s), std::nullopt);
    EXPECT_EQ(Completa_Caminho_ComBarra(root.path()), root.path() + u'/');
    EXPECT_EQ(additionalFolderRefusal(root.path() + u'/'), std::nullopt);
    // The second path exists but is a file, which is no better than a missing folder.
    for (const QString& folder : {u"C:\\NADA"_s, u"C:\\BD\\LOJA.FDB"_s})
        EXPECT_EQ(additionalFolderRefusal(Completa_Caminho_ComBarra(folder)), missing) << folder;
}

TEST_F(SettingsChecks, TheDatabaseMustBeAFileOnThisMachine)
{
    // A host that means this machine, with or without a port, is accepted and the rest of the path
    // is looked up. The last case names a file that exists here, but on another host, so it is
    // refused.
    const struct {
        QString path;
        bool found;
    } cases[] = {
        {{}, true},
        {u"C:\\BD\\LOJA.FDB"_s, true},
        {u"localhost:C:\\BD\\LOJA.FDB"_s, true},
        {u"127.0.0.1/3051:C:\\BD\\LOJA.FDB"_s, true},
        {u"C:\\BD\\OUTRA.FDB"_s, false},
        {u"C:\\BD"_s, false},
        {u"192.0.2.7:C:\\BD\\LOJA.FDB"_s, false},
    };
    for (const auto& c : cases) {
        Settings settings;
        settings.CaminhoGDB = c.path;
        EXPECT_EQ(databasePathRefusal(settings).has_value(), !c.found) << c.path;
    }
}

TEST_F(SettingsChecks, GfixMustBeAFileWhenGiven)
{
    EXPECT_EQ(gfixPathRefusal(QString()), std::nullopt);
    EXPECT_EQ(gfixPathRefusal(u"C:\\FB\\GFIX.EXE"_s), std::nullopt);
    for (const QString& wrong : {u"C:\\FB"_s, u"C:\\FB\\GBAK.EXE"_s})
        EXPECT_EQ(gfixPathRefusal(wrong), u"Atenção. O caminho do GFIX.EXE informado não pode ser localizado."_s)
            << wrong;
}

} // namespace
} // namespace maintenance
