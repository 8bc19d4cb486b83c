#include "sale/payment/instalments_dialog.h"

#include "data/sale/rules.h"
#include "data/tdmxml.h"
#include "platform/documents.h"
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
using platform::isBlank;
using station::refuse;

const QString confirmation = u"Confirmação"_s;

bool isMovingBack()
{
    return widgets::Application::instance().shiftDown();
}

/// With zeros up to the field's width; anything but a number comes back trimmed.
QString padded(const QLineEdit& field)
{
    const QString text = field.text().trimmed();
    return platform::isDigits(text) ? platform::PreencheZerosEsquerda(text, field.maxLength()) : text;
}

qint64 numberIn(const QLineEdit& field)
{
    return platform::isDigits(padded(field)) ? platform::toInteger(field.text()) : 0;
}

void requireNumber(station::TG& g, QLineEdit& field, const QString& whenEmpty)
{
    if (isBlank(field.text()))
        refuse(g.prompts, whenEmpty);
    if (!platform::isDigits(padded(field))) {
        field.clear();
        throw Abort();
    }
    field.setText(padded(field));
}

void requireValidDocument(station::TG& g, QLineEdit& field)
{
    field.setText(field.text().trimmed());
    if (field.text().isEmpty() || platform::ValidaCPFCNPJ(field.text()))
        return;
    field.selectAll();
    g.prompts.ExibeMensagemSimples(u"CPF/CNPJ inválido."_s);
    throw Abort();
}

QString documentNumberOf(const ParcelaVenda& row)
{
    return row[PAR_NUMERO_CH] == 0 ? QString() : platform::IntToStrZero(row[PAR_NUMERO_CH], 6);
}

} // namespace

Tfrm_Parcelas::Tfrm_Parcelas(station::TG& g, const InstalmentKind& kind, QWidget* parent)
    : Form(parent), g_(g), screen_(g, station::CodigoTela::Parcelas), kind_(kind),
      needsBank_(kind.isCheque() && g.config.InformaDadosChPre), ui_(std::make_unique<Ui::InstalmentsDialog>()),
      rows_(instalmentsOf(g.DMXML.vendaAtual.sale(), kind.code))
{
    ui_->setupUi(this);
    ui_->lbl_Descricao->setText(kind.name.toString());
    ui_->lbl_VlrAParcelar->setText(formatDecimal(g.DMXML.vendaAtual.header()[columnOf(kind.field)]));
    for (QWidget* part : QWidgetList{ui_->lbl_Banco, ui_->dbedt_Banco, ui_->lbl_Agencia, ui_->dbedt_Agencia})
        part->setVisible(needsBank_);
    widgets::layOutGrid(*ui_->grd_Parcelas, {4}, 2);
    for (const int bankColumn : {5, 6})
        ui_->grd_Parcelas->setColumnHidden(bankColumn, !needsBank_);

    bindDays();
    bindRow();
    bindKeys();
    showRows(0);
    LimpaPrazos();
}

Tfrm_Parcelas::~Tfrm_Parcelas() = default;

void Tfrm_Parcelas::bindDays()
{
    days_ = {ui_->edt_01, ui_->edt_02, ui_->edt_03, ui_->edt_04, ui_->edt_05, ui_->edt_06,
             ui_->edt_07, ui_->edt_08, ui_->edt_09, ui_->edt_10, ui_->edt_11, ui_->edt_12};
    for (qsizetype position = 0; position < days_.size(); ++position) {
        days_[position]->setDecimals(0);
        onExit(days_[position], [this, position] { ValidaPrazo(position); });
    }
}

