// The CF-e as a fiscal mode: issued by the SAT device, once, whose session is asked about while its outcome is unknown.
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

class SatMode final : public station::FiscalMode {
public:
    QString word(const station::Twin& twin) const override { return twin.sat.toString(); }
    const station::SaleRules& rules() const override { return rules_; }
    bool prepare(station::TG&) const override { return true; }
    void configure(station::TG& g) const override { ConfiguraSAT(g); }
    bool status(station::TG& g) const override { return deviceStatus(g); }
    std::optional<bool> isLinkUp(const station::TG& g) const override
    {
        const station::EstadoFiscal& state = g.fiscal;
        if (state.StatusSAT.isEmpty())
            return {};
        return state.StatusSAT != u"SAT INOPERANTE" && !state.DataStatusFiscal.isEmpty();
    }
    bool isReady(station::TG& g) const override { return VerificaSATOperacao(g); }
    bool issue(station::TG& g, const station::Fechamento& fechamento) const override
    {
        return GerarXMLVenda_SAT(g, fechamento);
    }
    void noteIssued(station::TG&, const QString&) const override {}
    station::PendingOutcome settle(station::TG& g) const override { return ConsultaSessaoPendente(g); }
    std::optional<QString> query(station::TG&) const override { return std::nullopt; }
    void reprint(station::TG& g, const QString& xmlFile, station::Reprint kind) const override
    {
        g.SAT.CFe.LoadFromFile(xmlFile);
        receipts::ConfiguraImpressora(g);
        if (kind == station::Reprint::Full)
            g.SAT.ImprimirExtrato();
        else
            g.SAT.ImprimirExtratoResumido();
    }
    bool cancel(station::TG& g, bool showMessages) const override { return CancelaCupom(g, showMessages); }
    station::StoredCancellation cancelStored(station::TG& g, const data::Venda& header, const QString&,
                                             bool needsService) const override
    {
        return cancelStoredCFe(g, header, needsService);
    }
    bool issuesOffline() const override { return false; }

private:
    const station::SaleRules rules_{.listsItemAdjustments = true,
                                    .takesAdjustmentsOfPreSale = true,
                                    .needsOperatorSatCode = true,
                                    .printsStationCardVouchers = true,
                                    .clearsAdjustmentsWithPayments = true,
                                    .needsEmitterInSettings = true,
                                    .namesStationByDevice = true};
};

} // namespace

const station::FiscalMode& satMode()
{
    static const SatMode mode;
    return mode;
}

} // namespace issuing
