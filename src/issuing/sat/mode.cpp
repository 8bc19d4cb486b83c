// The CF-e as a fiscal mode: issued by the SAT device, once, whose session is asked about while its outcome is unknown.
#include "data/tdmxml.h"
#include "issuing/cancellation.h"
#include "issuing/fiscal_modes.h"
#include "issuing/identity.h"
#include "issuing/sat/issue.h"
#include "issuing/sat/setup.h"
#include "issuing/sat/stored_cancellation.h"
#include "issuing/status.h"
#include "receipts/printer_setup.h"
#include "sat/pdv_sat.h"
#include "station/tg.h"
#include "station/twin.h"

namespace issuing {
namespace {

using Answer = station::FiscalAnswer;
using Outcome = station::FiscalOutcome;
using station::Substitution;

// Adapts the functions of the CF-e to the interface through which the station drives a fiscal
// mode. It keeps no state but the constant rules: what changes lives in the `TG` that each call
// receives, so one object serves every caller. Operations without a counterpart here do nothing,
// return nothing or answer `notOwn()`.
class SatMode final : public station::FiscalMode {
public:
    QString word(const station::Twin& twin) const override { return twin.sat.toString(); }
    const station::SaleRules& rules() const override { return rules_; }
    bool prepare(station::TG&) const override { return true; }
    void configure(station::TG& g) const override { ConfiguraSAT(g); }
    bool status(station::TG& g) const override { return deviceStatus(g); }
    void configureStored(station::TG&, qint64) const override {}
    std::optional<bool> isLinkUp(const station::TG& g) const override
    {
        const station::EstadoFiscal& state = g.fiscal;
        // Three answers: nothing while no status has been noted, false for "SAT INOPERANTE" or a
        // status without a date, and true otherwise. Callers must tell "not known" from "down".
        if (state.StatusSAT.isEmpty())
            return {};
        return state.StatusSAT != u"SAT INOPERANTE" && !state.DataStatusFiscal.isEmpty();
    }
    bool isReady(station::TG& g) const override { return VerificaSATOperacao(g); }
    bool issue(station::TG& g, const station::Fechamento& fechamento) const override
    {
        // The device keeps its session from the first call: what the closing held goes to disk before it.
        g.DMXML.vendaAtual.saveHeld();
        return GerarXMLVenda_SAT(g, fechamento);
    }
    void noteIssued(station::TG&, const QString&) const override {}
    station::PendingOutcome settle(station::TG& g) const override { return ConsultaSessaoPendente(g); }
    // Nothing means that this mode has no such query; what became of a sale is asked through
    // `settle`.
    std::optional<QString> query(station::TG&) const override { return std::nullopt; }
    void reprint(station::TG& g, const QString& xmlFile, station::Reprint kind) const override
    {
        // Loads into the same `g.SAT.CFe` that issuing fills and reads, so the document held there
        // is replaced. It must not run between sending a sale and recording its CF-e.
        g.SAT.CFe.LoadFromFile(xmlFile);
        receipts::ConfiguraImpressora(g);
        if (kind == station::Reprint::Full)
            g.SAT.ImprimirExtrato();
        else
            g.SAT.ImprimirExtratoResumido();
    }
    bool cancel(station::TG& g, bool showMessages) const override { return CancelaCupom(g, showMessages); }
    // The text parameter has no name because it is not used: the cancellation works from the
    // stored header alone.
    station::StoredCancellation cancelStored(station::TG& g, const data::Venda& header, const QString&,
                                             bool needsService) const override
    {
        return cancelStoredCFe(g, header, needsService);
    }
    // The authority's operations on an NFC-e, which this mode does not speak to.
    station::StoredQuery queryStored(station::TG&, const data::Venda&) const override { return {notOwn(), nullptr}; }
    Answer voidStored(station::TG&, const data::Venda&, const QString&) const override { return notOwn(); }
    Answer sendStored(station::TG&, const QString&) const override { return notOwn(); }
    Answer substituteStored(station::TG&, const data::Venda&, const Substitution&) const override { return notOwn(); }
    bool issuesOffline() const override { return false; }

private:
    // `NotSent` tells the caller that nothing left the station, so there is no outcome to follow
    // up. The text is meant for the operator.
    static Answer notOwn()
    {
        return {.outcome = Outcome::NotSent, .errorText = u"Opção disponível somente para NFC-e."_s};
    }
    // Rules not named here keep the defaults of `SaleRules`. Designated initializers must follow
    // the order in which the fields are declared, so a new one has to go in its place.
    const station::SaleRules rules_{.listsItemAdjustments = true,
                                    .takesAdjustmentsOfPreSale = true,
                                    .needsOperatorSatCode = true,
                                    .printsStationCardVouchers = true,
                                    .clearsAdjustmentsWithPayments = true,
                                    .needsEmitterInSettings = true,
                                    .namesStationByDevice = true,
                                    .startsHiperTefUnderHeldEnter = true};
};

} // namespace

const station::FiscalMode& satMode()
{
    // Built at the first call and kept until the program ends. Callers get a reference that they
    // may hold but do not own.
    static const SatMode mode;
    return mode;
}

} // namespace issuing
