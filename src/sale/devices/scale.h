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

/// What the sale screen takes from the scale.
struct ScaleReading {
    /// Nothing when there is no weight to take.
    std::optional<Weighing> weighing = {};
    /// What the scale's answer means when it holds no weight.
    QString advice = {};
    /// Why no weight was taken, when one was wanted.
    QString failure = {};
};

/// The sale screen watches the scale between keys where the station asks for it. Watching stops when the scale is
/// unplugged, and starts again at the next weighing on request that the scale answers.
struct ScaleWatch {
    bool isOn = false;
    /// What watching last saw.
    Currency weight = {};
};

/// Weighs the item being sold: a weighing with a positive weight, or the advice and the failure to show.
ScaleReading weighItem(Scale& scale, ScaleWatch& watch, bool watches);

/// Between keys: a weighing whose weight differs from the last one seen, or the failure that stopped watching.
ScaleReading pollWatched(Scale& scale, ScaleWatch& watch);

} // namespace sale
