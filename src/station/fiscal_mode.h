// What a fiscal mode does with the document of the sale in progress: the NFC-e through the tax authority, or the CF-e
// through the SAT device. `issuing` implements both and installs them in `TG`, which answers with the one of the
// station's mode. Screens and rules ask it, and `data::documentState` for a stored sale, rather than the mode's flag.
#pragma once

#include "data/sale/document_state.h"
#include "data/schema/sale_header.h"
#include "platform/currency.h"
#include "platform/error.h"
#include "station/fiscal_answer.h"

#include <optional>

namespace sefaz {
class NotaFiscal;
}

namespace station {

class TG;
struct Twin;

/// What the screens know at the closing and the sale's rows do not.
struct Fechamento {
    /// An extra line of the message.
    QString mensagem = {};
    /// The name of the document type chosen for a ticket payment.
    QString tipoVale = {};
    /// The order pads that were grouped into this sale.
    QString comandasAgrupadas = {};
};

/// What the two modes' documents ask of a sale differently, each named for what it decides.
struct SaleRules {
    /// An item keeps its catalogue price and lists its discount or surcharge apart, as the CF-e carries them; the
    /// NFC-e sells it at the price it comes to.
    bool listsItemAdjustments = false;
    /// A grid item is told by its entry (NFC-e): one must be chosen, its text joins the description, its batch the
    /// grid row, and items of a grid are not grouped.
    bool describesGridEntry = false;
    /// Cancelling an item of a grouped row warns that the whole row goes (NFC-e).
    bool warnsOfGroupedCancellation = false;
    /// The shop's service charge may be added as an item (NFC-e).
    bool takesTip = false;
    /// The document may take the relieved ICMS off its total (NFC-e).
    bool deductsRelievedIcms = false;
    /// A sale's discount and its items' may not stand together (NFC-e).
    bool refusesTwoDiscounts = false;
    /// A pre-sale's discount and surcharge may stand together (CF-e); any other pair is refused, and cleared.
    bool takesAdjustmentsOfPreSale = false;
    /// The largest change that the authority accepts (NFC-e).
    std::optional<Currency> largestChange;
    /// The largest sale that may go without the customer's CPF or CNPJ (NFC-e).
    std::optional<Currency> largestAnonymousSale;
    /// The discount and the surcharge are spread over the items before the document is made (NFC-e); else at release.
    bool apportionsBeforeIssuing = false;
    /// A closing that fails before its document tells and logs that its TEF cards are undone (NFC-e).
    bool announcesUndoneCards = false;
    /// A card's operator needs its SAT code (CF-e).
    bool needsOperatorSatCode = false;
    /// The card screen opens its cancel and cash keys with the card key (NFC-e); the CF-e's open as a card is charged.
    bool opensCardScreenCancelAndCash = false;
    /// The closing prints the card vouchers in the quick form, whatever the station set (NFC-e).
    bool printsCardVouchersQuickly = false;
    /// The closing ends the one-screen start: the document's progress shows, and the station works as after a normal
    /// start from then on (NFC-e).
    bool endsOneScreenMode = false;
    /// The station's own card component prints the vouchers that it is asked to (CF-e).
    bool printsStationCardVouchers = false;
    /// Paying the rest with another means leaves the cash typed as it is (NFC-e).
    bool keepsCashForRest = false;
    /// A blank salesperson is left blank (NFC-e); the CF-e checks it as typed.
    bool leavesSalespersonBlank = false;
    /// Clearing the payments clears the discount and the surcharge too (CF-e).
    bool clearsAdjustmentsWithPayments = false;
    /// A sale begun on another day, or long ago, must be cancelled (NFC-e): its document would be out of time.
    bool refusesStaleSale = false;
    /// A closed sale whose release failed stays on the screen until it is released (NFC-e).
    bool keepsUnreleasedSale = false;
    /// A sale follows the register's own numbering, which must be known (NFC-e); the device numbers the CF-e.
    bool numbersByRegister = false;
    /// Each sale opened in homologation is announced as such (NFC-e).
    bool warnsOfHomologation = false;
    /// The emitter's CNPJ and state registration come from the settings and must be there (CF-e).
    bool needsEmitterInSettings = false;
    /// The device names the station, by its serial, and its register (CF-e): without it the sale screen cannot open,
    /// and each sale first asks its status. The NFC-e's station is the computer's name, its register the database's,
    /// and each sale first checks the settings that the authority needs.
    bool namesStationByDevice = false;
    /// The pre-document prints only where the station's "ImprimirPreNFCe" allows it (NFC-e); the CF-e's always may.
    bool preDocumentNeedsSetting = false;
    /// Under the station's "UsarFortes" the document prints on pages: the receipt printer is not started at the
    /// opening, and no pre-document is printed on it (NFC-e).
    bool printsOnPagesUnderFortes = false;
    /// The sale screen opens by looking for the back office's database and checking the certificate's expiry (NFC-e).
    bool checksCertificateAtOpening = false;
    /// The dial-up manager HiperTef starts its administrative function also while an Enter is held (CF-e).
    bool startsHiperTefUnderHeldEnter = false;
    /// A pre-sale is copied as the NFC-e carries it: the customer's contact, address and carrier, from the pre-sale
    /// or else the customer's record, and a single pre-sale looked up by its day.
    bool copiesPreSaleCustomer = false;
};

/// What became of a document of the sale in progress whose outcome the station did not know.
enum class PendingOutcome {
    None,    ///< There is no such document: the sale may be changed, cancelled or closed.
    Issued,  ///< It was issued, and the sale is now closed and printed. It waits for `Atualiza_Retaguarda`.
    Unknown, ///< Nobody says: the sale must stay as it is.
};

/// What became of asking to cancel a stored document.
struct StoredCancellation {
    enum class Result {
        Registered, ///< The authority or the device registered it: `protocol` and `xml` hold its record.
        Refused,    ///< It answered no: `cStat` and `xMotivo` say why.
        /// It answered that it holds a cancellation already (NFC-e), registered before: `cStat` and `xMotivo` say so.
        /// Only a query gives that cancellation's record.
        RegisteredBefore,
        NoAnswer,    ///< Nothing came back, or nothing for this document: it may have been registered all the same.
        Unsupported, ///< The mode cancels no stored document: `xMotivo` says where to go.
        Unavailable  ///< The service is out of operation, and nothing was sent: `errorText` says why.
    };
    Result result = Result::NoAnswer;
    int cStat = 0;
    QString xMotivo;
    QString protocol;
    QString xml;
    /// The failure's own text, when the exchange failed.
    QString errorText;
    /// Unless it was registered, or is not the mode's: what the query that followed found (NFC-e), since an earlier
    /// request, whose answer was lost, may have been registered. `NoAnswer` where nothing was asked.
    FiscalAnswer situation;
};

/// What the authority answered of a stored document, and the document as the query loaded it: null when neither
/// the row nor its file holds it. An authorisation gives it its protocol.
struct StoredQuery {
    FiscalAnswer answer;
    const sefaz::NotaFiscal* document = nullptr;
};

/// How a stored document is printed again.
enum class Reprint {
    Full,   ///< The receipt as the closing printed it.
    Summary ///< The CF-e's short extract; the NFC-e's receipt is already short.
};

class FiscalMode {
public:
    virtual ~FiscalMode() = default;

