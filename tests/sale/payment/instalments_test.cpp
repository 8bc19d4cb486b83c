/*
 * Checks the instalment rules on rows and day lists built in memory, against a fixed day taken as
 * today. The twelve typed terms are checked field by field in leaveTerm, and termsRefusal and
 * termsOf then decide whether and how they are split. Each row is filled by withTyped, checked by
 * postRefusal when it is posted and by missingNumber before the dialog finishes. The cash cheque
 * takes a shorter path, from typed data straight to one row.
 */
#include "platform/documents.h"
#include "sale/payment/instalments.h"
#include "support/support.h"

using namespace sale;

namespace {

const DateTime today(2027, 3, 5);
// Its check digits are right; the tests below end it in 36 instead of 35 to get a number that must
// be refused.
const QString validCpf = u"11144477735"_s;

// A zero is a term not typed: {30, 60} becomes 30, 60 and ten zeros.
std::vector<int> twelve(std::initializer_list<int> typed)
{
    std::vector<int> days(typed);
    days.resize(12);
    return days;
}

// A zero is judged by what stands around it. In the first field it finishes; after 30 with nothing
// behind it, it generates; with a 60 behind it, it is a gap and restarts. A typed term must lie
// above the one before and below the next, and the twelfth generates because no field follows.
TEST(InstalmentTerms, LeavingADayMovesOnOnlyInOrder)
{
    const struct {
        std::vector<int> days;
        qsizetype position;
        bool isMovingBack;
        TermStep step;
        QString refusal;
    } cases[] = {
        {twelve({}), 0, false, TermStep::Finish, {}},
        {twelve({30}), 0, false, TermStep::Next, {}},
        {twelve({30, 30}), 1, false, TermStep::Refused, u"Informe um prazo maior que 30"_s},
        {twelve({30, 90, 60}), 1, false, TermStep::Refused,
         u"Informe um prazo menor que o próximo dia de prazo informado : 60"_s},
        {twelve({30, 0, 60}), 1, false, TermStep::Restart, {}},
        {twelve({30, 60}), 1, true, TermStep::Back, {}},
        {twelve({30, 0}), 1, false, TermStep::Generate, {}},
        {twelve({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), 11, false, TermStep::Generate, {}},
    };
    for (const auto& c : cases) {
        const TermExit exit = leaveTerm(c.days, c.position, c.isMovingBack);
        EXPECT_EQ(exit.step, c.step) << &c - cases;
        EXPECT_EQ(exit.refusal, c.refusal) << &c - cases;
    }
}

TEST(InstalmentTerms, AreSplitOnlyWhenTheyRiseFromTheFirst)
{
    EXPECT_THAT(termsRefusal(twelve({0, 30})).value_or(InstalmentRefusal{}).message,
                Has(u"Informe os dias para geração"_s));
    EXPECT_THAT(termsRefusal(twelve({30, 0, 20})).value_or(InstalmentRefusal{}).message,
                Has(u"não foram informadas corretamente"_s));
    // The gap that makes leaveTerm restart is accepted here, since the typed terms still rise, and
    // termsOf drops the zero. With 30, 0, 20 the last term falls below the first and the list is
    // refused.
    EXPECT_EQ(termsRefusal(twelve({30, 0, 60})), std::nullopt);
    EXPECT_EQ(termsOf(twelve({30, 0, 60})), (std::vector<int>{30, 60}));
}

TEST(InstalmentRows, TakeWhatWasTypedPaddedAndCountTheDays)
{
    data::ParcelaVenda row;
    row.set(PAR_DT_PARCELA, today + std::chrono::days(30)).set(PAR_NUMERO_DIAS, 30).set(PAR_VLR_PARCELA, 50_brl);
    // Repeats the row's own date and value and leaves the rest blank, so the row must come back
    // equal. Its 30 days already match its date, so counting them again changes nothing.
    const TypedInstalment untouched{row[PAR_DT_PARCELA], {}, {}, 50_brl, {}, {}};
    EXPECT_EQ(withTyped(row, untouched, today), row);

    // The days are counted again from the new date, which gives 45. Numbers lose their outer
    // blanks and are padded, so bank 1 becomes 001, while an agency with letters is kept as typed.
    const data::ParcelaVenda typed = withTyped(
        row, {today + std::chrono::days(45), u" 12 "_s, u" 111.444.777-35 "_s, 40_brl, u"1"_s, u"AB"_s}, today);
    EXPECT_EQ(typed[PAR_NUMERO_DIAS], 45);
    EXPECT_EQ(typed[PAR_NUMERO_CH], 12);
    EXPECT_EQ(typed[PAR_CNPJ_CIC], u"111.444.777-35"_s);
    EXPECT_EQ(typed[PAR_VLR_PARCELA], 40_brl);
    EXPECT_EQ(typed[PAR_BANCO], u"001"_s);
    EXPECT_EQ(typed[PAR_AGENCIA], u"AB"_s);
    // Text that is not a number gives 0, the value that missingNumber reports as a missing
    // document.
    EXPECT_EQ(documentNumber(u"1A"_s), 0);
}

TEST(InstalmentRows, AreRefusedByTheirFirstFault)
{
    data::ParcelaVenda row;
    row.set(PAR_DT_PARCELA, today + std::chrono::days(30)).set(PAR_VLR_PARCELA, 50_brl).set(PAR_NUMERO_CH, 7);
    data::ParcelaVenda other = row;
    other.set(PAR_NUMERO_CH, 8);
    // An accepted row comes back as "none", so it cannot be confused with a refusal whose message
    // is empty.
    const auto refusalOf = [&](const data::ParcelaVenda& posted, const Instalments& rows) {
        return postRefusal(rows, posted, today, false).value_or(InstalmentRefusal{u"none"_s});
    };
    EXPECT_EQ(refusalOf(data::ParcelaVenda(row).set(PAR_CNPJ_CIC, u"11144477736"_s), {row}).field,
              InstalmentField::CpfCnpj);
    EXPECT_THAT(refusalOf(data::ParcelaVenda(row).set(PAR_VLR_PARCELA, {}), {row}).message, Has(u"Valor"_s));
    // Both rows are due on the same day and differ in their number. With only the row itself in
    // the list, as in the check below, its own date is no repetition.
    EXPECT_EQ(refusalOf(row, {row, other}).message, u"Já existe uma parcela com este vencimento."_s);
    EXPECT_EQ(refusalOf(data::ParcelaVenda(row).set(PAR_CNPJ_CIC, validCpf), {row}).message, u"none"_s);

    // The due date must lie after today: today is refused and tomorrow is the first day accepted.
    EXPECT_EQ(dueDateRefusal(today, today).value_or(InstalmentRefusal{}).message,
              u"A Data de Vecimento da Parcela deve ser maior que: 05/03/2027"_s);
    EXPECT_EQ(dueDateRefusal(today + std::chrono::days(1), today), std::nullopt);
    // A blank number is refused with a message and leaves the field alone. Letters clear the field
    // and bring no message.
    const InstalmentRefusal blank = numberRefusal(InstalmentField::Bank, u" "_s).value_or(InstalmentRefusal{});
    EXPECT_EQ(blank.message, u"O número do Banco deve ser informado"_s);
    EXPECT_FALSE(blank.clearsField);
    const InstalmentRefusal letters =
        numberRefusal(InstalmentField::Agency, u"1A"_s).value_or(InstalmentRefusal{u"none"_s});
    EXPECT_EQ(letters.message, QString());
    EXPECT_TRUE(letters.clearsField);
}

// The answer names the first row at fault and its first missing field, with the document before
// the bank and the bank before the agency. Blanks count as missing, and bank and agency matter
// only when the bank is needed.
TEST(InstalmentRows, NeedTheirNumbersBeforeTheDialogFinishes)
{
    data::ParcelaVenda whole;
    whole.set(PAR_NUMERO_CH, 1).set(PAR_BANCO, u"001"_s).set(PAR_AGENCIA, u"0002"_s);
    const struct {
        Instalments rows;
        bool needsBank;
        std::optional<std::pair<qsizetype, InstalmentField>> missing;
    } cases[] = {
        {{whole, data::ParcelaVenda(whole).set(PAR_NUMERO_CH, 0)}, false, {{1, InstalmentField::Document}}},
        {{data::ParcelaVenda(whole).set(PAR_AGENCIA, u" "_s), whole}, true, {{0, InstalmentField::Agency}}},
        {{data::ParcelaVenda(whole).set(PAR_BANCO, {}).set(PAR_AGENCIA, {})}, true, {{0, InstalmentField::Bank}}},
        {{data::ParcelaVenda(whole).set(PAR_BANCO, {})}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto missing = missingNumber(c.rows, c.needsBank);
        ASSERT_EQ(missing.has_value(), c.missing.has_value()) << &c - cases;
        if (missing) {
            EXPECT_EQ(missing->row, c.missing->first) << &c - cases;
            EXPECT_EQ(missing->refusal.field, c.missing->second) << &c - cases;
        }
    }
    EXPECT_EQ(missingNumber({data::ParcelaVenda()}, false)->refusal.message,
              u"O Número do Documento deve ser informado."_s);
}

TEST(CashCheque, NeedsItsDataAndTakesTheSalesDateAndValue)
{
    data::Venda header;
    header.set(VEN_DT_EMISSAO, today).set(VEN_VLR_CH_VISTA, 100_brl);
    const auto refusalOf = [&](const TypedCheque& typed) {
        const auto cheque = cashCheque(header, typed, true);
        const auto* refusal = std::get_if<InstalmentRefusal>(&cheque);
        return refusal ? *refusal : InstalmentRefusal{u"none"_s};
    };
    EXPECT_EQ(refusalOf({u"850"_s, u"1"_s, u" "_s}).message, u"Os Dados do Cheque a Vista devem ser informados!"_s);
    EXPECT_EQ(refusalOf({u"850"_s, u"1"_s, u"77"_s, u"11144477736"_s}).field, InstalmentField::CpfCnpj);
    EXPECT_THAT(refusalOf({u"850"_s, u"AB"_s, u"77"_s}).message, Has(u"Banco"_s));

    // Only the numbers are typed. The date and the 100,00 come from the sale's header, the bank
    // and agency are padded to 001 and 0077, and the CPF loses its leading blank.
    const auto cheque = cashCheque(header, {u"850"_s, u"1"_s, u"77"_s, u" "_s + validCpf}, true);
    ASSERT_TRUE(std::holds_alternative<data::ParcelaVenda>(cheque));
    const auto& row = std::get<data::ParcelaVenda>(cheque);
    EXPECT_EQ(row[PAR_NUMERO_CH], 850);
    EXPECT_EQ(row[PAR_BANCO] + u'/' + row[PAR_AGENCIA], u"001/0077"_s);
    EXPECT_EQ(row[PAR_CNPJ_CIC], validCpf);
    EXPECT_EQ(row[PAR_DT_PARCELA], today);
    EXPECT_EQ(row[PAR_VLR_PARCELA], 100_brl);
}

} // namespace

// Each step supplies what the last refusal asked for, which shows the order of the checks: date,
// value, document, bank, agency. Today is accepted as a due date here, unlike in dueDateRefusal.
TEST(InstalmentRule, NamesWhatIsMissing)
{
    data::ParcelaVenda cheque;
    const auto refusal = [&] { return instalmentRefusal(cheque, today, true).value_or(QString()); };
    EXPECT_THAT(refusal(), Has(u"Vecimento da Parcela deve ser informada"_s));
    cheque.set(PAR_DT_PARCELA, DateTime(2027, 3, 4));
    EXPECT_THAT(refusal(), Has(u"maior ou igual a: 05/03/2027"_s));
    cheque.set(PAR_DT_PARCELA, today);
    EXPECT_THAT(refusal(), Has(u"O Valor da Parcela"_s));
    cheque.set(PAR_VLR_PARCELA, 1_brl);
    EXPECT_THAT(refusal(), Has(u"número do Documento"_s));
    // Bank "1" is refused until it is written as 001. With the last argument false, neither bank
    // nor agency is asked for.
    cheque.set(PAR_NUMERO_CH, 1).set(PAR_BANCO, u"1"_s);
    EXPECT_EQ(instalmentRefusal(cheque, today, false), std::nullopt);
    EXPECT_THAT(refusal(), Has(u"Banco"_s));
    cheque.set(PAR_BANCO, u"001"_s);
    EXPECT_THAT(refusal(), Has(u"Agência"_s));
}
