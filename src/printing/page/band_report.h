// Pages for ordinary printers and PDF files, made of horizontal bands. Lengths are pixels at 96 an inch.
#pragma once

#include "platform/error.h"

#include <QImage>
#include <QPageLayout>

#include <vector>

namespace printing {

class PagePrompts;

class PageError : public platform::Error {
    using Error::Error;
};

struct TextStyle {
    int points = 10;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool bold = false;
    bool italic = false;
    Qt::GlobalColor colour = Qt::black;
};

struct Cell {
    QString text;
    int left = 0;
    int width = 0;
    TextStyle style = {};
    bool wraps = true; ///< Otherwise a long text gets smaller letters.
};

/// Cells side by side, as high as the highest of them.
struct Row {
    std::vector<Cell> cells;
    int minimumHeight = 0;
};

/// Stays on one page. One that is higher than a page and has no picture breaks between rows.
struct Band {
    enum class Border { None, Frame, Underline, TearOff };
    /// A column header comes again on each page that starts with a detail.
    enum class Kind { Once, ColumnHeader, Detail };

    std::vector<Row> rows;
    Border border = Border::None;
    Kind kind = Kind::Once;
    /// Centred and scaled in its box, which is measured from the band's corner.
    QImage picture = {};
    QRect pictureBox = {};
    /// Further lines, from the same corner.
    std::vector<QLine> lines = {};
};

struct BandReport {
    QString title;
    QPageLayout page;
    int width = 0; ///< Of the bands; they are scaled to fill the page between its margins.
    std::vector<Band> bands;
};

struct PrintOptions {
    QString printer; ///< Empty for the default one; the native path of a PDF file prints into that file.
    int copies = 1;
    bool preview = false;
    double previewZoom = 0; ///< Zero fits the page in the window.
    /// The program's windows: the system's printers, the preview and the progress. Without them only a PDF file prints,
    /// unseen.
    PagePrompts* prompts = nullptr;
};

/// The refusal of a printer that the system does not have: the default one when `name` is empty.
PageError missingPrinter(const QString& name);

/// These throw `PageError`. With `prompts`, a progress shows when the export turns out long.
QByteArray toPdf(const BandReport& report, PagePrompts* prompts = nullptr);
void print(const BandReport& report, const PrintOptions& options);

} // namespace printing
