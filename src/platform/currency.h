// Money, quantities and rates: exact, with four decimals. Texts for people are in number_format.h.
#pragma once

#include "platform/error.h"

#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string_view>

namespace platform {

enum class Rounding {
    Abnt,     ///< NBR 5891: an exact half goes to the even digit.
    HalfAway, ///< An exact half goes away from zero.
    Truncate, ///< Toward zero.
};

class OverflowError : public Error {
public:
    OverflowError() : Error(u"Valor numérico fora do limite."_s) {}
};

/// A 64-bit count of ten-thousandths. Products and quotients are worked out in 128 bits and rounded once,
/// to the decimals asked for. A result that does not fit throws `OverflowError`.
class Currency {
public:
    static constexpr int maxDecimals = 4;
    static constexpr std::int64_t scale = 10'000;

    constexpr Currency() = default;
    template <std::integral Units>
    constexpr explicit Currency(Units units)
    {
        if (__builtin_mul_overflow(units, scale, &raw_))
            throw OverflowError();
    }

    static constexpr Currency fromRaw(std::int64_t tenThousandths)
    {
        Currency value;
        value.raw_ = tenThousandths;
        return value;
    }
    /// Rounds the shortest decimal form of `value` half away from zero.
    static Currency fromDouble(double value);
    /// Reads "1.234,56", "1234,5" or "-R$ 3", as people type them. Dots must group thousands.
    static std::optional<Currency> parse(QStringView text);
    /// Reads "1234.56", as files and protocols hold it.
    static std::optional<Currency> parsePlain(QStringView text);

    constexpr std::int64_t raw() const { return raw_; }
    /// The whole part, toward zero.
    constexpr std::int64_t units() const { return raw_ / scale; }
    constexpr double toDouble() const { return static_cast<double>(raw_) / scale; }
    constexpr bool isZero() const { return raw_ == 0; }
    constexpr bool isPositive() const { return raw_ > 0; }
    constexpr bool isNegative() const { return raw_ < 0; }
    constexpr bool isWhole() const { return raw_ % scale == 0; }
    constexpr Currency abs() const { return raw_ < 0 ? -*this : *this; }

    Currency rounded(int decimals, Rounding = Rounding::Abnt) const;
    Currency times(Currency factor, int decimals = maxDecimals, Rounding = Rounding::Abnt) const;
    /// Throws `Error` when `divisor` is zero.
    Currency dividedBy(Currency divisor, int decimals = maxDecimals, Rounding = Rounding::Abnt) const;
    /// this × rate ÷ 100.
    Currency percent(Currency rate, int decimals = maxDecimals, Rounding = Rounding::Abnt) const;
    /// this × part ÷ whole. Throws `Error` when `whole` is zero.
    Currency share(Currency part, Currency whole, int decimals = maxDecimals, Rounding = Rounding::Abnt) const;

    constexpr Currency& operator+=(Currency other)
    {
        if (__builtin_add_overflow(raw_, other.raw_, &other.raw_))
            throw OverflowError();
        return *this = other;
    }
    constexpr Currency& operator-=(Currency other)
    {
        if (__builtin_sub_overflow(raw_, other.raw_, &other.raw_))
            throw OverflowError();
        return *this = other;
    }
    constexpr Currency operator-() const { return Currency() -= *this; }
    friend constexpr Currency operator+(Currency a, Currency b) { return a += b; }
    friend constexpr Currency operator-(Currency a, Currency b) { return a -= b; }
    friend constexpr Currency operator*(Currency value, std::integral auto count)
    {
        if (__builtin_mul_overflow(value.raw_, count, &value.raw_))
            throw OverflowError();
        return value;
    }
    friend constexpr auto operator<=>(Currency, Currency) = default;

private:
    std::int64_t raw_ = 0;
};

/// Rounds by ABNT NBR 5891.
inline Currency Arredonda(Currency value, int decimals = 2)
{
    return value.rounded(decimals, Rounding::Abnt);
}

std::ostream& operator<<(std::ostream&, Currency);

/// 12.34_brl, exact: the digits never pass through a floating-point number.
consteval Currency operator""_brl(const char* literal)
{
    std::int64_t digits = 0;
    std::int64_t unit = Currency::scale;
    bool inFraction = false;
    for (const char c : std::string_view(literal)) {
        if (c == '.') {
            inFraction = true;
        } else if (c != '\'') {
            digits = digits * 10 + (c - '0');
            unit /= inFraction ? 10 : 1;
            if (c < '0' || c > '9' || unit == 0)
                throw "a Currency literal is a plain number with at most four decimals";
        }
    }
    return Currency::fromRaw(digits * unit);
}

} // namespace platform

using platform::Currency;
using platform::operator""_brl;
