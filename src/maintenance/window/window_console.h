// Runs an operation on a thread of its own and carries what it says to the window's thread.
#pragma once

#include "maintenance/operations/job.h"

#include <QWidget>

#include <deque>
#include <functional>
#include <mutex>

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
    /// Runs `action` on the window's thread, after those posted before it.
    void post(std::function<void()> action);
    /// Returns once `action` has run on the window's thread.
    void postAndWait(const std::function<void()>& action);
    void runPosted();

    QWidget& window_;
    Ui::MaintenanceWindow& ui_;
    Tfrm_Compactacao* compressing_;
    bool working_ = false;
    /// The actions cross to the window's thread here, and Qt's queue only wakes it.
    std::mutex postedMutex_;
    std::deque<std::function<void()>> posted_;
};

} // namespace maintenance
