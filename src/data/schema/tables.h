// The tables of each database.
#pragma once

#include "data/row.h"

namespace data {

/// Every PDV_ table. The local and the central database have the same.
std::vector<const Table*> pointOfSaleTables();

/// Those of them that a station keeps a copy of. PDV_ALTERACAO lists their changes.
std::vector<const Table*> masterTables();

std::vector<const Table*> backOfficeTables();

} // namespace data
