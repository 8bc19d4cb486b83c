#include "sale/details/delivery_dialog.h"

#include "data/tdmxml.h"
#include "platform/documents.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "sale/customer/address.h"
#include "sale/guards.h"
#include "station/tg.h"
#include "ui_delivery_dialog.h"

namespace sale {
namespace {

enum ListColumn { Indice, Codigo, Descricao, Quantidade, Entregue };

const QString handedOver = u"SIM"_s;
const QString toDeliver = u"NÃO"_s;

/// The document wants the city's code, and the operator types its name.
QString cityCode(station::TG& g, const QString& name)
{
    const auto plain = [](const QString& text) { return platform::removeAccents(text).trimmed().toUpper(); };
    for (const data::Cidade& city : citiesOfState(g)) {
        if (plain(city[CII_NOME]) == plain(name))
            return city[CII_CODIGO_CIDADE];
    }
    return g.config.Estabelecimento.CodigoMunicipio;
}

} // namespace

Tfrm_Controle_Entrega::Tfrm_Controle_Entrega(station::TG& g, QWidget* parent)
    : Form(parent), g_(g), screen_(g, station::CodigoTela::Entrega), ui_(std::make_unique<Ui::DeliveryDialog>())
{
    ui_->setupUi(this);
    fields_.add(ui_->edt_Endereco, VEN_ENTREGA_ENDERECO);
    fields_.add(ui_->edt_Numero, VEN_ENTREGA_NUMERO);
    fields_.add(ui_->edt_Bairro, VEN_ENTREGA_BAIRRO);
    fields_.add(ui_->edt_Cidade, VEN_ENTREGA_CIDADE);
    fields_.add(ui_->edt_UF, VEN_ENTREGA_UF);
    fields_.add(ui_->edt_CEP, VEN_ENTREGA_CEP);
    fields_.add(ui_->edt_Referencia, VEN_ENTREGA_REFERENCIA);
    fields_.show(g.DMXML.vendaAtual.header());
    ui_->edt_Data->setValue(g.DMXML.vendaAtual.header()[VEN_DT_PREVISTA_ENTREGA]);
    listItems();
    ui_->edt_Data->setFocus();

    onExit(ui_->edt_UF, [this] { checkState(); });
    bindKey(Qt::Key_F4, ui_->btn_Alternar, [this] { toggleItem(); });
    bindKey(Qt::Key_F12, ui_->btn_Confirmar, [this] { confirm(); });
    onClose([this] {
        if (const data::Venda header = typedHeader(); header != g_.DMXML.vendaAtual.header())
            g_.DMXML.vendaAtual.saveHeader(header);
    });
}

Tfrm_Controle_Entrega::~Tfrm_Controle_Entrega() = default;

void Tfrm_Controle_Entrega::listItems()
{
    QTreeWidget* list = ui_->dbg_Itens;
    for (const data::ItemVenda& item : g_.DMXML.vendaAtual.sale().liveItems()) {
        const auto product = g_.DMXML.product(item[ITV_CODIGO]);
        if (!product || (*product)[ITR_ATIVO] == u"N" || (*product)[ITR_CODIGO_GRUPO].trimmed() == u"SER")
            continue;
        auto* row =
            new QTreeWidgetItem(list, {item[ITV_CODIGO_IMP], item[ITV_CODIGO], (*product)[ITR_DESCRICAO],
                                       platform::formatDecimal(item[ITV_QTD], g_.config.CasasDecimaisQuantidade),
                                       item[ITV_ENTREGUE] == u"N" ? toDeliver : handedOver});
        row->setTextAlignment(Quantidade, Qt::AlignRight | Qt::AlignVCenter);
    }
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->header()->setSectionResizeMode(Descricao, QHeaderView::Stretch);
    list->setCurrentItem(list->topLevelItem(0));
}

void Tfrm_Controle_Entrega::toggleItem()
{
    if (QTreeWidgetItem* row = ui_->dbg_Itens->currentItem())
        row->setText(Entregue, row->text(Entregue) == handedOver ? toDeliver : handedOver);
}

void Tfrm_Controle_Entrega::checkState()
{
    if (const QString state = ui_->edt_UF->text(); !platform::isBlank(state) && !platform::ValidaUF(state))
        station::refuse(g_.prompts, u"UF Inválida"_s);
}

void Tfrm_Controle_Entrega::confirm()
{
    requireEnterReleased(g_, u"Tecle F12 para Confirmar a Operação!"_s);
    checkFocusedField();
    const DateTime date = ui_->edt_Data->value();
    if (ui_->dbg_Itens->findItems(toDeliver, Qt::MatchExactly, Entregue).isEmpty()) {
        fields_.show({});
        ui_->edt_Data->setValue({});
    } else if (date < g_.DMXML.vendaAtual.header()[VEN_DT_EMISSAO].dateOnly()) {
        FocaControle(ui_->edt_Data);
        station::refuse(g_.prompts,
                        date.isZero() ? u"A Data Prevista para Entrega deve ser informada."_s
                                      : u"A Data Prevista para Entrega deve ser igual ou posterior a Data da Venda."_s);
    }
    g_.DMXML.vendaAtual.edit([&](data::RegistroVenda& sale) {
        sale.header = typedHeader();
        for (data::ItemVenda& item : sale.items) {
            for (const auto* row : ui_->dbg_Itens->findItems(item[ITV_CODIGO_IMP], Qt::MatchExactly, Indice))
                item.set(ITV_ENTREGUE, data::yesNo(row->text(Entregue) == handedOver));
        }
    });
    accept();
}

data::Venda Tfrm_Controle_Entrega::typedHeader() const
{
    data::Venda header = fields_.read(g_.DMXML.vendaAtual.header());
    header.set(VEN_DT_PREVISTA_ENTREGA, ui_->edt_Data->value());
    if (header[VEN_DT_PREVISTA_ENTREGA].isZero() && header[VEN_ENTREGA_ENDERECO].isEmpty())
        return header.clear(VEN_ENTREGA_CODIGO_MUNICIPIO).clear(VEN_ENTREGA_CODIGO_PAIS).clear(VEN_ENTREGA_NOME_PAIS);
    return header.set(VEN_ENTREGA_CODIGO_MUNICIPIO, cityCode(g_, header[VEN_ENTREGA_CIDADE]))
        .set(VEN_ENTREGA_CODIGO_PAIS, codigoBrasil)
        .set(VEN_ENTREGA_NOME_PAIS, nomeBrasil);
}

} // namespace sale
