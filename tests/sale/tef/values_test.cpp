#include "sale/tef/values.h"
#include "support/support.h"

namespace sale {
namespace {

data::TransacaoTEF row(Currency valor, const QString& status = {})
{
    data::TransacaoTEF linha;
    linha.set(TEF_003_VLR_TOTAL, valor).set(TEF_009_STATUS, status);
    return linha;
}

TEST(CardScreenValues, WhatRemainsLeavesOutUndoneCardsAndRefusesAnyExcess)
{
    const struct {
        Currency original, dinheiro, digitado;
        std::vector<data::TransacaoTEF> linhas;
        std::optional<Currency> restante;
        const char16_t* recusa;
    } cases[] = {
        {100_brl, 0_brl, 60_brl, {}, 40_brl, u""},
        {100_brl, 0_brl, 0_brl, {row(60_brl)}, 40_brl, u""},
        {100_brl, 0_brl, 0_brl, {row(60_brl, u"999"_s), row(30_brl)}, 70_brl, u""},
        {100_brl, 0_brl, 40_brl, {row(60_brl)}, 0_brl, u""},
        {100_brl, 0_brl, 40.01_brl, {row(60_brl)}, std::nullopt, u"A soma dos Valores Informados"},
        {100_brl, 0_brl, 100.01_brl, {}, std::nullopt, u"O Valor Restante não pode ser maior que o Valor Original"},
        {100_brl, 100_brl, 0_brl, {}, std::nullopt, u"O Valor em Dinheiro deve ser MENOR que o Valor Original"},
    };
    for (const auto& c : cases) {
        const CalculoTEF calculo = CalculaValoresTEF(true, c.original, c.dinheiro, c.digitado, c.linhas);
        EXPECT_EQ(calculo.restante, c.restante) << c.digitado;
        const QString recusa = QString::fromUtf16(c.recusa);
        EXPECT_EQ(calculo.recusa.left(recusa.size()), recusa);
        EXPECT_EQ(calculo.recusa.isEmpty(), recusa.isEmpty());
    }
    EXPECT_EQ(CalculaValoresTEF(false, 10_brl, 0_brl, 5_brl, {}).restante, std::nullopt);
    EXPECT_TRUE(CalculaValoresTEF(true, 10_brl, 10_brl, 0_brl, {}).zeraDinheiro);
}

TEST(CardScreenValues, AnApprovedCardBecomesARowOfItsSale)
{
    data::Venda venda;
    venda.set(VEN_CODIGO_EMPRESA, 1)
        .set(VEN_CODIGO_ESTAB, u"01"_s)
        .set(VEN_NUMERO, u"000123"_s)
        .set(VEN_SERIE, u"001"_s)
        .set(VEN_DT_EMISSAO, DateTime(2027, 3, 5));
    tef::TPdvTEFDResp resposta;
    resposta.Rede = u"REDE"_s;
    resposta.NSU = u"000001"_s;
    resposta.NFCeSAT.DadoNFCeSAT602 = u"AUT9"_s;
    resposta.Credito = true;
    resposta.QtdParcelas = 3;
    resposta.DataHoraComprovante = DateTime(2027, 3, 5, 10, 30, 15);
    data::AdmCartao administradora;
    administradora.set(ADC_CODIGO, u"7"_s);
    const data::TransacaoTEF linha = linhaTEF(venda, resposta, 60_brl, administradora, DateTime(2027, 3, 5, 11, 0));
    EXPECT_EQ(linha[TEF_NUMERO_VENDA], u"000123");
    EXPECT_EQ(linha[TEF_009_STATUS], u"0") << "an authorisation without a status counts as approved";
    EXPECT_EQ(linha[TEF_013_CODIGO_AUTORIZACAO], u"AUT9");
    EXPECT_EQ(linha[TEF_003_VLR_TOTAL], 60_brl);
    EXPECT_EQ(linha[TEF_040_NOME_ADMINISTRADORA], u"REDE");
    EXPECT_EQ(linha[TEF_TIPO_CARTAO], u"7");
    EXPECT_EQ(linha[TEF_CODIGO_CARTAO_SAT], u"999");
    EXPECT_EQ(linha[TEF_DEBITO_CREDITO], u"CR");
    EXPECT_EQ(linha[TEF_018_QTD_PARCELAS], 3);
    EXPECT_EQ(linha[TEF_023_HR_TRANSACAO], DateTime(QTime(10, 30, 15)));
}

TEST(CardScreenValues, TheSatStationOffersNoCashNorCancelBeforeTheCard)
{
    EXPECT_TRUE(HabilitaBotoesTEF(ModoTEF::Cartao, true, true).cancelar);
    EXPECT_TRUE(HabilitaBotoesTEF(ModoTEF::Cartao, true, true).valor);
    const BotoesTEF sat = HabilitaBotoesTEF(ModoTEF::Cartao, false, false);
    EXPECT_TRUE(sat.cartao);
    EXPECT_FALSE(sat.cancelar || sat.dinheiro || sat.valor || sat.administrativo);
    EXPECT_TRUE(HabilitaBotoesTEF(ModoTEF::Administrativo, true, true).administrativo);
}

} // namespace
} // namespace sale
