#include "platform/files.h"
#include "sat/device/answers.h"
#include "sat/error.h"
#include "support/locations.h"
#include "support/support.h"

namespace sat {
namespace {

TPdvSATResposta parsed(const QString& text)
{
    TPdvSATResposta answer;
    answer.LerRetorno(text);
    return answer;
}

QString statusAnswer(const QString& lists, const QString& state)
{
    return u"1|10000|OK|||900|pppoe|ip|mac|mask|gw|dns1|dns2|DESCONECTADO|baixo|4 GB|1 MB|20270305101112|01.00|00.07|9|"
           "%1|20270301000001|20270302000002|20270303|20271304|%2"_s.arg(lists, state);
}

TEST(Answers, TheMessageFollowsTheOptionalAdditionalCode)
{
    const struct {
        QString text;
        int session, code, additional;
        QString message;
        int sefaz;
    } cases[] = {
        {u"123|08000| Em operação ||"_s, 123, 8000, 0, u"Em operação"_s, 0},
        {u"1|06000|0000|Emitido|7|Aviso"_s, 1, 6000, 0, u"Emitido"_s, 7},
        {u"1|06010|1234|Erro||"_s, 1, 6010, 1234, u"Erro"_s, 0},
        {u"1|06010|12345|9|"_s, 1, 6010, 0, u"12345"_s, 9},
        {u"1|06010|12A4||"_s, 1, 6010, 0, u"12A4"_s, 0},
        {u"1|6000|curta"_s, 1, 6000, 0, u"1|6000|curta"_s, 0},
        {u"Erro na porta"_s, 0, 0, 0, u"Erro na porta"_s, 0},
        {{}, 0, 0, 0, {}, 0},
    };
    for (const auto& c : cases) {
        const TPdvSATResposta a = parsed(c.text);
        EXPECT_EQ(std::tie(a.numeroSessao, a.CodigoRetorno, a.CodigoAdicional, a.MensagemRetorno, a.CodigoSEFAZ),
                  std::tie(c.session, c.code, c.additional, c.message, c.sefaz))
            << c.text;
    }
}

TEST(Answers, StatusIsReadWithOrWithoutTheEndOfTheList)
{
    const struct {
        QString lists, state, listEnd, stateText;
    } cases[] = {
        {u"first|last"_s, u"1"_s, u"last"_s, u"BLOQUEIO_SEFAZ"_s},
        {u"first"_s, u"bloqueio_autonomo"_s, {}, u"BLOQUEIO_AUTONOMO"_s},
        {u"first"_s, u"7"_s, {}, {}},
        {u"first"_s, u"outro"_s, {}, u"DESBLOQUEADO"_s},
    };
    for (const auto& c : cases) {
        TPdvSATStatus status;
        TRede rede{.SSID = u"loja"_s};
        readStatus(parsed(statusAnswer(c.lists, c.state)), status, rede);
        EXPECT_EQ(status.LISTA_FINAL, c.listEnd);
        EXPECT_EQ(EstadoOperacaoToStr(status.ESTADO_OPERACAO), c.stateText);
        EXPECT_EQ(status.DH_ULTIMA, DateTime(2027, 3, 2, 0, 0, 2));
        EXPECT_EQ(status.CERT_EMISSAO, DateTime(2027, 3, 3));
        EXPECT_TRUE(status.CERT_VENCIMENTO.isZero());
        EXPECT_EQ(StatusLanToStr(status.STATUS_LAN) + NivelBateriaToStr(status.NIVEL_BATERIA), u"NAO_CONECTADOBAIXO"_s);
        EXPECT_EQ(rede.tipoLan, TTipoLan::lanPPPoE);
        EXPECT_EQ(rede.SSID + rede.lanIP + rede.lanMask + rede.lanGW + rede.lanDNS2, u"lojaipmaskgwdns2"_s);
    }
}

TEST(Answers, AShortStatusFillsNothing)
{
    TPdvSATStatus status;
    TRede rede;
    const QString cut = statusAnswer(u"first"_s, u"0"_s).chopped(2);
    EXPECT_THROW(readStatus(parsed(cut), status, rede), EPdvSATErro);
    EXPECT_EQ(rede.lanIP + status.NSERIE, QString());
}

TEST(Answers, ReadsTheStatusOfRealDevices)
{
    SKIP_WITHOUT_FISCAL_DATA();
    const QStringList lines =
        QString::fromUtf8(platform::readFile(support::fiscalDataPath(u"samples/cfe/answer-status-ok.txt"_s)))
            .split(u'\n');
    TPdvSATStatus status;
    TRede rede;
    readStatus(parsed(lines.value(0)), status, rede);
    EXPECT_EQ(status.NSERIE, u"900004019"_s);
    EXPECT_EQ(status.DH_ATUAL, DateTime(2015, 9, 12, 11, 33, 21));
    EXPECT_EQ(status.CERT_VENCIMENTO, DateTime(2020, 7, 8));

    readStatus(parsed(lines.value(1)), status, rede);
    EXPECT_TRUE(status.DH_CFe.isZero());
    EXPECT_EQ(status.DH_ULTIMA, DateTime(2015, 9, 19, 23, 31, 39));
    EXPECT_EQ(rede.lanIP, u"192.168.000.100"_s);
}

} // namespace
} // namespace sat
