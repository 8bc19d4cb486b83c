/*
 * Lists the pre-sales of a range of days from the central database, shows the items, sizes and
 * billing sales of the row at the cursor, and hands one pre-sale to the sale. `BuscaPreVendas`
 * fills `rows_` and the main grid in the same order, and `current` relies on that to turn the
 * cursor into a row. Moving the cursor, searching or reloading ends in `showDetails`, which
 * refills `details_` and `sales_` for that row. `copy` checks the row, reserves it and leaves the
 * result in `chosen_`, which `choose` returns.
 */
#include "dialogs/pre_sale_lookup.h"

#include "data/tdmxml.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "station/log.h"
#include "station/tg.h"
#include "ui_pre_sale_lookup.h"
#include "widgets/application.h"
#include "widgets/grid.h"

#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>

namespace dialogs {
namespace {

using platform::formatDecimal;
using platform::isBlank;

// An unset date shows as an empty cell.
QString dateOf(DateTime value)
{
    return value.isZero() ? QString() : value.dateText();
}

void setHeadings(QTreeWidget& grid, const QStringList& headings)
{
    grid.setColumnCount(static_cast<int>(headings.size()));
    grid.setHeaderLabels(headings);
    grid.header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

// The cells stand in the order of the headings that `setUpGrids` gives `dbg_PreVenda`; a column
// added or moved here must change there too.
QStringList listed(const data::PreVenda& row)
{
    return {row[PRE_NR_CUPOM],
            data::preSaleNumberText(row[PRE_NUMERO_PREVENDA_DAV]),
            row[PRE_TIPO_REGISTRO],
            dateOf(row[PRE_DT_EMISSAO]),
            row[PRE_CODIGO_CLIENTE],
            row[PRE_NOME_CLIENTE],
            formatDecimal(row[PRE_VLR_TOTAL]),
            row[PRE_NR_IF],
            formatDecimal(row[PRE_VLR_ACRESCIMO]),
            formatDecimal(row[PRE_VLR_DESCONTO]),
            row[PRE_NR_COMANDA],
            row[PRE_CCF],
            row[PRE_SERIE_CUPOM],
            row[PRE_OBSERVACAO],
            dateOf(row[PRE_DT_PREVISTA_ENTREGA]),
            row[PRE_CODIGO_VENDEDOR],
            row[PRE_CODIGO_OPERADOR],
            row[PRE_CNPJ_CIC_CLIENTE],
            row[PRE_ENDERECO_CLIENTE],
            row[PRE_EMAIL_CLIENTE],
            row[PRE_PLACA],
            formatDecimal(row[PRE_KM], 3),
            row[PRE_TICKET]};
}

// The order number is padded with zeros to five digits, so 7 shows as 00007. The net value is
// worked out here: a total of 100 with a surcharge of 5 and a discount of 10 gives 95. The order
// of the cells follows the headings of `dbg_ItensPreVenda`.
QStringList itemCells(const data::ItemPreVenda& item, const data::Produto& product, int valueDecimals)
{
    return {QString::number(item[ITP_NR_ORDEM]).rightJustified(5, u'0'),
            item[ITP_CODIGO_ITEM],
            product[ITR_DESCRICAO],
            product[ITR_UNIDADE],
            formatDecimal(item[ITP_QTD], 3),
            formatDecimal(item[ITP_VLR_UNITARIO], valueDecimals),
            formatDecimal(item[ITP_VLR_TOTAL]),
            formatDecimal(item[ITP_VLR_ACRESCIMO]),
            formatDecimal(item[ITP_VLR_DESCONTO]),
            formatDecimal(item[ITP_VLR_TOTAL] + item[ITP_VLR_ACRESCIMO] - item[ITP_VLR_DESCONTO]),
            item[ITP_ENTREGUE],
            item[ITP_NUMERO_SERIE],
            item[ITP_CANCELADO],
            item[ITP_EXPORTOU_BD_CENTRALIZADO]};
}

QStringList saleCells(const data::Venda& sale)
{
    return {sale[VEN_NUMERO],
            sale[VEN_SERIE],
            sale[VEN_NOME_CLIENTE],
            formatDecimal(sale[VEN_VLR_TOTAL]),
            QString::number(sale[VEN_NR_PV_DAV]),
            QString::number(sale[VEN_NUMERO_PREVENDA]),
            dateOf(sale[VEN_DT_EMISSAO])};
}

// Text that is no date gives the zero date, and `preSaleDays` settles what range to use then.
DateTime typedDate(const QLineEdit& field)
{
    return DateTime::parse(field.text(), u"dd/mm/yyyy").value_or(DateTime());
}

} // namespace

// The order matters: the days must be set before `BuscaPreVendas` reads them, and the list is
// loaded here, before the window is shown. Without `fromSale` the copy button is hidden, which
// also turns off copying by double click.
Tfrm_ConPreVenda::Tfrm_ConPreVenda(station::TG& g, bool fromSale)
    : Form(widgets::frontWindow()), g_(g), ui_(std::make_unique<Ui::PreSaleLookup>()), store_(g.DM)
{
    ui_->setupUi(this);
    setUpGrids();
    ui_->btn_Copiar->setVisible(fromSale);
    setUpDays();
    connectSearches();
    addCouponMenu();
    bindKeys();
    onShow([this] {
        // The path is tested again after the attempt to find it, and the list is emptied only if
        // it is still blank.
        if (isBlank(g_.DM.paths().central))
            g_.DM.Seleciona_Caminho_Retaguarda();
        if (isBlank(g_.DM.paths().central)) {
            rows_.clear();
            widgets::fillGrid(*ui_->dbg_PreVenda, {});
            g_.prompts.ExibeMensagem(
                u"Consulta não Disponível. O caminho do Banco de Dados do ZOZ Centralizado não foi "
                "informado no sistema de retaguarda. Favor verificar."_s);
        }
    });

    prepareCentral();
    BuscaPreVendas();
    ui_->edt_Pesquisa->setFocus();
    // The search that the settings start with; the number of a pre-sale otherwise.
    const std::map<int, QRadioButton*> firstSearch = {{1, ui_->rb_Nome}, {3, ui_->rb_NumeroDAV}, {4, ui_->rb_Comanda}};
    // Checking a button starts a search through its handler, so this comes after the rows are
    // loaded. Any other setting leaves the buttons as the form has them.
    if (const auto by = firstSearch.find(g.config.FocoTelaConsultaPreVenda); by != firstSearch.end())
        by->second->setChecked(true);
}

void Tfrm_ConPreVenda::setUpGrids()
{
    setHeadings(*ui_->dbg_PreVenda,
                {u"CF-e"_s,     u"Número PV"_s,   u"Tipo"_s,     u"Emissão"_s,        u"Cliente"_s,
                 u"Nome"_s,     u"Vlr.Líquido"_s, u"Estação"_s,  u"Vlr. Acréscimo"_s, u"Vlr. Desconto"_s,
                 u"Comanda"_s,  u"CCF"_s,         u"Série"_s,    u"Observação"_s,     u"Prevista Entrega"_s,
                 u"Vendedor"_s, u"Operador"_s,    u"CNPJ/CPF"_s, u"Endereço"_s,       u"e-mail"_s,
                 u"Placa"_s,    u"Hodômetro"_s,   u"Ticket"_s});
    setHeadings(*ui_->dbg_ItensPreVenda,
                {u"Ordem"_s, u"Código"_s, u"Descrição"_s, u"Un."_s, u"Qtde"_s, u"Vlr. Unitário"_s, u"Vlr. Total"_s,
                 u"Vlr. Acréscimo"_s, u"Vlr. Desconto"_s, u"Vlr. Líquido"_s, u"Entregue"_s, u"Nº Série"_s,
                 u"Cancelado"_s, u"Exportou"_s});
    setHeadings(*ui_->DBGrid1, {u"Númeração"_s, u"Qtde"_s});
    setHeadings(*ui_->dbg_Cupons,
                {u"CF-e"_s, u"Série"_s, u"Cliente"_s, u"Vlr. Total"_s, u"PV/DAV"_s, u"PK  PV/DAV"_s, u"Emissão"_s});
}

// The search reads the two text fields; the date pickers merely write into them. The pickers get
// their dates before they are connected, so yesterday does not reach the text: opened on the 15th,
// the fields ask for the 15th alone while the first picker stands at the 14th. A date picked later
// changes the text, but the list waits for F5 or another kind of listing.
void Tfrm_ConPreVenda::setUpDays()
{
    const QDate today = g_.DM.environment().clock->now().date();
    ui_->dt_De->setDate(today.addDays(-1));
    ui_->dt_Ate->setDate(today);
    ui_->msk_De->setText(today.toString(u"dd/MM/yyyy"_s));
    ui_->msk_Ate->setText(today.toString(u"dd/MM/yyyy"_s));
    connect(ui_->dt_De, &QDateEdit::dateChanged, this,
            [this](QDate date) { ui_->msk_De->setText(date.toString(u"dd/MM/yyyy"_s)); });
    connect(ui_->dt_Ate, &QDateEdit::dateChanged, this,
            [this](QDate date) { ui_->msk_Ate->setText(date.toString(u"dd/MM/yyyy"_s)); });
}

void Tfrm_ConPreVenda::connectSearches()
{
    for (QRadioButton* kind : {ui_->rb_NaoEmitidos, ui_->rb_Todas, ui_->rb_Emitidos})
        connect(kind, &QRadioButton::toggled, this, [this](bool on) {
            // Changing the choice toggles two buttons, one off and one on; without this test the
            // list would load twice.
            if (on)
                run([this] { BuscaPreVendas(); });
        });
    for (QRadioButton* by : {ui_->rb_NumeroPreVenda, ui_->rb_Nome, ui_->rb_NumeroDAV, ui_->rb_Comanda})
        connect(by, &QRadioButton::toggled, this, [this](bool on) {
            if (!on)
                return;
            // `clear` does not emit `textEdited`, so the search has to be started here.
            ui_->edt_Pesquisa->clear();
            run([this] { search(); });
        });
    connect(ui_->edt_Pesquisa, &QLineEdit::textEdited, this, [this](const QString& text) {
        // `setText` does not emit `textEdited` either, so writing the capitals back does not start
        // this handler again.
        if (text != text.toUpper())
            ui_->edt_Pesquisa->setText(text.toUpper());
        // Typing takes back an earlier pick from the list, so `copy` compares the number with the
        // row again.
        isPickedInList_ = false;
        run([this] { search(); });
    });
    // Refused while a handler of the form moves the cursor itself: only the operator's moves pick a row.
    connect(ui_->dbg_PreVenda, &QTreeWidget::currentItemChanged, this, [this] {
        run([this] {
            isPickedInList_ = true;
            showDetails();
        });
    });
    connect(ui_->dbg_PreVenda, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (ui_->btn_Copiar->isVisible() && !rows_.empty())
            run([this] {
                // A double click picks the row even when the cursor was there already and no
                // change of current item was signalled.
                isPickedInList_ = true;
                copy();
            });
    });
}

void Tfrm_ConPreVenda::addCouponMenu()
{
    // Both grids share one menu. Whichever it is opened from, the action uses the sale at the
    // cursor of `dbg_Cupons`.
    auto* menu = new QMenu(this);
    menu->addAction(u"Atualizar COO da PV/DAV"_s, this, [this] { run([this] { updateCoupon(); }); });
    for (QWidget* owner : {static_cast<QWidget*>(ui_->dbg_PreVenda), static_cast<QWidget*>(ui_->dbg_Cupons)}) {
        owner->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(owner, &QWidget::customContextMenuRequested, this,
                [menu, owner](const QPoint& at) { menu->popup(owner->mapToGlobal(at)); });
    }
}

void Tfrm_ConPreVenda::bindKeys()
{
    bindKey(Qt::Key_F3, ui_->btn_Copiar, [this] { copy(); });
    bindKey(Qt::Key_F5, ui_->btn_BuscarDados, [this] {
        BuscaPreVendas();
        ui_->dbg_PreVenda->setFocus();
    });
    bindKey(Qt::Key_F8, ui_->btn_Fechar, [this] {
        chosen_.reset();
        reject();
    });
}

Tfrm_ConPreVenda::~Tfrm_ConPreVenda() = default;

// If another kind was listed, checking the button also starts a reload through its handler. A
// search by DAV number gives way to one by pre-sale number.
void Tfrm_ConPreVenda::onlyPending()
{
    ui_->rb_NaoEmitidos->setChecked(true);
    if (ui_->rb_NumeroDAV->isChecked())
        ui_->rb_NumeroPreVenda->setChecked(true);
    ui_->gb_Tipo->setEnabled(false);
}

// The result of `exec` is not needed, because `chosen_` alone carries the answer. It is cleared
// first so that a second call cannot return the choice of the first.
std::optional<data::PreSale> Tfrm_ConPreVenda::choose()
{
    chosen_.reset();
    exec();
    return chosen_;
}

// A failure is reported and goes no further, so the window still opens; `BuscaPreVendas` then
// makes its own attempt to read the database.
void Tfrm_ConPreVenda::prepareCentral()
{
    try {
        store_.prepareCentral();
    } catch (const platform::Error& error) {
        g_.prompts.ExibeMensagem(u"Erro ao tentar realizar conexão com BD centralizado: "_s + g_.DM.paths().central,
                                 error.message());
    }
}

data::PreSaleListing Tfrm_ConPreVenda::listing() const
{
    if (ui_->rb_Todas->isChecked())
        return data::PreSaleListing::All;
    return ui_->rb_Emitidos->isChecked() ? data::PreSaleListing::Billed : data::PreSaleListing::Pending;
}

// The position in the grid is used as the index in `rows_`, so the grid must not be sorted on its
// own. No current item gives -1 and so null. The pointer goes stale as soon as `BuscaPreVendas`
// clears the rows.
const data::PreVenda* Tfrm_ConPreVenda::current() const
{
    const int row = ui_->dbg_PreVenda->indexOfTopLevelItem(ui_->dbg_PreVenda->currentItem());
    return row >= 0 && row < std::ssize(rows_) ? &rows_[static_cast<size_t>(row)] : nullptr;
}

void Tfrm_ConPreVenda::BuscaPreVendas()
{
    // The range that is really used is written back, so the fields show the days listed even when
    // the typed dates were changed.
    const auto [from, to] = data::preSaleDays(typedDate(*ui_->msk_De), typedDate(*ui_->msk_Ate));
    ui_->msk_De->setText(from.dateText());
    ui_->msk_Ate->setText(to.dateText());
    rows_.clear();
    details_.reset();
    sales_.clear();
    try {
        rows_ = store_.list(from, to, listing());
        for (data::PreVenda& row : rows_) {
            g_.prompts.showWait(u"Atualizando Pré Vendas/DAV: %1 %2"_s.arg(
                data::preSaleNumberText(row[PRE_NUMERO_PREVENDA_DAV]), row[PRE_DT_EMISSAO].dateText()));
            // The name comes from `listedName`, which is given the local customer's name if there
            // is one. The change is made to the row in memory, before the grid is filled from it.
            const auto known = g_.DMXML.CDS_CLIENTERESUMIDO.find(CLR_CODIGO == row[PRE_CODIGO_CLIENTE]);
            row.set(PRE_NOME_CLIENTE, listedName(row, known ? std::optional((*known)[CLR_NOME]) : std::nullopt));
        }
        g_.prompts.showWait({});
    } catch (const platform::Error& error) {
        g_.prompts.showWait({});
        // The failure may come after `rows_` was filled, while the names are looked up. Clearing
        // it again keeps the rows in step with the empty grid, and `showDetails` then finds no
        // current row and empties the lower grids.
        rows_.clear();
        widgets::fillGrid(*ui_->dbg_PreVenda, {});
        showDetails();
        g_.prompts.ExibeMensagem(u"Não foi possível conectar ao Banco de Dados Centralizado no caminho: "_s +
                                     g_.DM.paths().central,
                                 error.message());
        return;
    }
    QList<QStringList> lines;
    for (const data::PreVenda& row : rows_)
        lines << listed(row);
    widgets::fillGrid(*ui_->dbg_PreVenda, lines, rows_.empty() ? -1 : 0);
    // The reloaded list starts at its first row, which the typed number may not name.
    isPickedInList_ = false;
    ui_->lbl_Contagem->setText(rows_.empty() ? u"Nenhuma Pré Venda/DAV no período."_s
                                             : u"%1 Pré Venda(s)/DAV."_s.arg(rows_.size()));
    // The grid's own signal is refused while a handler runs, so the details are loaded by this
    // call.
    showDetails();
    if (g_.config.MostrarMensagens)
        station::GravaLog(g_, u"022 - AVISO: PV... Clicou em F5 - Atualizar Pré Venda "_s);
}

PreSaleSearch Tfrm_ConPreVenda::searchedBy() const
{
    return ui_->rb_NumeroDAV->isChecked() ? PreSaleSearch::DavNumber
           : ui_->rb_Nome->isChecked()    ? PreSaleSearch::Name
           : ui_->rb_Comanda->isChecked() ? PreSaleSearch::Comanda
                                          : PreSaleSearch::PreSaleNumber;
}

// Gives back the typed number when the row at the cursor is not the one it names. For example, 123
// is typed and found, and F5 then puts the cursor on the first row, which has another number: the
// result is 123. A row picked in the list, an empty field, or a search by name or comanda gives
// nothing, since there is no number to hold the row to.
std::optional<QString> Tfrm_ConPreVenda::unmatchedNumber() const
{
    const PreSaleSearch by = searchedBy();
    const QString typed = ui_->edt_Pesquisa->text().trimmed();
    if (isPickedInList_ || typed.isEmpty() || (by != PreSaleSearch::PreSaleNumber && by != PreSaleSearch::DavNumber))
        return {};
    const data::PreVenda* row = current();
    return row && isNamedBy(*row, by, typed) ? std::nullopt : std::optional(typed);
}

void Tfrm_ConPreVenda::search()
{
    if (rows_.empty())
        return;
    const PreSaleSearch by = searchedBy();
    // `refuse` must not return, because `found` is read right after it without another test. The
    // cursor stays where it was when nothing matches.
    const std::optional<int> found = rowFound(rows_, by, ui_->edt_Pesquisa->text().trimmed());
    if (!found)
        station::refuse(g_.prompts, u"Código da Pré Venda/DAV inválido."_s);
    // The list's own signal is refused while this handler runs: the details follow here.
    ui_->dbg_PreVenda->setCurrentItem(ui_->dbg_PreVenda->topLevelItem(*found));
    showDetails();
}

void Tfrm_ConPreVenda::showDetails()
{
    loadDetails();
    QList<QStringList> items;
    QList<QStringList> grid;
    QList<QStringList> sales;
    if (details_) {
        for (const data::ItemPreVenda& item : details_->items) {
            // An item whose product is not in the local files still gets its line, with an empty
            // product in place of the missing one.
            const auto product = g_.DMXML.product(item[ITP_CODIGO_ITEM]).value_or(data::Produto());
            items << itemCells(item, product, g_.config.CasasDecimaisValor);
        }
        for (const data::GradeItemPreVenda& row : details_->grid)
            grid << QStringList{row[GIP_NUMERACAO], formatDecimal(row[GIP_QTD], 3)};
    }
    for (const data::Venda& sale : sales_)
        sales << saleCells(sale);
    // Items and sales start at their first line, and `updateCoupon` takes its sale from that
    // cursor. The sizes get no current line.
    widgets::fillGrid(*ui_->dbg_ItensPreVenda, items, items.isEmpty() ? -1 : 0);
    widgets::fillGrid(*ui_->DBGrid1, grid, -1);
    widgets::fillGrid(*ui_->dbg_Cupons, sales, sales.isEmpty() ? -1 : 0);
}

void Tfrm_ConPreVenda::loadDetails()
{
    details_.reset();
    sales_.clear();
    const data::PreVenda* row = current();
    if (!row)
        return;
    // The two reads fail separately: billing sales are still looked for when the items cannot be
    // read. `details_` then stays empty, and `copy` turns the row down.
    try {
        details_ = store_.load(*row);
    } catch (const platform::Error& error) {
        g_.prompts.ExibeMensagemSimples(u"Erro ao Abrir a tabela de CDS_ITENSPREVENDA "_s + error.message());
    }
    try {
        sales_ = store_.billingSales(*row);
    } catch (const platform::Error& error) {
        g_.prompts.ExibeMensagemSimples(u"Erro ao Abrir a tabela de CDS_VENDA "_s + error.message());
    }
}

// Every check on the row comes before `reserve`, so a row turned down by them is not reserved.
// `chosen_` is set at the very end, just before `accept`; the other ways out leave it empty.
void Tfrm_ConPreVenda::copy()
{
    // The first row stands at the cursor when the number names none: it is not the one asked for.
    if (const auto typed = unmatchedNumber()) {
        chosen_.reset();
        station::GravaLog(g_, u"022 - AVISO: A Pré Venda/DAV %1 não foi encontrada."_s.arg(*typed));
        station::refuse(g_.prompts, u"A Pré Venda/DAV %1 não foi encontrada."_s.arg(*typed));
    }
    const data::PreVenda* row = current();
    // This refusal closes the window, unlike the one for a number that was not found. It also
    // covers a list without a current row and items that could not be read.
    if (!row || !details_ || details_->items.empty()) {
        chosen_.reset();
        g_.prompts.ExibeMensagem(u"Pré Venda/DAV sem Itens para emissão de NFC-e."_s);
        reject();
        return;
    }
    const QString number = QString::number((*row)[PRE_NUMERO]);
    if ((*row)[PRE_DT_EMISSAO].isZero()) {
        const QString text =
            u"Não será possível processar a Pré Venda %1 A Data de Emissão da Pré Venda esta vazia "_s.arg(number);
        station::GravaLog(g_, u"001 - ERRO:  "_s + text);
        station::refuse(g_.prompts, text);
    }
    std::optional<data::PreSaleRefusal> refusal;
    try {
        // The finished and open sales in the local files are passed along with the row. A database
        // error becomes a refusal too, so both cases are shown, logged and ended by the same block
        // below.
        refusal = store_.reserve(*row, g_.DMXML.vendaAtual.localHeaders());
    } catch (const platform::Error& error) {
        refusal = data::PreSaleRefusal{u"Erro ao tentar realizar acesso ao Banco de Dados do ZOZ Centralizado. "_s +
                                           error.message(),
                                       u"001 - ERRO:  Ao reservar a PV/DAV "_s + number + u' ' + error.message()};
    }
    if (refusal) {
        chosen_.reset();
        g_.prompts.ExibeMensagem(refusal->message);
        station::GravaLog(g_, refusal->log);
        // The reload shows the row as the central database has it now. The exception then ends the
        // handler before `accept` can be reached.
        BuscaPreVendas();
        throw Abort();
    }
    if (g_.config.MostrarMensagens)
        station::GravaLog(g_,
                          u"022 - AVISO: PV/DAV... Clicou em F3 - Copiar na tela de Consulta Pré Venda "_s + number);
    // What is handed over is what `loadDetails` read for the row at the cursor, so a change that
    // moves the cursor must also reload the details.
    chosen_ = details_;
    accept();
}

void Tfrm_ConPreVenda::updateCoupon()
{
    if (rows_.empty())
        station::refuse(g_.prompts, u"A PV/DAV deve ser selecionada"_s);
    if (sales_.empty())
        station::refuse(g_.prompts, u"Não existe Venda realizada para essa PV/DAV"_s);
    QTreeWidgetItem* picked = ui_->dbg_Cupons->currentItem();
    // `sales_` is not empty here, so 0 is a valid index; it is used when no line is current, and
    // `max` turns a -1 from the grid into 0 as well. The grid and `sales_` share one order.
    const int at = picked ? ui_->dbg_Cupons->indexOfTopLevelItem(picked) : 0;
    store_.stampFromSale(sales_[static_cast<size_t>(std::max(at, 0))]);
    // The list is read again so that it shows what was just written. An error in the write leaves
    // this method before the reload and the success message.
    BuscaPreVendas();
    g_.prompts.ExibeMensagem(u"Atualização da PV/DAV realizada com sucesso"_s);
}

} // namespace dialogs
