#include "platform/encoding.h"
#include "support/support.h"
#include "tef/dialup/answer.h"

namespace tef::dialup {
namespace {

const QStringList approved = {u"000-000 = CRT"_s,
                              u"001-000 = 7"_s,
                              u"002-000 = 000123"_s,
                              u"003-000 = 3000"_s,
                              u"009-000 = 0"_s,
                              u"010-000 = REDECARD"_s,
                              u"012-000 = 001001"_s,
                              u"027-000 = C001001"_s,
                              u"028-000 = 2"_s,
                              u"029-001 = \"REDECARD\""_s,
                              u"029-002 = \" VIA \"CLIENTE\"\""_s,
                              u"030-000 = TRANSACAO APROVADA"_s};

QByteArray laidOut(const QStringList& lines, const QString& before, const QString& after, const char* end)
{
    QString text;
    for (const QString& line : lines)
        text += before + line + after + QString::fromLatin1(end);
    return platform::encode(text, platform::CodePage::Windows1252);
}

TEST(DialupAnswer, EveryLayoutOfTheLinesGivesTheSameAnswer)
{
    const Resposta plain = leResposta(linhasDe(laidOut(approved, {}, {}, "\r\n")));
    EXPECT_EQ(plain.nsu, u"001001");
    EXPECT_EQ(plain.controle, u"C001001");
    EXPECT_EQ(plain.comprovante, (QStringList{u"REDECARD"_s, u" VIA \"CLIENTE\""_s}));
    const struct {
        const char* name;
        const char *before, *after, *end;
    } layouts[] = {
        {"a leading blank", " ", "", "\r\n"},
        {"trailing blanks", "", "   ", "\r\n"},
        {"LF only", "", "", "\n"},
        {"tabs around", "\t", "\t", "\n"},
    };
    for (const auto& c : layouts) {
        const Resposta read =
            leResposta(linhasDe(laidOut(approved, QString::fromLatin1(c.before), QString::fromLatin1(c.after), c.end)));
        EXPECT_TRUE(read.responde(u"CRT"_s)) << c.name;
        EXPECT_TRUE(read.confere(7)) << c.name;
        EXPECT_EQ(read.nsu, plain.nsu) << c.name;
        EXPECT_EQ(read.rede, plain.rede) << c.name;
        EXPECT_EQ(read.documento, plain.documento) << c.name;
        EXPECT_EQ(read.valor, plain.valor) << c.name;
        EXPECT_EQ(read.controle, plain.controle) << c.name;
        EXPECT_EQ(read.status, plain.status) << c.name;
        EXPECT_EQ(read.linhasComprovante, 2) << c.name;
        EXPECT_EQ(read.comprovante, plain.comprovante) << c.name;
        EXPECT_EQ(read.textoOperador, plain.textoOperador) << c.name;
    }
}

TEST(DialupAnswer, TheReadingRulesDecideWhatAnAnswerSays)
{
    const auto with = [](QStringList lines, const QString& key, const QString& value) {
        for (QString& line : lines) {
            if (line.startsWith(key))
                line = key + u" = "_s + value;
        }
        return lines;
    };
    const auto without = [](QStringList lines, const QString& key) {
        lines.removeIf([&](const QString& line) { return line.startsWith(key); });
        return lines;
    };
    const struct {
        const char* name;
        QStringList lines;
        bool answers, matches, approves, nothingToConfirm;
        QString count;
    } cases[] = {
        {"approved", approved, true, true, true, false, u"2"_s},
        {"refused", with(approved, u"009-000"_s, u"5"_s), true, true, false, true, u"2"_s},
        {"P1", with(approved, u"009-000"_s, u"P1"_s), true, true, true, false, u"2"_s},
        {"another identification", with(approved, u"001-000"_s, u"8"_s), true, false, true, false, u"2"_s},
        {"count 0", with(approved, u"028-000"_s, u"0"_s), true, true, true, true, u"0"_s},
        {"no count", without(approved, u"028-000"_s), true, true, true, false, {}},
        {"another operation", with(approved, u"000-000"_s, u"ADM"_s), false, true, true, false, u"2"_s},
        {"no identification", without(approved, u"001-000"_s), true, true, true, false, u"2"_s},
        {"empty", {}, false, true, false, true, {}},
    };
    for (const auto& c : cases) {
        const Resposta read = leResposta(c.lines);
        EXPECT_EQ(read.responde(u"CRT"_s), c.answers) << c.name;
        EXPECT_EQ(read.confere(7), c.matches) << c.name;
        EXPECT_EQ(read.aprova(), c.approves) << c.name;
        EXPECT_EQ(read.nadaAConfirmar(), c.nothingToConfirm) << c.name;
        EXPECT_EQ(read.contagem, c.count) << c.name;
    }

    // The count is compared as text, as the managers have it.
    EXPECT_GT(leResposta(with(approved, u"028-000"_s, u"10"_s)).contagem, u"0"_s);
    // Keys 019 to 021 and 029 are their first three characters; 029 loses one quote at each end.
    const Resposta keys = leResposta(
        {u"000-000 = CRT"_s, u"019-123 = X"_s, u"029-017 = \"\"LINHA\"\""_s, u"029-ABC = X"_s, u"012-000 = 4242"_s});
    EXPECT_EQ(keys.comprovante, (QStringList{u"\"LINHA\""_s, u"X"_s}));
    EXPECT_EQ(keys.nsu, u"4242");
    // A card approval without its NSU is cut; a consultation is told by its type.
    EXPECT_TRUE(leResposta(without(approved, u"012-000"_s)).semNsu(u"CRT"_s));
    EXPECT_FALSE(leResposta(without(approved, u"012-000"_s)).semNsu(u"CHQ"_s));
    const Resposta consultation = leResposta({u"000-000 = CHQ"_s, u"009-000 = 0"_s, u"011-000 = 71"_s});
    EXPECT_TRUE(consultation.consulta(true));
    EXPECT_FALSE(consultation.consulta(false));
    EXPECT_TRUE(leResposta({u"009-000 = 0"_s, u"011-000 = 72"_s}).consulta(false));
    EXPECT_FALSE(leResposta({u"009-000 = 5"_s, u"011-000 = 72"_s}).consulta(false));

    // The single-byte code page of the managers.
    const Resposta accented =
        leResposta(linhasDe(QByteArray("000-000 = CRT\r\n030-000 = CART\xc3O N\xc3O ACEITO\r\n")));
    EXPECT_EQ(accented.textoOperador, u"CARTÃO NÃO ACEITO");
}

TEST(DialupAnswer, TheStatusNamesItsRequest)
{
    EXPECT_TRUE(leStatus({u" 000-000 = CRT "_s, u"001-000 = 7"_s}).confirma(u"CRT"_s, 7));
    EXPECT_TRUE(leStatus({u"000-000 = CRT"_s}).confirma(u"CRT"_s, 7));
    EXPECT_FALSE(leStatus({u"000-000 = CRT"_s, u"001-000 = 8"_s}).confirma(u"CRT"_s, 7));
    EXPECT_FALSE(leStatus({u"000-000 = ADM"_s, u"001-000 = 7"_s}).confirma(u"CRT"_s, 7));
    EXPECT_FALSE(leStatus({}).confirma(u"CRT"_s, 7));
}

} // namespace
} // namespace tef::dialup
