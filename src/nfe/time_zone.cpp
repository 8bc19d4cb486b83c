/*
 * Works out the UTC offset written behind a document's times and converts clock times between
 * offsets. `TTimeZoneConf` answers from the machine's clock, a fixed offset or a state's letters,
 * as its mode says, and `withOffset` joins that answer to the ISO text. A state's summer time is
 * computed from Sundays and Easter. The fixed offset is kept only in `tzManual`, so the mode has
 * to be set before it.
 */
#include "nfe/time_zone.h"

#include "nfe/validation.h"
#include "platform/one_of.h"
#include "platform/text.h"

namespace nfe {

using platform::isOneOf;

namespace {

QString offsetText(std::chrono::minutes offset)
{
    // The sign comes off first, since quotient and remainder of a negative count would both be
    // negative: -150 gives 2 and 30, so "-02:30".
    const auto minutes = std::abs(offset.count());
    return (offset.count() < 0 ? u'-' : u'+') + FormatarComZeros(minutes / 60, 2) + u':' +
           FormatarComZeros(minutes % 60, 2);
}

void checkOffset(const QString& offset)
{
    // Anything but two digits becomes -99, which fails both range checks below.
    const auto number = [&](int at) { return platform::isDigits(offset.mid(at, 2)) ? offset.mid(at, 2).toInt() : -99; };
    const auto require = [](bool holds, QStringView rule) {
        if (!holds)
            throw platform::Error(u"%1. Ex: -03:00"_s.arg(rule));
    };
    // Comes first because the indexing after it needs all six characters.
    require(offset.size() == 6, u"Tamanho de TimeZone deve ser 6");
    require(offset[0] == u'+' || offset[0] == u'-', u"Primeiro caractere deve ser \"+,-\"");
    require(offset[3] == u':', u"Quarto caractere deve ser \":\"");
    require(number(1) >= -11 && number(1) <= 14, u"Hora deve estar entre -11 a +14");
    require(number(4) >= 0 && number(4) <= 59, u"Minuto deve estar entre 0 a 59");
}

QDate sunday(int year, int month, int nth)
{
    const QDate first(year, month, 1);
    // 1 November 2018 was a Thursday, day 4, so the first Sunday is 7 - 4 = 3 days later, the 4th.
    // A month that starts on a Sunday, day 7, gives its own first day.
    return first.addDays(7 * nth - first.dayOfWeek());
}

QDate easter(int year)
{
    // Gauss's formula with the constants for 1900 to 2099. For 2015, a is 13 and b is 1: 22 March
    // plus 14 days is 5 April.
    const int a = (19 * (year % 19) + 24) % 30;
    const int b = (2 * (year % 4) + 4 * (year % 7) + 6 * a + 5) % 7;
    return QDate(year, 3, 22).addDays(a + b);
}

QDate summerTimeStart(int year)
{
    return year == 2018 ? sunday(year, 11, 1) : sunday(year, 10, 3);
}

/// The clocks were never put back during Carnival.
QDate summerTimeEnd(int year)
{
    // In 2015 the third Sunday, 15 February, is also 49 days before Easter, so the end moves to
    // the 22nd.
    const QDate usual = sunday(year, 2, 3);
    return usual == easter(year).addDays(-49) ? usual.addDays(7) : usual;
}

} // namespace

void TTimeZoneConf::setModoDeteccao(TTimeZoneModoDeteccao mode)
{
    // Setting `tzManual` again must not replace an offset already chosen with the machine's.
    if (mode == mode_)
        return;
    mode_ = mode;
    offset_ = mode == tzManual ? FusoHorarioSistema(*clock_) : QString();
}

void TTimeZoneConf::setTimeZoneStr(const QString& offset)
{
    if (mode_ != tzManual)
        return;
    const QString chosen = platform::orIfBlank(offset, FusoHorarioSistema(*clock_));
    // Throws before the assignment, so a malformed text leaves the earlier offset in place.
    checkOffset(chosen);
    offset_ = chosen;
}

QString TTimeZoneConf::FusoHorarioDaUF(QStringView uf, DateTime moment) const
{
    if (mode_ == tzSistema)
        return FusoHorarioSistema(*clock_);
    if (mode_ == tzManual)
        return offset_;
    if (isOneOf(uf, {u"", u"90", u"91"}))
        uf = u"DF";
    const int standard = uf == u"AC" ? -5 : isOneOf(uf, {u"AM", u"RR", u"RO", u"MT", u"MS"}) ? -4 : -3;
    return offsetText(std::chrono::hours(standard + (IsHorarioDeVerao(uf, moment) ? 1 : 0)));
}

QString TTimeZoneConf::withOffset(QStringView uf, DateTime moment) const
{
    return DataHoraToISO(moment) + FusoHorarioDaUF(uf, moment);
}

Offset offsetOf(QStringView text)
{
    text = text.trimmed();
    if (text == u"Z")
        return std::chrono::minutes(0);
    // The `min` lets an empty text through to the test below, as slicing it from 1 would be out of
    // range.
    const QString digits = text.sliced(std::min<qsizetype>(1, text.size())).toString().remove(u':');
    if (text.isEmpty() || !isOneOf(text[0], {u'+', u'-'}) || digits.size() != 4 || !platform::isDigits(digits))
        return std::nullopt;
    const int minutes = digits.first(2).toInt() * 60 + digits.sliced(2).toInt();
    return std::chrono::minutes(text[0] == u'-' ? -minutes : minutes);
}

DateTime inOffset(DateTime moment, Offset from, Offset to)
{
    // 14:20 at -03:00 shown at -02:00 moves by -120 - (-180) = 60 minutes, to 15:20. A zero moment
    // stays zero.
    return from && to && !moment.isZero() ? moment + (*to - *from) : moment;
}

QString FusoHorarioSistema(const platform::Clock& clock)
{
    return offsetText(clock.utcOffset());
}

bool IsHorarioDeVerao(QStringView uf, DateTime moment)
{
    constexpr int lastSummer = 2019;
    // A summer is named by the year in which it ends: December 2018 and January 2019 both belong
    // to 2019.
    const int summer = moment.date().year() + (moment.date().month() >= 10 ? 1 : 0);
    return isOneOf(uf, {u"MT", u"MS", u"GO", u"MG", u"ES", u"RJ", u"SP", u"PR", u"SC", u"RS", u"DF"}) && summer > 1 &&
           summer <= lastSummer && moment >= DateTime(summerTimeStart(summer - 1)) &&
           moment <= DateTime(summerTimeEnd(summer));
}

QString DataHoraToISO(DateTime moment)
{
    return moment.format(u"yyyy-mm-ddThh:nn:ss");
}

} // namespace nfe
