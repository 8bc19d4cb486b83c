/*
 * Fills a grid and paints it twice under each skin, first with the delegate that the grid helpers
 * leave on it and then with a plain QStyledItemDelegate, and demands the same pixels from both.
 */
#include "platform/error.h"
#include "widgets/grid.h"
#include "widgets/theme.h"

#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace widgets;

namespace {

/// A list whose cells take every look that a list gives them: selected, coloured, cut short and right-aligned.
void fill(QTreeWidget& grid)
{
    grid.setColumnCount(3);
    grid.setHeaderLabels({u"Número"_s, u"Cliente"_s, u"Valor"_s});
    layOutGrid(grid, {2}, 1);
    fillGrid(grid,
             {{u"000001"_s, u"CONSUMIDOR FINAL"_s, u"10,00"_s},
              {u"000002"_s, u"UM NOME MAIS LONGO DO QUE A COLUNA QUE O MOSTRA"_s, u"1.234,56"_s},
              {u"000003"_s, u"JOSÉ"_s, u"0,50"_s}},
             1);
    setRowColour(*grid.topLevelItem(2), QPalette::Link);
    fitColumns(grid);
    grid.resize(360, 160);
}

TEST(Grids, PaintTheirCellsAsTheSkinDoes)
{
    for (const Skin skin : {Skin::Dark, Skin::Light}) {
        // Comes before the grid exists, so that layout and both paintings happen under one skin.
        applySkin(skin);
        QTreeWidget grid;
        fill(grid);
        const QImage painted = grid.grab().toImage();
        // The view does not take ownership of its delegate; the grid as parent deletes it.
        grid.setItemDelegate(new QStyledItemDelegate(&grid));
        EXPECT_EQ(grid.grab().toImage(), painted) << (skin == Skin::Dark ? "dark" : "light");
    }
}

} // namespace
