#include "support/support.h"
#include "tef/key_file.h"
#include "tef/response.h"

#include <QFile>

namespace tef {
namespace {

TEST(KeyFile, ReadsLinesAndValuesAsTheFormatSays)
{
    const struct {
        const char16_t* line;
        int identificacao, sequencia;
        const char16_t* informacao;
    } cases[] = {
        {u"003-000 = 1.234,56", 3, 0, u"1.234,56"},  {u"4029-001 = 12", 4029, 1, u"12"}, {u"029-001 =", 29, 1, u""},
        {u"012-000 =  padded ", 12, 0, u" padded "}, {u"no separator", 0, 0, u""},
    };
    for (const auto& c : cases) {
        const TPdvTEFLinha linha = TPdvTEFLinha::ler(QStringView(c.line));
        EXPECT_EQ(linha.Identificacao, c.identificacao) << QString::fromUtf16(c.line);
        EXPECT_EQ(linha.Sequencia, c.sequencia) << QString::fromUtf16(c.line);
        EXPECT_EQ(linha.Informacao, QString::fromUtf16(c.informacao)) << QString::fromUtf16(c.line);
    }
    EXPECT_EQ(chaveTEF(4029, 1), u"4029-001");
    EXPECT_EQ(chaveTEF(29, 12), u"029-012");
}

TEST(KeyFile, MoneyDropsItsSeparatorsAndImpliesTwoDecimals)
{
    EXPECT_EQ(valor::lerDinheiro(u"1.234,56"), 1234.56_brl);
    EXPECT_EQ(valor::lerDinheiro(u"12.5"), 1.25_brl);
    EXPECT_EQ(valor::lerDinheiro(u"abc"), 0_brl);
    EXPECT_EQ(valor::dinheiro(0.05_brl), u"005");
    EXPECT_EQ(valor::dinheiro(1234.56_brl), u"123456");
    EXPECT_EQ(valor::dinheiro(0_brl), u"");
    EXPECT_EQ(valor::lerData(u"010224", QDate(2024, 5, 1)), DateTime(2024, 2, 1));
    EXPECT_EQ(valor::lerData(u"310224", QDate(2024, 5, 1)), DateTime());
}

TEST(KeyFile, WritingKeepsOneLineAKeyAndAnEmptyValueRemovesIt)
{
    TPdvTEFArquivo arquivo;
    arquivo.escreve(12, 0, u"1"_s);
    arquivo.escreve(12, 0, u"2"_s);
    arquivo.escreve(3, 0, u"500"_s);
    EXPECT_EQ(arquivo.linhas(), QStringList({u"003-000 = 500"_s, u"012-000 = 2"_s}));
    arquivo.escreve(12, 0, {});
    EXPECT_EQ(arquivo.count(), 1);
    EXPECT_EQ(arquivo.le(12, 0), u" ") << "an absent datum reads as one blank";
}

TEST(KeyFile, AnEmptyListLeavesTheOldFileAndAMissingOneIsNamed)
{
    support::TemporaryRoot root;
    const QString path = root.path(u"Pdv_CliSiTef_001.tef"_s);
    TPdvTEFArquivo arquivo;
    arquivo.escreve(134, 0, u"000123"_s);
    arquivo.gravar(path);
    TPdvTEFArquivo().gravar(path);
    TPdvTEFArquivo lido;
    lido.ler(path);
    EXPECT_EQ(lido.le(134, 0), u"000123");
    EXPECT_THAT(support::thrownMessage<EPdvTEFArquivo>([&] { lido.ler(root.path(u"none.tef"_s)); }),
                Has(u"Arquivo: "_s));
}

TEST(KeyFile, EscapingKeepsAValueOnOneLineOfAscii)
{
    const QByteArray bytes = "Cr\xe9"
                             "dito\r\n\\x4G";
    const QString escapado = valor::escapar(bytes);
    EXPECT_EQ(escapado, u"Cr\\xE9dito\\x0D\\x0A\\x4G");
    EXPECT_EQ(valor::desescapar(escapado), bytes);
}

/// A response as the library's fields leave it.
TPdvTEFDResp resposta(std::initializer_list<std::pair<int, const char16_t*>> campos)
{
    TPdvTEFDResp r;
    for (const auto& [codigo, valor] : campos)
        r.Conteudo.escreve(codigo == 899 ? 899 : codigo, codigo == 899 ? 103 : 0, QString::fromUtf16(valor));
    r.ConteudoToProperty(QDate(2024, 5, 1));
    return r;
}

TEST(CardResponse, TotalAddsTheCashBackAndTakesTheDiscount)
{
    const struct {
        TPdvTEFDResp lida;
        Currency total, saque, desconto;
    } cases[] = {
        {resposta({{899, u"5000"}, {130, u"1000"}}), 60_brl, 10_brl, 0_brl},
        {resposta({{899, u"5000"}, {4029, u"500"}}), 45_brl, 0_brl, 5_brl},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.lida.ValorTotal, c.total);
        EXPECT_EQ(c.lida.ValorSaque, c.saque);
        EXPECT_EQ(c.lida.ValorDesconto, c.desconto);
        EXPECT_EQ(c.lida.ValorRequisitado, 50_brl);
    }
}

TEST(CardResponse, ApprovalNeedsAConfirmationCode)
{
    EXPECT_FALSE(resposta({{133, u""}}).Sucesso);
    EXPECT_FALSE(resposta({}).Sucesso);
    EXPECT_TRUE(resposta({{133, u"A1"}}).Sucesso);
}

TEST(CardResponse, ReceiptLinesSplitAtEachLineFeed)
{
    TPdvTEFDResp r;
    r.Conteudo.escreve(121, 0, valor::escapar("LINHA 1\nLINHA 2\nLINHA 3"));
    r.ConteudoToProperty(QDate(2024, 5, 1));
    EXPECT_EQ(r.ImagemComprovante1aVia, QStringList({u"LINHA 1"_s, u"LINHA 2"_s, u"LINHA 3"_s}));
    EXPECT_EQ(r.QtdLinhasComprovante, 3);
    EXPECT_TRUE(r.TemComprovante);
}

TEST(CardResponse, InstalmentsWithoutTheirOwnDataShareTheTotal)
{
    TPdvTEFDResp r;
    r.Conteudo.escreve(899, 103, u"10000"_s);
    r.Conteudo.escreve(505, 0, u"3"_s);
    r.Conteudo.escreve(105, 0, u"20240501101500"_s);
    r.ConteudoToProperty(QDate(2024, 5, 1));
    ASSERT_EQ(r.Parcelas.size(), 3u);
    const DateTime host(2024, 5, 1, 10, 15);
    const Currency valores[] = {33.33_brl, 33.33_brl, 33.34_brl};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.Parcelas[i].Valor, valores[i]);
        EXPECT_EQ(r.Parcelas[i].Vencimento, host + std::chrono::days(30 * (i + 1)));
    }
}

TEST(CardResponse, TheBalanceLeftCountsTheCardsNotYetRegistered)
{
    TPdvTEFDRespostasPendentes pendentes;
    pendentes.SaldoAPagar = 100_brl;
    TPdvTEFDResp cartao = resposta({{899, u"6000"}, {4029, u"100"}});
    pendentes.itens.push_back(cartao);
    EXPECT_EQ(pendentes.SaldoRestante(), 40_brl);
    EXPECT_EQ(pendentes.TotalDesconto(), -1_brl);
}

} // namespace
} // namespace tef
