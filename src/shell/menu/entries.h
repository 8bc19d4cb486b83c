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

struct TilePlace {
    int row, column, span;
};

/// Places a group's entries, which take these numbers of columns, in rows of `columns`, in their order: one that does
/// not fit what is left of its row starts the next, and the last of a row takes the rest of it.
std::vector<TilePlace> placeInRows(const std::vector<int>& spans, int columns);

/// It stands alone, above the groups.
MenuEntry saleEntry();
std::vector<MenuGroup> menuGroups(bool satMode);

} // namespace shell
