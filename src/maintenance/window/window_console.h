// Runs an operation on a thread of its own and carries what it says to the window's thread.
#pragma once

#include "maintenance/operations/job.h"

#include <QWidget>

#include <functional>

namespace Ui {
class MaintenanceWindow;
}

namespace maintenance {

/// Stays over the main window while a backup is zipped.
class Tfrm_Compactacao : public QWidget {
public:
    explicit Tfrm_Compactacao(QWidget* parent);
};

class WindowConsole : public Console {
public:
    WindowConsole(QWidget& window, Ui::MaintenanceWindow& ui);

    /// Returns when `work` has ended, and throws what it threw. The window is kept painted meanwhile.
    void perform(const std::function<void()>& work);
    bool isWorking() const { return working_; }

    void openLog() override;
    void log(const QString& line) override;
    void showStatus(const QString& text) override;
    void showCompressing(bool shown) override;
    void tell(const QString& message) override;
    bool confirm(const QString& question) override;

private:
    void setWorking(bool working);
    void post(const std::function<void()>& action, Qt::ConnectionType = Qt::QueuedConnection);

    QWidget& window_;
    Ui::MaintenanceWindow& ui_;
    Tfrm_Compactacao* compressing_;
    bool working_ = false;
};

} // namespace maintenance
