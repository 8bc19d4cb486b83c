/*
 * Packs BMP files, images and lines of digits into a `Raster`, unpacks a `Raster` into digits or
 * column bands, and draws QR and Code 128 symbols as small pictures. The conversions that place
 * single dots share the bit order of `setBit`, and the column bands are built from the digit
 * lines. The symbols come from zint: `encodeSymbol` encodes, `isDark` reads single modules, and
 * the drawing functions put them on a white picture.
 */
#include "printing/images.h"

#include <QImage>
#include <QtEndian>

#include <zint.h>

namespace printing {
namespace {

constexpr qsizetype bmpHeaderSize = 38;

qint64 bytesFor(qint64 bits)
{
    return (bits + 7) / 8;
}

template <class Field>
qint64 field(QByteArrayView bmp, qsizetype offset)
{
    // No bounds check here: `VerificarBMP` must first have found `bmpHeaderSize` bytes.
    return qFromLittleEndian<Field>(bmp.data() + offset);
}

void setBit(QByteArray& bytes, qsizetype bit)
{
    // Bit 0 is the top bit of the first byte: bit 10 gives byte 1 and mask 0x20.
    bytes[bit / 8] = char(bytes[bit / 8] | 0x80 >> bit % 8);
}

using Symbol = std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)>;

Symbol encodeSymbol(int symbology, const QByteArray& data, int errorLevel = -1)
{
    Symbol symbol(ZBarcode_Create(), ZBarcode_Delete);
    symbol->symbology = symbology;
    symbol->option_1 = errorLevel;
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const uchar*>(data.data()), int(data.size())) >= ZINT_ERROR)
        throw EPdvImage(u"Não foi possível gerar o código: "_s + QString::fromLatin1(symbol->errtxt));
    return symbol;
}

bool isDark(const Symbol& symbol, int row, int column)
{
    // zint keeps the leftmost module in the lowest bit, the reverse of `setBit`.
    return symbol->encoded_data[row][column / 8] >> column % 8 & 1;
}

QImage whitePicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

/// The 11 modules of a Code 128 symbol character. The encoder cannot be held to subset A, which turnstiles are set
/// for, so it only lends the patterns, which all subsets share.
QList<bool> code128Pattern(int value)
{
    constexpr int modules = 11;
    // In subset C a pair of digits has its own value; 100 to 102 come only as check characters, here of two pairs.
    const bool asCheck = value >= 100 && value <= 102;
    // Values 0 to 99 are encoded as a digit pair, twice: 5 becomes "0505", which gives subset C,
    // and the character after the start is read.
    QByteArray data = QByteArray::number(100 + value).mid(1).repeated(2);
    // Value 100 needs "9601": start C is 105, and 105 + 96 * 1 + 1 * 2 = 203, which leaves 100
    // when divided by 103. The check character stands fourth, after the start and the two pairs.
    if (asCheck)
        data = QByteArray::number(value - 4) + "01";
    // Of the subsets, only A has control characters, so this symbol opens with start A, read at
    // position 0.
    if (value == 103)
        data = "\x01";
    const Symbol symbol = encodeSymbol(BARCODE_CODE128, data);
    const int first = modules * (value == 103 ? 0 : asCheck ? 3 : 1);
    QList<bool> pattern;
    for (int module = 0; module < modules; ++module)
        pattern << isDark(symbol, 0, first + module);
    return pattern;
}

} // namespace

bool VerificarBMP(QByteArrayView bmp, bool exigirMonocromatico)
{
    if (!bmp.startsWith("BM"))
        return false;
    return !exigirMonocromatico ||
           (bmp.size() >= bmpHeaderSize && field<quint16>(bmp, 26) == 1 && field<quint16>(bmp, 28) == 1);
}

Raster ConverterBMPMonoParaRaster(QByteArrayView bmp, bool inverter)
{
    if (!VerificarBMP(bmp, true))
        throw EPdvImage(u"Imagem não é BMP Monocromática"_s);
    const qint64 offset = field<quint32>(bmp, 10);
    const qint64 width = field<qint32>(bmp, 18);
    const qint64 height = field<qint32>(bmp, 22);
    // Rejects zero, which would be a divisor below, and the negative height of a BMP stored from
    // the top down.
    if (height < 1)
        throw EPdvImage(u"Altura do Bitmap [%1] inválida"_s.arg(height));

    const qint64 rowBytes = bytesFor(width);
    // An uncompressed BMP may declare a size of zero; the rest of the file then counts. The
    // division drops a small surplus: 42 bytes for 10 rows give 4 a row.
    const qint64 declaredSize = field<quint32>(bmp, 34);
    // Some programs count two bytes of padding after the last row; a stored row is a whole number of bytes.
    const qint64 storedRow = (declaredSize > 0 ? declaredSize : bmp.size() - offset) / height;
    if (width < 1 || offset < bmpHeaderSize || storedRow < rowBytes || offset + storedRow * height > bmp.size())
        throw EPdvImage(u"Imagem BMP danificada ou incompleta"_s);

    Raster raster{{}, int(rowBytes * 8), int(height)};
    for (qint64 row = height - 1; row >= 0; --row) {
        raster.bytes += bmp.sliced(offset + row * storedRow, rowBytes);
        // Fills the unused bits at the right with ones, six of them for a width of 10, so that
        // `inverter` turns them into dots that do not print.
        raster.bytes.back() = char(raster.bytes.back() | ((1 << (rowBytes * 8 - width)) - 1));
    }
    if (inverter)
        std::ranges::transform(raster.bytes, raster.bytes.begin(), std::bit_not<char>());
    return raster;
}

