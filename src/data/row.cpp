/*
 * Brings values into the form their columns hold, compares rows, and builds the SQL conditions and
 * changes used on them. A value set in a record passes through `ColumnInfo::fit`, and so does one
 * assigned by an update, so both store the same. Each clause carries its values in the order of
 * its "?", which every combination must keep. A clause with empty text stands for "all rows", and
 * the combining functions treat it so.
 */
#include "data/row.h"

#include <QUuid>

#include <algorithm>

namespace data {

namespace firebird = platform::firebird;

namespace {

// Serves twice: as the content of a required column without an `initial`, and as the value that
// `writtenAs` takes to be the same as NULL.
Value zeroOf(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Text:
    case ColumnKind::Memo:
        return u""_s;
    case ColumnKind::Integer:
    case ColumnKind::BigInteger:
        return qint64(0);
    case ColumnKind::Decimal:
        return Currency();
    case ColumnKind::Timestamp:
        return DateTime();
    case ColumnKind::Bytes:
        return ""_ba;
    }
    Q_UNREACHABLE();
}

QString namesOf(const Table& table, const std::vector<int>& positions)
{
    QStringList names;
    for (const int position : positions)
        names += table.columns[position].sqlName();
    return u'(' + names.join(u", ") + u')';
}

Clause like(const QString& subject, const QString& opening, QString text)
{
    // The backslash goes first, or those put before "%" and "_" would be doubled in turn. With "%"
    // as opening, the text "5%" becomes "%5\%%".
    text.replace(u'\\', u"\\\\"_s).replace(u'%', u"\\%"_s).replace(u'_', u"\\_"_s);
    return {subject + u" LIKE ? ESCAPE '\\'"_s, {opening + text + u'%'}};
}

Clause joined(const Clause& a, const QString& word, const Clause& b)
{
    // The parentheses keep an OR together when it later becomes part of an AND. The values of `a`
    // precede those of `b`, as their "?" do.
    Clause result{u'(' + a.sql + word + b.sql + u')', a.values};
    result.values.insert(result.values.end(), b.values.begin(), b.values.end());
    return result;
}

} // namespace

Value ColumnInfo::fit(Value value) const
{
    // `at(size)` is the first character to be cut. If it is the second half of a surrogate pair,
    // the first half goes too: a width of 3 turns "ab" plus an emoji, 4 units long, into "ab".
    // Memos are not cut.
    if (auto* text = std::get_if<QString>(&value); text && kind == ColumnKind::Text && text->size() > size)
        text->truncate(text->at(size).isLowSurrogate() ? size - 1 : size);
    else if (auto* number = std::get_if<Currency>(&value))
        *number = number->rounded(scale);
    else if (auto* moment = std::get_if<DateTime>(&value); moment && moment->isZero())
        value = firebird::Null();

    // Comes after the step above, so that an unset date in a required column, just made NULL, also
    // gets its `initial` or zero. `initial` is returned as text, without being fitted.
    if (isRequired && firebird::isNull(value))
        return initial ? QString::fromLatin1(initial) : zeroOf(kind);
    return value;
}

Table::Table(QString name, std::span<const ColumnInfo> columns, std::vector<Index> indexes)
    : name(std::move(name)), columns(columns), indexes(std::move(indexes))
{
    // The partition moves the word indexes to the end and returns that tail, with both groups in
    // their declared order. `this->` is needed because the parameter of the same name has been
    // moved from. An index marked both as words and as database-only ends up in `wordIndexes`,
    // which is split off first.
    const auto words = std::ranges::stable_partition(this->indexes, std::not_fn(&Index::isWords));
    wordIndexes.assign(words.begin(), words.end());
    this->indexes.erase(words.begin(), words.end());
    const auto central = std::ranges::stable_partition(this->indexes, std::not_fn(&Index::isDatabaseOnly));
    databaseIndexes.assign(central.begin(), central.end());
    this->indexes.erase(central.begin(), central.end());
    for (const ColumnInfo& column : columns) {
        // `blank` grows by one value per column at the end of each round, so its size here is the
        // position of the current column.
        if (column.isKey)
            key.push_back(int(blank.size()));
        columnList += blank.isEmpty() ? column.sqlName() : u',' + column.sqlName();
        blank.append(column.fit({}));
    }
}

