/*
 * Checks how settings and the schedule of backup times are read, filled in and saved. Settings go
 * through a load, a save and a second load; the schedule is damaged on disk to see where it
 * recovers from.
 */
#include "maintenance/schedule.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "shop.h"

namespace maintenance {
namespace {

using platform::besideProgram;
using testing::ElementsAre;

TEST_F(Shop, TheProgramFolderGivesWhatTheFileLeavesEmpty)
{
    // The folder decides the database and the project name. An unknown folder leaves both empty.
    const struct {
        QString folder, database, project;
    } cases[] = {
        {u"C:\\Varesso\\zoz\\"_s, u"C:\\Varesso\\zoz\\BD\\ZOZ.FDB"_s, u"AUREN ZOZ - ECF - TEF"_s},
        {u"C:\\RTG\\"_s, u"C:\\RTG\\BD\\RTG.GDB"_s, u"VARESSO MAX"_s},
        {u"C:\\Varesso\\"_s, u"C:\\Varesso\\BD\\VARESSO.FDB"_s, u"VARESSO"_s},
        {u"C:\\Outro\\"_s, {}, {}},
    };
    for (const auto& c : cases) {
        const Settings settings = Carregar_Configuracoes(c.folder);
        EXPECT_EQ(settings.CaminhoGDB, c.database);
        EXPECT_EQ(settings.NomeProjeto, c.project);
        EXPECT_EQ(settings.Password, QString());
    }
}

TEST_F(Shop, SettingsSurviveSavingAndThePasswordIsNotLeftInTheClear)
{
    const QString path = besideProgram(u"CUSTODIO.INI"_s);
    // The password is in the clear, the folders lack their closing separator, ZIP is 2 and
    // PageSize is out of range. After saving and loading, the separators are there, 2 counts as
    // true and the page size is the default, while a buffer size of 0 is kept.
    platform::writeFile(path, "[CONFIG]\nPassword=segredo\nCaminhoBackups=C:\\KBACKUP\\ZOZ\nCopia compactada em ZIP=2\n"
                              "CaminhoAdicionalBackups=/mnt/pen\n[RESTORE]\nReplace=0\nPageSize=9\nBufferSize=0\n");
    Armazenar_Configuracoes(Carregar_Configuracoes());
    EXPECT_THAT(platform::readFile(path),
                testing::AllOf(testing::Not(Has("segredo")), Has("Replace=0"), Has("MendDB=1")));

    const Settings settings = Carregar_Configuracoes();
    EXPECT_EQ(settings.Password, u"segredo"_s);
    EXPECT_EQ(settings.CaminhoBackups, u"C:\\KBACKUP\\ZOZ\\"_s);
    EXPECT_EQ(settings.CaminhoAdicionalBackups, u"/mnt/pen/"_s);
    EXPECT_TRUE(settings.CopiaZip);
    EXPECT_EQ(settings.PageSize, DefaultSize);
    EXPECT_EQ(settings.BufferSize, 0);
}

TEST_F(Shop, ADamagedScheduleGivesWayToItsCopyOrToAnEmptyOne)
{
    const auto load = [&] {
        Schedule schedule;
        schedule.Ler_XML_Agenda([&](const QString& message) { console.tell(message); });
        return schedule;
    };
    Schedule schedule = load();
    EXPECT_TRUE(schedule.add(u"22:15"_s));
    EXPECT_TRUE(schedule.add(u"08:00"_s));
    EXPECT_FALSE(schedule.add(u"08:00"_s));
    // A time needs two digits on each side and must lie within the day, so 24:00 fails as well.
    for (const QString& wrong : {u"25:99"_s, u"8:00"_s, u"24:00"_s, u"1:"_s})
        EXPECT_THROW(schedule.add(wrong), platform::ConversionError) << wrong;

    const QString path = besideProgram(u"AGENDA.XML"_s);
    const QByteArray whole = platform::readFile(path);
    // Cuts off the end of the document. Nothing here saved the schedule: add did. Loading takes
    // the times from the copy, repairs the file and tells the user nothing.
    platform::writeFile(path, whole.chopped(15));
    EXPECT_THAT(load().times(), ElementsAre(u"08:00"_s, u"22:15"_s));
    EXPECT_EQ(platform::readFile(path), whole);
    EXPECT_EQ(console.takeTold(), QString());

    platform::writeFile(path, "lixo");
    platform::removeFile(besideProgram(u"AGENDA.BAK"_s));
    EXPECT_TRUE(load().times().isEmpty());
    // The first load has told the user about the loss; this one must not repeat it, so `told`
    // still holds one message.
    load();
    EXPECT_THAT(console.told, ElementsAre(Has(u"Não foi possível ler o arquivo de Agenda"_s)));
}

} // namespace
} // namespace maintenance
