/*
 * Lists card and ticket operators, turns a choice or typed fields into the data to be recorded,
 * and checks instalments, authorisation and totals. Apart from `listOperators`, which shows
 * messages, the checks return a refusal with its text, and for a single card also the field to
 * focus, so the dialogs decide how to present it. `typedCard` builds a row, `insertCard` places it
 * in a list kept in type order, and `sumOf` supplies the rounded total behind both comparisons
 * with the sale.
 */
#include "sale/payment/cards.h"

#include "data/tdmxml.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "station/fiscal_mode.h"
#include "station/tg.h"

namespace sale {

CardOperators listOperators(station::TG& g, OperatorKind kind)
{
    const QString noTerm = u"000"_s;
    auto wanted = ADC_ATIVO == u"S"_s && ADC_CARTAO == data::yesNo(kind != OperatorKind::Ticket);
    // The term separates the kinds: "000" is debit and any other is credit. Tickets are never
    // filtered by term.
    if (g.config.PermiteFiltrarCartoes && kind != OperatorKind::Ticket)
        wanted = wanted && (kind == OperatorKind::Debit ? ADC_PRAZO == noTerm : ADC_PRAZO != noTerm);

    CardOperators operators = g.DMXML.CDS_ADMCARTAO.select(wanted, {ADC_CODIGO});
    // The empty list is still returned after the messages, so a caller must handle it.
    if (operators.empty()) {
        g.prompts.ExibeMensagem(u"Não Existem Tipos de Cartão/Ticket Cadastrados."_s);
        g.prompts.ExibeMensagem(u"Para realizar vendas no Cartão/Ticket realize o Cadastro das Operadoras de "
                                "Cartão/Ticket e Prazos em TABELAS > OPERADORAS DA CARTÃO"_s);
    }
    return operators;
}

CartaoSelecionado selectOperator(const data::AdmCartao& chosen, const QString& authorization, int instalments)
{
    const auto number = platform::parseInteger(authorization);
    // "123456" is stored as "0000123456", while text that is not a number, such as "AB12", is only
    // trimmed.
    const QString stored = number ? platform::IntToStrZero(*number, 10) : authorization.trimmed();

    CartaoSelecionado choice;
    choice.operatorCode = chosen[ADC_CODIGO_ZEL];
    choice.kind = chosen[ADC_TIPO];
    choice.instalments = instalments;
    // Fills either the card fields or the other ones, never both. For a ticket the administrator
    // and SAT codes stay empty.
    if (chosen[ADC_CARTAO] == u"S") {
        choice.cardName = chosen[ADC_NOME_ZEL];
        choice.cardAuthorization = stored;
        choice.administratorCode = chosen[ADC_CODIGO];
        choice.satCode = chosen[ADC_CODIGO_SAT];
    } else {
        choice.otherName = chosen[ADC_NOME_ZEL];
        choice.otherAuthorization = stored;
    }
    return choice;
}

CardRules cardRulesOf(const station::TG& g)
{
    // Gathers the configuration and the fiscal mode into plain values, so the checks below need no
    // `station::TG`.
    return {.requiresAuthorization = g.config.ObrigatorioAutorizacaoCartao,
            .needsOperatorSatCode = g.fiscalMode().rules().needsOperatorSatCode};
}

int instalmentCount(Currency typed)
{
    // An empty or zero field therefore counts as one payment.
    return std::max(1, static_cast<int>(typed.units()));
}

std::optional<CardRefusal> authorizationRefusal(const CardRules& rules, const QString& authorization)
{
    // Only presence is checked, not format; spaces alone count as missing.
    if (!rules.requiresAuthorization || !platform::isBlank(authorization))
        return std::nullopt;
    return CardRefusal{u"O número da Autorização deve ser informado."_s,
                       u"O número da autorização é impresso no comprovante de débito."_s, CardField::Authorization};
}

std::optional<CardRefusal> instalmentsRefusal(const data::AdmCartao& chosen, int instalments, NoLimit noLimit)
{
    // `noLimit` decides what a maximum of 0 means. For one instalment, `WhenNull` refuses it and
    // `WhenZero` lets it pass. With a maximum of 3, both accept 3 and refuse 4.
    const bool isLimited =
        noLimit == NoLimit::WhenNull ? !chosen.isNull(ADC_NR_MAXIMO_PARCELAS) : chosen[ADC_NR_MAXIMO_PARCELAS] > 0;
    if (!isLimited || instalments <= chosen[ADC_NR_MAXIMO_PARCELAS])
        return std::nullopt;
    return CardRefusal{u"O Número de Parcelas não pode ser maior que: %1"_s.arg(chosen[ADC_NR_MAXIMO_PARCELAS]),
                       {},
                       CardField::Instalments};
}

std::variant<data::MultiploCartao, CardRefusal> typedCard(const TypedCard& typed, const CardRules& rules)
{
    // The type is checked first because the later checks read its row. Only the first failure is
    // reported.
    if (!typed.type)
        return CardRefusal{u"O Tipo de Cartão deve ser informado."_s, {}, CardField::Type};
    if (!typed.value.isPositive())
        return CardRefusal{u"O Valor deve ser informado."_s, {}, CardField::Value};
    if (auto refusal = authorizationRefusal(rules, typed.authorization))
        return *refusal;
    const data::AdmCartao& chosen = *typed.type;
    if (auto refusal = instalmentsRefusal(chosen, typed.instalments, NoLimit::WhenZero))
        return *refusal;
    // The focus goes to the type, because the missing code belongs to the operator's record and
    // not to anything typed here.
    if (rules.needsOperatorSatCode && platform::isBlank(chosen[ADC_CODIGO_SAT])) {
        return CardRefusal{u"o Código do Cartão SAT ( Operadora SAT ) deve ser informado no Varesso. "
                           "Tabela de Operadora de Cartão. "_s,
                           {},
                           CardField::Type};
    }
    // The authorisation is only trimmed here, without the ten-digit padding of `selectOperator`:
    // "123" stays "123".
    return data::MultiploCartao()
        .set(MCA_TIPO_CARTAO, chosen[ADC_CODIGO])
        .set(MCA_OPERACAO_CARTAO, chosen[ADC_CODIGO_SAT])
        .set(MCA_DEBITO_CREDITO, chosen[ADC_TIPO])
        .set(MCA_VALOR, typed.value)
        .set(MCA_NR_AUTORIZACAO, typed.authorization.trimmed())
        .set(MCA_NR_PARCELAS, typed.instalments);
}

std::variant<qsizetype, CardRefusal> insertCard(std::vector<data::MultiploCartao>& cards,
                                                const data::MultiploCartao& card)
{
    const auto typeOf = [](const data::MultiploCartao& row) { return row[MCA_TIPO_CARTAO]; };
    // The binary search needs `cards` already sorted by type. It finds the first row whose type is
    // not below the new one, so a duplicate can only be at that place. With "01" and "03" present,
    // "02" goes to position 1.
    const auto place = std::ranges::lower_bound(cards, typeOf(card), {}, typeOf);
    if (place != cards.end() && typeOf(*place) == typeOf(card))
        return CardRefusal{u"Tipo de Cartão já informado."_s, {}, CardField::Type};
    // Taken before inserting, since `insert` can invalidate the iterator `place`.
    const qsizetype position = place - cards.begin();
    cards.insert(place, card);
    return position;
}

Currency sumOf(const std::vector<data::MultiploCartao>& cards)
{
    Currency sum;
    for (const data::MultiploCartao& card : cards)
        sum += card[MCA_VALOR];
    // Rounds the total once, not each card. No cards give zero.
    return Arredonda(sum);
}

std::optional<QString> sumRefusal(const std::vector<data::MultiploCartao>& cards, Currency amount)
{
    const Currency sum = sumOf(cards);
    // The comparison is exact, so `amount` must be rounded as `sumOf` rounds. Cards of 60 and 30
    // against 100 are refused as "menor".
    if (sum == amount)
        return std::nullopt;
    return u"A Soma dos Valores informados ( %1 ) é %2 que o Valor da Transação ( %3 )"_s.arg(
        platform::formatDecimal(sum), sum > amount ? u"maior"_s : u"menor"_s, platform::formatDecimal(amount));
}

bool VerificaValorMultiplosCartoes(const data::RegistroVenda& sale)
{
    // No rows means the value was not split, which passes. Otherwise the header value is rounded
    // like the sum, so changing it from 100 to 80 after a split of 100 makes this false.
    return sale.cards.empty() || sumOf(sale.cards) == Arredonda(sale.header[VEN_VLR_CARTAO_POS]);
}

} // namespace sale
