/*
 * Edits the two observation lines of the sale's header. F12 and F9 both end in `finish`, the only
 * place that writes them, and differ just in the text they pass.
 */
#include "sale/details/observations_dialog.h"

#include "data/tdmxml.h"
#include "sale/guards.h"
#include "station/tg.h"
#include "ui_observations_dialog.h"

namespace sale {

Tfrm_Observacoes_Cupom::Tfrm_Observacoes_Cupom(station::TG& g, QWidget* parent)
    : Form(parent), g_(g), screen_(g, station::CodigoTela::Observacoes), ui_(std::make_unique<Ui::ObservationsDialog>())
{
    ui_->setupUi(this);
    ui_->edt_Linha1->setText(g.DMXML.vendaAtual.header()[VEN_OBSERVACAO1]);
    ui_->edt_Linha2->setText(g.DMXML.vendaAtual.header()[VEN_OBSERVACAO2]);
    ui_->edt_Linha1->setFocus();

    bindKey(Qt::Key_F12, ui_->btn_Confirmar, [this] {
        requireEnterReleased(g_, u"Tecle F12 para Confirmar a Operação!"_s);
        finish(ui_->edt_Linha1->text(), ui_->edt_Linha2->text());
    });
    bindKey(Qt::Key_F9, ui_->btn_Cancelar, [this] {
        requireEnterReleased(g_, u"Tecle F9 para Cancelar a Operação!"_s);
        // F9 does not bring back the earlier text: it overwrites both stored lines with empty
        // ones, and the dialog still ends as accepted.
        finish({}, {});
    });
}

Tfrm_Observacoes_Cupom::~Tfrm_Observacoes_Cupom() = default;

void Tfrm_Observacoes_Cupom::finish(const QString& first, const QString& second)
{
    // One edit sets both lines, so a new first line is not stored apart from its second.
    g_.DMXML.vendaAtual.edit(
        [&](data::RegistroVenda& sale) { sale.header.set(VEN_OBSERVACAO1, first).set(VEN_OBSERVACAO2, second); });
    accept();
}

} // namespace sale
