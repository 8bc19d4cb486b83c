/*
 * Carries the station's settings and the emitter's identity into `g.SAT`, then binds, activates
 * and questions the device through it. Configuration comes first, since binding and activation
 * work on what it has set. Routines that return a bool turn a `platform::Error` into a message and
 * false, whereas `requireSatStatus` lets it out to the caller. Answers stay in `g.SAT` until a
 * later exchange, which is where `CopiaRedeSAT` finds the network data.
 */
#include "issuing/sat/setup.h"

#include "issuing/document_rules.h"
#include "issuing/events.h"
#include "issuing/identity.h"
#include "platform/text.h"
#include "sat/pdv_sat.h"
#include "station/tg.h"

namespace issuing {
namespace {

using platform::Error;
using station::TG;

constexpr int activateWithOwnCertificate = 1;

// Gives the routines below their common ending: true when `work` returns, false once the text of a
// `platform::Error` has been shown. An exception of another kind passes through to the caller.
bool reportingFailure(TG& g, const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const Error& error) {
        g.prompts.ExibeMensagemSimples(error.message());
        return false;
    }
}

// Accepts 0 to 999, the range that fits the three digits of `g.sessao.Caixa`. Text that does not
// parse is refused like a number out of range.
int registerNumberOf(const QString& text)
{
    const std::optional<qint64> number = platform::parseInteger(text);
    if (!number || *number < 0 || *number > 999)
        throw Error(u"Número do Caixa incorreto. "_s + text.trimmed());
    return int(*number);
}

// Only 1 and 3 are accepted. A 2 is refused instead of being taken for one of its neighbours.
nfe::TRegTrib regimeOf(int regime)
{
    if (regime != 1 && regime != 3) {
        throw Error(u"Regime Tributário incorreto = %1 Deve ser informado,  \"1 - Simples Nacional\"  ou "
                    "\"3 - Regime Normal\""_s.arg(regime));
    }
    return regime == 1 ? nfe::RTSimplesNacional : nfe::RTRegimeNormal;
}

// The comparison is exact, so a lower-case "s" or a blank setting is refused and does not pass for
// "N".
nfe::TIndRatISSQN apportionmentOf(const QString& indicator)
{
    if (indicator != u"S" && indicator != u"N")
        throw Error(u"Indicador de Rateio de ISSQN incorreto. Deve ser informado \"S-Sim\" ou \"N-Nao\""_s);
    return indicator == u"S" ? nfe::irSim : nfe::irNao;
}

// The fields are assigned in order and the checks throw on the way. A bad register number
// therefore stops the copy with the CNPJ fields already replaced, while the environment and the
// regimes keep their former values.
void copyIdentity(sat::TPdvSATConfig& to, const station::ConfiguracaoPDV& config, const station::Emitente& emitente)
{
    to.emit_CNPJ = emitente.CNPJ;
    to.emit_IE = emitente.IE;
    to.emit_IM = emitente.IM;
    to.ide_CNPJ = emitente.SoftwareHouseCNPJ;
    to.ide_numeroCaixa = registerNumberOf(config.SATNumeroCaixa);
    // An environment that is neither production nor homologation leaves `ide_tpAmb` as it was.
    if (config.Ambiente == config.producao || config.emHomologacao())
        to.ide_tpAmb = config.emHomologacao() ? nfe::taHomologacao : nfe::taProducao;
    to.emit_cRegTrib = regimeOf(emitente.RegimeTributario);
    to.emit_cRegTribISSQN = regimeIssqnOf(emitente.RegimeISSQN);
    to.emit_indRatISSQN = apportionmentOf(emitente.IndicadorRateioISSQN);
}

// The data version is overwritten here even when the setting is zero. `ConfiguraPdvSAT` has to
// save the old value before this call and put it back afterwards.
void copyFormats(sat::TPdvSAT& device, const station::ConfiguracaoPDV& config)
{
    device.Config.PaginaDeCodigo = config.SATPaginaDeCodigo;
    device.Config.setEhUTF8(config.SATSalvarEhUTF8);
    device.Config.infCFe_versaoDadosEnt = config.SATVersaoDadosEnt;

    sat::TPdvSATConfigArquivos& files = device.ConfigArquivos;
    files.SalvarCFe = config.SATSalvarCFe;
    files.SalvarCFeCanc = config.SATSalvarCFeCanc;
    files.SalvarEnvio = config.SATSalvarEnvio;
    files.SepararPorCNPJ = config.SATSepararPorCNPJ;
    files.setSepararPorMes(config.SATSepararPorMes);
}

} // namespace