Raster ConverterBitmapParaRaster(const QImage& imagem, bool inverter, int limiar)
{
    // A two-colour picture always prints its dark colour, whichever palette entry that is.
    const bool monochrome = imagem.depth() == 1;
    const qint64 rowBits = bytesFor(imagem.width()) * 8;
    Raster raster{QByteArray(rowBits / 8 * imagem.height(), 0), monochrome ? int(rowBits) : imagem.width(),
                  imagem.height()};
    for (int y = 0; y < imagem.height(); ++y) {
        for (int x = 0; x < imagem.width(); ++x) {
            const QRgb colour = imagem.pixel(x, y);
            const int luminance = (30 * qRed(colour) + 59 * qGreen(colour) + 11 * qBlue(colour)) / 100;
            if (monochrome ? luminance <= 127 : (luminance > limiar) != inverter)
                setBit(raster.bytes, y * rowBits + x);
        }
    }
    return raster;
}

Raster ConverterAscIIParaRaster(const QStringList& linhas)
{
    const qint64 rowBits = bytesFor(linhas.value(0).size()) * 8;
    Raster raster{QByteArray(rowBits / 8 * linhas.size(), 0), int(rowBits), int(linhas.size())};
    for (qsizetype y = 0; y < linhas.size(); ++y) {
        // The cut is at the rounded width: after a first line of 10, later lines count up to 16
        // characters. Shorter lines leave zeros.
        for (qsizetype x = 0; x < std::min<qint64>(linhas[y].size(), rowBits); ++x) {
            if (linhas[y][x] == u'1')
                setBit(raster.bytes, y * rowBits + x);
        }
    }
    return raster;
}

QStringList RasterStrToAscII(const Raster& raster, bool inverter)
{
    if (raster.width < 1)
        throw EPdvImage(u"RasterStrToAscII: AWidth é obrigatório"_s);
    QStringList lines;
    QString line;
    for (const char byte : raster.bytes) {
        line += QString::number(uchar(inverter ? ~byte : byte), 2).rightJustified(8, u'0');
        // Lines grow by whole bytes, so a width of 10 gives 16 characters.
        if (line.size() >= raster.width)
            lines << std::exchange(line, {});
    }
    return lines;
}

QByteArrayList ConverterRasterParaColunas(const Raster& raster, int bytesPorBanda)
{
    const QStringList rows = RasterStrToAscII(raster, false);
    const qint64 bandHeight = 8 * (bytesPorBanda > 0 ? bytesPorBanda : bytesFor(rows.size()));
    QByteArrayList bands;
    for (qsizetype y = 0; y < rows.size(); ++y) {
        if (y % bandHeight == 0)
            bands << QByteArray(rows[y].size() * bandHeight / 8, 0);
        for (qsizetype x = 0; x < rows[y].size(); ++x) {
            // A column takes `bandHeight` consecutive bits. With 3 bytes a band, row 25 and column
            // 2 set bit 2 * 24 + 1 = 49 of the second band.
            if (rows[y][x] == u'1')
                setBit(bands.last(), x * bandHeight + y % bandHeight);
        }
    }
    return bands;
}

QImage DesenharQRCode(const QString& dados, QrEncoding codificacao)
{
    constexpr int levelL = 1;
    const QByteArray mark = codificacao == QrEncoding::Utf8WithBom ? "\xEF\xBB\xBF"_ba : QByteArray();
    const Symbol symbol = encodeSymbol(BARCODE_QRCODE, mark + dados.toUtf8(), levelL);
    QImage picture = whitePicture(symbol->width + 2, symbol->rows + 2);
    for (int row = 0; row < symbol->rows; ++row) {
        for (int column = 0; column < symbol->width; ++column) {
            if (isDark(symbol, row, column))
                picture.setPixelColor(column + 1, row + 1, Qt::black);
        }
    }
    return picture;
}

QImage drawCode128(const QString& text)
{
    constexpr int startA = 103;
    QList<bool> modules = code128Pattern(startA);
    int checksum = startA;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int code = text[i].unicode();
        if (code > '_')
            throw EPdvImage(u"Caractere inválido para o código de barras: "_s + text[i]);
        // Space to underscore take 0 to 63, control characters 64 to 95: "A" is 33, a line feed
        // 74.
        const int value = code < ' ' ? code + 64 : code - ' ';
        modules += code128Pattern(value);
        checksum += value * int(i + 1);
    }
    // For "AB", 103 + 33 * 1 + 34 * 2 = 204, and 204 % 103 = 101, a value that `code128Pattern`
    // can only get as a check character.
    modules += code128Pattern(checksum % 103);
    for (const char stop : std::string_view("1100011101011"))
        modules << (stop == '1');

    QImage picture = whitePicture(int(modules.size()), 1);
    for (int x = 0; x < modules.size(); ++x) {
        if (modules[x])
            picture.setPixelColor(x, 0, Qt::black);
    }
    return picture;
}

QImage sharpened(const QImage& code)
{
    // The default scaling takes the nearest pixel, so each one becomes a plain block of 8 by 8.
    return code.scaled(code.size() * 8).convertToFormat(QImage::Format_Grayscale8);
}

} // namespace printing
