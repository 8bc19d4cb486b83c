/*
 * Lists the open cheques of a typed CPF or CNPJ and sets their total against the shop's limit. The
 * limit is read once, while the form is built; the cheques are read again when the field is left
 * with a valid document. One vector feeds both the grid and the tallies, so the two describe the
 * same reading.
 */
#include "sale/payment/open_cheques_dialog.h"

#include "platform/documents.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "sale/payment/open_cheques.h"
#include "station/tg.h"
#include "ui_open_cheques.h"
#include "widgets/grid.h"
#include "widgets/theme.h"

namespace sale {
namespace {

using platform::formatDecimal;

void showTally(const ChequeTally& tally, QLabel* count, QLabel* value)
{
    count->setText(platform::IntToStrZero(tally.count, 4));
    value->setText(formatDecimal(tally.value));
}

void listCheques(QTreeWidget& grid, const std::vector<OpenCheque>& cheques)
{
    QList<QStringList> rows;
    for (const OpenCheque& cheque : cheques) {
        rows.push_back({cheque.company, cheque.document, cheque.instalment, cheque.issued.dateText(),
                        cheque.due.dateText(), cheque.bank, cheque.account, cheque.isReturned ? u"Sim"_s : u"Não"_s,
                        formatDecimal(cheque.value)});
    }
    widgets::fillGrid(grid, rows, -1);
    for (int row = 0; row < rows.size(); ++row) {
        // Row n of the grid stands for cheque n of the vector, so the rows must be filled in the
        // vector's order.
        if (cheques[row].isReturned)
            widgets::setRowColour(*grid.topLevelItem(row), QPalette::BrightText);
    }
}

} // namespace

Tfrm_Cheques_Aberto_PorCnpjCpf::Tfrm_Cheques_Aberto_PorCnpjCpf(station::TG& g, QWidget* parent)
    : Form(parent), g_(g), limit_(chequeLimit(g)), ui_(std::make_unique<Ui::OpenCheques>())
{
    ui_->setupUi(this);
    // Column 8, counted from zero, is the cheque's value, the last cell that `listCheques` writes.
    widgets::layOutGrid(*ui_->grd_Cheques, {8}, 1);
    ui_->lbl_VlrLimite->setText(formatDecimal(limit_));
    ConsultaCheques({});
    FocaControle(ui_->edt_Documento);

    onExit(ui_->edt_Documento, [this] {
        const QString document = ui_->edt_Documento->text().trimmed();
        // Selected before the check, so that after a refusal the next typing replaces the
        // document.
        ui_->edt_Documento->selectAll();
        if (!document.isEmpty() && !platform::ValidaCPFCNPJ(document)) {
            g_.prompts.ExibeMensagemSimples(u"CPF/CNPJ inválido."_s);
            // Leaves before the query, so the cheques of the previous document stay on show.
            throw Abort();
        }
        if (!document.isEmpty())
            ConsultaCheques(document);
    });
    bindKey(Qt::Key_F8, ui_->btn_Fechar, [this] { accept(); });
    if (g.config.CodigoBarrasMenorQue8)
        bindKey(Qt::Key_Escape, [] {});
}

// Defined here because the header only declares `Ui::OpenCheques`, and `unique_ptr` needs the
// whole type to delete it.
Tfrm_Cheques_Aberto_PorCnpjCpf::~Tfrm_Cheques_Aberto_PorCnpjCpf() = default;

void Tfrm_Cheques_Aberto_PorCnpjCpf::ConsultaCheques(const QString& document)
{
    const std::vector<OpenCheque> cheques = document.isEmpty() ? std::vector<OpenCheque>() : openCheques(g_, document);
    // The names bind by position and must follow the member order of `ChequeSummary`.
    const auto [issuer, toReceive, overdue, returned, total] = summarise(cheques, g_.clock.today());

    listCheques(*ui_->grd_Cheques, cheques);
    ui_->lbl_Formatado->setText(platform::formatCpfCnpj(document));
    ui_->lbl_Nome->setText(issuer);
    showTally(toReceive, ui_->lbl_QtdAReceber, ui_->lbl_VlrAReceber);
    showTally(overdue, ui_->lbl_QtdVencidos, ui_->lbl_VlrVencidos);
    showTally(returned, ui_->lbl_QtdDevolvidos, ui_->lbl_VlrDevolvidos);
    showTally(total, ui_->lbl_QtdTotal, ui_->lbl_VlrTotal);
    // With a limit of 1,000.00 and cheques of 1,200.00 this shows -200.00 in the bad tone; a total
    // equal to the limit is still good.
    ui_->lbl_VlrDisponivel->setText(formatDecimal(limit_ - total.value));
    widgets::setTone(ui_->lbl_VlrDisponivel, limit_ < total.value ? widgets::Tone::Bad : widgets::Tone::Good);
}

} // namespace sale
