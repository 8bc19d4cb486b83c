// A barcode reader on a serial port. One that acts as a keyboard needs nothing of this.
#pragma once

#include "platform/port.h"

#include <QElapsedTimer>
#include <QStringList>

#include <optional>

namespace station {
struct ConfiguracaoPDV;
}

namespace sale {

/// Failures throw `platform::PortError`.
class BarcodeReader {
public:
    /// The event loop calls `onInput` whenever bytes arrive.
    BarcodeReader(const station::ConfiguracaoPDV& config, std::function<void()> onInput);

    /// Whether a whole code waits to be taken. It never blocks.
    bool hasCode();
    /// The oldest whole code.
    std::optional<QString> takeCode();
    /// Forgets whatever was scanned so far.
    void discard();

private:
    std::unique_ptr<platform::Port> port_;
    QByteArray suffix_;
    bool keepsSuffix_;
    /// Without a suffix, this much silence ends a code.
    std::chrono::milliseconds interval_;
    QByteArray partial_;
    QElapsedTimer silence_;
    QStringList codes_;
};

/// The bytes that a setting such as "#13,#10" stands for; what is not such a number stands for itself.
QByteArray suffixBytes(const QString& setting);

} // namespace sale
