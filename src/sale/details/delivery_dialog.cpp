/*
 * Shows the deliverable items with the address and date of the header, and lets the operator mark
 * each item as handed over or to be delivered. Toggling changes only the dialog's own lines until
 * `confirm` saves them with the header. Both ways of saving build the header through
 * `typedHeader`, so the city and country codes follow what is typed.
 */
#include "sale/details/delivery_dialog.h"

#include "data/tdmxml.h"
#include "platform/number_format.h"
#include "sale/guards.h"
#include "station/tg.h"
#include "ui_delivery_dialog.h"
#include "widgets/grid.h"

namespace sale {
namespace {

// The order must match the cells that `listItems` puts in a row.
enum ListColumn { Indice, Codigo, Descricao, Quantidade, Entregue };

} // namespace

Tfrm_Controle_Entrega::Tfrm_Controle_Entrega(station::TG& g, QWidget* parent)
    : Form(parent), g_(g), screen_(g, station::CodigoTela::Entrega), ui_(std::make_unique<Ui::DeliveryDialog>()),
      lines_(deliveryLines(g))
{
    ui_->setupUi(this);
    fields_.add(ui_->edt_Endereco, VEN_ENTREGA_ENDERECO);
    fields_.add(ui_->edt_Numero, VEN_ENTREGA_NUMERO);
    fields_.add(ui_->edt_Bairro, VEN_ENTREGA_BAIRRO);
    fields_.add(ui_->edt_Cidade, VEN_ENTREGA_CIDADE);
    fields_.add(ui_->edt_UF, VEN_ENTREGA_UF);
    fields_.add(ui_->edt_CEP, VEN_ENTREGA_CEP);
    fields_.add(ui_->edt_Referencia, VEN_ENTREGA_REFERENCIA);
    // Fills only the fields added so far, so it has to follow the last `add`.
    fields_.show(g.DMXML.vendaAtual.header());
    ui_->edt_Data->setValue(g.DMXML.vendaAtual.header()[VEN_DT_PREVISTA_ENTREGA]);
    widgets::layOutGrid(*ui_->dbg_Itens, {Quantidade}, Descricao);
    listItems(0);
    ui_->edt_Data->setFocus();

    onExit(ui_->edt_UF, [this] { checkState(); });
    bindKey(Qt::Key_F4, ui_->btn_Alternar, [this] { toggleItem(); });
    bindKey(Qt::Key_F12, ui_->btn_Confirmar, [this] { confirm(); });
    // This saves the header alone, and only when it differs. Toggled items are left to `confirm`.
    onClose([this] {
        if (const data::Venda header = typedHeader(); header != g_.DMXML.vendaAtual.header())
            g_.DMXML.vendaAtual.saveHeader(header);
    });
}

Tfrm_Controle_Entrega::~Tfrm_Controle_Entrega() = default;

void Tfrm_Controle_Entrega::listItems(int current)
{
    QList<QStringList> rows;
    for (const auto& [item, description, isHandedOver] : lines_) {
        rows.push_back({item[ITV_CODIGO_IMP], item[ITV_CODIGO], description,
                        platform::formatDecimal(item[ITV_QTD], g_.config.CasasDecimaisQuantidade),
                        isHandedOver ? u"SIM"_s : u"NÃO"_s});
    }
    widgets::fillGrid(*ui_->dbg_Itens, rows, current);
}

void Tfrm_Controle_Entrega::toggleItem()
{
    // Without a current row the index is -1, and nothing is toggled.
    if (const int row = ui_->dbg_Itens->currentIndex().row(); row >= 0) {
        lines_[row].isHandedOver = !lines_[row].isHandedOver;
        // The grid is filled anew with the same row current, so pressing F4 again turns the same
        // item back.
        listItems(row);
    }
}

void Tfrm_Controle_Entrega::checkState()
{
    if (const auto refusal = deliveryStateRefusal(ui_->edt_UF->text()))
        station::refuse(g_.prompts, *refusal);
}

void Tfrm_Controle_Entrega::confirm()
{
    requireEnterReleased(g_, u"Tecle F12 para Confirmar a Operação!"_s);
    checkFocusedField();
    // This also holds for an empty list. Clearing the street and the date makes
    // `withDeliveryCodes` clear its codes as well, so no trace of a delivery stays in the header.
    if (std::ranges::all_of(lines_, &DeliveryLine::isHandedOver)) {
        fields_.show({});
        ui_->edt_Data->setValue({});
    } else if (const auto refusal = deliveryDateRefusal(g_.DMXML.vendaAtual.header(), ui_->edt_Data->value())) {
        // The focus moves first because `refuse` is relied on not to return: the save below would
        // otherwise run with the refused date.
        FocaControle(ui_->edt_Data);
        station::refuse(g_.prompts, *refusal);
    }
    saveDelivery(g_, typedHeader(), lines_);
    accept();
}

data::Venda Tfrm_Controle_Entrega::typedHeader() const
{
    // The date goes in before the codes are worked out, since they depend on it.
    return withDeliveryCodes(
        g_, fields_.read(g_.DMXML.vendaAtual.header()).set(VEN_DT_PREVISTA_ENTREGA, ui_->edt_Data->value()));
}

} // namespace sale