QString Table::creation(QString (*definitionOf)(const ColumnInfo&)) const
{
    QStringList parts;
    for (const ColumnInfo& column : columns)
        parts += definitionOf(column);
    // A table may have no key; `sameKey` then refuses its rows.
    if (!key.empty())
        parts += u"PRIMARY KEY "_s + namesOf(*this, key);
    return u"CREATE TABLE %1 (%2)"_s.arg(name, parts.join(u", "));
}

QString Table::creation(const Index& index) const
{
    // Only the database keeps a descending index, and says so before the name.
    return u"CREATE %1%2INDEX %3 ON %4 %5"_s.arg(index.isUnique ? u"UNIQUE "_s : QString(),
                                                 index.isDescending ? u"DESCENDING "_s : QString(), index.name, name,
                                                 namesOf(*this, index.columns));
}

void Record::setValue(int position, Value value)
{
    // An unchanged row goes on sharing its values, which keeps the comparison of two large sales cheap.
    value = table_->columns[position].fit(std::move(value));
    // `at` reads without detaching the shared list, whereas the `[]` below copies it if another
    // record shares it. The comparison uses the fitted value, so a text that differs only beyond
    // the column's width changes nothing.
    if (values_.at(position) != value)
        values_[position] = std::move(value);
}

// Uses the key positions of this row's table for both rows, so both must belong to the same table.
// If that table has no key, the answer is true.
bool Record::hasKeyOf(const Record& other) const
{
    return std::ranges::all_of(table_->key, [&](int position) { return values_[position] == other.values_[position]; });
}

bool Record::operator==(const Record& other) const
{
    return values_ == other.values_;
}

// `Row::operator[]` picks among these overloads by the column's value type.
void Record::read(int position, QString& value) const
{
    value = firebird::asText(values_[position]);
}

void Record::read(int position, qint64& value) const
{
    value = firebird::asInteger(values_[position]);
}

void Record::read(int position, Currency& value) const
{
    value = firebird::asCurrency(values_[position]);
}

void Record::read(int position, DateTime& value) const
{
    value = firebird::asDateTime(values_[position]);
}

void Record::read(int position, QByteArray& value) const
{
    value = firebird::asBytes(values_[position]);
}

clauses::Written clauses::writtenAs(const ColumnInfo& column, Comparison how, const Value& value)
{
    // Firebird refuses a parameter wider than its column, where the answer is simply that no row has that text.
    const auto* text = std::get_if<QString>(&value);
    // Relies on `Equal` and `Different` being the first two of `Comparison`. The ordered
    // comparisons stay bound even with a text that is too wide.
    if (text && column.kind == ColumnKind::Text && text->size() > column.size && how <= Comparison::Different)
        return Written::Constant;
    const bool isZero = value == zeroOf(column.kind);
    // SQL finds NULL neither equal nor different to anything, while a row reads it as zero. So `==
    // 0` and `!= 5` must add the NULL rows, and `!= 0` must not. Key columns are left without the
    // extra test.
    const bool takesNull = (how == Comparison::Equal && isZero) || (how == Comparison::Different && !isZero);
    return takesNull && !column.isKey ? Written::BoundOrNull : Written::Bound;
}

Clause clauses::compare(const ColumnInfo& column, Comparison how, Value value)
{
    // In the order of `Comparison`, whose value is the index.
    static constexpr QStringView operators[] = {u" = ?", u" <> ?", u" < ?", u" <= ?", u" > ?", u" >= ?"};
    const Written written = writtenAs(column, how, value);
    // Only `Equal` and `Different` get here: no row equals the too wide text, and every row
    // differs from it.
    if (written == Written::Constant)
        return {how == Comparison::Equal ? u"1 = 0"_s : u"1 = 1"_s};
    const Clause comparison{column.sqlName() + operators[int(how)].toString(), {std::move(value)}};
    return written == Written::BoundOrNull ? either(comparison, isNull(column)) : comparison;
}

Clause clauses::isNull(const ColumnInfo& column)
{
    return {column.sqlName() + u" IS NULL"_s};
}

