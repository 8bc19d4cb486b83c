// How the cash control counts a sale, a give-back or a movement once: its key is noted in a column of the row, in the
// same write that counts it. Each kind keeps its own column, as the stored rows have them.
#pragma once

#include "data/schema/records.h"

namespace data {

using CashNotes = Column<ControleValoresCaixa, QString>;

/// The keys that the column of that row lists.
inline QStringList notedIn(const ControleValoresCaixa& day, CashNotes column)
{
    return day[column].split(u' ', Qt::SkipEmptyParts);
}

/// Whether any of the rows lists the key in that column.
inline bool isNoted(const std::vector<ControleValoresCaixa>& days, CashNotes column, const QString& key)
{
    return std::ranges::any_of(days,
                               [&](const ControleValoresCaixa& day) { return notedIn(day, column).contains(key); });
}

/// Adds the key to the column, once.
inline void note(ControleValoresCaixa& day, CashNotes column, const QString& key)
{
    QStringList noted = notedIn(day, column);
    if (!noted.contains(key))
        day.set(column, (noted << key).join(u' '));
}

} // namespace data
