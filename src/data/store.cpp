/*
 * Builds SQL text with question marks for the values and carries the values beside it in a
 * `Clause`. They are bound by position, so text and values must grow together and in the same
 * order. Reads leave through `fetch` and writes through `change`, both supplied by the derived
 * class. The differences between Firebird and SQLite, which are the row limit, the replacing
 * insert and the cast of bytes, are settled here by `dialect_`.
 */
#include "data/store.h"

namespace data {

namespace {

// Puts `opening` before the first term that has text and commas between the rest: " SET " with two
// assignments gives " SET A = ?, B = ?". If no term has text, nothing is added, not even the
// opening.
void append(Clause& statement, const QString& opening, const std::vector<Clause>& terms)
{
    bool isFirst = true;
    for (const Clause& term : terms) {
        if (term.sql.isEmpty())
            continue;
        statement.sql += (std::exchange(isFirst, false) ? opening : u", "_s) + term.sql;
        statement.values.insert(statement.values.end(), term.values.begin(), term.values.end());
    }
}

// An empty `where` adds no condition, so an update or removal built on it reaches every row of the
// table.
Clause filtered(Clause statement, const Clause& where)
{
    append(statement, u" WHERE "_s, {where});
    return statement;
}

/// The cast makes Firebird hand over an XML as it was stored, instead of as text.
QString selectList(std::span<const ColumnInfo> columns, bool isFirebird)
{
    QStringList terms;
    for (const ColumnInfo& column : columns) {
        const bool isBytes = isFirebird && column.kind == ColumnKind::Bytes;
        terms += isBytes ? u"CAST(%1 AS BLOB SUB_TYPE BINARY)"_s.arg(column.sqlName()) : column.sqlName();
    }
    return terms.join(u',');
}

// Three columns give "?,?," from the repetition and a last "?" from the pattern. The row's values
// must stand in the order of `columnList`.
Clause insertion(const QString& verb, const Record& row)
{
    const Table& table = row.definition();
    return {u"%1 INTO %2 (%3) VALUES (%4?)"_s.arg(verb, table.name, table.columnList,
                                                  u"?,"_s.repeated(qsizetype(table.columns.size()) - 1)),
            Values(row.values().begin(), row.values().end())};
}

} // namespace

void Store::scan(const Table& table, const Clause& where, const std::vector<Clause>& order, int limit,
                 const std::function<void(Record&)>& visit)
{
    const bool isFirebird = dialect_ == Dialect::Firebird;
    const QString list = isFirebird ? selectList(table.columns, true) : table.columnList;
    Clause statement = filtered({u"SELECT "_s + list + u" FROM "_s + table.name}, where);
    append(statement, u" ORDER BY "_s, order);
    // Comes after ORDER BY, so the limit cuts the sorted rows. A limit of 10 is ROWS 10 in
    // Firebird and LIMIT 10 in SQLite.
    if (limit > 0)
        statement.sql += (isFirebird ? u" ROWS "_s : u" LIMIT "_s) + QString::number(limit);

    fetch(statement, table.columns, [&](Values& values) {
        Record row(table, {std::make_move_iterator(values.begin()), std::make_move_iterator(values.end())});
        visit(row);
    });
}

void Store::scan(const Table& table, std::span<const int> positions, const Clause& where,
                 const std::vector<Clause>& order, const std::function<void(Record&)>& visit)
{
    std::vector<ColumnInfo> columns;
    for (const int position : positions)
        columns.push_back(table.columns[size_t(position)]);
    Clause statement =
        filtered({u"SELECT "_s + selectList(columns, dialect_ == Dialect::Firebird) + u" FROM "_s + table.name}, where);
    append(statement, u" ORDER BY "_s, order);
    fetch(statement, columns, [&](Values& values) {
        // Starts from a blank row and puts each value back in its own place: with positions {4,
        // 1}, the first value read goes to place 4 and the second to place 1.
        QList<Value> whole = table.blank;
        for (size_t i = 0; i < positions.size(); ++i)
            whole[positions[i]] = std::move(values[i]);
        Record row(table, std::move(whole));
        visit(row);
    });
}

qint64 Store::countRows(const Table& table, const Clause& where)
{
    // The star passes through `aggregate` as if it were a column's name, which gives COUNT(*).
    const ColumnInfo everyRow{.name = "*", .kind = ColumnKind::BigInteger};
    return platform::firebird::asInteger(aggregate(u"COUNT"_s, table, everyRow, where));
}

// One count with one part, then one without parts, give the columns N0, N1 and N2 of a single row,
// and so three numbers in that order. `counts` must not be empty, or the statement would have no
// FROM.
std::vector<qint64> Store::tally(const std::vector<Count>& counts)
{
    // Each table's counts are a derived table of one row, and those rows join into one.
    Clause statement{u"SELECT *"_s};
    size_t columns = 0;
    for (size_t table = 0; table < counts.size(); ++table) {
        const Count& count = counts[table];
        Clause counted{u"SELECT COUNT(*) AS N%1"_s.arg(columns++)};
        for (const Clause& part : count.parts) {
            // An empty part counts every row of `where`. Over no rows SUM gives null, where COUNT
            // gives 0.
            counted.sql += u", SUM(CASE WHEN %1 THEN 1 ELSE 0 END) AS N%2"_s.arg(
                part.sql.isEmpty() ? u"1 = 1"_s : part.sql, QString::number(columns++));
            // The parts stand in the select list, ahead of WHERE, so their values go in before
            // those of the condition.
            counted.values.insert(counted.values.end(), part.values.begin(), part.values.end());
        }
        counted.sql += u" FROM "_s + count.table->name;
        counted = filtered(std::move(counted), count.where);
        statement.sql +=
            (table == 0 ? u" FROM ("_s : u" CROSS JOIN ("_s) + counted.sql + u") AS T"_s + QString::number(table);
        statement.values.insert(statement.values.end(), counted.values.begin(), counted.values.end());
    }
    const std::vector<ColumnInfo> kinds(columns, ColumnInfo{.name = "*", .kind = ColumnKind::BigInteger});
    std::vector<qint64> tallied;
    fetch(statement, kinds, [&](Values& row) {
        for (const Value& value : row)
            tallied.push_back(platform::firebird::asInteger(value));
    });
    return tallied;
}

// The result is fetched as the kind of `column`, so a sum is read like the amounts it adds up.
Value Store::aggregate(const QString& function, const Table& table, const ColumnInfo& column, const Clause& where)
{
    Value result;
    fetch(filtered({u"SELECT %1(%2) FROM %3"_s.arg(function, column.sqlName(), table.name)}, where), {&column, 1},
          [&](Values& row) { result = std::move(row.front()); });
    return result;
}

void Store::insert(const Record& row)
{
    change(row.definition(), insertion(u"INSERT"_s, row));
}

// Both verbs write every column, so nothing of a replaced row survives. SQLite's also deletes a
// row that clashes on another unique index.
void Store::store(const Record& row)
{
    change(row.definition(),
           insertion(dialect_ == Dialect::Firebird ? u"UPDATE OR INSERT"_s : u"INSERT OR REPLACE"_s, row));
}

bool Store::update(const Record& before, const Record& after)
{
    const Table& table = before.definition();
    std::vector<Clause> changes;
    for (qsizetype i = 0; i < after.values().size(); ++i) {
        // Columns that are equal in both are left out, so a change that someone else made to them
        // meanwhile is kept.
        if (before.values()[i] != after.values()[i])
            changes.push_back(clauses::assign(table.columns[i], after.values()[i]));
    }
    // The key is taken from `before`, so a row whose key changes is still found under its old one.
    const Clause key = clauses::sameKey(before);
    // An UPDATE without assignments is not valid SQL. With nothing to change, the row is counted
    // instead, and the answer still tells whether it exists.
    return (changes.empty() ? countRows(table, key) : updateRows(table, key, changes)) > 0;
}

// `changes` needs at least one term. The values of SET come before those of WHERE, as in the text.
qint64 Store::updateRows(const Table& table, const Clause& where, const std::vector<Clause>& changes)
{
    Clause statement{u"UPDATE "_s + table.name};
    append(statement, u" SET "_s, changes);
    return change(table, filtered(std::move(statement), where));
}

void Store::remove(const Record& row)
{
    removeRows(row.definition(), clauses::sameKey(row));
}

qint64 Store::removeRows(const Table& table, const Clause& where)
{
    return change(table, filtered({u"DELETE FROM "_s + table.name}, where));
}

} // namespace data