void Tfrm_Parcelas::bindRow()
{
    for (QLineEdit* field : {ui_->dbedt_Banco, ui_->dbedt_Agencia, ui_->dbedt_CPF}) {
        onEnter(field, [this, field] {
            field->setText(platform::orIfBlank(field->text(), remembered_[field]));
            field->selectAll();
        });
    }
    onEnter(ui_->dbedt_VlrParcela, [this] { showSum(sumOfOtherRows()); });

    onExit(ui_->dbedt_NCheque,
           [this] { requireNumber(g_, *ui_->dbedt_NCheque, u"O número do documento deve ser informado."_s); });
    onExit(ui_->dbedt_CPF, [this] {
        requireValidDocument(g_, *ui_->dbedt_CPF);
        remembered_[ui_->dbedt_CPF] = ui_->dbedt_CPF->text();
    });
    onExit(ui_->dbedt_DataParcela, [this] { leaveDueDate(); });
    onExit(ui_->dbedt_VlrParcela, [this] { leaveValue(); });
    onExit(ui_->dbedt_Banco, [this] {
        requireNumber(g_, *ui_->dbedt_Banco, u"O número do Banco deve ser informado"_s);
        remembered_[ui_->dbedt_Banco] = ui_->dbedt_Banco->text();
    });
    onExit(ui_->dbedt_Agencia, [this] {
        if (isMovingBack())
            return;
        requireNumber(g_, *ui_->dbedt_Agencia, u"O número da agência deve ser informado."_s);
        remembered_[ui_->dbedt_Agencia] = ui_->dbedt_Agencia->text();
        goToNextRow();
    });
    connect(ui_->grd_Parcelas, &QTreeWidget::clicked, this, [this](const QModelIndex& clicked) {
        const int row = clicked.row();
        if (!run([&] { goToRow(row); }))
            ui_->grd_Parcelas->setCurrentItem(ui_->grd_Parcelas->topLevelItem(static_cast<int>(current_)));
    });
}

void Tfrm_Parcelas::bindKeys()
{
    bindKey(Qt::Key_F3, ui_->btn_Incluir, [this] { insertRow(); });
    bindKey(Qt::Key_F4, ui_->btn_Excluir, [this] { removeRow(); });
    bindKey(Qt::Key_F6, ui_->btn_Gravar, [this] { post(); });
    bindKey(Qt::Key_F7, ui_->btn_Desfazer, [this] {
        showRows(current_);
        if (!FocaControle(ui_->dbedt_NCheque))
            LimpaPrazos();
    });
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

int Tfrm_Parcelas::daysAt(qsizetype position) const
{
    return position < days_.size() ? static_cast<int>(days_[position]->value().units()) : 0;
}

void Tfrm_Parcelas::LimpaPrazos()
{
    FocaControle(days_.front());
    for (widgets::DecimalEdit* field : days_) {
        field->setValue({});
        field->setEnabled(field == days_.front());
    }
}

void Tfrm_Parcelas::ValidaPrazo(qsizetype position)
{
    const int days = daysAt(position);
    const int next = daysAt(position + 1);
    const bool isLast = position + 1 == days_.size();
    if (position == 0 && days == 0) {
        FocaControle(ui_->btn_Finalizar);
        return;
    }
    if (position > 0 && !isLast) {
        if (days == 0 && next != 0)
            return LimpaPrazos();
        if (days != 0 && days <= daysAt(position - 1))
            refuse(g_.prompts, u"Informe um prazo maior que %1"_s.arg(daysAt(position - 1)));
        if (next != 0 && days >= next)
            refuse(g_.prompts, u"Informe um prazo menor que o próximo dia de prazo informado : %1"_s.arg(next));
        if (isMovingBack())
            return;
    }
    if (days != 0 && !isLast) {
        days_[position + 1]->setEnabled(true);
        FocaControle(days_[position + 1]);
        return;
    }
    FocaControle(days_.front());
    days_[position]->setEnabled(false);
    generate();
}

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
    if (daysAt(0) == 0)
        refuse(g_.prompts, u"Informe os dias para geração das parcelas"_s,
               u"Informe os dias de prazo : [30] [60] [90] e clique em Gerar parcelas."_s);

    std::vector<int> terms;
    for (qsizetype position = 0; position < days_.size(); ++position) {
        if (daysAt(position) == 0)
            continue;
        if (!terms.empty() && daysAt(position) <= terms.back())
            refuse(g_.prompts, u"As parcelas não foram informadas corretamente !"_s,
                   u"Para informar as parcelas, digite os dias de prazo de acordo com a sequência numérica das "
                   "parcelas. Exemplo: 01 [30] - 02 [60] - 03 [90] etc"_s);
        terms.push_back(daysAt(position));
    }
    remembered_.clear();
    save(splitIntoInstalments(g_.DMXML.vendaAtual.header(), kind_, terms, g_.clock.today()), 0);
    if (kind_.isCheque() || g_.prompts.confirm(u"Deseja alterar as parcelas ?"_s, confirmation))
        goToRow(0);
    else
        finish();
}

