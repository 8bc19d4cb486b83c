/*
 * Shows the cash movements of a period in a grid. The constructor lays the grid out, binds the
 * keys and proposes today for both dates, but does not search. `search` passes the fields to
 * `ListaMovimentos`, then either moves the focus to the refused field or fills and colours the
 * grid.
 */
#include "cash/listing_screen.h"

#include "cash/listing.h"
#include "station/tg.h"
#include "ui_listing_screen.h"
#include "widgets/grid.h"

#include <QHeaderView>

namespace cash {

Tfrm_ConsultaSangriaSuprimento::Tfrm_ConsultaSangriaSuprimento(station::TG& g, QWidget* parent)
    : Form(parent), g_(g), screen_(g, station::CodigoTela::ConsultaSangriaSuprimento),
      ui_(std::make_unique<Ui::ListingScreen>())
{
    ui_->setupUi(this);
    const DateTime today = g.clock.today();
    ui_->msk_De->setValue(today);
    ui_->msk_Ate->setValue(today);

    QTreeWidget& grid = *ui_->dbgrid_Consulta;
    grid.setHeaderLabels(titulosMovimentos());
    // Columns 8 to 18 are the amounts, from "Valor Total" to "Vlr. Conta Corrente" in the table of
    // `listing.cpp`.
    widgets::layOutGrid(grid, {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, -1);
    // Too many columns to share out the width: each starts as wide as its texts, the operator may widen it, and the
    // list scrolls.
    grid.header()->setSectionResizeMode(QHeaderView::Interactive);
    widgets::tabAcrossCells(grid);
    // Found by title, so they follow a column that moves, but the text must equal the table's:
    // `indexOf` gives -1 for an unknown title.
    for (const QString& centred : {u"Contador"_s, u"Estab"_s, u"Empresa"_s})
        grid.headerItem()->setTextAlignment(int(titulosMovimentos().indexOf(centred)), Qt::AlignCenter);

    bindKey(Qt::Key_F5, ui_->btn_Procurar, [this] { search(); });
    bindKey(Qt::ALT | Qt::Key_L, ui_->btn_Procurar, [this] { search(); });
    bindKey(Qt::Key_Escape, ui_->btn_Fechar, [this] { reject(); });
    bindKey(Qt::ALT | Qt::Key_F, ui_->btn_Fechar, [this] { reject(); });
    onShow([this] { FocaControle(ui_->msk_De); });
}

// Defined here, where `Ui::ListingScreen` is complete, because the `unique_ptr` cannot delete a
// type that is only declared in the header.
Tfrm_ConsultaSangriaSuprimento::~Tfrm_ConsultaSangriaSuprimento() = default;

void Tfrm_ConsultaSangriaSuprimento::search()
{
    checkFocusedField();
    CampoFiltro recusado = CampoFiltro::Nenhum;
    const FiltroMovimentos filtro{.de = ui_->msk_De->value(),
                                  .ate = ui_->msk_Ate->value(),
                                  .sangria = ui_->cb_Sangria->isChecked(),
                                  .suprimento = ui_->cb_Suprimento->isChecked()};
    const std::optional<std::vector<data::SangriaSuprimento>> movimentos = ListaMovimentos(g_, filtro, &recusado);
    // A refusal returns early and leaves the rows of the last search. A failed query does not set
    // `recusado`, so it goes on with an empty list.
    if (recusado != CampoFiltro::Nenhum) {
        // The cast gives both branches one common type, which the conditional operator needs.
        FocaControle(recusado == CampoFiltro::Data ? static_cast<QWidget*>(ui_->msk_De) : ui_->cb_Sangria);
        return;
    }
    QList<QStringList> rows;
    for (const data::SangriaSuprimento& movimento : movimentos.value_or(std::vector<data::SangriaSuprimento>{}))
        rows += textosMovimento(movimento);
    QTreeWidget& grid = *ui_->dbgrid_Consulta;
    widgets::fillGrid(grid, rows, -1);
    // Fits the widths to the new texts, which also replaces any width the operator had set.
    for (int column = 0; column < grid.columnCount(); ++column)
        grid.resizeColumnToContents(column);
    for (int row = 0; row < grid.topLevelItemCount(); ++row) {
        QTreeWidgetItem& item = *grid.topLevelItem(row);
        const QString tipo = item.text(0).trimmed();
        if (tipo == u"SAN" || tipo == u"SUP")
            widgets::setRowColour(item, tipo == u"SAN" ? QPalette::BrightText : QPalette::Link);
    }
}

} // namespace cash
