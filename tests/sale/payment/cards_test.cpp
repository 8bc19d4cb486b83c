/*
 * Checks the card rules through plain function calls on rows built in memory. A typed entry
 * becomes a card row or a refusal in typedCard, insertCard puts rows into a list in order of type,
 * and sumRefusal compares the list's total with the value to be paid. A refusal carries the field
 * to focus and the message.
 */
#include "sale/payment/cards.h"
#include "support/support.h"

using namespace sale;

namespace {

// Without a maximum the column stays unset, which the rules tell apart from a stored zero.
data::AdmCartao operatorOf(const QString& code, std::optional<int> maximum, const QString& satCode = u"03"_s)
{
    data::AdmCartao row;
    row.set(ADC_CODIGO, code).set(ADC_CODIGO_SAT, satCode).set(ADC_TIPO, u"CR"_s);
    if (maximum)
        row.set(ADC_NR_MAXIMO_PARCELAS, *maximum);
    return row;
}

data::MultiploCartao cardOf(const QString& type, Currency value)
{
    return data::MultiploCartao().set(MCA_TIPO_CARTAO, type).set(MCA_VALOR, value);
}

TEST(SeveralCards, AreRefusedAtTheFirstFieldAtFault)
{
    const data::AdmCartao upToThree = operatorOf(u"1"_s, 3);
    const data::AdmCartao unlimited = operatorOf(u"2"_s, 0);
    const data::AdmCartao withoutSat = operatorOf(u"3"_s, {}, u" "_s);
    // The operator with a blank SAT code is refused under the strict rules and accepted under the
    // plain ones.
    const CardRules plain;
    const CardRules strict{.requiresAuthorization = true, .needsOperatorSatCode = true};
    const struct {
        TypedCard typed;
        CardRules rules;
        std::optional<CardField> focus;
        QString message;
    } cases[] = {
        {{nullptr, 10_brl}, plain, CardField::Type, u"O Tipo de Cartão deve ser informado."_s},
        {{&upToThree, -1_brl}, plain, CardField::Value, u"O Valor deve ser informado."_s},
        {{&upToThree, 10_brl, u" "_s},
         strict,
         CardField::Authorization,
         u"O número da Autorização deve ser informado."_s},
        {{&upToThree, 10_brl, {}, 4},
         plain,
         CardField::Instalments,
         u"O Número de Parcelas não pode ser maior que: 3"_s},
        {{&withoutSat, 10_brl, u"9"_s}, strict, CardField::Type, u"o Código do Cartão SAT"_s},
        {{&unlimited, 10_brl, u"9"_s, 12}, strict, std::nullopt, {}},
        {{&withoutSat, 10_brl}, plain, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        const auto card = typedCard(c.typed, c.rules);
        const auto* refusal = std::get_if<CardRefusal>(&card);
        ASSERT_EQ(refusal ? std::optional(refusal->focus) : std::nullopt, c.focus) << &c - cases;
        EXPECT_THAT(refusal ? refusal->message : QString(), Has(c.message)) << &c - cases;
    }

    // The operator's code 1, its SAT code 03 and its type CR join to "103CR". Three instalments
    // are still allowed at a maximum of 3.
    const auto card = std::get<data::MultiploCartao>(typedCard({&upToThree, 10_brl, u" 77 "_s, 3}, plain));
    EXPECT_EQ(card[MCA_TIPO_CARTAO] + card[MCA_OPERACAO_CARTAO] + card[MCA_DEBITO_CREDITO], u"103CR"_s);
    EXPECT_EQ(card[MCA_NR_AUTORIZACAO], u"77"_s);
    EXPECT_EQ(card[MCA_NR_PARCELAS], 3);
}

TEST(OneCard, RefusesEveryInstalmentAtAMaximumOfZero)
{
    // With WhenNull a stored zero is a real limit, so even one instalment is too many, and only an
    // unset maximum lets 99 through. With WhenZero the zero itself means no limit.
    EXPECT_TRUE(instalmentsRefusal(operatorOf(u"1"_s, 0), 1, NoLimit::WhenNull));
    EXPECT_FALSE(instalmentsRefusal(operatorOf(u"1"_s, {}), 99, NoLimit::WhenNull));
    EXPECT_FALSE(instalmentsRefusal(operatorOf(u"1"_s, 0), 99, NoLimit::WhenZero));
    EXPECT_EQ(instalmentCount(0_brl), 1);
}

TEST(SeveralCards, GoInTypeOrderOncePerTypeAndMustAddUp)
{
    std::vector<data::MultiploCartao> cards;
    // The result is the position of the new card: type 1 goes in front of type 3, so both land at
    // 0 and the 30,00 ends at index 1.
    EXPECT_EQ(std::get<qsizetype>(insertCard(cards, cardOf(u"3"_s, 30_brl))), 0);
    EXPECT_EQ(std::get<qsizetype>(insertCard(cards, cardOf(u"1"_s, 60_brl))), 0);
    EXPECT_EQ(std::get<CardRefusal>(insertCard(cards, cardOf(u"3"_s, 10_brl))).message,
              u"Tipo de Cartão já informado."_s);
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[1][MCA_VALOR], 30_brl);

    // The cards add up to 60 + 30 = 90, which is refused against 100 and against 80 and accepted
    // only when equal.
    EXPECT_EQ(sumRefusal(cards, 100_brl),
              u"A Soma dos Valores informados ( 90,00 ) é menor que o Valor da Transação ( 100,00 )"_s);
    EXPECT_THAT(sumRefusal(cards, 80_brl).value_or(QString()), Has(u"( 90,00 ) é maior que"_s));
    EXPECT_EQ(sumRefusal(cards, 90_brl), std::nullopt);
}

} // namespace
