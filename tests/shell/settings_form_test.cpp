/*
 * Edits the settings form in the running program and checks three places: the form's fields, the
 * running program's state and the settings file read afresh. The tests start from the main menu,
 * since open() presses F11 there. F6 saves and returns to the menu when the values are valid, and
 * F8 leaves without saving after a question.
 */
#include "platform/files.h"
#include "platform/ini_file.h"
#include "running_program.h"
#include "servers/mail_server.h"
#include "shell/menu/menu.h"
#include "shell/settings/settings_form.h"
#include "station/access.h"

#include <QDirIterator>
#include <QTreeWidget>

namespace {

class SettingsForm : public RunningProgram {
protected:
    void open()
    {
        op.press(Qt::Key_F11);
        op.expectWindow<shell::Tfrm_ConfigGeral>();
    }
    void turnTo(const QString& group)
    {
        const auto& groups = op.find<QTreeWidget>(u"lst_Grupos"_s);
        // The number of groups limits the key presses, so a name that is not in the list ends the
        // loop instead of hanging the test.
        for (int turns = groups.topLevelItemCount(); turns > 0 && groups.currentItem()->text(0) != group; --turns)
            op.press(Qt::Key_PageDown);
    }
    // Reads the file again, because `g.config` does not follow what the program's form saves.
    static station::ConfiguracaoPDV saved() { return station::loadSettings().settings; }
};

TEST_F(SettingsForm, SavesWhatWasEditedKeepsUnknownKeysAndNoReadablePassword)
{
    // The foreign section goes in before the program starts, so it has to survive both the loading
    // and the saving of the form.
    platform::appendToFile(station::settingsPath(), "[OUTRO]\nChave=fica\n"_ba);
    logIn();
    open();
    op.fill(u"CAMINHOS/Senha do Banco de Dados"_s, u"segredo-banco"_s);
    op.fill(u"CONFIGURAÇÕES/Senha de Suporte"_s, u"segredo-suporte"_s);
    op.snapshot(u"settings"_s);
    turnTo(u"Venda"_s);
    // Tab and Space change the setting that is checked below as AcionaOperadorCadaCupom.
    op.press(Qt::Key_Tab);
    op.press(Qt::Key_Space);
    op.snapshot(u"settings_sale"_s);
    turnTo(u"NFC-e"_s);
    op.fill(u"NFCe/Tempo Envio Automatico"_s, u"5"_s);
    op.press(Qt::Key_F6);
    op.expectWindow<shell::Tfrm_Menu>();

    EXPECT_EQ(saved().SenhaBanco, u"segredo-banco"_s);
    EXPECT_TRUE(saved().AcionaOperadorCadaCupom);
    // The running timer must already have the new interval, without a restart.
    EXPECT_EQ(program.contingency.TimerContingencias.intervalAsDuration(), std::chrono::minutes(5));
    EXPECT_EQ(platform::IniFile::load(station::settingsPath()).value(u"OUTRO"_s, u"Chave"_s), u"fica"_s);
    // Both passwords begin with "segredo-", so one search covers them in all the files under the
    // shop's folder.
    for (QDirIterator files(root.path(), QDir::Files, QDirIterator::Subdirectories); files.hasNext();)
        EXPECT_FALSE(platform::readFile(files.next()).contains("segredo-")) << files.filePath();

    // A second save without edits must keep the support password valid, although the form now
    // starts from the stored one.
    open();
    op.press(Qt::Key_F6);
    EXPECT_TRUE(station::ValidaSenhaSuporte(program.g, u"segredo-suporte"_s));
}

TEST_F(SettingsForm, RefusesABadValueAndAsksBeforeDroppingEdits)
{
    const QString field = u"CONFIGURAÇÕES/Numero de Casas Decimais para Quantidade"_s;
    const QByteArray before = platform::readFile(station::settingsPath());
    logIn();
    open();
    turnTo(u"Itens"_s);
    op.fill(field, u"9"_s);
    // Leaving the group of the bad value before saving makes the form prove that it finds its way
    // back: the focus must end on the refused field.
    turnTo(u"SAT"_s);
    op.press(Qt::Key_F6);
    op.expectMessage(u"de 1 a 4"_s);
    EXPECT_EQ(op.focused(), field);

    op.press(Qt::Key_F8);
    op.expectQuestion(u"sem gravar"_s, true);
    op.expectWindow<shell::Tfrm_Menu>();
    // The bytes were read before the login, so neither the start nor the abandoned edit may
    // rewrite the file.
    EXPECT_EQ(platform::readFile(station::settingsPath()), before);
}

TEST_F(SettingsForm, RebuildsTheTablesAndListsTheCertificates)
{
    // Removing the rows through `g` gives the rebuild something to restore; the count is then
    // taken from the program's own station.
    g.DMXML.CDS_VENDEDOR.remove({});
    logIn();
    open();
    op.click(u"btn_Reconstruir"_s);
    op.expectMessage(u"concluída"_s);
    EXPECT_GT(program.g.DMXML.CDS_VENDEDOR.count(), 0);

    turnTo(u"NFC-e"_s);
    op.click(u"btn_Certificados"_s);
    op.expectMessage(u"CNPJ "_s + demo::cnpj);
}

TEST_F(SettingsForm, TriesEachMailAccountAsTypedWithoutSavingIt)
{
    const servers::MailServer mail;
    configure([&](auto& config) { demo::useMailServer(config, mail.account()); });
    logIn();
    open();
    const QStringList accounts[] = {
        {u"E-mail principal"_s, u"EMAIL"_s, u"btn_TestarEmail"_s},
        {u"E-mail do certificado"_s, u"EMAIL CERTIFICADO"_s, u"btn_TestarEmailCertificado"_s},
        {u"E-mail de contingência"_s, u"EMAIL CONTINGENCIA"_s, u"btn_TestarEmailContingencia"_s},
    };
    // Each account is tried twice, first with the configured password and then with a wrong one
    // typed in the form. Of the six attempts three arrive, and the password in the program's
    // configuration stays as it was.
    for (const QStringList& account : accounts) {
        turnTo(account[0]);
        op.click(account[2]);
        op.expectMessage(u"E-mail de teste enviado."_s);
        op.fill(account[1] + u"/Pass"_s, u"errada"_s);
        op.click(account[2]);
        op.expectMessage(u"não foi enviado"_s);
    }
    EXPECT_EQ(mail.received().size(), 3u);
    EXPECT_EQ(program.g.config.Email.Pass, mail.account().password);
}

} // namespace

