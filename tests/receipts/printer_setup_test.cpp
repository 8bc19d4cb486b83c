/*
 * Checks how the station's settings reach the printer, the receipt layouts and the cash drawer.
 * ConfiguraImpressora copies the configuration into the components and links one layout, while
 * IniciaGaveta and AbreGaveta drive the drawer through the printer or through a separate program,
 * depending on config.Gaveta. Errors are expected as messages on the scripted prompts, which have
 * to be announced before the call that shows them.
 */
#include "platform/files.h"
#include "platform/paths.h"
#include "printing/danfe/a4_danfe.h"
#include "printing/danfe/escpos_danfe.h"
#include "printing/pos_printer.h"
#include "receipts/printer_setup.h"
#include "sat/extrato.h"
#include "sat/pdv_sat.h"
#include "sefaz/component.h"
#include "servers/device_tree.h"
#include "servers/devices.h"
#include "shop/scripted_prompts.h"
#include "station/tg.h"
#include "support/support.h"

#include <QTest>

namespace receipts {
namespace {

class PrinterSetup : public testing::Test {
protected:
    PrinterSetup()
    {
        g.config.UsarFortes = false;
        g.config.PosPrinterPorta = device.portName();
    }

    /// A drawer program that leaves its arguments, one a line, in a file.
    void installDrawerProgram()
    {
        // The arguments are written to one file and then renamed, so a reader that finds the .out
        // file finds it complete. Quoting "$@" keeps an argument with blanks on one line.
        platform::writeFile(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.new\" && mv \"$0.new\" \"$0.out\"\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    }
    QByteArray drawerArguments()
    {
        const QString file = program + u".out"_s;
        // The program may still be running when the drawer call returns, hence the wait. Removing
        // the file afterwards makes the next call wait for fresh output and not read the old one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(file); }, 30'000));
        const QByteArray arguments = platform::readFile(file);
        platform::removeFile(file);
        return arguments;
    }

    support::TemporaryRoot root;
    const QString program = platform::besideProgram(u"TIRELA.EXE"_s);
    servers::Device device{servers::Device::Link::Tcp};
    // Must be declared before g, which is built from it; members are constructed in this order and
    // destroyed in reverse.
    shop::ScriptedPrompts prompts;
    station::TG g{prompts};
};

TEST_F(PrinterSetup, LinksTheRollReceiptUnlessThePageIsAskedFor)
{
    g.config.CortaPapel = false;
    g.config.PosPrinterColunas = 42;
    ConfiguraImpressora(g, {.duasVias = true});
    EXPECT_EQ(g.NFe.DANFE(), &g.DANFeESCPOS);
    EXPECT_EQ(g.DANFeESCPOS.NumCopias(), 2);
    EXPECT_EQ(g.DANFeESCPOS.Sistema, u"Corvana Softwares - "_s + g.config.SwHSite + u" - 2021.r011"_s);
    // The condensed font holds a third more than the 42 normal columns: 42 * 4 / 3 = 56.
    EXPECT_EQ(g.PosPrinter.ColunasFonteCondensada(), 56);
    EXPECT_EQ(g.PosPrinter.TipoCorte, printing::ctParcial);

    g.venda.NumeroCupom = u"000012"_s;
    g.sessao.Caixa = u"001"_s;
    // A second setup replaces the link of the first, and the number of copies goes back to 1
    // because duasVias is not given. The PDF's name is built from the coupon number and the till.
    ConfiguraImpressora(g, {.a4 = true});
    EXPECT_EQ(g.NFe.DANFE(), &g.DANFCeA4);
    EXPECT_EQ(g.DANFCeA4.NumCopias(), 1);
    EXPECT_EQ(g.DANFCeA4.PathPDF() + g.DANFCeA4.NomeDocumento(), platform::besideProgram(u"PDF/NFCe_000012-001.pdf"_s));
}

TEST_F(PrinterSetup, InSatModeOnlyTheRollIsEverSetUp)
{
    g.sessao.SAT = g.config.UsarFortes = g.config.Imprime2Vias = true;
    // UsarFortes together with SAT leaves everything unset: no layout is linked and the port stays
    // empty. Turning it off below is enough for the roll to be linked, with two copies.
    ConfiguraImpressora(g);
    EXPECT_EQ(g.SAT.Extrato, nullptr);
    EXPECT_EQ(g.PosPrinter.Porta, u"");
    g.config.UsarFortes = false;
    ConfiguraImpressora(g);
    EXPECT_EQ(g.SAT.Extrato, &g.ExtratoSAT);
    EXPECT_EQ(g.ExtratoSAT.NumCopias(), 2);
    EXPECT_EQ(g.NFe.DANFE(), nullptr);
}

TEST_F(PrinterSetup, EveryModelTakesAFiscalReceipt)
{
    g.sessao.SAT = true;
    g.config.PosPrinterPorta = root.path(u"paper"_s);
    g.SAT.CFe.infCFe.Id = QString(44, u'7');
    // The loop covers each model before ppExterno, and all receipts are added to the same file.
    // Comparing the count of totals with ppExterno relies on the models being numbered from 0.
    for (int model = printing::ppTexto; model < printing::ppExterno; ++model) {
        g.config.PosPrinterModelo = model;
        ConfiguraImpressora(g);
        EXPECT_NO_THROW(g.SAT.ImprimirExtrato()) << model;
    }
    EXPECT_EQ(platform::readFile(g.config.PosPrinterPorta).count("TOTAL R$"), printing::ppExterno);
}

TEST_F(PrinterSetup, ShowsItsError)
{
    g.config.PosPrinterModelo = printing::ppExterno;
    // Choosing the external model throws when none is assigned; the setup catches that and shows
    // it, so the caller sees no exception.
    prompts.expectPlainMessage(u"Erro ao setar configurações da impressora. Nenhum Modelo Externo atribuído"_s);
    ConfiguraImpressora(g);
}

TEST_F(PrinterSetup, ThePrinterOpensItsDrawerOrSaysWhyNot)
{
    g.config.Gaveta = u"ECF"_s;
    IniciaGaveta(g);
    AbreGaveta(g);
    EXPECT_TRUE(device.waitFor("\x1B\x76\xC8"));

    const servers::HeldPort absentPrinter;
    // The port changes after IniciaGaveta, so this also shows that AbreGaveta takes the port from
    // the configuration at each call.
    g.config.PosPrinterPorta = absentPrinter.portName();
    prompts.expectMessage(u"Não foi possível acionar a gaveta, contate o suporte. "_s);
    AbreGaveta(g);
}

TEST_F(PrinterSetup, AUsbPortBringsItsPrintersModelAndLogoOrRefusesWhatIsNoPrinter)
{
    servers::Device usb(servers::Device::Link::PseudoTerminal);
    servers::Device board(servers::Device::Link::PseudoTerminal);
    servers::DeviceTree tree;
    tree.plugUsb(usb.portName(), {u"04b8"_s, u"0202"_s, {u"07"_s}});
    tree.plugUsb(board.portName(), {u"2341"_s, u"0043"_s, {u"02"_s, u"0a"_s}});
    g.PosPrinter.Device.ArvoreDispositivos = tree.path();
    g.config.Gaveta = u"ECF"_s;

    g.config.PosPrinterPorta = usb.portName();
    g.config.PosPrinterModelo = printing::ppEscZJiang;
    ConfiguraImpressora(g);
    // The setup does not open the port, so the logo key still fits the configured model. Opening
    // the drawer connects, finds the Epson device and changes both the model and the keys, to 32
    // and 32.
    EXPECT_EQ(g.PosPrinter.ConfigLogo.KeyCode1, 1);
    AbreGaveta(g);
    EXPECT_TRUE(usb.waitFor("\x1B\x70"));
    EXPECT_EQ(g.PosPrinter.Modelo(), printing::ppEscPosEpson);
    EXPECT_EQ(g.PosPrinter.ConfigLogo.KeyCode1, 32);
    EXPECT_EQ(g.PosPrinter.ConfigLogo.KeyCode2, 32);

    g.config.PosPrinterPorta = board.portName();
    // The reason given by the printer is appended to the general message.
    prompts.expectMessage(u"Não foi possível acionar a gaveta, contate o suporte. Porta: "_s + board.portName() +
                          u" não está conectada a uma Impressora"_s);
    AbreGaveta(g);
    EXPECT_EQ(board.received(), QByteArray());
}

TEST_F(PrinterSetup, TheDrawerProgramGetsTheSettingAsOneArgument)
{
    // Any setting handled by the program is passed on whole. If it went through a shell, the
    // semicolon would end the command and run a second one; here it arrives as the first argument.
    g.config.Gaveta = u"COM2; touch x"_s;
    prompts.expectMessage(u"confirme a existência do arquivo : "_s + program);
    IniciaGaveta(g);

    installDrawerProgram();
    IniciaGaveta(g);
    EXPECT_EQ(drawerArguments(), "COM2; touch x\nI\nS\n");
    AbreGaveta(g);
    EXPECT_EQ(drawerArguments(), "COM2; touch x\nB\n");
}

TEST_F(PrinterSetup, ARefusedQuestionOpensNothingAndLocksTheKeysAgain)
{
    // The drawer setting is still at its default here and no question is announced, so the call
    // must finish without asking.
    g.config.PerguntaSeAbreGaveta = true;
    AbreGaveta(g, true);

    g.config.Gaveta = u"ECF"_s;
    g.sessao = {.Empresa = 1, .Estabelecimento = u"01"_s, .Usuario = {u"CAIXA"_s, u"JOAO"_s}};
    prompts.expectQuestion(u"Abrir a Gaveta ?"_s, station::Answer::No);
    AbreGaveta(g, true);
    // Answering No sends nothing to the printer, and the input lock has to be back in place
    // afterwards.
    EXPECT_EQ(device.received(), "");
    EXPECT_TRUE(prompts.isInputLocked);
}

} // namespace
} // namespace receipts