    /// Its side of a text that the two modes word differently.
    virtual QString word(const Twin& twin) const = 0;
    virtual const SaleRules& rules() const = 0;
    /// Readies the component for a closing: the NFC-e's reads the establishment and its certificate. False after a
    /// message.
    virtual bool prepare(TG& g) const = 0;
    /// Configures the component from the settings as the sale screen opens, once the station is identified: the
    /// SAT's device; the NFC-e's as `prepare` does. A failure was shown or logged, and the screen opens all the same.
    virtual void configure(TG& g) const = 0;
    /// How the authority's service or the device stands, left in `g.fiscal`: what `issuing::StatusSAT` asks.
    virtual bool status(TG& g) const = 0;
    /// Sets the component up for the stored documents of `emissionType` that the history loads, signs or sends (the
    /// NFC-e's form of emission). A missing setting is shown, logged and refused with `Abort`. The SAT has nothing
    /// to set.
    virtual void configureStored(TG& g, qint64 emissionType = data::emissaoNormal) const = 0;
    /// Whether the service or the device was at work when `status` last asked; nothing before it asked.
    virtual std::optional<bool> isLinkUp(const TG& g) const = 0;
    /// The device at work, or nothing to ask: the CF-e's closing and items wait for it. False after a message.
    virtual bool isReady(TG& g) const = 0;
    /// The payment's closing. True when the sale is closed with its document, whose number is then
    /// `g.venda.NumeroCupom`; the caller goes on to `Atualiza_Retaguarda`. False, after the reason was shown or logged,
    /// leaves a sale open. Never throws.
    virtual bool issue(TG& g, const Fechamento& fechamento) const = 0;
    /// After the closing issued the document numbered `number`: the NFC-e keeps it as the last one sent, and its sale
    /// is no longer one recovered at start.
    virtual void noteIssued(TG& g, const QString& number) const = 0;
    /// Before the sale in progress changes: asks what became of a document whose outcome is unknown, and tells the
    /// operator unless there is none. Never throws.
    virtual PendingOutcome settle(TG& g) const = 0;
    /// The sale screen's query of the sale in progress, whose document was sent: asks the authority for it, saves what
    /// that settles, and gives what the operator is told. A finished sale then waits for `Atualiza_Retaguarda`.
    /// Nothing where the mode has none: the device is asked through `settle`. Throws only when the sale cannot be
    /// saved.
    virtual std::optional<QString> query(TG& g) const = 0;
    /// Prints again a stored document of this station from its XML file. Throws when the file holds none.
    virtual void reprint(TG& g, const QString& xmlFile, Reprint kind) const = 0;
    /// Gives up the sale in progress before it has a document. True also when there was nothing to give up; false,
    /// after the reason was shown or logged, changes nothing.
    virtual bool cancel(TG& g, bool showMessages = true) const = 0;
    /// Asks the authority to cancel a stored, authorised document of this station, with the operator's justification.
    /// A missing setting is refused with `Abort`. With `needsService`, a service out of operation sends nothing: the
    /// NFC-e answers `Unavailable`, the SAT refuses it with `Abort` after its message. Any other failure is in the
    /// result, with what the query that followed found.
    virtual StoredCancellation cancelStored(TG& g, const data::Venda& header, const QString& justification,
                                            bool needsService = true) const = 0;
    /// Asks the authority for a stored document by its trimmed key, with its signed document loaded from the row or
    /// its file so that the digests are compared. Never throws.
    virtual StoredQuery queryStored(TG& g, const data::Venda& header) const = 0;
    /// Voids the number of a stored header, as `issuing::voidNumber` does. Never throws.
    virtual FiscalAnswer voidStored(TG& g, const data::Venda& header, const QString& justification) const = 0;
    /// Sends again the stored document that the component's batch holds, in a batch numbered `lote`. Never throws.
    virtual FiscalAnswer sendStored(TG& g, const QString& lote) const = 0;
    /// Cancels the authorised first attempt `replaced` in favour of its authorised copy. Never throws.
    virtual FiscalAnswer substituteStored(TG& g, const data::Venda& replaced, const Substitution& substitute) const = 0;
    // The SAT answers these four as `NotSent`, with `errorText` saying so, and nothing reaches the device.

    /// Documents issued off line wait for the contingency pass to send them. The SAT issues none.
    virtual bool issuesOffline() const = 0;
};

} // namespace station
