/*
 * Makes a backup, removes a row from the live database and then restores under many conditions,
 * checking which database ends up live, which files lie beside it and what the operator is told.
 * The row count tells the two databases apart: `Rows` means the backup was restored, `Rows - 1`
 * means the old database is in place. The clock stands still unless a test advances it, and the
 * names of files set aside carry its minute. Tests that need a restore to die in the middle run it
 * in a separate process and then look at what the next start does.
 */
#include "maintenance/operations/backup.h"
#include "maintenance/operations/restore.h"
#include "platform/files.h"
#include "shop.h"
#include "support/locations.h"
#include "support/operator.h"

namespace maintenance {
namespace {

using testing::ElementsAre;

// The digits are the fixture's clock, 12/12/2020 15:30. Two restores in the same minute therefore
// want the same name for the database they set aside.
const QString Previous = u"MANUTENCAOBD_ANTERIOR_121220201530.FDB"_s;
const QString Failed = u"MANUTENCAOBD_ERRO_121220201530.FDB"_s;
const QString Live = u"ZOZ.FDB"_s;

/// A backup of `Rows` rows, and a live database that has since lost one.
struct Restore : ShopOnEitherEngine {
    void SetUp() override
    {
        job.settings.CaminhoBackups = u"D:\\Cópias de Segurança\\"_s;
        createDatabase();
        // The order matters: the backup is taken with all the rows, and only then does the live
        // database lose one. A failed assertion here keeps the test body from running.
        ASSERT_TRUE(Gerar_Backup_GDB(job)) << console.page;
        execute(u"DELETE FROM VENDA WHERE NUMERO = 1"_s);
    }

    QStringList databases() const { return namesIn(besideDatabase({}), u"*.FDB"_s); }

