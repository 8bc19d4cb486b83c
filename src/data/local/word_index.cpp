/*
 * Builds the SQL of word searches over a local table and runs none of it: the statements that
 * create a trigram index with its triggers, and the conditions that narrow a select to the rows it
 * finds. wordQuery turns typed words into a match text, which amongIndexed or throughIndex binds
 * as a value. An index entry has the rowid of its row, and that alone ties the two together.
 */
#include "data/local/word_index.h"

namespace data {

namespace {

QString columnOf(const Table& table, const Index& index)
{
    return table.columns[index.columns.front()].sqlName();
}

// Doubling the inner quotes makes the term an FTS5 string, so a"b becomes "a""b" and signs that
// the query syntax reserves are matched as text.
QString quoted(const QString& term)
{
    return u'"' + QString(term).replace(u'"', u"\"\""_s) + u'"';
}

// Values are gathered in the order of their terms, since placeholders are bound by position.
// Without terms the clause stays empty, with no dangling `opening`.
Clause listed(const QString& opening, const std::vector<Clause>& terms)
{
    Clause list;
    for (const Clause& term : terms) {
        list.sql += (list.sql.isEmpty() ? opening : u", "_s) + term.sql;
        list.values.insert(list.values.end(), term.values.begin(), term.values.end());
    }
    return list;
}

} // namespace

QStringList wordIndexCreation(const Table& table, const Index& index)
{
    // Only the function's name is filled in here; the other two places stay open, so that a
    // trigger can read from new and the first filling from the table.
    const QString column = columnOf(table, index), copy = u"%1(%2.%3)"_s.arg(QLatin1StringView(accentFreeFunction));
    // Without positions, which a trigram index needs only to match a phrase: each trigram is a term of its own here.
    return {
        u"CREATE VIRTUAL TABLE %1 USING fts5(TEXTO, tokenize = 'trigram', detail = 'none')"_s.arg(index.name),
        u"INSERT INTO %1 (rowid, TEXTO) SELECT rowid, %2 FROM %3"_s.arg(index.name, copy.arg(table.name, column),
                                                                        table.name),
        u"CREATE TRIGGER %1_I AFTER INSERT ON %2 BEGIN INSERT INTO %1 (rowid, TEXTO) VALUES (new.rowid, %3); END"_s.arg(
            index.name, table.name, copy.arg(u"new"_s, column)),
        u"CREATE TRIGGER %1_D AFTER DELETE ON %2 BEGIN DELETE FROM %1 WHERE rowid = old.rowid; END"_s.arg(index.name,
                                                                                                          table.name),
        u"CREATE TRIGGER %1_U AFTER UPDATE OF %3 ON %2 BEGIN UPDATE %1 SET TEXTO = %4 WHERE rowid = old.rowid; END"_s
            .arg(index.name, table.name, column, copy.arg(u"new"_s, column)),
    };
}

const Index* wordIndexOf(const Table& table, int column)
{
    // An index over several columns does not count, even when `column` is among them.
    const auto found = std::ranges::find_if(
        table.wordIndexes, [&](const Index& index) { return index.columns == std::vector<int>{column}; });
    return found == table.wordIndexes.end() ? nullptr : &*found;
}

QString wordQuery(const QStringList& words)
{
    QStringList trigrams;
    for (const QString& word : words) {
        const QList<uint> letters = word.toUcs4();
        // CASAS gives CAS, ASA and SAS. Letters are counted as code points, so one that takes two
        // UTF-16 units is not split.
        for (qsizetype i = 0; i + 3 <= letters.size(); ++i) {
            const QString trigram = quoted(QString::fromUcs4(reinterpret_cast<const char32_t*>(&letters[i]), 3));
            if (!trigrams.contains(trigram))
                trigrams += trigram;
        }
    }
    return trigrams.join(u" AND "_s);
}

Clause amongIndexed(const Index& index, const QString& query, int limit)
{
    return {u"rowid IN (SELECT rowid FROM %1 WHERE %1 MATCH ? LIMIT %2)"_s.arg(index.name).arg(limit), {query}};
}

Clause throughIndex(const Table& table, const Index& index, const QString& query, const Clause& where,
                    const std::vector<Clause>& order, int limit)
{
    // The index's entries lead the join, which the planner would otherwise leave for a walk down another index.
    Clause clause{u"rowid IN (SELECT %1.rowid FROM (SELECT rowid AS ENTRADA FROM %2 WHERE %2 MATCH ?) "
                  "CROSS JOIN %1 ON %1.rowid = ENTRADA"_s.arg(table.name, index.name),
                  {query}};
    for (const Clause& part : {where.sql.isEmpty() ? Clause() : Clause{u" WHERE "_s + where.sql, where.values},
                               listed(u" ORDER BY "_s, order)}) {
        clause.sql += part.sql;
        clause.values.insert(clause.values.end(), part.values.begin(), part.values.end());
    }
    // The order and limit stand inside the subquery: they decide which rows are kept, not the
    // order in which the outer select returns them. A limit of zero or less keeps all.
    clause.sql += (limit > 0 ? u" LIMIT %1)"_s.arg(limit) : u")"_s);
    return clause;
}

Clause storageOrder(const Table& table)
{
    return {table.name + u".rowid"_s};
}

} // namespace data
