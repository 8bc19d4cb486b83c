#include "maintenance/window/maintenance_window.h"

#include "maintenance/autostart.h"
#include "maintenance/operations/backup.h"
#include "maintenance/operations/backup_files.h"
#include "maintenance/operations/restore.h"
#include "maintenance/settings_checks.h"
#include "platform/process.h"
#include "ui_maintenance_window.h"
#include "widgets/application.h"
#include "widgets/grid.h"
#include "widgets/messages.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QMenu>
#include <QScopeGuard>
#include <QSystemTrayIcon>

namespace maintenance {
namespace {

constexpr int BackupNameColumn = 2;
constexpr int IndexNameColumn = 1;

std::unique_ptr<Ui::MaintenanceWindow> layOut(QDialog* window)
{
    auto ui = std::make_unique<Ui::MaintenanceWindow>();
    ui->setupUi(window);
    return ui;
}

void setUpGrid(QTreeWidget* grid, const QStringList& titles)
{
    grid->setHeaderLabels(titles);
    grid->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->header()->setMinimumSectionSize(80);
}

/// Empty when the grid is.
QString currentText(const QTreeWidget* grid, int column)
{
    return grid->currentItem() ? grid->currentItem()->text(column) : QString();
}

void requireYes(const QString& question, widgets::Answer preselected = widgets::Answer::Yes)
{
    if (!widgets::askYesNo(question, u"Confirmação"_s, preselected))
        throw Abort();
}

[[noreturn]] void refuse(const QString& message)
{
    widgets::showMessage(message);
    throw Abort();
}

} // namespace

Tfrm_ManutencaoBD::Tfrm_ManutencaoBD(const platform::Clock& clock)
    : clock_(clock), ui_(layOut(this)), settings_(*ui_, Carregar_Configuracoes()), console_(*this, *ui_)
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(style()->standardIcon(QStyle::SP_DriveHDIcon));
    setFixedSize(QSize(1000, 700));
    setUpPages();
    setUpSettings();
    setUpOperations();
    setUpIndexes();
    setUpSchedule();
    setUpMenu();
}

Tfrm_ManutencaoBD::~Tfrm_ManutencaoBD() = default;

void Tfrm_ManutencaoBD::start()
{
    const Settings settings = settings_.current();
    run([this] {
        schedule_.Ler_XML_Agenda([](const QString& message) { widgets::showMessage(message); });
        showSchedule();
    });
    run([this] { applyScheduleSwitches(); });
    if (wasRestoreInterrupted())
        run([this] { tryToOperate(undoInterruptedRestore); });
    if (settings.passwordUnreadable)
        widgets::showMessage(u"Atenção! Não foi possível ler a senha do Banco de Dados. "
                             "Informe-a novamente em Configurações (F9)."_s);
    if (!(tmr_BackupAutomatico.isActive() && settings.IniciarBarraTarefas && CriaIconeBandeja()))
        show();
    // The timer's first tick may already be past a time that is due now.
    QTimer::singleShot(0, this, [this] { tmr_BackupAutomaticoTimer(); });
}

void Tfrm_ManutencaoBD::done(int result)
{
    if (console_.isWorking())
        closeRequested_ = true;
    else
        Form::done(result);
}

void Tfrm_ManutencaoBD::closeEvent(QCloseEvent* event)
{
    if (!console_.isWorking())
        return Form::closeEvent(event);
    closeRequested_ = true;
    event->ignore();
}

void Tfrm_ManutencaoBD::bindButton(QAbstractButton* button, const widgets::Handler& action)
{
    bindClick(button, action);
    onReturn(button, action);
}

void Tfrm_ManutencaoBD::setUpPages()
{
    setPageVisible(ui_->tbs_Backup, settings_.current().HabilitarBackup);
    for (QWidget* page :
         {ui_->tbs_Restore, ui_->tbs_Manutencao, ui_->tbs_Configuracoes, ui_->tbs_SweepAgendado, ui_->tbs_Indices})
        setPageVisible(page, false);
    bindKey(Qt::Key_F7, [this] { togglePages({ui_->tbs_Manutencao}, ui_->tbs_Backup); });
    bindKey(Qt::Key_F8, [this] { togglePages({ui_->tbs_Restore}, ui_->tbs_Backup); });
    bindKey(Qt::Key_F9, [this] { togglePages({ui_->tbs_Configuracoes, ui_->tbs_Indices}, ui_->tbs_Log); });
    onShow([this] { activateFirstPage(); });
    connect(ui_->pgc_Opcoes, &QTabWidget::currentChanged, this, [this] {
        if (ui_->pgc_Opcoes->currentWidget() == ui_->tbs_Restore)
            widgets::guard([this] { Atualizar_Lista_Backups(); });
    });
    setUpGrid(ui_->dbg_Backups, {u"Data"_s, u"Hora"_s, u"Descrição"_s});
    onReturn(ui_->mmo_Log, [] {});
}

