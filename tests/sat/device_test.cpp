// The component against the stand-in device, through its shared library.
#include "documents.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "sat/pdv_sat.h"
#include "sat_device/device.h"
#include "support/support.h"

#include <QProcess>

namespace sat {
namespace {

using sat_device::Fault;

/// The sessions are 11, 22, 33 and so on.
struct WithDevice : testing::Test {
    support::TemporaryRoot root;
    support::FixedClock clock{DateTime(2027, 3, 5, 10, 11, 12)};
    support::FixedRandom random{{11, 22, 33, 44, 55, 66, 77, 88, 99}};
    sat_device::Device device;
    // Declared after the clock, the random source and the device, so it is destroyed before them.
    std::optional<TPdvSAT> sat;
    int storedSession = 0;

    WithDevice()
    {
        // The device's clock stands at the same instant as the component's, which lets file names
        // and DH_ATUAL be compared exactly.
        device.change([](auto& switches) { switches.stoppedClock = QDateTime({2027, 3, 5}, {10, 11, 12}); });
        start();
    }

    // Destroys the component in use and builds a new one, which is how the tests restart the
    // program. The device, the random numbers and storedSession belong to the fixture and live on,
    // so a sale under session 11 is followed by session 22 after a restart.
    void start()
    {
        sat.emplace(clock, random);
        sat->setModelo(TPdvSATModelo::satDinamico_stdcall);
        sat->setNomeDLL(sat_device::libraryPath());
        sat->ArqLOG = u"PdvSAT.log"_s;
        sat->Config = {.ide_CNPJ = u"16716114000172"_s,
                       .ide_numeroCaixa = 1,
                       .emit_CNPJ = u"11222333000181"_s,
                       .emit_IE = u"111072115110"_s};
        TPdvSATConfigArquivos& files = sat->ConfigArquivos;
        // These switches give folders such as Vendas/11222333000181/202703, which keptPath spells
        // out again.
        files.SalvarCFe = files.SalvarCFeCanc = files.SalvarEnvio = files.SepararPorCNPJ = true;
        files.setSepararPorMes(true);
        sat->OnGetcodigoDeAtivacao = [] { return sat_device::Switches().activationCode; };
        sat->OnGetsignAC = [] { return u"SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT"_s; };
        sat->Inicializar();
    }

    // 1234.50 less the 4.50 discount is 1230.00, so 1300.00 in cash must bring 70.00 back, not the
    // 65.50 that issuedSale carries. Accents are kept so that "Café" can be followed through the
    // device.
    QString saleData()
    {
        sat->InicializaCFe();
        sat->CFe.RetirarAcentos = false;
        sat->CFe.det = issuedSale().det;
        sat->CFe.pgto = issuedSale().pgto;
        sat->CFe.total.DescAcrEntr.vDescSubtot = 4.50_brl;
        return sat->CFe.GerarXML(true);
    }

    // Keeps the session number in the fixture, where it outlives the component and can still be
    // asked about after start().
    void sell()
    {
        sat->EnviarDadosVenda(saleData(), [this](int session) { storedSession = session; });
    }

