/*
 * Turns typed terms and row edits into instalment rows, updating the sale at each accepted step
 * instead of on closing. In the instalment dialog, leaving a day field runs ValidaPrazo, which can
 * lead to generate, while row edits go through post; both end in save, which writes the sale, then
 * rows_, then the screen. current_ ties the fields to a row of rows_, so goToRow and insertRow
 * post before they change it. Refusals leave by exception, so the statements after a check run
 * only if it passed. The cash cheque dialog gathers its fields and writes one row on confirmation.
 */
#include "sale/payment/instalments_dialog.h"

#include "data/tdmxml.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "sale/guards.h"
#include "station/tg.h"
#include "ui_cash_cheque_dialog.h"
#include "ui_instalments_dialog.h"
#include "widgets/application.h"
#include "widgets/grid.h"
#include "widgets/theme.h"

namespace sale {
namespace {

using data::ParcelaVenda;
using platform::formatDecimal;
using station::refuse;

const QString confirmation = u"Confirmação"_s;

// Shift held down counts as moving back, as with Shift+Tab. It is read at the moment of the call,
// so it has to be asked while the focus change is being handled.
bool isMovingBack()
{
    return widgets::Application::instance().shiftDown();
}

/// Keeps the focus where it is. A CPF or CNPJ is selected and refused in a plain box. `field` is the widget of the
/// refusal's field, and may be null only when the refusal neither names a CPF or CNPJ nor clears its field.
[[noreturn]] void refuseIn(station::TG& g, QLineEdit* field, const InstalmentRefusal& refusal)
{
    if (refusal.field == InstalmentField::CpfCnpj) {
        field->selectAll();
        g.prompts.ExibeMensagemSimples(refusal.message);
        // The exception ends the calling handler, so the caller neither pads nor remembers the
        // text nor moves on.
        throw Abort();
    }
    if (refusal.clearsField) {
        field->clear();
        throw Abort();
    }
    refuse(g.prompts, refusal.message, refusal.details);
}

// The field is rewritten only after its text has passed. With a width of 6, "12" becomes "000012".
void requireNumber(station::TG& g, QLineEdit& field, InstalmentField kind, int width)
{
    if (const auto refusal = numberRefusal(kind, field.text()))
        refuseIn(g, &field, *refusal);
    field.setText(paddedNumber(field.text(), width));
}

// The trimmed text is put back first, so that the field shows what is checked and one holding only
// blanks counts as empty, which is accepted.
void requireValidDocument(station::TG& g, QLineEdit& field)
{
    field.setText(field.text().trimmed());
    if (const auto refusal = documentRefusal(field.text()))
        refuseIn(g, &field, *refusal);
}

/// Both dialogs type a cheque's numbers into fields of these names.
template <class Fields>
void limitNumbers(Fields& ui)
{
    ui.dbedt_NCheque->setMaxLength(documentDigits);
    ui.dbedt_Banco->setMaxLength(bankDigits);
    ui.dbedt_Agencia->setMaxLength(agencyDigits);
}

// Zero stands for a number not given and shows as blank, not as 000000; 123 shows as 000123.
QString documentNumberOf(const ParcelaVenda& row)
{
    return row[PAR_NUMERO_CH] == 0 ? QString() : platform::IntToStrZero(row[PAR_NUMERO_CH], documentDigits);
}

} // namespace

// rows_ starts as a copy of the sale's rows of this kind, so opening the dialog again shows what
// was saved before. Bank and agency matter only for a cheque and only with the configuration
// switch on; needsBank_ settles that for the dialog's whole life.
Tfrm_Parcelas::Tfrm_Parcelas(station::TG& g, const InstalmentKind& kind, QWidget* parent)
    : Form(parent), g_(g), screen_(g, station::CodigoTela::Parcelas), kind_(kind),
      needsBank_(kind.isCheque() && g.config.InformaDadosChPre), ui_(std::make_unique<Ui::InstalmentsDialog>()),
      rows_(instalmentsOf(g.DMXML.vendaAtual.sale(), kind.code))
{
    ui_->setupUi(this);
    limitNumbers(*ui_);
    ui_->lbl_Descricao->setText(kind.name.toString());
    ui_->lbl_VlrAParcelar->setText(formatDecimal(g.DMXML.vendaAtual.header()[columnOf(kind.field)]));
    for (QWidget* part : QWidgetList{ui_->lbl_Banco, ui_->dbedt_Banco, ui_->lbl_Agencia, ui_->dbedt_Agencia})
        part->setVisible(needsBank_);
    widgets::layOutGrid(*ui_->grd_Parcelas, {4}, 2);
    // These are the bank and agency cells, in the order in which showRows builds a row.
    for (const int bankColumn : {5, 6})
        ui_->grd_Parcelas->setColumnHidden(bankColumn, !needsBank_);

    // bindDays has to run before LimpaPrazos, which reads days_. LimpaPrazos comes last so that
    // the dialog opens on the first day field.
    bindDays();
    bindRow();
    bindKeys();
    showRows(0);
    LimpaPrazos();
}

Tfrm_Parcelas::~Tfrm_Parcelas() = default;

void Tfrm_Parcelas::bindDays()
{
    // The order matters: an index here is also the position given to leaveTerm and the index into
    // typedDays.
    days_ = {ui_->edt_01, ui_->edt_02, ui_->edt_03, ui_->edt_04, ui_->edt_05, ui_->edt_06,
             ui_->edt_07, ui_->edt_08, ui_->edt_09, ui_->edt_10, ui_->edt_11, ui_->edt_12};
    for (qsizetype position = 0; position < days_.size(); ++position) {
        days_[position]->setDecimals(0);
        onExit(days_[position], [this, position] { ValidaPrazo(position); });
    }
}

void Tfrm_Parcelas::bindRow()
{
    // A blank field takes the value accepted on an earlier row: a bank left as 012 is offered
    // again on the next one. If nothing is remembered yet, the lookup creates an empty entry and
    // the field stays blank.
    for (QLineEdit* field : {ui_->dbedt_Banco, ui_->dbedt_Agencia, ui_->dbedt_CPF}) {
        onEnter(field, [this, field] {
            field->setText(platform::orIfBlank(field->text(), remembered_[field]));
            field->selectAll();
        });
    }
    // While the value is being edited the total leaves this row out; leaveValue adds the typed
    // amount back.
    onEnter(ui_->dbedt_VlrParcela, [this] { showSum(sumOfOtherRows()); });

    onExit(ui_->dbedt_NCheque,
           [this] { requireNumber(g_, *ui_->dbedt_NCheque, InstalmentField::Document, documentDigits); });
    onExit(ui_->dbedt_CPF, [this] {
        requireValidDocument(g_, *ui_->dbedt_CPF);
        // Reached only if the check passed, so a refused text is not offered to the next row.
        remembered_[ui_->dbedt_CPF] = ui_->dbedt_CPF->text();
    });
    onExit(ui_->dbedt_DataParcela, [this] { leaveDueDate(); });
    onExit(ui_->dbedt_VlrParcela, [this] { leaveValue(); });
    onExit(ui_->dbedt_Banco, [this] {
        requireNumber(g_, *ui_->dbedt_Banco, InstalmentField::Bank, bankDigits);
        remembered_[ui_->dbedt_Banco] = ui_->dbedt_Banco->text();
    });
    onExit(ui_->dbedt_Agencia, [this] {
        // Going back skips the check, so the agency may stay blank for now; post still checks the
        // row before saving it.
        if (isMovingBack())
            return;
        requireNumber(g_, *ui_->dbedt_Agencia, InstalmentField::Agency, agencyDigits);
        remembered_[ui_->dbedt_Agencia] = ui_->dbedt_Agencia->text();
        goToNextRow();
    });
    connect(ui_->grd_Parcelas, &QTreeWidget::clicked, this, [this](const QModelIndex& clicked) {
        const int row = clicked.row();
        // By now the click has moved the highlight. If post refuses the row being left, current_
        // is unchanged and the highlight goes back to it. For a new row not yet saved,
        // topLevelItem gives null and nothing is highlighted.
        if (!run([&] { goToRow(row); }))
            ui_->grd_Parcelas->setCurrentItem(ui_->grd_Parcelas->topLevelItem(static_cast<int>(current_)));
    });
}

void Tfrm_Parcelas::bindKeys()
{
    bindKey(Qt::Key_F3, ui_->btn_Incluir, [this] { insertRow(); });
    bindKey(Qt::Key_F4, ui_->btn_Excluir, [this] { removeRow(); });
    bindKey(Qt::Key_F6, ui_->btn_Gravar, [this] { post(); });
    // Undoing reads the row back from rows_, so only what was typed since the last save is lost. A
    // new row not yet posted disappears, as showRows clamps to the last saved one.
    bindKey(Qt::Key_F7, ui_->btn_Desfazer, [this] {
        showRows(current_);
        if (!FocaControle(ui_->dbedt_NCheque))
            LimpaPrazos();
    });
    // The target may lie past either end, since showRows clamps it: from row 0, going to -1 shows
    // row 0 again.
    bindKey(Qt::Key_F9, ui_->btn_Anterior, [this] { goToRow(current_ - 1); });
    bindKey(Qt::Key_F10, ui_->btn_Proximo, [this] { goToRow(current_ + 1); });
    bindKey(Qt::Key_F12, ui_->btn_Finalizar, [this] { finish(); });
    bindKey(Qt::Key_F8, ui_->btn_ExcluirParcelas, [this] {
        if (rows_.empty())
            refuse(g_.prompts, u"Não existem parcelas a serem excluídas !"_s);
        if (confirmDeletion()) {
            save({}, 0);
            LimpaPrazos();
        }
    });
}

// Empty fields stay in the list as 0, so that positions still match days_; generate drops them
// through termsOf.
std::vector<int> Tfrm_Parcelas::typedDays() const
{
    std::vector<int> days;
    for (const widgets::DecimalEdit* field : days_)
        days.push_back(static_cast<int>(field->value().units()));
    return days;
}

// Only the first field is left enabled; ValidaPrazo opens the others one by one. The focus moves
// first because Qt passes it to another widget when the focused one is disabled, which could set
// off exit handlers inside the loop.
void Tfrm_Parcelas::LimpaPrazos()
{
    FocaControle(days_.front());
    for (widgets::DecimalEdit* field : days_) {
        field->setValue({});
        field->setEnabled(field == days_.front());
    }
}

// leaveTerm decides and this only carries the decision out. It gets all the days, since a term has
// to come after the one before it.
void Tfrm_Parcelas::ValidaPrazo(qsizetype position)
{
    const TermExit exit = leaveTerm(typedDays(), position, isMovingBack());
    switch (exit.step) {
    case TermStep::Finish:
        FocaControle(ui_->btn_Finalizar);
        return;
    case TermStep::Restart:
        return LimpaPrazos();
    case TermStep::Back:
        return;
    case TermStep::Next:
        // A disabled widget cannot take the focus, so the field is enabled first. This step relies
        // on Next coming only for a field that has a successor in days_.
        days_[position + 1]->setEnabled(true);
        FocaControle(days_[position + 1]);
        return;
    case TermStep::Generate:
        // The focus leaves the field before it is disabled. A disabled field keeps its value, so
        // generate still reads this day.
        FocaControle(days_.front());
        days_[position]->setEnabled(false);
        generate();
        return;
    case TermStep::Refused:
        refuse(g_.prompts, exit.refusal);
    }
}

// Nothing is written before save, so a "no" at a prompt or a refusal of the days leaves the
// existing rows as they were. Those rows take two more confirmations and are replaced in the same
// save that stores the new ones.
void Tfrm_Parcelas::generate()
{
    if (!g_.prompts.confirm(u"Gerar Parcelas ?"_s, confirmation))
        refuse(g_.prompts, u"Operação Cancelada !"_s);
    if (!rows_.empty()) {
        if (!g_.prompts.confirm(u"Deseja gerar novas parcelas e excluir as existentes ?."_s, confirmation))
            refuse(g_.prompts, u"Operação Cancelada, as parcelas não foram geradas !"_s);
        if (!confirmDeletion())
            return;
    }
    const std::vector<int> days = typedDays();
    if (const auto refusal = termsRefusal(days))
        refuse(g_.prompts, refusal->message, refusal->details);
    // Otherwise the bank, agency and document typed for the former rows would be offered in the
    // new ones.
    remembered_.clear();
    save(splitIntoInstalments(g_.DMXML.vendaAtual.header(), kind_, termsOf(days), g_.clock.today()), 0);
    // Cheques go to the first row without the question; the other kinds can finish at once with
    // the rows as generated.
    if (kind_.isCheque() || g_.prompts.confirm(u"Deseja alterar as parcelas ?"_s, confirmation))
        goToRow(0);
    else
        finish();
}

// Only asks; the callers do the deleting. The fields are first reset to the saved row, so unposted
// typing is lost even when the answer is no.
bool Tfrm_Parcelas::confirmDeletion()
{
    showRows(current_);
    if (g_.prompts.confirm(u"Deseja excluir todas as parcelas informadas ?"_s, confirmation))
        return true;
    g_.prompts.ExibeMensagem(u"Operação Cancelada. As parcelas não foram excluídas !"_s);
    return false;
}

// Refills the grid, the sum and the fields from rows_, dropping unposted typing. The index is
// clamped: with 3 rows, 3 becomes 2 and -1 becomes 0. An empty list is a case apart, because
// std::clamp needs a lower bound no greater than the upper one, and here they would be 0 and -1.
void Tfrm_Parcelas::showRows(qsizetype current)
{
    current_ = rows_.empty() ? -1 : std::clamp<qsizetype>(current, 0, std::ssize(rows_) - 1);
    QList<QStringList> cells;
    for (const ParcelaVenda& row : rows_) {
        cells.push_back({platform::IntToStrZero(row[PAR_NUMERO_DIAS], 3), documentNumberOf(row), row[PAR_CNPJ_CIC],
                         row[PAR_DT_PARCELA].dateText(), formatDecimal(row[PAR_VLR_PARCELA]), row[PAR_BANCO],
                         row[PAR_AGENCIA]});
    }
    widgets::fillGrid(*ui_->grd_Parcelas, cells, static_cast<int>(current_));
    showSum(sumOf(rows_));

    // QList::value gives an empty result for an index out of range, so with current_ at -1 the
    // fields are blanked. They follow the order of the cells above, and the two lists have to
    // change together.
    const QStringList shown = cells.value(current_);
    const QList<QLineEdit*> fields{ui_->dbedt_NDias,      ui_->dbedt_NCheque, ui_->dbedt_CPF,    ui_->dbedt_DataParcela,
                                   ui_->dbedt_VlrParcela, ui_->dbedt_Banco,   ui_->dbedt_Agencia};
    for (qsizetype column = 0; column < fields.size(); ++column)
        fields[column]->setText(shown.value(column));
    ui_->dbedt_NCheque->selectAll();
    ui_->pan_Parcela->setEnabled(current_ >= 0);
}

// A new row has no saved value to take off. With 50, 30 and 20 saved and the second row current,
// this gives 70; typing 35 there makes leaveValue show 105.
Currency Tfrm_Parcelas::sumOfOtherRows() const
{
    return sumOf(rows_) - (current_ < std::ssize(rows_) ? rows_[current_][PAR_VLR_PARCELA] : Currency());
}

// The comparison is exact, so a difference of one cent keeps the warning tone.
void Tfrm_Parcelas::showSum(Currency sum)
{
    const bool isWhole = sum == g_.DMXML.vendaAtual.header()[columnOf(kind_.field)];
    ui_->lbl_SomaParcelas->setText(formatDecimal(sum));
    widgets::setTone(ui_->lbl_SomaParcelas, isWhole ? widgets::Tone::Good : widgets::Tone::Warning);
}

// The one place where rows_ changes once the dialog is built. The sale and rows_ have to stay
// equal, because finish checks the sum on the sale but the missing numbers on rows_.
void Tfrm_Parcelas::save(const Instalments& rows, qsizetype current)
{
    g_.DMXML.vendaAtual.edit([&](data::RegistroVenda& sale) { replaceInstalments(sale, kind_.code, rows); });
    rows_ = rows;
    showRows(current);
}

// Starting from the saved row keeps what has no field here; a new row starts from a default one.
// post has already turned away a current_ of -1.
ParcelaVenda Tfrm_Parcelas::typedRow() const
{
    const TypedInstalment typed{ui_->dbedt_DataParcela->value(), ui_->dbedt_NCheque->text(),
                                ui_->dbedt_CPF->text(),          ui_->dbedt_VlrParcela->value(),
                                ui_->dbedt_Banco->text(),        ui_->dbedt_Agencia->text()};
    return withTyped(current_ < std::ssize(rows_) ? rows_[current_] : ParcelaVenda(), typed, g_.clock.today());
}

QLineEdit* Tfrm_Parcelas::fieldOf(InstalmentField field) const
{
    switch (field) {
    case InstalmentField::CpfCnpj:
        return ui_->dbedt_CPF;
    case InstalmentField::DueDate:
        return ui_->dbedt_DataParcela;
    case InstalmentField::Value:
        return ui_->dbedt_VlrParcela;
    case InstalmentField::Bank:
        return ui_->dbedt_Banco;
    case InstalmentField::Agency:
        return ui_->dbedt_Agencia;
    case InstalmentField::Document:
        break;
    }
    return ui_->dbedt_NCheque;
}

// Works on a copy, so that a refusal leaves rows_ and the sale untouched. A new row sits one past
// the end: with 3 rows and current_ at 3, the copy grows to 4.
void Tfrm_Parcelas::post()
{
    if (current_ < 0)
        return;
    const ParcelaVenda row = typedRow();
    Instalments rows = rows_;
    rows.resize(std::max<size_t>(rows.size(), current_ + 1));
    // exchange puts the typed row into the copy and hands back the former one to compare. The size
    // counts too, or a new row equal to a default one would pass as unchanged and skip the checks.
    // The sum is shown again because entering the value field had left this row out.
    if (std::exchange(rows[current_], row) == row && rows.size() == rows_.size())
        return showSum(sumOf(rows_));
    // Done before the check, so that a refusal shows the document as it was judged.
    ui_->dbedt_CPF->setText(row[PAR_CNPJ_CIC]);
    if (const auto refusal = postRefusal(rows, row, g_.clock.today(), needsBank_))
        refuseIn(g_, refusal->field ? fieldOf(*refusal->field) : nullptr, *refusal);
    save(rows, current_);
}

// Checked when moving back as well, unlike the value. The text is selected first so that a refused
// date can be typed over.
void Tfrm_Parcelas::leaveDueDate()
{
    ui_->dbedt_DataParcela->selectAll();
    if (const auto refusal = dueDateRefusal(ui_->dbedt_DataParcela->value(), g_.clock.today()))
        refuseIn(g_, ui_->dbedt_DataParcela, *refusal);
}

void Tfrm_Parcelas::leaveValue()
{
    const Currency value = ui_->dbedt_VlrParcela->value();
    if (const auto refusal = valueRefusal(value); refusal && !isMovingBack())
        refuseIn(g_, ui_->dbedt_VlrParcela, *refusal);
    showSum(sumOfOtherRows() + value);
    // Without the bank fields the value ends the row; with them, leaving the agency moves on
    // instead.
    if (!isMovingBack() && !needsBank_)
        goToNextRow();
}

// A refusal in post leaves before showRows, so the user stays on the row at fault.
void Tfrm_Parcelas::goToRow(qsizetype row)
{
    post();
    showRows(row);
    FocaControle(ui_->dbedt_NCheque);
}

// goToRow posts once more, which finds the row unchanged and only shows the sum.
void Tfrm_Parcelas::goToNextRow()
{
    post();
    if (current_ + 1 < std::ssize(rows_))
        goToRow(current_ + 1);
    else
        FocaControle(ui_->btn_Finalizar);
}

// Until post saves it, the new row exists only as a current_ one past the end, so undoing or
// deleting it leaves the saved rows as they are.
void Tfrm_Parcelas::insertRow()
{
    post();
    current_ = std::ssize(rows_);
    ui_->grd_Parcelas->setCurrentItem(nullptr);
    // showRows disables the panel when there are no rows, and the first one could then not be
    // typed.
    ui_->pan_Parcela->setEnabled(true);
    for (QLineEdit* field : ui_->pan_Parcela->findChildren<QLineEdit*>())
        field->clear();
    ui_->dbedt_DataParcela->setValue(g_.clock.today());
    FocaControle(ui_->dbedt_NCheque);
}

// After erasing the middle one of three rows, the former third is shown; after erasing the third,
// clamping shows the second. An unposted new row has nothing to erase, and saving the same rows
// just brings the last one back.
void Tfrm_Parcelas::removeRow()
{
    Instalments rows = rows_;
    if (current_ >= 0 && current_ < std::ssize(rows))
        rows.erase(rows.begin() + current_);
    save(rows, current_);
    if (!FocaControle(ui_->dbedt_NCheque))
        LimpaPrazos();
}

void Tfrm_Parcelas::finish()
{
    post();
    if (const auto missing = missingNumber(rows_, needsBank_)) {
        // The row is shown and its field focused before refuse, which throws and so keeps the
        // dialog open.
        showRows(missing->row);
        FocaControle(fieldOf(*missing->refusal.field));
        refuse(g_.prompts, missing->refusal.message);
    }
    // Having no rows at all is accepted, which is the way out that the message points to.
    if (!rows_.empty() && !VerificaValorParcelas(g_.DMXML.vendaAtual.sale(), kind_)) {
        g_.prompts.ExibeMensagem(u"O Valor das Parcelas não pode ser diferente do Valor a Parcelar. "_s,
                                 u"Para acessar a tela anterior, exclua as parcelas !!!"_s);
        FocaControle(ui_->dbedt_VlrParcela);
        return;
    }
    accept();
}

Tfrm_Informa_CH_Vista::Tfrm_Informa_CH_Vista(station::TG& g, QWidget* parent)
    : Form(parent), g_(g), ui_(std::make_unique<Ui::CashChequeDialog>())
{
    ui_->setupUi(this);
    limitNumbers(*ui_);
    ui_->lbl_Valor->setText(formatDecimal(g.DMXML.vendaAtual.header()[VEN_VLR_CH_VISTA]));
    FocaControle(ui_->dbedt_NCheque);

    // The bank is only padded here; a refusal of it waits for cashCheque on confirmation.
    onExit(ui_->dbedt_Banco, [this] { ui_->dbedt_Banco->setText(paddedNumber(ui_->dbedt_Banco->text(), bankDigits)); });
    onExit(ui_->dbedt_CPF, [this] { requireValidDocument(g_, *ui_->dbedt_CPF); });
    bindKey(Qt::Key_F12, ui_->btn_Confirmar, [this] {
        requireEnterReleased(g_, u"Tecle F12 para Confirmar a Operação!"_s);
        // Throws when the cheque is refused, so the dialog is accepted only after the row is
        // saved.
        IncluirParcelaVista();
        accept();
    });
    bindKey(Qt::Key_F9, ui_->btn_Cancelar, [this] {
        requireEnterReleased(g_, u"Tecle F9 para Cancelar a Operação!"_s);
        // Cancelling also removes a cash cheque saved by an earlier confirmation.
        g_.DMXML.vendaAtual.edit([](data::RegistroVenda& sale) { replaceInstalments(sale, chequeVista, {}); });
        reject();
    });
}

Tfrm_Informa_CH_Vista::~Tfrm_Informa_CH_Vista() = default;

QLineEdit* Tfrm_Informa_CH_Vista::fieldOf(InstalmentField field) const
{
    switch (field) {
    case InstalmentField::CpfCnpj:
        return ui_->dbedt_CPF;
    case InstalmentField::Bank:
        return ui_->dbedt_Banco;
    case InstalmentField::Agency:
        return ui_->dbedt_Agencia;
    case InstalmentField::Document:
        return ui_->dbedt_NCheque;
    case InstalmentField::DueDate:
    case InstalmentField::Value:
        break;
    }
    // The cheque is dated and worth as the sale says; neither is typed here.
    return nullptr;
}

void Tfrm_Informa_CH_Vista::IncluirParcelaVista()
{
    const TypedCheque typed{ui_->dbedt_NCheque->text(), ui_->dbedt_Banco->text(), ui_->dbedt_Agencia->text(),
                            ui_->dbedt_CPF->text()};
    const auto cheque = cashCheque(g_.DMXML.vendaAtual.header(), typed, g_.config.InformaDadosChPre);
    const auto* refusal = std::get_if<InstalmentRefusal>(&cheque);
    // A refused number is dealt with before the document field is rewritten, and it moves the
    // focus to its own field.
    if (refusal && refusal->field == InstalmentField::Document) {
        FocaControle(ui_->dbedt_NCheque);
        refuse(g_.prompts, refusal->message);
    }
    ui_->dbedt_CPF->setText(typed.cpfCnpj.trimmed());
    if (refusal)
        refuseIn(g_, refusal->field ? fieldOf(*refusal->field) : nullptr, *refusal);
    // Both refusal paths throw, so the variant holds the row here. Replacing, not adding, keeps a
    // single row when the cheque is confirmed again.
    g_.DMXML.vendaAtual.edit(
        [&](data::RegistroVenda& sale) { replaceInstalments(sale, chequeVista, {std::get<ParcelaVenda>(cheque)}); });
}

} // namespace sale
