// The deferred means of payment, and the dated instalments into which each is split.
#pragma once

#include "sale/payment/texts.h"
#include "sale/payment/values.h"

#include <span>

namespace sale {

struct InstalmentKind {
    /// PAR_TIPO.
    QStringView code;
    QStringView name;
    PaymentField field;
    /// When its dialog is asked for without a value, and when the instalments do not add up to the value.
    QStringView lacksValue;
    wording::Twin differs;

    bool isCheque() const { return field == PaymentField::ChPre; }
};

inline constexpr InstalmentKind chequePre{u"03", u"Cheque", PaymentField::ChPre,
                                          u"O Valor do(s) Cheque(s) Pré-Datado(s) deve(m) ser informado(s).",
                                          wording::chequesDiffer};
inline constexpr InstalmentKind promissoria{u"07", u"Promissória", PaymentField::Promissoria,
                                            u"O Valor da(s) Promissória(s) deve(m) ser informada(s).",
                                            wording::notesDiffer};
inline constexpr InstalmentKind boleto{u"08", u"Boleto", PaymentField::Boleto,
                                       u"O Valor do(s) Boletos(s) deve(m) ser informado(s).", wording::boletosDiffer};
inline constexpr InstalmentKind instalmentKinds[] = {chequePre, promissoria, boleto};

/// PAR_TIPO of the row that records a cash cheque.
inline constexpr QStringView chequeVista = u"02";

using Instalments = std::vector<data::ParcelaVenda>;

/// Those of one PAR_TIPO, by due date.
Instalments instalmentsOf(const data::RegistroVenda& sale, QStringView code);
/// The other kinds' rows stay.
void replaceInstalments(data::RegistroVenda& sale, QStringView code, const Instalments& rows);
Currency sumOf(const Instalments& rows);

/// The sale's value of that kind in equal parts, due after each count of days; the last takes the odd cents.
Instalments splitIntoInstalments(const data::Venda& header, const InstalmentKind& kind, std::span<const int> days,
                                 DateTime today);

/// Whether the instalments of that kind add up to the sale's value for it.
bool VerificaValorParcelas(const data::RegistroVenda& sale, const InstalmentKind& kind);

} // namespace sale
