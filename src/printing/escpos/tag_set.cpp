/*
 * Turns the tags of the receipt language into bytes for the printer in use. printerTags tells the
 * tag processor which tags exist and which enclose content; TraduzirTag and TraduzirTagBloco then
 * look up a function in static tables, and a block without one is taken as a barcode. The
 * functions ask printer.commandSet() at each call, so one set of tables serves every model. Simple
 * tags may also update PrinterState, while setting blocks change the printer's configuration and
 * print nothing, so they must come before the tags that they are to affect.
 */
#include "printing/escpos/tag_set.h"

#include "platform/encoding.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "printing/escpos/command_set.h"
#include "printing/pos_printer.h"
#include "printing/text_layout.h"

#include <QImage>
#include <QRegularExpression>

namespace printing {
namespace {

using Printer = TPdvPosPrinter;
using Simple = std::function<QByteArray(Printer&, PrinterState&)>;
using Block = std::function<QByteArray(Printer&, const QByteArray& content)>;
using Command = QByteArray TPdvPosComandos::*;

// Gives nothing for a page without an entry, such as pcNone. toCodePage then falls back to plain
// ASCII, and picture to Windows-1252.
std::optional<platform::CodePage> codePageOf(TPdvPosPaginaCodigo page)
{
    using enum platform::CodePage;
    static const std::map<TPdvPosPaginaCodigo, platform::CodePage> pages = {
        {pc437, Cp437}, {pc850, Cp850}, {pc852, Cp852}, {pc860, Cp860}, {pcUTF8, Utf8}, {pc1252, Windows1252}};
    return pages.contains(page) ? std::optional(pages.at(page)) : std::nullopt;
}

// Prefers the model's own builder and uses its table of styles otherwise. The state is changed
// only after the command is built, and the set follows the tag even when the model has no bytes
// for the style.
Simple style(FontStyle style, bool on)
{
    return [=](Printer& printer, PrinterState& state) {
        const TPdvPosPrinterClass& model = printer.commandSet();
        const QByteArray command =
            model.ComandoEstiloFonte ? model.ComandoEstiloFonte(printer, style, on) : model.Cmd.style(style, on);
        state.EstiloFonte.erase(style);
        if (on)
            state.EstiloFonte.insert(style);
        return command;
    };
}

// Takes a pointer to a member instead of the bytes, because the table of tags is built once while
// the command depends on the printer at hand. The effect is applied even where the model's command
// is empty.
Simple fixed(Command command, const std::function<void(PrinterState&)>& effect = {})
{
    return [=](Printer& printer, PrinterState& state) {
        if (effect)
            effect(state);
        return printer.commandSet().Cmd.*command;
    };
}

// Sends the printer's own alignment command and notes the alignment in the state, unlike the
// blocks <ae>, <ce> and <ad>, which pad the text with blanks.
Simple align(Command command, Alignment alignment)
{
    return fixed(command, [=](PrinterState& state) { state.Alinhamento = alignment; });
}

Simple rule(char character)
{
    // The repeated character fills one whole line; the lower bound keeps a negative column count
    // from reaching the constructor.
    return [=](Printer& printer, PrinterState&) { return QByteArray(std::max(printer.Colunas(), 0), character); };
}

QByteArray feed(Printer& printer, PrinterState&)
{
    return printer.commandSet().ComandoPularLinhas(printer.LinhasEntreCupons);
}

/// Without a kind, the one that the printer is set to.
Simple cut(std::optional<TPdvPosTipoCorte> kind)
{
    return [=](Printer& printer, PrinterState& state) {
        const TPdvPosComandos& commands = printer.commandSet().Cmd;
        // The paper is fed even when CortaPapel is off; only the cut itself is left out.
        QByteArray command = feed(printer, state);
        if (printer.CortaPapel)
            command += kind.value_or(printer.TipoCorte) == ctParcial ? commands.CorteParcial : commands.CorteTotal;
        return command;
    };
}

// Serves </zera> and </reset>. Both send Zera, but only the first goes on with the preamble,
// spacing and code page. The second leaves Inicializada false, which records that these have not
// been sent again.
Simple reset(bool initialise)
{
    return [=](Printer& printer, PrinterState& state) {
        // FontB stays in the set; all other styles leave it.
        std::erase_if(state.EstiloFonte, [](FontStyle style) { return style != FontStyle::FontB; });
        state.Inicializada = initialise;
        const TPdvPosPrinterClass& model = printer.commandSet();
        return QByteArray(model.Cmd.Zera + (initialise ? model.ComandoInicializacao(printer) : QByteArray()));
    };
}

QByteArray logo(Printer& printer, PrinterState&)
{
    return printer.ConfigLogo.IgnorarLogo ? QByteArray() : build(printer.commandSet().ComandoImprimirLogo, printer);
}

// Prints the page first and leaves the mode second. In the other order the Epson commands would
// discard the buffered page before it is printed.
QByteArray leavePageMode(Printer& printer, PrinterState& state)
{
    state.EmModoPagina = false;
    return printer.commandSet().Cmd.ImprimePagina + printer.commandSet().Cmd.DesligaModoPagina;
}

// Must have an entry for each tag that printerTags registers without content, because TraduzirTag
// calls what it finds here unchecked. Some names, such as </ae> and </abre_gaveta>, are also the
// closers of blocks: after an open <ae> the processor takes </ae> as its end, and only a lone
// </ae> gets here.
const QHash<QString, Simple>& simpleTags()
{
    using enum FontStyle;
    using C = TPdvPosComandos;
    static const QHash<QString, Simple> tags = {
        {u"<e>"_s, style(Expanded, true)},
        {u"</e>"_s, style(Expanded, false)},
        {u"<a>"_s, style(DoubleHeight, true)},
        {u"</a>"_s, style(DoubleHeight, false)},
        {u"<n>"_s, style(Bold, true)},
        {u"</n>"_s, style(Bold, false)},
        {u"<s>"_s, style(Underline, true)},
        {u"</s>"_s, style(Underline, false)},
        {u"<c>"_s, style(Condensed, true)},
        {u"</c>"_s, style(Condensed, false)},
        {u"<i>"_s, style(Italic, true)},
        {u"</i>"_s, style(Italic, false)},
        {u"<in>"_s, style(Inverted, true)},
        {u"</in>"_s, style(Inverted, false)},
        {u"</fb>"_s, style(FontB, true)},
        {u"</fa>"_s, style(FontB, false)},
        {u"</fn>"_s, fixed(&C::FonteNormal, [](PrinterState& state) { state.EstiloFonte.clear(); })},
        {u"</ae>"_s, align(&C::AlinhamentoEsquerda, Alignment::Left)},
        {u"</ce>"_s, align(&C::AlinhamentoCentro, Alignment::Centre)},
        {u"</ad>"_s, align(&C::AlinhamentoDireita, Alignment::Right)},
        {u"</linha_simples>"_s, rule('-')},
        {u"</linha_dupla>"_s, rule('=')},
        {u"</pular_linhas>"_s, feed},
        {u"</logo>"_s, logo},
        {u"</corte>"_s, cut(std::nullopt)},
        {u"</corte_parcial>"_s, cut(ctParcial)},
        {u"</corte_total>"_s, cut(ctTotal)},
        {u"</abre_gaveta>"_s, [](Printer& p, PrinterState&) { return build(p.commandSet().ComandoAbrirGaveta, p, 1); }},
        {u"</beep>"_s, fixed(&C::Beep)},
        {u"</zera>"_s, reset(true)},
        {u"</reset>"_s, reset(false)},
        {u"</lf>"_s, [](Printer& p, PrinterState&) { return p.commandSet().ComandoPularLinhas(1); }},
        {u"</cr>"_s, [](Printer&, PrinterState&) { return "\r"_ba; }},
        {u"<mp>"_s, fixed(&C::LigaModoPagina, [](PrinterState& state) { state.EmModoPagina = true; })},
        {u"</mp>"_s, leavePageMode},
        {u"</mp_imprimir>"_s, fixed(&C::ImprimePagina)},
        {u"</mp_configurar>"_s,
         [](Printer& p, PrinterState&) { return build(p.commandSet().ComandoRegiaoModoPagina, p); }},
    };
    return tags;
}

// Tells "0" from text that is no number, which toInt alone would also turn into 0.
std::optional<int> integerIn(const QByteArray& content)
{
    bool isNumber = false;
    const int number = content.toInt(&isNumber);
    return isNumber ? std::optional(number) : std::nullopt;
}

/// Fills the line with blanks, of which this many halves go before the content. Commands count as characters.
Block fill(int halvesBefore)
{
    return [=](Printer& printer, const QByteArray& content) {
        // In UTF-8 a byte of the form 10xxxxxx continues a character and takes no column of its
        // own. In the other pages each byte is one character.
        const auto startsCharacter = [&](char c) { return printer.PaginaDeCodigo != pcUTF8 || (c & 0xC0) != 0x80; };
        int room = std::max(printer.Colunas(), 0);
        QByteArray kept;
        for (const char c : content) {
            // Stops only where a new character would begin, so the last one that fits keeps all of
            // its bytes. With one column left, the two bytes C3 A9 are both kept, and what follows
            // is dropped.
            if (startsCharacter(c) && room == 0)
                break;
            room -= startsCharacter(c);
            kept += c;
        }
        // With 10 columns and "abc" the room is 7. Zero halves put all 7 blanks after the text,
        // one half puts 7 * 1 / 2 = 3 before and 4 after, and two halves put all 7 before.
        const int before = room * halvesBefore / 2;
        return QByteArray(QByteArray(before, ' ') + kept + QByteArray(room - before, ' '));
    };
}

/// Stores the content in a setting and prints nothing. What is not a number changes nothing.
template <class Group, class Value>
Block number(Group PrinterSettings::*group, Value Group::*member)
{
    return [=](Printer& printer, const QByteArray& content) {
        if (const auto value = integerIn(content))
            printer.*group.*member = *value;
        return QByteArray();
    };
}

// Accepts true and false in any case, and numbers, of which all but 0 mean yes. Any other content
// leaves the setting alone. The store is a plain function pointer, so the lambdas passed to it
// cannot capture.
Block yesOrNo(void (*store)(Printer&, bool))
{
    return [=](Printer& printer, const QByteArray& content) {
        const QByteArray word = content.trimmed().toLower();
        if (const auto value = integerIn(content); value || word == "true" || word == "false")
            store(printer, value ? *value != 0 : word == "true");
        return QByteArray();
    };
}

QByteArray direction(Printer& printer, const QByteArray& content)
{
    // Limits the number to the four directions, so 7 becomes 3 and -1 becomes 0. Unlike the number
    // blocks, content that is no number sets 0 here.
    printer.ConfigModoPagina.Direcao = TPdvPosDirecao(std::clamp(content.toInt(), 0, 3));
    return {};
}

QByteArray position(Printer& printer, const QByteArray& content)
{
    const QByteArrayList parts = content.split(',');
    // Splitting gives at least one part, even for empty content, so the first can be indexed. A
    // missing or unreadable coordinate counts as 0: "10,20" gives 10 and 20, "10" gives 10 and 0.
    return build(printer.commandSet().ComandoPosicaoModoPagina, printer, parts[0].toInt(), parts.value(1).toInt());
}

QByteArray qrCode(Printer& printer, const QByteArray& content)
{
    const auto& builder = printer.commandSet().ComandoQRCode;
    // A model without a builder prints the content as text.
    return builder ? builder(printer, content) : content;
}

QByteArray drawer(Printer& printer, const QByteArray& content)
{
    // Content that is no number opens drawer 1, as the simple tag </abre_gaveta> does.
    return build(printer.commandSet().ComandoAbrirGaveta, printer, integerIn(content).value_or(1));
}

// Accepts a drawing in zeros and ones, a file, or a bitmap in Base64, tried in that order of
// precedence. What fits none of them is reported as a file that was not found.
Raster pictureIn(const QString& content)
{
    // Matches content that starts with ten digits 0 or 1, or that has no other characters at all.
    // This test must come first, since a short drawing such as "0110" would also pass as Base64.
    static const QRegularExpression drawing(u"^(?:[01]{10}|[01]+$)"_s);
    static const QRegularExpression base64(u"^[A-Za-z0-9+/]*+={0,2}$"_s);
    if (content.contains(drawing))
        return ConverterAscIIParaRaster(splitLines(content));
    const QString path = platform::mapPath(content);
    const bool isFile = QFileInfo(path).isFile();
    // A native path without extension can look like Base64.
    if (!isFile && content.size() % 4 == 0 && content.contains(base64))
        return ConverterBMPMonoParaRaster(QByteArray::fromBase64(content.toLatin1()), true);
    if (!isFile)
        throw EPosPrinterException(u"Arquivo: %1 não encontrado"_s.arg(content));
    const QImage picture(path);
    if (picture.isNull())
        throw EPdvImage(u"Arquivo: %1 não é uma imagem válida"_s.arg(content));
    return ConverterBitmapParaRaster(picture, true, 127);
}

QByteArray picture(Printer& printer, const QByteArray& content)
{
    // The content arrives as bytes in the printer's code page, so the same page turns it back into
    // text; otherwise an accented path would not be found. Without a page it is expected to be
    // ASCII, which Windows-1252 reads unchanged.
    const auto page = codePageOf(printer.PaginaDeCodigo).value_or(platform::CodePage::Windows1252);
    const QString text = platform::decode(content, page).trimmed();
    // Blank content prints nothing, instead of being looked up as a file.
    return text.isEmpty() ? QByteArray() : build(printer.commandSet().ComandoImagemRaster, printer, pictureIn(text));
}

// Blocks with a meaning of their own. A block tag missing from this table goes to barcode, so a
// new one that is not a symbology needs an entry here. <ignorar_tags> has none, because the
// processor answers it before asking for a translation.
const QHash<QString, Block>& blockTags()
{
    using S = PrinterSettings;
    using Region = TPdvConfigModoPagina;
    static const QHash<QString, Block> tags = {
        {u"<ae>"_s, fill(0)},
        {u"<ce>"_s, fill(1)},
        {u"<ad>"_s, fill(2)},
        {u"<qrcode>"_s, qrCode},
        {u"<abre_gaveta>"_s, drawer},
        {u"<bmp>"_s, picture},
        {u"<barra_mostrar>"_s, yesOrNo([](Printer& p, bool yes) { p.ConfigBarras.MostrarCodigo = yes; })},
        {u"<barra_largura>"_s, number(&S::ConfigBarras, &TPdvECFConfigBarras::LarguraLinha)},
        {u"<barra_altura>"_s, number(&S::ConfigBarras, &TPdvECFConfigBarras::Altura)},
        {u"<qrcode_tipo>"_s, number(&S::ConfigQRCode, &TPdvConfigQRCode::Tipo)},
        {u"<qrcode_largura>"_s, number(&S::ConfigQRCode, &TPdvConfigQRCode::LarguraModulo)},
        {u"<qrcode_error>"_s, number(&S::ConfigQRCode, &TPdvConfigQRCode::ErrorLevel)},
        {u"<mp_direcao>"_s, direction},
        {u"<mp_esquerda>"_s, number(&S::ConfigModoPagina, &Region::Esquerda)},
        {u"<mp_topo>"_s, number(&S::ConfigModoPagina, &Region::Topo)},
        {u"<mp_largura>"_s, number(&S::ConfigModoPagina, &Region::Largura)},
        {u"<mp_altura>"_s, number(&S::ConfigModoPagina, &Region::Altura)},
        {u"<mp_espaco>"_s, number(&S::ConfigModoPagina, &Region::EspacoEntreLinhas)},
        {u"<mp_pos>"_s, position},
        {u"<logo_imprimir>"_s, yesOrNo([](Printer& p, bool yes) { p.ConfigLogo.IgnorarLogo = !yes; })},
        {u"<logo_kc1>"_s, number(&S::ConfigLogo, &TPdvConfigLogo::KeyCode1)},
        {u"<logo_kc2>"_s, number(&S::ConfigLogo, &TPdvConfigLogo::KeyCode2)},
        {u"<logo_fatorx>"_s, number(&S::ConfigLogo, &TPdvConfigLogo::FatorX)},
        {u"<logo_fatory>"_s, number(&S::ConfigLogo, &TPdvConfigLogo::FatorY)},
    };
    return tags;
}

// What a barcode may contain, applied by barcode in the order of the fields: foreign characters go
// first, then the length is set, then the count is made even.
struct Symbology {
    // It is pasted between "[^" and "]", so a literal hyphen must stand last, as in the entry of
    // <code39>, or it would be read as a range.
    QString alphabet; ///< The inside of a character class.
    int length = 0;   ///< Filled with zeros or cut to this; zero for any.
    bool even = false;
};

// The fixed lengths leave out the check digit: 7 for EAN-8, 12 for EAN-13 and 11 for UPC-A.
const QHash<QString, Symbology>& symbologies()
{
    const QString digits = u"0-9"_s;
    const QString anything = u"\\x00-\\xFF"_s;
    static const QHash<QString, Symbology> table = {
        {u"<ean8>"_s, {digits, 7}},
        {u"<ean13>"_s, {digits, 12}},
        {u"<upca>"_s, {digits, 11}},
        {u"<upce>"_s, {digits}},
        {u"<std>"_s, {digits}},
        {u"<inter>"_s, {digits, 0, true}},
        {u"<code11>"_s, {digits}},
        {u"<msi>"_s, {digits}},
        {u"<code39>"_s, {u" $%*+./0-9A-Z-"_s}},
        {u"<code93>"_s, {u"\\x00-\\x7F"_s}},
        {u"<codabar>"_s, {u"$+./0-9:A-Da-d-"_s}},
        {u"<code128>"_s, {anything}},
        {u"<code128a>"_s, {anything}},
        {u"<code128b>"_s, {anything}},
        {u"<code128c>"_s, {digits}},
    };
    return table;
}

QByteArray barcode(Printer& printer, const QString& tag, const QByteArray& content)
{
    const Symbology symbology = symbologies()[tag];
    // Drops characters instead of refusing the code: <code39> has no lower-case letters, so
    // "ab-12" becomes "-12". Latin-1 maps each byte to one character and back, so the pattern
    // works on single bytes.
    QByteArray code =
        QString::fromLatin1(content).remove(QRegularExpression(u"[^%1]"_s.arg(symbology.alphabet))).toLatin1();
    // Pads on the left and cuts on the right. For <ean13>, "789-1234" has become "7891234" and is
    // filled to "000007891234", while a full "7891234567895" loses its last digit, the check
    // digit.
    if (symbology.length > 0)
        code = code.rightJustified(symbology.length, '0', true);
    // Interleaved 2 of 5 encodes digits in pairs, so "12345" becomes "012345".
    if (symbology.even && code.size() % 2 != 0)
        code.prepend('0');
    code.truncate(255);
    const auto& builder = printer.commandSet().ComandoCodigoBarras;
    // Without a builder the cleaned code is printed as text.
    return builder ? builder(printer, tag, code) : code;
}

} // namespace

// Built once, at the first call, and shared by all printers from then on; the reference stays
// valid for the rest of the program.
const TPdvTags& printerTags()
{
    // In the order of registration, each with its help text. "<qrcode>" comes twice, and the second is never found.
    static const struct {
        // Must agree with the tables above: false needs an entry in simpleTags, true one in
        // blockTags or symbologies, apart from <ignorar_tags>. With true, the processor also looks
        // for a closing tag and passes on what lies between.
        bool bloco;
        std::vector<std::pair<QString, QString>> tags;
    } groups[] = {
        {false,
         {{u"<e>"_s, u"Liga Expandido"_s},
          {u"</e>"_s, u"Desliga Expandido"_s},
          {u"<a>"_s, u"Liga Altura Dupla"_s},
          {u"</a>"_s, u"Desliga Altura Dupla"_s},
          {u"<n>"_s, u"Liga Negrito"_s},
          {u"</n>"_s, u"Desliga Negrito"_s},
          {u"<s>"_s, u"Liga Sublinhado"_s},
          {u"</s>"_s, u"Desliga Sublinhado"_s},
          {u"<c>"_s, u"Liga Condensado"_s},
          {u"</c>"_s, u"Desliga Condensado"_s},
          {u"<i>"_s, u"Liga Italico"_s},
          {u"</i>"_s, u"Desliga Italico"_s},
          {u"</fn>"_s, u"Fonte Normal"_s}}},
        {false,
         {{u"</fa>"_s, u"Liga Fonte Tipo A (normal)"_s},
          {u"</fb>"_s, u"Liga Fonte Tipo B (condensada)"_s},
          {u"<in>"_s, u"Liga Fonte Invertida (Fundo Preto)"_s},
          {u"</in>"_s, u"Desliga Fonte Invertida"_s},
          {u"</ae>"_s, u"Liga Alinhamento a Esquerda"_s},
          {u"</ce>"_s, u"Liga Alinhamento ao Centro"_s},
          {u"</ad>"_s, u"Liga Alinhamento a Direita"_s}}},
        {false,
         {{u"</linha_simples>"_s, u"Imprime Linha Simples"_s},
          {u"</linha_dupla>"_s, u"Imprime Linha Dupla"_s},
          {u"</pular_linhas>"_s, u"Pula N Linhas de acordo com propriedade do componente"_s}}},
        {false,
         {{u"</logo>"_s, u"Imprime Logotipo já gravado na Impressora (use utilitário do fabricante)"_s},
          {u"</corte>"_s, u"Efetua Corte, conforme configuração de \"TipoCorte\""_s},
          {u"</corte_parcial>"_s, u"Efetua Corte Parcial no Papel (não disponivel em alguns modelos)"_s},
          {u"</corte_total>"_s, u"Efetua Corte Total no papel"_s},
          {u"</abre_gaveta>"_s, u"Aciona a abertura da Gaveta de Dinheiro"_s},
          {u"</beep>"_s, u"Emite um Beep na Impressora (não disponivel em alguns modelos)"_s},
          {u"</zera>"_s,
           u"Reseta as configurações de Fonte Alinhamento.<LF>Ajusta Página de Código e Espaço entre Linhas"_s},
          {u"</lf>"_s, u"Pula para a própxima linha"_s},
          {u"</cr>"_s, u"Retorna para o Inicio da Linha"_s},
          {u"</reset>"_s, u"Reseta as configurações de Fonte Alinhamento"_s}}},
        {true,
         {{u"<ad>"_s, u"Texto Alinhado a Direita"_s},
          {u"<ae>"_s, u"Texto Alinhado a Esquerda"_s},
          {u"<ce>"_s, u"Texto Centralizado"_s}}},
        {true,
         {{u"<ean8>"_s, u"Cod.Barras EAN8 - 7 numeros e 1 dig.verificador"_s},
          {u"<ean13>"_s, u"Cod.Barras EAN13 - 12 numeros e 1 dig.verificador"_s},
          {u"<std>"_s, u"Cod.Barras \"Standard 2 of 5\" - apenas números, tamanho livre"_s},
          {u"<inter>"_s, u"Cod.Barras \"Interleaved 2 of 5\" - apenas números, tamanho PAR"_s},
          {u"<code11>"_s, u"Cod.Barras Code11 - apenas números, tamanho livre"_s},
          {u"<code39>"_s, u"Cod.Barras Code39 - Aceita: 0..9,A..Z, ,$,%,*,+,-,.,/, tamanho livre"_s},
          {u"<code93>"_s, u"Cod.Barras Code93 - Aceita: 0..9,A..Z,-,., ,$,/,+,%, tamanho livre"_s},
          {u"<code128>"_s, u"Cod.Barras Code128 - Todos os caracteres ASCII, tamanho livre"_s},
          {u"<upca>"_s, u"Cod.Barras UPCA - 11 numeros e 1 dig.verificador"_s},
          {u"<upce>"_s, u"Cod.Barras UPCE - 11 numeros e 1 dig.verificador"_s},
          {u"<codabar>"_s, u"Cod.Barras CodaBar - Aceita: 0..9,A..D,a..d,$,+,-,.,/,:, tamanho livre"_s},
          {u"<msi>"_s, u"Cod.Barra MSI - Apenas números, 1 dígito verificador"_s},
          {u"<code128a>"_s, u"Cod.Barras Code128 - Subtipo A"_s},
          {u"<code128b>"_s, u"Cod.Barras Code128 - Subtipo B (padrão) = <code128>"_s},
          {u"<code128c>"_s, u"Cod.Barras Code128 - Subtipo C (informar valores em BCD)"_s},
          {u"<qrcode>"_s, u"Cod.Barras QrCode"_s}}},
        {true, {{u"<abre_gaveta>"_s, u"Abertura de Gaveta Específica (1 ou 2)"_s}}},
        {true, {{u"<barra_mostrar>"_s, u"Configura se deve exibir conteudo abaixo do Cod.Barras: 0-NAO; 1-SIM"_s}}},
        {true, {{u"<barra_largura>"_s, u"Configura a Largura das Barras do Cod.Barras: 0 a 5. (0=default)"_s}}},
        {true, {{u"<barra_altura>"_s, u"Configura a Altura do Cod.Barras: 0 a 255. (0=default)"_s}}},
        {true, {{u"<qrcode>"_s, u"Imprime QRCode de acordo com \"ConfigQRCode\""_s}}},
        {true, {{u"<qrcode_tipo>"_s, u"Configura o Tipo de QRCode: 1,2"_s}}},
        {true, {{u"<qrcode_largura>"_s, u"Configura a Largura do QRCode: 1 a 16"_s}}},
        {true, {{u"<qrcode_error>"_s, u"Configura o Error Level do QRCode: 0 a 3"_s}}},
        {true,
         {{u"<bmp>"_s,
           u"Imprime Imagem BMP monocromática. Conteúdo pode ser: Path da Imagem, Stream em Base64 ou AscII Art (0 e 1)"_s}}},
        {false, {{u"<mp>"_s, u"Liga Modo de Impressão em Página (em memória)"_s}}},
        {false, {{u"</mp>"_s, u"Desliga Modo de Impressão Página (em memória)"_s}}},
        {false, {{u"</mp_imprimir>"_s, u"Comanda a Impressão da Página na memória"_s}}},
        {true,
         {{u"<mp_direcao>"_s,
           u"Direção Texto no Modo Página: 0-Esquerda/Direta, 1-Topo/Baixo, 2-Direita/Esquerda, 3-Baixo/Topo"_s}}},
        {true, {{u"<mp_esquerda>"_s, u"Posição Inicial Horizontal Modo Página (Esquerda)"_s}}},
        {true, {{u"<mp_topo>"_s, u"Posição Inicial Vertical Modo Página (Topo)"_s}}},
        {true, {{u"<mp_largura>"_s, u"Largura da Região no Modo Página"_s}}},
        {true, {{u"<mp_altura>"_s, u"Altura da Região no Modo Página"_s}}},
        {true, {{u"<mp_espaco>"_s, u"Espaço entre Linhas na Região no Modo Página"_s}}},
        {false, {{u"</mp_configurar>"_s, u"Envia a configuração de Coordenadas da Região e direção do Modo Página"_s}}},
        {true, {{u"<mp_pos>"_s, u"Define Posição X,Y no Modo Página"_s}}},
        {true, {{u"<logo_imprimir>"_s, u"Configura a Impressão ou não do Logo Tipo: 0-NÃO, 1-SIM (default = 1)"_s}}},
        {true, {{u"<logo_kc1>"_s, u"Configura a posição KC1 do Logo a ser impresso. Ex: 0=48"_s}}},
        {true, {{u"<logo_kc2>"_s, u"Configura a posição KC2 do Logo a ser impresso. Ex: 1=49"_s}}},
        {true, {{u"<logo_fatorx>"_s, u"Configura o aumento Horizonal do Logo, de 1 a 4"_s}}},
        {true, {{u"<logo_fatory>"_s, u"Configura o aumento Vertical do Logo, de 1 a 4"_s}}},
        {true, {{u"<ignorar_tags>"_s, u"Ignora todas as Tags contidas no Bloco"_s}}},
    };
    // Comes after groups, which it reads: static variables of a function are initialised in the
    // order in which control reaches them.
    static const TPdvTags registry = [] {
        TPdvTags tags;
        for (const auto& [bloco, group] : groups) {
            // Filled in step, because AdicionarTags pairs a tag with its help text by position.
            QStringList texts, help;
            for (const auto& [text, description] : group) {
                texts += text;
                help += description;
            }
            tags.AdicionarTags(texts, help, bloco);
        }
        return tags;
    }();
    return registry;
}

// The keys come in no fixed order. The EscEpsonP2 model adds them to its unsupported tags, so a
// symbology added to the table is covered there as well.
QStringList barcodeTags()
{
    return symbologies().keys();
}

// For a page without an encoding the text is brought down to ASCII, one byte for each character
// left after the accents are removed, so later characters keep their columns.
QByteArray toCodePage(const QString& text, TPdvPosPaginaCodigo page)
{
    if (const auto codePage = codePageOf(page))
        return platform::encode(text, *codePage);
    QByteArray bytes;
    for (const QChar c : platform::removeAccents(text)) {
        // Printable ASCII, backspace, line feed and carriage return pass. Everything else becomes
        // a blank, so a tab or an escape character in the text does not reach the printer as a
        // control code.
        const bool kept = (c >= u' ' && c <= u'~') || c == u'\b' || c == u'\n' || c == u'\r';
        bytes += kept ? c.toLatin1() : ' ';
    }
    return bytes;
}

// The tag must be a registered simple one, in lower case and with its brackets, as the processor
// passes it. For a name missing from the table the lookup gives an empty function, and calling
// that throws std::bad_function_call.
QByteArray TraduzirTag(TPdvPosPrinter& printer, PrinterState& state, const QString& tag)
{
    return simpleTags()[tag](printer, state);
}

// Takes no PrinterState, so a block can change the printer's settings but not the styles,
// alignment or page mode recorded there. The content is already translated and may contain
// commands from nested tags.
QByteArray TraduzirTagBloco(TPdvPosPrinter& printer, const QString& tag, const QByteArray& content)
{
    return blockTags().contains(tag) ? blockTags()[tag](printer, content) : barcode(printer, tag, content);
}

} // namespace printing
