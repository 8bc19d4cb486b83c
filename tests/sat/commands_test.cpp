// The component against scripted answers, of the kinds that a working device never gives.
#include "documents.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "sat/extrato.h"
#include "sat/pdv_sat.h"
#include "support/locations.h"
#include "support/support.h"

namespace sat {
namespace {

using support::thrownMessage;
using testing::Contains;

TPdvSAT::AnswerEvent answering(const QString& answer)
{
    return [answer](const QString&) { return answer; };
}

QString accepted(int session, int code, const QString& document)
{
    return u"%1|0%2|0000|Emitido|||"_s.arg(session).arg(code) + platform::toBase64(document.toUtf8());
}

/// The sessions are 11, 22, 33 and 44.
struct Commands : testing::Test {
    support::TemporaryRoot root;
    support::FixedClock clock{DateTime(2027, 4, 6, 9, 8, 7, 6)};
    support::FixedRandom random{{11, 22, 33, 44}};
    TPdvSAT sat{clock, random};
    QStringList log;

    Commands()
    {
        sat.setModelo(TPdvSATModelo::satDinamico_cdecl);
        sat.setNomeDLL(support::builtPath(u"libsat_echo.so"_s));
        sat.OnGravarLog = [this](const QString& line) {
            log << line;
            return false;
        };
        sat.Inicializar();
    }