bool Tfrm_Parcelas::confirmDeletion()
{
    showRows(current_);
    if (g_.prompts.confirm(u"Deseja excluir todas as parcelas informadas ?"_s, confirmation))
        return true;
    g_.prompts.ExibeMensagem(u"Operação Cancelada. As parcelas não foram excluídas !"_s);
    return false;
}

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

    const QStringList shown = cells.value(current_);
    const QList<QLineEdit*> fields{ui_->dbedt_NDias,      ui_->dbedt_NCheque, ui_->dbedt_CPF,    ui_->dbedt_DataParcela,
                                   ui_->dbedt_VlrParcela, ui_->dbedt_Banco,   ui_->dbedt_Agencia};
    for (qsizetype column = 0; column < fields.size(); ++column)
        fields[column]->setText(shown.value(column));
    ui_->dbedt_NCheque->selectAll();
    ui_->pan_Parcela->setEnabled(current_ >= 0);
}

Currency Tfrm_Parcelas::sumOfOtherRows() const
{
    return sumOf(rows_) - (current_ < std::ssize(rows_) ? rows_[current_][PAR_VLR_PARCELA] : Currency());
}

void Tfrm_Parcelas::showSum(Currency sum)
{
    const bool isWhole = sum == g_.DMXML.vendaAtual.header()[columnOf(kind_.field)];
    ui_->lbl_SomaParcelas->setText(formatDecimal(sum));
    widgets::setTone(ui_->lbl_SomaParcelas, isWhole ? widgets::Tone::Good : widgets::Tone::Warning);
}

void Tfrm_Parcelas::save(const Instalments& rows, qsizetype current)
{
    g_.DMXML.vendaAtual.edit([&](data::RegistroVenda& sale) { replaceInstalments(sale, kind_.code, rows); });
    rows_ = rows;
    showRows(current);
}

ParcelaVenda Tfrm_Parcelas::typedRow() const
{
    ParcelaVenda row = current_ < std::ssize(rows_) ? rows_[current_] : ParcelaVenda();
    // An untouched row must come out equal, blanks included.
    const auto take = [&](auto column, const auto& typed) {
        if (row[column] != typed)
            row.set(column, typed);
    };
    if (const DateTime due = ui_->dbedt_DataParcela->value(); due != row[PAR_DT_PARCELA] && !due.isZero())
        row.set(PAR_NUMERO_DIAS, g_.clock.today().date().daysTo(due.date()));
    take(PAR_DT_PARCELA, ui_->dbedt_DataParcela->value());
    take(PAR_NUMERO_CH, numberIn(*ui_->dbedt_NCheque));
    take(PAR_CNPJ_CIC, ui_->dbedt_CPF->text().trimmed());
    take(PAR_VLR_PARCELA, ui_->dbedt_VlrParcela->value());
    take(PAR_BANCO, padded(*ui_->dbedt_Banco));
    take(PAR_AGENCIA, padded(*ui_->dbedt_Agencia));
    return row;
}

void Tfrm_Parcelas::post()
{
    if (current_ < 0)
        return;
    const ParcelaVenda row = typedRow();
    Instalments rows = rows_;
    rows.resize(std::max<size_t>(rows.size(), current_ + 1));
    if (std::exchange(rows[current_], row) == row && rows.size() == rows_.size())
        return showSum(sumOf(rows_));
    requireValidDocument(g_, *ui_->dbedt_CPF);
    if (const auto refusal = data::instalmentRefusal(row, g_.clock.today(), needsBank_))
        refuse(g_.prompts, *refusal);
    if (std::ranges::count(rows, row[PAR_DT_PARCELA], [](const ParcelaVenda& other) { return other[PAR_DT_PARCELA]; }) >
        1)
        refuse(g_.prompts, u"Já existe uma parcela com este vencimento."_s);
    save(rows, current_);
}

void Tfrm_Parcelas::leaveDueDate()
{
    const DateTime due = ui_->dbedt_DataParcela->value();
    ui_->dbedt_DataParcela->selectAll();
    if (due.isZero())
        refuse(g_.prompts, u"A Data de Vecimento da Parcela deve ser informada"_s);
    if (due <= g_.clock.today())
        refuse(g_.prompts, u"A Data de Vecimento da Parcela deve ser maior que: "_s + g_.clock.today().dateText());
}

void Tfrm_Parcelas::leaveValue()
{
    const Currency value = ui_->dbedt_VlrParcela->value();
    if (!isMovingBack() && !value.isPositive())
        refuse(g_.prompts, u"O Valor da Parcela deve ser informado."_s);
    showSum(sumOfOtherRows() + value);
    if (!isMovingBack() && !needsBank_)
        goToNextRow();
}