bool Tfrm_ManutencaoBD::isPageVisible(QWidget* page) const
{
    return ui_->pgc_Opcoes->isTabVisible(ui_->pgc_Opcoes->indexOf(page));
}

void Tfrm_ManutencaoBD::setPageVisible(QWidget* page, bool visible)
{
    ui_->pgc_Opcoes->setTabVisible(ui_->pgc_Opcoes->indexOf(page), visible);
}

void Tfrm_ManutencaoBD::togglePages(const QList<QWidget*>& pages, QWidget* pageWhenHidden)
{
    const bool shown = !isPageVisible(pages.front());
    for (QWidget* page : pages)
        setPageVisible(page, shown);
    if (QWidget* active = shown ? pages.front() : pageWhenHidden; isPageVisible(active))
        ui_->pgc_Opcoes->setCurrentWidget(active);
}

void Tfrm_ManutencaoBD::activateFirstPage()
{
    for (QWidget* page : {ui_->tbs_Backup, ui_->tbs_Manutencao, ui_->tbs_Restore}) {
        if (isPageVisible(page)) {
            ui_->pgc_Opcoes->setCurrentWidget(page);
            break;
        }
    }
    if (ui_->pgc_Opcoes->currentWidget() == ui_->tbs_Backup)
        FocaControle(ui_->btn_Realizar_Backup);
}

void Tfrm_ManutencaoBD::Atualizar_Lista_Backups()
{
    QList<QStringList> rows;
    for (const DatedFile& file : listBackups(settings_.current().CaminhoBackups))
        rows.push_back({file.written.dateText(), file.written.format(u"hh:nn"), file.name});
    widgets::fillGrid(*ui_->dbg_Backups, rows, int(rows.size()) - 1);
}

void Tfrm_ManutencaoBD::setUpSettings()
{
    const Settings settings = settings_.current();
    const QString& additional = settings.CaminhoAdicionalBackups;
    ui_->lbl_Banco_Dados->setText(settings.CaminhoGDB);
    ui_->lbl_Backup->setText(u"Local: "_s + settings.CaminhoBackups +
                             (additional.isEmpty() ? QString() : u" - Adicional: "_s + additional));

    onExit(ui_->edt_Config_CaminhoBackup,
           [edit = ui_->edt_Config_CaminhoBackup] { edit->setText(Completa_Caminho_ComBarra(edit->text())); });
    onExit(ui_->edt_Config_CaminhoAdicionalBackup, [this] { leaveAdditionalFolder(); });
    onExit(ui_->edt_Config_CaminhoGDB, [this] { leaveDatabasePath(); });
    onExit(ui_->edt_Config_Caminho_GFIX, [edit = ui_->edt_Config_Caminho_GFIX] {
        if (const auto refusal = gfixPathRefusal(edit->text()))
            refuse(*refusal);
    });
    onExit(ui_->edt_Config_HistoricoBackups,
           [edit = ui_->edt_Config_HistoricoBackups] { edit->setText(backupsKept(edit->text())); });
    bindButton(ui_->btn_Informa_GDB, [this] { chooseDatabase(); });
    bindButton(ui_->btn_Padrao, [this] {
        requireYes(u"Deseja realmente retornar as configurações Padrão ?"_s);
        settings_.show(withDefaults(settings_.current()));
    });
    // Guarded on its own, so that a file that cannot be written does not keep the window open.
    onClose([this] { widgets::guard([this] { Armazenar_Configuracoes(settings_.current()); }); });
}

void Tfrm_ManutencaoBD::leaveAdditionalFolder()
{
    QLineEdit* edit = ui_->edt_Config_CaminhoAdicionalBackup;
    const QString folder = Completa_Caminho_ComBarra(edit->text());
    if (const auto refusal = additionalFolderRefusal(folder)) {
        edit->clear();
        refuse(*refusal);
    }
    edit->setText(folder);
}

void Tfrm_ManutencaoBD::leaveDatabasePath()
{
    if (const auto refusal = databasePathRefusal(settings_.current())) {
        ui_->edt_Config_CaminhoGDB->clear();
        refuse(*refusal);
    }
}

