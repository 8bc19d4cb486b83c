/*
 * Runs the NFC-e history screen: it turns the filter fields and boxes into a search condition,
 * lists the sales found and hands them to the operations that consult, send, cancel, void or print
 * them. The filter is the shared state: readFields copies the widgets into it, showFilter copies
 * it back, and PesquisarNFCe builds from it the condition and rows that the other methods use.
 * Single-note operations go through onCurrent and passes over a whole search through runOnSearch,
 * and both search again afterwards. A HistoryPolicy chooses between the local database and the
 * central one, where the operations are disabled.
 */
#include "history/screen/history_screen.h"

#include "data/tdm.h"
#include "data/tdmxml.h"
#include "history/batch.h"
#include "history/cleanup.h"
#include "history/consultation.h"
#include "history/customer_field.h"
#include "history/manual_records.h"
#include "history/pending.h"
#include "history/placeholder.h"
#include "history/repairs.h"
#include "history/withdrawal.h"
#include "history/xml_files.h"
#include "history/xml_tools.h"
#include "issuing/status.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "station/access.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/start.h"
#include "station/tg.h"
#include "ui_history_screen.h"
#include "widgets/key_row.h"
#include "widgets/person_lookup.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QScopeGuard>
#include <QUrl>

namespace history {

using namespace data;
using station::TG;

namespace {

// The transaction is returned by value and PesquisarNFCe uses it as a temporary, so it lives until
// the end of the statement that selects the rows. The central reader below follows the same
// pattern.
data::Transaction readLocal(TG& g)
{
    return g.DM.read();
}

data::Transaction readCentral(TG& g)
{
    return g.DM.beginCentral();
}

// A policy bundles what differs between the two screens: the captions, the function that opens the
// reading and the flag that the rest of the class tests to decide which operations exist.
const HistoryPolicy local{
    .central = false, .caption = u"Consulta Cupom NFC-e "_s, .banco = u"Banco de Dados Local"_s, .read = readLocal};
const HistoryPolicy central{.central = true,
                            .caption = u"Consulta Cupom NFC-e - Banco de Dados Centralizado"_s,
                            .banco = u"Banco de Dados Centralizado"_s,
                            .read = readCentral};

/// The passes of sending and consultation say so when no search has listed rows.
const SemLinha passSemLinha{u"A(s) NFC-e(s) deve(m) ser selecionada(s)"_s, u"Não existe NFC-e selecionada. "_s, false,
                            true};

} // namespace

// The reference points to a constant of this file, so it outlives any screen opened with it.
const HistoryPolicy& localHistory()
{
    return local;
}

const HistoryPolicy& centralHistory()
{
    return central;
}

// The filter and the box rules work on the same filtro_, so a change made through caixas_ is what
// showFilter later draws. The order of the body matters: the widgets exist only after setupUi, and
// the menu entries appear in the order in which the add methods run.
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
    setUpList();
    setUpFilter();
    bindKeys();
    if (!policy.central) {
        addPassEntries();
        addRowEntries();
        addPortalEntry();
        addAdministrativeEntries();
        addRepairTools();
        setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    // The two completions wait until the screen is shown and are for the local screen alone. The
    // focus goes to the customer field after them, so anything they ask comes first.
    onShow([this] {
        if (!policy_.central) {
            completeGiveBacks(g_);
            completeAskedCancellations(g_, historico_);
        }
        FocaControle(ui_->msk_CodigoCliente);
    });
    fillScreen();
}

// The four dates start at today, so a first search without changes covers one day. The central
// screen lists the series of all stations and has the numbering-gap box cleared and disabled.
void Tfrm_HistoricoNFCe::setUpFilter()
{
    const DateTime today = g_.clock.today();
    filtro_.de = filtro_.ate = filtro_.calendarioDe = filtro_.calendarioAte = today;
    if (policy_.central) {
        caixas_.set(Caixa::QuebraNumeracao, false);
        caixas_.set(Caixa::TodasSeries, true);
        ui_->cb_QuebraNumeracao->setEnabled(false);
    }
    showFilter();

    for (const auto& [box, caixa] : boxes()) {
        // The fields are read before the box is set because showFilter rewrites them all from the
        // filter; without that, text typed since the last reading would be lost when a box is
        // ticked. Setting one box may change others, so the whole filter is drawn again.
        connect(box, &QCheckBox::toggled, this, [this, caixa](bool ticked) {
            readFields();
            caixas_.set(caixa, ticked);
            showFilter();
        });
    }
    // The callback is left empty because the code in this class that sets boxes calls showFilter
    // itself.
    caixas_.changed = [](Caixa, bool) {};

    onExit(ui_->edt_Numero, [this] { padNumber(); });
    onExit(ui_->msk_CodigoCliente, [this] { checkCustomer(); });
    onExit(ui_->msk_CodigoOperador, [this] { checkOperator(); });
    bindKey(Qt::Key_F2, [this] { lookUp(); });
    ui_->msk_CodigoCliente->setToolTip(u"Digite o código do cliente"_s);
}

void Tfrm_HistoricoNFCe::bindKeys()
{
    // The voucher texts are matched to the list by position. When the list is emptied the current
    // row is -1, and the bounds check then clears the text instead of reading outside the vector.
    connect(ui_->dbg_TEF, &QTreeWidget::currentItemChanged, this, [this] {
        const int row = ui_->dbg_TEF->currentIndex().row();
        ui_->mem_ImagemTEF->setPlainText(row >= 0 && size_t(row) < tefVouchers_.size() ? tefVouchers_[size_t(row)]
                                                                                       : QString());
    });
    connect(ui_->dbg_Cupons, &QTreeWidget::currentItemChanged, this,
            [this] { run([this] { showDetails(ui_->dbg_Cupons->currentIndex().row()); }); });

    bindKey(Qt::ALT | Qt::Key_L, ui_->btn_Procurar, [this] { PesquisarNFCe(); });
    bindClick(ui_->btn_StatusServico, [this] { showServiceStatus(); });
    bindClick(ui_->btn_ConsultarNFe, [this] { onCurrent(ui_->btn_ConsultarNFe, ConsultarNFCe, Volta::MesmaChave); });
    bindClick(ui_->btn_EnviarNFE, [this] { onCurrent(ui_->btn_EnviarNFE, EnviarNFCe, Volta::MesmaChave); });
    bindClick(ui_->btn_InutilizarNFe, [this] {
        onCurrent(ui_->btn_InutilizarNFe, InutilizarNFCe, Volta::Primeira, true,
                  {u"Selecione a NFC-e que será inutilizada."_s, u"Não existe NFC-e selecionada para inutilização."_s,
                   true, true});
    });
    bindClick(ui_->btn_EnviarEmail, [this] { onCurrent(ui_->btn_EnviarEmail, EnviarEmailNFCe, Volta::MesmaChave); });
    bindKey(
        Qt::Key_F9, ui_->btn_CancelarCupom, [this] { cancelCurrent(); }, [] {});
    // This operation passes false for needsRow, so it also starts with nothing selected, on a sale
    // that carries just the company, establishment and series of this station.
    bindClick(ui_->btn_CancelarSubstituicao,
              [this] { onCurrent(ui_->btn_CancelarSubstituicao, CancelarPorSubstituicao, Volta::Primeira, false); });
    bindClick(ui_->btn_Automatico, [this] { automatico(); });
    bindClick(ui_->btn_ListaCompleto, [this] { printNote(); });
    bindKey(Qt::Key_F8, ui_->btn_Cancelar, [this] { reject(); });
    // Esc also asks a running pass to stop, which it does between two notes.
    bindKey(Qt::Key_Escape, [this] {
        stopRequested_ = true;
        focusPreviousChild();
    });
    // While the screen is busy the key only raises the flag; the focus stays where it is, since
    // moving it makes no sense with the buttons held.
    passWhileBusy(Qt::Key_Escape, [this] { stopRequested_ = true; });
    onClose([this] { closeCheck(); });
}

// These entries work on the condition of the last search, not on the selected line: a pass started
// with one line selected still covers what the search covers.
void Tfrm_HistoricoNFCe::addPassEntries()
{
    // The batch and the messages are captured by copy, since the action fires long after this
    // method has returned and its local SemLinha objects are gone.
    const auto addEntry = [this](const QString& text, Batch batch, const SemLinha& semLinha = passSemLinha) {
        auto* action = new QAction(text, this);
        connect(action, &QAction::triggered, this,
                [this, batch, semLinha] { run([this, batch, semLinha] { runOnSearch(batch, semLinha); }); });
        addAction(action);
    };
    addEntry(u"Enviar NFC-es Emitidas Em Contingência e Utilizadas"_s, EnviarNFCesContingencia);
    addEntry(u"Consultar Todas NFC-es"_s, ConsultarTodasNFCes);
    const SemLinha cancelamentoInutilizacao{u"Selecione a(S) NFC-e(S) que será(ão) Cancelada(s)/Inutilizada(s)."_s,
                                            u"Não existe NFC-e(s) selecionada(s) para Cancelamento/Inutilização. "_s,
                                            true, true};
    const SemLinha inutilizacao{u"Selecione a(S) NFC-e(S) que será(ão) Inutilizada(s)."_s,
                                u"Não existe NFC-e(s) selecionada(s) para Inutilização. "_s, true, true};
    addEntry(u"Cancelar/Inutilizar  NFC-es Emitidas Em Contingência e Não Utilizadas"_s, CancelarInutilizarContingencia,
             cancelamentoInutilizacao);
    addEntry(u"Cancelar  NFC-es Emitidas Em Contingência e Não Utilizadas"_s, CancelarContingencia,
             cancelamentoInutilizacao);
    addEntry(u"Inutilizar  NFC-es Emitidas Em Contingência e Não Utilizadas"_s, InutilizarNFCesContingencia,
             inutilizacao);
    addEntry(u"Inutilizar Todas NFCe-s Selecionadas"_s, InutilizarNFCesSelecionadas, inutilizacao);
    addEntry(u"Cancelar NFC-e por Substituição"_s, CancelarPorSubstituicaoLote,
             {u"Selecione a(s) NFC-e(s) que será(ão) Cancelada(s) por Substituição."_s,
              u"Não existe NFC-e(s) selecionada(s) para Cancelamento por Substituição. "_s, true, true});
}

// These entries work on the selected line. They pass no button to onCurrent, which therefore has
// nothing to disable, and they ask by MesmoNumero or MesmaChave for the same note to be selected
// again after the new search.
void Tfrm_HistoricoNFCe::addRowEntries()
{
    const auto addRowEntry = [this](const QString& text, Operation operation, Volta volta, const SemLinha& semLinha) {
        auto* action = new QAction(text, this);
        connect(action, &QAction::triggered, this, [this, operation, volta, semLinha] {
            run([this, operation, volta, semLinha] { onCurrent(nullptr, operation, volta, true, semLinha); });
        });
        addAction(action);
        return action;
    };
    auto* print = new QAction(u"Imprimir NFC-e"_s, this);
    connect(print, &QAction::triggered, this, [this] { run([this] { printNote(); }); });
    addAction(print);
    addRowEntry(u"Informar Protocolo de Inutilização. NFC-e Inutilizada na SEFAZ  e não Inutilizada no ZOZ"_s,
                InformarProtocoloInutilizacao, Volta::MesmoNumero,
                {u"Selecione a NFC-e que será Informado o Protocolo de Inutilizada."_s,
                 u"Não existe NFC-e selecionada para Inutilização."_s, true, true});
    addRowEntry(u"Informar Protocolo de Cancelamento. NFC-e Cancelada na SEFAZ  e não Cancelada no ZOZ"_s,
                InformarProtocoloCancelamento, Volta::MesmoNumero,
                {u"Selecione a NFC-e que será Informado o Protocolo de Cancelamento."_s,
                 u"Não existe NFC-e selecionada para Cancelamento."_s, true, true});
    addRowEntry(u"Imprimir Comprovante de NFC-e Cancelada/Inutilizada"_s, ImprimirComprovante, Volta::MesmaChave,
                {u"A NFC-e deve ser selecionada."_s, u"Não existe NFC-e selecionada para Impressão. "_s, true, true});
    auto* marking =
        new QAction(u"Atualizar Vendas Canceladas/Inutilizadas na SEFAZ e não Canceladas/Inutilizadas no ZOZ"_s, this);
    // Unlike its neighbours, this entry takes the whole list and needs no selected line, only that
    // a search has been made. The search that follows shows the sales as the update left them.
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
}

// One handler serves both pages, with the flag choosing the address. An empty address and a
// browser that does not open end in the same message, which shows the address so that the user can
// see which case it is.
void Tfrm_HistoricoNFCe::addPortalEntry()
{
    auto* portal = new QMenu(u"Consultar no site da  SEFAZ"_s, this);
    for (const auto& [text, voided] : {std::pair{u"NFC-e Inutilizada"_s, true}, {u"NFC-e Enviada/Cancelada"_s, false}})
        connect(portal->addAction(text), &QAction::triggered, this, [this, voided] {
            run([this, voided] {
                const QString address = enderecoPortal(g_, voided);
                if (address.isEmpty() || !QDesktopServices::openUrl(QUrl(address)))
                    station::refuse(g_.prompts, u"Não foi possível abrir o site da SEFAZ: "_s + address);
            });
        });
    addAction(portal->menuAction());
}

void Tfrm_HistoricoNFCe::addAdministrativeEntries()
{
    QMenu* administrativas = funcoesAdministrativas();
    // The central screen's entries stay as they are; the local screen's are the support user's.
    const bool isSupport = policy_.central || g_.sessao.Usuario.Codigo == u"ADM";
    QAction* placeholder = administrativas->addAction(u"Gerar Número para Inutilização"_s);
    placeholder->setToolTip(u"Gerar Número da NFC-e para Inutilizar"_s);
    placeholder->setEnabled(isSupport);
    // The search afterwards brings the generated number into the list, provided the filter covers
    // it.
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
            onCurrent(nullptr, RemoverProtocoloProvisorio, Volta::MesmoNumero, true,
                      {u"Selecione a NFC-e que será Removido o Protocolo."_s,
                       u"Selecione a NFC-e que será Removido o Protocolo."_s, true, true});
        });
    });
}

