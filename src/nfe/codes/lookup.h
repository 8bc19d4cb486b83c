// Between the members of an enumeration and the codes that stand for them in XML. An enumeration takes part, in any
// namespace, by declaring `CodeTable<E> codesOf(E)` beside itself.
#pragma once

#include "platform/error.h"

#include <cstdint>
#include <span>

namespace nfe {

template <class Enum>
struct Code {
    Enum member;
    QStringView text;
};

template <class Enum>
using CodeTable = std::span<const Code<Enum>>;

template <class Enum>
concept Coded = requires(Enum member)
{
    codesOf(member);
};

/// The code of the last entry with that member; empty when there is none.
template <class Enum>
QString EnumeradoToStr(Enum member, CodeTable<Enum> table)
{
    for (auto entry = table.rbegin(); entry != table.rend(); ++entry) {
        if (entry->member == member)
            return entry->text.toString();
    }
    return {};
}

/// The member of the last entry with that code, in any case but otherwise exact. An unknown code gives the member of
/// the first entry, and `ok` false.
template <class Enum>
Enum StrToEnumerado(QStringView code, CodeTable<Enum> table, bool* ok = nullptr)
{
    auto entry = table.rbegin();
    while (entry != table.rend() && entry->text.compare(code, Qt::CaseInsensitive) != 0)
        ++entry;
    if (ok)
        *ok = entry != table.rend();
    return entry != table.rend() ? entry->member : table.front().member;
}

/// Overloaded by an enumeration that is read by other codes than it is written with.
template <Coded Enum>
CodeTable<Enum> readCodesOf(Enum member)
{
    return codesOf(member);
}

template <Coded Enum>
QString toCode(Enum member)
{
    return EnumeradoToStr<Enum>(member, codesOf(member));
}

template <Coded Enum>
Enum fromCode(QStringView code, bool* ok = nullptr)
{
    return StrToEnumerado<Enum>(code, readCodesOf(Enum()), ok);
}

/// The types of the named converters: `TpAmbToStr(taProducao)`, `StrToTpAmb(u"2")`, `StrToTpAmb(text, &ok)`.
template <class Enum>
struct ToCode {
    QString operator()(Enum member) const { return toCode(member); }
};

template <class Enum>
struct FromCode {
    Enum operator()(QStringView code, bool* ok = nullptr) const { return fromCode<Enum>(code, ok); }
};

} // namespace nfe