    void send() { sat.EnviarDadosVenda(u"<CFe/>"_s); }
};

TEST_F(Commands, RefusesWhatItsStateForbids)
{
    EXPECT_EQ(thrownMessage([&] { sat.setModelo(TPdvSATModelo::satNenhum); }),
              u"Não é possível mudar o Modelo com o SAT Inicializado"_s);
    EXPECT_EQ(thrownMessage([&] { sat.EnviarDadosVenda(u" "_s); }), u"Parâmetro: \"dadosVenda\" não informado"_s);
    sat.OnConsultarSAT = [&](const QString&) { return sat.ConsultarSAT(); };
    EXPECT_EQ(thrownMessage([&] { sat.ConsultarSAT(); }), u"SAT ocupado!\r\nAguardando resposta da sessão 11"_s);
    EXPECT_FALSE(sat.AguardandoResposta());

    sat.DesInicializar();
    EXPECT_EQ(thrownMessage([&] { sat.ConsultarSAT(); }), u"PdvSAT não foi inicializado corretamente"_s);
    EXPECT_THROW(sat.setModelo(TPdvSATModelo::mfe_Integrador_XML), EPdvSATErro);
    sat.setModelo(TPdvSATModelo::satNenhum);
    EXPECT_EQ(thrownMessage([&] { sat.Inicializar(); }), u"Modelo de SAT não definido"_s);
    sat.setNomeDLL(uR"( C:\SAT\ )"_s);
    EXPECT_EQ(sat.NomeDLL(), uR"(C:\SAT\SAT.DLL)"_s);
}

TEST_F(Commands, AMalformedAnswerIsLoggedAndHasCodeZero)
{
    sat.ArqLOG = u"PdvSAT.log"_s;
    EXPECT_EQ(sat.ConsultarSAT(), u"ConsultarSAT,11"_s);
    EXPECT_EQ(sat.Resposta.CodigoRetorno, 0);
    EXPECT_EQ(platform::readFile(platform::besideProgram(sat.ArqLOG)),
              "06/04/27 09:08:07:006 - NumeroSessao: 11 - Comando: ConsultarSAT\r\n"
              "06/04/27 09:08:07:006 - NumeroSessao: 11 - Resposta:ConsultarSAT,11\r\n");

    // A log that cannot be written stops no command.
    sat.ArqLOG = root.path();
    EXPECT_EQ(sat.AtivarSAT(1, u"11.222/0001-81"_s, 35), u"AtivarSAT,22,1,,11222000181,35"_s);
    EXPECT_EQ(sat.Resposta.CodigoRetorno, 0);
}

TEST_F(Commands, AnAcceptanceWithoutItsDocumentFailsButCountsAsIssued)
{
    for (const QString& rest :
         {u"0000|Emitido||"_s, u"0000|Emitido|||"_s, u"0000|Emitido|||?"_s, u"0000|E|||PGEvPg=="_s}) {
        sat.CFe = issuedSale();
        sat.OnEnviarDadosVenda = [&](const QString&) { return u"%1|06000|"_s.arg(sat.NumeroSessao()) + rest; };
        sat.OnCancelarUltimaVenda = [&](const QString&) { return u"%1|07000|"_s.arg(sat.NumeroSessao()) + rest; };
        EXPECT_THAT(thrownMessage([&] { send(); }), Has(u"O SAT aceitou a venda"_s));
        EXPECT_EQ(sat.outcomeOf(sat.NumeroSessao()), SessionOutcome::Issued);
        EXPECT_THAT(thrownMessage([&] { sat.CancelarUltimaVenda(); }), Has(u"O SAT aceitou o cancelamento"_s));
    }
}

TEST_F(Commands, AFullDiskStopsARequestButNotAnAcceptedAnswer)
{
    platform::writeFile(root.path(u"blocked"_s), "");
    TPdvSATConfigArquivos& files = sat.ConfigArquivos;
    files.SalvarCFe = files.SalvarCFeCanc = true;
    files.setPastaCFeVenda(root.path(u"blocked/x"_s));
    files.setPastaCFeCancelamento(root.path(u"blocked/x"_s));
    files.setPastaEnvio(root.path(u"blocked/x"_s));
    sat.OnEnviarDadosVenda = answering(accepted(11, 6000, issuedSale().GetXMLString()));
    sat.OnCancelarUltimaVenda = answering(accepted(22, 7000, issuedCancellation().GetXMLString()));

    send();
    sat.CancelarUltimaVenda();
    EXPECT_EQ(sat.CFe.infCFe.Id + sat.CFeCanc.infCFe.Id, saleKey + cancellationKey);
    EXPECT_EQ(sat.CFe.NomeArquivo + sat.CFeCanc.NomeArquivo, QString());
    EXPECT_THAT(log, Contains(Has(u"ERRO ao gravar XML Venda recebido"_s)));

    files.SalvarEnvio = true;
    EXPECT_THROW(sat.EnviarDadosVenda(u"<CFe/>"_s, [](int) { ADD_FAILURE(); }), platform::FileError);
    EXPECT_FALSE(sat.AguardandoResposta());
}

TEST_F(Commands, TheKeyCannotSteerTheFile)
{
    TCFe forged = issuedSale();
    forged.infCFe.Id = u"/../../12"_s;
    sat.ConfigArquivos.SalvarCFe = true;
    sat.OnEnviarDadosVenda = answering(accepted(11, 6000, forged.GetXMLString()));
    send();
    EXPECT_EQ(sat.CFe.NomeArquivo, platform::besideProgram(u"Vendas"_s) + u"/AD12.xml"_s);
}

TEST_F(Commands, FoldersFollowTheSettings)
{
    TPdvSATConfigArquivos& files = sat.ConfigArquivos;
    files.setPastaCFeVenda(u" /x/\\ "_s);
    files.setSepararPorDia(true);
    EXPECT_EQ(sat.CalcPath({}, {}, {}), u"/x/202704/06/"_s);

    files.SepararPorCNPJ = files.SepararPorModelo = files.SepararPorAno = true;
    sat.Config.emit_CNPJ = u"11.222/0001"_s;
    EXPECT_EQ(sat.CalcPath(u"/y"_s, {}, DateTime(2026, 1, 2)), u"/y/112220001/CFe/2026/01/02/"_s);
    files.setSepararPorMes(false);
    EXPECT_EQ(sat.CalcPath({}, u"../7"_s, {}), u"/x/7/CFe/2027/"_s);
}

TEST_F(Commands, AnotherSessionsAnswerIsAcceptedByDefaultButProvesNothing)
{
    sat.OnEnviarDadosVenda = answering(accepted(99, 6000, issuedSale().GetXMLString()));
    send();
    EXPECT_EQ(sat.CFe.infCFe.Id, saleKey);
    EXPECT_THAT(log, Contains(u"   ERRO: Sessao retornada pelo SAT [99], diferente da enviada [11]."_s));
    EXPECT_EQ(sat.outcomeOf(11), SessionOutcome::Unknown);
}

TEST_F(Commands, OnlyAVerdictOnTheSessionSettlesIt)
{
    const std::pair<QString, SessionOutcome> cases[] = {
        {u"5|06010|1999|Rejeição||"_s, SessionOutcome::NotIssued},
        {u"%1|11003|Sessão não existe||"_s, SessionOutcome::NotIssued},
        {u"6|11003|Sessão não existe||"_s, SessionOutcome::Unknown},
        {u"%1|11098|Em processamento||"_s, SessionOutcome::Unknown},
        {u"5|11001|Código inválido||"_s, SessionOutcome::Unknown},
        {u"Erro na porta"_s, SessionOutcome::Unknown},
    };
    for (const auto& c : cases) {
        sat.OnConsultarNumeroSessao = [&](const QString&) {
            return QString(c.first).replace(u"%1"_s, QString::number(sat.NumeroSessao()));
        };
        sat.ConsultarNumeroSessao(5);
        EXPECT_EQ(sat.outcomeOf(5), c.second) << c.first;
    }
}

TEST_F(Commands, WithChecksOnTheRightAnswerIsRetrieved)
{
    sat.ValidarNumeroSessaoResposta = true;
    sat.OnEnviarDadosVenda = answering(u"99|06010|Erro||"_s);
    sat.OnConsultarNumeroSessao = answering(u"22|11003|Sessão não existe||"_s);
    EXPECT_EQ(thrownMessage([&] { send(); }), u"ERRO: SAT nao respondeu a sessao [11]"_s);

    sat.OnConsultarNumeroSessao = answering(u"98|06010|Erro||"_s);
    EXPECT_EQ(thrownMessage([&] { send(); }), u"ERRO: Sessao retornada pelo SAT [98], diferente da enviada [44]."_s);

    sat.OnConsultarNumeroSessao = answering(accepted(11, 6000, issuedSale().GetXMLString()));
    log.clear();
    send();
    EXPECT_EQ(sat.CFe.infCFe.Id, saleKey);
    EXPECT_THAT(log, testing::IsSupersetOf({u"   Consultando Sessao [11], tentativa: 1"_s,
                                            u"NumeroSessao: 22 - Comando: ConsultarNumeroSessao( 11 )"_s,
                                            u"   Sessao [11] recuperada com sucesso"_s}));
}

TEST_F(Commands, ADeviceErrorLeavesTheLogFileAlone)
{
    const QString file = root.path(u"sat.log"_s);
    sat.OnExtrairLogs = answering(u"11|15000|OK|||bG9n"_s);
    sat.ExtrairLogs(file);
    sat.OnExtrairLogs = answering(u"22|15098|SAT em processamento||"_s);
    EXPECT_THAT(thrownMessage([&] { sat.ExtrairLogs(file); }), Has(u"15098 - SAT em processamento"_s));
    EXPECT_EQ(platform::readFile(file), "log");
}

TEST_F(Commands, ACancellationReceiptNeedsTheSaleAndItsOwnCancellation)
{
    EXPECT_THAT(thrownMessage([&] { sat.ImprimirExtrato(); }), Has(u"Nenhum componente"_s));
    TPdvSATExtratoESCPOS withoutPrinter;
    sat.Extrato = &withoutPrinter;
    EXPECT_EQ(thrownMessage([&] { sat.ImprimirExtratoResumido(); }), u"Nenhum CFe carregado na memória"_s);

    const auto failure = [&] { return thrownMessage([&] { sat.ImprimirExtratoCancelamento(); }); };
    sat.CFe = issuedSale();
    EXPECT_EQ(failure(), u"Nenhum CFeCanc ou CFe carregado na memória"_s);
    sat.CFeCanc = issuedCancellation();
    EXPECT_EQ(failure(), u"Componente PosPrinter não associado"_s);
    sat.CFe.infCFe.Id = cancellationKey;
    EXPECT_EQ(failure(), u"O cancelamento carregado na memória é de outro CFe"_s);
}

TEST_F(Commands, KeepsARealDevicesCouponByteForByte)
{
    SKIP_WITHOUT_FISCAL_DATA();
    const QByteArray answer = platform::readFile(support::fiscalDataPath(u"samples/cfe/answer-sale-ok.txt"_s));
    sat.OnEnviarDadosVenda = answering(QString::fromUtf8(answer));
    sat.ConfigArquivos.SalvarCFe = true;
    send();
    EXPECT_EQ(sat.CFe.infCFe.Id, u"35150708723218000186599000040190000215133408"_s);
    EXPECT_EQ(platform::readFile(sat.CFe.NomeArquivo), QByteArray::fromBase64(answer.split('|').value(6)));
}

} // namespace
} // namespace sat