// The destructor is defined here because unique_ptr needs the complete Ui::HistoryScreen to delete
// it, and that type comes from a header included in this file.
Tfrm_HistoricoNFCe::~Tfrm_HistoricoNFCe() = default;

// Typing 42 gives 000042. An empty field stays empty, because padding it would turn "no number"
// into a search for number zero.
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

void Tfrm_HistoricoNFCe::checkOperator()
{
    checkOperatorField(g_, *ui_->msk_CodigoOperador);
}

// The field with the focus decides what is looked up, so F2 must run while the cursor is still in
// the customer or operator field.
void Tfrm_HistoricoNFCe::lookUp()
{
    widgets::lookUpPerson(focusWidget(), {ui_->msk_CodigoCliente, ui_->msk_DescCliente, ui_->msk_CodigoOperador},
                          [this](bool customer) { return station::lookUpPerson(g_.prompts, customer); });
}

// Tools are grouped by the submenu each one names. The map starts with the administrative menu
// under its own title, so a tool naming that title joins it instead of creating a second menu with
// the same name.
void Tfrm_HistoricoNFCe::addRepairTools()
{
    QMenu* tools = funcoesAdministrativas();
    std::map<QString, QMenu*> submenus{{tools->title(), tools}};
    for (const FerramentaXML& tool : ferramentasXML()) {
        // The reference writes into the map: an unknown name yields a null pointer, and the menu
        // created is stored for the next tool of that group. An empty name stays null, and its
        // tool goes straight into the context menu.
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
                if (!row)
                    refuseWithoutRow(tool.semLinha);
                // A tool that returns no sale leaves the list as it is; otherwise the search is
                // repeated and the returned sale is looked for in it.
                if (const std::optional<Venda> operated = tool.run(g_, *row, rows_))
                    searchAgain(tool.volta, *operated);
            });
        });
    }
    // The repairs are built with the register number known at this moment; a number read later by
    // a search does not change these entries.
    for (const Reparo& reparo : reparos(Historia::NFCe, g_.sessao.Caixa)) {
        QAction* entry = tools->addAction(reparo.texto);
        entry->setEnabled(!reparo.soAdm || g_.sessao.Usuario.Codigo == u"ADM");
        connect(entry, &QAction::triggered, this, [this, reparo] {
            run([this, reparo] {
                const std::optional<Venda> row = currentRow();
                if (!row)
                    refuseWithoutRow(reparo.semLinha);
                if (reparo.run(g_, Historia::NFCe, *row, rows_))
                    PesquisarNFCe();
            });
        });
    }
}

