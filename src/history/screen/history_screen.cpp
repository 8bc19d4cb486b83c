#include "history/screen/history_screen.h"

#include "data/rights.h"
#include "data/sale/document_state.h"
#include "data/sale/registro_venda.h"
#include "data/tdm.h"
#include "data/tdmxml.h"
#include "history/batch.h"
#include "history/cleanup.h"
#include "history/consultation.h"
#include "history/customer_field.h"
#include "history/manual_records.h"
#include "history/placeholder.h"
#include "history/repairs.h"
#include "history/withdrawal.h"
#include "history/xml_files.h"
#include "history/xml_tools.h"
#include "issuing/contingency/thread.h"
#include "issuing/mail.h"
#include "issuing/status.h"
#include "platform/number_format.h"
#include "platform/process.h"
#include "platform/text.h"
#include "sefaz/component.h"
#include "station/access.h"
#include "station/log.h"
#include "station/start.h"
#include "station/tg.h"
#include "ui_history_screen.h"
#include "widgets/application.h"
#include "widgets/grid.h"
#include "widgets/key_row.h"
#include "widgets/theme.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QScopeGuard>
#include <QThread>
#include <QUrl>

namespace history {

using namespace data;
using station::TG;

namespace {

data::Transaction readLocal(TG& g)
{
    return g.DM.read();
}

data::Transaction readCentral(TG& g)
{
    return g.DM.beginCentral();
}

const HistoryPolicy local{
    .central = false, .caption = u"Consulta Cupom NFC-e "_s, .banco = u"Banco de Dados Local"_s, .read = readLocal};
const HistoryPolicy central{.central = true,
                            .caption = u"Consulta Cupom NFC-e - Banco de Dados Centralizado"_s,
                            .banco = u"Banco de Dados Centralizado"_s,
                            .read = readCentral};

QColor colourOf(Cor cor)
{
    switch (cor) {
    case Cor::PreNFCe:
        return QColor(255, 128, 0);
    // Shades that read on both skins.
    case Cor::CanceladaInutilizada:
        return QColor(235, 50, 50);
    case Cor::Cortesia:
        return QColor(70, 130, 255);
    case Cor::NaoEnviada:
        return QColor(230, 0, 230);
    case Cor::Normal:
        break;
    }
    return {};
}

QString statusOf(const Venda& row)
{
    switch (corDoCupom(row)) {
    case Cor::PreNFCe:
        return u"Pré NFC-e"_s;
    case Cor::CanceladaInutilizada:
        return documentState(row) == DocumentState::Voided ? u"Inutilizada"_s : u"Cancelada"_s;
    case Cor::NaoEnviada:
        return u"Não Enviada"_s;
    case Cor::Cortesia:
    case Cor::Normal:
        break;
    }
    return row[VEN_STATUS_NFCE];
}

/// The passes of sending and consultation say so when no search has listed rows.
const SemLinha passSemLinha{u"A(s) NFC-e(s) deve(m) ser selecionada(s)"_s, u"Não existe NFC-e selecionada. "_s, false,
                            true};

void setHeadings(QTreeWidget& grid, const QStringList& headings, const QList<int>& amounts, int wide)
{
    grid.setHeaderLabels(headings);
    widgets::layOutGrid(grid, amounts, wide);
}

} // namespace

const HistoryPolicy& localHistory()
{
    return local;
}

const HistoryPolicy& centralHistory()
{
    return central;
}

Tfrm_HistoricoNFCe::Tfrm_HistoricoNFCe(TG& g, const HistoryPolicy& policy, QWidget* parent)
    : Form(parent), g_(g), policy_(policy), ui_(std::make_unique<Ui::HistoryScreen>()),
      caixas_(filtro_, policy.central, g.config.DiasPesquisaContingencia, [&g] { return g.clock.now(); })
{
    ui_->setupUi(this);
    // The keys break into two lines where one would clip their captions.
    widgets::KeyRow::replaceLayoutOf(*ui_->pan_Botoes);
    setWindowTitle(policy.caption);
    ui_->lbl_Titulo->setText(policy.central ? u"Consulta Cupom NFC-e - Centralizado"_s : u"Consulta Cupom NFC-e"_s);
    ui_->lbl_Banco->setText(policy.banco);
    ui_->lbl_Serie->setVisible(policy.central);
    ui_->msk_Serie->setVisible(policy.central);
    // The central screen only searches and shows.
    for (QWidget* operation : operations())
        operation->setEnabled(!policy.central);
    QStringList legend;
    for (const auto& [cor, text] : {std::pair{Cor::PreNFCe, u"Pré NFC-e"_s},
                                    {Cor::CanceladaInutilizada, u"NFC-e Cancelada/Inutilizada"_s},
                                    {Cor::Cortesia, u"Vendas/Itens em Cortesia"_s},
                                    {Cor::NaoEnviada, u"Não Enviadas para SEFAZ"_s}})
        legend += u"<span style='color:%1'>■ %2</span>"_s.arg(colourOf(cor).name(), text);
    ui_->lbl_Legenda->setText(legend.join(u" &nbsp;&nbsp; "_s));
    widgets::setTone(ui_->sb_Mensagem, widgets::Tone::Warning);

    setHeadings(*ui_->dbg_Cupons,
                {u"Status"_s,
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
                 u"Versão"_s},
                {5, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}, 7);
    setHeadings(*ui_->dbg_CuponsItens,
                {u"Item"_s, u"Código"_s, u"Descrição"_s, u"Quantidade"_s, u"Unitário"_s, u"Total"_s, u"Cancelado"_s},
                {3, 4, 5}, 2);
    setHeadings(*ui_->dbg_Parcelas, {u"Tipo"_s, u"Vencimento"_s, u"Valor"_s}, {2}, 1);
    setHeadings(*ui_->dbg_MultiplosCartoes, {u"Cartão"_s, u"Autorização"_s, u"Valor"_s}, {2}, 0);
    setHeadings(*ui_->dbg_TEF, {u"Rede"_s, u"NSU"_s, u"Status"_s, u"Valor"_s}, {3}, 0);
    setHeadings(*ui_->dbg_Historico, {u"Data"_s, u"Hora"_s, u"Operação Realizada"_s}, {}, 2);
    ui_->pag_Detalhes->setTabText(2, g.config.TefDLL ? u" TEF"_s : u" Múltiplos Cartões "_s);

    const DateTime today = g.clock.today();
    filtro_.de = filtro_.ate = filtro_.calendarioDe = filtro_.calendarioAte = today;
    if (policy.central) {
        caixas_.set(Caixa::QuebraNumeracao, false);
        caixas_.set(Caixa::TodasSeries, true);
        ui_->cb_QuebraNumeracao->setEnabled(false);
    }
    showFilter();

    for (const auto& [box, caixa] : boxes()) {
        connect(box, &QCheckBox::toggled, this, [this, caixa](bool ticked) {
            readFields();
            caixas_.set(caixa, ticked);
            showFilter();
        });
    }
    caixas_.changed = [](Caixa, bool) {};

    onExit(ui_->edt_Numero, [this] { padNumber(); });
    onExit(ui_->msk_CodigoCliente, [this] { checkCustomer(); });
    onExit(ui_->msk_CodigoOperador, [this] { checkOperator(); });
    bindKey(Qt::Key_F2, [this] { lookUp(); });
    ui_->msk_CodigoCliente->setToolTip(u"Digite o código do cliente"_s);
    connect(ui_->dbg_TEF, &QTreeWidget::currentItemChanged, this, [this] {
        const int row = ui_->dbg_TEF->currentIndex().row();
        ui_->mem_ImagemTEF->setPlainText(row >= 0 && size_t(row) < tefVouchers_.size() ? tefVouchers_[size_t(row)]
                                                                                       : QString());
    });
    connect(ui_->dbg_Cupons, &QTreeWidget::currentItemChanged, this,
            [this] { run([this] { showDetails(ui_->dbg_Cupons->currentIndex().row()); }); });

    bindKey(Qt::ALT | Qt::Key_L, ui_->btn_Procurar, [this] { PesquisarNFCe(); });
    bindClick(ui_->btn_StatusServico, [this] { showServiceStatus(); });
    bindClick(ui_->btn_ConsultarNFe, [this] { onCurrent(ui_->btn_ConsultarNFe, ConsultarNFCe); });
    bindClick(ui_->btn_EnviarNFE, [this] { onCurrent(ui_->btn_EnviarNFE, EnviarNFCe); });
    bindClick(ui_->btn_InutilizarNFe, [this] {
        onCurrent(ui_->btn_InutilizarNFe, InutilizarNFCe, true,
                  {u"Selecione a NFC-e que será inutilizada."_s, u"Não existe NFC-e selecionada para inutilização."_s,
                   true, true});
    });
    bindClick(ui_->btn_EnviarEmail, [this] { onCurrent(ui_->btn_EnviarEmail, EnviarEmailNFCe); });
    bindKey(
        Qt::Key_F9, ui_->btn_CancelarCupom, [this] { cancelCurrent(); }, [] {});
    bindClick(ui_->btn_CancelarSubstituicao,
              [this] { onCurrent(ui_->btn_CancelarSubstituicao, CancelarPorSubstituicao, false); });
    bindClick(ui_->btn_Automatico, [this] { automatico(); });
    bindKey(Qt::Key_F8, ui_->btn_Cancelar, [this] { reject(); });
    // Esc also asks a running pass to stop, which it does between two notes.
    bindKey(Qt::Key_Escape, [this] {
        stopRequested_ = true;
        focusPreviousChild();
    });
    passWhileBusy(Qt::Key_Escape, [this] { stopRequested_ = true; });
    onClose([this] { closeCheck(); });
    if (!policy.central) {
        const auto addEntry = [this](const QString& text, Batch batch, const SemLinha& semLinha = passSemLinha) {
            auto* action = new QAction(text, this);
            connect(action, &QAction::triggered, this,
                    [this, batch, semLinha] { run([this, batch, semLinha] { runOnSearch(batch, semLinha); }); });
            addAction(action);
        };
        const auto addRowEntry = [this](const QString& text, Operation operation, const SemLinha& semLinha) {
            auto* action = new QAction(text, this);
            connect(action, &QAction::triggered, this, [this, operation, semLinha] {
                run([this, operation, semLinha] { onCurrent(nullptr, operation, true, semLinha); });
            });
            addAction(action);
            return action;
        };
        addEntry(u"Enviar NFC-es Emitidas Em Contingência e Utilizadas"_s, EnviarNFCesContingencia);
        addEntry(u"Consultar Todas NFC-es"_s, ConsultarTodasNFCes);
        const SemLinha cancelamentoInutilizacao{
            u"Selecione a(S) NFC-e(S) que será(ão) Cancelada(s)/Inutilizada(s)."_s,
            u"Não existe NFC-e(s) selecionada(s) para Cancelamento/Inutilização. "_s, true, true};
        const SemLinha inutilizacao{u"Selecione a(S) NFC-e(S) que será(ão) Inutilizada(s)."_s,
                                    u"Não existe NFC-e(s) selecionada(s) para Inutilização. "_s, true, true};
        addEntry(u"Cancelar/Inutilizar  NFC-es Emitidas Em Contingência e Não Utilizadas"_s,
                 CancelarInutilizarContingencia, cancelamentoInutilizacao);
        addEntry(u"Cancelar  NFC-es Emitidas Em Contingência e Não Utilizadas"_s, CancelarContingencia,
                 cancelamentoInutilizacao);
        addEntry(u"Inutilizar  NFC-es Emitidas Em Contingência e Não Utilizadas"_s, InutilizarNFCesContingencia,
                 inutilizacao);
        addEntry(u"Inutilizar Todas NFCe-s Selecionadas"_s, InutilizarNFCesSelecionadas, inutilizacao);
        addEntry(u"Cancelar NFC-e por Substituição"_s, CancelarPorSubstituicaoLote,
                 {u"Selecione a(s) NFC-e(s) que será(ão) Cancelada(s) por Substituição."_s,
                  u"Não existe NFC-e(s) selecionada(s) para Cancelamento por Substituição. "_s, true, true});
        addRowEntry(u"Informar Protocolo de Inutilização. NFC-e Inutilizada na SEFAZ  e não Inutilizada no ZOZ"_s,
                    InformarProtocoloInutilizacao,
                    {u"Selecione a NFC-e que será Informado o Protocolo de Inutilizada."_s,
                     u"Não existe NFC-e selecionada para Inutilização."_s, true, true});
        addRowEntry(u"Informar Protocolo de Cancelamento. NFC-e Cancelada na SEFAZ  e não Cancelada no ZOZ"_s,
                    InformarProtocoloCancelamento,
                    {u"Selecione a NFC-e que será Informado o Protocolo de Cancelamento."_s,
                     u"Não existe NFC-e selecionada para Cancelamento."_s, true, true});
        addRowEntry(
            u"Imprimir Comprovante de NFC-e Cancelada/Inutilizada"_s, ImprimirComprovante,
            {u"A NFC-e deve ser selecionada."_s, u"Não existe NFC-e selecionada para Impressão. "_s, true, true});
        auto* marking = new QAction(
            u"Atualizar Vendas Canceladas/Inutilizadas na SEFAZ e não Canceladas/Inutilizadas no ZOZ"_s, this);
        connect(marking, &QAction::triggered, this, [this] {
            run([this] {
                if (!condition_) {
                    FocaControle(ui_->btn_Procurar);
                    station::refuse(g_.prompts, u"Selecione a NFC-e que será Atualizada."_s);
                }
                AtualizarVendasCanceladas(g_, rows_);
                PesquisarNFCe();
            });
        });
        addAction(marking);
        auto* portal = new QMenu(u"Consultar no site da  SEFAZ"_s, this);
        for (const auto& [text, voided] :
             {std::pair{u"NFC-e Inutilizada"_s, true}, {u"NFC-e Enviada/Cancelada"_s, false}})
            connect(portal->addAction(text), &QAction::triggered, this, [this, voided] {
                run([this, voided] {
                    const QString address = enderecoPortal(g_, voided);
                    if (address.isEmpty() || !QDesktopServices::openUrl(QUrl(address)))
                        station::refuse(g_.prompts, u"Não foi possível abrir o site da SEFAZ: "_s + address);
                });
            });
        addAction(portal->menuAction());
        QMenu* administrativas = funcoesAdministrativas();
        // The central screen's entries stay as they are; the local screen's are the support user's.
        const bool isSupport = policy_.central || g_.sessao.Usuario.Codigo == u"ADM";
        QAction* placeholder = administrativas->addAction(u"Gerar Número para Inutilização"_s);
        placeholder->setToolTip(u"Gerar Número da NFC-e para Inutilizar"_s);
        placeholder->setEnabled(isSupport);
        connect(placeholder, &QAction::triggered, this, [this] {
            run([this] {
                GerarNumeroInutilizacao(g_, historico_);
                PesquisarNFCe();
            });
        });
        QAction* removal = administrativas->addAction(u"Remover Protocolo  \"9999999\""_s);
        removal->setToolTip(u"Remover Protocolo de Inutilização/Cancelamento \"9999999\""_s);
        removal->setEnabled(isSupport);
        connect(removal, &QAction::triggered, this, [this] {
            run([this] {
                onCurrent(nullptr, RemoverProtocoloProvisorio, true,
                          {u"Selecione a NFC-e que será Removido o Protocolo."_s,
                           u"Selecione a NFC-e que será Removido o Protocolo."_s, true, true});
            });
        });
        addRepairTools();
        setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    onShow([this] {
        if (!policy_.central)
            completeGiveBacks(g_);
        FocaControle(ui_->msk_CodigoCliente);
    });
    fillScreen();
}

Tfrm_HistoricoNFCe::~Tfrm_HistoricoNFCe() = default;

void Tfrm_HistoricoNFCe::padNumber()
{
    const QString typed = ui_->edt_Numero->text().trimmed();
    if (!typed.isEmpty())
        ui_->edt_Numero->setText(platform::IntToStrZero(platform::toInteger(typed), 6));
}

void Tfrm_HistoricoNFCe::checkCustomer()
{
    checkCustomerField(g_, *ui_->msk_CodigoCliente, *ui_->msk_DescCliente);
}

/// The operator's code as the sellers' table has it, or nothing; the session's operator stays who it is.
void Tfrm_HistoricoNFCe::checkOperator()
{
    const QString code = ui_->msk_CodigoOperador->text().trimmed();
    if (code.isEmpty()) {
        ui_->msk_CodigoOperador->clear();
        return;
    }
    std::optional<station::Pessoa> found;
    try {
        found = station::ConfereVendedor(g_, code, station::TipoVendedor::Operador);
    } catch (const Abort&) {
    }
    ui_->msk_CodigoOperador->setText(found ? found->Codigo : QString());
}

void Tfrm_HistoricoNFCe::lookUp()
{
    const bool isCustomer = focusWidget() == ui_->msk_CodigoCliente;
    if (!isCustomer && focusWidget() != ui_->msk_CodigoOperador)
        return;
    const std::optional<station::Picked> picked =
        g_.prompts.lookUp(isCustomer ? station::Lookup::Cliente : station::Lookup::Vendedor,
                          isCustomer ? u"Procurar Cliente"_s : u"Procurar Operadores"_s);
    if (!picked || picked->Codigo.isEmpty())
        return;
    (isCustomer ? ui_->msk_CodigoCliente : ui_->msk_CodigoOperador)->setText(picked->Codigo);
    if (isCustomer)
        ui_->msk_DescCliente->setText(picked->Nome);
}

void Tfrm_HistoricoNFCe::addRepairTools()
{
    QMenu* tools = funcoesAdministrativas();
    std::map<QString, QMenu*> submenus{{tools->title(), tools}};
    for (const FerramentaXML& tool : ferramentasXML()) {
        QMenu*& submenu = submenus[tool.submenu];
        if (!submenu && !tool.submenu.isEmpty()) {
            submenu = new QMenu(tool.submenu, this);
            addAction(submenu->menuAction());
        }
        QAction* entry = submenu ? submenu->addAction(tool.texto) : new QAction(tool.texto, this);
        if (!submenu)
            addAction(entry);
        entry->setEnabled(!tool.soAdm || g_.sessao.Usuario.Codigo == u"ADM");
        connect(entry, &QAction::triggered, this, [this, tool] {
            run([this, tool] {
                const std::optional<Venda> row = currentRow();
                if (!row) {
                    FocaControle(ui_->btn_Procurar);
                    g_.prompts.ExibeMensagemSimples(tool.semSelecao);
                    throw Abort();
                }
                if (tool.run(g_, *row, rows_))
                    PesquisarNFCe();
            });
        });
    }
    for (const Reparo& reparo : reparos(Historia::NFCe, g_.sessao.Caixa)) {
        QAction* entry = tools->addAction(reparo.texto);
        entry->setEnabled(!reparo.soAdm || g_.sessao.Usuario.Codigo == u"ADM");
        connect(entry, &QAction::triggered, this, [this, reparo] {
            run([this, reparo] {
                const std::optional<Venda> row = currentRow();
                if (!row) {
                    g_.prompts.ExibeMensagemSimples(u"A NFC-e deve ser selecionada"_s);
                    FocaControle(ui_->btn_Procurar);
                    throw Abort();
                }
                if (reparo.run(g_, Historia::NFCe, *row, rows_))
                    PesquisarNFCe();
            });
        });
    }
}

std::vector<std::pair<QCheckBox*, Caixa>> Tfrm_HistoricoNFCe::boxes() const
{
    return {
        {ui_->cb_TodasIF, Caixa::TodasSeries},
        {ui_->cb_ExportouNao, Caixa::NaoExportadas},
        {ui_->cb_QuebraNumeracao, Caixa::QuebraNumeracao},
        {ui_->cb_CancelarPorSubstituicao, Caixa::CancelarPorSubstituicao},
        {ui_->cb_Cancelados, Caixa::Canceladas},
        {ui_->cb_Contingencia, Caixa::Contingencia},
        {ui_->cb_Inutilizado, Caixa::Inutilizadas},
        {ui_->cb_NaoEnvidasSEFAZ, Caixa::NaoEnviadas},
    };
}

void Tfrm_HistoricoNFCe::readFields()
{
    filtro_.codigoCliente = ui_->msk_CodigoCliente->text().trimmed();
    filtro_.nomeCliente = ui_->msk_DescCliente->text();
    filtro_.de = ui_->msk_De->value();
    filtro_.ate = ui_->msk_Ate->value();
    filtro_.numero = ui_->edt_Numero->text().trimmed();
    filtro_.codigoOperador = ui_->msk_CodigoOperador->text();
    filtro_.serie = ui_->msk_Serie->text();
}

void Tfrm_HistoricoNFCe::showFilter()
{
    ui_->msk_CodigoCliente->setText(filtro_.codigoCliente);
    ui_->msk_DescCliente->setText(filtro_.nomeCliente);
    ui_->msk_De->setValue(filtro_.de);
    ui_->msk_Ate->setValue(filtro_.ate);
    ui_->edt_Numero->setText(filtro_.numero);
    ui_->msk_CodigoOperador->setText(filtro_.codigoOperador);
    ui_->msk_Serie->setText(filtro_.serie);
    for (const auto& [box, caixa] : boxes()) {
        const QSignalBlocker quiet(box);
        box->setChecked(filtro_[caixa]);
    }
}

void Tfrm_HistoricoNFCe::prepareForPending()
{
    caixas_.set(Caixa::Contingencia, false);
    caixas_.set(Caixa::QuebraNumeracao, false);
    caixas_.set(Caixa::NaoEnviadas, true);
    filtro_.de = g_.clock.today() - std::chrono::days(30);
    showFilter();
}

void Tfrm_HistoricoNFCe::askAboutPending()
{
    const std::optional<PendingNFCe> pending = g_.DM.Verifica_NFCe_Pendentes(true, filtro_.de, filtro_.ate);
    if (!pending || pending->total() < 1) {
        ui_->sb_Mensagem->clear();
        return;
    }
    const auto emptyFields = [this] {
        filtro_.codigoCliente.clear();
        filtro_.numero.clear();
        filtro_.codigoOperador.clear();
    };
    if (pending->unsent > 0) {
        if (g_.prompts.confirm(u"Deseja filtrar apenas as NFC-es não envidas para SEFAZ?"_s, u" Confirmação"_s,
                               station::Answer::No)) {
            emptyFields();
            for (const Caixa caixa :
                 {Caixa::QuebraNumeracao, Caixa::CancelarPorSubstituicao, Caixa::Canceladas, Caixa::Inutilizadas})
                caixas_.set(caixa, false);
            caixas_.set(Caixa::NaoEnviadas, true);
        } else {
            caixas_.set(Caixa::QuebraNumeracao, false);
        }
    } else if (pending->toCancel > 0) {
        if (g_.prompts.confirm(u"Deseja filtrar apenas as NFC-es que serão canceladas por substituição na SEFAZ?"_s,
                               u" Confirmação"_s, station::Answer::No)) {
            emptyFields();
            caixas_.set(Caixa::CancelarPorSubstituicao, true);
        } else {
            caixas_.set(Caixa::QuebraNumeracao, false);
        }
    }
    ui_->sb_Mensagem->setText(
        u"ATENÇÃO !!! EXISTE(M) %1 NFC-e(S) EMITIDA(S) E NÃO ENVIADA(S)/CANCELADA(S)/INUTILIZADA(S) PARA SEFAZ."_s.arg(
            pending->total()));
}

QMenu* Tfrm_HistoricoNFCe::funcoesAdministrativas()
{
    if (!administrativas_) {
        administrativas_ = new QMenu(u"Funções Administrativas"_s, this);
        addAction(administrativas_->menuAction());
    }
    return administrativas_;
}

void Tfrm_HistoricoNFCe::PesquisarNFCe()
{
    stopRequested_ = false;
    // A failed reading of the register number leaves it unknown, and the search by this station's series would find
    // nothing: it is read again.
    if (!policy_.central && g_.sessao.Caixa.isEmpty() && !station::NumeroCaixa(g_))
        throw Abort();
    // The fields' own checks, where the focus may not have left them.
    checkCustomer();
    padNumber();
    readFields();
    ui_->lbl_TotalCupons->setText(u"0"_s);
    ui_->lbl_VlrTotalCupons->setText(u"0,00"_s);
    try {
        if (policy_.central) {
            const bool isFirst = std::exchange(isFirstSearch_, false);
            if (isFirst) {
                g_.DMXML.Atualiza_Retaguarda();
                g_.DM.Verifica_Vendas_Nao_Exportadas(true);
            }
            const std::optional<PendingNFCe> pending = g_.DM.Verifica_NFCe_Pendentes(true);
            const QString status =
                pending && pending->total() > 0
                    ? u"ATENÇÃO !!! EXISTE(M) %1 NFC-e(S) EMITIDA(S) E NÃO ENVIADA(S)/CANCELADA(S)/INUTILIZADA(S) "
                      "PARA SEFAZ "_s.arg(pending->total())
                    : QString();
            ui_->sb_Mensagem->setText(status);
            if (isFirst && !status.isEmpty())
                sendContingencyMail(status);
        } else if (!historico_.automatico) {
            if (filtro_.de.isZero() || filtro_.ate.isZero())
                throw platform::ConversionError(u"'00/00/0000' não é uma data válida"_s);
            askAboutPending();
            if (!filtro_.codigoOperador.trimmed().isEmpty())
                caixas_.set(Caixa::QuebraNumeracao, false);
            if (filtro_[Caixa::QuebraNumeracao]) {
                filtro_.codigoCliente.clear();
                filtro_.numero.clear();
                for (const Caixa caixa :
                     {Caixa::TodasSeries, Caixa::NaoExportadas, Caixa::CancelarPorSubstituicao, Caixa::Canceladas,
                      Caixa::Contingencia, Caixa::Inutilizadas, Caixa::NaoEnviadas})
                    caixas_.set(caixa, false);
            }
        }
        const Estacao estacao{g_.sessao.Empresa, g_.sessao.Estabelecimento, g_.sessao.Identificador, g_.sessao.Caixa};
        condition_ = condition(filtro_, caixas_, estacao, policy_.central);
        showFilter();
        {
            const station::Waiting waiting(g_.prompts, u"Aguarde. Processando Cupons Fiscais"_s);
            rows_ = policy_.read(g_).select(*condition_, searchOrder());
        }
        const Totais totais =
            totalize(rows_, !policy_.central && !historico_.automatico && filtro_[Caixa::QuebraNumeracao]);
        ui_->lbl_TotalCupons->setText(QString::number(totais.cupons));
        ui_->lbl_VlrTotalCupons->setText(platform::formatDecimal(totais.valor));
        fillList();
        if (totais.numeroInvalido)
            g_.prompts.ExibeMensagem(u"Número ["_s + *totais.numeroInvalido +
                                     u"] de cupom inválido! Para corrigi-lo, clique com o botão direito no Cupom e "
                                     "informe o número CORRETO !"_s);
        if (!totais.quebras.empty()) {
            g_.prompts.ExibeMensagem(
                u"Atenção !! Houve uma Quebra na Númeração de %1 NFC-e(s)"_s.arg(totais.quebras.size()),
                u"Númeração que deve(m) ser Gerada(s) para Inutilização: "_s + totais.listaQuebras());
            if (g_.prompts.confirm(
                    u"Atenção !!! Deseja Gerar as Numerações que Ocorreram Quebra para Inutilização ? "_s,
                    u"Confirmação"_s)) {
                GerarNumerosQuebra(g_, totais.quebras);
                PesquisarNFCe();
            }
        }
    } catch (const platform::Error& error) {
        g_.prompts.ExibeMensagemSimples(u"Erro: "_s + error.message());
    }
}

void Tfrm_HistoricoNFCe::fillList()
{
    QList<QStringList> cells;
    for (const Venda& row : rows_) {
        const auto amount = [&](const auto& column) { return platform::formatDecimal(row[column]); };
        cells.push_back({statusOf(row),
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
                         row[VEN_NR_MD5_EXE]});
    }
    {
        const QSignalBlocker quiet(ui_->dbg_Cupons);
        widgets::fillGrid(*ui_->dbg_Cupons, cells);
        for (int i = 0; i < ui_->dbg_Cupons->topLevelItemCount(); ++i) {
            const QColor colour = colourOf(corDoCupom(rows_[size_t(i)]));
            if (colour.isValid())
                for (int column = 0; column < ui_->dbg_Cupons->columnCount(); ++column)
                    ui_->dbg_Cupons->topLevelItem(i)->setForeground(column, colour);
        }
    }
    showDetails(rows_.empty() ? -1 : 0);
}

std::optional<Venda> Tfrm_HistoricoNFCe::currentRow() const
{
    const int index = ui_->dbg_Cupons->currentIndex().row();
    if (index < 0 || size_t(index) >= rows_.size() || ui_->dbg_Cupons->selectedItems().isEmpty())
        return std::nullopt;
    return rows_[size_t(index)];
}

void Tfrm_HistoricoNFCe::showDetails(int index)
{
    for (QTreeWidget* grid :
         {ui_->dbg_CuponsItens, ui_->dbg_Parcelas, ui_->dbg_MultiplosCartoes, ui_->dbg_TEF, ui_->dbg_Historico})
        grid->clear();
    for (QPlainTextEdit* memo :
         {ui_->mem_Autorizacao, ui_->mem_XMLRecebido, ui_->mem_XMLCancelado, ui_->mem_XMLGerado, ui_->mem_ImagemTEF})
        memo->clear();
    tefVouchers_.clear();
    if (index < 0 || size_t(index) >= rows_.size())
        return;
    const Venda& header = rows_[size_t(index)];
    data::Transaction reading = policy_.read(g_);
    const RegistroVenda sale = Seleciona_Venda(reading, header);

    QList<QStringList> items;
    for (const ItemVenda& item : sale.items)
        items.push_back({item[ITV_CODIGO_IMP], item[ITV_CODIGO], item[ITV_DESCRICAO],
                         platform::formatDecimal(item[ITV_QTD], 3), platform::formatDecimal(item[ITV_VLR_UNITARIO]),
                         platform::formatDecimal(item[ITV_VLR_TOTAL]), item[ITV_CANCELADO]});
    widgets::fillGrid(*ui_->dbg_CuponsItens, items);
    for (int i = 0; i < int(sale.items.size()); ++i) {
        if (sale.items[size_t(i)][ITV_CANCELADO] == u"S")
            for (int column = 0; column < ui_->dbg_CuponsItens->columnCount(); ++column)
                ui_->dbg_CuponsItens->topLevelItem(i)->setForeground(column, QColor(Qt::red));
    }
    QList<QStringList> instalments, cards, tef, log;
    for (const ParcelaVenda& row : sale.instalments)
        instalments.push_back(
            {row[PAR_TIPO], row[PAR_DT_PARCELA].dateText(), platform::formatDecimal(row[PAR_VLR_PARCELA])});
    for (const MultiploCartao& row : sale.cards)
        cards.push_back({row[MCA_TIPO_CARTAO], row[MCA_NR_AUTORIZACAO], platform::formatDecimal(row[MCA_VALOR])});
    for (const TransacaoTEF& row : sale.tef) {
        tef.push_back({row[TEF_010_NOME_REDE], row[TEF_012_NSU], row[TEF_009_STATUS],
                       platform::formatDecimal(row[TEF_003_VLR_TOTAL])});
        tefVouchers_.push_back(row[TEF_COMPROVANTE_1]);
    }
    for (const Log& line : reading.select(LOG_CODIGO_EMPRESA == header[VEN_CODIGO_EMPRESA] &&
                                              LOG_CODIGO_ESTAB == header[VEN_CODIGO_ESTAB] &&
                                              LOG_NUMERO_CUPOM == header[VEN_NUMERO] && LOG_SERIE == header[VEN_SERIE],
                                          {LOG_DATA, LOG_HORA}))
        log.push_back({line[LOG_DATA].dateText(), line[LOG_HORA].timeText(), line[LOG_OPERACAO_REALIZADA]});
    widgets::fillGrid(*ui_->dbg_Parcelas, instalments);
    widgets::fillGrid(*ui_->dbg_MultiplosCartoes, cards);
    widgets::fillGrid(*ui_->dbg_TEF, tef);
    for (int i = 0; i < int(sale.tef.size()); ++i) {
        if (sale.tef[size_t(i)][TEF_009_STATUS].trimmed() == u"999")
            for (int column = 0; column < ui_->dbg_TEF->columnCount(); ++column)
                ui_->dbg_TEF->topLevelItem(i)->setForeground(column, QColor(Qt::red));
    }
    if (!tefVouchers_.empty())
        ui_->mem_ImagemTEF->setPlainText(tefVouchers_.front());
    widgets::fillGrid(*ui_->dbg_Historico, log);

    ui_->mem_Autorizacao->setPlainText(QStringList{
        u"Protocolo de Autorização: "_s + header[VEN_NR_PROTOCOLO], u"XML: "_s + header[VEN_CAMINHO_XML_RECEBIDO],
        u"Protocolo de Cancelamento: "_s + header[VEN_A06_CHCANC],
        u"Protocolo de Inutilização: "_s + header[VEN_NR_PROTOCOLO_INUTILIZACAO],
        u"Chave de Acesso: "_s + header[VEN_A05_ID], u"Emissão: "_s + header[VEN_DT_EMISSAO].dateText()}
                                           .join(u'\n'));
    ui_->mem_XMLRecebido->setPlainText(QString::fromUtf8(header[VEN_XML_RECEBIDO]));
    ui_->mem_XMLCancelado->setPlainText(QString::fromUtf8(header[VEN_XML_CANCELADO]));
    ui_->mem_XMLGerado->setPlainText(QString::fromUtf8(header[VEN_XML_GERADO]));
}

void Tfrm_HistoricoNFCe::cancelCurrent()
{
    const auto enable = qScopeGuard([this] { ui_->btn_CancelarCupom->setEnabled(true); });
    ui_->btn_CancelarCupom->setEnabled(false);
    const std::optional<Venda> row = currentRow();
    if (!row)
        refuseWithoutRow({u"Selecione a NFC-e que será cancelada."_s,
                          u"Não existe NFC-e selecionada para cancelamento. "_s, true, true});
    if (!issuing::StatusSAT(g_)) {
        FocaControle(ui_->msk_CodigoCliente);
        throw Abort();
    }
    CancelarNFCe(g_, historico_, *row);
    PesquisarNFCe();
}

std::vector<QWidget*> Tfrm_HistoricoNFCe::operations() const
{
    return {ui_->btn_StatusServico, ui_->btn_ConsultarNFe,  ui_->btn_EnviarNFE,           ui_->btn_EnviarEmail,
            ui_->btn_InutilizarNFe, ui_->btn_CancelarCupom, ui_->btn_CancelarSubstituicao};
}

void Tfrm_HistoricoNFCe::refuseWithoutRow(const SemLinha& semLinha)
{
    const bool isEmpty = condition_ && rows_.empty();
    const QString text = isEmpty ? semLinha.naoExiste : semLinha.selecione;
    if (isEmpty ? semLinha.naoExisteNoSistema : semLinha.selecioneNoSistema)
        g_.prompts.ExibeMensagem(text);
    else
        g_.prompts.ExibeMensagemSimples(text);
    FocaControle(ui_->btn_Procurar);
    throw Abort();
}

void Tfrm_HistoricoNFCe::onCurrent(QAbstractButton* button, Operation operation, bool needsRow,
                                   const SemLinha& semLinha)
{
    const auto enable = qScopeGuard([this, button] {
        if (button)
            button->setEnabled(!policy_.central);
    });
    if (button)
        button->setEnabled(false);
    std::optional<Venda> row = currentRow();
    if (!row && !needsRow)
        row = Venda()
                  .set(VEN_CODIGO_EMPRESA, g_.sessao.Empresa)
                  .set(VEN_CODIGO_ESTAB, g_.sessao.Estabelecimento)
                  .set(VEN_SERIE, g_.sessao.Caixa);
    if (!row)
        refuseWithoutRow(semLinha);
    operation(g_, historico_, *row);
    PesquisarNFCe();
}

BatchView Tfrm_HistoricoNFCe::batchView()
{
    return {.show =
                [this](const QString& text) {
                    ui_->sb_Mensagem->setText(text);
                    ui_->sb_Mensagem->repaint();
                },
            .stopRequested =
                [this] {
                    // Only Esc reaches the window while the pass runs.
                    QCoreApplication::processEvents();
                    return stopRequested_;
                }};
}

/// The buttons and the list stay off while a pass runs, and come back on however it ends.
auto Tfrm_HistoricoNFCe::holdButtons()
{
    std::vector<QWidget*> held = operations();
    held.insert(held.end(), {ui_->btn_Procurar, ui_->dbg_Cupons});
    for (QWidget* widget : held)
        widget->setEnabled(false);
    return qScopeGuard([this, held] {
        for (QWidget* widget : held)
            widget->setEnabled(!policy_.central || widget == ui_->btn_Procurar || widget == ui_->dbg_Cupons);
    });
}

void Tfrm_HistoricoNFCe::runOnSearch(Batch batch, const SemLinha& semLinha)
{
    if (!condition_ || rows_.empty())
        refuseWithoutRow(semLinha);
    {
        const auto held = holdButtons();
        batch(g_, historico_, *condition_, batchView());
    }
    PesquisarNFCe();
}

void Tfrm_HistoricoNFCe::showServiceStatus()
{
    const auto enable = qScopeGuard([this] { ui_->btn_StatusServico->setEnabled(!policy_.central); });
    ui_->btn_StatusServico->setEnabled(false);
    try {
        issuing::StatusSAT(g_);
    } catch (const nfe::EPdvDFeException& error) {
        station::refuse(g_.prompts, error.message());
    }
    const sefaz::TNFeStatusServico& answer = g_.NFe.WebServices.StatusServico;
    g_.prompts.ExibeMensagemSimples(
        u"Status do Serviço\r\n Ambiente (tpAmb): %1\r\n Versão (verAplic):%2\r\n Status (cStat): %3\r\n Motivo "
        "(xMotivo): %4\r\n UF (cUF): %5\r\n Recebimento (dhRecbto): %6\r\n tMed: %7\r\n Retorno (dhRetorno): %8\r\n "
        "Observação (xObs): %9"_s.arg(
            QString::number(int(answer.tpAmb) + 1), answer.verAplic, QString::number(answer.cStat), answer.xMotivo,
            QString::number(answer.cUF), answer.dhRecbto.format(u"dd/mm/yyyy hh:nn:ss"), QString::number(answer.tMed),
            answer.dhRetorno.isZero() ? QString() : answer.dhRetorno.format(u"dd/mm/yyyy hh:nn:ss"), answer.xObs));
}

void Tfrm_HistoricoNFCe::closeCheck()
{
    if (g_.config.PermiteFecharConsultaNFCePendentes)
        return;
    caixas_.set(Caixa::Contingencia, true);
    caixas_.set(Caixa::NaoEnviadas, true);
    caixas_.set(Caixa::QuebraNumeracao, false);
    showFilter();
    readFields();
    const std::optional<PendingNFCe> pending = policy_.central
                                                   ? g_.DM.Verifica_NFCe_Pendentes(false)
                                                   : g_.DM.Verifica_NFCe_Pendentes(false, filtro_.de, filtro_.ate);
    if (!pending || pending->total() <= 0)
        return;
    if (policy_.central) {
        // The central screen asks by what its search lists, and has nothing to process.
        PesquisarNFCe();
        if (rows_.empty())
            return;
        if (g_.prompts.confirm(
                u"Atenção !!! Existe(m) %1 NFC-e(s) que Não Foi(ram) Enviada(s)/Cancelada(s)/"
                "Inutilizada(s) na SEFAZ. Deseja Enviar/Cancela/Inutiliza a(s) NFC-e(s) ?"_s.arg(rows_.size()),
                u"Confirmação"_s))
            throw Abort();
    } else if (g_.prompts.confirm(
                   u"Atenção !!! Existe(m) %1 NFC-e(s) que não foi(ram) enviada(s)/cancelada(s)/inutilizada(s) "
                   "na SEFAZ. Deseja enviar/Cancela/Inutiliza a(s) NFC-e(s)?"_s.arg(pending->total()),
                   u"Confirmação"_s)) {
        PesquisarNFCe();
        FocaControle(ui_->btn_Procurar);
        automatico();
        throw Abort();
    }
    if (!station::SolicitaSenhaGerente(g_))
        throw Abort();
    station::GravaLog(
        g_,
        u"022 - AVISO:  Gerente Liberou Fechar a Tela de Consulta NFC-e E NÃO Resolveu as Pendencias das NFC-es."_s);
}

void Tfrm_HistoricoNFCe::automatico()
{
    if (policy_.central)
        return;
    readFields();
    const std::optional<PendingNFCe> pending = g_.DM.Verifica_NFCe_Pendentes(false, filtro_.de, filtro_.ate);
    if (!pending || pending->total() <= 0) {
        g_.prompts.ExibeMensagemSimples(u"Não Existe NFC-e Pendente para Enviar para SEFAZ."_s);
        return;
    }
    const auto restore = qScopeGuard([this] {
        historico_.automatico = false;
        historico_.lote = false;
    });
    const auto tick = [this](std::initializer_list<std::pair<Caixa, bool>> boxes) {
        for (const auto& [caixa, ticked] : boxes)
            caixas_.set(caixa, ticked);
        showFilter();
    };
    tick({{Caixa::Contingencia, true}, {Caixa::NaoEnviadas, true}, {Caixa::QuebraNumeracao, false}});
    historico_.automatico = true;
    PesquisarNFCe();
    if (!g_.prompts.confirm(u"Confirma o Processamento de Todas as NFC-es Pendentes ?"_s, u"Confirmação"_s)) {
        FocaControle(ui_->msk_CodigoCliente);
        return;
    }
    try {
        issuing::StatusSAT(g_);
    } catch (const platform::Error& error) {
        g_.prompts.ExibeMensagemSimples(u"Erro ao tentar realizar conexão com a SEFAZ. "_s + error.message());
        station::GravaLog(g_,
                          u"001 - ERRO:  Ao tentar Enviar/Cancelar/Inutilizar as NFC-es na tela de Consulta NFC-e. "_s +
                              error.message());
        return;
    }
    if (g_.config.SenhaCancelamentoVenda && !station::SolicitaSenhaGerente(g_))
        return;
    historico_.justificativa = justificativaContingencia;
    try {
        pedeJustificativa(g_.prompts, historico_.justificativa, justificativaCancelamentoInutilizacao);
    } catch (const Abort&) {
        FocaControle(ui_->btn_Procurar);
        return;
    }

    const BatchView view = batchView();
    const auto held = holdButtons();
    const auto step = [&](const QString& start, const QString& end, const QString& failure, auto&& work) {
        historico_.automatico = true;
        station::GravaLog(g_, u"022 - AVISO:  Iniciou o Processamento Automático - "_s + start);
        try {
            if (condition_)
                work();
            station::GravaLog(g_, u"022 - AVISO:  Finalizou o Processamento Automático - "_s + end);
        } catch (const Abort&) {
            station::GravaLog(g_, failure);
        } catch (const platform::Error& error) {
            station::GravaLog(g_, failure + error.message());
        }
    };
    step(u"Enviar NFC-es Emitidas Em Contingência e Utilizadas."_s,
         u"Enviar NFC-es Emitidas Em Contingência e Utilizadas."_s,
         u"001 - ERRO:  No Processamento Automático - Enviar NFC-es Emitidas Em Contingência e Utilizadas. "_s,
         [&] { EnviarNFCesContingencia(g_, historico_, *condition_, view); });
    step(u" Cancelar/Inutilizar NFC-es Emitidas Em Contingência e Não Utilizadas."_s,
         u"Cancelar/Inutilizar NFC-es Emitidas Em Contingência e Não Utilizadas."_s,
         u"001 - ERRO:   No Processamento Automático -  Cancelar/Inutilizar NFC-es Emitidas Em Contingência e Não "
         "Utilizadas."_s,
         [&] { CancelarInutilizarContingencia(g_, historico_, *condition_, view); });
    tick({{Caixa::NaoEnviadas, false}, {Caixa::CancelarPorSubstituicao, true}});
    PesquisarNFCe();
    step(u" Cancelar NFC-e por Substituição."_s, u" Cancelar NFC-e por Substituição."_s,
         u"001 - ERRO:   No Processamento Automático -  Cancelar NFC-e por Substituição."_s,
         [&] { CancelarPorSubstituicaoLote(g_, historico_, *condition_, view); });
    tick({{Caixa::CancelarPorSubstituicao, false}, {Caixa::QuebraNumeracao, true}});
    // The list shows what the processing left, without the search's questions.
    PesquisarNFCe();
}

void Tfrm_HistoricoNFCe::sendContingencyMail(const QString& pending)
{
    const QString when = g_.clock.now().format(u"dd/mm/yyyy"_s) + u'-' + g_.clock.now().format(u"hh:nn:ss"_s);
    const QString station = g_.sessao.Caixa + u'-' + g_.sessao.Identificador + u'-' + when;
    const station::Pessoa& operador = g_.sessao.Operador;
    QString text = u"** NFC-e(s) EMITIDA(s) EM CONTINGENCIA ** \r\n** "_s + pending + u" ** \r\n"_s;
    if (!operador.Codigo.trimmed().isEmpty())
        text += u"** CAIXA...: "_s + station + u" **\r\n** OPERADOR: "_s +
                (operador.Codigo + u'-' + operador.Nome).toUpper() + u" **"_s;
    else
        text += u"** CAIXA: "_s + station + u" ** "_s;
    try {
        if (const std::optional<issuing::Email> mail =
                issuing::ConfiguraEmailContingencia(g_, g_.config.EmailContingencia.Assunto, {}, text))
            mail->send();
    } catch (const platform::Error& error) {
        station::GravaLog(g_, u"012 - ERRO no CF-e:  Erro ao Enviar e-mail de AVISO de NFC-e: %1 emitida em "
                              "Contingência. %2"_s.arg(g_.venda.NumeroCupom, error.message()));
    }
}

namespace {

void requireScreen(TG& g)
{
    station::requireRight(g, station::programa::consultaCuponsFiscais);
    if (!station::VerificaConexaoBanco(g))
        station::refuse(g.prompts, u"Opção não disponível o servidor ZOZ está Off-Line"_s);
}

/// Waits for a contingency pass of this station, in this process or another, to finish, and keeps the next one off
/// while the result lives.
std::unique_ptr<platform::InstanceLock> holdOffPasses(TG& g)
{
    constexpr std::chrono::milliseconds retry{200};
    auto lock = std::make_unique<platform::InstanceLock>(issuing::notesLock);
    if (lock->isHeld())
        return lock;
    const station::Waiting waiting(g.prompts, u"Aguarde, a contingência está processando as NFC-es..."_s);
    while (!lock->isHeld()) {
        QCoreApplication::processEvents();
        QThread::msleep(retry.count());
        lock = std::make_unique<platform::InstanceLock>(issuing::notesLock);
    }
    return lock;
}

} // namespace

void AbreHistoricoNFCe(TG& g)
{
    requireScreen(g);
    const auto passes = holdOffPasses(g);
    const station::TelaAberta open(g, station::CodigoTela::HistoricoNFCe);
    Tfrm_HistoricoNFCe(g, localHistory(), widgets::frontWindow()).exec();
}

void AbreHistoricoNFCePendentes(TG& g)
{
    try {
        if (!g.config.AbreConsultaNFCePendentes || g.sessao.SAT)
            return;
        const std::optional<PendingNFCe> pending = g.DM.Verifica_NFCe_Pendentes(false);
        if (!pending || pending->total() <= 0 ||
            !station::DireitosUsuario(g, station::programa::consultaCuponsFiscais).consultar ||
            !station::VerificaConexaoBanco(g))
            return;
        const auto passes = holdOffPasses(g);
        const station::TelaAberta open(g, station::CodigoTela::HistoricoNFCe);
        Tfrm_HistoricoNFCe screen(g, localHistory(), widgets::frontWindow());
        screen.prepareForPending();
        screen.PesquisarNFCe();
        screen.exec();
    } catch (const platform::Error& error) {
        station::GravaLog(g,
                          u"001 - ERRO:  Ao Tentar Realizar Conexão com a SEFAZ, Não foi possível verificar se existe "
                          "NFC-e Pendente para Transmissão. "_s +
                              error.message());
    }
}

void AbreHistoricoNFCeCentralizado(TG& g)
{
    if (g.DM.Seleciona_Caminho_Retaguarda().central.isEmpty()) {
        const QString text = u"065 - ALERTA 068 - O Caminho do Banco de Dados do ZOZ Centralizado não foi informado ou "
                             "esta incorreto. Entre em contato com o suporte técnico da Corvana Softwares."_s;
        station::GravaLog(g, text);
        station::refuse(g.prompts, text);
    }
    if (!station::SolicitaSenhaGerente(g))
        throw Abort();
    requireScreen(g);
    Tfrm_HistoricoNFCe(g, centralHistory(), widgets::frontWindow()).exec();
}

} // namespace history