void Tfrm_ManutencaoBD::chooseDatabase()
{
    auto database = settings_.current().database();
    QFileDialog dialog(this, {}, QFileInfo(database.path).path());
    dialog.setNameFilters({u"Banco de Dados Firebird (*.FDB)"_s, u"Banco de Dados Interbase (*.GDB)"_s});
    dialog.setDefaultSuffix(u"FDB"_s);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!database.isOnThisMachine())
        database.server.clear();
    database.path = dialog.selectedFiles().value(0);
    ui_->edt_Config_CaminhoGDB->setText(database.toText());
    ui_->lbl_Banco_Dados->setText(database.toText());
}

void Tfrm_ManutencaoBD::operate(const Operation& operation)
{
    if (!tryToOperate(operation))
        refuse(u"Outra janela do Custodio está executando uma operação. Aguarde o seu término."_s);
}

bool Tfrm_ManutencaoBD::tryToOperate(const Operation& operation)
{
    // One Custodio often waits in the notification area while the point of sale starts a second.
    const platform::InstanceLock lock(u"CUSTODIO"_s);
    if (!lock.isHeld())
        return false;
    const auto closeIfAsked = qScopeGuard([this] {
        if (std::exchange(closeRequested_, false))
            QTimer::singleShot(0, this, [this] { reject(); });
    });
    const Job job{settings_.current(), clock_, console_};
    console_.perform([&] {
        undoInterruptedRestore(job);
        operation(job);
    });
    return true;
}

void Tfrm_ManutencaoBD::setUpOperations()
{
    constexpr auto No = widgets::Answer::No;
    const QString askUsers =
        u" do banco será iniciada, verfique se todos os usuários foram desconectados. Deseja continuar?"_s;

    bindButton(ui_->btn_Realizar_Backup, [this] {
        checkFocusedField();
        operate(backUpOnRequest);
    });
    bindButton(ui_->btn_Restaurar, [this] {
        requireYes(u"O backup será restaurado e os dados atuais serão perdidos. Deseja continuar?"_s, No);
        const QString name = currentText(ui_->dbg_Backups, BackupNameColumn);
        operate([&](const Job& job) { restoreOnRequest(job, name); });
    });
    bindButton(ui_->btn_Validate_Executar, [this, askUsers] {
        requireYes(u"A verificação"_s + askUsers, No);
        operate(validateOnRequest);
    });
    bindButton(ui_->btn_Manutencao_Executar, [this, askUsers] {
        requireYes(u"A manutenção"_s + askUsers, No);
        operate(Realizar_Manutencao_GDB);
    });
    bindButton(ui_->btn_Alterar_Modo_Escrita, [this] {
        const auto mode = ui_->rb_ModoEscrita_Sincronico->isChecked() ? WriteMode::Sincronico : WriteMode::Assincronico;
        operate([&](const Job& job) { changeWriteMode(job, mode); });
    });
}

void Tfrm_ManutencaoBD::setUpIndexes()
{
    setUpGrid(ui_->dbg_Indices, {u"Tabela"_s, u"Índice"_s, u"Campos"_s, u"Tipo"_s, u"Único"_s, u"Inativo"_s});
    bindButton(ui_->btn_Buscar_Inativos, [this] { listIndexes(); });
    bindButton(ui_->btn_Ativar_Indice, [this] { alterIndexes(IndexState::Active); });
    bindButton(ui_->btn_Desativar_Indice, [this] { alterIndexes(IndexState::Inactive); });
}

void Tfrm_ManutencaoBD::listIndexes()
{
    const IndexFilter filter = ui_->rb_Exibir_Ativos->isChecked()     ? IndexFilter::Ativos
                               : ui_->rb_Exibir_Inativos->isChecked() ? IndexFilter::Inativos
                                                                      : IndexFilter::Todos;
    QList<QStringList> rows;
    operate([&](const Job& job) { rows = Buscar_Indices(job, filter); });
    widgets::fillGrid(*ui_->dbg_Indices, rows);
}

void Tfrm_ManutencaoBD::alterIndexes(IndexState state)
{
    QStringList names;
    for (QTreeWidgetItemIterator row(ui_->dbg_Indices); *row; ++row)
        if (ui_->rb_Alterar_Todos->isChecked() || *row == ui_->dbg_Indices->currentItem())
            names << (*row)->text(IndexNameColumn);
    operate([&](const Job& job) { Alterar_Indice(job, names, state); });
}

