// The word index of a local table: a trigram index over an accent-free copy of one text column, kept by triggers in the
// same transaction as the rows, so that a piece of a word is found without reading every row.
#pragma once

#include "data/row.h"

namespace data {

/// The accent-free copy, as the index holds it. The SQLite function of this name gives it to the triggers.
inline constexpr const char* accentFreeFunction = "SEM_ACENTOS";

/// The statements that make the index of a table that has rows already, and its triggers.
QStringList wordIndexCreation(const Table&, const Index&);
/// Null unless `column` of `table` has a word index.
const Index* wordIndexOf(const Table& table, int column);

/// The index's query for rows that hold every one of `words`, ignoring the words under three letters, which it cannot
/// look for; empty when none is left. What it finds must still be checked.
QString wordQuery(const QStringList& words);
/// The rows of at most the first `limit` entries that the index gives for `query`.
Clause amongIndexed(const Index&, const QString& query, int limit);
/// Those of `where` among the entries for `query`, at most `limit` of them in `order`: the index chooses the rows,
/// whatever the other indexes of the table promise.
Clause throughIndex(const Table&, const Index&, const QString& query, const Clause& where,
                    const std::vector<Clause>& order, int limit);
/// The ordering term that puts rows with equal keys in the order of the table's indexes.
Clause storageOrder(const Table&);

} // namespace data
