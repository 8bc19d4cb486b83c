#include "sale/devices/barcode_reader.h"

#include "platform/text.h"
#include "station/settings.h"

namespace sale {
namespace {

/// The keyboard waits during a try, which takes any time only on a network port.
constexpr int ticksBetweenTries = 8;
constexpr std::chrono::milliseconds patienceOfATry(100);

} // namespace

BarcodeReader::BarcodeReader(const station::ConfiguracaoPDV& config, std::function<void()> onInput)
    : portName_(config.LeitorPorta), settings_(config.serialDoLeitor()), onInput_(std::move(onInput)),
      suffix_(suffixBytes(config.LeitorSufixo)), keepsSuffix_(!config.LeitorExcluirSufixo),
      interval_(config.LeitorIntervalo)
{
    reconnect(std::chrono::seconds(2));
}

void BarcodeReader::reconnect(platform::Port::Timeout timeout)
{
    port_.reset();
    // The link to an unplugged device names nothing, and opening it would leave a file in its place.
    if (platform::portKind(portName_) == platform::PortKind::File) {
        failure_ = u"A porta %1 não existe."_s.arg(portName_);
        return;
    }
    try {
        port_ = platform::Port::open(portName_, timeout, settings_);
        port_->onInput(onInput_);
        failure_.clear();
    } catch (const platform::PortError& error) {
        failure_ = error.message();
    }
}

void BarcodeReader::receive()
{
    try {
        if (const QByteArray bytes = port_->readAvailable({}); !bytes.isEmpty()) {
            partial_ += bytes;
            silence_.start();
        }
    } catch (const platform::PortError& error) {
        failure_ = error.message();
        partial_.clear();
    }
}

bool BarcodeReader::hasCode()
{
    if (failure_.isEmpty())
        receive();
    const auto endCodeAt = [&](qsizetype end) {
        // Trimming drops the line feed of a reader that sends more than the suffix that was set.
        const QByteArray code = partial_.left(keepsSuffix_ ? end + suffix_.size() : end).trimmed();
        partial_.remove(0, end + suffix_.size());
        if (!code.isEmpty())
            codes_ << QString::fromLatin1(code);
    };
    while (!suffix_.isEmpty() && partial_.contains(suffix_))
        endCodeAt(partial_.indexOf(suffix_));
    if (suffix_.isEmpty() && !partial_.isEmpty() && silence_.hasExpired(interval_.count()))
        endCodeAt(partial_.size());
    return !codes_.isEmpty();
}

std::optional<QString> BarcodeReader::takeCode()
{
    return hasCode() ? std::optional(codes_.takeFirst()) : std::nullopt;
}

void BarcodeReader::discard()
{
    // A code that is still arriving stays whole: its tail alone could be another product's code.
    hasCode();
    codes_.clear();
}

std::optional<QString> ReaderWatch::report(const BarcodeReader& reader)
{
    const bool isLost = !reader.failure().isEmpty();
    if (std::exchange(isLost_, isLost) == isLost)
        return {};
    return isLost ? u"Erro ao Inicializar Portal Serial para o Leitor de Código de Barras "_s + reader.failure()
                  : QString();
}

std::optional<QString> ReaderWatch::watch(BarcodeReader& reader, qint64 tick)
{
    if (isLost_ && tick % ticksBetweenTries == 0)
        reader.reconnect(patienceOfATry);
    return report(reader);
}

QByteArray suffixBytes(const QString& setting)
{
    QByteArray bytes;
    for (const QString& part : QString(setting).replace(u'#', u",#"_s).split(u',', Qt::SkipEmptyParts)) {
        const auto number = part.startsWith(u'#') ? platform::parseInteger(part.mid(1)) : std::nullopt;
        bytes += number ? QByteArray(1, static_cast<char>(*number)) : part.trimmed().toLatin1();
    }
    return bytes;
}

} // namespace sale
