/*
 * Drives the maintenance window as an operator would, with keys, clicks and answers to its
 * dialogs, and checks the settings file, the database and the history afterwards. Operations go on
 * after the click that starts them, so the tests wait for a message or for the window to be idle
 * before they look at results. The timer's slot is called by hand at chosen moments of the fixed
 * clock. The last test runs the built program instead, against the real clock.
 */
#include "maintenance/window/maintenance_window.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "shop.h"
#include "support/locations.h"
#include "support/operator.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTreeWidget>

namespace maintenance {
namespace {

using platform::besideProgram;

struct Window : Shop {
    void writeSettings(const QByteArray& config)
    {
        // The text ends with the CONFIG heading, so whatever `config` holds falls into that
        // section.
        platform::writeFile(settingsPath,
                            "[LOG]\nTabela=HISTORICO\nCampo Codigo=CODIGO\nCampo Data=DIA\nCampo Hora=HORA\n"
                            "Campo Usuario=USUARIO\nCampo Descricao=TEXTO\nCodigo Usuario=1\n[CONFIG]\n" +
                                config);
    }

    void open(const QByteArray& config = {})
    {
        writeSettings(config);
        // Made only after the settings are on disk, so that it starts with them.
        window.emplace(clock);
        user.start([&] { window->start(); });
        user.expectWindow<Tfrm_ManutencaoBD>();
    }

    QTabWidget& pages() { return *window->findChild<QTabWidget*>(); }

    // The captions of the pages on show, in tab order, with their shortcut marks.
    QString visiblePages()
    {
        QStringList captions;
        for (int i = 0; i < pages().count(); ++i)
            if (pages().isTabVisible(i))
                captions << pages().tabText(i);
        return captions.join(u'|');
    }

    void turnTo(const QString& page) { pages().setCurrentWidget(window->findChild<QWidget*>(page)); }

    void awaitMessage(const QString& text)
    {
        // The message comes when the operation ends, so it may not be there yet. Waiting for a
        // modal window first allows for that.
        user.waitUntil([] { return QApplication::activeModalWidget() != nullptr; });
        user.expectMessage(text);
    }

    void awaitIdle()
    {
        user.waitUntil([&] { return !window->isBusy(); });
    }

    void choose(const QString& item)
    {
        // Finds the menu entry by its exact text, shortcut mark included, and fails the test when
        // there is none.
        for (QAction* action : window->findChildren<QAction*>())
            if (action->text() == item)
                return user.start([action] { action->trigger(); });
        FAIL() << item;
    }

    void tickAt(DateTime moment)
    {
        // The moment is set first, because the slot reads the clock to see what is due.
        clock.set(moment);
        user.start([&] { window->tmr_BackupAutomaticoTimer(); });
    }

