// Each printer model as its differences from the plain text model, or from the model that it imitates.
#include "platform/port.h"
#include "printing/escpos/builders.h"
#include "printing/escpos/bytes.h"
#include "printing/escpos/enquiries.h"
#include "printing/escpos/tag_set.h"
#include "printing/pos_printer.h"

namespace printing {
namespace {

using namespace builders;
using namespace enquiries;
using enum FontStyle;
using Model = TPdvPosPrinterClass;

// The list must have exactly one blank between tags, since split keeps empty parts and a double
// blank would add an empty entry. A list continued on a second source line therefore ends its
// first piece with a blank.
QStringList tags(const QString& list)
{
    return list.split(u' ');
}

// Takes the model by value and hands the copy back, so a printer that imitates another starts from
// a full set of its commands and differs just in what is assigned afterwards.
Model named(Model model, const QString& name)
{
    model.Nome = name;
    return model;
}

/// What the three families of command sets agree on.
Model escapeSequences(const QString& name)
{
    Model model = named({}, name);
    // A reference into the model, so what is assigned through it is part of the value returned.
    TPdvPosComandos& c = model.Cmd;
    c.AlinhamentoEsquerda = "1B 61 00"_hex;
    c.AlinhamentoCentro = "1B 61 01"_hex;
    c.AlinhamentoDireita = "1B 61 02"_hex;
    c.EspacoPadrao = "1B 32"_hex;
    c.DefineEspaco = "1B 33"_hex;
    c.Zera = "1B 40"_hex;
    return model;
}

// The base of diebold, customPos, posStar, gPrinter, datecs and sunmi, and of zJiang through
// gPrinter. A command changed here changes in all of them, save where they assign their own.
Model epson()
{
    Model model = escapeSequences(u"EscPosEpson"_s);
    TPdvPosComandos& c = model.Cmd;
    c.Beep = "1B 28 41 05 00 61 64 01 32 32"_hex;
    c.CorteParcial = "1D 56 01"_hex;
    c.CorteTotal = "1D 56 00"_hex;
    c.FonteNormal = "1B 21 00"_hex;
    // Each style has the bytes that turn it on, then those that turn it off. Expanded and
    // DoubleHeight share the size command 1D 21, whose one byte holds both width and height: 10 is
    // wide, 01 is tall, and 00 ends both at once.
    c.Estilos = {
        {Condensed, {"0F"_hex, "12"_hex}},
        {Expanded, {"1D 21 10"_hex, "1D 21 00"_hex}},
        {Bold, {"1B 45 01"_hex, "1B 45 00"_hex}},
        {Underline, {"1B 2D 01"_hex, "1B 2D 00"_hex}},
        {Inverted, {"1D 42 01"_hex, "1D 42 00"_hex}},
        {FontB, {"1B 4D 01"_hex, "1B 4D 00"_hex}},
        {DoubleHeight, {"1D 21 01"_hex, "1D 21 00"_hex}},
    };
    c.LigaModoPagina = "1B 4C"_hex;
    c.DesligaModoPagina = "1B 53"_hex;
    c.ImprimePagina = "1B 0C"_hex;
    // The italic tags are listed because Estilos has no Italic entry here. A model that adds one
    // must also assign a list without them, as diebold does.
    model.TagsNaoSuportadas = tags(u"<msi> <i> </i>"_s);
    // The number after 1B 74 belongs to the model, not to the code page: pc437 is 00 here but 03
    // for bematech. A page without an entry gets no selecting command.
    model.codePages = {{pc437, "1B 74 00"_hex},
                       {pc850, "1B 74 02"_hex},
                       {pc852, "1B 74 12"_hex},
                       {pc860, "1B 74 03"_hex},
                       {pc1252, "1B 74 10"_hex}};
    model.ComandoEstiloFonte = epsonStyle;
    model.ComandoCodigoBarras = epsonBarcode;
    model.ComandoQRCode = epsonQrCode;
    model.ComandoAbrirGaveta = epsonDrawer;
    model.ComandoRegiaoModoPagina = epsonRegion;
    model.ComandoPosicaoModoPagina = epsonPosition;
    model.ComandoImagemRaster = epsonRaster;
    useEpsonLogos(model, requirePrintableKeys);
    model.LerStatus = epsonStatus;
    model.LerInfo = epsonInformation;
    return model;
}

// Clears the commands and lists the tags together, so that the two stay in agreement. The tags are
// appended, so a model that assigns its own TagsNaoSuportadas must do that before calling this, or
// the additions are lost.
void dropPageMode(Model& model)
{
    model.Cmd.LigaModoPagina = model.Cmd.DesligaModoPagina = model.Cmd.ImprimePagina = {};
    model.TagsNaoSuportadas += tags(u"<mp> </mp> </mp_imprimir> <mp_direcao> <mp_esquerda> <mp_topo> <mp_largura> "
                                    "<mp_altura> <mp_espaco> </mp_configurar>"_s);
}

/// These printers start in a double-byte mode, which must be left before a code page counts.
void leaveDoubleByteMode(Model& model)
{
    // Indexing creates an entry for a page that had none, so pcNone and pcUTF8 come to send 1C 2E
    // alone, while epson's pc850 becomes 1C 2E 1B 74 02. A second call would prepend the bytes
    // again.
    for (const TPdvPosPaginaCodigo page : {pcNone, pc437, pc850, pc852, pc860, pcUTF8, pc1252})
        model.codePages[page].prepend("1C 2E"_hex);
}

Model diebold()
{
    Model model = named(epson(), u"EscDiebold"_s);
    model.Cmd.Estilos[Expanded].Desliga = "1B 21 00"_hex;
    model.Cmd.Estilos[Italic] = {"1B 34"_hex, "1B 35"_hex};
    // Assigned rather than appended, which drops the italic tags inherited from epson, now that
    // Italic has its commands.
    model.TagsNaoSuportadas = tags(u"<msi> <code128c>"_s);
    model.ComandoCodigoBarras = subsetlessBarcode;
    model.ComandoQRCode = dieboldQrCode;
    model.ComandoImprimirLogo = dieboldLogo;
    // A fixed answer; the printer is not asked.
    model.LerInfo = [](TPdvPosPrinter&) { return QStringList{u"Fabricante=Diebold"_s}; };
    return model;
}

Model customPos()
{
    // The return type is spelled out because the body only throws, and the callbacks below must
    // return bytes. They capture it by copy, since they outlive this function.
    const auto refuse = [](const QString& command) -> QByteArray {
        throw EPosPrinterException(u"Comando %1 ainda não suportado na CustomPos"_s.arg(command));
    };
    Model model = named(epson(), u"EscCustomPos"_s);
    model.Cmd.Beep = {};
    model.Cmd.CorteTotal = "1B 69"_hex;
    model.Cmd.CorteParcial = "1B 6D"_hex;
    // Without the entry, TPdvPosComandos::style gives empty bytes for Condensed.
    model.Cmd.Estilos.erase(Condensed);
    model.TagsNaoSuportadas = tags(u"<msi> </beep>"_s);
    dropPageMode(model);
    model.ComandoEstiloFonte = customStyle;
    model.ComandoQRCode = customQrCode;
    model.ComandoRegiaoModoPagina = {};
    model.ComandoImagemRaster = columnRaster;
    useEpsonLogos(model, requireFirstKey(u"Custom"_s));
    // Assigned after useEpsonLogos, so that these refusals have the last word.
    model.GravarLogoRasterStr = [refuse](Printer, const Raster&) { return refuse(u"GravarLogoRasterStr"_s); };
    model.ApagarLogo = [refuse](Printer) { return refuse(u"ApagarLogo"_s); };
    model.LerInfo = customInformation;
    return model;
}

Model posStar()
{
    Model model = named(epson(), u"EscPosStar"_s);
    model.Cmd.Beep = "1B 1D 07 01 02 05"_hex;
    leaveDoubleByteMode(model);
    model.ComandoAbrirGaveta = starDrawer;
    model.ComandoImagemRaster = columnRasterWithoutFeeds;
    model.LerStatus = starStatus;
    model.LerInfo = starInformation;
    return model;
}

Model gPrinter()
{
    Model model = named(epson(), u"EscGPrinter"_s);
    model.Cmd.Beep = "1B 42 01 03"_hex;
    return model;
}

Model zJiang()
{
    Model model = named(gPrinter(), u"EscZJiang"_s);
    // The same bytes as the partial cut inherited from epson, so both kinds of cut do the same on
    // this model.
    model.Cmd.CorteTotal = "1D 56 01"_hex;
    dropPageMode(model);
    model.ComandoQRCode = zjiangQrCode;
    useEpsonLogos(model, requireFirstKey(model.Nome));
    return model;
}

Model datecs()
{
    Model model = named(epson(), u"EscDatecs"_s);
    model.Cmd.Beep = "07"_hex;
    model.ComandoQRCode = datecsQrCode;
    useEpsonLogos(model, requireFirstKey(model.Nome));
    model.LerInfo = datecsInformation;
    return model;
}

Model sunmi()
{
    Model model = named(epson(), u"EscSunmi"_s);
    model.Cmd.Beep = "1B 1D 07 31 02 05"_hex;
    // Selects the normal font straight after the reset, with the bytes that turn FontB off in
    // epson's table.
    model.Cmd.Zera = "1B 40 1B 4D 00"_hex;
    model.Cmd.Estilos.erase(Condensed);
    // Appended, so the entries inherited from epson stay. The logo builders are emptied below to
    // match these tags.
    model.TagsNaoSuportadas += tags(u"</logo> <logo_kc1> <logo_kc2> <logo_fatorx> <logo_fatory>"_s);
    leaveDoubleByteMode(model);
    model.ComandoEstiloFonte = sunmiStyle;
    model.ComandoQRCode = sunmiQrCode;
    model.ComandoImagemRaster = columnRasterWithoutFeeds;
    model.ComandoImprimirLogo = model.ApagarLogo = {};
    model.GravarLogoRasterStr = {};
    model.LerInfo = sunmiInformation;
    return model;
}

// Starts from the shared sequences and not from epson, so whatever is not assigned here stays
// empty, page mode included.
Model bematech()
{
    Model model = escapeSequences(u"EscBematech"_s);
    TPdvPosComandos& c = model.Cmd;
    c.Beep = "1B 28 41 04 00 01 02 01 00"_hex;
    c.CorteParcial = "1B 6D"_hex;
    c.CorteTotal = "1B 77"_hex;
    // Three commands in a row. The last two are those that turn off Condensed or FontB, and
    // Italic, in the table below.
    c.FonteNormal = "1B 21 00 1B 48 1B 35"_hex;
    c.Estilos = {
        {Condensed, {"1B 0F"_hex, "1B 48"_hex}},
        {Expanded, {"1B 57 01"_hex, "1B 57 00"_hex}},
        {Bold, {"1B 45"_hex, "1B 46"_hex}},
        {Underline, {"1B 2D 01"_hex, "1B 2D 00"_hex}},
        {Italic, {"1B 34"_hex, "1B 35"_hex}},
        {FontB, {"1B 0F"_hex, "1B 48"_hex}},
        {DoubleHeight, {"1B 64 01"_hex, "1B 64 00"_hex}},
    };
    model.TagsNaoSuportadas = tags(u"<msi> <code128c> <mp>"_s);
    // ComandoInicializacao sends this ahead of the line spacing and the code page.
    model.preamble = "1D F9 20 00"_hex;
    model.codePages = {
        {pc437, "1B 74 03"_hex}, {pc850, "1B 74 02"_hex}, {pc860, "1B 74 04"_hex}, {pcUTF8, "1B 74 08"_hex}};
    model.ComandoCodigoBarras = subsetlessBarcode;
    model.ComandoQRCode = bematechQrCode;
    model.ComandoAbrirGaveta = bematechDrawer;
    model.ComandoImagemRaster = columnRaster;
    useBematechLogos(model);
    model.LerStatus = bematechStatus;
    model.LerInfo = bematechInformation;
    return model;
}

// Everything not assigned here is bematech's, LerInfo and the preamble included.
Model vox()
{
    Model model = named(bematech(), u"EscElgin"_s);
    model.ComandoQRCode = voxQrCode;
    model.ComandoAbrirGaveta = voxDrawer;
    model.LerStatus = voxStatus;
    return model;
}

constexpr double olderDarumaRatio = 0.8421;

// The command is followed by 40 characters, of which only the 31st depends on the model: 30 before
// it and 9 after it are fixed.
QByteArray darumaConfiguration(bool olderModel)
{
    return "1B C6"_hex + QByteArray(30, 'X') + (olderModel ? '1' : '0') + QByteArray(9, 'X');
}

/// A printer that can be asked is configured at once, for its model; any other, by each initialisation.
void configureDaruma(TPdvPosPrinter& printer, Model& model)
{
    // Set before anything can return or throw, so that a printer which cannot be asked still gets
    // a configuration from ComandoInicializacao.
    model.preamble = darumaConfiguration(true);
    const platform::PortKind kind = platform::portKind(printer.Porta);
    if (kind != platform::PortKind::Serial && kind != platform::PortKind::Tcp)
        return;
    const QStringList information = darumaInformation(printer);
    // A missing or unreadable value converts to 0, which leaves the configured columns as they
    // are.
    if (const int columns = valueOf(information, u"Colunas"_s).toInt())
        printer.ColunasFonteNormal = columns;
    // Without an answer the number is 0, so the printer counts as an older model, in line with the
    // preamble above.
    const bool olderModel = valueOf(information, u"Modelo"_s).toInt() <= 20000;
    model.RazaoColunaFonte.Condensada = olderModel ? olderDarumaRatio : 0.75;
    printer.transmit(darumaConfiguration(olderModel));
    // The configuration has just been sent, so later initialisations need not repeat it. Should
    // transmit throw, the preamble stays and they still send it.
    model.preamble.clear();
}

Model daruma()
{
    Model model = escapeSequences(u"EscDaruma"_s);
    TPdvPosComandos& c = model.Cmd;
    c.Beep = "07"_hex;
    c.AlinhamentoEsquerda = "1B 6A 00"_hex;
    c.AlinhamentoCentro = "1B 6A 01"_hex;
    c.AlinhamentoDireita = "1B 6A 02"_hex;
    // Both kinds of cut share one command, so </corte_parcial> and </corte_total> act alike.
    c.CorteParcial = c.CorteTotal = "1B 6D"_hex;
    c.FonteNormal = "1B 21 00 12"_hex;
    c.Estilos = {
        {Condensed, {"1B 0F"_hex, "12"_hex}},
        {Expanded, {"1B 57 01"_hex, "1B 57 00"_hex}},
        {Bold, {"1B 45"_hex, "1B 46"_hex}},
        {Underline, {"1B 2D 01"_hex, "1B 2D 00"_hex}},
        {Italic, {"1B 34 01"_hex, "1B 34 00"_hex}},
        {FontB, {"1B 0F"_hex, "14"_hex}},
        {DoubleHeight, {"1B 77 01"_hex, "1B 77 00"_hex}},
    };
    model.RazaoColunaFonte.Condensada = olderDarumaRatio;
    model.TagsNaoSuportadas = tags(u"<code128c> <mp>"_s);
    // Holds until configureDaruma has learnt the real model.
    model.preamble = darumaConfiguration(true);
    model.ComandoCodigoBarras = darumaBarcode;
    model.ComandoQRCode = darumaQrCode;
    // The number of the drawer is ignored.
    model.ComandoAbrirGaveta = [](Printer, int) { return "1B 70"_hex; };
    model.ComandoImprimirLogo = [](Printer) { return "16 08 16 09"_hex; };
    model.ConfigurarNaAtivacao = configureDaruma;
    model.LerStatus = darumaStatus;
    model.LerInfo = darumaInformation;
    return model;
}

/// A dot-matrix printer, whose normal print is the condensed one.
Model epsonP2()
{
    Model model = named({}, u"EscEpsonP2"_s);
    TPdvPosComandos& c = model.Cmd;
    c.EspacoPadrao = "1B 32"_hex;
    c.DefineEspaco = "1B 30"_hex;
    c.FonteNormal = "0F"_hex;
    // The reset is followed by 0F, the same byte as FonteNormal, so that the printer comes back in
    // its condensed normal print.
    c.Zera = "1B 40 0F"_hex;
    c.Estilos = {
        {Condensed, {"0F"_hex, "12"_hex}},    {Expanded, {"1B 57 31"_hex, "1B 57 30"_hex}},
        {Bold, {"1B 47"_hex, "1B 48"_hex}},   {Underline, {"1B 2D 01"_hex, "1B 2D 00"_hex}},
        {Italic, {"1B 34"_hex, "1B 35"_hex}}, {FontB, {"0F"_hex, "12"_hex}},
    };
    // Alignment, cuts, drawer, beep and the barcode and QR code builders are never assigned above,
    // so their tags are listed here, with barcodeTags supplying every symbology that the tag set
    // knows.
    model.TagsNaoSuportadas =
        barcodeTags() + tags(u"<qrcode> <ad> <ae> <ce> <in> </in> </corte_parcial> </corte_total> "
                             "<logo_imprimir> </abre_gaveta> <abre_gaveta> </beep> <mp>"_s);
    return model;
}

Model plainText()
{
    Model model;
    model.RazaoColunaFonte = {1.0, 1.0};
    return model;
}

} // namespace

// A style that the model lacks gives empty bytes, not an error.
QByteArray TPdvPosComandos::style(FontStyle style, bool on) const
{
    const auto found = Estilos.find(style);
    if (found == Estilos.end())
        return {};
    return on ? found->second.Liga : found->second.Desliga;
}

// Zero means the printer's own spacing. Another value goes as one byte after DefineEspaco: 30 on
// epson gives 1B 33 1E. Without that command nothing is sent, since the bare byte would be printed
// or misread.
QByteArray TPdvPosPrinterClass::ComandoEspacoLinhas(int espaco) const
{
    if (espaco == 0)
        return Cmd.EspacoPadrao;
    return Cmd.DefineEspaco.isEmpty() ? QByteArray() : Cmd.DefineEspaco + byte(espaco);
}

// Each line is a blank followed by the line break, so 3 gives that pair three times. Zero or a
// negative count gives nothing.
QByteArray TPdvPosPrinterClass::ComandoPularLinhas(int linhas) const
{
    return QByteArray(' ' + Cmd.PulaLinha).repeated(linhas);
}

// On epson, spacing 0 and pc850 give 1B 32 1B 74 02, after any preamble.
QByteArray TPdvPosPrinterClass::ComandoInicializacao(const PrinterSettings& settings) const
{
    const auto page = codePages.find(settings.PaginaDeCodigo);
    return preamble + ComandoEspacoLinhas(settings.EspacoEntreLinhas) +
           (page == codePages.end() ? QByteArray() : page->second);
}

TPdvPosPrinterClass commandSetOf(TPdvPosPrinterModelo modelo)
{
    // Indexed by the value of the enumeration, so the order must follow TPdvPosPrinterModelo. The
    // assertion below catches a wrong count, but not two entries swapped.
    static constexpr std::array models = {plainText, epson,   bematech, daruma,   vox,    diebold, epsonP2,
                                          customPos, posStar, zJiang,   gPrinter, datecs, sunmi};
    static_assert(models.size() == ppExterno);
    // A value outside the range falls back to plain text. The model is built anew at each call, so
    // a caller may change its copy, as configureDaruma does.
    return models[modelo > ppTexto && modelo < ppExterno ? modelo : ppTexto]();
}

} // namespace printing
