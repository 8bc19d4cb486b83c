/*
 * Prints a one-line report through the window prompts, with a simulated operator answering the
 * preview and the print dialog. What reached the paper is judged by reading back the PDF file
 * given in place of a printer name. One test goes through the preview, the other prints directly.
 */
#include "dialogs/window_page_prompts.h"
#include "pages/pages.h"
#include "printing/page/band_report.h"
#include "support/operator.h"
#include "support/support.h"
#include "widgets/application.h"

#include <QPrintDialog>

namespace {

printing::BandReport oneLine(const QString& text)
{
    printing::Band band;
    band.rows.push_back({{{text, 0, 700}}});
    // The margins are in the order left, top, right, bottom.
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(6, 8, 5, 8),
                         QPageLayout::Millimeter);
    // The report's name is what the preview shows in its window title.
    return {u"NFCe_12-1"_s, a4, 700, {band}};
}

TEST(PagePrompts, ThePreviewTakesKeysAndPrintsWhereThePrinterDialogSays)
{
    const support::TemporaryRoot root;
    const QString file = root.path(u"printed.pdf"_s);
    dialogs::WindowPagePrompts windows;
    widgets::Application& application = widgets::Application::instance();
    support::Operator user;
    user.start([&] {
        // Input is locked before printing, as a running operation would leave it. The preview must
        // take keys all the same, and the lock must be back once print returns.
        application.setInputLocked(true);
        printing::print(oneLine(u"VALOR TOTAL : R$ 25,00"_s), {file, 1, true, 0, &windows});
        EXPECT_TRUE(application.isInputLocked());
        application.setInputLocked(false);
    });
    user.expectWindow(u"Visualizar impressão - NFCe_12-1"_s);
    user.snapshot(u"a4_preview"_s, {1024, 768});
    EXPECT_EQ(user.text(u"lbl_Pagina"_s), u"Página 1 de 1");
    // F8 leaves the preview without printing, so no file may appear.
    user.press(Qt::Key_F8);
    EXPECT_TRUE(user.isFinished());
    EXPECT_FALSE(QFile::exists(file));

    user.start([&] { printing::print(oneLine(u"VALOR TOTAL : R$ 25,00"_s), {file, 1, true, 0, &windows}); });
    user.expectWindow(u"Visualizar impressão"_s);
    // F12 only opens the system's dialog; the file is written after that dialog is accepted.
    user.press(Qt::Key_F12);
    auto& dialog = user.expectWindow<QPrintDialog>();
    user.snapshot(u"a4_print_dialog"_s);
    user.start([&] { dialog.accept(); });
    EXPECT_TRUE(user.isFinished());
    EXPECT_THAT(pages::texts(file).value(0), Has(u"VALOR TOTAL : R$ 25,00"_s));
}

TEST(PagePrompts, WithoutAPreviewTheSystemsPrinterMustBeThereAndAFileTakesEachCopy)
{
    const support::TemporaryRoot root;
    dialogs::WindowPagePrompts windows;
    // A name that is neither a file path nor an installed printer raises an error instead of
    // printing elsewhere.
    EXPECT_EQ(support::thrownMessage([&] {
                  printing::print(oneLine(u"A"_s), {u"Inexistente"_s, 1, false, 0, &windows});
              }),
              u"Impressora não encontrada: Inexistente");
    const QString file = root.path(u"printed.pdf"_s);
    printing::print(oneLine(u"VALOR TOTAL : R$ 25,00"_s), {file, 3, false, 0, &windows});
    // Each copy adds its own page to the one file, so the line is found three times.
    EXPECT_EQ(pages::texts(file).filter(u"VALOR TOTAL : R$ 25,00"_s).size(), 3);
}

} // namespace