    const QString settingsPath = besideProgram(u"CUSTODIO.INI"_s);
    // Lies under the folder that the Shop constructor names in XDG_CONFIG_HOME, so the real user's
    // autostart is left alone.
    const QString autostartPath = root.path(u"config/autostart/CORVANA_CUSTODIO.desktop"_s);
    std::optional<Tfrm_ManutencaoBD> window;
    support::Operator user;
};

TEST_F(Window, KeysRevealThePagesAndClosingKeepsWhatThePointOfSaleWrote)
{
    open("Habilitar Backup=0\nHabilitar Manutencao=1\nExecucao Automatica=1\n");
    EXPECT_EQ(visiblePages(), u"Backup Agendado|&Log de Operações"_s);
    EXPECT_EQ(pages().currentWidget()->objectName(), u"tbs_Backup_Agendado"_s);
    // Each key reveals pages that were hidden. A further F9, below, leads back to the log page.
    for (const Qt::Key key : {Qt::Key_F7, Qt::Key_F8, Qt::Key_F9})
        user.press(key);
    EXPECT_EQ(visiblePages(),
              u"&Manutenção|Backup Agendado|&Log de Operações|&Configurações|Índices|&Restaurar Backups"_s);
    user.press(Qt::Key_F9);
    EXPECT_EQ(pages().currentWidget()->objectName(), u"tbs_Log"_s);

    bool finished = false;
    QObject::connect(&*window, &QDialog::finished, [&] { finished = true; });
    window->hide();
    choose(u"Fechar"_s);
    EXPECT_TRUE(finished);
    // Closing rewrites the file but keeps the LOG section and the 0 for backups, while the
    // automatic run goes from 1 to 0.
    EXPECT_THAT(platform::readFile(settingsPath),
                testing::AllOf(Has("Execucao Automatica=0"), Has("Habilitar Backup=0"), Has("Tabela=HISTORICO")));
    EXPECT_TRUE(Carregar_Configuracoes().HabilitarBackup);
}

TEST_F(Window, FieldsAreCheckedWhenLeft)
{
    open();
    // A number below the least allowed is raised to it, 2 to 3, and a letter is dropped, so 1a0
    // becomes 10. Either way the focus moves on.
    for (const auto& [typed, kept] : {std::pair{u"2"_s, u"3"_s}, {u"1a0"_s, u"10"_s}}) {
        user.fill(u"edt_Config_HistoricoBackups"_s, typed);
        user.press(Qt::Key_Return);
        EXPECT_EQ(user.text(u"edt_Config_HistoricoBackups"_s), kept);
        EXPECT_EQ(user.focused(), u"cb_Copia_Zip"_s);
    }
    user.press(Qt::Key_F9);
    user.snapshot(u"custodio-configuracoes"_s);
    // A wrong path empties the field and brings the focus back to it.
    for (const QString& field : {u"edt_Config_CaminhoGDB"_s, u"edt_Config_CaminhoAdicionalBackup"_s}) {
        user.fill(field, u"C:\\NADA"_s);
        user.press(Qt::Key_Return);
        user.expectMessage(u"não pode ser localizado."_s);
        EXPECT_EQ(user.focused(), field);
        EXPECT_EQ(user.text(field), QString());
    }
    // Changed before the defaults are brought back, so it must be undone; NoShadow is clicked
    // after them and must be saved.
    user.click(u"cb_Backup_MetadataOnly"_s);
    user.click(u"btn_Padrao"_s);
    user.expectQuestion(u"retornar as configurações Padrão"_s, true);
    user.click(u"cb_Restore_NoShadow"_s);
    choose(u"Fechar"_s);
    EXPECT_THAT(platform::readFile(settingsPath),
                testing::AllOf(Has("MetadataOnly=0"), Has("NoShadow=1"), Has("HistoricoBackups=10"),
                               Has("CaminhoBackups=C:\\KBACKUP\\VARESSO\\")));
}

TEST_F(Window, BacksUpAndRestoresTheChosenFile)
{
    createDatabase();
    // Planted out of order: the list must show February first, as it goes by date. Neither file
    // holds a real backup, so the rows can only come back from the one made below.
    plant(inBackups(u"MARCO.GBK"_s), DateTime(2020, 3, 1));
    plant(inBackups(u"FEVEREIRO.GBK"_s), DateTime(2020, 2, 15));
    open("Copia compactada em ZIP=1\n");
    user.snapshot(u"custodio-backup"_s);
    user.press(Qt::Key_Return);
    awaitMessage(u"Backup Realizado com Sucesso!"_s);
    awaitIdle();
    EXPECT_THAT(user.find<QPlainTextEdit>(u"mmo_Log"_s).toPlainText(), Has(u" BACKUP REALIZADO COM SUCESSO!"_s));
    user.snapshot(u"custodio-log"_s);

    execute(u"DELETE FROM VENDA"_s);
    user.press(Qt::Key_F8);
    EXPECT_EQ(user.find<QTreeWidget>(u"dbg_Backups"_s).topLevelItem(0)->text(0), u"15/02/2020"_s);
    user.snapshot(u"custodio-restaurar"_s);
    user.click(u"btn_Restaurar"_s);
    user.expectQuestion(u"os dados atuais serão perdidos"_s, true);
    awaitMessage(u"Restauração Realizada com Sucesso!"_s);
    awaitIdle();
    EXPECT_EQ(rows(), Rows);
}

TEST_F(Window, RunsTheUpkeepTools)
{
    createDatabase();
    open();
    user.press(Qt::Key_F7);
    user.snapshot(u"custodio-manutencao"_s);
    user.click(u"rb_ModoEscrita_Assincronico"_s);
    user.click(u"btn_Alterar_Modo_Escrita"_s);
    awaitMessage(u"Modo de Escrita alterado"_s);
    awaitIdle();
    EXPECT_EQ(ask(u"SELECT MON$FORCED_WRITES FROM MON$DATABASE"_s), u"0"_s);

    user.press(Qt::Key_F9);
    turnTo(u"tbs_Indices"_s);
    // The second search shows the list again after the change. A click may start an operation, so
    // each waits for the last to finish.
    for (const QString& control : {u"rb_Exibir_Todos"_s, u"btn_Buscar_Inativos"_s, u"rb_Alterar_Selecionado"_s,
                                   u"btn_Desativar_Indice"_s, u"btn_Buscar_Inativos"_s}) {
        user.click(control);
        awaitIdle();
    }
    user.snapshot(u"custodio-indices"_s);
    // Only the selected row is changed: the first in the list, IX_CAIXA.
    EXPECT_EQ(ask(u"SELECT LIST(TRIM(RDB$INDEX_NAME)) FROM RDB$INDICES WHERE RDB$INDEX_INACTIVE = 1"_s), u"IX_CAIXA"_s);
}

TEST_F(Window, AScheduledTimeIsServedOnceADay)
{
    createDatabase();
    open();
    turnTo(u"tbs_Backup_Agendado"_s);
    user.click(u"chk_Habilita_Backup_Automatico"_s);
    user.click(u"msk_Hora"_s);
    user.enter(u"2599"_s);
    user.expectMessage(u"Horário inválido"_s);
    user.enter(u"0800"_s);
    user.enter(u"0700"_s);
    user.snapshot(u"custodio-agenda"_s);
    // Removes 07:00, the time entered last; the first tick below finds nothing due.
    user.click(u"btn_Excluir"_s);

    // Of five ticks two make a backup. 7:00 was removed, 7:59:50 is too early, 8:00:10 is served,
    // 8:00:40 finds that day's backup done, and the next day's 8:00:10 is served again.
    for (const DateTime moment :
         {DateTime(2020, 12, 13, 7, 0), DateTime(2020, 12, 13, 7, 59, 50), DateTime(2020, 12, 13, 8, 0, 10),
          DateTime(2020, 12, 13, 8, 0, 40), DateTime(2020, 12, 14, 8, 0, 10)}) {
        tickAt(moment);
        awaitIdle();
    }
    EXPECT_EQ(history(), u"BACKUP,BACKUP"_s);

    turnTo(u"tbs_Backup_Agendado"_s);
    // Switches the schedule off again, which leaves the autostart entry in place; only the menu's
    // Desativar removes it.
    user.click(u"chk_Habilita_Backup_Automatico"_s);
    EXPECT_TRUE(QFile::exists(autostartPath));
    choose(u"&Desativar..."_s);
    user.expectQuestion(u"remover o CUSTODIO"_s, true);
    user.expectMessage(u"foi removido"_s);
    EXPECT_FALSE(QFile::exists(autostartPath));
}

TEST_F(Window, ADueBackupAndClosingWaitForTheRunningOperation)
{
    createDatabase();
    platform::writeFile(besideProgram(u"AGENDA.XML"_s), "<AGENDA><HORA>16:00</HORA></AGENDA>");
    open("Backup Agendado=1\nIniciar Barra Tarefas=1\n");
    const auto begin = [&](const QString& button) {
        turnTo(u"tbs_Manutencao"_s);
        user.click(button);
        user.expectQuestion(u"Deseja continuar?"_s, true);
    };
    user.press(Qt::Key_F7);
    begin(u"btn_Manutencao_Executar"_s);
    clock.set(DateTime(2020, 12, 12, 16, 0));
    // The 16:00 backup falls due while maintenance runs. It is not lost: by the 16:05 tick it has
    // been made, and the history shows it after the maintenance.
    window->tmr_BackupAutomaticoTimer();
    awaitMessage(u"Manutenção Realizada com Sucesso!"_s);
    awaitIdle();
    tickAt(DateTime(2020, 12, 12, 16, 5));
    awaitIdle();

    begin(u"btn_Validate_Executar"_s);
    // Closing while the validation runs does not hide the window at once. It goes away by itself
    // when the operation has ended.
    window->close();
    EXPECT_TRUE(window->isVisible());
    awaitMessage(u"Executado com Sucesso!"_s);
    user.waitUntil([&] { return !window->isVisible(); });
    EXPECT_EQ(history(), u"MANUTENCAO,BACKUP,VALIDACAO"_s);
}

TEST_F(Window, AnotherCustodioAtWorkRefusesTheButtonAndDelaysTheSchedule)
{
    createDatabase();
    platform::writeFile(besideProgram(u"AGENDA.XML"_s), "<AGENDA><HORA>16:00</HORA></AGENDA>");
    open("Backup Agendado=1\n");
    {
        // Holds the lock as a second copy of the program would. The button answers with a message,
        // while the timer just leaves the backup for later.
        const platform::InstanceLock other(u"CUSTODIO"_s);
        user.press(Qt::Key_Return);
        user.expectMessage(u"Outra janela do Custodio"_s);
        tickAt(DateTime(2020, 12, 12, 16, 0));
        EXPECT_FALSE(window->isBusy());
    }
    // The lock went with the block, so the backup due at 16:00 is made two minutes late.
    tickAt(DateTime(2020, 12, 12, 16, 2));
    awaitIdle();
    EXPECT_EQ(history(), u"BACKUP"_s);
}

TEST_F(Window, TheRealProgramMakesItsScheduledBackup)
{
    createDatabase();
    writeSettings("Backup Agendado=1\n");
    Schedule schedule;
    // The minute may turn before the program first looks at the schedule: at 10:59:59 the times
    // are 10:59 and 11:00. Adding them also saves them where the program reads them.
    for (const int minutes : {0, 1})
        schedule.add((platform::systemClock().now() + std::chrono::minutes(minutes)).format(u"hh:nn"));

    QProcess program;
    program.start(support::builtPath(u"Custodio"_s), QStringList());
    // Also ends when the program stops, so a failed start is reported at once with its error
    // output. With two times due, a second backup may follow, hence startsWith.
    user.waitUntil([&] { return history().startsWith(u"BACKUP") || program.state() == QProcess::NotRunning; });
    EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().constData();
    EXPECT_FALSE(namesIn(inBackups(), u"*.GBK"_s).isEmpty());
    EXPECT_THAT(platform::readFile(autostartPath), Has("/Custodio\"\n"));
    program.kill();
    program.waitForFinished();
}

} // namespace
} // namespace maintenance
