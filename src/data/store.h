// Typed reading and writing, the same on a database transaction and on the local files. Every value is bound.
#pragma once

#include "data/row.h"

#include <functional>
#include <optional>

namespace data {

template <class R>
using Order = std::type_identity_t<std::vector<Sort<R>>>;
template <class R>
using Changes = std::type_identity_t<std::vector<Change<R>>>;

/// A column named in a list of those to read, whatever its type.
template <class R>
struct Picked {
    template <class T>
    Picked(Column<R, T> column) : position(column.position)
    {
    }
    int position;
};
template <class R>
using Picks = std::type_identity_t<std::vector<Picked<R>>>;

/// The rows of one table that a `Store::tally` counts beside those of others: those of `where`, then each of `parts`
/// among them.
struct Count {
    template <class R>
    static Count of(const Where<R>& where, const std::vector<Where<R>>& parts = {})
    {
        Count count{&R::table(), where.clause, {}};
        for (const Where<R>& part : parts)
            count.parts.push_back(part.clause);
        return count;
    }

    const Table* table;
    Clause where;
    std::vector<Clause> parts;
};

class Store {
public:
    virtual ~Store() = default;

    /// `select(VEN_SERIE == series, {VEN_DT_EMISSAO, VEN_NUMERO.descending()}, 10)`; `select<Venda>()` takes all.
    template <class R>
    std::vector<R> select(const Where<R>& where = {}, const Order<R>& order = {}, int limit = 0)
    {
        std::vector<R> rows;
        scan(R::table(), where.clause, clausesOf(order), limit,
             [&](Record& record) { static_cast<Record&>(rows.emplace_back()) = std::move(record); });
        return rows;
    }
    /// Reads only `columns`, for a list that needs few of a wide table's: the others hold what a new row holds.
    template <class R>
    std::vector<R> select(const Picks<R>& columns, const Where<R>& where, const Order<R>& order = {})
    {
        std::vector<int> positions;
        for (const Picked<R>& column : columns)
            positions.push_back(column.position);
        std::vector<R> rows;
        scan(R::table(), positions, where.clause, clausesOf(order),
             [&](Record& record) { static_cast<Record&>(rows.emplace_back()) = std::move(record); });
        return rows;
    }
    /// The first row.
    template <class R>
    std::optional<R> find(const Where<R>& where = {}, const Order<R>& order = {})
    {
        std::vector<R> rows = select(where, order, 1);
        return rows.empty() ? std::nullopt : std::optional(std::move(rows.front()));
    }
    template <class R>
    qint64 count(const Where<R>& where = {})
    {
        return countRows(R::table(), where.clause);
    }
    /// The count of the rows of `where`, and after it that of each of `parts` among them, in one statement.
    template <class R>
    std::vector<qint64> counts(const Where<R>& where, const std::vector<Where<R>>& parts)
    {
        return tally({Count::of(where, parts)});
    }
    /// The counts of each of `counts` in turn, of any tables, in one statement: each table is read as it would be
    /// alone, by its own plan.
    std::vector<qint64> tally(const std::vector<Count>& counts);
    template <class R>
    Currency sum(Column<R, Currency> column, const Where<R>& where = {})
    {
        return platform::firebird::asCurrency(aggregate(u"SUM"_s, R::table(), column.info(), where.clause));
    }

    void insert(const Record& row);
    /// Inserts the row, or replaces the one that has its key.
    void store(const Record& row);
    /// Writes the columns that differ into the row that has the key of `before`. False when there is no such row.
    bool update(const Record& before, const Record& after);
    /// `update(VEN_NUMERO == number, {VEN_SERIE.to(series), VEN_NR_CCF.cleared()})`. Returns the count of rows.
    template <class R>
    qint64 update(const Where<R>& where, const Changes<R>& changes)
    {
        return updateRows(R::table(), where.clause, clausesOf(changes));
    }
    template <class R>
    qint64 remove(const Where<R>& where)
    {
        return removeRows(R::table(), where.clause);
    }
    /// Removes the row that has this one's key.
    void remove(const Record& row);

    /// Hands over the rows of any table one by one. A `limit` of 0 takes all.
    void scan(const Table&, const Clause& where, const std::vector<Clause>& order, int limit,
              const std::function<void(Record&)>& visit);
    void scan(const Table&, std::span<const int> positions, const Clause& where, const std::vector<Clause>& order,
              const std::function<void(Record&)>& visit);
    qint64 countRows(const Table&, const Clause& where);

protected:
    enum class Dialect { Firebird, SQLite };
    explicit Store(Dialect dialect) : dialect_(dialect) {}
    Store(Store&&) = default;

    /// The result's columns are those of `columns`.
    virtual void fetch(const Clause& statement, std::span<const ColumnInfo> columns,
                       const std::function<void(Values&)>& visit) = 0;
    /// Returns the count of rows changed in `table`.
    virtual qint64 change(const Table& table, const Clause& statement) = 0;

private:
    template <class Term>
    static std::vector<Clause> clausesOf(const std::vector<Term>& terms)
    {
        std::vector<Clause> clauses;
        for (const Term& term : terms)
            clauses.push_back(term.clause);
        return clauses;
    }
    Value aggregate(const QString& function, const Table&, const ColumnInfo&, const Clause& where);
    qint64 updateRows(const Table&, const Clause& where, const std::vector<Clause>& changes);
    qint64 removeRows(const Table&, const Clause& where);

    Dialect dialect_;
};

} // namespace data
