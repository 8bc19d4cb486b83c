/*
 * Carries the station's settings into the printouts and the receipt printer, and opens the cash
 * drawer. ConfiguraImpressora chooses between the SAT receipt, the NFC-e on the roll and the NFC-e
 * on an A4 page; both roll set-ups also go through setUpPrinter. The objects set up belong to `g`,
 * so what is set stays until a later call changes it. The drawer is driven either by the receipt
 * printer or by an outside program, according to the `Gaveta` setting.
 */
#include "receipts/printer_setup.h"

#include "platform/paths.h"
#include "platform/process.h"
#include "platform/text.h"
#include "printing/danfe/a4_danfe.h"
#include "printing/danfe/escpos_danfe.h"
#include "printing/pos_printer.h"
#include "sat/extrato.h"
#include "sat/pdv_sat.h"
#include "sefaz/component.h"
#include "station/start.h"
#include "station/tg.h"

#include <thread>

using namespace std::chrono_literals;
using station::TG;

namespace receipts {
namespace {

/// Some models hold a single logo and refuse any other key, and with it every fiscal receipt.
printing::TPdvConfigLogo logoOf(printing::TPdvPosPrinterModelo model)
{
    if (model == printing::ppCustomPos || model == printing::ppEscZJiang || model == printing::ppEscDatecs)
        return {.KeyCode1 = 1, .KeyCode2 = 0};
    return {};
}

/// From the settings as the station last read them, at start and whenever the settings form saves, rather than from
/// ZOZ.INI at each print: they are read and checked in one place.
void setUpPrinter(TG& g)
{
    const station::ConfiguracaoPDV& config = g.config;
    printing::TPdvPosPrinter& printer = g.PosPrinter;
    // The printer is deactivated before its model, port and parameters change, and it is left so:
    // whoever needs it active must activate it after the set-up.
    printer.Desativar();
    printer.setModelo(printing::TPdvPosPrinterModelo(config.PosPrinterModelo));
    printer.ConfigLogo = logoOf(printer.Modelo());
    // The logo above follows the model in the settings. When the printer reports another one, the
    // choice is made again, since a key that suits one model may be refused by the next.
    printer.OnModeloDetectado = [&printer](printing::TPdvPosPrinterModelo found) {
        printer.ConfigLogo = logoOf(found);
    };
    printer.PaginaDeCodigo = printing::TPdvPosPaginaCodigo(config.PosPrinterPaginaDeCodigo);
    printer.Porta = config.PosPrinterPorta;
    printer.ControlePorta = true;
    printer.Device.ParamsString = config.PosPrinterParams;
    printer.ColunasFonteNormal = config.PosPrinterColunas;
    printer.LinhasEntreCupons = config.PosPrinterLinhasEntreCupons;
    printer.EspacoEntreLinhas = config.PosPrinterEspacoLinhas;
}

QString pdfFolder()
{
    return platform::besideProgram(u"PDF"_s);
}

/// What the three printouts have in common; `credit` ends the maker's line in the footer.
void setUpReport(TG& g, auto& report, bool twoCopies, const QString& credit)
{
    report.ImprimeEmUmaLinha = g.config.ImprimirItemUmaLinha;
    report.ImprimeQRCodeLateral = true;
    report.setPathPDF(pdfFolder());
    report.UsaSeparadorPathPDF = true;
    report.Sistema = u"Corvana Softwares - "_s + g.config.SwHSite + credit;
    // The condition groups as (twoCopies || Imprime2Vias) ? 2 : 1. Either one is enough for two
    // copies, so a caller can ask for a second copy but cannot hold back the one that the setting
    // asks for.
    report.setNumCopias(twoCopies || g.config.Imprime2Vias ? 2 : 1);
}

// The NFC-e component has one current printout, and the last one linked here is the one it uses.
// That is why the roll and the page are each linked again at every set-up.
void linkDanfe(TG& g, printing::TPdvNFeDANFCEClass& danfe, bool twoCopies, const QString& credit)
{
    g.NFe.setDANFE(&danfe);
    setUpReport(g, danfe, twoCopies, credit);
    danfe.TipoDANFE = nfe::tiNFCe;
    // Only 3 is taken from the setting; any other value, 0 or 4 for instance, gives 2 decimals.
    danfe.CasasDecimais.qCom = g.config.CasasDecimaisQuantidade == 3 ? 3 : 2;
}

void setUpPage(TG& g, bool twoCopies)
{
    const station::ConfiguracaoPDV& config = g.config;
    printing::TPdvNFeDANFCeFortesA4& page = g.DANFCeA4;
    linkDanfe(g, page, twoCopies, u"  "_s);
    page.ImprimeDescAcrescItem = false;
    page.LarguraBobina = config.FortesLargura;
    page.MargemSuperior = config.FortesMargemTopo;
    page.MargemInferior = config.FortesMargemFundo;
    page.MargemEsquerda = config.FortesMargemEsquerda;
    page.MargemDireita = config.FortesMargemDireita;
    page.MostraPreview = config.FortesPreview;
    page.Site = config.SwHSite;
    // Coupon 123 at till 01 gives "NFCe_123-01", so the coupon's number must be in `g.venda`
    // before the set-up.
    page.setNomeDocumento(u"NFCe_"_s + g.venda.NumeroCupom + u'-' + g.sessao.Caixa);
    page.Impressora = config.ImpressoraA4;
    // A logo whose file is not there is left out by giving the page an empty path.
    page.Logo = QFileInfo(platform::mapPath(config.FortesLogomarca)).isFile() ? config.FortesLogomarca : QString();
    station::CriaDiretorios(g, pdfFolder());
}

// It takes no number of copies: a layout's `duasVias` has no effect in SAT mode, where only the
// `Imprime2Vias` setting gives two.
void setUpSatReceipt(TG& g)
{
    g.SAT.Extrato = &g.ExtratoSAT;
    g.ExtratoSAT.PosPrinter = &g.PosPrinter;
    setUpPrinter(g);
    setUpReport(g, g.ExtratoSAT, false, {});
    g.ExtratoSAT.ImprimeQRCode = true;
    station::CriaDiretorios(g, pdfFolder());
}

void setUpRollReceipt(TG& g, bool twoCopies)
{
    printing::TPdvNFeDANFeESCPOS& receipt = g.DANFeESCPOS;
    linkDanfe(g, receipt, twoCopies, u" - 2021.r011"_s);
    receipt.PosPrinter = &g.PosPrinter;
    receipt.ViaDoConsumidor = true;
    receipt.ImprimeItens = true;
    setUpPrinter(g);
    station::CriaDiretorios(g, pdfFolder());
    // setUpPrinter does not touch the kind of cut, so it is chosen here.
    g.PosPrinter.TipoCorte = g.config.CortaPapel ? printing::ctTotal : printing::ctParcial;
}

// "ECF", in upper or lower case, means a drawer wired to the receipt printer. Any other text is
// handed to the outside program as its first argument.
bool isOnPrinter(const QString& drawer)
{
    return platform::equalsIgnoringCase(drawer, u"ECF");
}

/// An outside program that drives a drawer on a serial port.
QString drawerProgram()
{
    return platform::besideProgram(u"TIRELA.EXE"_s);
}

void pulseDrawer(TG& g)
{
    if (!isOnPrinter(g.config.Gaveta)) {
        platform::startDetached(drawerProgram(), {g.config.Gaveta, u"B"_s});
        return;
    }
    // The set-up may leave the printer inactive, so it has to be activated before the drawer's
    // command.
    ConfiguraImpressora(g);
    g.PosPrinter.Ativar();
    g.PosPrinter.AbrirGaveta(1);
}

} // namespace

void ConfiguraImpressora(TG& g, Layout layout)
{
    const bool onPage = g.config.UsarFortes || layout.a4;
    try {
        // A failure halfway leaves the values already assigned in place, and the caller gets only
        // the message on the screen.
        if (g.sessao.SAT && !onPage)
            setUpSatReceipt(g);
        else if (!onPage)
            setUpRollReceipt(g, layout.duasVias);
        else if (!g.sessao.SAT)
            setUpPage(g, layout.duasVias);
    } catch (const platform::Error& error) {
        g.prompts.ExibeMensagemSimples(u"Erro ao setar configurações da impressora. "_s + error.message());
    }
}

void AbreGaveta(TG& g, bool travarTeclado)
{
    if (g.config.Gaveta.isEmpty())
        return;
    const bool asks = g.config.PerguntaSeAbreGaveta;
    try {
        if (!asks || g.prompts.confirm(u"Abrir a Gaveta ?"_s, u"Confirmação. "_s))
            pulseDrawer(g);
        // The lock and the pause follow the question whatever the answer was. A station that does
        // not ask gets neither, even with `travarTeclado` set.
        if (asks && travarTeclado)
            station::TravarTecladoGeral(g);
        if (asks)
            std::this_thread::sleep_for(2s);
    } catch (const platform::Error& error) {
        g.prompts.ExibeMensagem(u"Não foi possível acionar a gaveta, contate o suporte. "_s + error.message());
    }
}

void IniciaGaveta(TG& g)
{
    // A drawer on the receipt printer needs no start of its own; pulseDrawer sets the printer up
    // each time.
    if (g.config.Gaveta.isEmpty() || isOnPrinter(g.config.Gaveta))
        return;
    const QString program = drawerProgram();
    if (!QFileInfo::exists(program)) {
        g.prompts.ExibeMensagem(u"Para acionar a gaveta na saída Serial, confirme a existência do arquivo : "_s +
                                program + u' ');
        return;
    }
    try {
        platform::startDetached(program, {g.config.Gaveta, u"I"_s, u"S"_s});
    } catch (const platform::Error& error) {
        g.prompts.ExibeMensagem(u"Não foi possível inicializar a gaveta !"_s, error.message());
    }
}

} // namespace receipts
