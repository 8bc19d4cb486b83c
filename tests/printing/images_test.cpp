/*
 * Checks the raster code with small hand-written pictures, comparing exact bytes or error texts. A
 * 70-byte monochrome BMP is the base, and the damaged variants replace one field of it or cut its
 * end. The bar code test instead lets the external program zbarimg read the drawn bars, so that
 * program has to be installed.
 */
#include "platform/process.h"
#include "printing/escpos/bytes.h"
#include "printing/images.h"
#include "support/support.h"

#include <QImage>

namespace printing {
namespace {

/// 12 by 2, bottom row first, with one 32-bit field replaced.
QByteArray bitmap(int offset = 2, const QByteArray& field = "46000000"_hex)
{
    // Offsets used below: 2 file size, 10 start of the pixels, 18 width, 22 height, 26 planes and
    // bits per pixel, 34 size of the pixels. The default arguments put back the same file size,
    // 0x46 = 70, and so change nothing.
    return QByteArray("424D 46000000 00000000 3E000000 28000000 0C000000 02000000 0100 0100 00000000 08000000"_hex +
                      QByteArray(24, 0) + "0F00 0000 F0A0 0000"_hex)
        .replace(offset, 4, field);
}

TEST(Images, AMonochromeBmpComesTopRowFirstWithItsPaddingBlank)
{
    // The top row F0A0 is stored last. Inverted it is 0F5F, and clearing the 4 bits beyond the
    // width of 12 gives 0F50.
    const Raster expected{"0F50 F0F0"_hex, 16, 2};
    EXPECT_EQ(ConverterBMPMonoParaRaster(bitmap(), true), expected);
    EXPECT_EQ(ConverterBMPMonoParaRaster(bitmap(34, "00000000"_hex), true), expected);
    EXPECT_EQ(ConverterBMPMonoParaRaster(bitmap(34, "0A000000"_hex) + "0000"_hex, true).height, 2);
}

TEST(Images, ADamagedBmpIsRefused)
{
    const QString damaged = u"Imagem BMP danificada ou incompleta"_s;
    const std::pair<QByteArray, QString> cases[] = {
        {bitmap().left(20), u"Imagem não é BMP Monocromática"_s},
        {bitmap(26, "0100 1800"_hex), u"Imagem não é BMP Monocromática"_s},
        {bitmap(22, "FEFFFFFF"_hex), u"Altura do Bitmap [-2] inválida"_s},
        {bitmap().chopped(1), damaged},
        {bitmap(10, "FFFFFFFF"_hex), damaged},
        {bitmap(18, "FFFFFF7F"_hex), damaged},
        {bitmap(22, "FFFFFF7F"_hex), damaged},
        {bitmap(34, "FFFFFFFF"_hex), damaged},
    };
    for (const auto& c : cases)
        EXPECT_EQ(support::thrownMessage<EPdvImage>([&] { ConverterBMPMonoParaRaster(c.first, true); }), c.second);
}

TEST(Images, RowsBecomeBandsOfColumns)
{
    // A band of 3 bytes holds 24 rows, so the 25th row starts a second band, where it is the top
    // bit, 80. The 2 columns are padded to 8, which leaves 6 blank columns of 3 bytes.
    const QByteArrayList bands = ConverterRasterParaColunas(ConverterAscIIParaRaster(QStringList(25, u"01"_s)), 3);
    const QByteArray rest(18, 0);
    EXPECT_EQ(bands, (QByteArrayList{"000000 FFFFFF"_hex + rest, "000000 800000"_hex + rest}));
}

TEST(Images, Code128ScansWhateverItsCheckCharacter)
{
    const support::TemporaryRoot root;
    const QString file = root.path(u"code.png"_s);
    // The last three have the check values 100, 101 and 102, which no data character has.
    for (const QString& text : {u"123456789012"_s, u"0J"_s, u"1J"_s, u"2J"_s}) {
        // With a start value of 103, "0J" sums to 103 + 1 * 16 + 2 * 42 = 203, and 203 modulo 103
        // is 100.
        const QImage bars = drawCode128(text);
        QImage picture(bars.width() + 24, 1, QImage::Format_RGB32);
        picture.fill(Qt::white);
        for (int x = 0; x < bars.width(); ++x)
            picture.setPixel(12 + x, 0, bars.pixel(x, 0));
        picture.scaled(picture.width() * 3, 40).save(file);
        EXPECT_EQ(platform::runProcess(u"zbarimg"_s, {u"--nodbus"_s, file}).output,
                  "CODE-128:" + text.toLatin1() + '\n');
    }
}

} // namespace
} // namespace printing
