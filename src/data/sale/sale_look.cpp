/*
 * Picks a sale's mark from its header row alone. `saleLook` hands each history to its own function
 * and settles the summaries itself. The first test that holds returns, so moving a test changes
 * which mark wins.
 */
#include "data/sale/sale_look.h"

#include "data/sale/document_state.h"

namespace data {
namespace {

bool isCourtesy(const Venda& row)
{
    return row[VEN_CORTESIA].trimmed() == u"S";
}

SaleLook nfceHistoryLook(const Venda& row)
{
    // Tested first, so such a sale is a `PreDocument` even when it also counts as withdrawn.
    if (tookSeriesOfCancelled(row))
        return SaleLook::PreDocument;
    if (isWithdrawn(row))
        return SaleLook::Cancelled;
    if (isCourtesy(row))
        return SaleLook::Courtesy;
    if (isUntransmitted(row))
        return SaleLook::Highlighted;
    return SaleLook::Normal;
}

SaleLook satHistoryLook(const Venda& row)
{
    if (!hasKey(row))
        return SaleLook::PreDocument;
    if (isCancelled(documentState(row)))
        return SaleLook::Cancelled;
    if (isCourtesy(row))
        return SaleLook::Courtesy;
    // Rounding both sides keeps 10.001 and 10.00 from counting as different.
    if (row[VEN_VLR_TOTAL].rounded(2) != row[VEN_VLR_TOTAL_IF].rounded(2))
        return SaleLook::Highlighted;
    return SaleLook::Normal;
}

} // namespace

SaleLook saleLook(const Venda& row, SaleList list)
{
    switch (list) {
    case SaleList::NfceHistory:
        return nfceHistoryLook(row);
    case SaleList::SatHistory:
        return satHistoryLook(row);
    case SaleList::SatSummary:
        // A key of spaces is no key, in both lists.
        if (isCancelled(documentState(row)) && hasKey(row))
            return SaleLook::Cancelled;
        break;
    case SaleList::NfceSummary:
        break;
    }
    return isCourtesy(row) ? SaleLook::Courtesy : SaleLook::Normal;
}

} // namespace data
