/*
 * Lays the bands of a report out on pages from top to bottom and draws them into a PDF or on a
 * device handed over by the prompts. Both outputs go through `render`, which feeds the bands to
 * one `Paginator` and ends with `finish`. For a band, `add` measures, starts a page if needed and
 * then paints; `paint` moves `y_`, the next free position, and `startPage` resets it. Measuring
 * and painting share `select`, so text is drawn with the font and wrapping it was measured with.
 */
#include "printing/page/band_report.h"

#include "printing/page/page_prompts.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>

namespace printing {
namespace {

constexpr int borderPadding = 3;
constexpr int gapAfterBorder = 4;
constexpr int smallestLetters = 7;

class Paginator {
public:
    Paginator(const BandReport& report, QPagedPaintDevice& device) : width_(report.width), device_(device)
    {
        if (device.width() <= 0 || device.height() <= 0 || !painter_.begin(&device))
            throw PageError(u"Não foi possível preparar a página. Verifique a impressora e as margens."_s);
        // From here on, positions are in report units: a report 800 wide on a device of 4800 by
        // 6600 dots gets scale 6 and a page height of 1100.
        const double scale = double(device.width()) / width_;
        pageHeight_ = device.height() / scale;
        painter_.scale(scale, scale);
        painter_.setRenderHint(QPainter::LosslessImageRendering);
    }

    void add(const Band& band)
    {
        if (band.kind == Band::Kind::ColumnHeader)
            columnHeader_ = &band;
        const double height = heightOf(band);
        if (height > pageHeight_ && band.rows.size() > 1 && band.picture.isNull()) {
            // The split rows lose the band's border and lines. Each new band has one row, so it is
            // not split again, even if that row is taller than the page.
            for (const Row& row : band.rows)
                add({{row}, Band::Border::None, band.kind});
            return;
        }
        // A band too tall for a page stays where it is at the top, since a new page would only
        // leave a blank one. With a page height of 1100, a band of 60 at 1050 moves on.
        if (y_ > 0 && y_ + height > pageHeight_)
            startPage(band.kind == Band::Kind::Detail);
        paint(band, height);
    }

    void startPage(bool withColumnHeader)
    {
        if (!device_.newPage())
            throw PageError(u"Não foi possível iniciar uma nova página."_s);
        // Reset before the header is painted, which then moves `y_` below itself.
        y_ = 0;
        if (withColumnHeader && columnHeader_)
            paint(*columnHeader_, heightOf(*columnHeader_));
    }

    void finish()
    {
        // Ending the painter completes the output; left to the destructor, a failure would go
        // unreported.
        if (!painter_.end())
            throw PageError(u"Não foi possível concluir a impressão."_s);
    }

private:
    static int paddingOf(const Band& band) { return band.border == Band::Border::None ? 0 : borderPadding; }

    /// Sets the cell's font and colour, and returns its flags: a word wider than the column breaks anywhere.
    int select(const Cell& cell)
    {
        QFont font(u"Arial"_s);
        font.setStyleHint(QFont::SansSerif);
        font.setHintingPreference(QFont::PreferNoHinting);
        // A pixel size follows the painter's scale, so letters keep their proportion to the
        // columns: 9 points become 12 units.
        font.setPixelSize(qRound(cell.style.points * 96.0 / 72));
        font.setBold(cell.style.bold);
        font.setItalic(cell.style.italic);
        painter_.setFont(font);
        painter_.setPen(cell.style.colour);
        const int flags = int(cell.style.alignment) | Qt::TextDontClip;
        if (!cell.wraps) {
            // Shrinks until the text fits, with one unit of tolerance, or reaches
            // `smallestLetters`; what still sticks out is drawn, not clipped. The painter needs
            // each new font before the next measurement.
            while (font.pixelSize() > smallestLetters && extentOf(cell, flags).width() > cell.width + 1) {
                font.setPixelSize(font.pixelSize() - 1);
                painter_.setFont(font);
            }
            return flags;
        }
        // Word wrapping leaves a long word whole, so a measured width beyond the column reveals
        // one.
        const bool wordsFit = extentOf(cell, flags | Qt::TextWordWrap).width() <= cell.width + 1;
        return flags | (wordsFit ? Qt::TextWordWrap : Qt::TextWrapAnywhere);
    }

    QRectF extentOf(const Cell& cell, int flags)
    {
        return painter_.boundingRect(QRectF(0, 0, cell.width, pageHeight_), flags, cell.text);
    }

    double heightOf(const Row& row)
    {
        double height = row.minimumHeight;
        for (const Cell& cell : row.cells) {
            // Measuring through `select` changes the painter's font and pen, so `paint` has to
            // select again for each cell.
            if (!cell.text.isEmpty())
                height = std::max(height, extentOf(cell, select(cell)).height() + 1);
        }
        return height;
    }

