/*
 * Checks how the station's settings and master rows reach the NFC-e component, the SAT component
 * and the printed texts. A test builds a demo till, changes a setting or a row, then calls the
 * issuing function and reads what it left in the component, the session or the log. Prompts are
 * expected before the call that raises them. Changes stay in the till for the rest of a test, so
 * later steps build on earlier ones.
 */
#include "issuing/approximate_taxes.h"
#include "issuing/events.h"
#include "issuing/identity.h"
#include "issuing/nfce/setup.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "sat/pdv_sat.h"
#include "sefaz/component.h"
#include "station/fiscal_mode.h"
#include "station/twin.h"
#include "support/support.h"
#include "till.h"

// Covers two ways of refusing: ConfiguraNFCe shows its message and throws Abort, while
// ConfiguraSAT shows its message and returns false.
TEST(NFCeSetup, TakesTheSettingsAndRefusesWhatIsMissing)
{
    Till till;
    station::TG& g = till.g;
    // The component takes this wait multiplied by 1000, so 3 becomes 3000.
    g.config.Aguardar = 3;
    g.config.ConfigSSL = 7;
    issuing::ConfiguraNFCe(g, issuing::emissaoOffLine);
    const sefaz::TConfiguracoesNFe& settings = g.NFe.Configuracoes;
    EXPECT_EQ(settings.WebServices.AguardarConsultaRet, 3000);
    EXPECT_EQ(settings.WebServices.SSLType, sefaz::TSSLType::LT_TLSv1_3);
    EXPECT_EQ(settings.Geral.FormaEmissao, nfe::teOffLine);

    // A missing token ID is both shown and logged, in different words, so the two texts are
    // matched separately.
    g.config.Estabelecimento.IdCSC.clear();
    till.prompts.expectPlainMessage(u"O ID do Token deve ser informado para o Estabelecimento: 01"_s);
    EXPECT_THROW(issuing::ConfiguraNFCe(g), Abort);
    EXPECT_THAT(till.logText(), Has(u"001 - ERRO:  O ID do Token não fo Configurado para o Estabelecimento: 01"_s));

    till.changeEstablishment({ESR_CREGTRIB.to(u"SN"_s)});
    till.prompts.expectPlainMessage(u"Regime Tributário inválido: SN"_s);
    EXPECT_THROW(issuing::ConfiguraNFCe(g), Abort);

    // The session now names an establishment that has no row, so the lookup itself fails before
    // any field can be judged.
    g.sessao.Estabelecimento = u"99"_s;
    till.prompts.expectPlainMessage(u"Estabelecimento não cadastrado: 99"_s);
    EXPECT_FALSE(issuing::ConfiguraSAT(g));
}

TEST(Identity, ASatInHomologationTakesItsMakersTestEmitter)
{
    Till till(shop::satMode);
    station::TG& g = till.g;
    g.config.SATTesteCNPJ = u"1"_s;
    g.config.SATTesteCNPJFabricanteDA = u"2"_s;
    // Runs the setup again at each call, since that is what fills the emitter. A refusal gives an
    // empty string, so a CNPJ left from an earlier run can't pass for a new one.
    const auto cnpj = [&] { return issuing::ConfiguraSAT(g) ? g.emitente.CNPJ : QString(); };
    EXPECT_EQ(cnpj(), u"1"_s);

    // The device row is keyed by company, establishment and the session's identifier. Once it is
    // stored, its maker "DA" moves the result from the general test CNPJ "1" to that maker's "2".
    data::ImpFiscal device;
    device.set(IMP_CODIGO_EMPRESA, demo::empresa).set(IMP_CODIGO_ESTAB, demo::estabelecimento);
    till.store(device.set(IMP_CODIGO, g.sessao.Identificador).set(IMP_FABRICANTE, u"DA"_s));
    EXPECT_EQ(cnpj(), u"2"_s);

    // Both test CNPJs are still set here; production must ignore them and use the establishment's
    // own.
    g.config.Ambiente = station::ConfiguracaoPDV::producao;
    EXPECT_EQ(cnpj(), demo::cnpj);
}

