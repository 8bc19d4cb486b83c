#include "sale/payment/open_cheques.h"

#include "data/tdm.h"
#include "platform/documents.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "station/tg.h"
#include "ui_open_cheques.h"
#include "widgets/grid.h"
#include "widgets/theme.h"

namespace sale {
namespace {

using namespace platform::firebird;
using platform::formatDecimal;

struct OpenCheque {
    QString company, document, instalment, bank, account, issuer;
    DateTime issued, due;
    Currency value;
    bool isReturned = false;
};

struct Tally {
    int count = 0;
    Currency value;

    void add(const OpenCheque& cheque)
    {
        ++count;
        value += cheque.value;
    }
    void show(QLabel* countLabel, QLabel* valueLabel) const
    {
        countLabel->setText(platform::IntToStrZero(count, 4));
        valueLabel->setText(formatDecimal(value));
    }
};

std::vector<Values> ExecutaSQL(station::TG& g, const QString& sql, const Values& parameters)
{
    data::Transaction backOffice = g.DM.beginBackOffice();
    try {
        return backOffice.query(sql, parameters);
    } catch (const DatabaseError& error) {
        throw platform::Error(
            u"Erro ao realizar a seguinte instrução SQL : \n\n\"%1\"\n\n%2"_s.arg(sql, error.message()));
    }
}

Currency chequeLimit(station::TG& g)
{
    const auto rows = ExecutaSQL(
        g, u"SELECT CON_SCR_VLR_MAXIMO_CHEQUE_CPF FROM RTG_CONFIGURACAO WHERE CON_UGE_CODIGO_EMPRESA_MASTER = ?"_s,
        {g.sessao.Empresa});
    return rows.empty() ? Currency() : asCurrency(rows.front().front());
}

/// The back office may hold the document with its punctuation or without.
std::vector<OpenCheque> openCheques(station::TG& g, const QString& document)
{
    const QString sql =
        u"SELECT CRE_CODIGO_EMPRESA, CRE_NR_DOCUMENTO, PCR_PARCELA, BAN_CODIGO_BANCO, PCR_NR_CONTA_CHEQUE, "
        "PCR_NOME_EMITENTE_CHEQUE, CRE_DT_EMISSAO, PCR_DT_PRORROGACAO, PCR_VLR_PARCELA, PCR_CHEQUE_DEVOLVIDO "
        "FROM RTG_CONTAARECEBER "
        "INNER JOIN RTG_PARCELACONTAARECEBER ON PCR_CODIGO_CONTAARECEBER = CRE_PK_CONTAARECEBER "
        "INNER JOIN RTG_BANCO ON PCR_CODIGO_BANCO = BAN_PK_BANCO "
        "WHERE PCR_CNPJ_CIC_CHEQUE IN (?, ?) AND PCR_VLR_SALDO > 0 AND PCR_OCULTAR_TITULO_ARECEBER IS DISTINCT FROM "
        "'S' "
        "ORDER BY PCR_DT_PRORROGACAO"_s;
    std::vector<OpenCheque> cheques;
    for (const Values& row :
         ExecutaSQL(g, sql, {platform::SomenteNumeros(document), platform::formatCpfCnpj(document)})) {
        cheques.push_back({asText(row[0]), asText(row[1]), asText(row[2]), asText(row[3]), asText(row[4]),
                           asText(row[5]), asDateTime(row[6]), asDateTime(row[7]), asCurrency(row[8]),
                           asText(row[9]) == u"S"});
    }
    return cheques;
}

void listCheques(QTreeWidget& grid, const std::vector<OpenCheque>& cheques)
{
    QList<QStringList> rows;
    for (const OpenCheque& cheque : cheques) {
        rows.push_back({cheque.company, cheque.document, cheque.instalment, cheque.issued.dateText(),
                        cheque.due.dateText(), cheque.bank, cheque.account, cheque.isReturned ? u"Sim"_s : u"Não"_s,
                        formatDecimal(cheque.value)});
    }
    widgets::fillGrid(grid, rows, -1);
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; cheques[row].isReturned && column < grid.columnCount(); ++column)
            grid.topLevelItem(row)->setForeground(column, grid.palette().brightText());
    }
}

} // namespace

Tfrm_Cheques_Aberto_PorCnpjCpf::Tfrm_Cheques_Aberto_PorCnpjCpf(station::TG& g, QWidget* parent)
    : Form(parent), g_(g), limit_(chequeLimit(g)), ui_(std::make_unique<Ui::OpenCheques>())
{
    ui_->setupUi(this);
    widgets::layOutGrid(*ui_->grd_Cheques, {8}, 1);
    ui_->lbl_VlrLimite->setText(formatDecimal(limit_));
    ConsultaCheques({});
    FocaControle(ui_->edt_Documento);

    onExit(ui_->edt_Documento, [this] {
        const QString document = ui_->edt_Documento->text().trimmed();
        ui_->edt_Documento->selectAll();
        if (!document.isEmpty() && !platform::ValidaCPFCNPJ(document)) {
            g_.prompts.ExibeMensagemSimples(u"CPF/CNPJ inválido."_s);
            throw Abort();
        }
        if (!document.isEmpty())
            ConsultaCheques(document);
    });
    bindKey(Qt::Key_F8, ui_->btn_Fechar, [this] { accept(); });
    if (g.config.CodigoBarrasMenorQue8)
        bindKey(Qt::Key_Escape, [] {});
}

Tfrm_Cheques_Aberto_PorCnpjCpf::~Tfrm_Cheques_Aberto_PorCnpjCpf() = default;

void Tfrm_Cheques_Aberto_PorCnpjCpf::ConsultaCheques(const QString& document)
{
    const std::vector<OpenCheque> cheques = document.isEmpty() ? std::vector<OpenCheque>() : openCheques(g_, document);
    Tally toReceive, overdue, returned, total;
    QString issuer;
    for (const OpenCheque& cheque : cheques) {
        (cheque.due < g_.clock.today() ? overdue : toReceive).add(cheque);
        total.add(cheque);
        if (cheque.isReturned)
            returned.add(cheque);
        issuer = platform::orIfBlank(issuer, cheque.issuer);
    }

    listCheques(*ui_->grd_Cheques, cheques);
    ui_->lbl_Formatado->setText(platform::formatCpfCnpj(document));
    ui_->lbl_Nome->setText(issuer);
    toReceive.show(ui_->lbl_QtdAReceber, ui_->lbl_VlrAReceber);
    overdue.show(ui_->lbl_QtdVencidos, ui_->lbl_VlrVencidos);
    returned.show(ui_->lbl_QtdDevolvidos, ui_->lbl_VlrDevolvidos);
    total.show(ui_->lbl_QtdTotal, ui_->lbl_VlrTotal);
    ui_->lbl_VlrDisponivel->setText(formatDecimal(limit_ - total.value));
    widgets::setTone(ui_->lbl_VlrDisponivel, limit_ < total.value ? widgets::Tone::Bad : widgets::Tone::Good);
}

} // namespace sale
