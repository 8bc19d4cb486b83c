// The one window of Custodio. An operation is one of its handlers, so no key, click or timer can start a second.
#pragma once

#include "maintenance/operations/upkeep.h"
#include "maintenance/schedule.h"
#include "maintenance/window/settings_controls.h"
#include "maintenance/window/window_console.h"
#include "widgets/form.h"

#include <QTimer>

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace maintenance {

class Tfrm_ManutencaoBD : public widgets::Form {
public:
    /// Reads the settings file; closing the window writes it.
    explicit Tfrm_ManutencaoBD(const platform::Clock& clock);
    ~Tfrm_ManutencaoBD() override;

    /// Loads the schedule and shows the window, or only its icon. `finished` tells when it has closed.
    void start();

    /// The schedule's tick. A backup that falls due while the window is busy starts at the next free tick.
    void tmr_BackupAutomaticoTimer();

    /// A request to close waits for the running operation to end.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    using Operation = std::function<void(const Job&)>;

    void setUpPages();
    void setUpSettings();
    void setUpOperations();
    void setUpIndexes();
    void setUpSchedule();
    void setUpMenu();
    /// Here Enter presses the focused button.
    void bindButton(QAbstractButton* button, const widgets::Handler& action);

    bool isPageVisible(QWidget* page) const;
    void setPageVisible(QWidget* page, bool visible);
    void togglePages(const QList<QWidget*>& pages, QWidget* pageWhenHidden);
    void activateFirstPage();
    void Atualizar_Lista_Backups();

    void leaveAdditionalFolder();
    void leaveDatabasePath();
    void chooseDatabase();

    void operate(const Operation&);
    /// False when another Custodio is running an operation.
    bool tryToOperate(const Operation&);
    void listIndexes();
    void alterIndexes(IndexState);

    void showSchedule();
    void addScheduledTime();
    void applyScheduleSwitches();
    /// False on a desktop without a notification area.
    bool CriaIconeBandeja();

    const platform::Clock& clock_;
    std::unique_ptr<Ui::MaintenanceWindow> ui_;
    SettingsControls settings_;
    WindowConsole console_;
    Schedule schedule_;
    QTimer tmr_BackupAutomatico;
    QMenu* pm_Opcoes = nullptr;
    QSystemTrayIcon* icon_ = nullptr;
    bool backupDue_ = false;
    bool closeRequested_ = false;
};

} // namespace maintenance
