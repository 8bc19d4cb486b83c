/*
 * Composes pieces of a receipt as tagged text and sends nothing itself; the printer is only asked
 * for its settings and measures. The two lateral functions return a pair of strings that must
 * print in order: the first opens page mode with the left region, the second fills the right one
 * and closes it.
 */
#include "printing/receipt_blocks.h"

#include "platform/text.h"
#include "printing/pos_printer.h"
#include "printing/text_layout.h"

namespace printing {
namespace {

constexpr int lateralTextWidth = 325;

// Only the line breaks in the text count, not its width: three lines take 186 dots at the default
// spacing.
int heightOf(const TPdvPosPrinter& printer, const QString& text)
{
    return printer.CalcularAlturaTexto(int(splitLines(text).size()));
}

QString lateralText(const TPdvPosPrinter& printer, const QString& text, int split, int height)
{
    return printer.ConfigurarRegiaoModoPagina(split, 0, height, lateralTextWidth) + text + u"</mp>"_s;
}

} // namespace

QString itemOnOneLine(const ItemLine& item, int width)
{
    // The description gets what the other fields leave: at width 48, a head of 8 and a tail of 18
    // characters leave it 22. Its further lines go below, starting under the description.
    const QString head = item.number + u' ' + item.code + u' ';
    const QString tail = u' ' + item.quantity + u' ' + item.unit + u" X "_s + item.unitPrice +
                         platform::orIfBlank(item.beforeTotal, u" "_s) + item.total;
    const QStringList description = splitLines(item.description);
    QString line = head + CompletarDireita(description.value(0), int(width - head.size() - tail.size())) + tail;
    if (const QString rest = description.mid(1).join(u'\n'); !rest.isEmpty())
        line += u'\n' + QString(head.size(), u' ') + rest;
    return line;
}

QStringList itemOnTwoLines(const ItemLine& item, int width)
{
    // From 48 columns on, quantity, unit and price are padded to 38 characters in all, leaving 10
    // of 48 for the total. Narrower paper gets a second separator instead of the padding.
    const QString price = width < 48 ? item.quantity + u'|' + item.unit + u" X "_s + item.unitPrice
                                     : CompletarDireita(item.quantity, 15) + u' ' + CompletarDireita(item.unit, 6) +
                                           u" X "_s + CompletarDireita(item.unitPrice, 13);
    return {item.number + u' ' + item.code + u' ' + item.description,
            JustificarColunas(price + u'|' + item.beforeTotal + item.total, width)};
}

QString addressLine(const Address& address)
{
    QString line = address.xLgr.trimmed();
    if (!platform::isBlank(address.nro))
        line += u", "_s + address.nro.trimmed();
    for (const QString& part : {address.xCpl, address.xBairro}) {
        if (!platform::isBlank(part))
            line += u' ' + part.trimmed();
    }
    // Marked literal as a whole, so characters of the address are not taken for tags. Blank parts
    // leave no gap: `Rua A, 10 Centro Recife-PE`.
    return literal(line + u' ' + address.xMun.trimmed() + u'-' + address.UF.trimmed());
}

QString qrCodeTags(const QString& text, int moduleWidth)
{
    QString tags = u"<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error>"_s;
    if (moduleWidth > 0)
        tags += u"<qrcode_largura>%1</qrcode_largura>"_s.arg(moduleWidth);
    return tags + u"<qrcode>"_s + literal(text) + u"</qrcode>"_s;
}

QStringList lateralLogo(const TPdvPosPrinter& printer, const QString& text, int split, int minimumHeight)
{
    // Both regions share the larger height, so neither the text nor the logo's minimum is cut
    // short.
    const int height = std::max(heightOf(printer, text), minimumHeight);
    return {u"</zera><mp>"_s + printer.ConfigurarRegiaoModoPagina(0, 0, height, split) + u"</logo>"_s,
            lateralText(printer, text, split, height)};
}

QStringList lateralQrCode(const TPdvPosPrinter& printer, const QString& qrText, const QString& text, int split,
                          int moduleWidth)
{
    const int codeHeight = TPdvPosPrinter::CalcularAlturaQRCode(qrText);
    const int height = std::max(heightOf(printer, text), codeHeight);
    // Centres the code, taking half its estimated height as its width: 248 dots in a split of 300
    // give (300 - 124) / 2 = 88. A split too narrow for it starts at 0.
    const int left = std::max(0, split - codeHeight / 2) / 2;
    return {u"<mp>"_s + printer.ConfigurarRegiaoModoPagina(left, 0, height, split - left) +
                qrCodeTags(qrText, moduleWidth),
            lateralText(printer, text, split, height)};
}

QString receiptEnd(const TPdvPosPrinter& printer)
{
    return printer.CortaPapel ? u"</corte>"_s : u"</pular_linhas>"_s;
}

} // namespace printing
