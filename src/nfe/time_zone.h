// The offset from UTC that follows each date and time of a document.
#pragma once

#include "platform/clock.h"

#include <optional>

namespace nfe {

enum class TTimeZoneModoDeteccao : std::uint8_t { tzSistema, tzPorUF, tzManual };
using enum TTimeZoneModoDeteccao;

/// A value: each writer has its own copy, so that threads share nothing.
class TTimeZoneConf {
public:
    TTimeZoneConf() = default;
    explicit TTimeZoneConf(const platform::Clock& clock) : clock_(&clock) {}

    TTimeZoneModoDeteccao ModoDeteccao() const { return mode_; }
    /// Entering `tzManual` starts from the machine's offset.
    void setModoDeteccao(TTimeZoneModoDeteccao);

    /// Empty outside `tzManual`.
    const QString& TimeZoneStr() const { return offset_; }
    /// Ignored outside `tzManual`. A blank text takes the machine's offset; a malformed one throws `Error`.
    void setTimeZoneStr(const QString& offset);

    /// "-03:00", for a state's letters at that moment.
    QString FusoHorarioDaUF(QStringView uf, DateTime moment) const;
    /// "2024-05-31T14:20:05-03:00".
    QString withOffset(QStringView uf, DateTime moment) const;

private:
    const platform::Clock* clock_ = &platform::systemClock();
    TTimeZoneModoDeteccao mode_ = tzSistema;
    QString offset_;
};

/// How far a clock time that a document gives was ahead of UTC, as the offset written behind it says; none when it
/// had none.
using Offset = std::optional<std::chrono::minutes>;
/// Reads "-03:00", "+0530" or "Z"; anything else is none.
Offset offsetOf(QStringView text);
/// The instant that `moment` shows at `from`, as a clock at `to` shows it; `moment` itself when either is none.
DateTime inOffset(DateTime moment, Offset from, Offset to);

QString FusoHorarioSistema(const platform::Clock&);
bool IsHorarioDeVerao(QStringView uf, DateTime moment);
/// "2024-05-31T14:20:05".
QString DataHoraToISO(DateTime moment);

} // namespace nfe
