// What printing a page needs from the program's windows: the system's printers, the preview and the progress of a
// long PDF. They are implemented on a higher floor, since printing opens no window and reaches no printer dialog.
#pragma once

#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;

namespace printing {

/// A page printout for one of the system's printers.
struct PrinterJob {
    QString printer; ///< Empty for the default one; the native path of a PDF file, when it is previewed first.
    QString title;
    QPageLayout page;
    int copies = 1;
    bool preview = false;
    double previewZoom = 0; ///< Zero fits the page in the window.
};

class PagePrompts {
public:
    /// A progress bar, up while this lives.
    class Progress {
    public:
        virtual ~Progress() = default;
        virtual void advance() = 0;
    };

    /// Draws the pages on `device`, `copies` times over. Throws `PageError`.
    using Painter = std::function<void(QPagedPaintDevice& device, int copies)>;

    virtual ~PagePrompts() = default;

    /// Prints `job` with `paint`; with a preview, only once the operator asked for the print and confirmed the
    /// printer's dialog. The input lock is lifted meanwhile. Throws `PageError` when the printer is not there.
    virtual void print(const PrinterJob& job, const Painter& paint) = 0;
    /// Shows `text` over a bar of `steps` once the work turns out long.
    virtual std::unique_ptr<Progress> progress(const QString& text, int steps) = 0;
};

} // namespace printing
