/*
 * Checks the typed data of a cancellation in a fixed order, stopping at the first refusal, and
 * reduces its date and time to the digits that the request carries.
 */
#include "tef/dialup/cnc.h"

#include "platform/text.h"

#include <QTime>

namespace tef::dialup {

std::optional<RecusaCNC> VerificaCNC(const DadosCNC& dados, Currency valor, QDate hoje)
{
    const QString data = platform::SomenteNumeros(dados.data);
    const QString hora = platform::SomenteNumeros(dados.hora);
    const QDate dia = QDate::fromString(data, u"ddMMyyyy"_s);
    // A blank network or NSU must stop here, since linhasDaOperacao silently leaves blank values
    // out of the CNC.
    if (dados.rede.trimmed().isEmpty())
        return RecusaCNC{CampoCNC::Rede, u"O Nome da Rede deve ser informado"_s};
    if (dados.nsu.trimmed().isEmpty())
        return RecusaCNC{CampoCNC::NSU, u"O NSU deve ser informado."_s};
    if (data.isEmpty())
        return RecusaCNC{CampoCNC::Data, u"A Data da Transação deve ser informada."_s};
    if (data.size() != 8 || !dia.isValid())
        return RecusaCNC{CampoCNC::Data, u"Data Inválida"_s};
    // Today itself passes; dia is known to be valid by now.
    if (dia > hoje)
        return RecusaCNC{CampoCNC::Data, u"A Data da Transação não pode ser maior que a Data do Sistema."_s};
    if (hora.isEmpty())
        return RecusaCNC{CampoCNC::Hora, u"A Hora da Transação deve ser informada."_s};
    if (!valor.isPositive())
        return RecusaCNC{CampoCNC::Valor, u"O Valor da Transação deve ser informado."_s};
    // Six digits alone are not enough: "24:00:00" gives 240000, which QTime rejects.
    if (hora.size() != 6 || !QTime::fromString(hora, u"HHmmss"_s).isValid())
        return RecusaCNC{CampoCNC::Hora, u"Hora Inválida"_s};
    return std::nullopt;
}

// Checks nothing itself; it strips the date as VerificaCNC does, so "25/12/2024" is both checked
// and sent as 25122024.
QString dataCNC(const QString& data)
{
    return platform::SomenteNumeros(data);
}

QString horaCNC(const QString& hora)
{
    return platform::SomenteNumeros(hora);
}

} // namespace tef::dialup