    double heightOf(const Band& band)
    {
        double height = paddingOf(band);
        for (const Row& row : band.rows)
            height += heightOf(row);
        // The picture box counts from the top of the band, not from below the padding: with
        // padding 3, rows of 20 and a box ending at 40, the height is max(23, 40) + 3 = 43.
        return std::max<double>(height, band.pictureBox.bottom() + 1) + paddingOf(band);
    }

    void paint(const Band& band, double height)
    {
        double top = y_ + paddingOf(band);
        for (const Row& row : band.rows) {
            const double rowHeight = heightOf(row);
            for (const Cell& cell : row.cells)
                painter_.drawText(QRectF(cell.left, top, cell.width, rowHeight), select(cell), cell.text);
            top += rowHeight;
        }
        if (!band.picture.isNull()) {
            QRectF target({}, QSizeF(band.picture.size()).scaled(band.pictureBox.size(), Qt::KeepAspectRatio));
            target.moveCenter(QRectF(band.pictureBox).translated(0, y_).center());
            painter_.drawImage(target, band.picture);
        }
        paintLines(band, QRectF(0.5, y_ + 0.5, width_ - 1, height));
        // The gap is not part of the measured height, so a bordered band may still end exactly at
        // the bottom of the page.
        y_ += height + (band.border == Band::Border::None ? 0 : gapAfterBorder);
    }

    void paintLines(const Band& band, const QRectF& box)
    {
        painter_.setPen(QPen(Qt::black, 0.7, band.border == Band::Border::TearOff ? Qt::DashLine : Qt::SolidLine));
        for (const QLine& line : band.lines)
            painter_.drawLine(QLineF(line).translated(box.topLeft()));
        if (band.border == Band::Border::Frame)
            painter_.drawRect(box);
        else if (band.border != Band::Border::None)
            painter_.drawLine(box.bottomLeft(), box.bottomRight());
    }

    int width_;
    QPagedPaintDevice& device_;
    QPainter painter_;
    double pageHeight_ = 0;
    double y_ = 0;
    const Band* columnHeader_ = nullptr;
};

void render(const BandReport& report, QPagedPaintDevice& device, int copies, PagePrompts::Progress* progress = nullptr)
{
    if (report.page.paintRect().isEmpty())
        throw PageError(u"As margens não deixam espaço na página."_s);
    Paginator pages(report, device);
    for (int copy = 0; copy < copies; ++copy) {
        if (copy > 0)
            pages.startPage(false);
        for (const Band& band : report.bands) {
            pages.add(band);
            if (progress)
                progress->advance();
        }
    }
    pages.finish();
}

/// The report into `writer`, `copies` times over.
void writePdf(const BandReport& report, QPdfWriter& writer, int copies, PagePrompts::Progress* progress = nullptr)
{
    writer.setTitle(report.title);
    writer.setCreator(u"ZOZ"_s);
    // Must come before `render`, because `Paginator` takes its scale from the device's size.
    writer.setPageLayout(report.page);
    render(report, writer, copies, progress);
}

} // namespace

PageError missingPrinter(const QString& name)
{
    return PageError(name.isEmpty() ? u"Nenhuma impressora padrão instalada."_s
                                    : u"Impressora não encontrada: "_s + name);
}

QByteArray toPdf(const BandReport& report, PagePrompts* prompts)
{
    std::unique_ptr<PagePrompts::Progress> progress;
    if (prompts)
        progress = prompts->progress(u"Gerando o PDF..."_s, int(report.bands.size()) + 1);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writePdf(report, writer, 1, progress.get());
    // `render` has ended the painter by now, so the buffer holds the whole PDF.
    return buffer.data();
}

void print(const BandReport& report, const PrintOptions& options)
{
    const QString name = options.printer.trimmed();
    const int copies = std::max(options.copies, 1);
    const bool previewed = options.preview && options.prompts;
    // An absolute path in place of a printer name means a PDF file, unless a preview is wanted and
    // there are prompts to show it.
    if (QDir::isAbsolutePath(name) && !previewed) {
        QPdfWriter writer(name);
        writePdf(report, writer, copies);
        return;
    }
    // The system's printers are reached through the program's windows alone.
    if (!options.prompts)
        throw missingPrinter(name);
    // The callback refers to `report` without copying it, so it must not be called once the report
    // is gone. It draws as many copies as `times` says, not `copies`.
    options.prompts->print({name, report.title, report.page, copies, options.preview, options.previewZoom},
                           [&](QPagedPaintDevice& device, int times) { render(report, device, times); });
}

} // namespace printing
