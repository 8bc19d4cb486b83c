/*
 * Holds the card screen's rules apart from its widgets: each function gets what it needs as
 * arguments and returns a result, and the caller shows or stores it. The sum of the live cards
 * feeds the calculation of the remainder. A card row is built in two steps, first the columns
 * known from the sale and then those of the network's response. The open keys depend on the mode
 * and two settings alone.
 */
#include "sale/tef/values.h"

#include "platform/number_format.h"
#include "platform/text.h"

namespace sale {
namespace {

Currency R(Currency valor)
{
    return platform::Arredonda(valor);
}

} // namespace

// Undone rows are skipped: live cards of 50,00 and 20,00 beside an undone one of 30,00 give 70,00.
// An empty list gives zero.
Currency SomaTransacoesTEF(const std::vector<data::TransacaoTEF>& linhas)
{
    Currency feito;
    for (const data::TransacaoTEF& linha : linhas) {
        if (!data::isUndone(linha))
            feito = R(feito + linha[TEF_003_VLR_TOTAL]);
    }
    return feito;
}

// For an original of 100,00, cash of 20,00 and live cards of 30,00, a typed 50,00 adds up to
// 100,00 and leaves 0,00; a typed 60,00 adds up to 110,00 and is refused. Without a coupon both
// `restante` and `recusa` stay empty, so a missing remainder alone does not mean that something
// was refused.
CalculoTEF CalculaValoresTEF(bool temCupom, Currency original, Currency dinheiro, Currency digitado,
                             const std::vector<data::TransacaoTEF>& linhas)
{
    CalculoTEF calculo;
    if (!temCupom)
        return calculo;
    // Equal amounts are refused too, since cash that covers everything leaves nothing for a card.
    // An original of zero with no cash therefore also ends here.
    if (dinheiro >= original) {
        calculo.recusa = u"O Valor em Dinheiro deve ser MENOR que o Valor Original"_s;
        calculo.zeraDinheiro = true;
        return calculo;
    }
    // The typed value is tested alone before the sum, so this refusal leaves `transacao` at zero.
    if (R(digitado) > R(original)) {
        calculo.recusa = u"O Valor Restante não pode ser maior que o Valor Original"_s;
        return calculo;
    }
    const Currency informado = digitado + R(dinheiro + SomaTransacoesTEF(linhas));
    // Set before the next test because the refusal quotes it and the screen shows it even then.
    calculo.transacao = R(informado);
    // Any excess over the original is refused, as the test asks: their sum is above 0,02 whenever both are positive.
    if (R(informado) > R(original) && R(original + informado) > 0.02_brl) {
        calculo.recusa = u"A soma dos Valores Informados mais o Valor Restante ( %1 ) não pode ultrapassar o Valor "
                         u"da Transação ( %2 )"_s.arg(platform::formatNumber(calculo.transacao, u"#,###,##0.00"),
                                                      platform::formatNumber(original, u"#,###,##0.00"));
        return calculo;
    }
    calculo.restante = R(original - informado);
    return calculo;
}

// A missing administrator leaves the card type empty. The SAT code falls back to 999 both then and
// when the administrator has none of its own.
data::TransacaoTEF linhaDaVenda(const data::Venda& venda, const std::optional<data::AdmCartao>& administradora)
{
    const QString codigoSat = administradora ? (*administradora)[ADC_CODIGO_SAT] : QString();
    data::TransacaoTEF linha;
    linha.set(TEF_CODIGO_EMPRESA, venda[VEN_CODIGO_EMPRESA])
        .set(TEF_CODIGO_ESTAB, venda[VEN_CODIGO_ESTAB])
        .set(TEF_NUMERO_VENDA, venda[VEN_NUMERO])
        .set(TEF_SERIE_VENDA, venda[VEN_SERIE])
        .set(TEF_DT_VENDA, venda[VEN_DT_EMISSAO])
        .set(TEF_NUMERO_SERIE_IF, venda[VEN_NR_SERIE_IMPRESSORA_FISCAL])
        .set(TEF_CONTADOR, 0)
        .set(TEF_TIPO_CARTAO, administradora ? (*administradora)[ADC_CODIGO] : QString())
        .set(TEF_CODIGO_CARTAO_SAT, codigoSat.isEmpty() ? u"999"_s : codigoSat);
    return linha;
}

data::TransacaoTEF linhaTEF(const data::Venda& venda, const tef::TPdvTEFDResp& resposta, Currency valor,
                            const std::optional<data::AdmCartao>& administradora, DateTime agora)
{
    const QString data = platform::SomenteNumeros(resposta.DataHoraComprovante.format(u"ddmmyyyy"));
    const QString hora = platform::SomenteNumeros(resposta.DataHoraComprovante.format(u"hhnnss"));
    // The receipt's moment goes through text to split it into a pure date and a pure time. A zero
    // moment, or a part that does not parse, leaves the value empty, and the row then takes that
    // part from `agora`.
    const auto dia = resposta.DataHoraComprovante.isZero() ? std::nullopt : DateTime::parse(data, u"ddmmyyyy");
    const auto momento = resposta.DataHoraComprovante.isZero() ? std::nullopt : DateTime::parse(hora, u"hhnnss");

    QString status = resposta.StatusTransacao;
    QString autorizacao = resposta.CodigoAutorizacao;
    // The order of these three tests matters. A blank status with an authorisation code becomes 0,
    // which stops the next test from replacing that code by field 602; only when both are blank
    // does 602 supply the authorisation. `Sucesso` comes last and overrides even a status that the
    // response filled.
    if (!autorizacao.isEmpty() && status.isEmpty())
        status = u"0"_s;
    if (!resposta.NFCeSAT.DadoNFCeSAT602.isEmpty() && status.isEmpty()) {
        status = u"0"_s;
        autorizacao = resposta.NFCeSAT.DadoNFCeSAT602;
    }
    if (resposta.Sucesso)
        status = u"0"_s;

    data::TransacaoTEF linha = linhaDaVenda(venda, administradora);
    // The amounts are the `valor` that the caller charged, not one taken from the response, and
    // the change and discount start at zero. A blank administrator name is replaced by the trimmed
    // network name.
    linha.set(TEF_009_STATUS, status)
        .set(TEF_010_NOME_REDE, resposta.Rede)
        .set(TEF_011_TIPO_TRANSACAO, QString::number(resposta.TipoTransacao))
        .set(TEF_012_NSU, resposta.NSU)
        .set(TEF_013_CODIGO_AUTORIZACAO, autorizacao)
        .set(TEF_017_TIPO_FINANCIAMENTO, QString::number(resposta.TipoParcelamento))
        .set(TEF_018_QTD_PARCELAS, resposta.QtdParcelas)
        .set(TEF_022_DT_TRANSACAO, dia.value_or(agora.dateOnly()))
        .set(TEF_023_HR_TRANSACAO, momento.value_or(agora.timeOnly()))
        .set(TEF_027_CODIGO_CONTROLE, resposta.Finalizacao)
        .set(TEF_040_NOME_ADMINISTRADORA, platform::orIfBlank(resposta.NomeAdministradora, resposta.Rede.trimmed()))
        .set(TEF_003_VLR_TOTAL, R(valor))
        .set(TEF_707_VLR_ORIGINAL, R(valor))
        .set(TEF_708_VLR_TROCO, Currency())
        .set(TEF_709_VLR_DESCONTO, Currency())
        .set(TEF_COMPROVANTE_1, resposta.ImagemComprovante1aVia.join(u"\r\n"_s))
        .set(TEF_COMPROVANTE_2, resposta.ImagemComprovante2aVia.join(u"\r\n"_s))
        .set(TEF_DEBITO_CREDITO, resposta.Credito ? u"CR"_s : u"DV"_s);
    return linha;
}

// All keys start closed and each mode opens its own, so `Cheque` opens none. Cancel and cash share
// one flag and open together.
BotoesTEF HabilitaBotoesTEF(ModoTEF modo, bool abreCancelarEDinheiro, bool permiteMultiplosCartoes)
{
    BotoesTEF botoes;
    switch (modo) {
    case ModoTEF::Administrativo:
        botoes.administrativo = true;
        break;
    case ModoTEF::Cartao:
        botoes.cartao = true;
        botoes.cancelar = botoes.dinheiro = abreCancelarEDinheiro;
        botoes.valor = permiteMultiplosCartoes;
        break;
    case ModoTEF::Cheque:
        break;
    }
    return botoes;
}

} // namespace sale