namespace {

TEST_F(SettingsForm, TriesTheCardLibraryAndKeepsTheTerminalAsEightDigits)
{
    configure([](auto& config) {
        config.TefDLL = true;
        config.TefIdTerminal = u"12"_s;
        config.TefGPPadrao = u"outro"_s;
    });
    logIn();
    open();
    turnTo(u"TEF"_s);
    EXPECT_EQ(op.text(u"TEF/TEF ID Terminal"_s), u"00000012");
    op.fill(u"TEF/TEF ID Terminal"_s, u"ABC"_s);
    // Clears the calls recorded so far, so that a match below can come only from the button.
    network.forgetCalls();
    op.click(u"btn_Inicializar"_s);
    op.expectMessage(u"TEF Inicializado com Sucesso."_s);
    op.snapshot(u"settings_tef"_s);
    // Digits are padded to eight, as "12" became 00000012, while text that is no number becomes
    // 00000001. The library must receive that corrected value, which the search for it between
    // bars confirms.
    EXPECT_EQ(op.text(u"TEF/TEF ID Terminal"_s), u"00000001");
    bool configured = false;
    for (const auto& call : network.calls())
        configured |= call.function == u"ConfiguraIntSiTefInterativoEx" && call.data.contains(u"|00000001|");
    EXPECT_TRUE(configured);

    network.change([](card_library::Script& script) { script.configureResult = 3; });
    op.click(u"btn_Inicializar"_s);
    op.expectMessage(u"TEF não inicializado."_s);

    op.fill(u"TEF/TEF ID Terminal"_s, u"7"_s);
    op.press(Qt::Key_F6);
    op.expectWindow<shell::Tfrm_Menu>();
    EXPECT_EQ(saved().TefIdTerminal, u"00000007");
    // The form saves its own value over the "outro" that was configured, although the test never
    // edits this field.
    EXPECT_EQ(saved().TefGPPadrao, u"gpCliSiTef");
}

} // namespace