    // Runs the restore in a process of its own, since SIGKILL would also end the tests. It dies at
    // the first log line that contains `line`.
    void restoreUntilKilledAt(const QString& line)
    {
        // The victim takes its settings from disk, so the ones this test holds must be saved
        // before it starts.
        Armazenar_Configuracoes(job.settings);
        QProcess victim;
        victim.start(support::builtPath(u"killed_restore"_s), {BackupName, line});
        ASSERT_TRUE(victim.waitForFinished(120'000));
        // A normal exit would mean that the text never appeared in the log and the restore ran to
        // its end.
        ASSERT_EQ(victim.exitStatus(), QProcess::CrashExit);
    }
};

INSTANTIATE_TEST_SUITE_P(, Restore, testing::Bool(), Restore::engineName);

TEST_P(Restore, BringsTheRowsBackAndKeepsTheOldDatabase)
{
    // The setting is a choice and not a number of bytes: 3 gives the 8192 checked below.
    job.settings.PageSize = 3;
    job.settings.restoreOptions &= ~Verbose;
    restoreOnRequest(job, BackupName);
    ASSERT_THAT(console.takeTold(), Has(u"Restauração Realizada com Sucesso!"_s)) << console.page;
    EXPECT_EQ(rows(), Rows);
    EXPECT_EQ(ask(u"SELECT MON$PAGE_SIZE FROM MON$DATABASE"_s), u"8192"_s);
    // The backup was made before the restore, so this row can only have been written into the new
    // database after it came back.
    EXPECT_EQ(history(), u"RESTORE"_s);

    // The clock has not moved, so the old database would again need the name `Previous`, which the
    // first restore has taken. The second is refused and the file keeps its `Rows - 1` rows.
    EXPECT_FALSE(Restaurar_Backup_GDB(job, BackupName));
    EXPECT_THAT(console.takeTold(), Has(u"Não foi possível renomear o Banco de Dados atual!"_s));
    EXPECT_EQ(rows(besideDatabase(Previous)), Rows - 1);
}

TEST_P(Restore, RefusesABackupThatDiffersFromItsDigestAndToldWhenThereIsNone)
{
    const QString backup = inBackups(BackupName);
    const QByteArray whole = platform::readFile(backup);
    // One byte near the start, one in the middle and the last one. Each round damages a fresh copy
    // of `whole`, so just one byte differs at a time.
    for (const qint64 at : {qint64(16), whole.size() / 2, whole.size() - 1}) {
        QByteArray damaged = whole;
        // Flips a single bit, which leaves the size as it was: only the content can give the
        // damage away.
        damaged[at] = char(damaged[at] ^ 0x20);
        platform::writeFile(backup, damaged);
        restoreOnRequest(job, BackupName);
        EXPECT_THAT(console.takeTold(), Has(u"O Arquivo de Backup está danificado"_s)) << at;
        // The live file alone means that the refusal came before anything was renamed.
        EXPECT_THAT(databases(), ElementsAre(Live));
        EXPECT_EQ(rows(), Rows - 1);
    }

    platform::writeFile(backup, whole);
    // These flags make 0660, which the file must still have after it is set aside under
    // `Previous`.
    ASSERT_TRUE(QFile::setPermissions(job.settings.database().path,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup));
    ASSERT_TRUE(Restaurar_Backup_GDB(job, BackupName)) << console.page;
    // Called directly, a successful restore tells the operator nothing; the success message in the
    // first test came with restoreOnRequest.
    EXPECT_EQ(console.takeTold(), QString());
    EXPECT_EQ(modeOf(besideDatabase(Previous)), 0660);

    platform::removeFile(backup + u".SHA256"_s);
    // The restore above has used the name for 15:30, so this one needs another minute.
    clock.advance(std::chrono::minutes(1));
    ASSERT_TRUE(Restaurar_Backup_GDB(job, BackupName)) << console.page;
    EXPECT_THAT(console.takeTold(), Has(u"Não foi possível verificar a integridade do Backup"_s));
    EXPECT_THAT(console.page, Has(u"INTEGRIDADE DO BACKUP NÃO VERIFICADA: o backup não tem o arquivo de resumo"_s));
    EXPECT_EQ(rows(), Rows);
}

/// Through a server, which may stop answering in the middle.
struct FallingSilent : Restore {
    /// Freezes the server at the first line that has `text`.
    void freezeAt(const QString& text)
    {
        // The exchange leaves `frozen` true from the first match on, so later lines with the same
        // text do not freeze the server again.
        console.onLine = [this, text](const QString& line) {
            if (line.contains(text) && std::exchange(frozen, true) == false)
                server->setFrozen(true);
        };
    }
    // Runs before the base class destroys `server`, so the server is still there even when a
    // failed assertion has cut the test short.
    ~FallingSilent() override
    {
        if (frozen)
            server->setFrozen(false);
    }

    bool frozen = false;
};

// Only the server variant: with the embedded engine `server` is empty and there is nothing to
// freeze.
INSTANTIATE_TEST_SUITE_P(, FallingSilent, testing::Values(true), Restore::engineName);

TEST_P(FallingSilent, AServerIsGivenUpAfterTheSetSilenceAndTheDatabaseIsLeftAsItWas)
{
    job.serverSilence = std::chrono::seconds(2);
    const QStringList backups = namesIn(inBackups(), u"*"_s);
    // Gives this backup names of its own, ending in 1531, apart from those made in SetUp.
    clock.advance(std::chrono::minutes(1));
    freezeAt(u"writing data for table"_s);
    EXPECT_FALSE(Gerar_Backup_GDB(job));
    EXPECT_THAT(console.page, Has(u"O servidor do Banco de Dados não deu sinal de vida por 2 segundos"_s));
    // The abandoned backup leaves its log and no backup file. The log's name sorts after the
    // earlier ones, so it can be appended to the sorted list.
    EXPECT_EQ(namesIn(inBackups(), u"*"_s), backups + QStringList{u"AURENZOZ-ECF-TEF_LOG_121220201531.TXT"_s});
    server->setFrozen(std::exchange(frozen, false));

    freezeAt(u"restoring data for table"_s);
    restoreOnRequest(job, BackupName);
    server->setFrozen(std::exchange(frozen, false));
    EXPECT_THAT(console.takeTold(), Has(u"O Banco de Dados não foi Restaurado!"_s));
    EXPECT_THAT(console.page, Has(u"O servidor do Banco de Dados não deu sinal de vida por 2 segundos"_s));
    EXPECT_FALSE(wasRestoreInterrupted());
    EXPECT_THAT(databases(), testing::Contains(Live));
    EXPECT_EQ(rows(), Rows - 1);
}

TEST_P(FallingSilent, AServerThatWorksWithoutALineOfOutputIsNotGivenUp)
{
    execute(u"CREATE TABLE GRANDE (TEXTO VARCHAR(32000))"_s);
    // Six transactions of 1500 rows with 32000 characters each, 288 million characters in all, to
    // make the restore last longer than the silence allowed below.
    for (int part = 0; part < 6; ++part)
        execute(u"EXECUTE BLOCK AS DECLARE N INTEGER = 0; BEGIN WHILE (N < 1500) DO BEGIN N = N + 1; "
                "INSERT INTO GRANDE VALUES (RPAD('', 32000, UUID_TO_CHAR(GEN_UUID()))); END END"_s);
    clock.advance(std::chrono::minutes(1));
    const auto name = Gerar_Backup_GDB(job);
    ASSERT_TRUE(name) << console.page;
    // Shortened only now, so the backup above ran with the usual limit. Without Verbose the
    // restore has no lines to show that it is alive.
    job.serverSilence = std::chrono::seconds(2);
    job.settings.restoreOptions &= ~Verbose;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(Restaurar_Backup_GDB(job, *name)) << console.page;
    // A restore that ended within the two seconds would pass without proving anything. The steady
    // clock measures it because the fixture's clock stands still.
    EXPECT_GT(std::chrono::steady_clock::now() - start, job.serverSilence) << "the restore was too quick to tell";
}

TEST_P(Restore, ATruncatedBackupPutsTheLiveDatabaseBack)
{
    QFile backup(inBackups(BackupName));
    // Made by hand, it has no digest. Cut in the rows, the engine ends without complaint; only an empty file makes it
    // fail.
    platform::removeFile(backup.fileName() + u".SHA256"_s);
    // The sizes are worked out before the first cut: a file of 8000 bytes goes to 6000, then 4000,
    // then 0. All rounds share one minute, so each needs the name `Previous` to be free again, as
    // it is once the old database has gone back.
    for (const qint64 size : {backup.size() * 3 / 4, backup.size() / 2, qint64(0)}) {
        ASSERT_TRUE(backup.resize(size));
        restoreOnRequest(job, BackupName);
        EXPECT_THAT(console.takeTold(), Has(u"O Banco de Dados não foi Restaurado!"_s));
        EXPECT_THAT(console.page, Has(u"O BANCO DE DADOS NÃO PÔDE SER RESTAURADO"_s));
        EXPECT_EQ(rows(), Rows - 1);
    }
    EXPECT_THAT(databases(), testing::IsSupersetOf({Failed, Live}));
    EXPECT_FALSE(databases().contains(Previous));
}

TEST_P(Restore, IsRefusedWithoutMovingAnything)
{
    // Tries a restore that must fail, checks that the live file is still alone, and hands back
    // what the operator was told.
    const auto refusal = [&](const Job& attempt, const QString& name) {
        EXPECT_FALSE(Restaurar_Backup_GDB(attempt, name));
        EXPECT_THAT(databases(), ElementsAre(Live));
        return console.takeTold();
    };
    EXPECT_THAT(refusal(job, {}), Has(u"Não Existem Backups"_s));
    EXPECT_THAT(refusal(job, u"NADA.GBK"_s), Has(u"não foi localizado no Caminho :"_s));
    {
        // This open connection counts as a user of the system. It closes at the end of the block,
        // before the server cases.
        const platform::firebird::Connection other(job.settings.database(), job.settings.login());
        EXPECT_THAT(refusal(job, BackupName), Has(u"Existem usuários utilizando o Sistema."_s));
        if (!server) {
            Job clerk = job;
            clerk.settings.Login = u"CAIXA"_s;
            EXPECT_THAT(refusal(clerk, BackupName), Has(u"Só o SYSDBA ou o dono"_s));
        }
    }
    if (server) {
        Job intruder = job;
        intruder.settings.Password = u"errada"_s;
        EXPECT_THAT(refusal(intruder, BackupName), Has(u"Não foi possível verificar"_s));
        EXPECT_FALSE(Gerar_Backup_GDB(intruder));
        // Has to come last, as no later step could reach the database.
        server->stop();
        EXPECT_THAT(refusal(job, BackupName), Has(u"Não foi possível verificar"_s));
    }
}

TEST_P(Restore, ReplacesADamagedOrMissingDatabase)
{
    const QString path = job.settings.database().path;
    const QByteArray whole = platform::readFile(path);
    // An empty file, one that is no database at all, and a real one cut short. None can be opened
    // as a sound database, yet each must give way to the backup.
    for (const QByteArray& damaged : {QByteArray(), QByteArray(50'000, 'x'), whole.left(100'000)}) {
        platform::writeFile(path, damaged);
        // Every round sets another file aside, so every round needs a new minute in its name.
        clock.advance(std::chrono::minutes(1));
        EXPECT_TRUE(Restaurar_Backup_GDB(job, BackupName)) << damaged.size() << console.takeTold();
    }
    // The folder goes too, so the restore has to make it again and has no old database to set
    // aside.
    ASSERT_TRUE(QDir(besideDatabase({})).removeRecursively());
    ASSERT_TRUE(Restaurar_Backup_GDB(job, BackupName)) << console.takeTold();
    EXPECT_THAT(console.page, Has(u" NAO HAVIA BANCO DE DADOS ANTERIOR"_s));
    EXPECT_EQ(rows(), Rows);
}

TEST_P(Restore, KilledInTheMiddleLeavesNoHalfDatabaseAndTheNextStartPutsTheOldOneBack)
{
    // The first text stops the restore before any rows come back, the second while they do. In
    // both cases the old database has already left its place.
    for (const QString& line : {u"UTILITÁRIO DE RESTAURAÇÃO"_s, u"restoring data for table"_s}) {
        ASSERT_NO_FATAL_FAILURE(restoreUntilKilledAt(line));
        EXPECT_FALSE(databases().contains(Live)) << line;

        QProcess program;
        program.start(support::builtPath(u"Custodio"_s), QStringList());
        // The note of the unfinished restore goes away once the program has dealt with it. The
        // program would otherwise keep running, so it is then killed.
        support::Operator().waitUntil([] { return !wasRestoreInterrupted(); });
        program.kill();
        program.waitForFinished();
        EXPECT_EQ(rows(), Rows - 1) << line;
    }
    // The victim uses the real clock, so the minute in the name is unknown and a mask stands for
    // it.
    EXPECT_EQ(namesIn(besideDatabase({}), u"MANUTENCAOBD_ERRO_*"_s).size(), 1);
}

TEST_P(Restore, KeepsItsNoteUntilTheOldDatabaseIsBack)
{
    platform::removeFile(inBackups(BackupName + u".SHA256"_s));
    // An empty backup without a digest makes the engine fail, which forces the restore to put the
    // old database back.
    ASSERT_TRUE(QFile::resize(inBackups(BackupName), 0));
    const QString live = job.settings.database().path;
    // Something takes the database's name while the restore runs, and then goes.
    console.onLine = [&](const QString& line) {
        // By this line the old database has been renamed, so its name is free. A folder there
        // keeps it from being renamed back.
        if (line.contains(u"UTILITÁRIO DE RESTAURAÇÃO"))
            platform::makeFolder(live);
    };
    EXPECT_FALSE(Restaurar_Backup_GDB(job, BackupName));
    EXPECT_THAT(console.takeTold(), Has(u"O Banco Anterior [%1] deverá ser utilizado"_s.arg(besideDatabase(Previous))));
    // The note must stay while the old database is out of its place, or the next start would not
    // know that it has something to undo.
    EXPECT_TRUE(wasRestoreInterrupted());

    console.onLine = {};
    ASSERT_TRUE(QDir().rmdir(live));
    undoInterruptedRestore(job);
    EXPECT_THAT(console.takeTold(), Has(u"O Banco de Dados anterior voltou ao seu lugar."_s));
    EXPECT_FALSE(wasRestoreInterrupted());
    EXPECT_EQ(rows(), Rows - 1);
}

TEST_P(Restore, KilledAtTheVeryEndKeepsTheNewDatabase)
{
    // By the success line the new database is complete. Undoing must then keep it, drop the note
    // and say nothing.
    ASSERT_NO_FATAL_FAILURE(restoreUntilKilledAt(u"RESTAURADO COM SUCESSO"_s));
    undoInterruptedRestore(job);
    EXPECT_FALSE(wasRestoreInterrupted());
    EXPECT_EQ(console.takeTold(), QString());
    EXPECT_EQ(rows(), Rows);
}

} // namespace
} // namespace maintenance
