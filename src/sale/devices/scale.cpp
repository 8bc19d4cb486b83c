/*
 * Asks the scale for a weight over its port and turns the bytes of the answer into a result in
 * kilograms. `read` waits for its answer, while `poll` collects what the previous enquiry brought
 * and asks again; both go through `exchange`, which holds the port and decodes. `weighItem` and
 * `pollWatched` turn port failures into text for the screen, and share the `ScaleWatch` that says
 * whether watching is on and which weight was last seen.
 */
#include "sale/devices/scale.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "station/settings.h"

#include <QDeadlineTimer>

namespace sale {
namespace {

// The only BalancaModelo that the constructor accepts.
constexpr int toledo = 2;
constexpr char stx = '\x02';
constexpr char etx = '\x03';
constexpr QByteArrayView enquiry = "\x05";

void logAnswer(const QByteArray& answer)
{
    try {
        platform::appendToFile(platform::besideProgram(u"TEMP\\Balanca.Txt"_s),
                               MostraCaracteresControle(answer).toLatin1() + '\n');
    } catch (const platform::FileError& error) {
        // The log is a technician's aid, and no reason to refuse a weight.
        qWarning("%s", error.what());
    }
}

} // namespace

Weighing decodeWeighing(const QByteArray& answer)
{
    using enum Weighing::Result;
    // Searching backwards from the last ETX skips older frames and an unfinished one at the tail:
    // of the frames 00500 and 01234 followed by a lone STX, it takes 01234.
    const qsizetype end = answer.lastIndexOf(etx);
    // A search from -1 would start at the last byte, so a missing ETX is handled apart.
    const qsizetype start = end < 0 ? -1 : answer.lastIndexOf(stx, end);
    if (start < 0)
        return {answer.isEmpty() ? Nothing : Garbled, {}, answer};

    const QString field = QString::fromLatin1(answer.mid(start + 1, end - start - 1)).trimmed();
    // The marks are tested before the number, since a marked field holds no weight to parse.
    for (const auto& [mark, result] : {std::pair(u'I', Unstable), {u'N', Negative}, {u'S', Overweight}}) {
        if (field.startsWith(mark))
            return {result, {}, answer};
    }
    const auto number = field.size() > 8 ? std::nullopt : Currency::parsePlain(QString(field).replace(u',', u'.'));
    if (!number)
        return {Garbled, {}, answer};
    // An empty scale that answers zero is `Nothing`, not an error.
    if (!number->isPositive())
        return {number->isZero() ? Nothing : Negative, {}, answer};
    // Digits alone are grams: "01250" gives 1.250. With a separator, as in "1,250", the number is
    // already in kilograms.
    return {Weight, platform::isDigits(field) ? number->dividedBy(1000_brl) : *number, answer};
}

QString adviceFor(Weighing::Result result)
{
    using enum Weighing::Result;
    switch (result) {
    case Overweight:
        return u"Sobrepeso !"_s;
    case Garbled:
        return u"Peso Negativo ( -9,00 ) ! \n Tente novamente ou Verifique as Configurações..."_s;
    case Negative:
        return u"Peso Negativo !"_s;
    case Unstable:
        return u"Peso Instável ! \nTente Nova Leitura..."_s;
    default:
        return u"Coloque o produto sobre a Balança...\nTimeOut !"_s;
    }
}

QString MostraCaracteresControle(const QByteArray& answer)
{
    QString text;
    for (const uchar byte : answer) {
        // Quotes and the backquote are written as numbers too. STX, "1" and ETX become "#2 1 #3 ".
        const bool prints = byte >= ' ' && byte < 127 && byte != '"' && byte != '\'' && byte != '`';
        text += (prints ? QString(QLatin1Char(static_cast<char>(byte))) : u'#' + QString::number(byte)) + u' ';
    }
    return text;
}

Scale::Scale(const station::ConfiguracaoPDV& config)
    : portName_(config.BalancaPorta), settings_(config.serialDaBalanca()), timeout_(config.BalancaTimeOut)
{
    if (config.BalancaModelo != toledo)
        throw platform::Error(u"O modelo de balança %1 não é suportado."_s.arg(config.BalancaModelo));
}

Weighing Scale::read()
{
    const Weighing weighing = exchange([&](platform::Port& port) {
        // An earlier `poll` may have left an answer unread, which would pass for the answer to
        // this enquiry.
        port.discardInput();
        port.write(enquiry, timeout_);
        QByteArray answer;
        // Each wait gets only the time that remains, so an answer in pieces does not stretch the
        // time-out. What came by then is returned, even without an ETX.
        for (const QDeadlineTimer deadline(timeout_); !answer.contains(etx) && !deadline.hasExpired();)
            answer += port.readAvailable(platform::Port::Timeout(deadline.remainingTime()));
        return answer;
    });
    logAnswer(weighing.answer);
    return weighing;
}

std::optional<Weighing> Scale::poll()
{
    const Weighing weighing = exchange([&](platform::Port& port) {
        // Reading comes before asking, so these bytes answer an earlier enquiry.
        const QByteArray answer = port.readAvailable({});
        port.write(enquiry, timeout_);
        return answer;
    });
    // An unfinished frame is dropped, and not kept for the next poll.
    return weighing.answer.contains(etx) ? std::optional(weighing) : std::nullopt;
}

Weighing Scale::exchange(const std::function<QByteArray(platform::Port&)>& talk)
{
    // The port is moved out while in use. If `talk` throws, it is closed and `port_` stays null,
    // which makes the next call open it anew.
    auto port = port_ ? std::move(port_) : platform::Port::open(portName_, timeout_, settings_);
    const QByteArray answer = talk(*port);
    port_ = std::move(port);
    return decodeWeighing(answer);
}

ScaleReading weighItem(Scale& scale, ScaleWatch& watch, bool watches)
{
    // This text stands when the scale was read but gave no weight. A port error replaces it and
    // leaves the advice empty.
    QString failure = messageOf(Abort());
    QString advice;
    try {
        const Weighing weighing = scale.read();
        // Reached only when the port did not fail, even if the result holds no weight.
        watch.isOn = watches;
        if (weighing.weight.isPositive())
            return {.weighing = weighing};
        advice = adviceFor(weighing.result);
    } catch (const platform::PortError& error) {
        failure = error.message();
    }
    return {.advice = advice, .failure = u"Erro ao ler a balança... "_s + failure};
}

ScaleReading pollWatched(Scale& scale, ScaleWatch& watch)
{
    try {
        const auto weighing = scale.poll();
        // The new weight is stored as it is compared: after a start at zero, 0.500, 0.500 and
        // 0.750 report the first and the third. A result without weight counts as zero, so
        // emptying the scale is reported once.
        if (!weighing || std::exchange(watch.weight, weighing->weight) == weighing->weight)
            return {};
        return {.weighing = weighing};
    } catch (const platform::PortError& error) {
        watch.isOn = false;
        return {.failure = u"Erro ao ler a balança... "_s + error.message()};
    }
}

} // namespace sale
