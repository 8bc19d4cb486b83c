// The forms in which a value stands in an element, shared by the writer and the reader.
#pragma once

#include <cstdint>

namespace nfe {

enum class TTipoCampo : std::uint8_t {
    tcTexto,    ///< Trimmed.
    tcInteiro,  ///< 32 bits, with zeros in front up to the minimum size.
    tcData,     ///< YYYY-MM-DD
    tcDataHora, ///< YYYY-MM-DDTHH:NN:SS
    tcDigitos,  ///< Trimmed; anything but digits alerts, and so does an empty text.
    tcDec2,
    tcDec3,
    tcDec4,
    tcDec5,
    tcDec6,
    tcDec7,
    tcDec8,
    tcDec10,
    tcHora,             ///< HH:NN:SS
    tcDataCompacta,     ///< YYYYMMDD
    tcHoraCompacta,     ///< HHNNSS
    tcDataBarras,       ///< DD/MM/YYYY
    tcDataHoraCompacta, ///< YYYYMMDDHHNNSS
    tcLogico,           ///< "true" or "false".
    tcTextoBruto,       ///< Not trimmed.
    tcNumeroTexto,      ///< Trimmed, with zeros in front up to the minimum size.
    tcInteiro64,
    tcDec1,
};
using enum TTipoCampo;

/// 0 for a type that is not decimal.
constexpr int decimalPlaces(TTipoCampo type)
{
    if (type >= tcDec2 && type <= tcDec8)
        return 2 + static_cast<int>(type) - static_cast<int>(tcDec2);
    return type == tcDec10 ? 10 : type == tcDec1 ? 1 : 0;
}

constexpr bool isDateOrTime(TTipoCampo type)
{
    return type == tcData || type == tcDataHora || (type >= tcHora && type <= tcDataHoraCompacta);
}

} // namespace nfe
