/*
 * Builds, checks and stores a sale's instalments, and judges what is typed for them without
 * showing anything itself: a refusal goes back to the caller as a value, often with the field at
 * fault, and an empty optional means acceptance. Day terms are checked first, then split into
 * dated rows, which are edited one at a time and stored in the sale. The sale keeps the rows of
 * all kinds in one list, told apart by PAR_TIPO, so reading and replacing work on one code at a
 * time. No state is kept between calls.
 */
#include "sale/payment/instalments.h"

#include "data/sale/rules.h"
#include "platform/documents.h"
#include "platform/text.h"

namespace sale {

// The first failing test decides the message, so the order here is the order in which the operator
// is asked to mend things. A due date equal to `today` passes, which cashCheque relies on.
std::optional<QString> instalmentRefusal(const data::ParcelaVenda& instalment, DateTime today, bool needsBank)
{
    if (instalment[PAR_DT_PARCELA].isZero())
        return u"A Data de Vecimento da Parcela deve ser informada."_s;
    if (instalment[PAR_DT_PARCELA] < today)
        return u"A Data de Vecimento da Parcela deve ser maior ou igual a: "_s + today.dateText();
    if (!instalment[PAR_VLR_PARCELA].isPositive())
        return u"O Valor da Parcela deve ser informado."_s;
    if (instalment[PAR_NUMERO_CH] == 0)
        return u"O número do Documento deve ser informado."_s;
    if (needsBank && instalment[PAR_BANCO].trimmed().size() != 3)
        return u"O Número do Banco deve ser informado e conter 3 dígitos."_s;
    if (needsBank && instalment[PAR_AGENCIA].trimmed().size() != 4)
        return u"O Número da Agência deve ser informado e conter 4 dígitos."_s;
    return std::nullopt;
}

Instalments instalmentsOf(const data::RegistroVenda& sale, QStringView code)
{
    // Works on a copy, so the sale's own list keeps its order and its other kinds. Rows with the
    // same due date stay in their stored order.
    Instalments rows = sale.instalments;
    std::erase_if(rows, [&](const data::ParcelaVenda& row) { return row[PAR_TIPO] != code; });
    std::ranges::stable_sort(rows, {}, [](const data::ParcelaVenda& row) { return row[PAR_DT_PARCELA]; });
    return rows;
}

// An empty `rows` just removes the kind. `rows` must not be the sale's own list, because the old
// rows are erased before the new ones are read.
void replaceInstalments(data::RegistroVenda& sale, QStringView code, const Instalments& rows)
{
    std::erase_if(sale.instalments, [&](const data::ParcelaVenda& row) { return row[PAR_TIPO] == code; });
    // Each row is taken by value: it gets the code here, whatever it carried before, and the
    // caller's rows stay as they were.
    for (data::ParcelaVenda row : rows)
        sale.instalments.push_back(row.set(PAR_TIPO, code.toString()));
}

Currency sumOf(const Instalments& rows)
{
    Currency sum;
    for (const data::ParcelaVenda& row : rows)
        sum += row[PAR_VLR_PARCELA];
    return sum;
}

// `days` needs at least one term, since its size is the divisor and the last row is corrected at
// the end. Zeros should be gone already, as termsOf leaves them out: a zero would count as one
// more part, due today.
Instalments splitIntoInstalments(const data::Venda& header, const InstalmentKind& kind, std::span<const int> days,
                                 DateTime today)
{
    const Currency amount = header[columnOf(kind.field)];
    const Currency part = amount.dividedBy(Currency(days.size()), 2, platform::Rounding::Truncate);
    Instalments rows;
    for (const int term : days) {
        data::ParcelaVenda& row = rows.emplace_back();
        row.set(PAR_NUMERO_DIAS, term).set(PAR_DT_PARCELA, today + std::chrono::days(term)).set(PAR_VLR_PARCELA, part);
        // A cheque has a number of its own, which is typed afterwards.
        if (!kind.isCheque())
            row.set(PAR_NUMERO_CH, platform::toInteger(header[VEN_NUMERO]));
    }
    // The last row takes what truncation left over, so that the rows add up exactly to the
    // header's amount. 100.00 over three terms gives parts of 33.33, which sum to 99.99, and the
    // last becomes 33.33 + 100.00 - 99.99 = 33.34.
    rows.back().set(PAR_VLR_PARCELA, part + amount - sumOf(rows));
    return rows;
}

// The comparison is exact, to the cent. A kind that is not used passes with no rows and a zero
// column, but rows left behind under a zero column fail.
bool VerificaValorParcelas(const data::RegistroVenda& sale, const InstalmentKind& kind)
{
    return sumOf(instalmentsOf(sale, kind.code)) == sale.header[columnOf(kind.field)];
}

// Decides where to go when the term at `position` is left; zero stands for an empty term. With
// {30, 0, 90}, leaving position 1 gives Restart because of the gap; with {30, 30, 0} it is
// refused, as 30 is not above the term before it.
TermExit leaveTerm(std::span<const int> days, qsizetype position, bool isMovingBack)
{
    // Past the end reads as zero, so the last position has no next term to compare with.
    const auto at = [&](qsizetype index) { return index < std::ssize(days) ? days[index] : 0; };
    const int term = at(position);
    const int next = at(position + 1);
    const bool isLast = position + 1 == std::ssize(days);
    if (position == 0 && term == 0)
        return {TermStep::Finish};
    // The first and last positions skip these comparisons and also ignore `isMovingBack`.
    if (position > 0 && !isLast) {
        if (term == 0 && next != 0)
            return {TermStep::Restart};
        if (term != 0 && term <= at(position - 1))
            return {TermStep::Refused, u"Informe um prazo maior que %1"_s.arg(at(position - 1))};
        if (next != 0 && term >= next)
            return {TermStep::Refused, u"Informe um prazo menor que o próximo dia de prazo informado : %1"_s.arg(next)};
        if (isMovingBack)
            return {TermStep::Back};
    }
    // An empty term after the first ends the typing and generates, as does the last position.
    return {term != 0 && !isLast ? TermStep::Next : TermStep::Generate};
}

// Checks the whole list, including the ends that leaveTerm does not compare. Zeros after the first
// term are skipped, so {30, 0, 60} passes while {30, 60, 60} is refused.
std::optional<InstalmentRefusal> termsRefusal(std::span<const int> days)
{
    if (days.empty() || days.front() == 0)
        return InstalmentRefusal{u"Informe os dias para geração das parcelas"_s,
                                 u"Informe os dias de prazo : [30] [60] [90] e clique em Gerar parcelas."_s};
    std::optional<int> last;
    for (const int term : days) {
        if (term == 0)
            continue;
        if (last && term <= *last)
            return InstalmentRefusal{u"As parcelas não foram informadas corretamente !"_s,
                                     u"Para informar as parcelas, digite os dias de prazo de acordo com a sequência "
                                     "numérica das parcelas. Exemplo: 01 [30] - 02 [60] - 03 [90] etc"_s};
        last = term;
    }
    return std::nullopt;
}

std::vector<int> termsOf(std::span<const int> days)
{
    std::vector<int> terms;
    std::ranges::copy_if(days, std::back_inserter(terms), [](int term) { return term != 0; });
    return terms;
}

// Text that is not all digits comes back only trimmed, so that a later check can still refuse it.
// With a width of 3, " 1 " becomes "001".
QString paddedNumber(const QString& text, int width)
{
    const QString trimmed = text.trimmed();
    return platform::isDigits(trimmed) ? platform::PreencheZerosEsquerda(trimmed, width) : trimmed;
}

// Gives 0 for text that is not a number, the value that instalmentRefusal and missingNumber treat
// as not informed.
qint64 documentNumber(const QString& text)
{
    return platform::isDigits(text.trimmed()) ? platform::toInteger(text.trimmed()) : 0;
}

std::optional<InstalmentRefusal> numberRefusal(InstalmentField field, const QString& text)
{
    if (platform::isBlank(text)) {
        const QString message = field == InstalmentField::Bank     ? u"O número do Banco deve ser informado"_s
                                : field == InstalmentField::Agency ? u"O número da agência deve ser informado."_s
                                                                   : u"O número do documento deve ser informado."_s;
        return InstalmentRefusal{message, {}, field};
    }
    // This refusal carries no message, only the field and the flag, so a caller must not expect
    // text in it.
    if (!platform::isDigits(text.trimmed()))
        return InstalmentRefusal{{}, {}, field, true};
    return std::nullopt;
}

// The document is optional: blank passes, and only a typed one has to be valid.
std::optional<InstalmentRefusal> documentRefusal(const QString& cpfCnpj)
{
    const QString trimmed = cpfCnpj.trimmed();
    if (trimmed.isEmpty() || platform::ValidaCPFCNPJ(trimmed))
        return std::nullopt;
    return InstalmentRefusal{u"CPF/CNPJ inválido."_s, {}, InstalmentField::CpfCnpj};
}

// Stricter than instalmentRefusal: a date typed for an instalment must be after `today`, not equal
// to it.
std::optional<InstalmentRefusal> dueDateRefusal(DateTime due, DateTime today)
{
    if (due.isZero())
        return InstalmentRefusal{u"A Data de Vecimento da Parcela deve ser informada"_s, {}, InstalmentField::DueDate};
    if (due <= today)
        return InstalmentRefusal{
            u"A Data de Vecimento da Parcela deve ser maior que: "_s + today.dateText(), {}, InstalmentField::DueDate};
    return std::nullopt;
}

std::optional<InstalmentRefusal> valueRefusal(Currency value)
{
    if (value.isPositive())
        return std::nullopt;
    return InstalmentRefusal{u"O Valor da Parcela deve ser informado."_s, {}, InstalmentField::Value};
}

data::ParcelaVenda withTyped(data::ParcelaVenda row, const TypedInstalment& typed, DateTime today)
{
    // Writes a column only when its value differs, so an unchanged row is not set at all.
    const auto take = [&](auto column, const auto& value) {
        if (row[column] != value)
            row.set(column, value);
    };
    // Must come before the due date is taken, since it compares with the row's old date. A cleared
    // date leaves the number of days as it was.
    if (typed.due != row[PAR_DT_PARCELA] && !typed.due.isZero())
        row.set(PAR_NUMERO_DIAS, today.date().daysTo(typed.due.date()));
    take(PAR_DT_PARCELA, typed.due);
    take(PAR_NUMERO_CH, documentNumber(typed.document));
    take(PAR_CNPJ_CIC, typed.cpfCnpj.trimmed());
    take(PAR_VLR_PARCELA, typed.value);
    take(PAR_BANCO, paddedNumber(typed.bank, bankDigits));
    take(PAR_AGENCIA, paddedNumber(typed.agency, agencyDigits));
    return row;
}

std::optional<InstalmentRefusal> postRefusal(const Instalments& rows, const data::ParcelaVenda& row, DateTime today,
                                             bool needsBank)
{
    if (auto refusal = documentRefusal(row[PAR_CNPJ_CIC]))
        return refusal;
    if (auto refusal = instalmentRefusal(row, today, needsBank))
        return InstalmentRefusal{*refusal};
    const auto dueOf = [](const data::ParcelaVenda& other) { return other[PAR_DT_PARCELA]; };
    // `rows` is expected to hold `row` already, so one match is the row itself and only a second
    // one is a duplicate.
    if (std::ranges::count(rows, row[PAR_DT_PARCELA], dueOf) > 1)
        return InstalmentRefusal{u"Já existe uma parcela com este vencimento."_s};
    return std::nullopt;
}

// Reports the first gap in row order and, within a row, document before bank before agency. Bank
// and agency are tested only for being blank; their length is left to instalmentRefusal.
std::optional<RowRefusal> missingNumber(const Instalments& rows, bool needsBank)
{
    for (qsizetype position = 0; position < std::ssize(rows); ++position) {
        const data::ParcelaVenda& row = rows[position];
        const std::tuple<bool, InstalmentField, QString> numbers[] = {
            {row[PAR_NUMERO_CH] != 0, InstalmentField::Document, u"do Documento"_s},
            {!needsBank || !platform::isBlank(row[PAR_BANCO]), InstalmentField::Bank, u"do Banco"_s},
            {!needsBank || !platform::isBlank(row[PAR_AGENCIA]), InstalmentField::Agency, u"da Agência"_s},
        };
        for (const auto& [isThere, field, what] : numbers) {
            if (!isThere)
                return RowRefusal{position, {u"O Número %1 deve ser informado."_s.arg(what), {}, field}};
        }
    }
    return std::nullopt;
}

std::variant<data::ParcelaVenda, InstalmentRefusal> cashCheque(const data::Venda& header, const TypedCheque& typed,
                                                               bool needsBank)
{
    // Bank and agency are required here even when `needsBank` is false; that flag only adds the
    // length checks further down.
    if (platform::isBlank(typed.number) || platform::isBlank(typed.bank) || platform::isBlank(typed.agency))
        return InstalmentRefusal{u"Os Dados do Cheque a Vista devem ser informados!"_s, {}, InstalmentField::Document};
    if (auto refusal = documentRefusal(typed.cpfCnpj))
        return *refusal;
    // PAR_TIPO is not set here; replaceInstalments writes it when the cheque is stored.
    data::ParcelaVenda cheque;
    cheque.set(PAR_NUMERO_CH, documentNumber(typed.number))
        .set(PAR_BANCO, paddedNumber(typed.bank, bankDigits))
        .set(PAR_AGENCIA, paddedNumber(typed.agency, agencyDigits))
        .set(PAR_CNPJ_CIC, typed.cpfCnpj.trimmed())
        .set(PAR_NUMERO_DIAS, 0)
        .set(PAR_DT_PARCELA, header[VEN_DT_EMISSAO])
        .set(PAR_VLR_PARCELA, header[VEN_VLR_CH_VISTA]);
    // The issue date serves as both due date and `today`, so only a missing date can fail the date
    // tests. A number that is not all digits became 0 above and is refused here.
    if (auto refusal = instalmentRefusal(cheque, header[VEN_DT_EMISSAO], needsBank))
        return InstalmentRefusal{*refusal};
    return cheque;
}

} // namespace sale
