/*
 * Sets the judge's reading of the books against the program's data layer, in two checks that add
 * to one list of faults. First each sale's class is looked up in a table of the states that may go
 * with it. Then the local sales that the data layer lists are compared with those in the books. A
 * disagreement becomes a text and does not stop the checks after it.
 */
#include "sweep/second_opinion.h"

#include "data/sale/document_changes.h"
#include "data/sale/document_state.h"
#include "data/tdmxml.h"
#include "demo/names.h"
#include "sweep/judge.h"

namespace sweep {
namespace {

using enum data::DocumentState;

/// The states that the program may name for a row of each of the judge's classes.
const std::map<SaleClass, std::vector<data::DocumentState>> agreeing{
    {SaleClass::Open, {NoDocument, Refused, InDoubt, Unresolved, DeniedOnSending, Denied, SessionPending, OfflineCopy}},
    {SaleClass::Issued, {Authorised, IssuedBySat, Closed, Rejected, CancellationAsked, SatCancellationAsked}},
    {SaleClass::OfflineCopy, {OfflineUnsent, AuthorisedLate, Rejected, CancellationAsked}},
    {SaleClass::Replaced,
     {Replaced, ReplacedAuthorised, ReplacedSetAside, data::DocumentState::Voided, data::DocumentState::Cancelled}},
    {SaleClass::Cancelled, {data::DocumentState::Cancelled}},
    {SaleClass::Voided, {data::DocumentState::Voided}},
    {SaleClass::Denied, {SaleCancelled}},
    {SaleClass::GivenUp, {SaleCancelled, GivenUpInDoubt, GivenUpAuthorised}},
};

// Sorted, so that two lists compare equal whatever order their stores gave; a sale listed twice
// stays twice and so shows as a difference.
QStringList identifiersOf(const std::vector<data::Venda>& headers)
{
    QStringList identifiers;
    for (const data::Venda& header : headers)
        identifiers += header[VEN_NUMERO] + u'/' + header[VEN_IDENTIFICADOR];
    identifiers.sort();
    return identifiers;
}

} // namespace

QStringList secondOpinion(const Books& books)
{
    QStringList faults;
    for (const SaleBook& sale : books.sales) {
        const SaleClass kind = classOf(sale.header);
        // Cancelled agrees with the judge's Replaced as well as its Cancelled, but beside Voided
        // it is a fault. A class without a row in the table makes at() throw.
        const data::DocumentState state = data::documentState(sale.header);
        if (std::ranges::find(agreeing.at(kind), state) == agreeing.at(kind).end())
            faults += u"the sale %1 %2 is %3 to the judge but in state %4 to the program"_s.arg(
                sale.header[VEN_NUMERO], sale.header[VEN_SERIE], nameOf(kind), data::stateName(state));
    }
    // The lambda below holds this by reference, so it must outlive `dm`.
    const data::StationValues values{.database = books.shop.station.toText(),
                                     .login = books.shop.login,
                                     .company = demo::empresa,
                                     .establishment = demo::estabelecimento};
    data::TDM dm({.station = [&] { return values; }});
    const QStringList theirs = identifiersOf(data::TDMXML(dm).vendaAtual.localHeaders());
    const QStringList ours = identifiersOf(books.localSales);
    if (theirs != ours)
        faults +=
            u"the local sales are %1 to the judge but %2 to the program"_s.arg(ours.join(u' '), theirs.join(u' '));
    return faults;
}

} // namespace sweep
