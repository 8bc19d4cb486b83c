// How a station learns which rows of a master table changed, whoever changed them, without reading the table.
// Triggers list the keys. Transactions commit in any order, so it is the readers who number the changes: they gather
// those that are committed into a batch, and stamp their copy with it.
#pragma once

#include "data/database.h"

namespace data {

class TDM;

/// Makes the trigger that records the table's changes in PDV_ALTERACAO.
void watchChanges(Transaction&, const Table&);

/// Puts the table's latest changes into a batch, and returns the stamp for a copy of rows that are read from now on.
QString closeBatch(TDM&, const Table&);

/// Rows that hold only the keys inserted, changed or deleted since the stamp was given. Nothing when the copy must be
/// rebuilt: the stamp is too old or of another database, or the changes are too many.
std::optional<std::vector<Record>> keysChangedSince(Transaction&, const Table&, const QString& stamp);

} // namespace data
