/*
 * Makes real backups of a small database and checks them with outside tools: gbak restores, unzip
 * opens the archive, sha256sum confirms the digest. backUpOnRequest is the operator's route, which
 * tells the outcome; Gerar_Backup_GDB does the backup and returns whether it succeeded. Both write
 * their progress to the console page, which the tests read. The test clock stands still, so the
 * names carry 121220201530 and two runs in one test aim at the same file.
 */
#include "maintenance/operations/backup.h"
#include "maintenance/operations/backup_files.h"
#include "platform/files.h"
#include "platform/process.h"
#include "shop.h"

namespace maintenance {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Tests that need a database to back up use this fixture; those on plain Shop work with planted
// files alone.
struct Backup : Shop {
    Backup() { createDatabase(); }
};

TEST_F(Backup, RestoresWithGbakAndItsArchiveOpensWithUnzip)
{
    job.settings.CopiaZip = true;
    // An archive of the same name is already there, and the new one has to replace it to pass the
    // unzip below.
    plant(inBackups(u"ZOZ.ZIP"_s), clock.now());
    backUpOnRequest(job);

    EXPECT_THAT(console.takeTold(), testing::AllOf(Has(u"Backup Realizado com Sucesso!"_s), Has(BackupName)));
    EXPECT_THAT(console.page, Has(u"\n BACKUP : C:\\Kelm\\ZOZ\\BD\\BACKGBAK\\"_s + BackupName));
    EXPECT_THAT(console.page, Has(u"\n gbak:%1 records written\n"_s.arg(Rows)));
    // The log file must hold the same bytes as the page shown, encoded as UTF-8.
    EXPECT_EQ(platform::readFile(inBackups(u"AURENZOZ-ECF-TEF_LOG_121220201530.TXT"_s)), console.page.toUtf8());
    EXPECT_EQ(history(), u"BACKUP"_s);

    ASSERT_EQ(platform::runProcess(u"unzip"_s, {inBackups(u"ZOZ.ZIP"_s), u"-d"_s, root.path()}).exitCode, 0);
    const QString copy = root.path(u"copy.fdb"_s);
    // Restores into a new file, so the row count below proves that the backup holds the data and
    // not merely that gbak accepted it.
    const auto gbak = platform::runProcess(u"gbak"_s, {u"-c"_s, u"-user"_s, u"SYSDBA"_s, root.path(BackupName), copy});
    ASSERT_EQ(gbak.exitCode, 0) << gbak.errors.constData();
    EXPECT_EQ(rows(copy), Rows);
}

TEST_F(Backup, EveryFileItMakesIsOwnerOnlyAndEachCopyOfABackupKeepsItsDigest)
{
    job.settings.CopiaZip = true;
    job.settings.CaminhoAdicionalBackups = root.path(u"extra"_s);
    platform::makeFolder(root.path(u"extra"_s));
    backUpOnRequest(job);
    ASSERT_THAT(console.takeTold(), Has(u"Backup Realizado com Sucesso!"_s)) << console.page;

    const QString digest = BackupName + u".SHA256"_s;
    // 0600 lets the owner read and write and gives others nothing; it must hold for the copies in
    // the extra folder too.
    for (const QString& path : {inBackups(BackupName), inBackups(digest), inBackups(u"ZOZ.ZIP"_s),
                                inBackups(u"AURENZOZ-ECF-TEF_LOG_121220201530.TXT"_s),
                                root.path(u"extra/"_s + BackupName), root.path(u"extra/"_s + digest)})
        EXPECT_EQ(modeOf(path), 0600) << path;

    EXPECT_EQ(platform::readFile(root.path(u"extra/"_s + digest)), platform::readFile(inBackups(digest)));
    const auto sum = platform::runProcess(u"sha256sum"_s, {inBackups(BackupName)});
    // The first 66 characters of the tool's output are 64 hex digits and two separators. The bare
    // file name follows in place of the full path, so the digest can also be checked in another
    // folder.
    EXPECT_EQ(platform::readFile(inBackups(digest)), sum.output.left(66) + BackupName.toUtf8() + '\n');
    ASSERT_EQ(platform::runProcess(u"unzip"_s, {inBackups(u"ZOZ.ZIP"_s), u"-d"_s, root.path(u"unzipped"_s)}).exitCode,
              0);
    EXPECT_THAT(namesIn(root.path(u"unzipped"_s), u"*"_s), ElementsAre(BackupName, digest));
}

TEST_F(Backup, RotatesOnlyItsOwnFilesAndCopiesOnlyMissingBackups)
{
    // The project name is the prefix that marks which files rotation may delete; the lower-case
    // names below must match it as well.
    job.settings.NomeProjeto = u"P"_s;
    job.settings.CaminhoAdicionalBackups = root.path(u"extra"_s);
    // The names run against the dates.
    for (int day = 1; day <= 6; ++day) {
        // Day 1 makes p_6 and day 6 makes p_1, so sorting by name would delete the wrong end. By
        // date p_6 and p_5 are the oldest, and they go with their digests.
        plant(inBackups(u"p_%1.gbk.SHA256"_s.arg(7 - day)), DateTime(2020, 1, day));
        plant(inBackups(u"p_%1.gbk"_s.arg(7 - day)), DateTime(2020, 1, day));
        plant(inBackups(u"P_LOG_%1.TXT"_s.arg(7 - day)), DateTime(2020, 1, day));
    }
    // Older than all the others, yet kept, because neither name belongs to project P.
    plant(inBackups(u"OUTRO_1.GBK"_s), DateTime(2019, 1, 1));
    plant(inBackups(u"LEIAME.TXT"_s), DateTime(2019, 1, 1));
    // In the extra folder P_0 is old enough to be rotated out, while P_1 already stands for
    // p_1.gbk.
    plant(root.path(u"extra/P_0.GBK"_s), DateTime(2019, 1, 1));
    plant(root.path(u"extra/P_1.GBK"_s), DateTime(2020, 2, 2));

    ASSERT_TRUE(Gerar_Backup_GDB(job)) << console.page;

    // Five backups of the project remain: the new one and p_1 to p_4.
    EXPECT_EQ(namesIn(inBackups(), u"*.GBK"_s).join(u' '),
              u"OUTRO_1.GBK P_121220201530.GBK p_1.gbk p_2.gbk p_3.gbk p_4.gbk"_s);
    EXPECT_EQ(namesIn(inBackups(), u"*.SHA256"_s).join(u' '),
              u"P_121220201530.GBK.SHA256 p_1.gbk.SHA256 p_2.gbk.SHA256 p_3.gbk.SHA256 p_4.gbk.SHA256"_s);
    // Here five old logs remain beside the new one, so P_LOG_6 alone is gone.
    EXPECT_EQ(namesIn(inBackups(), u"*.TXT"_s).join(u' '),
              u"LEIAME.TXT P_LOG_1.TXT P_LOG_121220201530.TXT P_LOG_2.TXT P_LOG_3.TXT P_LOG_4.TXT P_LOG_5.TXT"_s);
    // Missing backups are copied, even another project's, but no text files. P_1.GBK gets no
    // second copy in lower case, and the digest beside it follows its capitals.
    EXPECT_EQ(namesIn(root.path(u"extra"_s), u"*"_s).join(u' '),
              u"OUTRO_1.GBK P_1.GBK P_1.GBK.SHA256 P_121220201530.GBK P_121220201530.GBK.SHA256 p_2.gbk p_2.gbk.SHA256 "
              u"p_3.gbk "
              "p_3.gbk.SHA256 p_4.gbk p_4.gbk.SHA256"_s);
}

TEST_F(Shop, RotationKeepsThreeAndSparesWhatIsNewerThanTheBackup)
{
    // The dates run from 19 January for 1.GBK to 14 June for 6.GBK, in step with the names.
    for (int month = 1; month <= 6; ++month)
        plant(inBackups(u"%1.GBK"_s.arg(month)), DateTime(2020, month, 20 - month));
    const auto rotate = [&](DateTime before) {
        // Asks to keep a single file. The first call may still delete only what is older than 1
        // February, which is 1.GBK; the second has no such limit in its way and stops at three
        // files.
        Excluir_Arquivos_Lista(inBackups(), listBackups(job.settings.CaminhoBackups), 1, before);
        return namesIn(inBackups(), u"*"_s).join(u' ');
    };
    EXPECT_EQ(rotate(DateTime(2020, 2, 1)), u"2.GBK 3.GBK 4.GBK 5.GBK 6.GBK"_s);
    EXPECT_EQ(rotate(clock.now()), u"4.GBK 5.GBK 6.GBK"_s);
}

TEST_F(Backup, AFailureLeavesTheGoodBackupOfTheSameMinute)
{
    ASSERT_TRUE(Gerar_Backup_GDB(job));
    const QByteArray good = platform::readFile(inBackups(BackupName));
    // Cuts the database file short, so the second backup fails under the name that the good one
    // already has.
    ASSERT_TRUE(QFile::resize(job.settings.database().path, 100'000));

    EXPECT_FALSE(Gerar_Backup_GDB(job));
    EXPECT_THAT(console.page, Has(u"ATENÇÃO! FALHA NA REALIZAÇÃO DO BACKUP\n\n ERRO :"_s));
    // Compared as a truth value, so a mismatch does not print the whole backup.
    EXPECT_TRUE(platform::readFile(inBackups(BackupName)) == good);
    // The failed attempt must also take its temporary file away.
    EXPECT_THAT(namesIn(inBackups(), u"*.tmp"_s), IsEmpty());
}

TEST_F(Backup, ClearsWhatACrashLeftHalfWritten)
{
    job.settings.CaminhoAdicionalBackups = root.path(u"extra"_s);
    plant(inBackups(u"AURENZOZ-ECF-TEF_111220201530.GBK.tmp"_s), clock.now());
    // Planted with the test clock's date in 2020, so it counts as abandoned. The next file keeps
    // the real time of its writing, and a copy that recent may still be in progress, so it must
    // stay.
    plant(root.path(u"extra/.zoz-abc.tmp"_s), clock.now());
    platform::writeFile(root.path(u"extra/.zoz-now.tmp"_s), "being written");
    ASSERT_TRUE(Gerar_Backup_GDB(job));
    EXPECT_THAT(namesIn(inBackups(), u"*.tmp"_s), IsEmpty());
    EXPECT_THAT(namesIn(root.path(u"extra"_s), u"*.tmp"_s), ElementsAre(u".zoz-now.tmp"_s));
}

TEST_F(Backup, NoFailureIsReportedAsSuccess)
{
    // A folder in the way of the copy makes it fail for any user.
    platform::makeFolder(root.path(u"blocked/"_s + BackupName));
    // Old backups beyond the number kept; they show whether rotation still runs in a folder where
    // the copy failed.
    for (int day = 1; day <= 7; ++day)
        plant(root.path(u"blocked/AURENZOZ-ECF-TEF_%1.GBK"_s.arg(day)), DateTime(2020, 1, day));
    const struct {
        // A pointer to the one setting that the case spoils, applied to a fresh copy of the job so
        // that the other settings stay sound.
        QString Settings::*setting;
        QString value, explanation;
    } cases[] = {
        {&Settings::CaminhoGDB, u"C:\\NADA.FDB"_s, u"não foi localizado no Caminho:\nC:\\NADA.FDB"_s},
        {&Settings::CaminhoGDB, u"192.0.2.1:/bd/ZOZ.FDB"_s, u"está em outro computador"_s},
        {&Settings::CaminhoBackups, u" "_s, u"não foi informado!"_s},
        {&Settings::CaminhoBackups, u"/proc/nada/"_s, u"Não foi possível criar o diretório"_s},
        {&Settings::CaminhoBackups, u"/proc/"_s, u"FALHA NA REALIZAÇÃO DO BACKUP"_s},
        {&Settings::HistoricoBackups, u"muitos"_s, u"FALHA NA REALIZAÇÃO DO BACKUP"_s},
        {&Settings::CaminhoAdicionalBackups, u"D:\\NADA\\"_s, u"D:\\NADA\\ não foi encontrado para realização"_s},
        {&Settings::CaminhoAdicionalBackups, root.path(u"blocked"_s), u"FALHA NA REALIZAÇÃO DO BACKUP"_s},
    };
    for (const auto& c : cases) {
        Job failing = job;
        failing.settings.*c.setting = c.value;
        console.page.clear();
        backUpOnRequest(failing);
        // The last thing told must be the failure, wherever the run stopped; the reason may stand
        // in the message or on the page.
        EXPECT_EQ(console.told.back(), u"Atenção! Ocorreram falhas na Execução do Backup."_s) << c.value;
        EXPECT_THAT(console.takeTold() + console.page,
                    testing::AllOf(Has(c.explanation), testing::Not(Has(u"SUCESSO"_s))));
    }
    // All seven old backups survive: a failed copy must not cost the folder its earlier ones.
    EXPECT_EQ(namesIn(root.path(u"blocked"_s), u"*"_s).size(), 7);
    // A failure in the extra folder leaves the finished backup in the main one, yet the history
    // below stays empty because no run succeeded as a whole.
    EXPECT_THAT(namesIn(inBackups(), u"*.GBK"_s), ElementsAre(BackupName));
    EXPECT_EQ(history(), QString());
}

TEST_F(Shop, AFailedZipLeavesTheOldArchive)
{
    plant(inBackups(u"ZOZ.ZIP"_s), clock.now());
    // The source does not exist, so zipping throws; the old archive must keep its planted content,
    // with no partial file beside it.
    EXPECT_THROW(zipFile(inBackups(u"NADA.GBK"_s), inBackups(u"ZOZ.ZIP"_s)), platform::FileError);
    EXPECT_EQ(platform::readFile(inBackups(u"ZOZ.ZIP"_s)), "antigo"_ba);
    EXPECT_EQ(namesIn(inBackups(), u"*"_s).size(), 1);
}

} // namespace
} // namespace maintenance
