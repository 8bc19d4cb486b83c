// How a table is declared. Each column is written once, with its type; the row type, the typed columns, the DDL, the
// select lists and the local files all derive from that list. A new column needs a new `schemaVersion`.
#pragma once

#include "data/row.h"

namespace data::types {

template <class T>
struct ColumnType {
    using Held = T;
    ColumnInfo info;

    constexpr ColumnType required() const
    {
        ColumnType type = *this;
        type.info.isRequired = true;
        return type;
    }
    constexpr ColumnType key() const
    {
        ColumnType type = required();
        type.info.isKey = true;
        return type;
    }
    constexpr ColumnType initially(const char* text) const
    {
        ColumnType type = required();
        type.info.initial = text;
        return type;
    }
    constexpr ColumnInfo named(const char* name) const
    {
        ColumnInfo column = info;
        column.name = name;
        return column;
    }
};

constexpr ColumnType<QString> text(int width)
{
    return {{.kind = ColumnKind::Text, .size = width}};
}
/// "S" or "N".
constexpr ColumnType<QString> flag()
{
    return text(1);
}
constexpr ColumnType<QString> memo()
{
    return {{.kind = ColumnKind::Memo}};
}
/// Text that must come back byte for byte, such as a signed XML.
constexpr ColumnType<QByteArray> bytes()
{
    return {{.kind = ColumnKind::Bytes}};
}
constexpr ColumnType<qint64> integer()
{
    return {{.kind = ColumnKind::Integer}};
}
constexpr ColumnType<qint64> bigInteger()
{
    return {{.kind = ColumnKind::BigInteger}};
}
constexpr ColumnType<Currency> decimal(int digits = 18, int scale = Currency::maxDecimals)
{
    return {{.kind = ColumnKind::Decimal, .size = digits, .scale = scale}};
}
/// A date alone is its midnight, and a time alone lies on 30/12/1899.
constexpr ColumnType<DateTime> timestamp()
{
    return {{.kind = ColumnKind::Timestamp}};
}

} // namespace data::types

// Columns are part of the vocabulary of every folder above this one.
namespace data::columns {
}
using namespace data::columns;

#define ZOZ_COLUMN_POSITION(name, type) name,
#define ZOZ_TYPED_COLUMN(name, type)                                                                                   \
    inline constexpr Column<ColumnOwner, decltype(types::type)::Held> name{static_cast<int>(ColumnPosition::name)};

#define ZOZ_SCOPED_TABLE(Name, COLUMNS, scope)                                                                         \
    struct Name : Row<Name> {                                                                                          \
        static const Table& table();                                                                                   \
    };                                                                                                                 \
    namespace columns {                                                                                                \
    scope                                                                                                              \
    {                                                                                                                  \
        using ColumnOwner = Name;                                                                                      \
        enum class ColumnPosition { COLUMNS(ZOZ_COLUMN_POSITION) };                                                    \
        COLUMNS(ZOZ_TYPED_COLUMN)                                                                                      \
    }                                                                                                                  \
    }

/// Declares the row type `Name` and its columns. tables.cpp gives the table its name and its indexes.
#define ZOZ_TABLE(Name, COLUMNS) ZOZ_SCOPED_TABLE(Name, COLUMNS, inline namespace Name##Columns)
