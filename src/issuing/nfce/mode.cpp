// The NFC-e as a fiscal mode: issued through the tax authority, or off line when it is out of reach.
#include "issuing/cancellation.h"
#include "issuing/fiscal_modes.h"
#include "issuing/nfce/issue.h"

namespace issuing {
namespace {

class NFCeMode final : public station::FiscalMode {
public:
    const station::DocumentTexts& texts() const override { return texts_; }
    bool issue(station::TG& g, const station::Fechamento& fechamento) const override
    {
        return GerarXMLVenda_NFCe(g, fechamento);
    }
    // A transmission without an answer is settled by the operator's query, or by a copy issued off line.
    station::PendingOutcome settle(station::TG&) const override { return station::PendingOutcome::None; }
    bool cancel(station::TG& g, bool showMessages) const override { return CancelaPreNFCe(g, showMessages); }
    bool voidsNumbers() const override { return true; }

private:
    const station::DocumentTexts texts_{.documento = u"NFC-e"_s, .venda = u"Pré NFC-e"_s};
};

} // namespace

const station::FiscalMode& nfceMode()
{
    static const NFCeMode mode;
    return mode;
}

} // namespace issuing