void Tfrm_ManutencaoBD::setUpSchedule()
{
    setUpGrid(ui_->dbg_Agenda, {u"Horário"_s});
    tmr_BackupAutomatico.setInterval(std::chrono::seconds(30));
    connect(&tmr_BackupAutomatico, &QTimer::timeout, this, [this] { tmr_BackupAutomaticoTimer(); });
    for (QCheckBox* box : {ui_->chk_Habilita_Backup_Automatico, ui_->chk_Habilita_SweepAutomatico})
        bindClick(box, [this] { applyScheduleSwitches(); });
    onExit(ui_->msk_Hora, [this] { addScheduledTime(); });
    bindButton(ui_->btn_Excluir, [this] {
        if (const QString time = currentText(ui_->dbg_Agenda, 0); !time.isEmpty())
            schedule_.remove(time);
        showSchedule();
    });
}

void Tfrm_ManutencaoBD::showSchedule()
{
    QList<QStringList> rows;
    for (const QString& time : schedule_.times())
        rows.push_back({time});
    widgets::fillGrid(*ui_->dbg_Agenda, rows);
}

void Tfrm_ManutencaoBD::addScheduledTime()
{
    try {
        if (ui_->msk_Hora->digits().isEmpty() || !schedule_.add(ui_->msk_Hora->text()))
            return;
    } catch (const platform::ConversionError& error) {
        ui_->msk_Hora->clear();
        refuse(error.message());
    }
    showSchedule();
    ui_->msk_Hora->clear();
    FocaControle(ui_->msk_Hora);
}

void Tfrm_ManutencaoBD::applyScheduleSwitches()
{
    const Settings settings = settings_.current();
    const bool backup = settings.BackupAgendado;
    const bool sweep = settings.SweepAgendado;
    ui_->gb_Agendamento->setEnabled(backup);
    ui_->msk_SweepAutomatico->setEnabled(sweep);
    ui_->chk_Iniciar_BarraTarefas->setEnabled(backup || sweep);
    backupDue_ = backupDue_ && backup;
    if (!backup && !sweep)
        return tmr_BackupAutomatico.stop();
    tmr_BackupAutomatico.start();
    enableAutostart();
}

void Tfrm_ManutencaoBD::tmr_BackupAutomaticoTimer()
{
    if (settings_.current().BackupAgendado && schedule_.becomesDue(clock_.now()))
        backupDue_ = true;
    if (backupDue_)
        run([this] {
            backupDue_ = false;
            if (!tryToOperate(backUpOnSchedule))
                backupDue_ = true;
        });
}

void Tfrm_ManutencaoBD::setUpMenu()
{
    const auto addItem = [this](QMenu* menu, const QString& text, const widgets::Handler& action) {
        menu->addAction(text, this, [this, action] { run(action); });
    };
    pm_Opcoes = new QMenu(this);
    pm_Opcoes->setObjectName(u"pm_Opcoes"_s);
    addItem(pm_Opcoes, u"Ocultar"_s, [this] {
        if (!CriaIconeBandeja())
            refuse(u"Não há área de notificação neste ambiente; a janela continuará visível."_s);
        hide();
    });
    pm_Opcoes->addSeparator();
    QMenu* autostart = pm_Opcoes->addMenu(u"Inicialização Automática com o Windows"_s);
    addItem(autostart, u"&Ativar..."_s, [] {
        requireYes(u"Deseja realmente Iniciar o CUSTODIO automaticamente quando o Windows for Iniciado ?"_s);
        enableAutostart();
        widgets::showMessage(u"CUSTODIO foi Configurado para Iniciar automaticamente quando o Windows for Iniciado!"_s);
    });
    addItem(autostart, u"&Desativar..."_s, [] {
        requireYes(u"Deseja realmente remover o CUSTODIO da inicialização automática do Windows ?"_s);
        disableAutostart();
        widgets::showMessage(u"CUSTODIO foi removido da Inicialização do Windows!"_s);
    });
    pm_Opcoes->addAction(u"Fechar"_s, this, [this] { reject(); });

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](QPoint at) { pm_Opcoes->popup(mapToGlobal(at)); });
}

bool Tfrm_ManutencaoBD::CriaIconeBandeja()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    if (icon_)
        return true;
    icon_ = new QSystemTrayIcon(windowIcon(), this);
    icon_->setToolTip(u"Corvana - VARESSO - Backup Agendado"_s);
    icon_->setContextMenu(pm_Opcoes);
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Many desktops report a double click as a single one.
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) {
            showNormal();
            activateWindow();
        }
    });
    icon_->show();
    return true;
}

} // namespace maintenance