// For a width of 4 the bound is three blanks and "!". The text "  a" is above it, because its
// third character beats a blank, and four blanks are below it.
Clause clauses::notBlank(const ColumnInfo& column)
{
    // Compared as blank-padded texts, as Firebird compares them, a text of the column's width is at least this one
    // exactly when the first of its characters that is not a blank is above it: a blank sorts below '!', the next
    // character, and this bound ends where the column does. No character of its own is a blank at its end, which the
    // index's keys leave out. SQLite, which pads nothing, answers the same of texts within the width.
    return compare(column, Comparison::AtLeast, QString(std::max(column.size - 1, 0), u' ') + u'!');
}

Clause clauses::startingWith(const ColumnInfo& column, const QString& text)
{
    return like(column.sqlName(), {}, text);
}

// Both sides are upper-cased, the column by the database and the text here. An empty text gives
// "%%", which matches every row whose column is not NULL.
Clause clauses::containing(const ColumnInfo& column, const QString& text)
{
    return like(u"UPPER("_s + column.sqlName() + u')', u"%"_s, text.toUpper());
}

Clause clauses::sameKey(const Record& row)
{
    const Table& table = row.definition();
    // Without this, the clause would stay empty and so select the whole table for whatever update
    // or deletion uses it.
    if (table.key.empty())
        throw std::logic_error("a row of a table without a key cannot be addressed");
    Clause all;
    for (const int position : table.key)
        all = both(all, compare(table.columns[position], Comparison::Equal, row.values()[position]));
    return all;
}

Clause clauses::both(const Clause& a, const Clause& b)
{
    // An empty condition restricts nothing, so the other one stands alone.
    if (a.sql.isEmpty() || b.sql.isEmpty())
        return a.sql.isEmpty() ? b : a;
    return joined(a, u" AND "_s, b);
}

Clause clauses::either(const Clause& a, const Clause& b)
{
    // One side that takes all rows makes the whole alternative take all, so the other side's text
    // and values are dropped.
    return a.sql.isEmpty() || b.sql.isEmpty() ? Clause() : joined(a, u" OR "_s, b);
}

Clause clauses::any(std::span<const Clause> conditions)
{
    if (conditions.empty())
        return {u"1 = 0"_s};
    if (std::ranges::any_of(conditions, [](const Clause& c) { return c.sql.isEmpty(); }))
        return {};
    // Joined flat, as "(a OR b OR c)"; chaining `either` would nest one more pair of parentheses
    // for each condition.
    QStringList terms;
    Clause result;
    for (const Clause& condition : conditions) {
        terms += condition.sql;
        result.values.insert(result.values.end(), condition.values.begin(), condition.values.end());
    }
    result.sql = u'(' + terms.join(u" OR "_s) + u')';
    return result;
}

// An unknown condition falls to ELSE: for a NULL column, "x < 5" is unknown, the CASE gives 0, and
// "0 = 0" takes the row. Negating the empty condition takes no row.
Clause clauses::negation(const Clause& condition)
{
    // A plain NOT would drop the rows for which the condition is unknown.
    return {condition.sql.isEmpty() ? u"1 = 0"_s : u"CASE WHEN "_s + condition.sql + u" THEN 1 ELSE 0 END = 0"_s,
            condition.values};
}

Clause clauses::assign(const ColumnInfo& column, Value value)
{
    return {column.sqlName() + u" = ?"_s, {column.fit(std::move(value))}};
}

// COALESCE lets a NULL column count as 0, since NULL plus an amount would stay NULL. The database
// does the sum, so the old value need not be read first. Unlike in `assign`, the amount is not
// fitted.
Clause clauses::add(const ColumnInfo& column, Value amount)
{
    return {u"%1 = COALESCE(%1, 0) + ?"_s.arg(column.sqlName()), {std::move(amount)}};
}

Clause clauses::sort(const ColumnInfo& column, bool descending)
{
    return {descending ? column.sqlName() + u" DESC"_s : column.sqlName()};
}

QString yesNo(bool yes)
{
    return yes ? u"S"_s : u"N"_s;
}

QString newIdentifier()
{
    const std::chrono::nanoseconds now = std::chrono::system_clock::now().time_since_epoch();
    // The time fills the first 16 digits, padded with zeros so that text order is number order.
    // The last 16 digits of a random UUID tell apart calls made at the same instant.
    return (u"%1"_s.arg(now.count(), 16, 16, QChar(u'0')) + QUuid::createUuid().toString(QUuid::Id128).right(16))
        .toUpper();
}

} // namespace data