bool ConfiguraPdvSAT(TG& g)
{
    return reportingFailure(g, [&] {
        // Must be read before `copyFormats` replaces it. With a device version of 0.08 and a
        // setting of 0, a bound device gets 0.08 back; with a setting of 0.07, the 0.07 stays.
        const Currency deviceVersion = g.SAT.Config.infCFe_versaoDadosEnt;
        bindSatEvents(g);
        g.SAT.setModelo(static_cast<sat::TPdvSATModelo>(g.config.SATModelo));
        g.SAT.ArqLOG = g.config.SATArqLog;
        g.SAT.setNomeDLL(g.config.SATNomeDLL);
        copyIdentity(g.SAT.Config, g.config, g.emitente);
        copyFormats(g.SAT, g.config);
        // A setting of zero leaves the version to the device, which is asked only when its library is bound.
        if (g.SAT.Inicializado() && !g.config.SATVersaoDadosEnt.isPositive())
            g.SAT.Config.infCFe_versaoDadosEnt = deviceVersion;
        // Comes after `copyIdentity`, which has checked the number by then: register 7 becomes
        // "007". A failure earlier in the block leaves the session's former value.
        g.sessao.Caixa = platform::IntToStrZero(g.SAT.Config.ide_numeroCaixa, 3);
    });
}

bool InicializaSAT(TG& g)
{
    // Each step runs only if the one before it succeeded, so the library is not bound on settings
    // that were refused halfway.
    return ConfiguraSAT(g) && ConfiguraPdvSAT(g) && reportingFailure(g, [&] { g.SAT.Inicializar(); });
}

bool AtivaSAT(TG& g)
{
    if (!ConfiguraSAT(g))
        return false;
    return reportingFailure(g, [&] {
        if (platform::isBlank(g.emitente.CNPJ))
            throw Error(u"O CNPJ do Estabelecimento deve ser informado ( Varesso )"_s);
        if (platform::isBlank(g.emitente.CodigoUF))
            throw Error(u"O Código da UF do Estabelecimento deve ser informado ( Varesso )."_s);
        // Both values have been checked for blanks by now, so an incomplete setup ends in a
        // message before any activation is requested.
        g.SAT.AtivarSAT(activateWithOwnCertificate, g.emitente.CNPJ, int(platform::toInteger(g.emitente.CodigoUF)));
    });
}

// Success returns from inside the `try`. An answer with another code and an exchange that throws
// both fall through to the same ending, and differ only in the text kept in `failure`.
bool VerificaSATOperacao(TG& g)
{
    QString failure;
    try {
        g.SAT.ConsultarSAT();
        if (g.SAT.Resposta.CodigoRetorno == sat::retorno::emOperacao) {
            g.fiscal.StatusSAT = u"SAT EM OPERAÇÃO"_s;
            return true;
        }
        failure = QString::number(g.SAT.Resposta.CodigoRetorno) + g.SAT.Resposta.MensagemRetorno;
    } catch (const Error& error) {
        failure = error.message();
    }
    g.fiscal.StatusSAT = u"SAT INOPERANTE"_s;
    g.prompts.ExibeMensagemSimples(u"SAT Desligado ou Não Responde.\r Erro: "_s + failure);
    return false;
}

void requireSatStatus(TG& g)
{
    // Not wrapped in `reportingFailure`: an error of the exchange itself reaches the caller, and
    // `deviceStatus` catches it.
    g.SAT.ConsultarStatusOperacional();
    const sat::TPdvSATResposta& answer = g.SAT.Resposta;
    if (answer.CodigoRetorno != sat::retorno::statusRespondido) {
        station::refuse(g.prompts, u"O SAT não informou o seu estado de operação."_s,
                        QString::number(answer.CodigoRetorno) + u'-' + answer.MensagemRetorno);
    }
}

// Asks the device nothing. The enumerations are stored as plain integers, so their numeric values
// become part of the saved settings.
void CopiaRedeSAT(TG& g)
{
    const sat::TRede& rede = g.SAT.Rede;
    station::ConfiguracaoPDV& config = g.config;
    config.RedeTipoInter = int(rede.tipoInter);
    config.RedeSSID = rede.SSID;
    config.RedeSeg = int(rede.seg);
    config.RedeCodigo = rede.codigo;
    config.RedeTipoLan = int(rede.tipoLan);
    config.RedeLanIP = rede.lanIP;
    config.RedeLanMask = rede.lanMask;
    config.RedeLanGW = rede.lanGW;
    config.RedeLanDNS1 = rede.lanDNS1;
    config.RedeLanDNS2 = rede.lanDNS2;
    config.RedeUsuario = rede.usuario;
    config.RedeSenha = rede.senha;
    config.RedeProxy = rede.proxy;
    config.RedeProxyIP = rede.proxy_ip;
    config.RedeProxyPorta = rede.proxy_porta;
    config.RedeProxyUser = rede.proxy_user;
    config.RedeProxySenha = rede.proxy_senha;
}

} // namespace issuing
