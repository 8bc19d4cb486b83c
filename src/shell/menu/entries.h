// What the main menu offers.
#pragma once

#include "platform/error.h"

#include <QKeyCombination>

#include <vector>

namespace station {
class TG;
}

namespace shell {

struct MenuEntry {
    /// The object name of its tile.
    QString name;
    QKeyCombination key;
    QString title;
    QString hint;
    void (*open)(station::TG&);
    /// The contingency pass must not run while it is open: the menu stops it first.
    bool holdsContingency = false;
};

struct MenuGroup {
    QString title;
    std::vector<MenuEntry> entries;
};

/// It stands alone, above the groups.
MenuEntry saleEntry();
std::vector<MenuGroup> menuGroups(bool satMode);

} // namespace shell
