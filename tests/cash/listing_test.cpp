/*
 * Drives the listing of cash movements as an operator would, from recorded rows to the cells,
 * colours and messages of its grid. The fixture extends the till with a way to record a movement
 * directly and a way to open the listing; the tests then search with F5 and read the grid that the
 * search filled. Filters, skins and station options are changed between searches on one open
 * screen, so each step starts from what the step before left. The last test follows one withdrawal
 * from the local table to the database while the server is stopped and started.
 */
#include "cash/listing_screen.h"
#include "cash/movement_screen.h"
#include "data/tdmxml.h"
#include "servers/firebird_server.h"
#include "shell/screens.h"
#include "till.h"
#include "widgets/theme.h"

#include <QScrollBar>
#include <QTreeWidget>

namespace {

using namespace cash_tests;
using namespace data;

struct Listing : Till {
    explicit Listing(const shop::Options& options = {}) : Till(options) {}

    // The draw gives 100 on each call, so a test that records twice relies on recordMovement to
    // keep the two movements apart.
    SangriaSuprimento record(const QString& kind, Currency value)
    {
        SangriaSuprimento movement;
        movement.set(SAN_TIPO, kind).set(SAN_VALOR, value).set(SAN_MOTIVO, u"CONFERENCIA"_s);
        return g.DMXML.recordMovement(movement, [] { return qint64(100); });
    }

    QTreeWidget& grid() { return op.find<QTreeWidget>(u"dbgrid_Consulta"_s); }