// This is the one table that ties boxes to filter flags. Both the signal connections and
// showFilter walk it, so a box left out would neither change the filter nor show it.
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

// The boxes are missing here on purpose of design: their state reaches the filter through the
// toggled handler, which applies the rules between them.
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
        // Without the blocker, setChecked would fire the toggled handler, which calls this method
        // again and would treat a redraw as a click by the user.
        const QSignalBlocker quiet(box);
        box->setChecked(filtro_[caixa]);
    }
}

// To be called before PesquisarNFCe, which reads the filter back from the fields; that is why
// showFilter has to write the new start date there. The window is the last 30 days: on 31 March it
// begins on 1 March, and the end date is left alone.
void Tfrm_HistoricoNFCe::prepareForPending()
{
    caixas_.set(Caixa::Contingencia, false);
    caixas_.set(Caixa::QuebraNumeracao, false);
    caixas_.set(Caixa::NaoEnviadas, true);
    filtro_.de = g_.clock.today() - std::chrono::days(30);
    showFilter();
}

// Created on first use, so whichever of the two methods that fill it runs first fixes its place in
// the context menu.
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
    // A stop asked for before this search must not end a pass that starts after it.
    stopRequested_ = false;
    // A failed reading of the register number leaves it unknown, and the search by this station's series would find
    // nothing: it is read again.
    if (!policy_.central && g_.sessao.Caixa.isEmpty() && !station::NumeroCaixa(g_))
        throw Abort();
    // The fields' own checks, where the focus may not have left them.
    checkCustomer();
    padNumber();
    readFields();
    // The totals are cleared first, so a search that fails does not leave the figures of the
    // previous one on display.
    ui_->lbl_TotalCupons->setText(u"0"_s);
    ui_->lbl_VlrTotalCupons->setText(u"0,00"_s);
    try {
        // The preparation may change the filter and the boxes, so it has to come before the
        // condition is built; showFilter then displays what was really searched.
        prepareSearch();
        const Estacao estacao{g_.sessao.Empresa, g_.sessao.Estabelecimento, g_.sessao.Identificador, g_.sessao.Caixa};
        condition_ = condition(filtro_, caixas_, estacao, policy_.central);
        showFilter();
        {
            const station::Waiting waiting(g_.prompts, u"Aguarde. Processando Cupons Fiscais"_s);
            rows_ = policy_.read(g_).select(*condition_, searchOrder());
        }
        // Gaps are looked for only on the local screen, with the box ticked and outside automatic
        // processing, so the processing is not interrupted by the question in tellTotals.
        const Totais totais =
            totalize(rows_, !policy_.central && !historico_.automatico && filtro_[Caixa::QuebraNumeracao]);
        ui_->lbl_TotalCupons->setText(QString::number(totais.cupons));
        ui_->lbl_VlrTotalCupons->setText(platform::formatDecimal(totais.valor));
        // The list is filled before the messages, so the user answers them with the new rows in
        // view. It also matters because tellTotals may start another search, which replaces the
        // rows.
        fillList();
        tellTotals(totais);
    } catch (const platform::Error& error) {
        g_.prompts.ExibeMensagemSimples(u"Erro: "_s + error.message());
    }
}

