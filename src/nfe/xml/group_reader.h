// Reads fiscal XML by tolerant text search: groups are cut out level by level, and fields are read from the group
// cut last. What is absent reads as empty or zero.
#pragma once

#include "nfe/codes/lookup.h"
#include "nfe/time_zone.h"
#include "nfe/xml/field_type.h"
#include "platform/currency.h"
#include "platform/date_time.h"

#include <array>
#include <functional>

namespace nfe {

/// The trimmed text of an element or attribute: without the marks of its CDATA section, or else with its character
/// references decoded, each once. A malformed reference stays as it is.
QString DecodificarTextoXML(QStringView text);

class TLeitor {
public:
    TLeitor() = default;
    explicit TLeitor(const QString& xml) : Arquivo(xml), Grupo(xml) {}

    QString Arquivo;
    QString Grupo;                 ///< Where fields and attributes are read from.
    bool FloatIsIntString = false; ///< Decimals come without a separator: 1234 is 12.34.

    /// Throws `FileError`.
    void CarregarArquivo(const QString& path);

    /// Cuts the `item`-th group of that name (in that case) out of the group of the level below, or at level 1 out of
    /// `Arquivo`. When there is none, the result and `Grupo` are empty but the level keeps its former group, so
    /// descend only after a cut that succeeded. Levels run from 1 to 10.
    QString rExtrai(int nivel, QStringView TagInicio, QStringView TagFim = {}, int item = 1);
    /// Whether `rExtrai` cuts the group.
    bool enter(int nivel, QStringView tag) { return !rExtrai(nivel, tag).isEmpty(); }
    /// Cuts each group of that name in turn, in one pass over the text.
    void forEach(int nivel, QStringView tag, const std::function<void()>& visit);
    /// Cuts at level 1 each `det` that stands before `total`, and gives its nItem. Throws `ConversionError` when that
    /// is not a number.
    void forEachItem(const std::function<void(int nItem)>& visit);

    /// The first element of that name, in any case; absent when it only comes after `TAGparada`. Gives a QString, an
    /// int, a qint64, a DateTime (or throws `ConversionError`), a Currency for up to four decimals, or else a double.
    template <TTipoCampo Tipo>
    auto rCampo(QStringView TAG, QStringView TAGparada = {}) const
    {
        const QStringView text = content(TAG, TAGparada);
        if constexpr (Tipo == tcTexto)
            return DecodificarTextoXML(text);
        else if constexpr (Tipo == tcDigitos)
            return text.toString();
        else if constexpr (Tipo == tcInteiro)
            return digitsOf(text).toInt();
        else if constexpr (Tipo == tcInteiro64)
            return digitsOf(text).toLongLong();
        else if constexpr (isDateOrTime(Tipo))
            return toDateTime(text, Tipo);
        else if constexpr (decimalPlaces(Tipo) > Currency::maxDecimals)
            return toReal(text, decimalPlaces(Tipo));
        else if constexpr (decimalPlaces(Tipo) > 0)
            return toCurrency(text, decimalPlaces(Tipo));
        else
            return refuseType(TAG, text);
    }

    /// The offset written behind a date-time "YYYY-MM-DDTHH:NN:SS", which `rCampo` leaves aside.
    Offset rOffset(QStringView TAG, QStringView TAGparada = {}) const;

    /// `rCampo` with the type that suits the target; a DateTime is read as `tcData`.
    void read(QStringView TAG, QString& target) const { target = rCampo<tcTexto>(TAG); }
    void read(QStringView TAG, int& target) const { target = rCampo<tcInteiro>(TAG); }
    void read(QStringView TAG, Currency& target) const { target = rCampo<tcDec2>(TAG); }
    void read(QStringView TAG, double& target) const { target = rCampo<tcDec10>(TAG); }
    void read(QStringView TAG, DateTime& target) const { target = rCampo<tcData>(TAG); }
    template <Coded Enum>
    void read(QStringView TAG, Enum& target) const
    {
        target = fromCode<Enum>(rCampo<tcTexto>(TAG));
    }

    /// The first attribute of that name ("versao", "Id=", "Reference URI="), from `Tag` on when that is found.
    QString rAtributo(QStringView Atributo, QStringView Tag = {}) const;
    /// The CNPJ element, or the CPF element when that is blank.
    QString rCampoCNPJCPF(QStringView TAGparada = {}) const;

private:
    QString parentOf(int nivel) const;
    void hold(int nivel, QStringView group);
    QStringView content(QStringView tag, QStringView stopTag) const;
    QString plainDecimal(QStringView text, int places) const;
    Currency toCurrency(QStringView text, int places) const;
    double toReal(QStringView text, int places) const;
    static QString digitsOf(QStringView text);
    static DateTime toDateTime(QStringView text, TTipoCampo);
    [[noreturn]] static QString refuseType(QStringView tag, QStringView text);

    std::array<QString, 10> Niveis_;
};

} // namespace nfe
