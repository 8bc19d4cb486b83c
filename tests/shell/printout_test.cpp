/*
 * Sells one item with the A4 receipt and its preview switched on, then follows the printout from
 * preview to printer dialog to a PDF, whose text is read back.
 */
#include "cashier/cashier.h"
#include "pages/pages.h"
#include "running_program.h"

#include <QPrintDialog>

namespace {

using namespace demo;
using Printout = RunningProgram;

TEST_F(Printout, TheA4ReceiptShowsItsPreviewAndPrintsWhereThePrinterDialogSays)
{
    const QString file = root.path(u"printed.pdf"_s);
    configure([&](station::ConfiguracaoPDV& config) {
        config.UsarFortes = config.FortesPreview = true;
        // A file path stands in the printer setting, so the printed pages land where the test can
        // read them.
        config.ImpressoraA4 = file;
    });
    logIn(usuario::caixa);
    op.press(Qt::Key_F2);
    cashier::enterSale(op);
    cashier::openSale(op);
    cashier::scan(op, produto::arroz);
    cashier::openPayment(op);
    op.press(Qt::Key_F2);

    op.expectWindow(u"Visualizar impressão"_s);
    op.snapshot(u"program_a4_preview"_s, {1024, 768});
    op.press(Qt::Key_F12);
    auto& dialog = op.expectWindow<QPrintDialog>();
    op.start([&] { dialog.accept(); });
    EXPECT_EQ(authority.liveDocuments().size(), 1u);
    EXPECT_THAT(pages::texts(file).value(0), Has(u"VALOR TOTAL"_s));
}

} // namespace
