/*
 * Runs the cash summary's screen: it gathers the typed filter, has `Localizar` search with it,
 * shows the figures and hands them to the print. A search sets the summary and the filter it was
 * made with together, or empties both, and the print takes that pair after searching once more.
 * The value labels are created once under fixed object names and found again by name whenever the
 * figures change, so the name tables must keep the order of the caption functions. Fields are
 * checked as the focus leaves them, and a refused one throws `Abort`.
 */
#include "cash/summary_screen.h"

#include "data/sale/document_state.h"
#include "data/sale/sale_look.h"
#include "data/tdmxml.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "station/access.h"
#include "station/tg.h"
#include "station/twin.h"
#include "ui_summary_screen.h"
#include "widgets/edits.h"
#include "widgets/grid.h"
#include "widgets/person_lookup.h"
#include "widgets/theme.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

namespace cash {

using namespace data;

namespace {

/// The value labels of the payment panel, in the order of `legendasPagamento`.
const QString paymentNames[] = {
    u"lbl_Total_Dinheiro"_s,      u"lbl_Total_DinheiroTroco"_s,  u"lbl_Total_CH_Vista"_s,       u"lbl_Total_Cartao"_s,
    u"lbl_Total_Cartao_Debito"_s, u"lbl_Total_Cartao_Credito"_s, u"lbl_Total_Ticket"_s,         u"lbl_Total_CH_Pre"_s,
    u"lbl_Total_Boleto"_s,        u"lbl_Total_Promissoria"_s,    u"lbl_Total_Conta_Corrente"_s, u"lbl_Total_Cortesia"_s,
    u"lbl_Total_Vale_Frete"_s,    u"lbl_TotalSangria"_s,         u"lbl_TotalSuprimento"_s,      u"lbl_Total_Troco"_s,
};
const QStringList greyedNames = {u"lbl_Total_DinheiroTroco"_s, u"lbl_Total_Cartao_Debito"_s,
                                 u"lbl_Total_Cartao_Credito"_s};
// Paired by index with `legendasTotais`: products, surcharges, discounts, net. The last is the net
// of the sales, not to be confused with `lbl_Total_Liquido`, the grand total under the payments.
const QString totalNames[] = {u"lbl_Total_Vr_Bruto"_s, u"lbl_Total_Acrescimos"_s, u"lbl_Total_Descontos"_s,
                              u"lbl_Total_Vr_Liquido"_s};

// Puts a caption and its amount side by side, in `column` and the next one. The value label gets
// `name` itself and the caption `name` plus `_Rotulo`, by which `findChild` reaches them later.
// Adding them to the grid makes them children of the panel that it lays out, which then owns them.
QLabel* addPair(QGridLayout& grid, int row, int column, const QString& name, const QString& caption)
{
    QLabel* label = widgets::newLabel(u"caption"_s, caption);
    label->setObjectName(name + u"_Rotulo"_s);
    QLabel* value = widgets::newLabel(u"amount"_s, u"0,00"_s);
    value->setObjectName(name);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid.addWidget(label, row, column);
    grid.addWidget(value, row, column + 1);
    return value;
}

/// Null when there is no record, or when it cannot be read, which `unreadable` tells.
std::optional<TipoDoc> paymentTypes(station::TG& g, bool& unreadable)
{
    // `unreadable` is only ever raised here, so the caller must start it at false.
    try {
        return g.DMXML.CDS_TIPODOC.find();
    } catch (const platform::Error&) {
        unreadable = true;
        return std::nullopt;
    }
}

// Twelve texts in the order of the header labels set in the constructor; a column added or moved
// there has to be changed here as well.
QStringList rowOf(const CupomResumo& cupom)
{
    const Venda& h = cupom.header;
    return {h[VEN_SERIE],
            h[VEN_TURNO],
            h[VEN_CODIGO_OPERADOR],
            h[VEN_NUMERO],
            h[VEN_DT_EMISSAO].dateText(),
            h[VEN_HR_EMISSAO].timeText(),
            cupom.nomeCliente,
            platform::formatDecimal(h[VEN_VLR_DESCONTO]),
            platform::formatDecimal(h[VEN_VLR_ACRESCIMO]),
            platform::formatDecimal(h[VEN_VLR_TOTAL]),
            h[VEN_TEF],
            h[VEN_CORTESIA]};
}

/// The calendar under `button`; the day picked goes into `field`.
void pickDate(QToolButton& button, widgets::DateEdit& field)
{
    // Each click on the button makes a new calendar, which deletes itself on closing. The button
    // is its parent, so it goes with the screen at the latest.
    auto* calendar = new QCalendarWidget(&button);
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    // An empty field leaves the calendar on its own default, the current day.
    if (!field.value().isZero())
        calendar->setSelectedDate(field.value().date());
    const auto take = [calendar, &field](QDate date) {
        field.setValue(DateTime(date));
        calendar->close();
    };
    // `clicked` comes from the mouse, `activated` from the Enter key too; without the second, a
    // day chosen with the arrow keys could not be taken.
    QObject::connect(calendar, &QCalendarWidget::clicked, &field, take);
    QObject::connect(calendar, &QCalendarWidget::activated, &field, take);
    // A popup is a window of its own, so its place is given in screen coordinates: just under the
    // button's lower left corner.
    calendar->move(button.mapToGlobal(QPoint(0, button.height())));
    calendar->show();
    calendar->setFocus(Qt::PopupFocusReason);
}

// A field that already shows what it is to show keeps its text, and only its cursor goes where writing it would
// leave it: writing the same text again would paint the field, and the panel under it, once more.
void showText(QLineEdit& field, const QString& text)
{
    if (field.text() != text)
        field.setText(text);
    else
        field.end(false);
}

void showDate(widgets::DateEdit& field, DateTime date)
{
    // A zero date is compared as empty text, so that an empty field with no date to show is not
    // written either.
    if (field.text() != (date.isZero() ? QString() : date.dateText()))
        field.setValue(date);
    else
        field.setCursorPosition(0);
}

void clearHour(widgets::MaskedEdit& field)
{
    if (!field.digits().isEmpty())
        field.clear();
    else
        field.setCursorPosition(0);
}

// Whether an hour was typed is judged by its digits and not by the field's text. Without digits
// the filter gets an empty string, which means any hour.
QString timeText(const widgets::MaskedEdit& field)
{
    return field.digits().isEmpty() ? QString() : field.text();
}

} // namespace

// The screen opens with today at both ends of the period and this station's register filled in. No
// search is made yet, so the grid is empty and the count lines do not exist.
Tfrm_ConResumoCaixa::Tfrm_ConResumoCaixa(station::TG& g, QWidget* parent)
    : Form(parent), g_(g), screen_(g, station::CodigoTela::ResumoCaixa), ui_(std::make_unique<Ui::SummaryScreen>())
{
    ui_->setupUi(this);
    ui_->lbl_Modo->setText(station::Twin{u"NFC-e", u"SAT"}(g));
    const DateTime today = g.clock.today();
    ui_->msk_De->setValue(today);
    ui_->msk_Ate->setValue(today);
    ui_->msk_Caixa->setText(g.sessao.Caixa);

    QTreeWidget& grid = *ui_->dbg_Cupons;
    grid.setHeaderLabels({u"Caixa"_s, u"Turno"_s, u"Opererador"_s, u"Número"_s, u"Data"_s, u"Hora"_s, u"Cliente"_s,
                          u"Desconto"_s, u"Acréscimo"_s, u"Valor"_s, u"TEF"_s, u"Cortesia"_s});
    // Each column takes what its texts need, so that no name is cut; the list scrolls when they need more.
    widgets::layOutGrid(grid, {7, 8, 9}, -1);
    widgets::fitColumns(grid);

    const bool unreadable = addCaptions();
    bindKeys();
    // `unreadable` is captured by value, since the constructor has long returned when the screen
    // is shown.
    onShow([this, unreadable] {
        FocaControle(ui_->msk_De);
        // Said once the screen is up; the captions stay as designed.
        if (unreadable)
            g_.prompts.ExibeMensagem(
                u"Campo não encontrado. Execute a Reconstrução das Tabelas na Tela de Configuração."_s);
        // It reports its own failures.
        g_.DMXML.Atualiza_Retaguarda();
    });
}

// Creates the label pairs from an empty `Resumo`, because the captions alone matter here and
// `showTotals` fills in the values. True when the payment-type record could not be read.
bool Tfrm_ConResumoCaixa::addCaptions()
{
    // The captions come from the payment-type record, and only the values change with each search.
    auto& payments = static_cast<QGridLayout&>(*ui_->gb_Pagamentos->layout());
    bool unreadable = false;
    // The lines are named by index from `paymentNames`, which has 16 entries: a line added to
    // `legendasPagamento` needs its name there, at the same place.
    const std::vector<Legenda> legendas = legendasPagamento(Resumo{}, paymentTypes(g_, unreadable));
    for (std::size_t i = 0; i < legendas.size(); ++i) {
        QLabel* value = addPair(payments, int(i), 0, paymentNames[i], legendas[i].rotulo);
        // Parts of the lines above them, greyed.
        if (greyedNames.contains(paymentNames[i])) {
            value->setEnabled(false);
            findChild<QLabel*>(paymentNames[i] + u"_Rotulo"_s)->setEnabled(false);
        }
    }
    // The total goes into the row after the last payment line, so it moves down by itself when
    // lines are added.
    addPair(payments, int(legendas.size()), 0, u"lbl_Total_Liquido"_s, u"Total :"_s)->setProperty("tone", u"good"_s);
    auto& summary = static_cast<QGridLayout&>(*ui_->gb_Resumo->layout());
    const std::vector<Legenda> totals = legendasTotais(g_, Resumo{});
    for (std::size_t i = 0; i < totals.size(); ++i)
        addPair(summary, int(i), 0, totalNames[i], totals[i].rotulo);
    return unreadable;
}

void Tfrm_ConResumoCaixa::bindKeys()
{
    QObject::connect(ui_->dt_De, &QToolButton::clicked, this, [this] { pickDate(*ui_->dt_De, *ui_->msk_De); });
    QObject::connect(ui_->dt_Ate, &QToolButton::clicked, this, [this] { pickDate(*ui_->dt_Ate, *ui_->msk_Ate); });
    bindKey(Qt::Key_F5, ui_->btn_Procurar, [this] { search(); });
    bindKey(Qt::Key_F10, ui_->btn_ListaResumo, [this] { print(); });
    bindKey(Qt::Key_F8, ui_->btn_Fechar, [this] { reject(); });
    onExit(ui_->msk_CodigoCliente, [this] { checkCustomer(); });
    onExit(ui_->msk_CodigoOperador, [this] { checkOperator(); });
    // The register is brought to 3 digits and the shift to 2, so `7` becomes `007` in the one and
    // `07` in the other. A blank field is left alone, as it means any.
    for (auto [field, width] : {std::pair{ui_->msk_Caixa, 3}, std::pair{ui_->msk_Turno, 2}}) {
        onExit(field, [field, width] {
            if (field->text().trimmed().isEmpty())
                return;
            const std::optional<qint64> number = platform::parseInteger(field->text().trimmed());
            field->setText(number ? platform::IntToStrZero(*number, width) : QString());
            // Emptied without a word, and the focus stays: a search must not go on over every register or shift.
            if (!number)
                throw Abort();
        });
    }
    // The lookup works on the field that has the focus and gets code and name of the customer
    // first, then those of the operator. After a customer the search button is next; otherwise the
    // focus is not moved here.
    bindKey(Qt::Key_F2, [this] {
        const auto picked = widgets::lookUpPerson(
            focusWidget(),
            {ui_->msk_CodigoCliente, ui_->msk_DescCliente, ui_->msk_CodigoOperador, ui_->msk_NomeOperador},
            [this](bool customer) { return station::lookUpPerson(g_.prompts, customer); });
        if (picked == widgets::PickedPerson::Customer)
            FocaControle(ui_->btn_Procurar);
    });
}

// Defined here and not in the class, because `unique_ptr` needs the complete `Ui::SummaryScreen`
// to delete it, and `ui_summary_screen.h` is included here.
Tfrm_ConResumoCaixa::~Tfrm_ConResumoCaixa() = default;

// Reads the fields as they stand, without checks. The names are copied along even when their code
// is blank; `search` blanks them when it shows the filter again.
FiltroResumo Tfrm_ConResumoCaixa::filtro() const
{
    return {.cliente = ui_->msk_CodigoCliente->text().trimmed(),
            .nomeCliente = ui_->msk_DescCliente->text(),
            .operador = ui_->msk_CodigoOperador->text().trimmed(),
            .nomeOperador = ui_->msk_NomeOperador->text(),
            .caixa = ui_->msk_Caixa->text().trimmed(),
            .turno = ui_->msk_Turno->text().trimmed(),
            .de = ui_->msk_De->value(),
            .ate = ui_->msk_Ate->value(),
            .deHora = timeText(*ui_->msk_DeHora),
            .ateHora = timeText(*ui_->msk_AteHora)};
}

// Uses a filter with the customer's code alone, so that `confereCodigos` has no operator to
// refuse. On success the field takes the settled code; on refusal the old name goes, since it no
// longer belongs to the code.
void Tfrm_ConResumoCaixa::checkCustomer()
{
    FiltroResumo code{.cliente = ui_->msk_CodigoCliente->text().trimmed()};
    if (!confereCodigos(g_, code)) {
        ui_->msk_DescCliente->clear();
        throw Abort();
    }
    ui_->msk_CodigoCliente->setText(code.cliente);
    ui_->msk_DescCliente->setText(code.nomeCliente);
}

// Works like `checkCustomer`, then goes on to the customer's field, but only when there is a code:
// a blank operator lets the focus go where the user sent it.
void Tfrm_ConResumoCaixa::checkOperator()
{
    FiltroResumo code{.operador = ui_->msk_CodigoOperador->text().trimmed()};
    if (!confereCodigos(g_, code)) {
        ui_->msk_NomeOperador->clear();
        throw Abort();
    }
    ui_->msk_CodigoOperador->setText(code.operador);
    ui_->msk_NomeOperador->setText(code.nomeOperador);
    if (!code.operador.isEmpty())
        FocaControle(ui_->msk_CodigoCliente);
}

// True when the search was made, even if it found no sale; false when the filter was refused or a
// read failed.
bool Tfrm_ConResumoCaixa::search()
{
    // F5 and F10 leave the focus where it is, so the field being typed in has not had its exit
    // check yet. It is made before `filtro` reads the fields.
    checkFocusedField();
    CampoResumo recusado = CampoResumo::Nenhum;
    FiltroResumo searched;
    std::optional<Resumo> resumo = Localizar(g_, filtro(), &recusado, &searched);
    // After a failed read `recusado` is still `Nenhum`, and the focus stays. A refused code also
    // loses the name beside it.
    switch (recusado) {
    case CampoResumo::Nenhum:
        break;
    case CampoResumo::Data:
        FocaControle(ui_->msk_De);
        break;
    case CampoResumo::Hora:
        FocaControle(ui_->msk_DeHora);
        break;
    case CampoResumo::Cliente:
        ui_->msk_DescCliente->clear();
        FocaControle(ui_->msk_CodigoCliente);
        break;
    case CampoResumo::Operador:
        ui_->msk_NomeOperador->clear();
        FocaControle(ui_->msk_CodigoOperador);
        break;
    }
    // Nothing of an earlier search stays on screen, where the print would take it.
    resumo_ = std::move(resumo);
    // Set exactly when `resumo_` is, which lets `print` use both after asking once.
    filtro_ = resumo_ ? std::optional(searched) : std::nullopt;
    if (filtro_) {
        // The fields show what was searched: a lone date stands for both, and a lone hour is dropped.
        showDate(*ui_->msk_De, filtro_->de);
        showDate(*ui_->msk_Ate, filtro_->ate);
        // Both hours are there or neither is: with `08:00` typed in the first field alone, the
        // searched filter has none and both fields are emptied. A full pair stays as typed.
        if (filtro_->deHora.isEmpty()) {
            clearHour(*ui_->msk_DeHora);
            clearHour(*ui_->msk_AteHora);
        }
        showText(*ui_->msk_CodigoCliente, filtro_->cliente);
        showText(*ui_->msk_DescCliente, filtro_->cliente.isEmpty() ? QString() : filtro_->nomeCliente);
        showText(*ui_->msk_CodigoOperador, filtro_->operador);
        showText(*ui_->msk_NomeOperador, filtro_->operador.isEmpty() ? QString() : filtro_->nomeOperador);
    }
    // Without a result an empty summary is shown, which clears the grid, sets the amounts to zero
    // and hides the warning.
    show(resumo_.value_or(Resumo{}));
    if (resumo_ && resumo_->cupons.empty())
        FocaControle(ui_->msk_CodigoCliente);
    return resumo_.has_value();
}

// Searches again before each print, so that the paper matches the fields as they are now and not
// the last search on screen.
void Tfrm_ConResumoCaixa::print()
{
    if (!search())
        return;
    // `search` also returns true when no sale was found, so the empty list needs its own test.
    if (resumo_->cupons.empty()) {
        g_.prompts.ExibeMensagem(u"Antes de realizar a impressão do resumo, clique em Localizar."_s);
        return;
    }
    if (isNfceSummary(g_) && g_.config.UsarFortes) {
        g_.prompts.ExibeMensagemSimples(u"Opção disponível apenas para impressoras padrão EscPos"_s);
        return;
    }
    ImprimirResumo(g_, *resumo_, *filtro_);
}

void Tfrm_ConResumoCaixa::show(const Resumo& resumo)
{
    QList<QStringList> rows;
    for (const CupomResumo& cupom : resumo.cupons)
        rows += rowOf(cupom);
    QTreeWidget& grid = *ui_->dbg_Cupons;
    widgets::fillGrid(grid, rows, -1);
    widgets::fitColumns(grid);
    const SaleList list = isNfceSummary(g_) ? SaleList::NfceSummary : SaleList::SatSummary;
    // The colours go by position: row 0 of the grid must be the first of `cupons`, in the order in
    // which `rows` was filled above.
    for (int row = 0; row < grid.topLevelItemCount(); ++row) {
        const SaleLook look = saleLook(resumo.cupons[size_t(row)].header, list);
        if (look != SaleLook::Normal)
            widgets::setRowColour(*grid.topLevelItem(row),
                                  look == SaleLook::Cancelled ? QPalette::BrightText : QPalette::Link);
    }
    showTotals(resumo);
}

// Only the values are used here, so no payment-type record is passed and a search does not read it
// again. Each name looked up must have been created by `addCaptions`, as the result of `findChild`
// is used unchecked.
void Tfrm_ConResumoCaixa::showTotals(const Resumo& resumo)
{
    const std::vector<Legenda> legendas = legendasPagamento(resumo, std::nullopt);
    for (std::size_t i = 0; i < legendas.size(); ++i)
        findChild<QLabel*>(paymentNames[i])->setText(legendas[i].valor);
    findChild<QLabel*>(u"lbl_Total_Liquido"_s)->setText(textoTotal(resumo));
    const std::vector<Legenda> totals = legendasTotais(g_, resumo);
    for (std::size_t i = 0; i < totals.size(); ++i)
        findChild<QLabel*>(totalNames[i])->setText(totals[i].valor);

    showCounts(resumo);
    ui_->sb_Mensagem->setText(
        resumo.pendentes > 0
            ? u"ATENÇÃO !!! EXISTE(M) %1 NFC-e(s) EMITIDA(S)/CANCELADA(S)/INUTILIZADAS E NÃO ENVIADA(S) PARA SEFAZ "_s
                  .arg(resumo.pendentes)
            : QString());
    widgets::setTone(ui_->sb_Mensagem, widgets::Tone::Bad);
    ui_->sb_Mensagem->setVisible(resumo.pendentes > 0);
}

void Tfrm_ConResumoCaixa::showCounts(const Resumo& resumo)
{
    struct Line {
        QString caption, count, value;
        bool isPart;
    };
    // The caption, count and amount of each line are put together first, so that the first search
    // and later ones go through the same code below.
    std::vector<Line> lines;
    const std::vector<Contagem> counts = contagens(g_, resumo);
    for (std::size_t i = 0; i < counts.size(); ++i) {
        lines.push_back({counts[i].rotulo, QString::number(counts[i].classe->quantidade),
                         platform::formatDecimal(counts[i].classe->valor), counts[i].parcial});
        // The coupons issued come second, under the cancelled ones.
        if (i == 0)
            lines.push_back({station::Twin{u"NFC-e Emitidas:", u"Cupons Emitidos:"}(g_),
                             QString::number(resumo.cupons.size()),
                             {},
                             false});
    }
    // The lines are the mode's, put in at the first search; later ones change their texts alone, since a label put
    // in or taken out lays the window out again, and the list measures every cell each time.
    if (countLabels_.empty()) {
        auto& summary = static_cast<QGridLayout&>(*ui_->gb_Resumo->layout());
        for (int row = 0; row < int(lines.size()); ++row) {
            // Columns 0 and 1 of this panel hold the totals from `addCaptions`; the counts stand
            // to their right.
            for (int column = 2; column <= 4; ++column) {
                QLabel* label = widgets::newLabel(column == 2 ? u"caption"_s : u"field"_s, {});
                label->setObjectName(u"count"_s);
                label->setAlignment(column == 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
                // Greyed at creation only, so a line that is a part must remain at the same place
                // in later searches.
                label->setEnabled(!lines[size_t(row)].isPart);
                summary.addWidget(label, row, column);
                countLabels_.push_back(label);
            }
        }
    }
    for (std::size_t row = 0; row < lines.size(); ++row) {
        countLabels_[3 * row]->setText(lines[row].caption);
        countLabels_[3 * row + 1]->setText(lines[row].count);
        countLabels_[3 * row + 2]->setText(lines[row].value);
    }
}

} // namespace cash
