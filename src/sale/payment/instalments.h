// The deferred means of payment, the dated instalments into which each is split, and the checks of what is typed
// for them.
#pragma once

#include "sale/payment/texts.h"
#include "sale/payment/values.h"

#include <span>
#include <variant>

namespace sale {

struct InstalmentKind {
    /// PAR_TIPO.
    QStringView code;
    QStringView name;
    PaymentField field;
    /// When its dialog is asked for without a value, and when the instalments do not add up to the value.
    QStringView lacksValue;
    station::Twin differs;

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

/// Where leaving a day field leads. `days` holds every field in order, an empty one as 0.
enum class TermStep { Finish, Restart, Refused, Back, Next, Generate };
struct TermExit {
    TermStep step;
    /// Why the term is out of order, when it is `Refused`; the field keeps the focus.
    QString refusal = {};
};
TermExit leaveTerm(std::span<const int> days, qsizetype position, bool isMovingBack);

/// The fields of an instalment row.
enum class InstalmentField { Document, CpfCnpj, DueDate, Value, Bank, Agency };

struct InstalmentRefusal {
    QString message;
    QString details = {};
    /// The field at fault; nothing when it is the row as a whole. A CPF or CNPJ is refused in a plain message box.
    std::optional<InstalmentField> field = {};
    /// The field is cleared without a word instead; `message` is then empty.
    bool clearsField = false;
};

/// Why the days cannot be split into instalments: the first is empty, or one is not after the one before it.
std::optional<InstalmentRefusal> termsRefusal(std::span<const int> days);
/// The days that hold a term, in field order.
std::vector<int> termsOf(std::span<const int> days);

inline constexpr int documentDigits = 6;
inline constexpr int bankDigits = 3;
inline constexpr int agencyDigits = 4;

/// With zeros up to `width` when it is a number; anything else comes back trimmed.
QString paddedNumber(const QString& text, int width);
/// PAR_NUMERO_CH of a typed document number; 0 when it is not a number.
qint64 documentNumber(const QString& text);

/// A document, bank or agency number as its field is left: blank is refused, and a text that is not a number clears
/// the field.
std::optional<InstalmentRefusal> numberRefusal(InstalmentField field, const QString& text);
/// An empty one is accepted.
std::optional<InstalmentRefusal> documentRefusal(const QString& cpfCnpj);
std::optional<InstalmentRefusal> dueDateRefusal(DateTime due, DateTime today);
std::optional<InstalmentRefusal> valueRefusal(Currency value);

/// The fields of an instalment row as typed.
struct TypedInstalment {
    DateTime due;
    QString document, cpfCnpj;
    Currency value;
    QString bank, agency;
};

/// `row` with what was typed. An untouched row comes out equal, blanks included; a new due date counts its days
/// from `today`.
data::ParcelaVenda withTyped(data::ParcelaVenda row, const TypedInstalment& typed, DateTime today);

/// Why the instalment cannot be saved; nothing when it can. `needsBank`: a cheque, with "Informa Dados Ch-Pre".
std::optional<QString> instalmentRefusal(const data::ParcelaVenda& instalment, DateTime today, bool needsBank);

/// Why `rows`, in which `row` already stands, cannot be saved; nothing when they can. `needsBank` as for
/// `instalmentRefusal`.
std::optional<InstalmentRefusal> postRefusal(const Instalments& rows, const data::ParcelaVenda& row, DateTime today,
                                             bool needsBank);

struct RowRefusal {
    qsizetype row;
    InstalmentRefusal refusal;
};
/// The first row that lacks its document number, or, with `needsBank`, its bank or agency.
std::optional<RowRefusal> missingNumber(const Instalments& rows, bool needsBank);

/// The fields of a cash cheque as typed.
struct TypedCheque {
    QString number, bank, agency, cpfCnpj;
};
/// The cash cheque's row, dated and worth as the header says, or why it cannot be saved.
std::variant<data::ParcelaVenda, InstalmentRefusal> cashCheque(const data::Venda& header, const TypedCheque& typed,
                                                               bool needsBank);

} // namespace sale
