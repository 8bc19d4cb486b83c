/*
 * Parses the device's bar-separated answers into typed values and converts those values to and
 * from text. `LerRetorno` splits an answer into `Campos` and picks out the codes and messages;
 * `readStatus` then reads that list by fixed position, so the answer must be parsed first. The
 * name tables serve both directions, with the ordinal of a value as its index. Unknown texts and
 * numbers are no errors here; only a status answer with too few fields throws.
 */
#include "sat/device/answers.h"

#include "platform/text.h"
#include "sat/error.h"

namespace sat {
namespace {

using Names = std::span<const QStringView>;

// Each table keeps the order of its enumerators, because an index is cast to the enum and back.
// Reordering one side alone would silently swap meanings.
constexpr QStringView lanStates[] = {u"CONECTADO", u"NAO_CONECTADO"};
constexpr QStringView batteryLevels[] = {u"ALTO", u"MEDIO", u"BAIXO"};
constexpr QStringView operatingStates[] = {u"DESBLOQUEADO", u"BLOQUEIO_SEFAZ", u"BLOQUEIO_CONTRIBUINTE",
                                           u"BLOQUEIO_AUTONOMO", u"BLOQUEIO_DESATIVACAO"};
constexpr QStringView lanKinds[] = {u"DHCP", u"PPPoE", u"IPFIX"};

QString nameOf(auto member, Names names)
{
    // A negative value becomes a huge `size_t`, so one comparison covers both ends: 7 and -1 both
    // give an empty text.
    const auto ordinal = static_cast<size_t>(member);
    return ordinal < names.size() ? names[ordinal].toString() : QString();
}

int ordinalOf(QStringView text, Names names, bool* recognised)
{
    const auto found =
        std::ranges::find_if(names, [&](QStringView name) { return platform::equalsIgnoringCase(name, text); });
    // An unknown text also returns 0, so only this flag tells it from a real first name.
    if (recognised)
        *recognised = found != names.end();
    return found == names.end() ? 0 : static_cast<int>(found - names.begin());
}

/// "yyyymmddhhnnss", or any beginning of it that holds a date.
DateTime readMoment(const QString& field)
{
    const QString text = field.trimmed();
    // A part past the end reads as 0, a valid hour but no valid month or day: "20240131" gives
    // midnight, "202401" an empty `DateTime`.
    const auto part = [&](int from, int length) { return text.mid(from, length).toInt(); };
    const QDate date(part(0, 4), part(4, 2), part(6, 2));
    const QTime time(part(8, 2), part(10, 2), part(12, 2));
    return date.isValid() && time.isValid() ? DateTime(date, time) : DateTime();
}

TEstadoOperacao readOperatingState(const QString& field)
{
    const QString text = field.trimmed();
    return platform::isDigits(text) ? TEstadoOperacao(text.toInt()) : StrToEstadoOperacao(text);
}

} // namespace

void TPdvSATResposta::LerRetorno(const QString& answer)
{
    TPdvSATResposta parsed{.MensagemRetorno = answer, .TextoRetorno = answer};
    if (!answer.isEmpty())
        parsed.Campos = answer.split(u'|');
    const QStringList& fields = parsed.Campos;
    if (fields.size() >= 2) {
        parsed.numeroSessao = fields[0].toInt();
        parsed.CodigoRetorno = fields[1].toInt();
    }

    qsizetype message = 2;
    // The optional four-digit code moves the rest back by one: "123|06000|0000|ok|0|" has its
    // message at index 3 and needs six fields. Without the code the message is at 2 and five
    // fields are enough.
    if (const QString code = fields.value(2).trimmed(); code.size() == 4 && platform::isDigits(code)) {
        parsed.CodigoAdicional = code.toInt();
        ++message;
    }
    if (fields.size() > message + 2) {
        parsed.MensagemRetorno = fields[message].trimmed();
        parsed.CodigoSEFAZ = fields[message + 1].toInt();
        parsed.MensagemSEFAZ = fields[message + 2].trimmed();
    }
    *this = std::move(parsed);
}

void readStatus(const TPdvSATResposta& resposta, TPdvSATStatus& status, TRede& rede)
{
    // Some devices leave LISTA_FINAL out, which moves everything behind it one field forward.
    constexpr qsizetype shortAnswer = 27;
    const QStringList& fields = resposta.Campos;
    if (fields.size() < shortAnswer) {
        throw EPdvSATErro(
            u"A resposta de status do SAT está incompleta: %1 campos, em vez de pelo menos %2."_s.arg(fields.size())
                .arg(shortAnswer));
    }
    const bool hasListEnd = fields.size() > shortAnswer;
    // Index of DH_CFe: with 28 fields it is 23 and the state is field 27; with 27 fields it is 22
    // and the state is field 26.
    const qsizetype tail = hasListEnd ? 23 : 22;

    rede.tipoLan = StrToTipoLan(fields[6]);
    rede.lanIP = fields[7];
    rede.lanMask = fields[9];
    rede.lanGW = fields[10];
    rede.lanDNS1 = fields[11];
    rede.lanDNS2 = fields[12];

    status = {
        .CERT_EMISSAO = readMoment(fields[tail + 2]),
        .CERT_VENCIMENTO = readMoment(fields[tail + 3]),
        .DH_ATUAL = readMoment(fields[17]),
        .DH_CFe = readMoment(fields[tail]),
        .DH_ULTIMA = readMoment(fields[tail + 1]),
        .ESTADO_OPERACAO = readOperatingState(fields[tail + 4]),
        .LAN_MAC = fields[8],
        .LISTA_FINAL = hasListEnd ? fields[22] : QString(),
        .LISTA_INICIAL = fields[21],
        .MT_TOTAL = fields[15],
        .MT_USADA = fields[16],
        .NIVEL_BATERIA = StrToNivelBateria(fields[14]),
        .NSERIE = fields[5],
        .STATUS_LAN = StrToStatusLan(fields[13]),
        .ULTIMO_CFe = fields[20],
        .VER_LAYOUT = fields[19],
        .VER_SB = fields[18],
    };
}

QString StatusLanToStr(TStatusLan status)
{
    return nameOf(status, lanStates);
}

QString NivelBateriaToStr(TNivelBateria level)
{
    return nameOf(level, batteryLevels);
}

QString EstadoOperacaoToStr(TEstadoOperacao state)
{
    return nameOf(state, operatingStates);
}

TStatusLan StrToStatusLan(QStringView text)
{
    // `ordinalOf` would give 0 for an unknown text, and 0 means connected.
    return platform::equalsIgnoringCase(text, lanStates[0]) ? TStatusLan::CONECTADO : TStatusLan::NAO_CONECTADO;
}

TNivelBateria StrToNivelBateria(QStringView text, bool* recognised)
{
    return TNivelBateria(ordinalOf(text, batteryLevels, recognised));
}

TEstadoOperacao StrToEstadoOperacao(QStringView text, bool* recognised)
{
    return TEstadoOperacao(ordinalOf(text, operatingStates, recognised));
}

TTipoLan StrToTipoLan(QStringView text, bool* recognised)
{
    return TTipoLan(ordinalOf(text, lanKinds, recognised));
}

} // namespace sat
