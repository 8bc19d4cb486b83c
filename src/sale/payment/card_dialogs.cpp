#include "sale/payment/card_dialogs.h"

#include "data/tdmxml.h"
#include "platform/number_format.h"
#include "platform/text.h"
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

QString maximumText(const data::AdmCartao& row)
{
    return row.isNull(ADC_NR_MAXIMO_PARCELAS) ? QString() : QString::number(row[ADC_NR_MAXIMO_PARCELAS]);
}

QString describe(const data::AdmCartao& row)
{
    const QString term = row[ADC_NOME] + u"  ·  prazo "_s + row[ADC_PRAZO];
    return row[ADC_NR_MAXIMO_PARCELAS] > 0 ? term + u"  ·  até %1x"_s.arg(maximumText(row)) : term;
}

int instalmentsIn(const widgets::DecimalEdit& field)
{
    return std::max(1, static_cast<int>(field.value().units()));
}

} // namespace

Tfrm_TipoDocumento::Tfrm_TipoDocumento(station::TG& g, OperatorKind kind, CardOperators operators, QWidget* parent)
    : Form(parent), g_(g), screen_(g, station::CodigoTela::OperadoraCartao), operators_(std::move(operators)),
      ui_(std::make_unique<Ui::OperatorDialog>())
{
    ui_->setupUi(this);
    if (kind == OperatorKind::Ticket)
        setWindowTitle(u"Outras"_s);
    ui_->lbl_Titulo->setText(windowTitle());
    ui_->edt_Parcelas->setDecimals(0);
    ui_->edt_Parcelas->setValue(1_brl);

    QList<QStringList> rows;
    for (const data::AdmCartao& row : operators_)
        rows.push_back({row[ADC_CODIGO_ZEL], row[ADC_NOME_ZEL], row[ADC_PRAZO], maximumText(row), row[ADC_TIPO]});
    widgets::layOutGrid(*ui_->grd_Operadoras, {}, 1);
    widgets::fillGrid(*ui_->grd_Operadoras, rows);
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

std::optional<data::CartaoSelecionado> Tfrm_TipoDocumento::SelecionaTipoDocumento()
{
    exec();
    return choice_;
}

void Tfrm_TipoDocumento::confirm()
{
    if (lacksAuthorization(g_, ui_->edt_Autorizacao->text())) {
        FocaControle(ui_->edt_Autorizacao);
        return;
    }
    const data::AdmCartao& chosen = operators_.at(ui_->grd_Operadoras->currentIndex().row());
    const int instalments = instalmentsIn(*ui_->edt_Parcelas);
    if (!chosen.isNull(ADC_NR_MAXIMO_PARCELAS) && instalments > chosen[ADC_NR_MAXIMO_PARCELAS]) {
        FocaControle(ui_->edt_Parcelas);
        ui_->edt_Parcelas->selectAll();
        station::refuse(g_.prompts, tooManyInstalments(chosen));
    }
    choice_ = selectOperator(chosen, ui_->edt_Autorizacao->text(), instalments);
    accept();
}

Tfrm_MultiplosCartoes::Tfrm_MultiplosCartoes(station::TG& g, CardOperators operators, QWidget* parent)
    : Form(parent), g_(g), screen_(g, station::CodigoTela::MultiplosCartoes), operators_(std::move(operators)),
      amount_(Arredonda(g.DMXML.vendaAtual.header()[VEN_VLR_CARTAO_POS])), ui_(std::make_unique<Ui::CardsDialog>()),
      cards_(g.DMXML.vendaAtual.sale().cards)
{
    ui_->setupUi(this);
    ui_->lbl_VlrTransacao->setText(formatDecimal(amount_));
    ui_->edt_Parcelas->setDecimals(0);
    for (const data::AdmCartao& row : operators_)
        ui_->cb_TipoCartao->addItem(describe(row));
    widgets::layOutGrid(*ui_->grd_Cartoes, {1, 3}, 0);
    showCards(0);
    LimpaCampos();
    FocaControle(ui_->cb_TipoCartao);

    onEnter(ui_->cb_TipoCartao, [this] { LimpaCampos(); });
    onExit(ui_->cb_TipoCartao, [this] { leaveType(); });
    onEnter(ui_->edt_Valor, [this] {
        if (ui_->edt_Valor->value().isZero())
            ui_->edt_Valor->setValue(std::max(remaining(), Currency()));
    });
    onExit(ui_->edt_Parcelas, [this] {
        addTypedCard();
        if (remaining().isZero())
            FocaControle(ui_->btn_Confirmar);
    });
    bindKeys();
}

Tfrm_MultiplosCartoes::~Tfrm_MultiplosCartoes() = default;

std::optional<data::CartaoSelecionado> Tfrm_MultiplosCartoes::ExibeMultiplosCartoes()
{
    return exec() == Accepted ? std::optional(choice_) : std::nullopt;
}

void Tfrm_MultiplosCartoes::bindKeys()
{
    bindKey(Qt::Key_F3, ui_->btn_Incluir, [this] {
        postPending();
        isInserting_ = true;
    });
    bindKey(Qt::Key_F4, ui_->btn_Excluir, [this] { removeCard(); });
    bindKey(Qt::Key_F6, ui_->btn_Gravar, [this] { postPending(); });
    bindKey(Qt::Key_F9, ui_->btn_Anterior, [this] { moveBy(-1); });
    bindKey(Qt::Key_F10, ui_->btn_Proximo, [this] { moveBy(1); });
    bindKey(Qt::Key_F12, ui_->btn_Confirmar, [this] { confirm(); });
    bindKey(Qt::Key_F8, ui_->btn_Cancelar, [this] {
        requireEnterReleased(g_, u"Tecle F8 para Cancelar a Operação."_s);
        cards_.clear();
        saveCards();
        reject();
    });
}

Currency Tfrm_MultiplosCartoes::remaining() const
{
    return amount_ - sumOf(cards_);
}

void Tfrm_MultiplosCartoes::showCards(int current)
{
    QList<QStringList> rows;
    for (const data::MultiploCartao& card : cards_) {
        const auto row = g_.DMXML.CDS_ADMCARTAO.find(ADC_CODIGO == card[MCA_TIPO_CARTAO]);
        rows.push_back({row ? (*row)[ADC_NOME] : card[MCA_TIPO_CARTAO], formatDecimal(card[MCA_VALOR]),
                        card[MCA_NR_AUTORIZACAO], QString::number(card[MCA_NR_PARCELAS])});
    }
    widgets::fillGrid(*ui_->grd_Cartoes, rows, current);
    ui_->lbl_VlrRestante->setText(formatDecimal(remaining()));
    widgets::setTone(ui_->lbl_VlrRestante, remaining().isZero() ? widgets::Tone::Good : widgets::Tone::Warning);
}

void Tfrm_MultiplosCartoes::LimpaCampos()
{
    ui_->cb_TipoCartao->setCurrentIndex(-1);
    ui_->edt_Valor->setValue({});
    ui_->edt_Autorizacao->clear();
    ui_->edt_Parcelas->setValue(1_brl);
    isInserting_ = false;
}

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

std::optional<data::MultiploCartao> Tfrm_MultiplosCartoes::ValidaCartao()
{
    const auto decline = [&](QWidget* field, const QString& message) {
        g_.prompts.ExibeMensagem(message);
        FocaControle(field);
        return std::nullopt;
    };
    if (ui_->cb_TipoCartao->currentIndex() < 0)
        return decline(ui_->cb_TipoCartao, u"O Tipo de Cartão deve ser informado."_s);
    if (!ui_->edt_Valor->value().isPositive())
        return decline(ui_->edt_Valor, u"O Valor deve ser informado."_s);
    if (lacksAuthorization(g_, ui_->edt_Autorizacao->text())) {
        FocaControle(ui_->edt_Autorizacao);
        return {};
    }
    const data::AdmCartao& chosen = operators_.at(ui_->cb_TipoCartao->currentIndex());
    const int instalments = instalmentsIn(*ui_->edt_Parcelas);
    if (chosen[ADC_NR_MAXIMO_PARCELAS] > 0 && instalments > chosen[ADC_NR_MAXIMO_PARCELAS]) {
        ui_->edt_Parcelas->selectAll();
        return decline(ui_->edt_Parcelas, tooManyInstalments(chosen));
    }
    if (g_.sessao.SAT && platform::isBlank(chosen[ADC_CODIGO_SAT])) {
        return decline(ui_->cb_TipoCartao, u"o Código do Cartão SAT ( Operadora SAT ) deve ser informado no Varesso. "
                                           "Tabela de Operadora de Cartão. "_s);
    }
    return data::MultiploCartao()
        .set(MCA_TIPO_CARTAO, chosen[ADC_CODIGO])
        .set(MCA_OPERACAO_CARTAO, chosen[ADC_CODIGO_SAT])
        .set(MCA_DEBITO_CREDITO, chosen[ADC_TIPO])
        .set(MCA_VALOR, ui_->edt_Valor->value())
        .set(MCA_NR_AUTORIZACAO, ui_->edt_Autorizacao->text().trimmed())
        .set(MCA_NR_PARCELAS, instalments);
}

void Tfrm_MultiplosCartoes::addTypedCard()
{
    const std::optional<data::MultiploCartao> card = ValidaCartao();
    if (!card)
        throw Abort();
    LimpaCampos();
    FocaControle(ui_->cb_TipoCartao);

    const auto typeOf = [](const data::MultiploCartao& row) { return row[MCA_TIPO_CARTAO]; };
    const auto place = std::ranges::lower_bound(cards_, typeOf(*card), {}, typeOf);
    if (place != cards_.end() && typeOf(*place) == typeOf(*card))
        station::refuse(g_.prompts, u"Tipo de Cartão já informado."_s);
    const auto position = static_cast<int>(place - cards_.begin());
    cards_.insert(place, *card);
    choice_.instalments = static_cast<int>((*card)[MCA_NR_PARCELAS]);
    showCards(position);
}

void Tfrm_MultiplosCartoes::postPending()
{
    if (isInserting_ && ui_->cb_TipoCartao->currentIndex() >= 0)
        addTypedCard();
    FocaControle(ui_->cb_TipoCartao);
}

void Tfrm_MultiplosCartoes::removeCard()
{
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
    showCards(std::max(0, ui_->grd_Cartoes->currentIndex().row() + rows));
}

void Tfrm_MultiplosCartoes::confirm()
{
    requireEnterReleased(g_, howToConfirm);
    postPending();
    if (!remaining().isZero()) {
        station::refuse(g_.prompts, u"A Soma dos Valores informados ( %1 ) é %2 que o Valor da Transação ( %3 )"_s.arg(
                                        formatDecimal(sumOf(cards_)),
                                        remaining().isNegative() ? u"maior"_s : u"menor"_s, formatDecimal(amount_)));
    }
    saveCards();
    accept();
}

void Tfrm_MultiplosCartoes::saveCards()
{
    g_.DMXML.vendaAtual.edit([&](data::RegistroVenda& sale) { sale.cards = cards_; });
}

} // namespace sale
