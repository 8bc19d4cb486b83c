/*
 * Runs two modal dialogs that turn what the operator types into card data, leaving the checks to
 * the functions of `cards.h`. The first picks one operator and hands back a choice without
 * touching the sale. The second edits its own copy of the sale's card rows and writes it back only
 * on confirming or on cancelling with F8. In both, list positions double as indexes into
 * `operators_`, so lists and vector must keep the same order. A refusal leaves the running step by
 * an exception, so statements after it count on success.
 */
#include "sale/payment/card_dialogs.h"

#include "data/tdmxml.h"
#include "platform/number_format.h"
#include "sale/guards.h"
#include "station/tg.h"
#include "ui_cards_dialog.h"
#include "ui_operator_dialog.h"
#include "widgets/grid.h"
#include "widgets/theme.h"

namespace sale {
namespace {

using platform::formatDecimal;

const QString howToConfirm = u"Tecle F12 para Confirmar a Operação."_s;

// Shows a maximum of 0 as "0" and only a null one as blank, matching the `NoLimit::WhenNull` rule
// that `confirm()` applies in this dialog.
QString maximumText(const data::AdmCartao& row)
{
    return row.isNull(ADC_NR_MAXIMO_PARCELAS) ? QString() : QString::number(row[ADC_NR_MAXIMO_PARCELAS]);
}

QString describe(const data::AdmCartao& row)
{
    const QString term = row[ADC_NOME] + u"  ·  prazo "_s + row[ADC_PRAZO];
    // A maximum of 0 is not shown here, since `typedCard` takes it as no limit.
    return row[ADC_NR_MAXIMO_PARCELAS] > 0 ? term + u"  ·  até %1x"_s.arg(maximumText(row)) : term;
}

} // namespace

Tfrm_TipoDocumento::Tfrm_TipoDocumento(station::TG& g, OperatorKind kind, CardOperators operators, QWidget* parent)
    : Form(parent), g_(g), screen_(g, station::CodigoTela::OperadoraCartao), operators_(std::move(operators)),
      ui_(std::make_unique<Ui::OperatorDialog>())
{
    ui_->setupUi(this);
    if (kind == OperatorKind::Ticket)
        setWindowTitle(u"Outras"_s);
    // Copies the window title, so it must follow the change made for tickets.
    ui_->lbl_Titulo->setText(windowTitle());
    ui_->edt_Parcelas->setDecimals(0);
    ui_->edt_Parcelas->setValue(1_brl);

    // One row per operator in the order of `operators_`, because `confirm()` uses the grid row as
    // its index.
    QList<QStringList> rows;
    for (const data::AdmCartao& row : operators_)
        rows.push_back({row[ADC_CODIGO_ZEL], row[ADC_NOME_ZEL], row[ADC_PRAZO], maximumText(row), row[ADC_TIPO]});
    widgets::layOutGrid(*ui_->grd_Operadoras, {}, 1);
    widgets::fillGrid(*ui_->grd_Operadoras, rows);
    // Where an authorisation is mandatory the cursor starts there; the grid takes the focus
    // otherwise, or when the field cannot be focused.
    if (!(g.config.ObrigatorioAutorizacaoCartao && FocaControle(ui_->edt_Autorizacao)))
        FocaControle(ui_->grd_Operadoras);

    onReturn(ui_->grd_Operadoras, [this] { confirm(); });
    connect(ui_->grd_Operadoras, &QTreeWidget::itemDoubleClicked, this, [this] { run([this] { confirm(); }); });
    bindKey(Qt::Key_F12, ui_->btn_Confirmar, [this] {
        requireEnterReleased(g_, howToConfirm);
        confirm();
    });
    bindKey(Qt::Key_F9, ui_->btn_Cancelar, [this] {
        requireEnterReleased(g_, u"Tecle F9 para Cancelar a Operação."_s);
        reject();
    });
}

Tfrm_TipoDocumento::~Tfrm_TipoDocumento() = default;

std::optional<CartaoSelecionado> Tfrm_TipoDocumento::SelecionaTipoDocumento()
{
    // The result of `exec()` is not needed: `choice_` is filled only just before `accept()`, so
    // cancelling leaves it empty.
    exec();
    return choice_;
}

void Tfrm_TipoDocumento::confirm()
{
    if (const auto refusal = authorizationRefusal(cardRulesOf(g_), ui_->edt_Autorizacao->text())) {
        g_.prompts.ExibeMensagem(refusal->message, refusal->details);
        FocaControle(ui_->edt_Autorizacao);
        return;
    }
    // Needs a current row in the grid, as `at()` throws for an index of -1.
    const data::AdmCartao& chosen = operators_.at(ui_->grd_Operadoras->currentIndex().row());
    const int instalments = instalmentCount(ui_->edt_Parcelas->value());
    if (const auto refusal = instalmentsRefusal(chosen, instalments, NoLimit::WhenNull)) {
        // Focus and selection come before the refusal because `refuse` does not return; otherwise
        // the code below would accept the count.
        FocaControle(ui_->edt_Parcelas);
        ui_->edt_Parcelas->selectAll();
        station::refuse(g_.prompts, refusal->message);
    }
    choice_ = selectOperator(chosen, ui_->edt_Autorizacao->text(), instalments);
    accept();
}

// `amount_` is rounded once here, so that it can be compared exactly with the rounded sum of the
// cards. `cards_` is a copy, and the sale keeps its own rows until `saveCards()`.
Tfrm_MultiplosCartoes::Tfrm_MultiplosCartoes(station::TG& g, CardOperators operators, QWidget* parent)
    : Form(parent), g_(g), screen_(g, station::CodigoTela::MultiplosCartoes), operators_(std::move(operators)),
      amount_(Arredonda(g.DMXML.vendaAtual.header()[VEN_VLR_CARTAO_POS])), ui_(std::make_unique<Ui::CardsDialog>()),
      cards_(g.DMXML.vendaAtual.sale().cards)
{
    ui_->setupUi(this);
    ui_->lbl_VlrTransacao->setText(formatDecimal(amount_));
    ui_->edt_Parcelas->setDecimals(0);
    // Items are added in the order of `operators_`, since `ValidaCartao()` looks the type up by
    // the combo box index.
    for (const data::AdmCartao& row : operators_)
        ui_->cb_TipoCartao->addItem(describe(row));
    widgets::layOutGrid(*ui_->grd_Cartoes, {1, 3}, 0);
    showCards(0);
    LimpaCampos();
    FocaControle(ui_->cb_TipoCartao);

    onEnter(ui_->cb_TipoCartao, [this] { LimpaCampos(); });
    onExit(ui_->cb_TipoCartao, [this] { leaveType(); });
    // Offers what is still to be covered, but never replaces a typed value. With 100.00 to split
    // and 60.00 entered it proposes 40.00; if the cards already exceed the amount it proposes
    // zero.
    onEnter(ui_->edt_Valor, [this] {
        if (ui_->edt_Valor->value().isZero())
            ui_->edt_Valor->setValue(std::max(remaining(), Currency()));
    });
    // Leaving the last field adds the card. A refused card throws out of `addTypedCard()`, so the
    // move to the confirm button happens only once the cards cover the amount exactly.
    onExit(ui_->edt_Parcelas, [this] {
        addTypedCard();
        if (remaining().isZero())
            FocaControle(ui_->btn_Confirmar);
    });
    bindKeys();
}

Tfrm_MultiplosCartoes::~Tfrm_MultiplosCartoes() = default;

std::optional<CartaoSelecionado> Tfrm_MultiplosCartoes::ExibeMultiplosCartoes()
{
    return exec() == Accepted ? std::optional(choice_) : std::nullopt;
}

void Tfrm_MultiplosCartoes::bindKeys()
{
    bindKey(Qt::Key_F3, ui_->btn_Incluir, [this] {
        postPending();
        // Must come after `postPending()`, which can clear the fields and this flag through
        // `addTypedCard()`.
        isInserting_ = true;
    });
    bindKey(Qt::Key_F4, ui_->btn_Excluir, [this] { removeCard(); });
    bindKey(Qt::Key_F6, ui_->btn_Gravar, [this] { postPending(); });
    bindKey(Qt::Key_F9, ui_->btn_Anterior, [this] { moveBy(-1); });
    bindKey(Qt::Key_F10, ui_->btn_Proximo, [this] { moveBy(1); });
    bindKey(Qt::Key_F12, ui_->btn_Confirmar, [this] { confirm(); });
    bindKey(Qt::Key_F8, ui_->btn_Cancelar, [this] {
        requireEnterReleased(g_, u"Tecle F8 para Cancelar a Operação."_s);
        // Cancelling saves an empty list, so card rows that the sale had before the dialog opened
        // go too.
        cards_.clear();
        saveCards();
        reject();
    });
}

// Negative when the cards exceed the amount: 100 less 120 gives -20.
Currency Tfrm_MultiplosCartoes::remaining() const
{
    return amount_ - sumOf(cards_);
}

void Tfrm_MultiplosCartoes::showCards(int current)
{
    QList<QStringList> rows;
    for (const data::MultiploCartao& card : cards_) {
        // Searches the whole table and not `operators_`, so a card whose operator is absent from
        // the list still shows its name. With no match the code itself is shown.
        const auto row = g_.DMXML.CDS_ADMCARTAO.find(ADC_CODIGO == card[MCA_TIPO_CARTAO]);
        rows.push_back({row ? (*row)[ADC_NOME] : card[MCA_TIPO_CARTAO], formatDecimal(card[MCA_VALOR]),
                        card[MCA_NR_AUTORIZACAO], QString::number(card[MCA_NR_PARCELAS])});
    }
    widgets::fillGrid(*ui_->grd_Cartoes, rows, current);
    ui_->lbl_VlrRestante->setText(formatDecimal(remaining()));
    widgets::setTone(ui_->lbl_VlrRestante, remaining().isZero() ? widgets::Tone::Good : widgets::Tone::Warning);
}

// Also withdraws the agreement to insert, so `postPending()` adds nothing until the operator
// agrees again.
void Tfrm_MultiplosCartoes::LimpaCampos()
{
    ui_->cb_TipoCartao->setCurrentIndex(-1);
    ui_->edt_Valor->setValue({});
    ui_->edt_Autorizacao->clear();
    ui_->edt_Parcelas->setValue(1_brl);
    isInserting_ = false;
}

// Asks once per card: nothing is asked without a type, or when F3 or an earlier answer has already
// given the agreement. A refusal clears the fields and aborts the step in progress.
void Tfrm_MultiplosCartoes::leaveType()
{
    if (ui_->cb_TipoCartao->currentIndex() < 0 || isInserting_)
        return;
    isInserting_ = g_.prompts.confirm(u"Confirma a Inclusão do Registro ? "_s, u"Confirmação"_s);
    if (!isInserting_) {
        LimpaCampos();
        throw Abort();
    }
}

data::MultiploCartao Tfrm_MultiplosCartoes::ValidaCartao()
{
    const int type = ui_->cb_TipoCartao->currentIndex();
    // `type` points into `operators_`, which is const and lives as long as the dialog; an index of
    // -1 becomes a null pointer, which `typedCard` refuses.
    const TypedCard typed{type < 0 ? nullptr : &operators_.at(type), ui_->edt_Valor->value(),
                          ui_->edt_Autorizacao->text(), instalmentCount(ui_->edt_Parcelas->value())};
    auto card = typedCard(typed, cardRulesOf(g_));
    if (const auto* refusal = std::get_if<CardRefusal>(&card)) {
        if (refusal->focus == CardField::Instalments)
            ui_->edt_Parcelas->selectAll();
        g_.prompts.ExibeMensagem(refusal->message, refusal->details);
        FocaControle(fieldOf(refusal->focus));
        throw Abort();
    }
    return std::get<data::MultiploCartao>(std::move(card));
}

QWidget* Tfrm_MultiplosCartoes::fieldOf(CardField field) const
{
    switch (field) {
    case CardField::Value:
        return ui_->edt_Valor;
    case CardField::Authorization:
        return ui_->edt_Autorizacao;
    case CardField::Instalments:
        return ui_->edt_Parcelas;
    // Leaves the switch for the final return, which thus also covers the type.
    case CardField::Type:
        break;
    }
    return ui_->cb_TipoCartao;
}

void Tfrm_MultiplosCartoes::addTypedCard()
{
    const data::MultiploCartao card = ValidaCartao();
    // The fields can be cleared now that `card` holds their values. This happens before the
    // duplicate check, so a repeated type has to be typed again in full.
    LimpaCampos();
    FocaControle(ui_->cb_TipoCartao);
    const auto placed = insertCard(cards_, card);
    // `refuse` must not return, since `std::get` below needs the position alternative.
    if (const auto* refusal = std::get_if<CardRefusal>(&placed))
        station::refuse(g_.prompts, refusal->message);
    choice_.instalments = static_cast<int>(card[MCA_NR_PARCELAS]);
    showCards(static_cast<int>(std::get<qsizetype>(placed)));
}

void Tfrm_MultiplosCartoes::postPending()
{
    // Skips fields that were filled without agreement. When the card is refused the exception also
    // stops the caller, so `confirm()` cannot save a list that lacks it.
    if (isInserting_ && ui_->cb_TipoCartao->currentIndex() >= 0)
        addTypedCard();
    FocaControle(ui_->cb_TipoCartao);
}

void Tfrm_MultiplosCartoes::removeCard()
{
    // Grid rows follow `cards_`, so the row is the index to erase. With no row selected only the
    // fields are cleared.
    if (const int row = ui_->grd_Cartoes->currentIndex().row(); row >= 0) {
        cards_.erase(cards_.begin() + row);
        showCards(row);
    }
    LimpaCampos();
    FocaControle(ui_->cb_TipoCartao);
}

void Tfrm_MultiplosCartoes::moveBy(int rows)
{
    LimpaCampos();
    // Stops at the first row: from row 0, a step of -1 stays at 0.
    showCards(std::max(0, ui_->grd_Cartoes->currentIndex().row() + rows));
}

void Tfrm_MultiplosCartoes::confirm()
{
    requireEnterReleased(g_, howToConfirm);
    // Adds a card still in the fields first, so that it counts in the sum. The dialog closes only
    // when the sum matches exactly, and the rows are saved before `accept()`.
    postPending();
    if (const auto refusal = sumRefusal(cards_, amount_))
        station::refuse(g_.prompts, *refusal);
    saveCards();
    accept();
}

void Tfrm_MultiplosCartoes::saveCards()
{
    // Replaces the sale's whole list and is the only place where this dialog changes the sale.
    g_.DMXML.vendaAtual.edit([&](data::RegistroVenda& sale) { sale.cards = cards_; });
}

} // namespace sale
