// The types and sizes that the elements of an NF-e come in.
#pragma once

#include "nfe/xml/field_type.h"

namespace nfe::layout {

struct Format {
    TTipoCampo type;
    int min, max;
    bool isShortBefore310 = false; ///< Older layouts write it as `shortRate`.
};

constexpr Format text(int min, int max)
{
    return {tcTexto, min, max};
}

constexpr Format text(int size)
{
    return {tcTexto, size, size};
}

constexpr Format integer(int min, int max)
{
    return {tcInteiro, min, max};
}

constexpr Format integer(int size)
{
    return {tcInteiro, size, size};
}

constexpr Format digits(int size)
{
    return {tcDigitos, size, size};
}

inline constexpr Format date{tcData, 10, 10};
inline constexpr Format money{tcDec2, 1, 15};
inline constexpr Format rate{tcDec4, 1, 7, true};
inline constexpr Format shortRate{tcDec2, 1, 5};
inline constexpr Format quantity{tcDec4, 1, 16};
inline constexpr Format unitValue{tcDec4, 1, 15};

} // namespace nfe::layout