// The central branch does its updates and sends its notice on the first search alone. The flag is
// cleared before that work, so a failure there is not tried again by the next search. In automatic
// processing the local branch is skipped, including its date check and its question.
void Tfrm_HistoricoNFCe::prepareSearch()
{
    if (policy_.central) {
        const bool isFirst = std::exchange(isFirstSearch_, false);
        if (isFirst) {
            g_.DMXML.Atualiza_Retaguarda();
            g_.DM.Verifica_Vendas_Nao_Exportadas(true);
        }
        const QString status = avisoPendentesCentral(g_);
        ui_->sb_Mensagem->setText(status);
        if (isFirst && !status.isEmpty())
            EnviaAvisoContingencia(g_, status);
    } else if (!historico_.automatico) {
        if (filtro_.de.isZero() || filtro_.ate.isZero())
            throw platform::ConversionError(u"'00/00/0000' não é uma data válida"_s);
        ui_->sb_Mensagem->setText(perguntaPendentes(g_, filtro_, caixas_));
        antesDaPesquisaLocal(filtro_, caixas_);
    }
}

void Tfrm_HistoricoNFCe::tellTotals(const Totais& totais)
{
    if (totais.numeroInvalido)
        g_.prompts.ExibeMensagem(u"Número ["_s + *totais.numeroInvalido +
                                 u"] de cupom inválido! Para corrigi-lo, clique com o botão direito no Cupom e "
                                 "informe o número CORRETO !"_s);
    if (totais.quebras.empty())
        return;
    g_.prompts.ExibeMensagem(u"Atenção !! Houve uma Quebra na Númeração de %1 NFC-e(s)"_s.arg(totais.quebras.size()),
                             u"Númeração que deve(m) ser Gerada(s) para Inutilização: "_s + totais.listaQuebras());
    if (g_.prompts.confirm(u"Atenção !!! Deseja Gerar as Numerações que Ocorreram Quebra para Inutilização ? "_s,
                           u"Confirmação"_s)) {
        // Generating the missing numbers leads to a new search, which comes back here. The chain
        // ends when no gap is found or the user declines.
        GerarNumerosQuebra(g_, totais.quebras);
        PesquisarNFCe();
    }
}

