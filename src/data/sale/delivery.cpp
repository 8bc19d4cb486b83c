/*
 * Stores a sale in the caller's transaction and books what it does to stock and customer balances.
 * Everything that stores goes through `replaceStored`, which locks the sale's row, reads it and
 * refuses one that is already released. `releaseSale` books only after that step accepts the sale,
 * so a repeated release does not book twice. `giveBackBooking` runs the same bookings with the
 * sign reversed.
 */
#include "data/sale/delivery.h"

#include "data/sale/document_changes.h"
#include "data/sale/document_state.h"
#include "data/schema/customers.h"
#include "data/schema/products.h"
#include "data/schema/upgrade.h"
#include "platform/text.h"

namespace data {

namespace {

/// False when the sale was released before, which `overReleased` then replaces all the same.
bool replaceStored(Transaction& transaction, RegistroVenda sale, bool overReleased = false)
{
    const Where<Venda> thisSale = VEN_IDENTIFICADOR == sale.header[VEN_IDENTIFICADOR];
    // Locks the row, so that nothing changes it between the reading and the writing.
    transaction.update(thisSale, {VEN_IDENTIFICADOR.to(sale.header[VEN_IDENTIFICADOR])});
    const std::optional<Venda> stored = transaction.find(thisSale);
    if (stored && isReleased(*stored)) {
        // A released sale is rewritten only under the same key; under another key nothing is
        // written. The result is false in both cases.
        if (overReleased && stored->hasKeyOf(sale.header))
            Incluir_Venda(transaction, sale);
        return false;
    }

    if (!stored) {
        transaction.insert(sale.header);
        drawNumber(transaction, sale.header);
    } else {
        changes::settledMeanwhile(sale.header, *stored);
        // The identifier is the same but the key has changed, so the sale is removed under its old
        // key before the header goes in under the new one.
        if (!stored->hasKeyOf(sale.header)) {
            Excluir_Venda(transaction, *stored);
            transaction.insert(sale.header);
        }
    }
    // By now a header row with this sale's key exists, whichever branch was taken.
    Incluir_Venda(transaction, sale);
    return true;
}

Where<Produto> productOf(const ItemVenda& item)
{
    return ITR_CODIGO_EMPRESA == item[ITV_CODIGO_EMPRESA] && ITR_CODIGO_ESTAB == item[ITV_CODIGO_ESTAB] &&
           ITR_CODIGO == item[ITV_CODIGO];
}

/// `sign` is 1 to book, -1 to give back.
void bookStock(Transaction& transaction, const RegistroVenda& sale, int sign = 1)
{
    // Selling 2 adds 2 * -1 = -2 to the product's balance; giving back, with `sign` at -1, adds 2.
    // Cancelled items are not touched.
    for (const ItemVenda& item : sale.liveItems())
        transaction.update(productOf(item), {ITR_SALDO.plus(item[ITV_QTD] * -sign)});
}

void bookBalance(Transaction& transaction, const Venda& header, int sign = 1)
{
    if (creditOf(header).isZero())
        return;
    const Where<Cliente> customer = CLR_CODIGO == header[VEN_CODIGO_CLIENTE];
    // The first update takes the whole credit, the second only the current-account part, and only
    // for customers marked "S". With 30.00 in VEN_VLR_PROMISSORIA and 20.00 in
    // VEN_VLR_CONTA_CORRENTE, CLR_VLR_SALDO rises by 50.00 and CLR_VLR_SALDO_CC by 20.00.
    transaction.update(customer, {CLR_VLR_SALDO.plus(creditOf(header) * sign)});
    transaction.update(customer && CLR_CORRENTISTA.containing(u"S"_s),
                       {CLR_VLR_SALDO_CC.plus(header[VEN_VLR_CONTA_CORRENTE] * sign)});
}

} // namespace

Currency creditOf(const Venda& header)
{
    return header[VEN_VLR_PROMISSORIA] + header[VEN_VLR_BOLETO] + header[VEN_VLR_CH_PRE] +
           header[VEN_VLR_CONTA_CORRENTE];
}

void drawNumber(Transaction& transaction, const Venda& header)
{
    // A number that cannot be parsed counts as 0, which does not raise a counter that stands at 0
    // or above.
    const qint64 number = platform::parseInteger(header[VEN_NUMERO]).value_or(0);
    const bool wasGivenBack = tookSeriesOfCancelled(header);
    if (wasGivenBack || (isSatDocument(header) && number >= offlineNumberBase))
        return;
    // A step of 0 reads the counter without moving it. It is only ever raised: at 120, a sale
    // numbered 125 adds 5, and one numbered 110 adds nothing.
    if (const qint64 current = transaction.generator(GEN_VEN_CONTADOR, 0); current < number)
        transaction.generator(GEN_VEN_CONTADOR, number - current);
}

void storeSale(Transaction& transaction, const RegistroVenda& sale)
{
    // The result is dropped: a sale that was already released simply stays as it is.
    replaceStored(transaction, sale);
}

// Marks a copy as released and stores it even over a released one, but books neither stock nor
// balance.
void storeReleased(Transaction& transaction, const RegistroVenda& sale)
{
    RegistroVenda released = sale;
    released.header.set(VEN_LIBERADA, u"S"_s);
    replaceStored(transaction, released, true);
}

bool releaseSale(Transaction& transaction, RegistroVenda sale, bool updatesStock)
{
    sale.header.set(VEN_LIBERADA, u"S"_s);
    // The mark is stored in the same transaction as the bookings, so they stand or fall together.
    if (!replaceStored(transaction, sale))
        return false;
    // A sale whose state is not bookable still stays released. `updatesStock` governs the stock
    // alone, not the balance.
    if (isBookable(documentState(sale.header))) {
        bookBalance(transaction, sale.header);
        if (updatesStock)
            bookStock(transaction, sale);
    }
    return true;
}

// Repeats the conditions under which `releaseSale` books, and leaves out sales marked as returned.
bool hasBooked(const Venda& header)
{
    return isReleased(header) && isBookable(documentState(header)) &&
           !header[VEN_DEVOLUCAO].contains(devolucao::devolvida);
}

// Neither asks `hasBooked` nor marks the sale, so the caller must check first and call it once.
// `updatesStock` has to be what it was at the release, or the stock will not come back to its old
// level.
void giveBackBooking(Transaction& transaction, const RegistroVenda& sale, bool updatesStock)
{
    bookBalance(transaction, sale.header, -1);
    if (updatesStock)
        bookStock(transaction, sale, -1);
}

} // namespace data
