/*
 * Turns printer settings and payloads into command bytes; nothing here sends them. The helpers at
 * the top build the pieces that several dialects share, and the functions below them vary type
 * codes, ranges and order. Sizes and options come from the printer's Config members, while the
 * style commands and dieboldQrCode also read its current state, which therefore has to match what
 * was sent before. The logo functions mostly work by placing closures in a model's command set.
 * Keys that a logo command cannot take end in EPosPrinterException.
 */
#include "printing/escpos/builders.h"

#include "printing/escpos/bytes.h"
#include "printing/pos_printer.h"

namespace printing::builders {
namespace {

using enum FontStyle;

/// The one command that sets every style in `bits` at once. Other styles have their own commands.
QByteArray printMode(Printer printer, FontStyle style, bool on, const std::map<FontStyle, int>& extraBits)
{
    // Bit position of each style in the mode byte. The insert below keeps entries that already
    // exist, so `extraBits` can add styles but not move one.
    std::map<FontStyle, int> bits = {{Condensed, 0}, {Bold, 3}, {DoubleHeight, 4}, {Expanded, 5}, {Underline, 7}};
    bits.insert(extraBits.begin(), extraBits.end());
    const TPdvPosComandos& commands = printer.commandSet().Cmd;
    if (!bits.contains(style))
        return commands.style(style, on);

    // The command restates every style in the table, so those already on must go in again or they
    // would be switched off. Bold switched on while Expanded is on gives 1<<3 | 1<<5 = 0x28. This
    // is a copy; the printer's state does not change here.
    FontStyles styles = printer.state().EstiloFonte;
    styles.erase(style);
    if (on)
        styles.insert(style);
    int mode = 0;
    for (const auto& [each, bit] : bits)
        mode |= int(styles.contains(each)) << bit;
    QByteArray command = "1B 21"_hex + byte(mode);
    // The mode command switches these two off.
    for (const FontStyle kept : {Inverted, Italic}) {
        // With a bit in the table, as Italic has for customStyle, the style is already in the mode
        // byte and needs no command of its own.
        if (styles.contains(kept) && !bits.contains(kept))
            command += commands.style(kept, true);
    }
    return command;
}

QByteArray longerPulse(Printer printer)
{
    // For drawer commands with room for one pulse time only: the larger setting covers both.
    return byte(std::max<int>(printer.ConfigGaveta.TempoON, printer.ConfigGaveta.TempoOFF));
}

int settingOr(int setting, int fallback, int lowest, int highest)
{
    // Zero means "not set" and gives the fallback; other values are forced into the range. For a
    // height with fallback 50 and range 1 to 255, 0 gives 50 and 300 gives 255.
    return setting == 0 ? fallback : std::clamp(setting, lowest, highest);
}

bool isCode128(const QString& tag)
{
    return tag.startsWith(u"<code128");
}

QByteArray barcodeCommand(Printer printer, int type, const QByteArray& code)
{
    const TPdvECFConfigBarras& config = printer.ConfigBarras;
    // The length is sent as a single byte, so the data is cut at 255 to keep count and content in
    // step.
    const QByteArray data = code.left(255);
    // Width, height and the text below the bars are separate commands. They go first because they
    // apply to the barcode that follows.
    return "1D 77"_hex + byte(settingOr(config.LarguraLinha, 2, 1, 4)) + "1D 68"_hex +
           byte(settingOr(config.Altura, 50, 1, 255)) + "1D 48"_hex + byte(config.MostrarCodigo ? 2 : 0) + "1D 6B"_hex +
           byte(type) + byte(data.size()) + data;
}

QByteArray packedDigits(QByteArray digits)
{
    // Subset C holds two digits in a byte, so the count must be even: "12345" becomes "012345" and
    // then the bytes 1, 23 and 45. A pair that is not a number becomes 0.
    if (digits.size() % 2 != 0)
        digits.prepend('0');
    QByteArray packed;
    for (qsizetype i = 0; i < digits.size(); i += 2)
        packed += byte(digits.mid(i, 2).toInt());
    return packed;
}

QByteArray digit(int value)
{
    // The ASCII digit, not the raw value; this holds for 0 to 9 only.
    return byte('0' + value);
}

QByteArray levelLetter(Printer printer)
{
    // ErrorLevel is an index and must be 0 to 3: 0 gives L, 3 gives H.
    return byte("LMQH"[printer.ConfigQRCode.ErrorLevel]);
}

/// One function of the two-dimensional code command, whose first byte is GS or, on some models, ESC.
QByteArray qrFunction(char function, const QByteArray& parameters, char lead = 0x1D)
{
    // The length also counts the '1' and the function byte, hence the + 2. Function 'E' with one
    // parameter byte has length 3, sent as 03 00.
    return byte(lead) + "(k" + word(parameters.size() + 2) + '1' + function + parameters;
}

QByteArray qrBody(Printer printer, const QByteArray& data, char lead = 0x1D)
{
    const TPdvConfigQRCode& config = printer.ConfigQRCode;
    // The order matters: 'C' and 'E' set module size and error level, 'P' stores the data, and 'Q'
    // prints what is stored.
    return qrFunction('C', byte(config.LarguraModulo), lead) + qrFunction('E', digit(config.ErrorLevel), lead) +
           qrFunction('P', '0' + data, lead) + qrFunction('Q', "0", lead);
}

QByteArray graphicsFunction(const QByteArray& body)
{
    // The short form has a two-byte length. A body of 70000 bytes (0x11170) needs the long form,
    // whose four length bytes are then 70 11 01 00.
    if (body.size() <= 0xFFFF)
        return "1D 28 4C"_hex + word(body.size()) + body;
    return "1D 38 4C"_hex + word(body.size()) + word(body.size() >> 16) + body;
}

QByteArray columnBands(Printer printer, const Raster& raster, const QByteArray& afterBand)
{
    const TPdvPosPrinterClass& model = printer.commandSet();
    // The spacing of 16 is meant for the bands alone. The return line puts the configured spacing
    // back, or the text after the picture would keep this one.
    QByteArray command = model.ComandoEspacoLinhas(16);
    // A column takes three bytes, so a band of 1152 bytes announces 384 columns, sent as 80 01.
    for (const QByteArray& band : ConverterRasterParaColunas(raster, 3))
        command += "1B 2A 21"_hex + word(band.size() / 3) + band + afterBand;
    return command + model.ComandoEspacoLinhas(printer.EspacoEntreLinhas);
}

QByteArray keyBytes(const TPdvConfigLogo& logo)
{
    return byte(logo.KeyCode1) + byte(logo.KeyCode2);
}

int numberInKeys(const TPdvConfigLogo& logo, int fallback)
{
    bool isNumber = false;
    // The two keys are read as the characters of one decimal number: '1' and '2' give 12. Keys
    // that do not form a number give the fallback.
    const int number = keyBytes(logo).replace('\0', ' ').toInt(&isNumber);
    return isNumber ? number : fallback;
}

int legacyKey(const TPdvConfigLogo& logo)
{
    // The character '1' and the plain value 1 both mean logo 1.
    return logo.KeyCode1 >= '0' && logo.KeyCode1 <= '9' ? logo.KeyCode1 - '0' : int(logo.KeyCode1);
}

QByteArray printLegacyLogo(const TPdvConfigLogo& logo, int key)
{
    // The command can only double. FatorX 3 with FatorY 1 gives mode 1, and both above 1 give mode
    // 3.
    return "1C 70"_hex + byte(key) + byte((logo.FatorX > 1 ? 1 : 0) + (logo.FatorY > 1 ? 2 : 0));
}

QByteArray storeLegacyLogo(const TPdvConfigLogo& logo, const Raster& raster)
{
    // The command below defines a set of exactly one logo, which gets number 1, so no other key
    // can be honoured.
    if (legacyKey(logo) != 1) {
        throw EPosPrinterException(
            u"PdvPosPrinter gravando Logo em modo Legado (FS q), somente aceita a posição \"1\""_s);
    }
    // Width and height are counted in units of eight dots, rounded up: 200 by 100 dots is sent as
    // 25 and 13.
    return "1C 71 01"_hex + word((raster.width + 7) / 8) + word((raster.height + 7) / 8) +
           ConverterRasterParaColunas(raster, 0).value(0);
}

/// The legacy store has no erasing: a blank picture takes the logo's place.
Raster blankLogo()
{
    // Eight rows of one zero byte each, the smallest picture that fills a whole unit in both
    // directions.
    return {QByteArray(8, 0), 8, 8};
}

} // namespace

QByteArray epsonStyle(Printer printer, FontStyle style, bool on)
{
    return printMode(printer, style, on, {});
}

QByteArray customStyle(Printer printer, FontStyle style, bool on)
{
    return printMode(printer, style, on, {{Italic, 6}});
}

QByteArray sunmiStyle(Printer printer, FontStyle style, bool on)
{
    // FontB and Condensed share bit 0, so the bit stays set until both styles are off.
    return printMode(printer, style, on, {{FontB, 0}, {Italic, 6}});
}

QByteArray epsonDrawer(Printer printer, int drawer)
{
    // Drawer numbers up to 1 select output 0, and higher ones output 1.
    return "1B 70"_hex + byte(drawer > 1) + byte(printer.ConfigGaveta.TempoON) + byte(printer.ConfigGaveta.TempoOFF);
}

QByteArray starDrawer(Printer printer, int)
{
    // The drawer number has no effect here. The off time is sent in steps of 31 with the remainder
    // dropped, so 200 gives 6.
    return "10 14 01"_hex + byte(printer.ConfigGaveta.SinalInvertido) + byte(printer.ConfigGaveta.TempoOFF / 31);
}

QByteArray bematechDrawer(Printer printer, int drawer)
{
    return (drawer > 1 ? "1B 80"_hex : "1B 76"_hex) + longerPulse(printer);
}

QByteArray voxDrawer(Printer printer, int)
{
    return "1B 76 6E"_hex + longerPulse(printer);
}

QByteArray epsonBarcode(Printer printer, const QString& tag, const QByteArray& code)
{
    if (tag == u"<code128c>")
        return barcodeCommand(printer, 'I', "{C" + packedDigits(code));
    // A code that starts with '{' brings its own subset prefix and goes out unchanged. Otherwise
    // <code128a> gets subset A, and the remaining Code 128 tags get B.
    if (isCode128(tag))
        return barcodeCommand(printer, 'I', code.startsWith('{') ? code : (tag == u"<code128a>" ? "{A" : "{B") + code);
    static const QStringList typesFromA =
        u"<upca> <upce> <ean13> <ean8> <code39> <inter> <codabar> <code93>"_s.split(u' ');
    // The place in the list gives the type letter: <ean13> is third and becomes 'C'. Reordering
    // the list changes the symbology. An unknown tag returns the bare code, which prints as text.
    const qsizetype type = typesFromA.indexOf(tag);
    return type < 0 ? code : barcodeCommand(printer, int('A' + type), code);
}

QByteArray subsetlessBarcode(Printer printer, const QString& tag, const QByteArray& code)
{
    // Drops a two-byte prefix such as "{B", which would otherwise end up in the barcode.
    if (isCode128(tag))
        return barcodeCommand(printer, 'I', code.startsWith('{') ? code.mid(2) : code);
    return epsonBarcode(printer, tag, code);
}

QByteArray darumaBarcode(Printer printer, const QString& tag, const QByteArray& code)
{
    static const QStringList typesFromOne =
        u"<ean13> <ean8> <std> <inter> <code128> <code39> <code93> <upca> <codabar> <msi> <code11>"_s.split(u' ');
    // Types count from 1, so a tag that is not found (-1) becomes 0. All the Code 128 tags share
    // one entry, type 5.
    const qsizetype type = typesFromOne.indexOf(isCode128(tag) ? u"<code128>"_s : tag) + 1;
    if (type == 0)
        return code;
    const TPdvECFConfigBarras& config = printer.ConfigBarras;
    // No length is sent; the zero byte at the end closes the code.
    return "1B 62"_hex + byte(type) + byte(settingOr(config.LarguraLinha, 2, 2, 5)) +
           byte(settingOr(config.Altura, 50, 50, 200)) + byte(config.MostrarCodigo) + code + byte(0);
}

QByteArray epsonQrCode(Printer printer, const QByteArray& data)
{
    return qrFunction('A', digit(printer.ConfigQRCode.Tipo) + byte(0)) + qrBody(printer, data);
}

QByteArray sunmiQrCode(Printer printer, const QByteArray& data)
{
    return qrFunction('A', word(0)) + qrBody(printer, data);
}

QByteArray customQrCode(Printer printer, const QByteArray& data)
{
    const TPdvConfigQRCode& config = printer.ConfigQRCode;
    // This dialect sends the error level as a raw number instead of an ASCII digit, and uses '1'
    // where qrBody has '0'. A Tipo of 2 is sent as 0, anything else as 1.
    return qrFunction('A', byte(config.Tipo != 2)) + qrFunction('B', byte(std::max<int>(2, config.LarguraModulo))) +
           qrFunction('E', byte(config.ErrorLevel)) + qrFunction('P', '1' + data) + qrFunction('Q', "1");
}

QByteArray dieboldQrCode(Printer printer, const QByteArray& data)
{
    constexpr char escape = 0x1B;
    // The alignment is taken from the printer's state at the time of building, so it must be set
    // before this call.
    return qrFunction('B', digit(printer.state().Alinhamento != Alignment::Left), escape) +
           qrBody(printer, data, escape);
}

QByteArray datecsQrCode(Printer printer, const QByteArray& data)
{
    // Error levels count from 1 here, and modules wider than 14 are reduced to 14.
    return "1D 53 00 1D 51 06"_hex + byte(std::min<int>(14, printer.ConfigQRCode.LarguraModulo)) +
           byte(printer.ConfigQRCode.ErrorLevel + 1) + word(data.size()) + data;
}

QByteArray zjiangQrCode(Printer printer, const QByteArray& data)
{
    return "1B 5A 00"_hex + levelLetter(printer) + byte(std::min<int>(8, printer.ConfigQRCode.LarguraModulo)) +
           word(data.size()) + data;
}

QByteArray bematechQrCode(Printer printer, const QByteArray& data)
{
    return "1D 6B 51"_hex + byte(printer.ConfigQRCode.ErrorLevel) + byte(printer.ConfigQRCode.LarguraModulo * 2) +
           "00 01"_hex + word(data.size()) + data;
}

QByteArray voxQrCode(Printer printer, const QByteArray& data)
{
    return "1D 6F 00"_hex + byte(printer.ConfigQRCode.LarguraModulo) + byte(0) + byte(printer.ConfigQRCode.Tipo) +
           "1D 6B 0B"_hex + levelLetter(printer) + "A," + data + byte(0);
}

QByteArray darumaQrCode(Printer printer, const QByteArray& data)
{
    // Above 256 bytes the smallest module is 4 instead of 3, and level 0 becomes 'M' instead of a
    // zero byte. For 300 bytes with width 3 and level 0, the command carries length 302, width 4
    // and 'M'.
    const bool isLong = data.size() > 256;
    const QByteArray level = printer.ConfigQRCode.ErrorLevel > 0 ? levelLetter(printer) : byte(isLong ? 'M' : 0);
    return "1B 81"_hex + word(data.size() + 2) +
           byte(std::clamp<int>(printer.ConfigQRCode.LarguraModulo, isLong ? 4 : 3, 7)) + level + data;
}

QByteArray epsonRegion(Printer printer)
{
    const TPdvConfigModoPagina& region = printer.ConfigModoPagina;
    // The printer's direction numbers run the other way round: 1 becomes 3 and 3 becomes 1, while
    // 0 and 2 stay.
    return "1B 54"_hex + byte((4 - region.Direcao) % 4) +
           printer.commandSet().ComandoEspacoLinhas(region.EspacoEntreLinhas) + "1B 57"_hex + word(region.Esquerda) +
           word(region.Topo) + word(region.Largura) + word(region.Altura);
}

QByteArray epsonPosition(Printer, int x, int y)
{
    return "1B 24"_hex + word(x) + "1D 24"_hex + word(y);
}

QByteArray epsonRaster(Printer printer, const Raster& raster)
{
    // KeyCode2 also decides about pictures: zero selects the older column commands, as it does for
    // logos in useEpsonLogos.
    if (printer.ConfigLogo.KeyCode2 == 0)
        return columnRaster(printer, raster);
    // The first command only loads the picture into the print buffer; the second one prints it.
    return graphicsFunction("30 70 30 01 01 31"_hex + word(raster.width) + word(raster.height) + raster.bytes) +
           graphicsFunction("30 32"_hex);
}

QByteArray columnRaster(Printer printer, const Raster& raster)
{
    return columnBands(printer, raster, "\n"_ba);
}

QByteArray columnRasterWithoutFeeds(Printer printer, const Raster& raster)
{
    return columnBands(printer, raster, {});
}

void requirePrintableKeys(const TPdvConfigLogo& logo)
{
    for (const auto& [name, key] : {std::pair(u"KeyCode1"_s, logo.KeyCode1), {u"KeyCode2"_s, logo.KeyCode2}}) {
        if (key < 32 || key > 126)
            throw EPosPrinterException(name + u" deve estar entre 32 a 126"_s);
    }
}

ValidarKeyCodes requireFirstKey(const QString& maker)
{
    // The closure holds its own copy of `maker`, as it outlives this call inside the model.
    return [maker](const TPdvConfigLogo& logo) {
        if (logo.KeyCode1 != 1 || logo.KeyCode2 != 0)
            throw EPosPrinterException(maker + u" apenas aceitas KeyCode1=1, KeyCode2=0"_s);
    };
}

void useEpsonLogos(TPdvPosPrinterClass& model, const ValidarKeyCodes& validate)
{
    // Every keyed command passes through here, so printing and erasing refuse bad keys just as
    // storing does. The legacy branches below skip this check.
    const auto keyed = [validate](char function, const TPdvConfigLogo& logo, const QByteArray& parameters) {
        validate(logo);
        return graphicsFunction("0"_ba + function + parameters);
    };
    model.ComandoImprimirLogo = [keyed](Printer printer) {
        const TPdvConfigLogo& logo = printer.ConfigLogo;
        if (logo.KeyCode2 == 0)
            return printLegacyLogo(logo, legacyKey(logo));
        return keyed('E', logo, keyBytes(logo) + byte(logo.FatorX) + byte(logo.FatorY));
    };
    model.GravarLogoRasterStr = [keyed](Printer printer, const Raster& raster) {
        const TPdvConfigLogo& logo = printer.ConfigLogo;
        if (logo.KeyCode2 == 0)
            return storeLegacyLogo(logo, raster);
        return keyed('C', logo,
                     '0' + keyBytes(logo) + byte(1) + word(raster.width) + word(raster.height) + '1' + raster.bytes);
    };
    model.ApagarLogo = [keyed](Printer printer) {
        const TPdvConfigLogo& logo = printer.ConfigLogo;
        // In legacy mode, erasing overwrites the logo and so throws for any key but 1, like
        // storing.
        return logo.KeyCode2 == 0 ? storeLegacyLogo(logo, blankLogo()) : keyed('B', logo, keyBytes(logo));
    };
}

void useBematechLogos(TPdvPosPrinterClass& model)
{
    const auto store = [](Printer printer, const Raster& raster) {
        // Storing is stricter than printing: KeyCode1 must be the value 1, and the character '1'
        // is refused.
        requireFirstKey(u"Bematech"_s)(printer.ConfigLogo);
        return storeLegacyLogo(printer.ConfigLogo, raster);
    };
    model.ComandoImprimirLogo = [](Printer printer) {
        const TPdvConfigLogo& logo = printer.ConfigLogo;
        // With both keys in use they form the number, so '1' and '2' print logo 12; keys that are
        // not a number print logo 1.
        return printLegacyLogo(logo, logo.KeyCode2 == 0 ? legacyKey(logo) : numberInKeys(logo, 1));
    };
    model.GravarLogoRasterStr = store;
    model.ApagarLogo = [store](Printer printer) { return store(printer, blankLogo()); };
}

QByteArray dieboldLogo(Printer printer)
{
    // Keys that are not a number select logo 0, and 12 is reduced to 9.
    return "1D 30 39"_hex + byte(std::clamp(numberInKeys(printer.ConfigLogo, 0), 0, 9));
}

} // namespace printing::builders
