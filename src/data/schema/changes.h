// How a station learns that a master table changed, whoever changed it, without reading the table.
#pragma once

#include "data/database.h"

#include <QHash>

namespace data {

/// Makes the trigger that records the table's changes in PDV_ALTERACAO.
void watchChanges(Transaction&, const Table&);

/// For each master table, a text that differs after every committed change. It is never empty.
QHash<const Table*, QString> changeStamps(Transaction&);

/// Leaves this transaction's changes of the table out of its stamp, for a caller that updates the local copy itself.
void hideChanges(Transaction&, const Table&);

/// Merges the table's records into one, which gives the same stamp. Needs a snapshot transaction.
void foldChanges(Transaction&, const Table&);

} // namespace data
