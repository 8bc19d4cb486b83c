// The checkout's scale, on a serial port. It speaks Toledo's protocol: ENQ asks, and the weight comes in grams between
// STX and ETX.
#pragma once

#include "platform/currency.h"
#include "platform/port.h"

#include <optional>

namespace station {
struct ConfiguracaoPDV;
}

namespace sale {

struct Weighing {
    enum class Result { Weight, Nothing, Unstable, Negative, Overweight, Garbled };

    Result result = Result::Nothing;
    /// In kilograms; positive only with `Result::Weight`.
    Currency weight = {};
    QByteArray answer = {};
};

/// Reads the last frame of the scale's answer.
Weighing decodeWeighing(const QByteArray& answer);

/// What to tell the operator when there is no weight.
QString adviceFor(Weighing::Result result);

/// Each byte followed by a blank, with "#" and its number for one that does not print.
QString MostraCaracteresControle(const QByteArray& answer);

/// Opens its port at first use, and again after a failure. Failures throw `platform::PortError`.
class Scale {
public:
    /// Throws `platform::Error` for a model whose protocol it does not speak.
    explicit Scale(const station::ConfiguracaoPDV& config);

    /// Asks, and waits for the answer up to the time-out.
    Weighing read();
    /// For monitoring: asks again without waiting, and gives the answer to the last question when it has come.
    std::optional<Weighing> poll();

private:
    Weighing exchange(const std::function<QByteArray(platform::Port&)>& talk);

    QString portName_;
    platform::SerialSettings settings_;
    platform::Port::Timeout timeout_;
    std::unique_ptr<platform::Port> port_;
};

} // namespace sale