    void openListing()
    {
        open(shell::AbreConsultaSangriaSuprimento);
        op.expectWindow<cash::Tfrm_ConsultaSangriaSuprimento>();
    }
};

// The float is recorded first and still listed second, so the order of the rows comes from the
// kind and not from the time of recording.
TEST_F(Listing, ShowsWithdrawalsInRedBeforeFloatsInBlue)
{
    record(u"SUP"_s, 50_brl);
    record(u"SAN"_s, 20_brl);
    openListing();
    op.press(Qt::Key_F5);
    snapshotAtBothEnds(u"listing"_s);
    ASSERT_EQ(grid().topLevelItemCount(), 2);
    EXPECT_EQ(grid().topLevelItem(0)->text(0), u"SAN"_s);
    EXPECT_EQ(grid().topLevelItem(1)->text(0), u"SUP"_s);
    // Each skin has its own red and blue, and the rows already listed take them.
    QColor darkRed;
    // No search runs inside the loop: the items already in the grid must change colour by
    // themselves. Light comes last, which leaves that skin on for the steps after it.
    for (const widgets::Skin skin : {widgets::Skin::Dark, widgets::Skin::Light}) {
        widgets::applySkin(skin);
        if (skin == widgets::Skin::Dark)
            darkRed = grid().topLevelItem(0)->foreground(5).color();
        EXPECT_EQ(grid().topLevelItem(0)->foreground(5).color(), grid().palette().brightText().color());
        EXPECT_EQ(grid().topLevelItem(1)->foreground(5).color(), grid().palette().link().color());
    }
    // The grid is in the light skin by now. Without this check the loop would also pass if both
    // skins shared one red.
    EXPECT_NE(darkRed, grid().topLevelItem(0)->foreground(5).color());
    EXPECT_EQ(grid().topLevelItem(1)->text(8), u"50,00"_s);
    // The alignment also carries vertical flags, so the mask leaves just the horizontal part to
    // compare.
    EXPECT_EQ(grid().topLevelItem(1)->textAlignment(8) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(grid().topLevelItem(1)->textAlignment(33) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(grid().headerItem()->text(33), u"Empresa"_s);

    // The click takes floats out of the search, so of the two rows the withdrawal remains.
    op.click(u"cb_Suprimento"_s);
    op.press(Qt::Key_F5);
    ASSERT_EQ(grid().topLevelItemCount(), 1);
    EXPECT_EQ(grid().topLevelItem(0)->text(0), u"SAN"_s);

    // With both kinds off the search is refused before it touches the grid, which keeps the one
    // row of the previous search.
    op.click(u"cb_Sangria"_s);
    op.press(Qt::Key_F5);
    op.expectMessage(u"O Tipo deve ser informado"_s);
    EXPECT_EQ(grid().topLevelItemCount(), 1);
    EXPECT_EQ(op.focused(), u"cb_Sangria"_s);

    // One kind has to be on again, or the search would stop at the missing kind and not reach the
    // check of the dates.
    op.click(u"cb_Sangria"_s);
    op.fill(u"msk_De"_s, (clock.today() + std::chrono::days(1)).dateText());
    op.press(Qt::Key_F5);
    op.expectMessage(u"A Data Inicial não pode ser maior que a Data Final"_s);
    op.press(Qt::Key_Escape);
    op.waitUntil([&] { return op.isFinished(); });
}

TEST_F(Listing, TabMovesAcrossTheCellsAndIntoViewAndEnterLeaves)
{
    record(u"SAN"_s, 20_brl);
    record(u"SUP"_s, 50_brl);
    openListing();
    op.press(Qt::Key_F5);
    op.click(u"dbgrid_Consulta"_s);
    const auto cell = [&] {
        const QModelIndex current = grid().currentIndex();
        return std::pair(current.row(), current.column());
    };
    op.press(Qt::Key_Tab);
    EXPECT_EQ(cell(), std::pair(0, 0));
    // The first Tab stands on column 0, so columns - 1 more presses reach the last column of the
    // same row.
    const int columns = grid().columnCount();
    for (int column = 1; column < columns; ++column)
        op.press(Qt::Key_Tab);
    EXPECT_EQ(cell(), std::pair(0, columns - 1));
    // A value above zero shows that the view scrolled along with the current cell.
    EXPECT_GT(grid().horizontalScrollBar()->value(), 0);
    op.snapshot(u"listing_last_cell"_s, {1200, 600});
    // Past the last column Tab goes on to the first cell of the next row, and Shift+Tab comes back
    // the same way; the focus stays in the grid throughout.
    op.press(Qt::Key_Tab);
    EXPECT_EQ(cell(), std::pair(1, 0));
    op.press(Qt::SHIFT | Qt::Key_Tab);
    EXPECT_EQ(cell(), std::pair(0, columns - 1));
    EXPECT_EQ(op.focused(), u"dbgrid_Consulta"_s);
    op.press(Qt::Key_Return);
    EXPECT_NE(op.focused(), u"dbgrid_Consulta"_s);
    op.press(Qt::Key_Escape);
    op.waitUntil([&] { return op.isFinished(); });
}

TEST_F(Listing, WarnsOfSalesNotYetExportedWhenTheStationChecks)
{
    storeSale(u"000401"_s, 5_brl);
    openListing();
    op.press(Qt::Key_F5);
    // Set while the screen is open, between two searches: the option has to be read at each
    // search, not once at opening.
    g.config.VerificaRegistrosExportados = true;
    op.press(Qt::Key_F5);
    op.expectMessage(u"Exite(m) 1 Venda(s) que não foi(ram) exportada(s) para o Banco de Dados Centralizado."_s);
    EXPECT_THAT(logText(), Has(u"Impressora/Caixa: "_s + g.sessao.Identificador + u"/001"_s));
    op.press(Qt::Key_Escape);
    op.waitUntil([&] { return op.isFinished(); });
}

struct ListingOnServer : Listing {
    ListingOnServer() : Listing({.onServer = true}) {}
};

TEST_F(ListingOnServer, AWithdrawalRecordedOffLineIsListedOnceAndBookedOnce)
{
    server->stop();
    open(shell::AbreSangria);
    op.expectWindow<cash::Tfrm_SangriaSuprimento>();
    op.fill(u"curedt_Sangria"_s, u"80,00"_s);
    op.fill(u"edt_Motivo"_s, u"COFRE"_s);
    op.fill(u"curedt_Dinheiro"_s, u"80,00"_s);
    op.press(Qt::Key_F12);
    op.expectMessage(u"Operação realizada com sucesso !"_s);
    EXPECT_THAT(takePrinted(), Has(u"TOTAL DA SANGRIA:"_s));
    op.press(Qt::Key_F8);
    op.waitUntil([&] { return op.isFinished(); });

    // The local file holds it across the crash; the start needs the database.
    ASSERT_EQ(g.DMXML.CDS_SANGRIASUPRIMENTO.select().size(), 1U);
    server->start();
    // Starting the server moves nothing by itself; the row reaches the table in the steps that
    // follow.
    EXPECT_TRUE(storedMovements().empty());
    restart();
    openListing();
    // The second search would show a duplicate if the row were listed from both the local table
    // and the database, or uploaded again.
    for (int search = 0; search < 2; ++search) {
        op.press(Qt::Key_F5);
        ASSERT_EQ(grid().topLevelItemCount(), 1);
        EXPECT_EQ(grid().topLevelItem(0)->text(8), u"80,00"_s);
    }
    EXPECT_EQ(storedMovements().size(), 1U);
    // Booked twice, the day's total would be 160,00.
    EXPECT_EQ(cashOfToday()[CVA_VLR_SANGRIA], 80_brl);
    EXPECT_TRUE(g.DMXML.CDS_SANGRIASUPRIMENTO.select().empty());
}

} // namespace
