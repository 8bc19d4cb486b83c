/*
 * Sends painted pages to a printer or a file, after a preview when the job asks for one. print()
 * chooses the device and sets up the page first, because both the preview and the final output
 * paint on the same QPrinter. The preview only answers whether to go on; the pages are painted
 * again for the real output once it has been accepted. Progress of a long job is a separate
 * window, advanced by the code that does the work.
 */
#include "dialogs/window_page_prompts.h"

#include "printing/page/band_report.h"
#include "ui_preview_window.h"
#include "widgets/application.h"
#include "widgets/form.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QScopeGuard>

namespace dialogs {
namespace {

// Shows the pages on the caller's printer, to which it keeps a reference, so that printer must
// outlive the window.
class PreviewWindow : public widgets::Form {
public:
    PreviewWindow(QPrinter& printer, const std::function<void()>& paintPages, double zoom)
        : Form(widgets::frontWindow()), view_(&printer, this)
    {
        ui_.setupUi(this);
        setWindowTitle(u"Visualizar impressão - "_s + printer.docName());
        setWindowState(Qt::WindowMaximized);
        ui_.lay_Pagina->insertWidget(0, &view_, 1);
        // This runs from a Qt signal, through which an exception must not escape, hence the guard
        // around the painting. The function is captured by value and the view may ask for it
        // repeatedly.
        connect(&view_, &QPrintPreviewWidget::paintRequested, this, [paintPages] { widgets::guard(paintPages); });
        connect(&view_, &QPrintPreviewWidget::previewChanged, this, [this] {
            ui_.lbl_Pagina->setText(u"Página %1 de %2"_s.arg(view_.currentPage()).arg(view_.pageCount()));
        });
        // Zoom is set when the window is shown, since fitting the page depends on the size the
        // view has by then. A zoom of 0 or less means fit.
        onShow([this, zoom] {
            if (zoom > 0)
                view_.setZoomFactor(zoom);
            else
                view_.fitInView();
            // The arrows and the page keys scroll.
            FocaControle(view_.findChild<QAbstractScrollArea*>());
        });

        bindKey(Qt::Key_F2, ui_.btn_Reduzir, [this] { view_.zoomOut(); });
        bindKey(Qt::Key_F3, ui_.btn_Ampliar, [this] { view_.zoomIn(); });
        bindKey(Qt::Key_F8, ui_.btn_Fechar, [this] { reject(); });
        // Cancelling the print dialog returns to the preview. Accepting it leaves the operator's
        // printer and copies in `printer`, which print() then uses.
        bindKey(Qt::Key_F12, ui_.btn_Imprimir, [this, &printer] {
            if (QPrintDialog(&printer, this).exec() == Accepted)
                accept();
        });
    }

private:
    Ui::PreviewWindow ui_;
    // A member with a Qt parent: it is destroyed before the QWidget base, and so leaves its
    // parent's children before they are deleted.
    QPrintPreviewWidget view_;
};

class ProgressWindow : public printing::PagePrompts::Progress {
public:
    ProgressWindow(const QString& text, int steps) : window_(text, QString(), 0, steps)
    {
        // In milliseconds: work expected to take less than two seconds shows no window.
        window_.setMinimumDuration(2000);
    }

    /// Shown in the middle of a long step, it paints only if asked to.
    void advance() override
    {
        window_.setValue(window_.value() + 1);
        if (window_.isVisible())
            widgets::repaintNow();
    }

private:
    QProgressDialog window_;
};

// An absolute path in `job.printer` means output to that file, an empty name means the default
// printer, and other text is looked up as a printer's name. When none is found, a preview may
// still open on the printer as constructed, but a direct print throws.
void selectPrinter(QPrinter& printer, const printing::PrinterJob& job)
{
    if (QDir::isAbsolutePath(job.printer)) {
        printer.setOutputFileName(job.printer);
        return;
    }
    const QPrinterInfo found =
        job.printer.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(job.printer);
    if (!found.isNull())
        printer.setPrinterName(found.printerName());
    else if (!job.preview)
        throw printing::missingPrinter(job.printer);
}

bool previewAndConfirm(QPrinter& printer, const std::function<void()>& paintPages, double zoom)
{
    widgets::Application& application = widgets::Application::instance();
    // The state of the lock is captured here, before the next line lifts it, and put back on every
    // way out, an exception included. The preview needs input even when the caller had locked it.
    const auto relock = qScopeGuard([&, locked = application.isInputLocked()] { application.setInputLocked(locked); });
    application.setInputLocked(false);
    return PreviewWindow(printer, paintPages, zoom).exec() == QDialog::Accepted;
}

} // namespace

void WindowPagePrompts::print(const printing::PrinterJob& job, const Painter& paint)
{
    QPrinter printer(QPrinter::HighResolution);
    selectPrinter(printer, job);
    printer.setDocName(job.title);
    printer.setCopyCount(job.copies);
    // One by one, so that margins which the printer cannot reach leave its own in force, on the right paper.
    printer.setPageSize(job.page.pageSize());
    printer.setPageOrientation(job.page.orientation());
    printer.setPageMargins(job.page.margins(), job.page.units());
    // The preview paints one copy. For the output, a device that repeats pages itself is given 1,
    // otherwise the painter must repeat them: 3 copies on a device without that support call paint
    // with 3. The count is read from the printer after the preview, whose dialog may have changed
    // it.
    if (!job.preview || previewAndConfirm(
                            printer, [&] { paint(printer, 1); }, job.previewZoom))
        paint(printer, printer.supportsMultipleCopies() ? 1 : printer.copyCount());
}

std::unique_ptr<printing::PagePrompts::Progress> WindowPagePrompts::progress(const QString& text, int steps)
{
    return std::make_unique<ProgressWindow>(text, steps);
}

} // namespace dialogs
