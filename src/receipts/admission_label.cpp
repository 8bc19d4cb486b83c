/*
 * Prints an admission ticket's label, with a standing bar code on the left and rows of text beside
 * it. `printAdmissionLabel` draws the code once, saves it as a bitmap beside the program, and then
 * uses the same image, sharpened, as the picture of the one band it prints. Text and picture share
 * a design space in pixels that is derived from the label's configured size.
 */
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "printing/images.h"
#include "printing/page/band_report.h"
#include "receipts/tickets.h"
#include "station/tg.h"

#include <QBuffer>

namespace receipts {
namespace {

constexpr int marginMillimetres = 2;
// The design's least size. It grows in one direction to the label's shape, and is then scaled to it.
constexpr QSize designSize(360, 210);
constexpr int barLength = 70;

/// Standing, two pixels a module, with its quiet zones.
QImage barcodeOf(const QString& ticketNumber)
{
    // Ten modules of white at either end, which a scanner needs to find where the code starts and
    // stops.
    constexpr int quietZone = 10;
    const QImage bars = printing::drawCode128(platform::NormalizaCodigoNumerico(ticketNumber).left(12));
    QImage code(barLength, 2 * (bars.width() + 2 * quietZone), QImage::Format_RGB32);
    code.fill(Qt::white);
    // Turns the code by a quarter: each module in the top row of `bars` becomes two full rows of
    // pixels here.
    for (int y = 0; y < 2 * bars.width(); ++y) {
        for (int x = 0; x < barLength; ++x)
            code.setPixel(x, 2 * quietZone + y, bars.pixel(y / 2, 0));
    }
    return code;
}

void saveBitmap(const QImage& picture, const QString& path)
{
    QBuffer bitmap;
    picture.save(&bitmap, "BMP");
    platform::writeFile(path, bitmap.data());
}

} // namespace

void printAdmissionLabel(station::TG& g, const Admission& admission)
{
    const QImage code = barcodeOf(admission.numero);
    saveBitmap(code, platform::besideProgram(u"Ingresso.bmp"_s));

    const QSizeF paper(g.config.EtiquetaLargura, g.config.EtiquetaAltura);
    const QPageLayout page(QPageSize(paper, QPageSize::Millimeter, {}, QPageSize::ExactMatch), QPageLayout::Portrait,
                           QMarginsF() + marginMillimetres, QPageLayout::Millimeter);
    // Expanding keeps both sides at or above the design's. A label of 60 by 40 mm leaves 56 by 36
    // to paint on, which gives 360 by 231; a wider shape keeps 210 and grows in width.
    const QSize size = page.paintRect().size().scaled(designSize, Qt::KeepAspectRatioByExpanding).toSize();
    const auto row = [&](const QString& text, const printing::TextStyle& style, int height) {
        constexpr int left = barLength + 12;
        return printing::Row{{{text, left, size.width() - left, style}}, height};
    };
    printing::Band band{{
        row(admission.produto.left(18).trimmed(), {14, Qt::AlignLeft, true}, 30),
        row(u"R$ "_s + admission.valor, {12}, 26),
        row(QString(admission.dataHora + u"-Op: "_s + g.sessao.Operador.Nome).left(37), {8}, 20),
        row(u"Bilhete: "_s + admission.numero, {11}, 28),
        row(g.config.EtiquetaTermos, {7}, 0),
    }};
    band.picture = printing::sharpened(code);
    // A long ticket code is held within the design's height.
    band.pictureBox = {0, 0, barLength, std::min(code.height(), size.height() - 1)};
    printing::print({u"Ingresso "_s + admission.numero, page, size.width(), {band}},
                    {.printer = g.config.EtiquetaImpressora, .prompts = g.pagePrompts()});
}

} // namespace receipts
