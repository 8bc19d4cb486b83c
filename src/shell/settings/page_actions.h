// The buttons that some pages of the settings form have besides their settings.
#pragma once

#include "platform/error.h"

#include <span>

namespace station {
class TG;
}

namespace shell {

struct PageAction {
    /// The title of its page.
    QString group;
    QString name;
    QString caption;
    void (*run)(station::TG&);
    /// It tries out what is typed in the form, saved or not.
    bool triesEdits;
    /// The form then shows the card terminal's number as the trial took it.
    bool formatsTerminal = false;
};

std::span<const PageAction> pageActions();

} // namespace shell
