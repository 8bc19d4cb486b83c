/*
 * Checks the refusals of the SAT setup, the status that a device or the authority's service gives,
 * and the date check on the latest sale. StatusSAT serves both modes: a till in SAT mode asks the
 * simulated device, the default till asks the simulated authority. Results are read from the
 * return value, the prompts, the log and the shared fiscal state. The till's clock stands at
 * 05/03/2027 10:00, and the expected dates and times are derived from it.
 */
#include "issuing/sat/setup.h"
#include "issuing/status.h"
#include "sat/pdv_sat.h"
#include "till.h"

namespace {

using namespace std::chrono_literals;
using sat_device::Switches;

TEST(SatSetup, RefusesWhatTheDeviceCouldNotUse)
{
    Till till(shop::satMode);
    // Fills the emitter with sound values first, so that a case spoils one thing and gets the
    // message for that thing.
    ASSERT_TRUE(issuing::InicializaSAT(till.g));
    const struct {
        std::function<void(station::TG&)> spoil;
        QString message;
    } cases[] = {
        {[](auto& g) { g.config.SATNumeroCaixa = u" A1"_s; }, u"Número do Caixa incorreto. A1"_s},
        {[](auto& g) { g.emitente.RegimeTributario = 2; }, u"Regime Tributário incorreto = 2 Deve ser informado"_s},
        {[](auto& g) { g.emitente.RegimeISSQN = 0; }, u"Regime Tributário do ISSQN incorreto."_s},
        {[](auto& g) { g.emitente.IndicadorRateioISSQN.clear(); }, u"Indicador de Rateio de ISSQN incorreto."_s},
    };
    for (const auto& c : cases) {
        c.spoil(till.g);
        till.prompts.expectPlainMessage(c.message);
        EXPECT_FALSE(issuing::ConfiguraPdvSAT(till.g));
        // Undoes the case: the register number is put back by hand, and the setup below fills the
        // emitter again.
        till.g.config.SATNumeroCaixa = u"7"_s;
        ASSERT_TRUE(issuing::InicializaSAT(till.g));
    }
    // The register number is padded to three digits, so the setting 7 becomes 007 in the session.
    EXPECT_EQ(till.g.sessao.Caixa, u"007"_s);

    till.changeEstablishment({ESR_CUF.cleared()});
    till.prompts.expectPlainMessage(u"O Código da UF do Estabelecimento deve ser informado"_s);
    EXPECT_FALSE(issuing::AtivaSAT(till.g));

    // The device was already initialised on the station above, so the library that does not exist
    // is tried after a restart.
    till.restart();
    till.g.config.SATNomeDLL = till.root.path(u"none.so"_s);
    till.prompts.expectPlainMessage(u"none.so"_s);
    EXPECT_FALSE(issuing::StatusSAT(till.g));
}

TEST(SatStatus, PublishesTheDevice)
{
    Till till(shop::satMode);
    station::TG& g = till.g;
    // Starts without an identifier, so the serial found below must have come from the device.
    g.sessao.Identificador.clear();
    g.config.Ambiente = g.config.producao;
    // The device's serial is the second entry, after a blank, so the list has to be split and
    // trimmed. The match makes the published environment homologation although the setting says
    // production.
    g.config.SATTesteSeries = u"900000009; 900000001"_s;
    ASSERT_TRUE(issuing::StatusSAT(g));
    EXPECT_EQ(g.sessao.Identificador, u"900000001"_s);
    EXPECT_EQ(g.fiscal.DataStatusFiscal + u' ' + g.fiscal.HoraStatusFiscal, u"05/03/2027 10:00:00"_s);
    EXPECT_EQ(g.fiscal.VersaoStatusFiscal, u"01.00.00"_s);
    EXPECT_EQ(g.fiscal.DescricaoAmbiente, u"HOMOLOGAÇÃO"_s);
    // The copied address has each part padded to three digits: 192.168.000.100.
    issuing::CopiaRedeSAT(g);
    EXPECT_EQ(g.config.RedeLanIP, u"192.168.000.100"_s);

    // This serial is not in the test list, so the station must end in production.
    till.device.change([](Switches& switches) { switches.serial = u"000123456"_s; });
    ASSERT_TRUE(issuing::StatusSAT(g));
    EXPECT_EQ(g.config.Ambiente, g.config.producao);
}

// The clock's limit is counted in whole minutes: 30 minutes 59 seconds passes in silence, 31
// minutes is refused. Eleven hours back is 23:00 of the day before, so the date is reported
// instead of the hour. Five days without contact is logged but not shown; six, back to 27/02/2027,
// is shown, yet the status still passes.
TEST(SatStatus, WarnsOrRefuses)
{
    const struct {
        std::function<void(Switches&)> change;
        bool passes;
        // Empty when the case must stay silent; a message together with `passes` is a warning, not
        // a refusal.
        QString message;
    } cases[] = {
        {[](Switches& s) { s.clockOffsetSeconds = 30 * 60 + 59; }, true, {}},
        {[](Switches& s) { s.clockOffsetSeconds = -31 * 60; }, false,
         u"A Hora do SAT ( 09:29 ) esta diferente da Hora do Micro ( 10:00 )."_s},
        {[](Switches& s) { s.clockOffsetSeconds = -11 * 3600; }, false,
         u"A Data do SAT ( 04/03/2027) Esta diferente da Data do Micro (05/03/2027)."_s},
        {[](Switches& s) { s.lanConnected = false; }, true, u"STATUS_LAN: NAO_CONECTADO"_s},
        {[](Switches& s) { s.daysWithoutContact = 5; }, true, {}},
        {[](Switches& s) { s.daysWithoutContact = 6; }, true, u"Última comunicação com a SEFAZ:  27/02/2027 10:00"_s},
        {[](Switches& s) { s.block = sat_device::Block::Taxpayer; }, false, u"SAT BLOQUEIO_CONTRIBUINTE"_s},
        {[](Switches& s) { s.activationCode = u"another one"_s; }, false, u"Código de ativação inválido"_s},
    };
    Till till(shop::satMode);
    // A copy of the healthy switches, put back before each change so that faults don't pile up
    // from case to case.
    const Switches sound = till.device.switches();
    for (const auto& c : cases) {
        till.device.set(sound);
        till.device.change(c.change);
        if (!c.message.isEmpty())
            till.prompts.expectMessage(c.message);
        EXPECT_EQ(issuing::StatusSAT(till.g), c.passes) << c.message;
        // Checked inside the loop, so a message that never came is reported in its own case.
        till.prompts.verify();
    }
    EXPECT_THAT(till.logText(), Has(u". SAT sem comunicação com a SEFAZ a: 5dias"_s));

    // The wrong activation code of the last case is still set, but a device that does not answer
    // must be reported as switched off.
    till.device.change([](Switches& switches) { switches.unplugged = true; });
    till.prompts.expectPlainMessage(u"SAT Desligado ou Não Responde.\r Erro: 0"_s);
    EXPECT_FALSE(issuing::StatusSAT(till.g));
    EXPECT_EQ(till.g.fiscal.StatusSAT, u"SAT INOPERANTE"_s);
}

TEST(ServiceStatus, IsOnLineOnlyWhileTheAuthoritySaysSo)
{
    Till till;
    // A reference to the live state, so the checks below see what the latest call wrote.
    const station::EstadoFiscal& fiscal = till.g.fiscal;
    EXPECT_TRUE(issuing::StatusSAT(till.g));
    EXPECT_EQ(fiscal.SefazOnLine, true);
    EXPECT_EQ(fiscal.DataStatusFiscal, u"05/03/2027"_s);
    EXPECT_NE(fiscal.VersaoStatusFiscal, u"9999"_s);
    EXPECT_THAT(till.logText(), Has(u"022 - AVISO: Consulta Status da NFC-e: "_s));

    // The fault is used up by one request: the next call succeeds with nothing reset.
    till.authority.misbehave(authority::Service::Status, {.cStat = 108});
    EXPECT_FALSE(issuing::StatusSAT(till.g));

    ASSERT_TRUE(issuing::StatusSAT(till.g));
    // An unwelcome answer returns false, but no answer at all throws. The state must already be
    // off line, with version 9999, when the exception leaves.
    till.authority.stop();
    EXPECT_THROW(issuing::StatusSAT(till.g), nfe::EPdvDFeException);
    EXPECT_EQ(fiscal.SefazOnLine, false);
    EXPECT_EQ(fiscal.VersaoStatusFiscal, u"9999"_s);
}

TEST(LatestSale, MustNotBeAfterToday)
{
    Till till;
    // The sale carries today's date, and a sale of the same day is accepted; a day back on the
    // clock puts it in the future.
    till.ringUp();
    EXPECT_TRUE(issuing::VerificaDataUltimaVenda(till.g));
    till.advance(-24h);
    till.prompts.expectMessage(u"( 04/03/2027 ) esta menor que a Data da Última Venda (05/03/2027)."_s);
    EXPECT_FALSE(issuing::VerificaDataUltimaVenda(till.g));
}

} // namespace
