// The settings live in the window's controls while it is open; this carries them there and back.
#pragma once

#include "maintenance/settings.h"

#include <functional>
#include <vector>

class QGridLayout;
class QWidget;

namespace Ui {
class MaintenanceWindow;
}

namespace maintenance {

class SettingsControls {
public:
    /// Also makes the check boxes of the options.
    SettingsControls(Ui::MaintenanceWindow& ui, const Settings& initial);

    void show(const Settings&);
    /// As the controls stand now.
    Settings current() const;

private:
    struct Binding {
        std::function<void(const Settings&)> show;
        std::function<void(Settings&)> read;
    };

    /// The boxes follow `previous` in the order of the focus. Returns the last of them.
    QWidget* bindOptions(const OptionGroup&, QGridLayout&, QWidget* previous);

    /// Holds what no control shows.
    Settings shown_;
    std::vector<Binding> bindings_;
};

} // namespace maintenance
