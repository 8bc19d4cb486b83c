// Typed columns, the rows that hold their values, and the conditions and changes written with them.
#pragma once

#include "platform/firebird/value.h"

#include <QList>

#include <span>
#include <type_traits>
#include <vector>

namespace data {

using platform::firebird::Value;
using platform::firebird::Values;

enum class ColumnKind { Text, Integer, BigInteger, Decimal, Timestamp, Memo, Bytes };

struct ColumnInfo {
    const char* name = nullptr;
    ColumnKind kind = ColumnKind::Text;
    /// Characters of a text, digits of a decimal.
    int size = 0;
    int scale = 0;
    bool isKey = false;
    /// Never NULL: it holds `initial`, or else its type's zero, until it is given a value.
    bool isRequired = false;
    const char* initial = nullptr;

    QString sqlName() const { return QString::fromLatin1(name); }
    /// What the column holds once it is given `value`: a text is cut to its width, a number is rounded to its
    /// scale, and a date that is not set is NULL.
    Value fit(Value value) const;
};

struct Index {
    QString name;
    std::vector<int> columns;
    bool isUnique = false;
    /// Finds the rows whose one text column holds a given piece anywhere, whatever its case and accents. Only the local
    /// tables keep one.
    bool isWords = false;
    /// Walked from its highest key down, as when the highest number is looked for.
    bool isDescending = false;
    /// Kept by the database alone: a local file holds too few rows for it to pay.
    bool isDatabaseOnly = false;
};

struct Table {
    Table(QString name, std::span<const ColumnInfo> columns, std::vector<Index> indexes);

    /// The statement that creates the table, given how one database writes a column's name and type.
    QString creation(QString (*definitionOf)(const ColumnInfo&)) const;
    QString creation(const Index& index) const;

    QString name;
    std::span<const ColumnInfo> columns;
    std::vector<Index> indexes;
    /// Apart from `indexes`, which both kinds of store keep.
    std::vector<Index> wordIndexes;
    /// Apart from `indexes` too: the database's alone.
    std::vector<Index> databaseIndexes;
    /// Positions of the key's columns.
    std::vector<int> key;
    /// The names of all the columns, between commas.
    QString columnList;
    /// The values of a new row.
    QList<Value> blank;
};

/// A row of any table, for code that treats all tables alike. Copies share their values until one changes.
class Record {
public:
    explicit Record(const Table& table) : table_(&table), values_(table.blank) {}
    /// Takes the values as they are, without fitting them.
    Record(const Table& table, QList<Value> values) : table_(&table), values_(std::move(values)) {}

    const Table& definition() const { return *table_; }
    const QList<Value>& values() const { return values_; }
    void setValue(int position, Value value);
    bool hasKeyOf(const Record& other) const;
    bool operator==(const Record& other) const;

protected:
    void read(int position, QString& value) const;
    void read(int position, qint64& value) const;
    void read(int position, Currency& value) const;
    void read(int position, DateTime& value) const;
    void read(int position, QByteArray& value) const;

private:
    const Table* table_;
    QList<Value> values_;
};

/// A piece of SQL that both Firebird and SQLite understand, with the values of its "?".
struct Clause {
    QString sql;
    Values values;
};

enum class Comparison { Equal, Different, Less, AtMost, Greater, AtLeast };

// The untyped makers behind `Column` and `Where`.
namespace clauses {
/// How `compare` writes a comparison: every value of the same form gives the same text.
enum class Written { Bound, BoundOrNull, Constant };
Written writtenAs(const ColumnInfo&, Comparison, const Value&);
Clause compare(const ColumnInfo&, Comparison, Value);
Clause isNull(const ColumnInfo&);
Clause startingWith(const ColumnInfo&, const QString& text);
Clause notBlank(const ColumnInfo&);
Clause containing(const ColumnInfo&, const QString& text);
Clause sameKey(const Record&);
Clause both(const Clause&, const Clause&);
Clause either(const Clause&, const Clause&);
Clause any(std::span<const Clause>);
Clause negation(const Clause&);
Clause assign(const ColumnInfo&, Value);
Clause add(const ColumnInfo&, Value);
Clause sort(const ColumnInfo&, bool descending);
} // namespace clauses

/// A condition on the rows of `R`, such as `ITV_CANCELADO == u"N"_s && ITV_QTD > 1_brl`. The empty one takes all.
template <class R>
struct Where {
    Clause clause;