TEST(SatEvents, GiveTheSettingsAndKeepTheLog)
{
    Till till(shop::satMode);
    station::TG& g = till.g;
    // The callbacks used below exist only after this binding.
    issuing::bindSatEvents(g);
    EXPECT_EQ(g.SAT.OnGetcodigoDeAtivacao(), g.config.SATCodigoAtivacao);
    // A lone blank counts as no code: the operator is told and the component gets an empty string
    // instead of the blank.
    g.config.SATCodigoAtivacao = u" "_s;
    till.prompts.expectPlainMessage(u"O Código de Ativação não foi informado"_s);
    EXPECT_EQ(g.SAT.OnGetcodigoDeAtivacao(), QString());

    // Logging on both sides of the clearing shows that the file loses its old lines and still
    // takes new ones. The last line logged also becomes the status text.
    g.SAT.GravaLog(u"antes"_s);
    issuing::clearSatLog();
    g.SAT.GravaLog(u"depois"_s);
    const QString kept = QString::fromUtf8(platform::readFile(platform::mapPath(uR"(c:\kelm\pdv\PDV_SAT_LOG.TXT)"_s)));
    EXPECT_THAT(kept, testing::AllOf(Has(u"depois"_s), testing::Not(Has(u"antes"_s))));
    EXPECT_THAT(g.fiscal.StatusSAT, Has(u"depois"_s));
}

TEST(ApproximateTaxes, NameEachLevelThatIsDueAndTheNewestTable)
{
    Till till;
    station::TG& g = till.g;
    // Without any table row the source falls back to IBPT with no year after it.
    g.DM.write([](data::Transaction& database) { database.remove<data::Configuracao>({}); });
    // The rates are worked out from the total: 13.45 of 100 gives 13,45%. The municipal level has
    // no amount and is left out.
    EXPECT_EQ(issuing::ImpostosAproximados(g, 100_brl, {13.45_brl, 18_brl, {}}, u"1"_s),
              u"TRIB.APROX.R$13,45 13,45% FEDERAL R$18,00 18,00% ESTADUAL FONTE: IBPT"_s);

    // The newest year is stored between the other two, so taking the first or the last row stored
    // would not give 2027.
    for (const int year : {2026, 2027, 2025}) {
        data::Configuracao table;
        table.set(CON_VERSAO_TAB, QString::number(year)).set(CON_CHAVE_TAB, QString::number(year));
        till.store(table.set(CON_DT_DIVULGACAO_TAB, {year, 1, 1}).set(CON_FONTE_TAB, u"FEC"_s));
    }
    // A rate passed in wins over a computed one: 0.14 of 3.00 would print as 4,67%, but the text
    // must show 4,50%.
    EXPECT_EQ(issuing::ImpostosAproximados(g, 3_brl, {{}, {}, 0.14_brl}, u"1"_s, {{.municipal = 4.5_brl}}),
              u"TRIB.APROX. R$0,14 4,50% MUNICIPAL FONTE: FEC 2027"_s);

    // A total of zero gives no rate for the 1.00 of state tax. The operator is told, that level is
    // dropped, and the source is still printed.
    till.prompts.expectPlainMessage(u"Erro ao Calcular Imposto Estadual para ser impresso"_s);
    EXPECT_EQ(issuing::ImpostosAproximados(g, {}, {{}, 1_brl, {}}, u"1"_s), u" FONTE: FEC 2027"_s);
}

TEST(FiscalModes, TheStationAnswersWithTheModeOfItsSetting)
{
    Till till;
    station::TG& g = till.g;
    const struct {
        bool isSat;
        QString documento, venda;
        bool answersToTheAuthority;
    } cases[] = {{false, u"NFC-e"_s, u"Pré NFC-e"_s, true}, {true, u"CF-e"_s, u"Venda"_s, false}};
    for (const auto& c : cases) {
        // One till serves both rows, so the mode has to follow the flag at each call and can't be
        // fixed when the station starts.
        g.sessao.SAT = c.isSat;
        const station::FiscalMode& mode = g.fiscalMode();
        EXPECT_EQ(std::tuple(station::wording::documento(mode), station::wording::venda(mode), mode.issuesOffline()),
                  std::tuple(c.documento, c.venda, c.answersToTheAuthority));
        using namespace station::wording;
        // A twin can be worded from the mode or from the station; both routes must choose the same
        // text, whichever way the flag stands.
        for (const station::Twin& twin : {documento, venda, fimDaRecusaDoAcrescimo, antesDoTributoMunicipal})
            EXPECT_EQ(twin(mode), twin(g)) << "the mode and the station word a twin alike";
    }
}
