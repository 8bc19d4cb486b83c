/*
 * Runs the printer component against simulated devices on TCP and pseudo-terminal links, and
 * against printers that merely collect their bytes. The device tests name a port and let the
 * component open it for each operation; the simulated device then tells what arrived and can
 * answer requests. Together they cover connection and initialisation, buffering, refusals, model
 * detection through the USB device tree, status and information queries, and the log.
 */
#include "captured_printer.h"
#include "platform/files.h"
#include "platform/port.h"
#include "printing/escpos/bytes.h"
#include "servers/device_tree.h"
#include "servers/devices.h"
#include "support/support.h"

namespace printing {
namespace {

using namespace std::chrono_literals;
using servers::Device;
using support::thrownMessage;

// ESC 2 restores the default line spacing and ESC t 2 selects code page 850. Models other than
// Epson may begin differently, and ppTexto sends no initialisation.
const QByteArray initialisation = "1B 32 1B 74 02"_hex;

// With ControlePorta set, a print opens the port by itself, so the tests need no call of Ativar. A
// plain TPdvPosPrinter refuses to print until it is active.
struct Connected : TPdvPosPrinter {
    Connected(const QString& port, TPdvPosPrinterModelo model = ppEscPosEpson)
    {
        setModelo(model);
        Porta = port;
        ControlePorta = true;
    }
};

/// Answers each request that it knows, by the end of what arrived.
Device::Responder answering(const std::map<QByteArray, QByteArray>& answers)
{
    // The map is captured by copy because the responder outlives the temporary that callers pass.
    // Comparing the end of the request lets an answer match even when other bytes came before it.
    // An unknown request gets an empty answer, which leaves the printer waiting until its timeout.
    return [answers](const QByteArray& request) {
        const auto known =
            std::ranges::find_if(answers, [&](const auto& each) { return request.endsWith(each.first); });
        return known == answers.end() ? QByteArray() : known->second;
    };
}

TEST(PosPrinter, InitialisesEachConnectionButASerialLineOnlyOnce)
{
    for (const Device::Link link : {Device::Link::Tcp, Device::Link::PseudoTerminal}) {
        Device device(link);
        Connected printer(device.portName());
        printer.addToBuffer(u"one"_s);
        printer.addToBuffer(u"two"_s);
        // The last argument asks for two copies. Over TCP the second copy comes with an
        // initialisation of its own, while the serial line is initialised just before the first.
        printer.Imprimir(u"!"_s, false, true, true, 2);
        const QByteArray between = link == Device::Link::Tcp ? initialisation : QByteArray();
        EXPECT_TRUE(device.waitFor(initialisation + "one\ntwo!" + between + "one\ntwo!"))
            << readable(device.received());
        EXPECT_TRUE(printer.Buffer().isEmpty());
    }
}

TEST(PosPrinter, DoesNotInitialiseATextThatDoesSoOrOnlyResets)
{
    CapturedPrinter printer(ppEscPosEpson);
    // Traced: </reset> gives ESC @ alone, </zera> gives ESC @ with the initialisation already
    // inside it and then the line feed, and the empty line adds one more line feed. A second
    // initialisation before or after </zera> would break the comparison.
    printer.Imprimir(u"</reset>"_s);
    printer.ImprimirLinha(u"</zera>"_s);
    printer.ImprimirLinha({});
    EXPECT_EQ(printer.sent, "\x1B@\x1B@" + initialisation + "\n\n");
}

TEST(PosPrinter, AFullBufferPrintsByItselfAndBeforeACommand)
{
    CapturedPrinter printer(ppTexto);
    printer.LinhasBuffer = 1;
    for (const QString& line : {u"a"_s, u"b"_s, u"c"_s})
        printer.addToBuffer(line);
    // By the time the third line is added, the first two have gone out as one text and "c" is
    // still waiting. The raw command below must push it out first, or the paper would show them in
    // the wrong order. Raw bytes keep their tags and their NUL.
    EXPECT_EQ(printer.sent, "a\nb");
    printer.ImprimirCmd("<n>\0"_ba);
    EXPECT_EQ(printer.sent, "a\nbc<n>\0"_ba);
}

TEST(PosPrinter, AStalledPrinterGivesItsErrorAndAnAbsentOneToo)
{
    for (const Device::Link link : {Device::Link::Tcp, Device::Link::PseudoTerminal}) {
        Device device(link);
        device.setStalled(true);
        Connected printer(device.portName());
        printer.Device.TimeOutEnvio = 100ms;
        // 32 MiB is far more than the link's own buffers take, so the write has to block and run
        // into the 100 ms limit. A small text could be accepted by the system and appear to
        // succeed.
        EXPECT_THROW(printer.ImprimirCmd(QByteArray(32 << 20, 'x')), platform::PortTimeout);
        EXPECT_FALSE(printer.state().Inicializada);
    }
    const servers::HeldPort absentPort;
    Connected absent(absentPort.portName());
    absent.addToBuffer(u"lost"_s);
    EXPECT_THROW(absent.Imprimir(), platform::PortError);
    EXPECT_FALSE(absent.Ativo());
    // The buffer is emptied even though nothing was printed, so a later print does not bring the
    // lost text along.
    EXPECT_TRUE(absent.Buffer().isEmpty());
}

TEST(PosPrinter, Refusals)
{
    TPdvPosPrinter printer;
    EXPECT_EQ(thrownMessage([&] { printer.ImprimirLinha(u"a"_s); }), u"Não está Ativo");
    EXPECT_EQ(thrownMessage([&] { printer.setModelo(ppExterno); }), u"Nenhum Modelo Externo atribuído");
    EXPECT_EQ(printer.Modelo(), ppTexto);
    // The DLL prefix is recognised in either case, and the brand after the colon is reported in
    // capitals.
    printer.Porta = u"DLL"_s;
    EXPECT_EQ(thrownMessage([&] { printer.Ativar(); }), u"Nenhuma biblioteca de modo USB encontrada");
    printer.Porta = u"dll:acme"_s;
    EXPECT_EQ(thrownMessage([&] { printer.Ativar(); }), u"Marca ACME, não tem suporte em modo USB");
    printer.Porta = u"RAW:fila"_s;
    // A RAW port can be written but not read. Asking for the status therefore returns a value that
    // says so, whereas asking for the information throws.
    EXPECT_EQ(printer.LerStatusImpressora(), TPdvPosPrinterStatus{stApenasEscrita});
    EXPECT_EQ(thrownMessage([&] { printer.LerInfoImpressora(); }),
              u"Leitura de Informações não disponível na porta: Fila");
}

TEST(PosPrinter, FollowsTheUsbDeviceBehindItsPort)
{
    enum class Plug { Usb, BuiltIn, Unplugged, NoTree };
    // "set" is the model configured beforehand and "found" the one in force after printing.
    // Interface class 07 is the USB printer class, 02 and 0a belong to communication devices, and
    // ff is vendor specific. An adapter, a built-in port or a missing tree proves nothing about
    // what is attached, so printing goes on with the configured model.
    const struct {
        const char* what;
        Plug plug;
        servers::UsbIds ids;
        TPdvPosPrinterModelo found;
        bool refused;
        TPdvPosPrinterModelo set = ppTexto;
    } cases[] = {
        {"a printer of the table", Plug::Usb, {u"04b8"_s, u"0202"_s, {u"07"_s}}, ppEscPosEpson, false},
        {"a printer of no model known", Plug::Usb, {u"0416"_s, u"5011"_s, {u"07"_s}}, ppTexto, false},
        {"a board that is no printer", Plug::Usb, {u"2341"_s, u"0043"_s, {u"02"_s, u"0a"_s}}, ppTexto, true},
        {"a board known as no printer that shows a printer's interface",
         Plug::Usb,
         {u"2341"_s, u"0043"_s, {u"07"_s}},
         ppEscPosEpson,
         false,
         ppEscPosEpson},
        {"a USB-serial adapter", Plug::Usb, {u"0403"_s, u"6001"_s, {u"ff"_s}}, ppTexto, false},
        {"a built-in serial port", Plug::BuiltIn, {}, ppTexto, false},
        {"a pseudo-terminal that the tree does not hold", Plug::Unplugged, {}, ppTexto, false},
        {"no device tree", Plug::NoTree, {}, ppTexto, false},
    };
    for (const auto& c : cases) {
        Device device(Device::Link::PseudoTerminal);
        servers::DeviceTree tree;
        if (c.plug == Plug::Usb)
            tree.plugUsb(device.portName(), c.ids);
        else if (c.plug == Plug::BuiltIn)
            tree.plugBuiltIn(device.portName());
        Connected printer(device.portName(), c.set);
        printer.Device.ArvoreDispositivos = c.plug == Plug::NoTree ? tree.path() + u"/none"_s : tree.path();
        std::optional<TPdvPosPrinterModelo> told;
        printer.OnModeloDetectado = [&](TPdvPosPrinterModelo modelo) { told = modelo; };
        QStringList logged;
        // The callback is attached after the constructor has set the model, so a logged SetModelo
        // can come only from the detection.
        printer.OnGravarLog = [&](const QString& line) {
            logged << line;
            return true;
        };
        if (c.refused) {
            EXPECT_EQ(thrownMessage([&] { printer.ImprimirLinha(u"a"_s); }),
                      u"Porta: "_s + device.portName() + u" não está conectada a uma Impressora"_s)
                << c.what;
            EXPECT_FALSE(printer.Ativo()) << c.what;
            // The refusal comes before any byte is written, so a board that is not a printer never
            // receives text.
            EXPECT_EQ(device.received(), QByteArray()) << c.what;
            continue;
        }
        printer.ImprimirLinha(u"a"_s);
        EXPECT_EQ(printer.Modelo(), c.found) << c.what;
        EXPECT_EQ(told, c.found == c.set ? std::nullopt : std::optional(c.found)) << c.what;
        EXPECT_EQ(logged.filter(u"SetModelo(ppEscPosEpson)"_s).size(), c.found == c.set ? 0 : 1)
            << c.what << ": " << logged.join(u'\n');
        // A detected model must already apply to the very text that triggered the detection,
        // including its initialisation.
        const QByteArray expected = c.found == ppTexto ? "a\n"_ba : initialisation + "a\n";
        EXPECT_TRUE(device.waitFor(expected)) << c.what << ": " << readable(device.received());
    }
}

TEST(PosPrinter, ReadsTheStatusInEachDialect)
{
    // Each case pairs the requests of a dialect with canned replies. The second Bematech case
    // returns one byte where the first returns five, and such a short reply counts as a read
    // error, not as a status.
    const struct {
        TPdvPosPrinterModelo model;
        std::map<QByteArray, QByteArray> answers;
        TPdvPosPrinterStatus status;
    } cases[] = {
        {ppEscDiebold,
         {{"100401"_hex, "12"_hex}, {"100402"_hex, "16"_hex}, {"100404"_hex, "3E"_hex}},
         {stGavetaAberta, stTampaAberta, stPoucoPapel}},
        {ppEscPosStar, {{"1D7201"_hex, "08"_hex}, {"1D7202"_hex, "01"_hex}}, {stSemPapel, stGavetaAberta}},
        {ppEscBematech, {{"1DF831"_hex, "88 52 00 00 00"_hex}}, {stOffLine, stPoucoPapel, stErro, stTampaAberta}},
        {ppEscBematech, {{"1DF831"_hex, "88"_hex}}, {stErroLeitura}},
        {ppEscVox, {{"05"_hex, "0B"_hex}}, {stSemPapel}},
    };
    for (const auto& c : cases) {
        Device device(Device::Link::PseudoTerminal, answering(c.answers));
        Connected printer(device.portName(), c.model);
        // The short reply makes the printer wait out its whole timeout, so that case gets a small
        // one. The others get a generous limit that a slow machine will not reach.
        printer.Device.TimeOut = c.status.contains(stErroLeitura) ? 100ms : 10s;
        EXPECT_EQ(printer.LerStatusImpressora(), c.status) << c.model;
        EXPECT_FALSE(printer.Ativo());
    }
}

TEST(PosPrinter, ChecksThePrinterFirstWhenAsked)
{
    Device device(Device::Link::Tcp, answering({{"05"_hex, "0B"_hex}}));
    Connected printer(device.portName(), ppEscVox);
    printer.VerificarImpressora = true;
    EXPECT_EQ(thrownMessage([&] { printer.ImprimirLinha(u"a"_s); }), u"Impressora Sem Papel");
    // ENQ is all that arrived, so the text was held back once the reply 0B meant no paper.
    EXPECT_EQ(device.received(), "\x05");
}

TEST(PosPrinter, ReadsItsInformation)
{
    // Text replies carry one leading byte, here _ or :, and end with NUL; both are stripped. The
    // _ba suffix keeps that NUL, which a plain C string would lose. The reply 02 to the last
    // request turns into Guilhotina=1 with the other three capabilities at 0.
    Device device(Device::Link::Tcp, answering({{"\035IA", "_1.02\0"_ba},
                                                {"\035IB", "_ACME\0"_ba},
                                                {"\035IC", "_T-20\0"_ba},
                                                {"\035ID", ":X1\0"_ba},
                                                {"\035I2", "\x02"}}));
    Connected printer(device.portName());
    EXPECT_EQ(printer.LerInfoImpressora().join(u','),
              u"Fabricante=ACME,Firmware=1.02,Modelo=T-20,Serial=X1,Guilhotina=1,Cheque=0, MICR=0,Autenticacao=0");
    EXPECT_EQ(printer.capability(u"Guilhotina"_s), 1);
}

TEST(PosPrinter, ADarumaIsConfiguredAtActivationOrElseByItsInitialisation)
{
    // The 40 characters after the command set one option each, and X stands in all places but the
    // 31st.
    const auto configuration = [](char value) {
        return QByteArray("\x1B\xC6" + QByteArray(30, 'X') + value + QByteArray(9, 'X'));
    };
    Device device(Device::Link::Tcp,
                  answering({{"1BC7"_hex, ":1\r"}, {"1BC3"_hex, ":20070\r"}, {"1BE5"_hex, "000000001001\r"}}));
    Connected printer(device.portName(), ppEscDaruma);
    printer.ImprimirLinha(u"a"_s);
    // The expected bytes begin with the query 1BE5, so the configuration must follow it directly
    // and come before the line spacing and the text.
    EXPECT_TRUE(device.waitFor("1BE5"_hex + configuration('0') + "1B 32 61 0A"_hex));
    EXPECT_EQ(printer.ColunasFonteCondensada(), 69);

    // No responder is given here, so the configuration goes out with the initialisation, carrying
    // 1 in place of 0, and the condensed font has 57 columns, not 69.
    CapturedPrinter onFile(ppEscDaruma);
    onFile.Imprimir(u"a"_s);
    EXPECT_EQ(onFile.sent, configuration('1') + "1B 32 61"_hex);
    EXPECT_EQ(onFile.ColunasFonteCondensada(), 57);
}

TEST(PosPrinter, EstimatesTheHeightOfAQrCode)
{
    // Heights grow in steps of 32: 19 characters give 248, one more gives 280, and 599 give 248 +
    // 14 * 32 = 696. A text of 600 is refused.
    for (const auto& [length, height] : {std::pair(19, 248), {20, 280}, {89, 344}, {599, 696}})
        EXPECT_EQ(TPdvPosPrinter::CalcularAlturaQRCode(QString(length, u'x')), height);
    EXPECT_EQ(thrownMessage([] { TPdvPosPrinter::CalcularAlturaQRCode(QString(600, u'x')); }), u"QRCode muito grande");
}

TEST(PosPrinter, LogsWhatItTranslatesAndSends)
{
    const support::TemporaryRoot root;
    // The fixed time makes the stamps exact: 5 March 2027 is written 05/03/27 at activation and
    // 05/03 on the later lines. Control bytes appear in the log as hexadecimal in brackets.
    const support::FixedClock clock({2027, 3, 5, 10, 20, 30});
    TPdvPosPrinter printer(clock);
    printer.ArqLOG = root.path(u"printer.log"_s);
    printer.setModelo(ppEscBematech);
    printer.Porta = root.path(u"paper"_s);
    printer.Ativar();
    printer.ImprimirLinha(u"<n>a"_s);
    const QByteArray log = platform::readFile(printer.ArqLOG);
    EXPECT_THAT(log, Has("\nATIVAR - 05/03/27 10:20:30:000\n  - Modelo.: EscBematech\n"));
    EXPECT_THAT(log, Has("-- 05/03 10:20:30:000 - TraduzirTag(<n>) -> [1B]E\n"));
    EXPECT_THAT(log, Has("[1B]Ea[0A])\n"));
}

} // namespace
} // namespace printing