// The list position is the index into rows_, so both must keep the same order. Qt can keep a
// current item with nothing selected, hence the extra test. The result is a copy, which stays
// valid when a search replaces the rows.
std::optional<Venda> Tfrm_HistoricoNFCe::currentRow() const
{
    const int index = ui_->dbg_Cupons->currentIndex().row();
    if (index < 0 || size_t(index) >= rows_.size() || ui_->dbg_Cupons->selectedItems().isEmpty())
        return std::nullopt;
    return rows_[size_t(index)];
}

void Tfrm_HistoricoNFCe::cancelCurrent()
{
    // The guard is set before the button is disabled, so the button comes back even when the
    // refusal below leaves by an exception.
    const auto enable = qScopeGuard([this] { ui_->btn_CancelarCupom->setEnabled(true); });
    ui_->btn_CancelarCupom->setEnabled(false);
    const std::optional<Venda> row = currentRow();
    if (!row)
        refuseWithoutRow({u"Selecione a NFC-e que será cancelada."_s,
                          u"Não existe NFC-e selecionada para cancelamento. "_s, true, true});
    CancelarNFCe(g_, historico_, *row, [this] { FocaControle(ui_->msk_CodigoCliente); });
    PesquisarNFCe();
}

// The constructor and holdButtons both rely on this list, so a new operation button must be added
// here to be disabled on the central screen and during a pass.
std::vector<QWidget*> Tfrm_HistoricoNFCe::operations() const
{
    return {ui_->btn_StatusServico,        ui_->btn_ConsultarNFe,  ui_->btn_EnviarNFE,
            ui_->btn_EnviarEmail,          ui_->btn_InutilizarNFe, ui_->btn_CancelarCupom,
            ui_->btn_CancelarSubstituicao, ui_->btn_ListaCompleto};
}

