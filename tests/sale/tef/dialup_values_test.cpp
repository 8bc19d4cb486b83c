#include "sale/tef/dialup_session.h"
#include "support/support.h"
#include "tef/dialup/cnc.h"

namespace sale {
namespace {

TEST(DialUpValues, TheSatStationOffersOnlyTheCardKeyAndTheChequeGetsBothConsultations)
{
    const BotoesArquivos sat = HabilitaBotoesArquivos(ModoTEF::Cartao, true, true);
    EXPECT_TRUE(sat.f6);
    EXPECT_FALSE(sat.f7 || sat.f8 || sat.f12 || sat.f2);
    EXPECT_TRUE(sat.valor);
    const BotoesArquivos nfce = HabilitaBotoesArquivos(ModoTEF::Cartao, false, false);
    EXPECT_TRUE(nfce.f6 && nfce.f7 && nfce.f8 && nfce.f12 && nfce.f2);
    EXPECT_FALSE(nfce.valor || nfce.f9 || nfce.f3);
    const BotoesArquivos cheque = HabilitaBotoesArquivos(ModoTEF::Cheque, false, true);
    EXPECT_TRUE(cheque.f9 && cheque.f10);
    EXPECT_FALSE(cheque.f6 || cheque.valor);
    const BotoesArquivos adm = HabilitaBotoesArquivos(ModoTEF::Administrativo, true, true);
    EXPECT_TRUE(adm.f3);
    EXPECT_FALSE(adm.f4 || adm.f5);
}

TEST(DialUpValues, TheChequeNamesACompanyByTheFourteenDigitsOfItsCnpj)
{
    EXPECT_EQ(TipoPessoaTEF(u"11.222.333/0001-81"_s), u"2");
    EXPECT_EQ(TipoPessoaTEF(u"11222333000181"_s), u"2");
    EXPECT_EQ(TipoPessoaTEF(u"123.456.789-09"_s), u"1");
    EXPECT_EQ(TipoPessoaTEF(u"12345678909"_s), u"1");
}

TEST(DialUpValues, TheCancellationDataAreCheckedInTheirOrder)
{
    const tef::dialup::DadosCNC good{u"1"_s, u"1000"_s, u"REDECARD"_s, u"001001"_s, u"28/12/2026"_s, u"10:20:30"_s, {}};
    const QDate today(2026, 12, 28);
    EXPECT_FALSE(tef::dialup::VerificaCNC(good, 10_brl, today));
    const struct {
        const char16_t *field, *value, *message;
        Currency amount;
    } cases[] = {
        {u"rede", u"", u"O Nome da Rede deve ser informado", 10_brl},
        {u"nsu", u" ", u"O NSU deve ser informado.", 10_brl},
        {u"data", u"__/__/____", u"A Data da Transação deve ser informada.", 10_brl},
        {u"data", u"31/02/2026", u"Data Inválida", 10_brl},
        {u"data", u"29/12/2026", u"A Data da Transação não pode ser maior que a Data do Sistema.", 10_brl},
        {u"hora", u"__:__:__", u"A Hora da Transação deve ser informada.", 10_brl},
        {u"hora", u"10:20:30", u"O Valor da Transação deve ser informado.", 0_brl},
        {u"hora", u"25:00:00", u"Hora Inválida", 10_brl},
    };
    for (const auto& c : cases) {
        tef::dialup::DadosCNC dados = good;
        const QString field = QString::fromUtf16(c.field);
        QString& target = field == u"rede"   ? dados.rede
                          : field == u"nsu"  ? dados.nsu
                          : field == u"data" ? dados.data
                                             : dados.hora;
        target = QString::fromUtf16(c.value);
        const auto refusal = tef::dialup::VerificaCNC(dados, c.amount, today);
        ASSERT_TRUE(refusal) << QString::fromUtf16(c.message);
        EXPECT_EQ(refusal->mensagem, QString::fromUtf16(c.message));
    }
}

TEST(DialUpValues, AManagersAnswerBecomesARowOfItsSale)
{
    data::Venda venda;
    venda.set(VEN_NUMERO, u"000123"_s);
    const tef::dialup::Resposta campos = tef::dialup::leResposta(
        {u"000-000 = CRT"_s, u"009-000 = 0"_s, u"010-000 = REDECARD"_s, u"012-000 = 001001"_s, u"003-000 = 1234"_s,
         u"018-000 = x"_s, u"022-000 = 31022026"_s, u"023-000 = 101112"_s, u"027-000 = C1"_s});
    const DateTime now(2026, 12, 28, 9, 0, 0);
    const data::TransacaoTEF row = linhaTEFArquivos(venda, campos, std::nullopt, now);
    EXPECT_EQ(row[TEF_NUMERO_VENDA], u"000123");
    EXPECT_EQ(row[TEF_003_VLR_TOTAL], 12.34_brl);
    EXPECT_EQ(row[TEF_018_QTD_PARCELAS], 0);
    EXPECT_EQ(row[TEF_040_NOME_ADMINISTRADORA], u"REDECARD");
    // An invalid date is today's.
    EXPECT_EQ(row[TEF_022_DT_TRANSACAO], now.dateOnly());
    EXPECT_EQ(row[TEF_023_HR_TRANSACAO].timeText(), u"10:11:12");
    EXPECT_EQ(row[TEF_CODIGO_CARTAO_SAT], u"999");
    EXPECT_EQ(row[TEF_DEBITO_CREDITO], u"DV");
    EXPECT_EQ(PreencheDadosCNC(row).valor, u"1234");
}

} // namespace
} // namespace sale
