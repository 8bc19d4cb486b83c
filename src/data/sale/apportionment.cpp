/*
 * Spreads the header's discount and surcharge over the items that are not cancelled, then adjusts
 * their taxes. The shares are written first, with the rounding remainder placed according to the
 * kind of document. For a SAT document the taxes already in the items are scaled, which must
 * happen only once; for others they are calculated again, which may be repeated.
 */
#include "data/sale/apportionment.h"

#include "data/sale/document_state.h"
#include "data/sale/rules.h"

namespace data {
namespace {

using Items = std::vector<ItemVenda*>;

// The pointers lead into `sale.items`, so writes reach the sale itself; they hold only while that
// list is neither resized nor reordered.
Items liveItemsOf(RegistroVenda& sale)
{
    Items live;
    for (ItemVenda& item : sale.items) {
        if (item[ITV_CANCELADO] == u"N")
            live.push_back(&item);
    }
    return live;
}

void writeShares(const Items& items, const Venda& header, Remainder remainder)
{
    std::vector<Currency> totals;
    for (const ItemVenda* item : items)
        totals.push_back(netOf(*item));
    for (const auto& [amount, share] : {std::pair(VEN_VLR_DESCONTO, ITV_VLR_DESCONTO_RATEIO),
                                        std::pair(VEN_VLR_ACRESCIMO, ITV_VLR_ACRESCIMO_RATEIO)}) {
        const std::vector<Currency> shares = apportion(header[amount], totals, header[VEN_VLR_ITENS], remainder);
        for (size_t position = 0; position < items.size(); ++position)
            items[position]->set(share, shares[position]);
    }
}

void scaleTaxes(ItemVenda& item, const Venda& header)
{
    // With items of 100.00 and a discount of 10.00 the change is -10.00, and an ICMS of 18.00
    // becomes 16.20.
    const Currency change = header[VEN_VLR_ACRESCIMO] - header[VEN_VLR_DESCONTO];
    if (!item[ITV_VLR_ICMS].isZero())
        item.set(ITV_VLR_BASE_ICMS, chargedFor(item));
    for (const auto tax : {ITV_VLR_ICMS, ITV_VLR_ISS})
        item.set(tax, (item[tax] + item[tax].share(change, header[VEN_VLR_ITENS], 2)).abs());
}

} // namespace

std::vector<Currency> apportion(Currency amount, std::span<const Currency> itemTotals, Currency whole,
                                Remainder remainder)
{
    std::vector<Currency> shares(itemTotals.size());
    if (amount.isZero() || shares.empty())
        return shares;

    // Starts as the full amount and loses each rounded share, so it ends as what rounding left
    // over, or below zero if it gave out too much.
    Currency missing = amount;
    for (size_t position = 0; position < shares.size(); ++position) {
        shares[position] = itemTotals[position].share(amount, whole, 2);
        missing -= shares[position];
    }
    // Splitting 0.06 over ten items of 1.00 rounds each share to 0.01 and leaves -0.04. Backwards,
    // the last four shares drop to 0.00; with `LastItem`, the last one alone becomes -0.03.
    for (size_t position = shares.size(); remainder == Remainder::Backwards && position-- > 0;) {
        Currency& share = shares[position];
        // The upper limit is never below the present share, so a share already larger than its
        // item is not cut for that.
        const Currency corrected = std::clamp(share + missing, Currency(), std::max(itemTotals[position], share));
        missing -= corrected - std::exchange(share, corrected);
    }
    // Does all the work for `LastItem`. After the backward pass it adds only what no item had room
    // for, so that the sum still holds.
    shares.back() += missing;
    return shares;
}

void RateiaDescontoAcrescimo(RegistroVenda& sale)
{
    const Venda& header = sale.header;
    const bool isSat = isSatDocument(header);
    // Scaling twice would take the discount off the taxes twice.
    if (isSat && sale.sum(ITV_VLR_DESCONTO_RATEIO) == header[VEN_VLR_DESCONTO] &&
        sale.sum(ITV_VLR_ACRESCIMO_RATEIO) == header[VEN_VLR_ACRESCIMO])
        return;

    // Cancelled items are cleared too, and get no new share below.
    for (ItemVenda& item : sale.items)
        item.set(ITV_VLR_DESCONTO_RATEIO, {}).set(ITV_VLR_ACRESCIMO_RATEIO, {});
    const Items live = liveItemsOf(sale);
    writeShares(live, header, isSat ? Remainder::LastItem : Remainder::Backwards);
    for (ItemVenda* item : live) {
        if (isSat) {
            scaleTaxes(*item, header);
        } else {
            CalculaImpostosItem(*item, header);
            Calcula_PIS_COFINS(*item, header);
            Calcula_ICMS_Efetivo(*item, header);
        }
    }
}

} // namespace data