// This method never returns, and callers use the row after it without another test. A search that
// found nothing gives the "does not exist" text; no search yet, or 12 rows with none selected,
// gives the "select one" text.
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

void Tfrm_HistoricoNFCe::onCurrent(QAbstractButton* button, Operation operation, Volta volta, bool needsRow,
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
    // The search is repeated only if the operation returns; an exception skips it and leaves the
    // list and the selection untouched.
    searchAgain(volta, operation(g_, historico_, *row));
}

// The sale passed in must not be an element of rows_, because the search replaces them before the
// comparison.
void Tfrm_HistoricoNFCe::searchAgain(Volta volta, const Venda& operated)
{
    PesquisarNFCe();
    const auto isOperated = [&](const Venda& listed) {
        if (volta == Volta::MesmoNumero)
            return listed[VEN_NUMERO] == operated[VEN_NUMERO];
        // An empty key matches nothing; otherwise a note without a key would select the first
        // other note that lacks one. Volta::Primeira fails both tests, so the selection stays as
        // the search left it.
        return volta == Volta::MesmaChave && !operated[VEN_A05_ID].trimmed().isEmpty() &&
               listed[VEN_A05_ID].trimmed() == operated[VEN_A05_ID].trimmed();
    };
    if (const auto found = std::ranges::find_if(rows_, isOperated); found != rows_.end())
        ui_->dbg_Cupons->setCurrentItem(ui_->dbg_Cupons->topLevelItem(int(found - rows_.begin())));
}