    Where operator&&(const Where& other) const { return {clauses::both(clause, other.clause)}; }
    Where operator||(const Where& other) const { return {clauses::either(clause, other.clause)}; }
    Where operator!() const { return {clauses::negation(clause)}; }
};

/// Any of these conditions, written once however many they are; none is false.
template <class R>
Where<R> anyOf(const std::vector<Where<R>>& conditions)
{
    std::vector<Clause> each;
    for (const Where<R>& condition : conditions)
        each.push_back(condition.clause);
    return {clauses::any(each)};
}

/// One assignment of an update, such as `VEN_SERIE.to(series)`.
template <class R>
struct Change {
    Clause clause;
};

/// One term of an ordering: a column, or `column.descending()`.
template <class R>
struct Sort {
    Clause clause;
};

/// A column of table `R` whose values are `T`. As in a row, `==` and `!=` take NULL for the type's zero.
template <class R, class T>
struct Column {
    int position;

    const ColumnInfo& info() const { return R::table().columns[position]; }

    Where<R> operator==(const T& value) const { return compare(Comparison::Equal, value); }
    Where<R> operator!=(const T& value) const { return compare(Comparison::Different, value); }
    Where<R> operator<(const T& value) const { return compare(Comparison::Less, value); }
    Where<R> operator<=(const T& value) const { return compare(Comparison::AtMost, value); }
    Where<R> operator>(const T& value) const { return compare(Comparison::Greater, value); }
    Where<R> operator>=(const T& value) const { return compare(Comparison::AtLeast, value); }
    Where<R> between(const T& first, const T& last) const { return *this >= first && *this <= last; }
    Where<R> isNull() const { return {clauses::isNull(info())}; }
    /// Holds a character above the blank, as a bound that the column's index serves from its first such text: a
    /// "greater than empty" walks the index over every empty one before it, and a "different" it cannot serve.
    Where<R> isNotBlank() const { return {clauses::notBlank(info())}; }
    /// In a local table it can use an index.
    Where<R> startingWith(const T& text) const { return {clauses::startingWith(info(), text)}; }
    /// Ignores case, and reads every row.
    Where<R> containing(const T& text) const { return {clauses::containing(info(), text)}; }

    Change<R> to(const T& value) const { return {clauses::assign(info(), value)}; }
    Change<R> cleared() const { return {clauses::assign(info(), Value())}; }
    Change<R> plus(const T& amount) const { return {clauses::add(info(), amount)}; }

    operator Sort<R>() const { return {clauses::sort(info(), false)}; }
    Sort<R> descending() const { return {clauses::sort(info(), true)}; }

private:
    Where<R> compare(Comparison how, const T& value) const { return {clauses::compare(info(), how, value)}; }
};

/// A row of table `R`, as a value. Only that table's columns compile: `row[ITV_QTD]`, `row.set(ITV_QTD, 2_brl)`.
template <class R>
class Row : public Record {
public:
    Row() : Record(R::table()) {}

    /// NULL reads as the type's zero.
    template <class T>
    T operator[](Column<R, T> column) const
    {
        T value{};
        read(column.position, value);
        return value;
    }
    /// See `ColumnInfo::fit`. Returns the row, so that calls chain.
    template <class T>
    R& set(Column<R, T> column, std::type_identity_t<T> value)
    {
        setValue(column.position, std::move(value));
        return static_cast<R&>(*this);
    }
    /// Back to what a new row holds: NULL, unless the column is required.
    template <class T>
    R& clear(Column<R, T> column)
    {
        setValue(column.position, Value());
        return static_cast<R&>(*this);
    }
    template <class T>
    bool isNull(Column<R, T> column) const
    {
        return platform::firebird::isNull(values()[column.position]);
    }

    /// Selects the stored row that has this one's key.
    Where<R> sameKey() const { return {clauses::sameKey(*this)}; }
};

/// "S" or "N".
QString yesNo(bool yes);

/// 32 characters that no other call gives, and that sort in the order of the calls.
QString newIdentifier();

} // namespace data
