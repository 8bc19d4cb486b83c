// The NFC-e as a fiscal mode: issued through the tax authority, or off line when it is out of reach.
#include "data/tdm.h"
#include "data/tdmxml.h"
#include "issuing/cancellation.h"
#include "issuing/fiscal_modes.h"
#include "issuing/nfce/issue.h"
#include "issuing/nfce/setup.h"
#include "issuing/nfce/withdrawal.h"
#include "issuing/status.h"
#include "platform/text.h"
#include "receipts/printer_setup.h"
#include "sefaz/component.h"
#include "station/start.h"
#include "station/tg.h"
#include "station/twin.h"

namespace issuing {
namespace {

/// What the writer of the note's events appends to their times, for the state of the note's key.
nfe::Offset eventOffset(const station::TG& g, const data::Venda& header)
{
    // An access key begins with the state's two-digit code, so a key starting with 35 gives SP.
    // The offset is therefore that of the state which issued the note, at the present moment,
    // whatever zone the station is in.
    const QString state = nfe::CodigoParaUF(header[VEN_A05_ID].trimmed().left(2).toInt());
    return nfe::offsetOf(g.NFe.Configuracoes.WebServices.TimeZoneConf.FusoHorarioDaUF(state, g.clock.now()));
}

// Holds no state but its constant rules; everything else is reached through `g`, which lets one
// instance serve all callers. The methods without "Stored" in their names deal mostly with the
// sale in progress, the others with a note given by its header or already loaded. Of the latter,
// only `cancelStored` calls `ConfiguraNFCe` itself; the query, the voiding, the sending and the
// substitution hand over `g.NFe` as they find it, so `configureStored` belongs before them.
class NFCeMode final : public station::FiscalMode {
public:
    QString word(const station::Twin& twin) const override { return twin.nfce.toString(); }
    const station::SaleRules& rules() const override { return rules_; }
    // When the establishment's parameters cannot be read, the component is not configured and
    // keeps its previous setup.
    bool prepare(station::TG& g) const override
    {
        if (!station::LerParametrosEstabelecimento(g))
            return false;
        ConfiguraNFCe(g);
        return true;
    }
    void configure(station::TG& g) const override { prepare(g); }
    bool status(station::TG& g) const override { return serviceStatus(g); }
    // Takes the emission type of the stored note, which may differ from the one in use for new
    // sales.
    void configureStored(station::TG& g, qint64 emissionType) const override { ConfiguraNFCe(g, emissionType); }
    // Reports the flag that was last recorded, without contacting the service.
    std::optional<bool> isLinkUp(const station::TG& g) const override { return g.fiscal.SefazOnLine; }
    bool isReady(station::TG&) const override { return true; }
    bool issue(station::TG& g, const station::Fechamento& fechamento) const override
    {
        return GerarXMLVenda_NFCe(g, fechamento);
    }
    void noteIssued(station::TG& g, const QString& number) const override
    {
        g.DM.Atualiza_Ultima_NFCe(number);
        g.venda.VendaRecuperada = false;
    }
    // A transmission without an answer is settled by the operator's query, or by a copy issued off line.
    station::PendingOutcome settle(station::TG&) const override { return station::PendingOutcome::None; }
    // A sale stored without its key gets one first and has it saved, because `ConsultaVendaAtual`
    // asks by the key of the open sale. A key already there is never replaced.
    std::optional<QString> query(station::TG& g) const override
    {
        data::VendaAtual& sale = g.DMXML.vendaAtual;
        if (platform::isBlank(sale.header()[VEN_A05_ID]))
            sale.saveHeader(data::Venda(sale.header()).set(VEN_A05_ID, accessKeyOf(g, sale.header())));
        return verdictOf(ConsultaVendaAtual(g));
    }
    void reprint(station::TG& g, const QString& xmlFile, station::Reprint) const override
    {
        sefaz::TNotasFiscais& notes = g.NFe.NotasFiscais;
        // The list is emptied so that the count below concerns this file alone. A file with no
        // note, or with several, is refused before the printer is touched.
        notes.Clear();
        if (!notes.LoadFromFile(xmlFile) || notes.Count() != 1)
            throw platform::Error(u"O arquivo %1 não contém uma NFC-e."_s.arg(xmlFile));
        receipts::ConfiguraImpressora(g);
        notes.Imprimir();
    }
    bool cancel(station::TG& g, bool showMessages) const override { return CancelaPreNFCe(g, showMessages); }
    station::StoredCancellation cancelStored(station::TG& g, const data::Venda& header, const QString& justification,
                                             bool needsService) const override;
    station::StoredQuery queryStored(station::TG& g, const data::Venda& header) const override
    {
        const sefaz::NotaFiscal* document = loadStoredDocument(g.NFe, header);
        return {queryDocument(g.NFe, header[VEN_A05_ID].trimmed()), document};
    }
    Answer voidStored(station::TG& g, const data::Venda& header, const QString& justification) const override
    {
        return issuing::voidNumber(g.NFe, g.emitente.CNPJ, header, justification);
    }
    Answer sendStored(station::TG& g, const QString& lote) const override
    {
        Answer answer = sendDocument(g.NFe, lote);
        // The reason is read from the component after the sending, so that the answer also carries
        // what the component's last query was told.
        answer.lastQueryReason = g.NFe.WebServices.Consulta.xMotivo;
        return answer;
    }
    Answer substituteStored(station::TG& g, const data::Venda& replaced, const Substitution& substitute) const override
    {
        return issuing::cancelBySubstitution(g.NFe, replaced, substitute);
    }
    bool issuesOffline() const override { return true; }

private:
    // The limits are the authority's.
    const station::SaleRules rules_{.describesGridEntry = true,
                                    .warnsOfGroupedCancellation = true,
                                    .takesTip = true,
                                    .deductsRelievedIcms = true,
                                    .refusesTwoDiscounts = true,
                                    .largestChange = 200'000_brl,
                                    .largestAnonymousSale = 10'000_brl,
                                    .apportionsBeforeIssuing = true,
                                    .announcesUndoneCards = true,
                                    .opensCardScreenCancelAndCash = true,
                                    .printsCardVouchersQuickly = true,
                                    .endsOneScreenMode = true,
                                    .keepsCashForRest = true,
                                    .leavesSalespersonBlank = true,
                                    .refusesStaleSale = true,
                                    .keepsUnreleasedSale = true,
                                    .numbersByRegister = true,
                                    .warnsOfHomologation = true,
                                    .preDocumentNeedsSetting = true,
                                    .printsOnPagesUnderFortes = true,
                                    .checksCertificateAtOpening = true,
                                    .copiesPreSaleCustomer = true};
};

// Asks for the service's status, sends the cancellation, and sorts the answer into a result.
// `needsService` decides what a failed status means: with it, nothing is sent and the result is
// `Unavailable`; without it, the cancellation is tried all the same.
station::StoredCancellation NFCeMode::cancelStored(station::TG& g, const data::Venda& header,
                                                   const QString& justification, bool needsService) const
{
    using Result = station::StoredCancellation::Result;
    // The note is cancelled under the emission type that it was issued with.
    ConfiguraNFCe(g, header[VEN_TPEMIS]);
    sefaz::TNFeStatusServico& status = g.NFe.WebServices.StatusServico;
    // The event is timed as the authority's clock answered, whose offset may not be the one that the event carries.
    DateTime when = g.clock.now();
    std::optional<DateTime> answeredAt;
    try {
        const bool isInOperation = status.Executar();
        // An answer may carry a time even when it reports the service as stopped, and that time is
        // used too. It is restated in the offset of the event: 12:00 at -03:00 becomes 11:00 for a
        // state at -04:00.
        if (!status.dhRecbto.isZero()) {
            when = nfe::inOffset(status.dhRecbto, status.dhRecbtoOffset, eventOffset(g, header));
            answeredAt = g.clock.now();
        }
        if (!isInOperation && needsService)
            return {.result = Result::Unavailable, .errorText = status.Msg};
    } catch (const nfe::EPdvDFeException& error) {
        // Without an answer, `when` keeps the station's own time, and the cancellation goes on
        // with it.
        if (needsService)
            return {.result = Result::Unavailable, .errorText = error.message()};
    }

    // Adds the time elapsed since the answer. Only a difference between two readings of the
    // station's clock enters, so a clock that is ten minutes fast does not move the event.
    if (answeredAt)
        when = when + (g.clock.now() - *answeredAt);
    const Answer answer = cancelDocument(g.NFe, header, g.emitente.CNPJ, justification, when);
    station::StoredCancellation result;
    result.cStat = answer.cStat;
    result.xMotivo = answer.xMotivo;
    result.errorText = answer.errorText;
    // Only this outcome brings a protocol and an XML to be stored. A status of 0 means that no
    // reply came, so the cancellation may or may not have been registered; it must not be taken
    // for a refusal.
    if (answer.outcome == Outcome::Cancelled) {
        result.result = Result::Registered;
        result.protocol = answer.cancellation.protocol;
        result.xml = answer.cancellation.xml;
    } else if (answer.cStat == 0) {
        result.result = Result::NoAnswer;
    } else {
        result.result = showsCancellationRegistered(answer.cStat) ? Result::RegisteredBefore : Result::Refused;
    }
    // Whenever this attempt did not register the cancellation, the authority is asked for the
    // note's present situation. That lets the caller tell a note still valid from one cancelled
    // earlier, also after `NoAnswer`.
    if (result.result != Result::Registered)
        result.situation = queryDocument(g.NFe, header[VEN_A05_ID].trimmed());
    return result;
}

} // namespace

const station::FiscalMode& nfceMode()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const NFCeMode mode;
    return mode;
}

} // namespace issuing
