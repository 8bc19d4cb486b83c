// The NFC-e history's list and its detail panes: the columns, the colours and the legend, and what each pane shows of
// the selected sale.
#include "data/sale/document_state.h"
#include "data/sale/registro_venda.h"
#include "data/tdm.h"
#include "history/screen/history_screen.h"
#include "history/screen/list_look.h"
#include "platform/number_format.h"
#include "station/tg.h"
#include "ui_history_screen.h"
#include "widgets/grid.h"
#include "widgets/theme.h"

namespace history {

using namespace data;

namespace {

SaleLook lookOf(const Venda& row)
{
    // Status text and row colour both come through here, so the two cannot disagree about a sale.
    return saleLook(row, SaleList::NfceHistory);
}

QString statusOf(const Venda& row)
{
    // The look decides first, and the stored status is the fallback for courtesy and normal sales.
    // A cancelled sale therefore reads "Cancelada" whatever its `VEN_STATUS_NFCE` holds.
    switch (lookOf(row)) {
    case SaleLook::PreDocument:
        return u"Pré NFC-e"_s;
    case SaleLook::Cancelled:
        // One look covers both cases, so the document's state is asked again to tell a voided
        // number from a cancelled sale.
        return documentState(row) == DocumentState::Voided ? u"Inutilizada"_s : u"Cancelada"_s;
    case SaleLook::Highlighted:
        return u"Não Enviada"_s;
    case SaleLook::Courtesy:
    case SaleLook::Normal:
        break;
    }
    return row[VEN_STATUS_NFCE];
}

/// Every cell of the rows that `isMarked` names takes `colour`.
template <class Row>
void colourRows(QTreeWidget& grid, const std::vector<Row>& rows, const QColor& colour,
                const std::function<bool(const Row&)>& isMarked)
{
    // Line i of the grid must have been filled from `rows[i]`. The loop ends with the shorter of
    // the two, so a grid and a list of different lengths do not lead past the end of either.
    for (int i = 0; i < grid.topLevelItemCount() && size_t(i) < rows.size(); ++i) {
        if (isMarked(rows[size_t(i)]))
            for (int column = 0; column < grid.columnCount(); ++column)
                grid.topLevelItem(i)->setForeground(column, colour);
    }
}

QStringList cellsOf(const Venda& row)
{
    // Generic because each column constant may have a type of its own.
    const auto amount = [&](const auto& column) { return platform::formatDecimal(row[column]); };
    // The order must be that of `cupomHeadings`, cell for cell, as nothing else ties a value to
    // its title. The amounts stand at 5 and from 13 to 23, the positions that `setUpList` passes
    // on. Cell 19 adds the two card columns: 30,00 and 20,00 show as 50,00. A zero hour is left
    // blank.
    return {statusOf(row),
            QString::number(row[VEN_TPEMIS]),
            row[VEN_SERIE],
            row[VEN_NUMERO],
            row[VEN_NR_CCF],
            amount(VEN_VLR_TOTAL),
            row[VEN_DT_EMISSAO].dateText(),
            row[VEN_NOME_CLIENTE],
            row[VEN_CODIGO_CLIENTE],
            row[VEN_VENDA_CANCELADA],
            row[VEN_EXPORTOU_RETAGUARDA],
            row[VEN_VENDA_ENCERRADA],
            row[VEN_HR_EMISSAO].isZero() ? QString() : row[VEN_HR_EMISSAO].timeText(),
            amount(VEN_VLR_ITENS),
            amount(VEN_VLR_DESCONTO),
            amount(VEN_VLR_ACRESCIMO),
            amount(VEN_VLR_DINHEIRO),
            amount(VEN_VLR_CH_VISTA),
            amount(VEN_VLR_CH_PRE),
            platform::formatDecimal(row[VEN_VLR_CARTAO] + row[VEN_VLR_CARTAO_POS]),
            amount(VEN_VLR_TICKET),
            amount(VEN_VLR_PROMISSORIA),
            amount(VEN_VLR_TROCO),
            amount(VEN_VLR_TOTAL_TRIBUTOS),
            row[VEN_CNPJ_CIC],
            row[VEN_ENTREGA_ENDERECO],
            row[VEN_EXPORTOU_BD_CENTRALIZADO],
            row[VEN_A05_ID],
            row[VEN_CAMINHO_XML_RECEBIDO],
            row[VEN_A06_CHCANC],
            row[VEN_CORTESIA],
            row[VEN_NR_PROTOCOLO],
            row[VEN_NR_PROTOCOLO_INUTILIZACAO],
            row[VEN_MOTIVO_CANCELAMENTO],
            row[VEN_NR_MD5_EXE]};
}

QString documentText(const Venda& header)
{
    // Each label is written even when its column is empty, so the text always has six lines and a
    // missing protocol shows as a label with nothing after it.
    return QStringList{u"Protocolo de Autorização: "_s + header[VEN_NR_PROTOCOLO],
                       u"XML: "_s + header[VEN_CAMINHO_XML_RECEBIDO],
                       u"Protocolo de Cancelamento: "_s + header[VEN_A06_CHCANC],
                       u"Protocolo de Inutilização: "_s + header[VEN_NR_PROTOCOLO_INUTILIZACAO],
                       u"Chave de Acesso: "_s + header[VEN_A05_ID],
                       u"Emissão: "_s + header[VEN_DT_EMISSAO].dateText()}
        .join(u'\n');
}

/// In the order of `cellsOf`.
const QStringList cupomHeadings = {u"Status"_s,
                                   u"Tipo "_s,
                                   u"Série"_s,
                                   u"CF-e"_s,
                                   u"CF-e Contingência"_s,
                                   u"Valor"_s,
                                   u"Emissão"_s,
                                   u"Cliente"_s,
                                   u"Código"_s,
                                   u"Cancelada"_s,
                                   u"Exportada"_s,
                                   u"Encerrada"_s,
                                   u"Hora"_s,
                                   u"Itens"_s,
                                   u"Desconto"_s,
                                   u"Acréscimo"_s,
                                   u"Dinheiro"_s,
                                   u"Cheque à Vista"_s,
                                   u"Cheque Pré"_s,
                                   u"Cartão"_s,
                                   u"Ticket"_s,
                                   u"Promissória"_s,
                                   u"Troco"_s,
                                   u"Tributos"_s,
                                   u"CPF/CNPJ"_s,
                                   u"Entrega"_s,
                                   u"Aguardando CAIXANET"_s,
                                   u"Chave de Acesso"_s,
                                   u"XML Recebido"_s,
                                   u"Protocolo de Cancelamento"_s,
                                   u"Cortesia"_s,
                                   u"Protocolo de Autorização"_s,
                                   u"Protocolo de Inutilização"_s,
                                   u"Motivo do Cancelamento/Inutilização"_s,
                                   u"Versão"_s};

} // namespace

void Tfrm_HistoricoNFCe::setUpList()
{
    QStringList legend;
    // The colours come from the same function that paints the rows. A normal sale has no entry, as
    // `fillList` does not paint it.
    for (const auto& [mark, text] : {std::pair{SaleLook::PreDocument, u"Pré NFC-e"_s},
                                     {SaleLook::Cancelled, u"NFC-e Cancelada/Inutilizada"_s},
                                     {SaleLook::Courtesy, u"Vendas/Itens em Cortesia"_s},
                                     {SaleLook::Highlighted, u"Não Enviadas para SEFAZ"_s}})
        legend += u"<span style='color:%1'>■ %2</span>"_s.arg(look::colourOf(mark).name(), text);
    ui_->lbl_Legenda->setText(legend.join(u" &nbsp;&nbsp; "_s));
    widgets::setTone(ui_->sb_Mensagem, widgets::Tone::Warning);
    // Zero-based positions of the amounts in `cupomHeadings`: 5 is "Valor", 13 "Itens", 23
    // "Tributos". A column put in before them moves them all.
    look::setSalesHeadings(*ui_->dbg_Cupons, cupomHeadings, {5, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23});
    look::setDetailHeadings({.items = *ui_->dbg_CuponsItens,
                             .instalments = *ui_->dbg_Parcelas,
                             .cards = *ui_->dbg_MultiplosCartoes,
                             .tef = *ui_->dbg_TEF,
                             .log = *ui_->dbg_Historico});
    // Here one tab serves both set-ups and just its title changes; the tab's position stays 2
    // either way.
    ui_->pag_Detalhes->setTabText(2, g_.config.TefDLL ? u" TEF"_s : u" Múltiplos Cartões "_s);
}

void Tfrm_HistoricoNFCe::fillList()
{
    QList<QStringList> cells;
    for (const Venda& row : rows_)
        cells.push_back(cellsOf(row));
    {
        // Keeps the filling from setting off a reading of details for each change of the current
        // line; the call at the end shows them once.
        const QSignalBlocker quiet(ui_->dbg_Cupons);
        widgets::fillGrid(*ui_->dbg_Cupons, cells);
        // One pass for each look. `lookOf` gives a row a single look, so at most one pass paints
        // it and the order of the passes does not matter.
        for (const SaleLook mark :
             {SaleLook::PreDocument, SaleLook::Cancelled, SaleLook::Courtesy, SaleLook::Highlighted})
            colourRows<Venda>(*ui_->dbg_Cupons, rows_, look::colourOf(mark),
                              [mark](const Venda& row) { return lookOf(row) == mark; });
    }
    // The first sale is shown after a search, and -1 empties the panes when nothing was found.
    showDetails(rows_.empty() ? -1 : 0);
}

void Tfrm_HistoricoNFCe::showDetails(int index)
{
    // Grids, texts and vouchers are emptied before the index is checked, so an index outside the
    // list leaves nothing of the former sale on view.
    for (QTreeWidget* grid :
         {ui_->dbg_CuponsItens, ui_->dbg_Parcelas, ui_->dbg_MultiplosCartoes, ui_->dbg_TEF, ui_->dbg_Historico})
        grid->clear();
    for (QPlainTextEdit* memo :
         {ui_->mem_Autorizacao, ui_->mem_XMLRecebido, ui_->mem_XMLCancelado, ui_->mem_XMLGerado, ui_->mem_ImagemTEF})
        memo->clear();
    // `showSale` appends to this list and shows its first entry. Left uncleared, it would go on
    // showing the voucher of the sale viewed before.
    tefVouchers_.clear();
    if (index < 0 || size_t(index) >= rows_.size())
        return;
    const Venda& header = rows_[size_t(index)];
    // `policy_` opens the reading, and the sale and its log both come from that one transaction.
    data::Transaction reading = policy_.read(g_);
    showSale(Seleciona_Venda(reading, header));
    QList<QStringList> log;
    // The log is not tied to the day of issue, so the date must sort before the hour. An entry of
    // the 1st at 23:50 then stays ahead of one of the 2nd at 00:10, which the hour alone would
    // reverse.
    for (const Log& line : reading.select(LOG_CODIGO_EMPRESA == header[VEN_CODIGO_EMPRESA] &&
                                              LOG_CODIGO_ESTAB == header[VEN_CODIGO_ESTAB] &&
                                              LOG_NUMERO_CUPOM == header[VEN_NUMERO] && LOG_SERIE == header[VEN_SERIE],
                                          {LOG_DATA, LOG_HORA}))
        log.push_back({line[LOG_DATA].dateText(), line[LOG_HORA].timeText(), line[LOG_OPERACAO_REALIZADA]});
    widgets::fillGrid(*ui_->dbg_Historico, log);
    ui_->mem_Autorizacao->setPlainText(documentText(header));
    // The documents are held as UTF-8 bytes and decoded here, which keeps accented names readable.
    // An empty column leaves its pane blank.
    ui_->mem_XMLRecebido->setPlainText(QString::fromUtf8(header[VEN_XML_RECEBIDO]));
    ui_->mem_XMLCancelado->setPlainText(QString::fromUtf8(header[VEN_XML_CANCELADO]));
    ui_->mem_XMLGerado->setPlainText(QString::fromUtf8(header[VEN_XML_GERADO]));
}

void Tfrm_HistoricoNFCe::showSale(const RegistroVenda& sale)
{
    // The lists are gathered first and each grid is filled in one call. The caller must have
    // cleared the panes and `tefVouchers_`, as `showDetails` does.
    QList<QStringList> items, instalments, cards, tef;
    for (const ItemVenda& item : sale.items)
        items.push_back({item[ITV_CODIGO_IMP], item[ITV_CODIGO], item[ITV_DESCRICAO],
                         platform::formatDecimal(item[ITV_QTD], 3), platform::formatDecimal(item[ITV_VLR_UNITARIO]),
                         platform::formatDecimal(item[ITV_VLR_TOTAL]), item[ITV_CANCELADO]});
    for (const ParcelaVenda& row : sale.instalments)
        instalments.push_back(
            {row[PAR_TIPO], row[PAR_DT_PARCELA].dateText(), platform::formatDecimal(row[PAR_VLR_PARCELA])});
    for (const MultiploCartao& row : sale.cards)
        cards.push_back({row[MCA_TIPO_CARTAO], row[MCA_NR_AUTORIZACAO], platform::formatDecimal(row[MCA_VALOR])});
    for (const TransacaoTEF& row : sale.tef) {
        // The grid line and its voucher are added in the same turn, so `tefVouchers_[i]` belongs
        // to line i of the TEF grid. Leaving out a transaction in just one of them would pair
        // vouchers with the wrong lines.
        tef.push_back({row[TEF_010_NOME_REDE], row[TEF_012_NSU], row[TEF_009_STATUS],
                       platform::formatDecimal(row[TEF_003_VLR_TOTAL])});
        tefVouchers_.push_back(row[TEF_COMPROVANTE_1]);
    }
    widgets::fillGrid(*ui_->dbg_CuponsItens, items);
    // Must follow the filling of the grid, as the colour is set on lines that already exist. The
    // mark is exactly "S"; any other value leaves the item in the grid's own colour.
    colourRows<ItemVenda>(*ui_->dbg_CuponsItens, sale.items, Qt::red,
                          [](const ItemVenda& item) { return item[ITV_CANCELADO] == u"S"; });
    widgets::fillGrid(*ui_->dbg_Parcelas, instalments);
    widgets::fillGrid(*ui_->dbg_MultiplosCartoes, cards);
    widgets::fillGrid(*ui_->dbg_TEF, tef);
    // `data::isUndone` is passed as the test itself, so the rule for an undone transaction is not
    // repeated here.
    colourRows<TransacaoTEF>(*ui_->dbg_TEF, sale.tef, Qt::red, data::isUndone);
    // The first transaction's voucher is shown to begin with. The check is needed because
    // `front()` on an empty vector is undefined; a sale without TEF leaves the pane as
    // `showDetails` cleared it.
    if (!tefVouchers_.empty())
        ui_->mem_ImagemTEF->setPlainText(tefVouchers_.front());
}

} // namespace history
