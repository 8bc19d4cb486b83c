/*
 * Drives the window that searches this station's SAT sales, lists them and shows the current one
 * in its panes. A search goes from the fields into `filtro_`, through `conditionSAT` into `rows_`,
 * and from there into the grid. Grid line i stands for `rows_[i]`, and the selection, the colours
 * and the details all rest on that match. Buttons and menu entries act on a copy of the selected
 * row, and they need a search to have run first. A cancellation, or a repair that reports a
 * change, runs the search again, which replaces `rows_`.
 */
#include "history/sat/sat_history_screen.h"

#include "data/sale/registro_venda.h"
#include "data/tdm.h"
#include "data/tdmxml.h"
#include "history/cancellation.h"
#include "history/customer_field.h"
#include "history/repairs.h"
#include "history/sat/sat_cancellation.h"
#include "history/sat/sat_documents.h"
#include "history/screen/list_look.h"
#include "issuing/status.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "station/access.h"
#include "station/fiscal_mode.h"
#include "station/start.h"
#include "station/tg.h"
#include "ui_sat_history_screen.h"
#include "widgets/application.h"
#include "widgets/grid.h"
#include "widgets/person_lookup.h"

#include <QAction>
#include <QScopeGuard>
#include <QTreeWidget>

namespace history {

using namespace data;
using station::TG;

namespace {

/// Where `sale` stands in a new reading of the list.
std::optional<int> indexOf(const std::vector<Venda>& rows, const Venda& sale)
{
    // The number alone does not settle which sale it is: series, date and printer must agree too.
    // Values are compared because a new reading holds new rows, so no address or index from the
    // former one can be used.
    const auto isSale = [&](const Venda& row) {
        return row[VEN_CODIGO_EMPRESA] == sale[VEN_CODIGO_EMPRESA] && row[VEN_CODIGO_ESTAB] == sale[VEN_CODIGO_ESTAB] &&
               row[VEN_SERIE] == sale[VEN_SERIE] && row[VEN_NUMERO] == sale[VEN_NUMERO] &&
               row[VEN_DT_EMISSAO] == sale[VEN_DT_EMISSAO] &&
               row[VEN_NR_SERIE_IMPRESSORA_FISCAL] == sale[VEN_NR_SERIE_IMPRESSORA_FISCAL];
    };
    // The distance from the start is also the grid line: a match on the third row gives 2. A sale
    // that the filter no longer lets through gives no index.
    const auto found = std::ranges::find_if(rows, isSale);
    return found == rows.end() ? std::nullopt : std::optional(int(found - rows.begin()));
}

} // namespace

Tfrm_HistoricoECFSAT::Tfrm_HistoricoECFSAT(TG& g, QWidget* parent)
    : Form(parent), g_(g), ui_(std::make_unique<Ui::SatHistoryScreen>())
{
    // This creates the widgets that the calls below use, so it must stay first.
    ui_->setupUi(this);
    setUpList();
    setUpFields();
    bindKeys();
    addMenuEntries();
    onShow([this] {
        // Its answer is not used here: the cancellation asks again.
        g_.fiscalMode().status(g_);
        completeGiveBacks(g_);
        completeAskedCfeCancellations(g_);
        // Emptying the combo first keeps a second showing from listing the stations twice.
        ui_->cbx_Impressora->clear();
        // The hyphen is what `conditionSAT` cuts at: code "A1" and register "02" make "A1-02", of
        // which the search takes "A1".
        for (const ImpFiscal& station : g_.DM.Seleciona_ImpFiscal())
            ui_->cbx_Impressora->addItem(station[IMP_CODIGO].trimmed() + u'-' + station[IMP_CODIGO_CAIXA].trimmed());
        // An empty combo selects its first item as soon as one is added. Without this reset the
        // first station would count as the operator's choice, and a search with the box for all
        // SATs unticked would be narrowed to it.
        ui_->cbx_Impressora->setCurrentIndex(-1);
        FocaControle(ui_->msk_CodigoCliente);
    });
    fillScreen();
}

void Tfrm_HistoricoECFSAT::setUpList()
{
    // The legend takes its colours from `look::colourOf`, as `fillList` does for the rows, so a
    // changed colour reaches both.
    QStringList legend;
    for (const auto& [mark, text] : {std::pair{SaleLook::Cancelled, u"Cupons/Itens Cancelados"_s},
                                     {SaleLook::Highlighted, u"Cupons Finalizados com Diferença"_s},
                                     {SaleLook::Courtesy, u"Vendas/Itens em Cortesia"_s},
                                     {SaleLook::PreDocument, u"Pré Cupom"_s}})
        legend += u"<span style='color:%1'>■ %2</span>"_s.arg(look::colourOf(mark).name(), text);
    ui_->lbl_Legenda->setText(legend.join(u" &nbsp;&nbsp; "_s));
    // The headings follow the order of the cells in `fillList`; a column added to one must be
    // added to the other at the same place. The numbers are zero-based and name the amounts: 5 is
    // "Valor", 10 "Valor SAT", 13 "Cartão". They move when a column is put in before them.
    look::setSalesHeadings(*ui_->dbg_Cupons,
                           {u"Exportado"_s, u"CF-e"_s, u"Série"_s, u"Cliente"_s, u"Nome"_s, u"Valor"_s, u"Cancelada"_s,
                            u"Encerrada"_s, u"Emissão"_s, u"Hora"_s, u"Valor SAT"_s, u"Dinheiro"_s, u"Cheque"_s,
                            u"Cartão"_s, u"Chave de Acesso"_s},
                           {5, 10, 11, 12, 13});
    look::setDetailHeadings({.items = *ui_->dbg_CuponsItens,
                             .instalments = *ui_->dbg_Parcelas,
                             .cards = *ui_->dbg_MultiplosCartoes,
                             .tef = *ui_->dbg_TEF,
                             .log = *ui_->dbg_Historico});
    // Tabs 2 and 3 exclude each other by `TefDLL`, so one of the two is in view. `showDetails`
    // fills both grids whichever is shown.
    ui_->pag_Detalhes->setTabVisible(2, !g_.config.TefDLL);
    ui_->pag_Detalhes->setTabVisible(3, g_.config.TefDLL);
}

void Tfrm_HistoricoECFSAT::setUpFields()
{
    ui_->msk_De->setValue(g_.clock.today());
    ui_->msk_Ate->setValue(g_.clock.today());
    // Ticking closes the combo and the cancellation and drops the station chosen; unticking opens
    // both again but does not bring the choice back. The signal comes on a change, so the state at
    // the start is the form's own.
    connect(ui_->cb_TodasIF, &QCheckBox::toggled, this, [this](bool ticked) {
        ui_->btn_CancelarCupom->setEnabled(!ticked);
        ui_->cbx_Impressora->setEnabled(!ticked);
        if (ticked)
            ui_->cbx_Impressora->setCurrentIndex(-1);
    });

    // Leaving a field does not always come before a search, as a shortcut can start one with the
    // focus still inside. `Localizar` therefore repeats the checks of the number and the customer.
    onExit(ui_->edt_Numero, [this] { padNumber(); });
    onExit(ui_->msk_CodigoCliente, [this] { checkCustomer(); });
    onExit(ui_->msk_CodigoOperador, [this] { checkOperatorField(g_, *ui_->msk_CodigoOperador); });
    bindKey(Qt::Key_F2, [this] {
        widgets::lookUpPerson(focusWidget(), {ui_->msk_CodigoCliente, ui_->msk_DescCliente, ui_->msk_CodigoOperador},
                              [this](bool customer) { return station::lookUpPerson(g_.prompts, customer); });
    });
}

void Tfrm_HistoricoECFSAT::bindKeys()
{
    // With no current line the row is -1, which `showDetails` takes as a request to empty the
    // panes. `fillList` and `cancelSelected` block this signal and call `showDetails` themselves.
    connect(ui_->dbg_Cupons, &QTreeWidget::currentItemChanged, this,
            [this] { run([this] { showDetails(ui_->dbg_Cupons->currentIndex().row()); }); });

    bindKey(Qt::ALT | Qt::Key_L, ui_->btn_Procurar, [this] { Localizar(); });
    // `onSelected` takes a plain function pointer, so these lambdas may capture nothing; each one
    // just fixes the kind of extract. `ImprimirCancelamentoCFe` already has the right signature
    // and goes in as it is.
    bindClick(ui_->btn_ListaResumo,
              [this] { onSelected([](TG& g, const Venda& row) { ImprimirCFe(g, row, ExtratoCFe::Completo); }); });
    bindClick(ui_->BitBtn2,
              [this] { onSelected([](TG& g, const Venda& row) { ImprimirCFe(g, row, ExtratoCFe::Resumido); }); });
    bindClick(ui_->BitBtn3, [this] { onSelected(ImprimirCancelamentoCFe); });
    bindKey(
        Qt::Key_F9, ui_->btn_CancelarCupom, [this] { cancelSelected(); }, [] {});
    bindKey(Qt::Key_F8, ui_->btn_Cancelar, [this] { reject(); });
    bindKey(Qt::Key_Escape, [this] { reject(); });
}

void Tfrm_HistoricoECFSAT::addMenuEntries()
{
    addMenuEntry(u"Imprimir CF-e"_s,
                 [this] { onSelected([](TG& g, const Venda& row) { ImprimirCFe(g, row, ExtratoCFe::Completo); }); });
    addMenuEntry(u"Imprimir CF-e Resumido"_s,
                 [this] { onSelected([](TG& g, const Venda& row) { ImprimirCFe(g, row, ExtratoCFe::Resumido); }); });
    addMenuEntry(u"Imprimir Cancelamento"_s, [this] { onSelected(ImprimirCancelamentoCFe); });
    for (const Reparo& reparo : reparos(Historia::SAT)) {
        // `reparo` is captured by copy because the entry runs long after the loop has ended, when
        // a reference to the loop's variable would no longer hold.
        addMenuEntry(reparo.texto, [this, reparo] {
            // The repair gets a copy of the row along with the whole list. The list is searched
            // again when the repair returns true; otherwise it stays as it was.
            const Venda row = selected(u"O CF-e deve ser selecionado."_s);
            if (reparo.run(g_, Historia::SAT, row, rows_))
                Localizar();
        });
    }
    addMenuEntry(u"Extrair XML do CF-e do Banco de Dados"_s, [this] {
        const Venda row = selected(u"O CF-e deve ser selecionado."_s);
        ExtrairXMLCFe(g_, row);
    });
    // With this policy Qt builds the right-click menu from the window's own actions, which are
    // those that `addMenuEntry` adds, in the order of the calls.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

// Defined here because the header just names `Ui::SatHistoryScreen`, and `unique_ptr` needs the
// complete type to delete it.
Tfrm_HistoricoECFSAT::~Tfrm_HistoricoECFSAT() = default;

void Tfrm_HistoricoECFSAT::addMenuEntry(const QString& text, std::function<void()> action)
{
    // The window is the action's parent and deletes it. The function is moved into the connection,
    // so it lives as long as the entry does.
    auto* entry = new QAction(text, this);
    connect(entry, &QAction::triggered, this, [this, action = std::move(action)] { run(action); });
    addAction(entry);
}

void Tfrm_HistoricoECFSAT::padNumber()
{
    // The search compares the number as text, so "123" has to become "000123" to match. An empty
    // field stays empty: padded to "000000", it would turn into a condition.
    const QString typed = ui_->edt_Numero->text().trimmed();
    if (!typed.isEmpty())
        ui_->edt_Numero->setText(platform::IntToStrZero(platform::toInteger(typed), 6));
}

void Tfrm_HistoricoECFSAT::checkCustomer()
{
    // The focus goes back to the field at fault, and the `Abort` is passed on, so that a search
    // that called this check stops before it reads any field.
    try {
        checkCustomerField(g_, *ui_->msk_CodigoCliente, *ui_->msk_DescCliente);
    } catch (const Abort&) {
        FocaControle(ui_->msk_CodigoCliente);
        throw;
    }
}

void Tfrm_HistoricoECFSAT::readFields()
{
    filtro_.codigoCliente = ui_->msk_CodigoCliente->text().trimmed();
    filtro_.de = ui_->msk_De->value();
    filtro_.ate = ui_->msk_Ate->value();
    filtro_.numero = ui_->edt_Numero->text().trimmed();
    filtro_.codigoOperador = ui_->msk_CodigoOperador->text();
    filtro_.todosSATs = ui_->cb_TodasIF->isChecked();
    filtro_.impressora = ui_->cbx_Impressora->currentText();
    filtro_.naoExportados = ui_->cb_ExportouNao->isChecked();
    filtro_.finalizadosComDiferenca = ui_->cb_FinalizadoComDiferenca->isChecked();
    filtro_.zerados = ui_->cb_Zerados->isChecked();
    filtro_.cancelados = ui_->cb_Cancelados->isChecked();
}

void Tfrm_HistoricoECFSAT::Localizar()
{
    // The checks come before `readFields`, so the filter gets the padded number, and a refused
    // customer leaves the former filter, totals and list untouched.
    checkCustomer();
    padNumber();
    readFields();
    // The totals go to zero at once, so a search that finds nothing or fails does not show the
    // sums of the one before.
    ui_->lbl_TotalCupons->setText(u"0"_s);
    ui_->lbl_VlrTotalCupons->setText(u"0,00"_s);
    g_.DMXML.Atualiza_Retaguarda();
    g_.DM.Verifica_Vendas_Nao_Exportadas(true);
    try {
        const Estacao estacao{g_.sessao.Empresa, g_.sessao.Estabelecimento, g_.sessao.Identificador, g_.sessao.Caixa};
        const Where<Venda> where = conditionSAT(filtro_, estacao);
        // `conditionSAT` may have filled an empty date in `filtro_`. Writing both back shows the
        // operator the period really searched.
        ui_->msk_De->setValue(filtro_.de);
        ui_->msk_Ate->setValue(filtro_.ate);
        {
            // The inner block limits the notice's life to the reading, so it is gone before a
            // message below opens.
            const station::Waiting waiting(g_.prompts, u"Aguarde. Processando Cupons Fiscais"_s);
            rows_ = g_.DM.read().select(where, searchOrderSAT());
        }
        // Set once a reading has succeeded, even with no rows. `cancelSelected` uses the
        // difference to tell "not searched yet" from "nothing found".
        searched_ = true;
        if (rows_.empty()) {
            fillList();
            g_.prompts.ExibeMensagem(u"Não foram encontrados registros com base nos parâmetros informados."_s);
            return;
        }
        const Totais totais = totalize(rows_, false);
        // An invalid number is reported but does not stop the search; the list must still appear
        // for the operator to right-click the coupon and correct it.
        if (totais.numeroInvalido)
            g_.prompts.ExibeMensagem(u"Número ["_s + *totais.numeroInvalido +
                                     u"] de cupom inválido! Para corrigi-lo, clique com o botão direito no Cupom e "
                                     "informe o número CORRETO !"_s);
        ui_->lbl_TotalCupons->setText(QString::number(totais.cupons));
        ui_->lbl_VlrTotalCupons->setText(platform::formatDecimal(totais.valor));
        // The repair works on stored sales, so the rows are read again under the same condition;
        // otherwise the list could show values from before it.
        g_.DMXML.repairSummarySales(rows_);
        rows_ = g_.DM.read().select(where, searchOrderSAT());
        fillList();
    } catch (const platform::Error& error) {
        // Redraws from whatever `rows_` holds at the failure, which keeps grid lines and `rows_`
        // matched for the next selection.
        fillList();
        g_.prompts.ExibeMensagemSimples(u"Erro: "_s + error.message());
    }
}

void Tfrm_HistoricoECFSAT::fillList()
{
    QList<QStringList> cells;
    for (const Venda& row : rows_) {
        // Two cells join two columns each: 10,00 in cheques at sight and 5,50 in post-dated ones
        // show as 15,50, and the two card columns are added likewise. A zero hour is left blank,
        // not shown as midnight.
        cells.push_back({row[VEN_EXPORTOU_RETAGUARDA], row[VEN_NUMERO], row[VEN_SERIE], row[VEN_CODIGO_CLIENTE],
                         row[VEN_NOME_CLIENTE], platform::formatDecimal(row[VEN_VLR_TOTAL]), row[VEN_VENDA_CANCELADA],
                         row[VEN_VENDA_ENCERRADA], row[VEN_DT_EMISSAO].dateText(),
                         row[VEN_HR_EMISSAO].isZero() ? QString() : row[VEN_HR_EMISSAO].timeText(),
                         platform::formatDecimal(row[VEN_VLR_TOTAL_IF]), platform::formatDecimal(row[VEN_VLR_DINHEIRO]),
                         platform::formatDecimal(row[VEN_VLR_CH_VISTA] + row[VEN_VLR_CH_PRE]),
                         platform::formatDecimal(row[VEN_VLR_CARTAO] + row[VEN_VLR_CARTAO_POS]), row[VEN_A05_ID]});
    }
    {
        // Filling the grid can change its current item, and each change would read a sale from the
        // database. The signal is held back and the details are shown once, after the block.
        const QSignalBlocker quiet(ui_->dbg_Cupons);
        widgets::fillGrid(*ui_->dbg_Cupons, cells);
        for (int i = 0; i < ui_->dbg_Cupons->topLevelItemCount(); ++i) {
            const QColor colour = look::colourOf(saleLook(rows_[size_t(i)], SaleList::SatHistory));
            // A look without a valid colour leaves the grid's own text colour.
            if (colour.isValid())
                for (int column = 0; column < ui_->dbg_Cupons->columnCount(); ++column)
                    ui_->dbg_Cupons->topLevelItem(i)->setForeground(column, colour);
        }
    }
    showDetails(rows_.empty() ? -1 : 0);
}

void Tfrm_HistoricoECFSAT::showDetails(int index)
{
    // Everything is emptied before the index is checked, so -1 or an index past the end leaves
    // blank panes, not the former sale's.
    for (QTreeWidget* grid :
         {ui_->dbg_CuponsItens, ui_->dbg_Parcelas, ui_->dbg_MultiplosCartoes, ui_->dbg_TEF, ui_->dbg_Historico})
        grid->clear();
    ui_->edt_Chave->clear();
    if (index < 0 || size_t(index) >= rows_.size())
        return;
    const Venda& header = rows_[size_t(index)];
    // One transaction serves both the sale and its log.
    Transaction reading = g_.DM.read();
    const RegistroVenda sale = Seleciona_Venda(reading, header);
    QList<QStringList> items, instalments, cards, tef, log;
    for (const ItemVenda& item : sale.items)
        items.push_back({item[ITV_CODIGO_IMP], item[ITV_CODIGO], item[ITV_DESCRICAO],
                         platform::formatDecimal(item[ITV_QTD], 3), platform::formatDecimal(item[ITV_VLR_UNITARIO]),
                         platform::formatDecimal(item[ITV_VLR_TOTAL]), item[ITV_CANCELADO]});
    for (const ParcelaVenda& row : sale.instalments)
        instalments.push_back(
            {row[PAR_TIPO], row[PAR_DT_PARCELA].dateText(), platform::formatDecimal(row[PAR_VLR_PARCELA])});
    for (const MultiploCartao& row : sale.cards)
        cards.push_back({row[MCA_TIPO_CARTAO], row[MCA_NR_AUTORIZACAO], platform::formatDecimal(row[MCA_VALOR])});
    for (const TransacaoTEF& row : sale.tef)
        tef.push_back({row[TEF_010_NOME_REDE], row[TEF_012_NSU], row[TEF_009_STATUS],
                       platform::formatDecimal(row[TEF_003_VLR_TOTAL])});
    // The log's date is fixed to the day of issue, so sorting by hour alone puts the lines in
    // order.
    for (const Log& line :
         reading.select(LOG_CODIGO_EMPRESA == header[VEN_CODIGO_EMPRESA] &&
                            LOG_CODIGO_ESTAB == header[VEN_CODIGO_ESTAB] && LOG_NUMERO_CUPOM == header[VEN_NUMERO] &&
                            LOG_SERIE == header[VEN_SERIE] && LOG_DATA == header[VEN_DT_EMISSAO],
                        {LOG_HORA}))
        log.push_back({line[LOG_DATA].dateText(), line[LOG_HORA].timeText(), line[LOG_OPERACAO_REALIZADA]});
    widgets::fillGrid(*ui_->dbg_CuponsItens, items);
    for (int i = 0; i < int(sale.items.size()); ++i) {
        if (sale.items[size_t(i)][ITV_CANCELADO] == u"S")
            for (int column = 0; column < ui_->dbg_CuponsItens->columnCount(); ++column)
                ui_->dbg_CuponsItens->topLevelItem(i)->setForeground(column, QColor(235, 50, 50));
    }
    widgets::fillGrid(*ui_->dbg_Parcelas, instalments);
    widgets::fillGrid(*ui_->dbg_MultiplosCartoes, cards);
    widgets::fillGrid(*ui_->dbg_TEF, tef);
    widgets::fillGrid(*ui_->dbg_Historico, log);
    ui_->edt_Chave->setText(header[VEN_A05_ID]);
}

Venda Tfrm_HistoricoECFSAT::selected(const QString& message)
{
    // The flag and the bounds are both checked, as the grid may have no current line after a
    // search. The code below relies on `refuse` not returning. The row is returned by value, so it
    // outlives a `Localizar` that replaces `rows_`.
    const int index = ui_->dbg_Cupons->currentIndex().row();
    if (!searched_ || index < 0 || size_t(index) >= rows_.size()) {
        FocaControle(ui_->btn_Procurar);
        station::refuse(g_.prompts, message);
    }
    return rows_[size_t(index)];
}

void Tfrm_HistoricoECFSAT::onSelected(void (*operation)(TG&, const Venda&))
{
    if (!searched_) {
        g_.prompts.ExibeMensagemSimples(
            u"Para Reimprimir Ingresso o CF-e deve ser selecionado atráves do botão Localizar"_s);
        throw Abort();
    }
    operation(g_, selected(u"O CF-e deve ser selecionado."_s));
}

void Tfrm_HistoricoECFSAT::cancelSelected()
{
    // The guard notes the button's state before the next line disables it; the other way round it
    // would restore a disabled button. It runs on each way out, exceptions included.
    const auto enable =
        qScopeGuard([this, was = ui_->btn_CancelarCupom->isEnabled()] { ui_->btn_CancelarCupom->setEnabled(was); });
    ui_->btn_CancelarCupom->setEnabled(false);
    if (!searched_) {
        FocaControle(ui_->btn_Procurar);
        station::refuse(g_.prompts, u"Selecione o CF-e que será cancelado."_s);
    }
    if (rows_.empty())
        station::refuse(g_.prompts, u"O CF-e  ainda não foi registrado no sistema. "_s);
    const Venda row = selected(u"Selecione o CF-e que será cancelado."_s);
    try {
        // When the cancellation is aborted the focus goes to the search button, and the list is
        // not read again.
        CancelarCFe(g_, row);
    } catch (const Abort&) {
        FocaControle(ui_->btn_Procurar);
        throw;
    }
    // The new reading shows the cancelled state and leaves the first row's details in view. `row`
    // is a copy, so it can still be looked up afterwards. With "Zerados" ticked, for one, the
    // condition leaves out cancelled sales, so the coupon is not found and the first row stays.
    Localizar();
    // A manager who has just cancelled a coupon looks at it next.
    if (const std::optional<int> index = indexOf(rows_, row)) {
        {
            // Blocked so that moving the selection does not read the sale once by the signal and
            // again by the call below.
            const QSignalBlocker quiet(ui_->dbg_Cupons);
            ui_->dbg_Cupons->setCurrentItem(ui_->dbg_Cupons->topLevelItem(*index));
        }
        showDetails(*index);
    }
}

void AbreHistoricoSAT(TG& g)
{
    // The right and the connection are checked before the window is built, as its work on show
    // already uses the database. The window is a temporary that lives until `exec` returns.
    station::requireRight(g, station::programa::consultaCuponsFiscais);
    if (!station::VerificaConexaoBanco(g))
        station::refuse(g.prompts, u"Opção não disponível o servidor ZOZ está Off-Line"_s);
    Tfrm_HistoricoECFSAT(g, widgets::frontWindow()).exec();
}

} // namespace history
