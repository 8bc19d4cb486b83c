#include "sat/device/binding.h"
#include "sat_device/device.h"
#include "support/locations.h"
#include "support/support.h"

namespace sat {
namespace {

using support::thrownMessage;

struct Binding : testing::Test {
    support::TemporaryRoot root;
    int codeRequests = 0;
    TPdvSATClass library{[] { return 77; },
                         [this] {
                             ++codeRequests;
                             return u"code"_s;
                         }};

    void bind(const QString& name)
    {
        library.Modelo = TPdvSATModelo::satDinamico_stdcall;
        library.NomeDLL = name;
        library.Inicializar();
    }
};

TEST_F(Binding, PassesTheArgumentsInThePublishedOrder)
{
    bind(support::builtPath(u"libsat_echo.so"_s));
    EXPECT_EQ(library.ConsultarSAT(), "ConsultarSAT,77");
    EXPECT_EQ(codeRequests, 0);

    const std::pair<QByteArray, const char*> calls[] = {
        {library.AssociarAssinatura(u"a"_s, u"b"_s), "AssociarAssinatura,77,code,a,b"},
        {library.AtivarSAT(1, u"a"_s, 35), "AtivarSAT,77,1,code,a,35"},
        {library.AtualizarSoftwareSAT(), "AtualizarSoftwareSAT,77,code"},
        {library.BloquearSAT(), "BloquearSAT,77,code"},
        {library.CancelarUltimaVenda(u"a"_s, u"b"_s), "CancelarUltimaVenda,77,code,a,b"},
        {library.ComunicarCertificadoICPBRASIL(u"a"_s), "ComunicarCertificadoICPBRASIL,77,code,a"},
        {library.ConfigurarInterfaceDeRede({}), "ConfigurarInterfaceDeRede,77,code,"},
        {library.ConsultarNumeroSessao(5), "ConsultarNumeroSessao,77,code,5"},
        {library.ConsultarStatusOperacional(), "ConsultarStatusOperacional,77,code"},
        {library.DesbloquearSAT(), "DesbloquearSAT,77,code"},
        {library.EnviarDadosVenda(u"pão"_s), "EnviarDadosVenda,77,code,p\xC3\xA3o"},
        {library.ExtrairLogs(), "ExtrairLogs,77,code"},
        {library.TesteFimAFim(u"a"_s), "TesteFimAFim,77,code,a"},
        {library.TrocarCodigoDeAtivacao({}, 1, u"new"_s), "TrocarCodigoDeAtivacao,77,code,1,new,new"},
        {library.TrocarCodigoDeAtivacao(u"old"_s, 2, u"new"_s), "TrocarCodigoDeAtivacao,77,old,2,new,new"},
        {library.ConsultarUltimaSessaoFiscal(), "ConsultarUltimaSessaoFiscal,77,code"},
    };
    for (const auto& [answer, expected] : calls)
        EXPECT_EQ(answer, expected);
}

TEST_F(Binding, AnOlderLibraryBindsAndItsNullAnswerIsEmpty)
{
    bind(sat_device::libraryPath(sat_device::Library::WithoutConsultarUltimaSessaoFiscal));
    sat_device::Device().change([](auto& switches) { switches.unplugged = true; });
    EXPECT_EQ(library.ConsultarSAT(), "");
    EXPECT_EQ(thrownMessage([&] { library.ConsultarUltimaSessaoFiscal(); }),
              u"Erro ao carregar a função: ConsultarUltimaSessaoFiscal na Biblioteca: "_s + library.NomeDLL);
}

TEST_F(Binding, SaysWhatIsMissing)
{
    EXPECT_EQ(thrownMessage([&] { library.BloquearSAT(); }),
              u"Procedure: BloquearSAT \r\n não implementada para o SAT: Não Definido"_s);

    const QString broken = sat_device::libraryPath(sat_device::Library::WithoutBloquearSAT);
    const std::pair<QString, QString> cases[] = {
        {uR"(C:\sat\SAT.DLL)"_s, uR"(Arquivo não encontrado: C:\sat\SAT.DLL)"_s},
        {u"SAT.DLL"_s, u"Erro ao carregar a função: AssociarAssinatura na Biblioteca: SAT.DLL"_s},
        {broken, u"Erro ao carregar a função: BloquearSAT na Biblioteca: "_s + broken},
    };
    for (const auto& c : cases)
        EXPECT_EQ(thrownMessage<EPdvSATErro>([&] { bind(c.first); }), c.second);
    EXPECT_THAT(thrownMessage([&] { library.ConsultarSAT(); }), Has(u"Erro ao carregar a função: ConsultarSAT"_s));
}

} // namespace
} // namespace sat
