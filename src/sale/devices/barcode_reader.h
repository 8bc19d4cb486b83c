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

/// A reader that is missing, or gets unplugged, throws nothing: it gives no codes, and `failure` says why.
class BarcodeReader {
public:
    /// The event loop calls `onInput` whenever bytes arrive.
    BarcodeReader(const station::ConfiguracaoPDV& config, std::function<void()> onInput);

    /// Empty while the reader is connected.
    const QString& failure() const { return failure_; }
    /// Opens the port anew. Not to be called from inside `onInput`.
    void reconnect(platform::Port::Timeout timeout);

    /// Whether a whole code waits to be taken. It never blocks.
    bool hasCode();
    /// The oldest whole code.
    std::optional<QString> takeCode();
    /// Forgets whatever was scanned so far.
    void discard();

private:
    void receive();

    QString portName_;
    platform::SerialSettings settings_;
    std::function<void()> onInput_;
    std::unique_ptr<platform::Port> port_;
    QString failure_;
    QByteArray suffix_;
    bool keepsSuffix_;
    /// Without a suffix, this much silence ends a code.
    std::chrono::milliseconds interval_;
    QByteArray partial_;
    QElapsedTimer silence_;
    QStringList codes_;
};

/// Keeps a serial reader in use: a lost one is tried again now and then, and each loss is told once, not at every try.
class ReaderWatch {
public:
    /// The notice of a loss when the reader has just been lost, an empty one when it has just come back, and nothing
    /// when neither happened since the last report.
    std::optional<QString> report(const BarcodeReader& reader);
    /// At each tick of the screen's clock: tries a lost reader again at every eighth, and reports.
    std::optional<QString> watch(BarcodeReader& reader, qint64 tick);

private:
    bool isLost_ = false;
};

/// The bytes that a setting such as "#13,#10" stands for; what is not such a number stands for itself.
QByteArray suffixBytes(const QString& setting);

} // namespace sale
