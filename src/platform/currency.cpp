/*
 * Does the arithmetic and reading behind `Currency`. Multiplication, division, percentages and
 * rounding all end in `quotient`, which rounds a 128-bit fraction a single time. Both parsers
 * strip the sign, split the text at their decimal mark and leave the digits to `fromDigits`, which
 * gives nothing for a value that does not fit, where arithmetic throws.
 */
#include "platform/currency.h"

#include "platform/number_format.h"
#include "platform/text.h"

#include <algorithm>
#include <limits>
#include <ostream>

namespace platform {
namespace {

using Wide = __int128;

Wide magnitude(Wide value)
{
    return value < 0 ? -value : value;
}

/// numerator ÷ denominator, in ten-thousandths, rounded once to `decimals`.
Currency quotient(Wide numerator, Wide denominator, int decimals, Rounding rounding)
{
    if (denominator == 0)
        throw Error(u"Divisão por zero."_s);
    constexpr int steps[] = {10'000, 1'000, 100, 10, 1};
    // Decimals outside 0 to 4 are taken as the nearest of the two.
    const int step = steps[std::clamp(decimals, 0, Currency::maxDecimals)];
    // Dividing by the step as well drops the unwanted decimals in the same division, so nothing is
    // rounded twice.
    const Wide divisor = magnitude(denominator) * step;
    Wide result = magnitude(numerator) / divisor;
    const Wide twiceTheRest = magnitude(numerator) % divisor * 2;

    // For two decimals, 1.2350 is 123 steps and an exact half: 123 is odd, so Abnt gives 1.24.
    // 1.2450 is 124 and a half, and stays 1.24; HalfAway makes it 1.25.
    const bool halfGoesUp = rounding == Rounding::HalfAway || result % 2 != 0;
    if (rounding != Rounding::Truncate && (twiceTheRest > divisor || (twiceTheRest == divisor && halfGoesUp)))
        ++result;
    result *= step;
    if (result > std::numeric_limits<std::int64_t>::max())
        throw OverflowError();
    // The sign returns only after rounding, so negative amounts round as the mirror image of
    // positive ones.
    return Currency::fromRaw(static_cast<std::int64_t>((numerator < 0) != (denominator < 0) ? -result : result));
}

/// "1.234.567" gives "1234567"; dots anywhere else give nothing.
std::optional<QString> withoutThousandsDots(QStringView whole)
{
    const auto groups = whole.split(u'.');
    // "1234.567" fails for its long first group, "0.123" for its leading zero and "1.23" for its
    // short last group.
    const bool grouped = !groups.first().isEmpty() && groups.first().size() <= 3 && groups.first()[0] != u'0' &&
                         std::all_of(groups.begin() + 1, groups.end(), [](auto group) { return group.size() == 3; });
    if (groups.size() > 1 && !grouped)
        return std::nullopt;
    return whole.toString().remove(u'.');
}

// Takes a leading "+" off as well, but reports only a minus.
bool takeMinus(QStringView& text)
{
    const bool minus = text.startsWith(u'-');
    if (minus || text.startsWith(u'+'))
        text = text.mid(1);
    return minus;
}

std::pair<QStringView, QStringView> splitAt(QStringView text, QChar separator)
{
    const auto position = text.indexOf(separator);
    return position < 0 ? std::pair(text, QStringView()) : std::pair(text.left(position), text.mid(position + 1));
}

std::optional<Currency> fromDigits(bool negative, QStringView whole, QStringView fraction)
{
    if (!isDigits(whole.toString().append(fraction)))
        return std::nullopt;
    Wide raw = 0;
    // Pads or cuts to four digits: "5" becomes "5000". The fifth digit alone decides the rounding,
    // so "1.23455" gives 12346 ten-thousandths.
    const QString decimals = fraction.toString().leftJustified(Currency::maxDecimals, u'0', true);
    const bool roundsUp = fraction.size() > Currency::maxDecimals && fraction[Currency::maxDecimals] >= u'5';
    for (const QChar digit : whole.toString() + decimals) {
        raw = raw * 10 + digit.digitValue();
        // Checked at each digit, so that however long the text is, `raw` cannot outgrow 128 bits.
        if (raw + roundsUp > std::numeric_limits<std::int64_t>::max())
            return std::nullopt;
    }
    raw += roundsUp;
    return Currency::fromRaw(static_cast<std::int64_t>(negative ? -raw : raw));
}

} // namespace

Currency Currency::fromDouble(double value)
{
    // Goes through decimal text, so the digits rounded are the written ones and not the binary
    // fraction. Whatever `parsePlain` refuses ends as an overflow.
    const auto result = parsePlain(formatPlain(value, maxDecimals));
    if (!result)
        throw OverflowError();
    return *result;
}

std::optional<Currency> Currency::parse(QStringView text)
{
    text = text.trimmed();
    bool negative = takeMinus(text);
    if (text.startsWith(u"R$")) {
        text = text.mid(2).trimmed();
        // The sign may stand on either side of the symbol: "-R$ 3" and "R$ -3" are equal. After a
        // first minus, a second one is left in the text.
        negative = negative || takeMinus(text);
    }
    const auto [grouped, fraction] = splitAt(text, u',');
    const auto whole = withoutThousandsDots(grouped);
    return whole ? fromDigits(negative, *whole, fraction) : std::nullopt;
}

std::optional<Currency> Currency::parsePlain(QStringView text)
{
    text = text.trimmed();
    const bool negative = takeMinus(text);
    const auto [whole, fraction] = splitAt(text, u'.');
    return fromDigits(negative, whole, fraction);
}

Currency Currency::rounded(int decimals, Rounding rounding) const
{
    return quotient(raw_, 1, decimals, rounding);
}

Currency Currency::times(Currency factor, int decimals, Rounding rounding) const
{
    // Both factors carry the scale, and dividing by the raw 10000 of `1_brl` takes one out: 20000
    // × 15000 ÷ 10000 is 30000, or 2 × 1.5 = 3.
    return share(factor, 1_brl, decimals, rounding);
}

Currency Currency::dividedBy(Currency divisor, int decimals, Rounding rounding) const
{
    return share(1_brl, divisor, decimals, rounding);
}

Currency Currency::percent(Currency rate, int decimals, Rounding rounding) const
{
    return share(rate, 100_brl, decimals, rounding);
}

Currency Currency::share(Currency part, Currency whole, int decimals, Rounding rounding) const
{
    // Widened before multiplying, since the product of two 64-bit counts needs up to 128 bits.
    return quotient(Wide(raw_) * part.raw_, whole.raw_, decimals, rounding);
}

std::ostream& operator<<(std::ostream& out, Currency value)
{
    return out << ValorComPonto(value).toStdString();
}

} // namespace platform
