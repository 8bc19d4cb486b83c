/*
 * Exercises the demo shop in two ways: in process, through a shop::Shop whose settings and tables
 * are read directly, and from outside, by running the built zoz_demo program and judging its exit
 * code, output and error text. The in-process tests take the generated data first and then the
 * services that the settings lead to. The tests that run the program create a temporary root
 * beforehand, so the shop is made under a directory of their own. The last test turns to the
 * scripted prompts and checks that they do report failures.
 */
#include "platform/documents.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/port.h"
#include "platform/process.h"
#include "sat/pdv_sat.h"
#include "sefaz/component.h"
#include "shop/shop.h"
#include "support/locations.h"

#include <gtest/gtest-spi.h>

namespace {

platform::ProcessResult runDemo(const QStringList& arguments)
{
    // The two minutes bound the whole run, including the making of the shop and the command given
    // after "--".
    return platform::runProcess(support::builtPath(u"zoz_demo"_s), arguments, {}, std::chrono::minutes(2));
}

} // namespace

TEST(DemoShop, ItsNumbersHaveTheirCheckDigitsAndItsOptionsReachTheStation)
{
    shop::Shop s({.shop = {.taxRegime = 3, .generatedProducts = 30, .generatedCustomers = 5}});
    data::TDMXML& local = s.g.DMXML;
    // Codes that begin with 2 are left out, since shops assign numbers with that prefix
    // themselves.
    for (const data::CodigoBarras& barcode : local.CDS_CODIGOBARRAS.select(!COB_CODIGO_EAN.startingWith(u"2"_s))) {
        EXPECT_EQ(platform::gtinError(barcode[COB_CODIGO_EAN]), QString());
        EXPECT_TRUE(local.product(barcode[COB_CODIGO_ITEM])) << barcode[COB_CODIGO_EAN];
    }
    // Customer codes are text of equal width, so "099000" sorts below "100000"; the generated
    // customers, counted further down, start at "100000".
    for (const data::Cliente& customer : local.CDS_CLIENTERESUMIDO.select(CLR_CODIGO < u"100000"_s))
        EXPECT_TRUE(platform::ValidaCPFCNPJ(customer[CLR_CNPJ_CIC])) << customer[CLR_NOME];
    for (const data::AdmCartao& card : local.CDS_ADMCARTAO.select())
        EXPECT_TRUE(platform::isValidCnpj(card[ADC_CNPJ_ADMINISTRADORA]));
    EXPECT_TRUE(platform::isValidStateRegistration(demo::inscricaoEstadual, u"SP"));

    EXPECT_EQ(local.establishment().value()[ESR_CREGTRIB], u"3"_s);
    // Thirty products were asked for, so 29 is the last one when counting from 0.
    EXPECT_TRUE(local.barcode(demo::produto::generated(29).barcode));
    EXPECT_EQ(local.CDS_CLIENTERESUMIDO.count(CLR_CODIGO >= u"100000"_s), 5);
    EXPECT_NO_THROW(s.g.DM.beginCentral());
    EXPECT_NO_THROW(s.g.DM.beginBackOffice());
}

TEST(DemoShop, ItsSettingsReachEachStandIn)
{
    shop::Shop s;
    const station::ConfiguracaoPDV& config = s.g.config;

    sefaz::TConfiguracoesNFe& nfe = s.g.NFe.Configuracoes;
    nfe.Geral.setSSLLib(sefaz::TSSLLib::libWinCrypt);
    nfe.Geral.ModeloDF = nfe::moNFCe;
    nfe.Arquivos.IniServicos = config.TabelaServicos;
    nfe.Arquivos.setPathSchemas(platform::besideProgram(u"SCHEMA"_s));
    nfe.WebServices.PathAC = config.PastaAutoridades;
    nfe.Certificados.Store.folder = config.PastaCertificados;
    nfe.Certificados.setNumeroSerie(config.Estabelecimento.NumeroCertificado);
    nfe.Certificados.setSenha(config.Estabelecimento.SenhaCertificado);
    EXPECT_TRUE(s.g.NFe.WebServices.StatusServico.Executar());

    s.g.SAT.setModelo(sat::TPdvSATModelo(config.SATModelo));
    s.g.SAT.setNomeDLL(config.SATNomeDLL);
    // The activation code is read from the settings when the component asks for it, not copied
    // here.
    s.g.SAT.OnGetcodigoDeAtivacao = [&] { return config.SATCodigoAtivacao; };
    s.g.SAT.Inicializar();
    // The clock moves after the device was initialised, so the times below agree only if the
    // device follows the shop's clock instead of keeping the hour it started with.
    s.advance(std::chrono::hours(1));
    s.g.SAT.ConsultarStatusOperacional();
    EXPECT_EQ(s.g.SAT.Status.DH_ATUAL, s.clock.now());

    platform::Port::open(config.PosPrinterPorta, std::chrono::seconds(30))->write("PAPEL\n", std::chrono::seconds(30));
    EXPECT_THAT(s.takePrinted(), Has(u"PAPEL"_s));
}

TEST(DemoShop, TheProgramMakesItOnceRunsACommandInItAndShowsTheReceipts)
{
    const support::TemporaryRoot root;
    const QString print = uR"sh(port=$(sed -n 's/^Porta=TCP:.*://p' "$ZOZ_ROOT/Kelm/ZOZ/ZOZ.INI")
                                echo CUPOM DE TESTE > /dev/tcp/127.0.0.1/$port; exit 3)sh"_s;
    // The second round finds the shop that the first one made in the same directory, and must
    // still run the command and show its receipt.
    for (int run = 0; run < 2; ++run) {
        const auto result = runDemo({root.path(u"loja"_s), u"--"_s, u"bash"_s, u"-c"_s, print});
        EXPECT_EQ(result.exitCode, 3) << result.errors.toStdString();
        EXPECT_THAT(result.output, Has(demo::produto::arroz.barcode.toUtf8()));
        EXPECT_THAT(result.output, Has("CUPOM DE TESTE"_ba));
    }
}

TEST(DemoShop, NeverTakesARealStationsRoot)
{
    const support::TemporaryRoot root;
    platform::writeFile(station::settingsPath(), "[CAMINHOS]\n");
    // The command "true" would end with 0, so another exit code can only come from the demo
    // itself.
    const auto result = runDemo({root.path(), u"--"_s, u"true"_s});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_THAT(result.errors, Has("Já existe uma estação"_ba));
    EXPECT_EQ(platform::readFile(station::settingsPath()), "[CAMINHOS]\n"_ba);
}

TEST(ScriptedPrompts, FailOnWhatWasNotExpectedAndOnWhatNeverCame)
{
    shop::ScriptedPrompts prompts;
    // The macro passes only if its statement raises exactly one non-fatal failure with the given
    // text, and it keeps that failure from failing this test.
    EXPECT_NONFATAL_FAILURE(prompts.confirm(u"Confirma ?"_s), "Unexpected question");
    prompts.expectMessage(u"saldo"_s);
    EXPECT_NONFATAL_FAILURE(prompts.ExibeMensagemSimples(u"saldo"_s), "not the plain message");
    // The message expected above was shown only in the plain form, which does not satisfy it, so
    // it is still owed here.
    EXPECT_NONFATAL_FAILURE(prompts.verify(), "never got");
}