void Tfrm_Parcelas::goToRow(qsizetype row)
{
    post();
    showRows(row);
    FocaControle(ui_->dbedt_NCheque);
}

void Tfrm_Parcelas::goToNextRow()
{
    post();
    if (current_ + 1 < std::ssize(rows_))
        goToRow(current_ + 1);
    else
        FocaControle(ui_->btn_Finalizar);
}

void Tfrm_Parcelas::insertRow()
{
    post();
    current_ = std::ssize(rows_);
    ui_->grd_Parcelas->setCurrentItem(nullptr);
    ui_->pan_Parcela->setEnabled(true);
    for (QLineEdit* field : ui_->pan_Parcela->findChildren<QLineEdit*>())
        field->clear();
    ui_->dbedt_DataParcela->setValue(g_.clock.today());
    FocaControle(ui_->dbedt_NCheque);
}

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
    for (qsizetype position = 0; position < std::ssize(rows_); ++position) {
        const ParcelaVenda& row = rows_[position];
        const auto require = [&](bool isThere, QLineEdit* field, const QString& what) {
            if (isThere)
                return;
            showRows(position);
            FocaControle(field);
            refuse(g_.prompts, u"O Número %1 deve ser informado."_s.arg(what));
        };
        require(row[PAR_NUMERO_CH] != 0, ui_->dbedt_NCheque, u"do Documento"_s);
        require(!needsBank_ || !isBlank(row[PAR_BANCO]), ui_->dbedt_Banco, u"do Banco"_s);
        require(!needsBank_ || !isBlank(row[PAR_AGENCIA]), ui_->dbedt_Agencia, u"da Agência"_s);
    }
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
    ui_->lbl_Valor->setText(formatDecimal(g.DMXML.vendaAtual.header()[VEN_VLR_CH_VISTA]));
    FocaControle(ui_->dbedt_NCheque);

    onExit(ui_->dbedt_Banco, [this] { ui_->dbedt_Banco->setText(padded(*ui_->dbedt_Banco)); });
    onExit(ui_->dbedt_CPF, [this] { requireValidDocument(g_, *ui_->dbedt_CPF); });
    bindKey(Qt::Key_F12, ui_->btn_Confirmar, [this] {
        requireEnterReleased(g_, u"Tecle F12 para Confirmar a Operação!"_s);
        IncluirParcelaVista();
        accept();
    });
    bindKey(Qt::Key_F9, ui_->btn_Cancelar, [this] {
        requireEnterReleased(g_, u"Tecle F9 para Cancelar a Operação!"_s);
        g_.DMXML.vendaAtual.edit([](data::RegistroVenda& sale) { replaceInstalments(sale, chequeVista, {}); });
        reject();
    });
}

Tfrm_Informa_CH_Vista::~Tfrm_Informa_CH_Vista() = default;

void Tfrm_Informa_CH_Vista::IncluirParcelaVista()
{
    if (isBlank(ui_->dbedt_NCheque->text()) || isBlank(ui_->dbedt_Banco->text()) ||
        isBlank(ui_->dbedt_Agencia->text())) {
        FocaControle(ui_->dbedt_NCheque);
        refuse(g_.prompts, u"Os Dados do Cheque a Vista devem ser informados!"_s);
    }
    requireValidDocument(g_, *ui_->dbedt_CPF);

    const data::Venda header = g_.DMXML.vendaAtual.header();
    ParcelaVenda cheque;
    cheque.set(PAR_NUMERO_CH, numberIn(*ui_->dbedt_NCheque))
        .set(PAR_BANCO, padded(*ui_->dbedt_Banco))
        .set(PAR_AGENCIA, padded(*ui_->dbedt_Agencia))
        .set(PAR_CNPJ_CIC, ui_->dbedt_CPF->text())
        .set(PAR_NUMERO_DIAS, 0)
        .set(PAR_DT_PARCELA, header[VEN_DT_EMISSAO])
        .set(PAR_VLR_PARCELA, header[VEN_VLR_CH_VISTA]);
    if (const auto refusal = data::instalmentRefusal(cheque, header[VEN_DT_EMISSAO], g_.config.InformaDadosChPre))
        refuse(g_.prompts, *refusal);
    g_.DMXML.vendaAtual.edit([&](data::RegistroVenda& sale) { replaceInstalments(sale, chequeVista, {cheque}); });
}

} // namespace sale
