/*
 * Builds the station's context around one heap block of long-lived components and lets the rest of
 * the program reach them through references. The data modules get callbacks into the station
 * instead of the station itself, and read its settings and session as a snapshot made on request.
 * The session's SAT flag decides the document type, the wording of paired texts and which
 * installed fiscal mode answers. The two modes have to be installed before that last choice is
 * asked for.
 */
#include "station/tg.h"

#include "data/tdmxml.h"
#include "printing/danfe/a4_danfe.h"
#include "printing/danfe/escpos_danfe.h"
#include "printing/pos_printer.h"
#include "sat/extrato.h"
#include "sat/pdv_sat.h"
#include "sefaz/component.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/tef.h"
#include "station/twin.h"

#include <stdexcept>

namespace station {
namespace {

// Runs while `g` is still being constructed: its settings, session and `prompts` reference do not
// exist yet, so the lambdas only capture `g` and must not be called before its constructor ends.
// `clock` comes as a parameter for the same reason.
data::Environment environmentOf(TG& g, const platform::Clock& clock)
{
    return {
        .station = [&g] { return g.stationValues(); },
        .clock = &clock,
        .log = [&g](const QString& text) { GravaLog(g, text); },
        .show = [&g](const QString& text, const QString& details) { g.prompts.ExibeMensagem(text, details); },
        .confirm = [&g](const QString& title, const QString& question) { return g.prompts.confirm(question, title); },
        .wait = [&g](const QString& text) { g.prompts.showWait(text); },
    };
}

} // namespace

struct TG::Components {
    Components(TG& g, const platform::Clock& clock, const platform::Random& random)
        : DM(environmentOf(g, clock)), PosPrinter(clock), NFe(clock, random), SAT(clock, random), tefHost(g),
          PdvTEFD(tefHost, clock)
    {
        // Set in the body because `PdvTEFD` is built after the host that it takes. Capturing
        // `this` holds, as the block stays at one heap address.
        tefHost.rastro = [this](const QString& linha) { PdvTEFD.TEFCliSiTef().GravaLog(linha); };
    }

    data::TDM DM;
    data::TDMXML DMXML{DM};
    // Each comes after those that it may point at, so that it is destroyed before them.
    printing::TPdvPosPrinter PosPrinter;
    printing::TPdvNFeDANFeESCPOS DANFeESCPOS;
    printing::TPdvNFeDANFCeFortesA4 DANFCeA4;
    sat::TPdvSATExtratoESCPOS ExtratoSAT;
    sefaz::TPdvNFe NFe;
    sat::TPdvSAT SAT;
    TefHost tefHost;
    tef::TPdvTEFD PdvTEFD;
    const std::shared_ptr<platform::firebird::SilentServers> silentServers =
        std::make_shared<platform::firebird::SilentServers>();
};

// `components_` is the first member declared, so it is ready when the references below bind to its
// parts.
TG::TG(Prompts& prompts, const platform::Clock& clock, const platform::Random& random)
    : components_(std::make_unique<Components>(*this, clock, random)), prompts(prompts), clock(clock), random(random),
      DM(components_->DM), DMXML(components_->DMXML), NFe(components_->NFe), SAT(components_->SAT),
      PosPrinter(components_->PosPrinter), DANFeESCPOS(components_->DANFeESCPOS), DANFCeA4(components_->DANFCeA4),
      ExtratoSAT(components_->ExtratoSAT), tefHost(components_->tefHost), PdvTEFD(components_->PdvTEFD)
{
}

// Left to the default order, `components_` would go last, after the settings and the session.
TG::~TG()
{
    // A component's last act may be an event whose handler reads the other members.
    components_.reset();
}

void TG::installPagePrompts(printing::PagePrompts& prompts)
{
    pagePrompts_ = DANFCeA4.pagePrompts = &prompts;
}

// A snapshot: later changes to the settings or the session need a new call. With `sessao.SAT` set
// it gives "SAT", "59", no tip and no numbering by register; otherwise "NFCE", "65" and both.
data::StationValues TG::stationValues() const
{
    data::StationValues values;
    values.database = config.CaminhoBanco;
    values.login = {config.UsuarioBanco, config.SenhaBanco};
    values.silentServers = components_->silentServers;
    values.company = sessao.Empresa;
    values.establishment = sessao.Estabelecimento;
    values.registerNumber = sessao.Caixa;
    values.identifier = sessao.Identificador;
    values.operatorCode = sessao.Operador.Codigo;
    values.documentType = sessao.SAT ? u"SAT"_s : u"NFCE"_s;
    values.documentModel = sessao.SAT ? u"59"_s : u"65"_s;
    values.takesTip = !sessao.SAT;
    values.numbersByRegister = !sessao.SAT;
    values.fiscalEnvironment = config.Ambiente;
    values.softwareHouseCnpj = emitente.SoftwareHouseCNPJ;
    values.signAC = emitente.SoftwareHouseAssinatura;
    values.updatesStock = config.AtualizaEstoque;
    values.checksRequiredValues = config.MostrarMensagemValorRequerido;
    values.contingencyDays = config.DiasPesquisaContingencia;
    values.checksExportedSales = config.VerificaRegistrosExportados;
    values.takesComandas = config.Comanda;
    // Grouping needs both settings, so `AgruparComanda` alone has no effect.
    values.groupsComandas = config.Comanda && config.AgruparComanda;
    return values;
}

QString Twin::operator()(const TG& g) const
{
    return (*this)(g.sessao);
}

QString Twin::operator()(const SessaoPDV& sessao) const
{
    return (sessao.SAT ? sat : nfce).toString();
}

QString Twin::operator()(const FiscalMode& mode) const
{
    return mode.word(*this);
}

const FiscalMode& TG::fiscalMode() const
{
    // Chosen at each call, so a change of `sessao.SAT` takes effect at the next one.
    const FiscalMode* mode = sessao.SAT ? sat_ : nfce_;
    if (!mode)
        throw std::logic_error("The fiscal modes were not installed.");
    return *mode;
}

// Only the addresses are kept, so both modes must outlive their use here. The parameters share a
// type: swapping them compiles and exchanges the modes.
void TG::installFiscalModes(const FiscalMode& nfce, const FiscalMode& sat)
{
    nfce_ = &nfce;
    sat_ = &sat;
}

void TravarTecladoGeral(TG& g)
{
    const QString& user = g.sessao.Usuario.Codigo;
    if (!user.isEmpty() && user != administrador)
        g.prompts.setInputLocked(true);
}

// Does not look at the user, so the lock is lifted even if the login changed since it was set.
void DestravarTecladoGeral(TG& g)
{
    g.prompts.setInputLocked(false);
}

} // namespace station
