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
    EXPECT_EQ(checkAdditionalFolder(QString()), QString());
    EXPECT_EQ(checkAdditionalFolder(u" c:\\extra "_s), u"c:\\extra\\"_s);
    EXPECT_EQ(checkAdditionalFolder(root.path()), root.path() + u'/');
    for (const QString& missing : {u"C:\\NADA"_s, u"C:\\BD\\LOJA.FDB"_s})
        EXPECT_THROW(checkAdditionalFolder(missing), SettingsError) << missing;
}

TEST_F(SettingsChecks, TheDatabaseMustBeAFileOnThisMachine)
{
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
        if (c.found)
            EXPECT_NO_THROW(checkDatabasePath(settings)) << c.path;
        else
            EXPECT_THROW(checkDatabasePath(settings), SettingsError) << c.path;
    }
}

TEST_F(SettingsChecks, GfixMustBeAFileWhenGiven)
{
    EXPECT_NO_THROW(checkGfixPath(QString()));
    EXPECT_NO_THROW(checkGfixPath(u"C:\\FB\\GFIX.EXE"_s));
    for (const QString& wrong : {u"C:\\FB"_s, u"C:\\FB\\GBAK.EXE"_s}) {
        try {
            checkGfixPath(wrong);
            ADD_FAILURE() << wrong;
        } catch (const SettingsError& error) {
            EXPECT_EQ(error.message(), u"Atenção. O caminho do GFIX.EXE informado não pode ser localizado."_s);
        }
    }
}

} // namespace
} // namespace maintenance
