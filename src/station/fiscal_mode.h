// What a fiscal mode does with the document of the sale in progress: the NFC-e through the tax authority, or the CF-e
// through the SAT device. `issuing` implements both and installs them in `TG`, which answers with the one of the
// station's mode. Screens and rules ask it, and `data::documentState` for a stored sale, rather than the mode's flag.
#pragma once

#include "platform/error.h"

namespace station {

class TG;

/// What the screens know at the closing and the sale's rows do not.
struct Fechamento {
    /// An extra line of the message.
    QString mensagem = {};
    /// The name of the document type chosen for a ticket payment.
    QString tipoVale = {};
    /// The order pads that were grouped into this sale.
    QString comandasAgrupadas = {};
};

/// The texts that the two modes word differently wherever they are shown.
struct DocumentTexts {
    /// "NFC-e" or "CF-e".
    QString documento;
    /// What an unissued sale is called when it is cancelled: "Pré NFC-e" or "Venda".
    QString venda;
};

/// What became of a document of the sale in progress whose outcome the station did not know.
enum class PendingOutcome {
    None,    ///< There is no such document: the sale may be changed, cancelled or closed.
    Issued,  ///< It was issued, and the sale is now closed and printed. It waits for `Atualiza_Retaguarda`.
    Unknown, ///< Nobody says: the sale must stay as it is.
};

class FiscalMode {
public:
    virtual ~FiscalMode() = default;

    virtual const DocumentTexts& texts() const = 0;
    /// The payment's closing. True when the sale is closed with its document, whose number is then
    /// `g.venda.NumeroCupom`; the caller goes on to `Atualiza_Retaguarda`. False, after the reason was shown or logged,
    /// leaves a sale open. Never throws.
    virtual bool issue(TG& g, const Fechamento& fechamento) const = 0;
    /// Before the sale in progress changes: asks what became of a document whose outcome is unknown, and tells the
    /// operator unless there is none. Never throws.
    virtual PendingOutcome settle(TG& g) const = 0;
    /// Gives up the sale in progress before it has a document. True also when there was nothing to give up; false,
    /// after the reason was shown or logged, changes nothing.
    virtual bool cancel(TG& g, bool showMessages = true) const = 0;
    /// A number that never became a document can be voided at the authority. The SAT has no such thing.
    virtual bool voidsNumbers() const = 0;
};

} // namespace station