BatchView Tfrm_HistoricoNFCe::batchView()
{
    return {.show =
                [this](const QString& text) {
                    ui_->sb_Mensagem->setText(text);
                    // The pass occupies the thread that draws the window, so the text is painted
                    // at once instead of waiting for the event loop.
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
    // The caller must keep the result in a variable, since a discarded guard would enable the
    // widgets again immediately. On the central screen only the search button and the list come
    // back.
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
        // The inner block ends the hold before the search, so the list is enabled again when it is
        // refilled.
        const auto held = holdButtons();
        batch(g_, historico_, *condition_, batchView());
    }
    PesquisarNFCe();
}

// Nothing happens before the first search. After one, with no line selected, the printing receives
// a sale with just the company, establishment and series.
void Tfrm_HistoricoNFCe::printNote()
{
    if (!condition_)
        return;
    const std::optional<Venda> row = currentRow();
    ImprimirNFCe(g_, row ? *row
                         : Venda()
                               .set(VEN_CODIGO_EMPRESA, g_.sessao.Empresa)
                               .set(VEN_CODIGO_ESTAB, g_.sessao.Estabelecimento)
                               .set(VEN_SERIE, g_.sessao.Caixa));
}

void Tfrm_HistoricoNFCe::showServiceStatus()
{
    const auto enable = qScopeGuard([this] { ui_->btn_StatusServico->setEnabled(!policy_.central); });
    ui_->btn_StatusServico->setEnabled(false);
    MostrarStatusServico(g_);
}

// Leaving by Abort refuses the closing, while a plain return allows it. On the local screen,
// accepting the offer runs the processing and keeps the screen open whatever the result; declining
// it requires the manager's password, and the closing is logged once that is given.
void Tfrm_HistoricoNFCe::closeCheck()
{
    if (g_.config.PermiteFecharConsultaNFCePendentes)
        return;
    caixas_.set(Caixa::Contingencia, true);
    caixas_.set(Caixa::NaoEnviadas, true);
    caixas_.set(Caixa::QuebraNumeracao, false);
    showFilter();
    readFields();
    // The local count is limited to the dates of the filter; the central one has no date limits.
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

// The boxes are set in the order given, which counts when one affects another, and the screen is
// drawn once at the end.
void Tfrm_HistoricoNFCe::tick(std::initializer_list<std::pair<Caixa, bool>> boxes)
{
    for (const auto& [caixa, ticked] : boxes)
        caixas_.set(caixa, ticked);
    showFilter();
}

void Tfrm_HistoricoNFCe::automatico()
{
    if (policy_.central)
        return;
    readFields();
    if (!existemPendentes(g_, filtro_))
        return;
    // The flags are reset on each way out, including a refusal and an exception; left on, they
    // would silence the questions of later manual searches.
    const auto restore = qScopeGuard([this] {
        historico_.automatico = false;
        historico_.lote = false;
    });
    tick({{Caixa::Contingencia, true}, {Caixa::NaoEnviadas, true}, {Caixa::QuebraNumeracao, false}});
    // Set before the search, so that it asks nothing about pending notes or gaps and the only
    // question is the one below.
    historico_.automatico = true;
    PesquisarNFCe();
    if (!g_.prompts.confirm(u"Confirma o Processamento de Todas as NFC-es Pendentes ?"_s, u"Confirmação"_s)) {
        FocaControle(ui_->msk_CodigoCliente);
        return;
    }
    try {
        if (!liberaProcessamento(g_))
            return;
    } catch (const Abort&) {
        // Caught here so that a denied release ends the processing quietly with the focus on the
        // search button, as an ordinary return for the caller.
        FocaControle(ui_->btn_Procurar);
        return;
    }
    const auto held = holdButtons();
    ProcessamentoAutomatico(
        g_, historico_, condition_,
        [this](std::initializer_list<std::pair<Caixa, bool>> boxes) {
            tick(boxes);
            PesquisarNFCe();
            return condition_;
        },
        batchView());
    // The gap box is ticked again for later manual searches. The search below still runs with the
    // automatic flag on, because the guard resets it only when the method ends.
    tick({{Caixa::CancelarPorSubstituicao, false}, {Caixa::QuebraNumeracao, true}});
    // The list shows what the processing left, without the search's questions.
    PesquisarNFCe();
}

} // namespace history
