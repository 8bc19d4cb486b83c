/*
 * Converts between calendar fields and the single count of milliseconds that `DateTime` holds.
 * Reading by mask and formatting both split the mask with `tokensOf`, so they agree on what each
 * letter means and how wide it is. Both parsers gather a `Fields` array that starts at day zero
 * and let `fromFields` judge it, so an impossible date gives nothing, while the constructors
 * throw.
 */
#include "platform/date_time.h"

#include "platform/text.h"

#include <QRegularExpression>

#include <array>
#include <ostream>
#include <vector>

namespace platform {
namespace {

using std::chrono::days;

// 30/12/1899, the same day that `zeroFields` spells out; the two must change together.
constexpr QDate dayZero = QDate::fromJulianDay(2'415'019);

// The order is shared with the letters "ymdhnsz" in `tokensOf` and with the places in `Fields`.
// `Literal` comes last because it also serves as the size of that array.
enum Field { Year, Month, Day, Hour, Minute, Second, Millisecond, Literal };

struct Token {
    Field field;
    QStringView text;
};

// Cuts the mask into runs of one letter, in either case. The tokens point into the mask, which
// must outlive them.
std::vector<Token> tokensOf(QStringView mask)
{
    std::vector<Token> tokens;
    Field previous = Literal;
    while (!mask.isEmpty()) {
        const QChar letter = mask.front().toLower();
        qsizetype length = 1;
        while (length < mask.size() && mask[length].toLower() == letter)
            ++length;
        const auto index = QStringView(u"ymdhnsz").indexOf(letter);
        Field field = index < 0 ? Literal : static_cast<Field>(index);
        // `previous` ignores literals, so the colon in "hh:mm" does not hide the hour, and "mm"
        // there means minutes.
        if (field == Month && previous == Hour)
            field = Minute;
        if (field != Literal)
            previous = field;
        tokens.push_back({field, mask.left(length)});
        mask = mask.mid(length);
    }
    return tokens;
}

// "yyy" counts as four digits; other runs are as wide as they are long.
int widthOf(const Token& token)
{
    return token.field == Year && token.text.size() > 2 ? 4 : static_cast<int>(token.text.size());
}

using Fields = std::array<int, Literal>;
constexpr Fields zeroFields = {1899, 12, 30, 0, 0, 0, 0};

std::optional<DateTime> fromFields(const Fields& f)
{
    const QDate date(f[Year], f[Month], f[Day]);
    const QTime time(f[Hour], f[Minute], f[Second], f[Millisecond]);
    return date.isValid() && time.isValid() ? std::optional(DateTime(date, time)) : std::nullopt;
}

int fullYear(QStringView digits)
{
    // Two digits always fall in this century: "99" is 2099.
    return digits.toInt() + (digits.size() <= 2 ? 2000 : 0);
}

} // namespace

DateTime::DateTime(QDate date, QTime time)
{
    // An invalid `QDate` or `QTime` has no usable count, so it must be stopped before the sum.
    // Dates before day zero give a negative one.
    if (!date.isValid() || !time.isValid())
        throw ConversionError(u"Data ou hora inválida."_s);
    sinceZero_ = days(dayZero.daysTo(date)) + Duration(time.msecsSinceStartOfDay());
}

DateTime::DateTime(QTime time) : DateTime(dayZero, time) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond)
    : DateTime(QDate(year, month, day), QTime(hour, minute, second, millisecond))
{
}

std::optional<DateTime> DateTime::parse(QStringView text)
{
    // Both the date and the time are optional, so an empty text matches too. It has length zero,
    // as a failed match does, and gives nothing.
    static const QRegularExpression pattern(
        uR"(^(?:(\d\d?)/(\d\d?)/(\d{4}|\d\d)(?: +|$))?(?:(\d\d?):(\d\d?)(?::(\d\d?))?)?$)"_s);
    const auto match = pattern.match(text.trimmed().toString());
    if (match.capturedLength() == 0)
        return std::nullopt;
    const auto number = [&](int group) { return match.capturedView(group).toInt(); };
    Fields fields = zeroFields;
    // Without a date the fields stay on day zero. Groups that took no part read as 0, so "12:30"
    // has zero seconds.
    if (match.capturedLength(1) > 0)
        fields = {fullYear(match.capturedView(3)), number(2), number(1)};
    fields[Hour] = number(4);
    fields[Minute] = number(5);
    fields[Second] = number(6);
    return fromFields(fields);
}

std::optional<DateTime> DateTime::parse(QStringView text, QStringView mask)
{
    const auto tokens = tokensOf(mask);
    Fields fields = zeroFields;
    // A mask with a year but no month or day means the first: "2024" under "yyyy" is 01/01/2024,
    // not 30/12/2024.
    if (std::ranges::count(tokens, Year, &Token::field) > 0)
        fields[Month] = fields[Day] = 1;
    for (const Token& token : tokens) {
        const QStringView part = text.left(widthOf(token));
        // `left` gives a shorter piece when the text runs out, and the size shows it. Literals
        // must match exactly, case included.
        if (part.size() != widthOf(token) || (token.field == Literal ? part != token.text : !isDigits(part)))
            return std::nullopt;
        if (token.field != Literal)
            fields[token.field] = token.field == Year ? fullYear(part) : part.toInt();
        text = text.mid(part.size());
    }
    return text.isEmpty() ? fromFields(fields) : std::nullopt;
}

QDate DateTime::date() const
{
    // Floor, not truncation, keeps moments before day zero right: -1 ms is 29/12/1899 at
    // 23:59:59.999, and the time of day is never negative.
    return dayZero.addDays(std::chrono::floor<days>(sinceZero_).count());
}

QTime DateTime::time() const
{
    const auto sinceMidnight = sinceZero_ - std::chrono::floor<days>(sinceZero_);
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(sinceMidnight.count()));
}

QString DateTime::format(QStringView mask) const
{
    const QDate d = date();
    const QTime t = time();
    const Fields fields = {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
    QString text;
    for (const Token& token : tokensOf(mask)) {
        if (token.field == Literal)
            text += token.text;
        else if (token.field == Year && widthOf(token) <= 2)
            text += IntToStrZero(fields[Year] % 100, 2);
        else
            text += IntToStrZero(fields[token.field], widthOf(token));
    }
    return text;
}

std::ostream& operator<<(std::ostream& out, DateTime value)
{
    return out << value.format(u"yyyy-mm-dd hh:nn:ss.zzz").toStdString();
}

} // namespace platform
