#include "sale/payment/cards.h"

#include "data/tdmxml.h"
#include "platform/text.h"
#include "station/tg.h"

namespace sale {

CardOperators listOperators(station::TG& g, OperatorKind kind)
{
    const QString noTerm = u"000"_s;
    auto wanted = ADC_ATIVO == u"S"_s && ADC_CARTAO == data::yesNo(kind != OperatorKind::Ticket);
    if (g.config.PermiteFiltrarCartoes && kind != OperatorKind::Ticket)
        wanted = wanted && (kind == OperatorKind::Debit ? ADC_PRAZO == noTerm : ADC_PRAZO != noTerm);

    CardOperators operators = g.DMXML.CDS_ADMCARTAO.select(wanted, {ADC_CODIGO});
    if (operators.empty()) {
        g.prompts.ExibeMensagem(u"Não Existem Tipos de Cartão/Ticket Cadastrados."_s);
        g.prompts.ExibeMensagem(u"Para realizar vendas no Cartão/Ticket realize o Cadastro das Operadoras de "
                                "Cartão/Ticket e Prazos em TABELAS > OPERADORAS DA CARTÃO"_s);
    }
    return operators;
}

data::CartaoSelecionado selectOperator(const data::AdmCartao& chosen, const QString& authorization, int instalments)
{
    const auto number = platform::parseInteger(authorization);
    const QString stored = number ? platform::IntToStrZero(*number, 10) : authorization.trimmed();

    data::CartaoSelecionado choice;
    choice.operatorCode = chosen[ADC_CODIGO_ZEL];
    choice.kind = chosen[ADC_TIPO];
    choice.instalments = instalments;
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

bool lacksAuthorization(station::TG& g, const QString& authorization)
{
    if (!g.config.ObrigatorioAutorizacaoCartao || !platform::isBlank(authorization))
        return false;
    g.prompts.ExibeMensagem(u"O número da Autorização deve ser informado."_s,
                            u"O número da autorização é impresso no comprovante de débito."_s);
    return true;
}

QString tooManyInstalments(const data::AdmCartao& chosen)
{
    return u"O Número de Parcelas não pode ser maior que: %1"_s.arg(chosen[ADC_NR_MAXIMO_PARCELAS]);
}

Currency sumOf(const std::vector<data::MultiploCartao>& cards)
{
    Currency sum;
    for (const data::MultiploCartao& card : cards)
        sum += card[MCA_VALOR];
    return Arredonda(sum);
}

bool VerificaValorMultiplosCartoes(const data::RegistroVenda& sale)
{
    return sale.cards.empty() || sumOf(sale.cards) == Arredonda(sale.header[VEN_VLR_CARTAO_POS]);
}

} // namespace sale
