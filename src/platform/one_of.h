// Whether a code is among a few.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <type_traits>

namespace platform {

/// `isOneOf(cStat, {100, 150})`.
template <class Value>
constexpr bool isOneOf(const Value& value, std::initializer_list<std::type_identity_t<Value>> candidates)
{
    return std::ranges::find(candidates, value) != candidates.end();
}

} // namespace platform
