// Creates the PDV_ schema, and brings an older database up to it.
#pragma once

#include "data/database.h"

namespace data {

class TDM;

/// Raised whenever a table, column, index or program is added.
inline constexpr int schemaVersion = 4;
/// The oldest version that the program runs on: version 3 holds the owed write-backs of pre-sales. The versions after
/// it only add indexes, without which the program still works, more slowly: version 4 gives the queries that grow with
/// the notes stored theirs.
inline constexpr int requiredSchemaVersion = 3;

/// The counter of sale numbers, which are also the NFC-e numbers.
inline const QString GEN_VEN_CONTADOR = u"GEN_VEN_CONTADOR"_s;
inline const QString GEN_PRE_NUMERO = u"GEN_PRE_NUMERO"_s;
/// In the back office's database.
inline const QString GEN_RTG_INGRESSOS_ID = u"GEN_RTG_INGRESSOS_ID"_s;

/// Makes an empty point-of-sale database, local or central. An existing file is refused.
void createDatabase(const platform::firebird::Address&, const platform::firebird::Login&);

/// Whether the main database answers and has no table at all, as a new station's: `upgradeDatabase` furnishes it.
bool isEmptyDatabase(TDM& dm);

enum class Upgrade {
    Current, ///< Nothing had to be done.
    Done,
    Declined, ///< The operator said no.
    InUse,    ///< Others are attached; the operator was told.
    /// Declined, or others are attached, where what is missing only speeds the program up: it goes on without it.
    Deferred,
};

/// Asks the operator, then adds what the main database lacks. An interrupted upgrade is completed by the next.
Upgrade upgradeDatabase(TDM& dm);

/// Adds those of the tables, their columns and indexes, and the generators that the database lacks. Gives the columns
/// added to tables that stood, each as "TABLE.COLUMN".
QStringList addMissing(Transaction&, std::span<const Table* const> tables, const QStringList& generators);

} // namespace data