    static QString keptPath(const QString& folder, const QString& name)
    {
        return platform::besideProgram(folder) + u"/11222333000181/202703/"_s + name;
    }
    static QByteArray kept(const QString& folder, const QString& name)
    {
        return platform::readFile(keptPath(folder, name));
    }
    /// What another verifier says of the signature of a kept document; empty when it holds.
    static QString verdictOn(const QString& path)
    {
        QProcess xmlsec;
        // The --id-attr option makes Id on infCFe an XML ID, without which the signature's
        // reference to it would not resolve. With --insecure the certificate is not verified, so
        // the verdict concerns the signature itself.
        xmlsec.start(u"xmlsec1"_s, {u"--verify"_s, u"--insecure"_s, u"--id-attr:Id"_s, u"infCFe"_s, path});
        EXPECT_TRUE(xmlsec.waitForFinished());
        return xmlsec.exitCode() == 0 ? QString() : QString::fromUtf8(xmlsec.readAllStandardError());
    }
};

TEST_F(WithDevice, IssuesAndCancelsASale)
{
    const QString request = saleData();
    sat->EnviarDadosVenda(request);
    ASSERT_EQ(sat->outcomeOf(11), SessionOutcome::Issued) << sat->Resposta.TextoRetorno;
    const sat_device::Coupon coupon = device.coupons().at(0);
    EXPECT_EQ(sat->CFe.infCFe.Id, coupon.key);
    // The component already held the sale it sent, so a single item shows that the answer replaced
    // it instead of being added.
    ASSERT_EQ(sat->CFe.det.size(), 1u);
    EXPECT_EQ(sat->CFe.det[0].prod.xProd, u"Café torrado"_s);
    EXPECT_EQ(std::tuple(sat->CFe.total.vCFe, sat->CFe.pgto.vTroco), std::tuple(1230_brl, 70_brl));
    EXPECT_EQ(kept(u"Enviado"_s, u"AD20270305101112-000011-env.xml"_s), request.toUtf8());
    EXPECT_EQ(kept(u"Vendas"_s, u"AD%1.xml"_s.arg(coupon.key)), coupon.xml);
    EXPECT_EQ(verdictOn(keptPath(u"Vendas"_s, u"AD%1.xml"_s.arg(coupon.key))), QString());

    // Must be read before start(), which destroys the CFe that holds it.
    const QString file = sat->CFe.NomeArquivo;
    start();
    sat->CFe.LoadFromFile(file);
    sat->CancelarUltimaVenda();
    ASSERT_EQ(sat->outcomeOf(22), SessionOutcome::Issued) << sat->Resposta.TextoRetorno;
    EXPECT_EQ(sat->CFeCanc.infCFe.Id, device.coupons().at(0).cancellationKey);
    // GerarXML(true) gives a cancellation no XML declaration, yet the kept request has one. The
    // request is filed under the sale's key, the answer under the cancellation's own.
    EXPECT_THAT(kept(u"Enviado"_s, u"ADC%1-env.xml"_s.arg(coupon.key)),
                Has(R"(UTF-8"?><CFeCanc><infCFe chCanc="CFe)" + coupon.key.toLatin1()));
    EXPECT_EQ(kept(u"Cancelamentos"_s, u"ADC%1.xml"_s.arg(sat->CFeCanc.infCFe.Id)), sat->CFeCanc.XMLOriginal);
    EXPECT_EQ(verdictOn(keptPath(u"Cancelamentos"_s, u"ADC%1.xml"_s.arg(sat->CFeCanc.infCFe.Id))), QString());
}

TEST_F(WithDevice, ALostAnswerIsSettledAfterARestart)
{
    const std::pair<Fault, SessionOutcome> cases[] = {
        {Fault::SilentAfterIssuing, SessionOutcome::Issued},
        {Fault::ForeignSession, SessionOutcome::Issued},
        {Fault::SilentBeforeIssuing, SessionOutcome::NotIssued},
    };
    for (const auto& [fault, outcome] : cases) {
        device.misbehave(fault);
        sell();
        // Unknown is neither a sale nor a refusal; only the query after the restart may settle it.
        EXPECT_EQ(sat->outcomeOf(storedSession), SessionOutcome::Unknown);

        start();
        sat->ConsultarNumeroSessao(storedSession);
        EXPECT_EQ(sat->outcomeOf(storedSession), outcome) << sat->Resposta.TextoRetorno;
        if (outcome == SessionOutcome::Issued) {
            EXPECT_EQ(platform::readFile(sat->CFe.NomeArquivo), device.coupons().back().xml);
        }
    }
    // One coupon for each case that ends as Issued and none for the third: the queries did not
    // issue anything again.
    EXPECT_EQ(device.coupons().size(), 2u);
}

TEST_F(WithDevice, NothingIsSentUnlessTheSessionWasStored)
{
    // The callback runs before the device is called, and its exception reaches the caller and
    // stops the sale.
    EXPECT_THROW(sat->EnviarDadosVenda(saleData(), [](int) { throw platform::FileError(u"Disco cheio"_s); }),
                 platform::FileError);
    EXPECT_TRUE(device.calls().empty());
    sell();
    EXPECT_EQ(device.coupons().at(0).session, storedSession);
}

// A return code, even a refusing one, settles the session as NotIssued, where silence leaves it
// Unknown.
TEST_F(WithDevice, ARefusalIsAnAnswer)
{
    sat->OnGetcodigoDeAtivacao = [] { return u"segredo-errado"_s; };
    sell();
    EXPECT_EQ(sat->Resposta.CodigoRetorno, 6001);
    EXPECT_EQ(sat->outcomeOf(storedSession), SessionOutcome::NotIssued);
    // Looks for a part of the wrong code, so a shortened copy in the log would be caught too.
    EXPECT_THAT(platform::readFile(platform::besideProgram(sat->ArqLOG)), testing::Not(Has("segredo"_ba)));
}

TEST_F(WithDevice, ReportsItsStatusAndItsLayout)
{
    device.change([](auto& switches) { switches.block = sat_device::Block::Sefaz; });
    // The layout version is cleared between closing and opening, so the value found afterwards was
    // filled in by Inicializar.
    sat->DesInicializar();
    sat->Config.infCFe_versaoDadosEnt = {};
    sat->Inicializar();
    EXPECT_GE(sat->Config.infCFe_versaoDadosEnt, 0.07_brl);
    EXPECT_EQ(sat->Status.ESTADO_OPERACAO, TEstadoOperacao::BLOQUEIO_SEFAZ);
    EXPECT_EQ(sat->Status.DH_ATUAL, clock.now());
    EXPECT_THAT(sat->ExtrairLogs(), Has("ConsultarStatusOperacional"_ba));
    EXPECT_EQ(support::thrownMessage([&] { sat->VerificarVersaoSAT(1_brl); }),
              u"VerificarVersaoSAT: SAT não suporta a versão [1,00]"_s);

    // An unplugged device shows as an empty answer and return code 0, not as an exception.
    device.change([](auto& switches) { switches.unplugged = true; });
    EXPECT_EQ(sat->ConsultarStatusOperacional(), QString());
    EXPECT_EQ(sat->Resposta.CodigoRetorno, 0);
}

} // namespace
} // namespace sat
