// What the three lookups find in the local tables for a typed text.
#pragma once

#include "platform/error.h"

#include <QStringList>

#include <vector>

namespace station {
class TG;
}

namespace dialogs {

/// The cells of each row; the first is its code and the second its name.
using Found = QList<QStringList>;

/// No search gives more rows than this.
inline constexpr int mostRows = 200;

enum class Depth {
    Indexed,  ///< A whole code, or the start of a name: as quick on a large table as on a small one.
    Anywhere, ///< After those, the names that hold every typed word, whatever its accents. May read every name.
};

/// Also by barcode and by reference. Code, description, reference, unit, stock and price.
Found findProducts(station::TG& g, const QString& typed, Depth);
/// Also by CPF or CNPJ. Code, name, document, city and standing.
Found findCustomers(station::TG& g, const QString& typed, Depth);
/// Code, name, nickname and role.
Found findStaff(station::TG& g, const QString& typed, Depth);

} // namespace dialogs
