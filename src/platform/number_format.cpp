/*
 * Turns amounts and doubles into text by way of decimal digits. `Digits` splits a value into sign,
 * whole and fraction, `Layout` reads one section of a mask, and `format()` joins them: it picks a
 * section by sign, rounds to that section's decimals and then looks for zero, since rounding can
 * produce one. The plain forms use no mask; for a `Currency` the plain form works on the raw
 * integer and has to round just as `Digits::round()` does.
 */
#include "platform/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace platform {
namespace {

/// A number as decimal digits, which is the only form in which rounding means what people expect.
struct Digits {
    bool negative = false;
    std::string whole;
    std::string fraction;

    explicit Digits(Currency value) : negative(value.isNegative())
    {
        whole = std::to_string(std::abs(value.units()));
        // Adding the scale keeps leading zeros: a remainder of 50 becomes 10050, and without its
        // first digit "0050".
        fraction = std::to_string(Currency::scale + std::abs(value.raw() % Currency::scale)).substr(1);
    }

    explicit Digits(double value) : negative(value < 0)
    {
        if (!std::isfinite(value))
            throw OverflowError();
        std::array<char, 400> buffer; // The longest fixed form of a double has 326 characters.
        // Without a precision this gives the shortest digits that read back as the same double, so
        // 1.005 rounds to 1.01 at two decimals although its binary value lies slightly below.
        const char* end = std::to_chars(buffer.begin(), buffer.end(), std::abs(value), std::chars_format::fixed).ptr;
        const std::string_view text(buffer.data(), end);
        const auto point = text.find('.');
        whole = text.substr(0, point);
        fraction = point == text.npos ? "" : text.substr(point + 1);
    }

    bool isZero() const { return (whole + fraction).find_first_not_of('0') == std::string::npos; }

    void round(size_t decimals)
    {
        // The first dropped digit alone decides. With 9.995 at two decimals the carry turns "99"
        // into "00" and "9" into "0", and the "1" inserted at the end makes it 10.00.
        bool carry = fraction.size() > decimals && fraction[decimals] >= '5';
        fraction.resize(decimals, '0');
        for (std::string* part : {&fraction, &whole}) {
            for (auto digit = part->rbegin(); carry && digit != part->rend(); ++digit) {
                carry = *digit == '9';
                *digit = carry ? '0' : static_cast<char>(*digit + 1);
            }
        }
        if (carry)
            whole.insert(0, 1, '1');
        // -0.004 at two decimals is plain zero and loses its sign.
        negative = negative && !isZero();
    }
};

/// One section of a mask.
struct Layout {
    QStringView prefix, suffix;
    qsizetype minWhole = 0, minDecimals = 0, maxDecimals = 0;
    bool grouped = false;
    bool hasDigits = false;

    explicit Layout(QStringView mask)
    {
        const auto isPattern = [](QChar c) { return QStringView(u"0#.,").contains(c); };
        const auto first = std::find_if(mask.begin(), mask.end(), isPattern);
        const auto last = std::find_if_not(first, mask.end(), isPattern);
        prefix = {mask.begin(), first};
        suffix = {last, mask.end()};
        hasDigits = first != last;

        const auto point = std::find(first, last, u'.');
        grouped = std::find(first, point, u',') != point;
        // Counts digit places from the first "0" on, so "#,##0" asks for one whole digit and
        // "0,000" for four.
        minWhole = std::count_if(std::find(first, point, u'0'), point, [](QChar c) { return c != u','; });
        const QStringView decimals(point == last ? last : point + 1, last);
        maxDecimals = decimals.size();
        // "0.0##" writes one to three decimals; without a "0" the index is -1 and the minimum 0.
        minDecimals = decimals.lastIndexOf(u'0') + 1;
    }

    QString write(const Digits& rounded) const
    {
        // A lone zero counts as no digits, so "#.00" writes 0.5 as ",50" while "0.00" pads it to
        // "0,50".
        QString whole =
            QString::fromStdString(rounded.whole == "0" ? "" : rounded.whole).rightJustified(minWhole, u'0');
        // Goes from right to left, so a new dot does not shift the positions still to come:
        // 1234567 becomes 1234.567, then 1.234.567.
        for (auto position = whole.size() - 3; grouped && position > 0; position -= 3)
            whole.insert(position, u'.');
        QString fraction = QString::fromStdString(rounded.fraction);
        while (fraction.size() > minDecimals && fraction.endsWith(u'0'))
            fraction.chop(1);
        const QString number = fraction.isEmpty() ? whole : whole + u',' + fraction;
        return prefix.toString().append(hasDigits ? number : QString()).append(suffix);
    }
};

QString format(Digits digits, QStringView mask)
{
    const auto sections = mask.split(u';');
    const auto has = [&](qsizetype section) { return section < sections.size() && !sections[section].isEmpty(); };
    const bool ownNegative = digits.negative && has(1);

    const Layout layout(sections[ownNegative ? 1 : 0]);
    digits.round(layout.maxDecimals);
    if (digits.isZero())
        return Layout(sections[has(2) ? 2 : 0]).write(digits);
    // A negative section shows the sign in its own text; the first section needs one put before
    // it.
    return digits.negative && !ownNegative ? u'-' + layout.write(digits) : layout.write(digits);
}

QString plain(Digits digits, int decimals)
{
    digits.round(std::max(decimals, 0));
    return QString::fromStdString((digits.negative ? "-" : "") + digits.whole + (decimals > 0 ? "." : "") +
                                  digits.fraction);
}

} // namespace

QString formatDecimal(Currency value, int decimals)
{
    return formatNumber(value, u",0."_s + QString(decimals, u'0'));
}

QString formatNumber(Currency value, QStringView mask)
{
    return format(Digits(value), mask);
}

QString formatNumber(double value, QStringView mask)
{
    return format(Digits(value), mask);
}

QString formatPlain(Currency value, int decimals)
{
    // A document writes thousands of amounts, which whole numbers give exactly and without building texts.
    constexpr int places = 4;
    static_assert(Currency::scale == 10'000);
    const int kept = std::clamp(decimals, 0, places);
    // At two decimals both become 100: raw 12350 gives (12350 + 50) / 100 = 124, written as 1.24.
    quint64 unit = 1, dropped = 1;
    for (int place = 0; place < places; ++place)
        (place < kept ? unit : dropped) *= 10;
    const std::int64_t raw = value.raw();
    // Negating as unsigned also holds for the lowest 64-bit value, which has no positive
    // counterpart.
    const quint64 magnitude = raw < 0 ? 0 - static_cast<quint64>(raw) : static_cast<quint64>(raw);
    // Half away from zero, as the digits round.
    const quint64 rounded = (magnitude + dropped / 2) / dropped;

    std::array<char, 32> text;
    char* end = text.data();
    if (raw < 0 && rounded != 0)
        *end++ = '-';
    end = std::to_chars(end, text.end(), rounded / unit).ptr;
    if (decimals > 0) {
        *end++ = '.';
        // Filled from the last place back, so a remainder of 5 at two decimals becomes "05".
        quint64 fraction = rounded % unit;
        for (int place = kept; place-- > 0; fraction /= 10)
            end[place] = static_cast<char>('0' + fraction % 10);
        end += kept;
    }
    return QString::fromLatin1(text.data(), end - text.data()) + QString(std::max(decimals - places, 0), u'0');
}

QString formatPlain(double value, int decimals)
{
    return plain(Digits(value), decimals);
}

QString ValorComPonto(Currency value)
{
    // The mask asks for no grouping, so the one comma to replace is the decimal one.
    return formatNumber(value, u"0.####").replace(u',', u'.');
}

} // namespace platform
