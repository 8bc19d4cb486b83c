#include "maintenance/window/settings_controls.h"

#include "ui_maintenance_window.h"

namespace maintenance {

SettingsControls::SettingsControls(Ui::MaintenanceWindow& ui, const Settings& initial)
{
    const auto bindText = [this](QLineEdit* edit, QString Settings::*member) {
        bindings_.push_back({[=](const Settings& settings) { edit->setText(settings.*member); },
                             [=](Settings& settings) { settings.*member = edit->text(); }});
    };
    const auto bindSwitch = [this](QCheckBox* box, bool Settings::*member) {
        bindings_.push_back({[=](const Settings& settings) { box->setChecked(settings.*member); },
                             [=](Settings& settings) { settings.*member = box->isChecked(); }});
    };
    const auto bindSize = [this](QComboBox* list, int Settings::*member) {
        for (const int size : Sizes)
            list->addItem(QString::number(size));
        bindings_.push_back({[=](const Settings& settings) { list->setCurrentIndex(settings.*member); },
                             [=](Settings& settings) { settings.*member = list->currentIndex(); }});
    };
    bindText(ui.edt_Config_Login, &Settings::Login);
    bindText(ui.edt_Config_Password, &Settings::Password);
    bindText(ui.edt_Config_CaminhoBackup, &Settings::CaminhoBackups);
    bindText(ui.edt_Config_CaminhoAdicionalBackup, &Settings::CaminhoAdicionalBackups);
    bindText(ui.edt_Config_CaminhoGDB, &Settings::CaminhoGDB);
    bindText(ui.edt_Config_Caminho_GFIX, &Settings::CaminhoGFIX);
    bindText(ui.edt_Config_HistoricoBackups, &Settings::HistoricoBackups);
    bindText(ui.msk_SweepAutomatico, &Settings::HorarioSweep);
    bindSwitch(ui.chk_Habilita_Backup_Automatico, &Settings::BackupAgendado);
    bindSwitch(ui.chk_Habilita_SweepAutomatico, &Settings::SweepAgendado);
    bindSwitch(ui.chk_Iniciar_BarraTarefas, &Settings::IniciarBarraTarefas);
    bindSwitch(ui.cb_Copia_Zip, &Settings::CopiaZip);
    bindSize(ui.cbo_Restore_PageSize, &Settings::PageSize);
    bindSize(ui.cbo_Restore_BufferSize, &Settings::BufferSize);
    bindSize(ui.cbo_Restore_PageBuffers, &Settings::PageBuffers);

    QWidget* const lastBackupOption = bindOptions(BackupOptions, *ui.lay_Backup, ui.edt_Config_Password);
    bindOptions(RestoreOptions, *ui.lay_Restore, lastBackupOption);
    bindOptions(ValidateOptions, *ui.lay_Validate, ui.btn_Realizar_Backup);
    show(initial);
}

QWidget* SettingsControls::bindOptions(const OptionGroup& group, QGridLayout& grid, QWidget* previous)
{
    constexpr int Rows = 4;
    for (int position = 0; const Option& option : group.options) {
        auto* box = new QCheckBox(option.caption.toString());
        box->setObjectName(u"cb_%1_%2"_s.arg(group.name, option.key));
        grid.addWidget(box, position % Rows, position / Rows);
        ++position;
        QWidget::setTabOrder(std::exchange(previous, box), box);

        const auto mask = group.mask;
        const unsigned flag = option.flag;
        bindings_.push_back(
            {[=](const Settings& settings) { box->setChecked(settings.*mask & flag); },
             [=](Settings& settings) { settings.*mask = (settings.*mask & ~flag) | (box->isChecked() ? flag : 0); }});
    }
    return previous;
}

void SettingsControls::show(const Settings& settings)
{
    shown_ = settings;
    for (const Binding& binding : bindings_)
        binding.show(settings);
}

Settings SettingsControls::current() const
{
    Settings settings = shown_;
    for (const Binding& binding : bindings_)
        binding.read(settings);
    return settings;
}

} // namespace maintenance
