#include "sweep/judge.h"

#include "paper/paper.h"
#include "platform/number_format.h"
#include "sweep/purchase.h"

#include <QRegularExpression>

#include <numeric>
#include <set>

namespace sweep {
namespace {

using authority::NumberState;

/// The authority's codes that deny the use of a number.
bool isDenial(const QString& cStat)
{
    return QStringList{u"110"_s, u"301"_s, u"302"_s, u"303"_s}.contains(cStat.trimmed());
}

bool isYes(const QString& flag)
{
    return flag == u"S";
}

/// An NFC-e or a CF-e that stands, or an off-line copy that was denied after the customer had left with it.
struct LiveDocument {
    QString key, total, protocol;
    QByteArray xml;
};

std::vector<LiveDocument> liveDocuments(const Books& books)
{
    std::vector<LiveDocument> live;
    for (const authority::Document& note : books.notes) {
        if (note.state == NumberState::Authorised)
            live.push_back({note.key, note.vNF, note.protocol, note.xml});
    }
    for (const sat_device::Coupon& coupon : books.coupons) {
        if (coupon.cancellationKey.isEmpty())
            live.push_back({coupon.key, coupon.vCFe, {}, coupon.xml});
    }
    return live;
}

/// The station keeps no protocol of a denial.
std::vector<LiveDocument> deniedCopies(const Books& books)
{
    std::vector<LiveDocument> denied;
    for (const authority::Document& note : books.notes) {
        if (note.state == NumberState::Denied && note.tpEmis == 9)
            denied.push_back({note.key, note.vNF, {}, note.xml});
    }
    return denied;
}

Currency sumOf(const std::vector<Currency>& amounts)
{
    return std::accumulate(amounts.begin(), amounts.end(), Currency());
}

QStringList productsIn(const QByteArray& xml)
{
    static const QRegularExpression code(u"<cProd>(.*?)</cProd>"_s);
    QStringList codes;
    for (const QRegularExpressionMatch& match : code.globalMatch(QString::fromUtf8(xml)))
        codes += match.captured(1);
    return codes;
}

QStringList codesOf(const std::vector<demo::Product>& products)
{
    QStringList codes;
    for (const demo::Product& product : products)
        codes += product.code;
    return codes;
}

QStringList productsOf(const SaleBook& sale)
{
    QStringList codes;
    for (const data::ItemVenda& item : sale.liveItems())
        codes += item[ITV_CODIGO];
    return codes;
}

/// A sale given up before its document took a series of its own ("P", "P1"…) and gave its number back.
bool holdsNumber(const data::Venda& header)
{
    return !header[VEN_SERIE].startsWith(u'P');
}

/// What the station's row says that the authority holds under the sale's number.
NumberState recordedState(const data::Venda& header)
{
    if (!header[VEN_NR_PROTOCOLO_INUTILIZACAO].isEmpty())
        return NumberState::Voided;
    if (!header[VEN_A06_CHCANC].isEmpty())
        return NumberState::Cancelled;
    if (isDenial(header[VEN_STATUS_NFCE]))
        return NumberState::Denied;
    return header[VEN_NR_PROTOCOLO].isEmpty() ? NumberState::Unused : NumberState::Authorised;
}

QString nameOf(NumberState state)
{
    return QStringList{u"unused"_s, u"authorised"_s, u"denied"_s, u"cancelled"_s, u"voided"_s}[static_cast<int>(state)];
}

/// As the program passed it to the card library, "1.234,56".
Currency valueOf(const card_library::Transaction& card)
{
    return Currency::parsePlain(QString(card.value).remove(u'.').replace(u',', u'.')).value_or(Currency::fromRaw(-1));
}

/// In whole cents, as the station asked the manager.
Currency valueOf(const dialup_manager::Transaction& card)
{
    return Currency::fromRaw(card.value.toLongLong() * (Currency::scale / 100));
}

bool isLive(const data::TransacaoTEF& row, const QString& nsu)
{
    return row[TEF_009_STATUS].trimmed() != u"999" && row[TEF_012_NSU].trimmed() == nsu;
}

/// One card of the shift, at the network or at a manager, as the judge of money sees it.
struct Card {
    QString subject, nsu;
    Currency value;
    enum State { Pending, Confirmed, Undone } state = Pending;
    /// Only at the network: its authorisation's code is listed in the NFC-e, its operator's in the CF-e.
    bool isListedInDocument = false;
};

std::vector<Card> cardsOf(const Books& books)
{
    std::vector<Card> cards;
    for (const card_library::Transaction& card : books.cards) {
        const Card::State state = card.state == u"confirmada" ? Card::Confirmed
                                  : card.state == u"pendente" ? Card::Pending
                                                              : Card::Undone;
        cards.push_back({u"the card %1 of document %2, %3,"_s.arg(card.nsu, card.document, card.state), card.nsu,
                         valueOf(card), state, true});
    }
    for (const auto& [manager, card] : books.managerCards) {
        // A cancellation's own record, and a refusal, charged nothing.
        if (card.operation == u"CNC" || card.state == u"recusada")
            continue;
        const Card::State state = card.state == u"confirmada" ? Card::Confirmed
                                  : card.state == u"aprovada" ? Card::Pending
                                                              : Card::Undone;
        cards.push_back(
            {u"%1's %2 %3 of document %4, %5,"_s.arg(manager, card.operation, card.nsu, card.document, card.state),
             card.nsu, valueOf(card), state});
    }
    return cards;
}

struct Judge {
    const Purchase& purchase;
    const Books& before;
    const Books& after;
    const Circumstances& circumstances;
    const Purchase* const next = purchase.nextSale();
    QStringList faults = {};

    void expect(const QString& subject, const QString& found, const QString& due)
    {
        if (found != due)
            faults += u"%1: %2 instead of %3"_s.arg(subject, found, due);
    }
    void expect(const QString& subject, Currency found, Currency due)
    {
        expect(subject, platform::formatDecimal(found), platform::formatDecimal(due));
    }
    bool expectCount(const QString& subject, qsizetype found, qsizetype due)
    {
        expect(subject, QString::number(found), QString::number(due));
        return found == due;
    }
    void expectProducts(const QString& subject, const QStringList& products, const Purchase& sold)
    {
        expect(subject, products.join(u','), codesOf(sold.items).join(u','));
    }

    /// The next customer's sale, made once the swept one was over, has its own item.
    bool isNextSale(const SaleBook& sale) const { return next && productsOf(sale) == codesOf(next->items); }
    bool isNextDocument(const LiveDocument& document) const
    {
        return next && productsIn(document.xml) == codesOf(next->items);
    }
    std::vector<const SaleBook*> salesWhere(const std::function<bool(const SaleBook&)>& matches) const
    {
        std::vector<const SaleBook*> found;
        for (const SaleBook& sale : after.sales) {
            if (matches(sale))
                found.push_back(&sale);
        }
        return found;
    }
    /// Of the swept sale's, leaving the next customer's out.
    std::vector<const SaleBook*> sweptSalesWhere(const std::function<bool(SaleClass)>& matches) const
    {
        return salesWhere([&](const SaleBook& sale) { return !isNextSale(sale) && matches(classOf(sale.header)); });
    }
    /// The documents that the swept sale may have: those that stand, and in a denial's scenario the copies denied.
    std::vector<LiveDocument> documents() const
    {
        std::vector<LiveDocument> all = liveDocuments(after);
        if (circumstances.isDenied)
            std::ranges::copy(deniedCopies(after), std::back_inserter(all));
        std::erase_if(all, [this](const LiveDocument& document) { return isNextDocument(document); });
        return all;
    }
    /// An NFC-e of the day before is refused at the closing key, and so is a denied one while the customer waits: the
    /// cashier cancels the sale. A copy that was issued off line is denied after the customer has left with the goods,
    /// and the sale stands.
    /// While the query is down, a cancellation that the authority registered may still be asked on its row, and gives
    /// nothing back until a query records it.
    bool stillAsks(bool ofTheNextCustomer) const
    {
        const auto asking = salesWhere([&](const SaleBook& sale) {
            return isNextSale(sale) == ofTheNextCustomer && classOf(sale.header) == SaleClass::Issued &&
                   sale.header[VEN_DEVOLUCAO].contains(u'P');
        });
        return circumstances.isQueryDown && !asking.empty();
    }
    bool isSold() const
    {
        return (!circumstances.cancelsInHistory || stillAsks(false)) &&
               (!purchase.closesAfterMidnight || after.shop.isSat) && (!circumstances.isDenied || !documents().empty());
    }
    /// The next customer's sale stands, unless the manager cancels it as the swept one.
    bool isNextSold() const { return next && (!circumstances.cancelsInHistory || stillAsks(true)); }

    void checkDocument();
    void checkStoredSale(const LiveDocument& document);
    void checkPosCards(const SaleBook& sale);
    void checkAmounts(const data::Venda& header, const QByteArray& document);
    void checkReceipts(const LiveDocument& document);
    void checkNoReceipt();
    void checkNextCustomer();
    void checkLocalFiles();
    void checkNextSale();
    void checkNumbers(int next, bool isNextStored);
    bool isUnsaved(const data::Venda& local) const;
    /// A finished local sale that the database holds released.
    bool isLeftReleased(const data::Venda& local) const;
    void checkBookings();
    void checkCancellation();
    void checkCancelled(const SaleBook& sale, const Purchase& sold);
    void checkCouponCancellation(const data::Venda& header, const Purchase& sold);
    void checkNoteCancellation(const data::Venda& header, const Purchase& sold);
    void checkCards();
    void checkCardsOfSale(const SaleBook& sale, const std::vector<Card>& cards);
    void checkPreSales();
    const data::Venda* checkPreSale(qint64 preSale, const QString& subject);
    void checkOrder(const data::PedidoRetaguarda& order, const data::Venda& sale);
    void checkRefusedAgain(const Purchase& swept);
};

void Judge::checkDocument()
{
    const std::vector<LiveDocument> live = documents();
    if (!isSold()) {
        expectCount(u"live documents"_s, std::ssize(live), 0);
        return checkNoReceipt();
    }
    if (!expectCount(circumstances.isDenied ? u"live or denied documents"_s : u"live documents"_s, std::ssize(live), 1))
        return;
    expectProducts(u"the document's items"_s, productsIn(live.front().xml), purchase);
    expect(u"the document's total"_s, live.front().total, platform::formatPlain(purchase.total(), 2));
    checkStoredSale(live.front());
    checkReceipts(live.front());
}

void Judge::checkStoredSale(const LiveDocument& document)
{
    const auto standing = sweptSalesWhere(isStanding);
    if (!expectCount(u"standing sales"_s, std::ssize(standing), 1))
        return;
    const SaleBook& sale = *standing.front();
    expect(u"the sale's key"_s, sale.header[VEN_A05_ID], document.key);
    expect(u"the sale's protocol"_s, sale.header[VEN_NR_PROTOCOLO], document.protocol);
    expectProducts(u"the items of the sale's XML"_s, productsIn(sale.header[VEN_XML_RECEBIDO]), purchase);
    expectProducts(u"the sale's items"_s, productsOf(sale), purchase);
    // The shirt is sold in a size.
    expectCount(u"grid rows"_s, std::ssize(sale.grid),
                std::ranges::count(purchase.items, demo::produto::camiseta.code, &demo::Product::code));
    expectCount(u"instalments"_s, std::ssize(sale.instalments),
                after.shop.cards != CardRoute::None || purchase.credit() == Currency() ? 0 : 1);
    expect(u"the sale's courtesy"_s, sale.header[VEN_CORTESIA], purchase.isCourtesy() ? u"S"_s : u"N"_s);
    checkPosCards(sale);
    checkAmounts(sale.header, document.xml);
}

/// The card machine's amount, and the one card that the cashier named for it, with its operator.
void Judge::checkPosCards(const SaleBook& sale)
{
    expect(u"the sale's POS card"_s, sale.header[VEN_VLR_CARTAO_POS], purchase.posCard);
    if (purchase.posCard == Currency())
        return void(expectCount(u"the sale's POS cards"_s, std::ssize(sale.cards), 0));
    if (!expectCount(u"the sale's POS cards"_s, std::ssize(sale.cards), 1))
        return;
    expect(u"the POS card's value"_s, sale.cards.front()[MCA_VALOR], purchase.posCard);
    expect(u"the POS card's operator"_s, QString::number(!sale.cards.front()[MCA_TIPO_CARTAO].isEmpty()), u"1"_s);
}

/// The values of `tag`, within the first `within` when that is given.
std::vector<Currency> amountsIn(const QByteArray& xml, const QString& tag, const QString& within = {})
{
    QString text = QString::fromUtf8(xml);
    if (!within.isEmpty())
        text = text.section(u'<' + within + u'>', 1, 1).section(u"</"_s + within + u'>', 0, 0);
    const QRegularExpression value(u"<%1>(.*?)</%1>"_s.arg(tag));
    std::vector<Currency> amounts;
    for (const QRegularExpressionMatch& match : value.globalMatch(text))
        amounts.push_back(Currency::parsePlain(match.captured(1)).value_or(Currency::fromRaw(-1)));
    return amounts;
}

void Judge::checkAmounts(const data::Venda& header, const QByteArray& document)
{
    const bool isSat = after.shop.isSat;
    const std::vector<Currency> total = amountsIn(document, isSat ? u"vCFe"_s : u"vNF"_s);
    expect(u"the sale's total"_s, header[VEN_VLR_TOTAL], total.empty() ? Currency::fromRaw(-1) : total.front());
    if (isSat) {
        // The device is given their difference.
        expect(u"the sale's discount less its surcharge"_s, header[VEN_VLR_DESCONTO] - header[VEN_VLR_ACRESCIMO],
               sumOf(amountsIn(document, u"vDescSubtot"_s)) - sumOf(amountsIn(document, u"vAcresSubtot"_s)));
    } else {
        expect(u"the sale's discount"_s, header[VEN_VLR_DESCONTO],
               sumOf(amountsIn(document, u"vDesc"_s, u"ICMSTot"_s)));
        expect(u"the sale's surcharge"_s, header[VEN_VLR_ACRESCIMO],
               sumOf(amountsIn(document, u"vOutro"_s, u"ICMSTot"_s)));
    }
    const Currency paid = header[VEN_VLR_DINHEIRO] + header[VEN_VLR_CH_VISTA] + header[VEN_VLR_CH_PRE] +
                          header[VEN_VLR_CARTAO] + header[VEN_VLR_CARTAO_POS] + header[VEN_VLR_TICKET] +
                          header[VEN_VLR_CONTA_CORRENTE] + header[VEN_VLR_PROMISSORIA] + header[VEN_VLR_BOLETO];
    expect(u"the sale's payments"_s, paid, sumOf(amountsIn(document, isSat ? u"vMP"_s : u"vPag"_s)));
    expect(u"the sale's change"_s, header[VEN_VLR_TROCO], sumOf(amountsIn(document, u"vTroco"_s)));
}

/// A receipt is what lies between two cuts of the paper; the document's shows its key in the QR code.
QStringList receiptsIn(const QByteArray& printed)
{
    static const QRegularExpression cut(u"\\[(partial )?cut\\]"_s);
    return paper::toText(printed).split(cut);
}

void Judge::checkReceipts(const LiveDocument& document)
{
    const auto copies = std::ranges::count_if(receiptsIn(circumstances.printed), [&](const QString& receipt) {
        return receipt.contains(QRegularExpression(u"\\[QR [^\\]]*"_s + document.key));
    });
    // An off-line NFC-e has the shop's copy and the customer's. No start prints again what a fault stopped.
    const qsizetype due = document.xml.contains("<tpEmis>9</tpEmis>") ? 2 : 1;
    if (copies > due || (copies < due && !circumstances.struckAfterClosing))
        faults += u"the document's receipt came out %1 times instead of %2"_s.arg(copies).arg(due);
}

/// A sale that ends without a document has no fiscal receipt, whose QR code would show a key.
void Judge::checkNoReceipt()
{
    expectCount(u"fiscal receipts"_s,
                std::ranges::count_if(receiptsIn(circumstances.printed),
                                      [](const QString& receipt) { return receipt.contains(u"[QR "_s); }),
                0);
}

/// The next customer's sale went through by the same road: one document of its items, one standing sale.
void Judge::checkNextCustomer()
{
    if (!next)
        return;
    std::vector<const SaleBook*> sales = salesWhere([this](const SaleBook& sale) { return isNextSale(sale); });
    if (circumstances.cancelsInHistory) {
        if (expectCount(u"the next customer's sales"_s, std::ssize(sales), 1))
            checkCancelled(*sales.front(), *next);
        return;
    }
    std::vector<LiveDocument> live = liveDocuments(after);
    std::erase_if(live, [this](const LiveDocument& document) { return !isNextDocument(document); });
    if (!expectCount(u"the next customer's live documents"_s, std::ssize(live), 1))
        return;
    expect(u"the next customer's document's total"_s, live.front().total, platform::formatPlain(next->total(), 2));
    std::erase_if(sales, [](const SaleBook* sale) { return !isStanding(classOf(sale->header)); });
    if (!expectCount(u"the next customer's standing sales"_s, std::ssize(sales), 1))
        return;
    expect(u"the next customer's sale's key"_s, sales.front()->header[VEN_A05_ID], live.front().key);
    checkAmounts(sales.front()->header, live.front().xml);
}

void Judge::checkLocalFiles()
{
    expectCount(u"local files set aside as damaged"_s, after.damagedFiles.size(), 0);
    expect(u"local tables whose copy differs"_s, after.staleCopies.join(u", "_s), {});
    for (const data::Venda& local : after.localSales) {
        const auto stored = salesWhere(
            [&](const SaleBook& sale) { return sale.header[VEN_IDENTIFICADOR] == local[VEN_IDENTIFICADOR]; });
        const QString subject = u"the local sale "_s + local[VEN_NUMERO];
        if (stored.empty() && isUnsaved(local))
            continue;
        if (expectCount(subject + u" in the database"_s, std::ssize(stored), 1)) {
            const data::Venda& header = stored.front()->header;
            expect(subject + u"'s number"_s, header[VEN_NUMERO], local[VEN_NUMERO]);
            expect(subject + u"'s state"_s, header[VEN_VENDA_ENCERRADA], local[VEN_VENDA_ENCERRADA]);
            expect(subject + u"'s total"_s, header[VEN_VLR_TOTAL], local[VEN_VLR_TOTAL]);
        }
    }
}

void Judge::checkNextSale()
{
    // Beside the next sale, one that a fault kept in the local files after the database had taken it; the next release
    // takes it out of them and books nothing again.
    expectCount(
        u"sales in the local files"_s,
        std::ssize(after.localSales) -
            std::ranges::count_if(after.localSales, [this](const data::Venda& local) { return isLeftReleased(local); }),
        1);
    checkLocalFiles();
    const auto open = salesWhere([](const SaleBook& sale) { return classOf(sale.header) == SaleClass::Open; });
    if (open.empty() && after.localSales.size() == 1 && isUnsaved(after.localSales.front())) {
        if (!after.shop.isSat)
            checkNumbers(after.localSales.front()[VEN_NUMERO].toInt(), false);
        return;
    }
    if (!expectCount(u"open sales"_s, std::ssize(open), 1))
        return;
    expectCount(u"items in the next sale"_s, std::ssize(open.front()->items), 0);
    if (!after.shop.isSat)
        checkNumbers(open.front()->header[VEN_NUMERO].toInt(), true);
}

bool Judge::isLeftReleased(const data::Venda& local) const
{
    return classOf(local) != SaleClass::Open &&
           !salesWhere([&](const SaleBook& sale) {
                return sale.header[VEN_IDENTIFICADOR] == local[VEN_IDENTIFICADOR] && isYes(sale.header[VEN_LIBERADA]);
            }).empty();
}

// An empty open sale that a crash kept from the database is written whole by its next save.
bool Judge::isUnsaved(const data::Venda& local) const
{
    return local[VEN_VENDA_ENCERRADA] != u"S" && local[VEN_VLR_ITENS] == Currency() &&
           salesWhere([&](const SaleBook& sale) {
               return sale.header[VEN_IDENTIFICADOR] == local[VEN_IDENTIFICADOR];
           }).empty();
}

void Judge::checkNumbers(int next, bool isNextStored)
{
    const auto numbered = salesWhere([](const SaleBook& sale) { return holdsNumber(sale.header); });
    expectCount(u"NFC-e rows"_s, std::ssize(numbered), isNextStored ? next : next - 1);
    // A denied number is spent: nothing more can be done with it.
    const auto isSettled = [](NumberState state) { return state != NumberState::Unused; };
    // Number by number, so that a missing row cannot hide behind a doubled one.
    for (int number = 1; number <= next; ++number) {
        const QString subject = u"number %1"_s.arg(number);
        const NumberState state =
            number <= std::ssize(after.numbers) ? after.numbers[size_t(number - 1)] : NumberState::Unused;
        if (number == next ? state != NumberState::Unused : !isSettled(state))
            faults += u"%1 is %2 and the next is %3"_s.arg(subject, nameOf(state), QString::number(next));
        const auto rows = salesWhere([&](const SaleBook& sale) {
            return holdsNumber(sale.header) && sale.header[VEN_NUMERO].toInt() == number;
        });
        if (number == next && !isNextStored) {
            expectCount(subject + u" rows"_s, std::ssize(rows), 0);
        } else if (expectCount(subject + u" rows"_s, std::ssize(rows), 1)) {
            const data::Venda& header = rows.front()->header;
            // A cancellation that the query could not confirm is still asked on the row.
            const bool isAsking = circumstances.isQueryDown && state == NumberState::Cancelled &&
                                  recordedState(header) == NumberState::Authorised &&
                                  header[VEN_DEVOLUCAO].contains(u'P');
            if (!isAsking)
                expect(subject + u" in the database"_s, nameOf(recordedState(header)), nameOf(state));
        }
    }
}

/// Stock, the customer's balance, the cash control and its withdrawals moved once for each standing sale.
void Judge::checkBookings()
{
    std::map<QString, Currency> due = before.stock;
    const bool paysByCard = after.shop.cards != CardRoute::None;
    Currency balance = before.balance, cash = before.cash;
    for (const Purchase* sold : {isSold() ? &purchase : nullptr, isNextSold() ? next : nullptr}) {
        if (!sold)
            continue;
        for (const demo::Product& product : sold->items)
            due[product.code] -= 1_brl;
        balance += paysByCard ? Currency() : sold->credit();
        cash += sold->cash + sold->chequeAtSight;
    }
    for (const auto& [code, stock] : after.stock) {
        if (stock != due[code])
            expect(u"stock of "_s + code, stock, due[code]);
    }
    expect(u"the customer's balance"_s, after.balance, balance);
    expect(u"cash control"_s, after.cash, cash);
    expect(u"cash control's withdrawals"_s, after.withdrawn, before.withdrawn + purchase.withdrawal);
    expectCount(
        u"admission tickets"_s, after.tickets,
        before.tickets +
            (isSold() ? std::ranges::count(purchase.items, demo::produto::ingresso.code, &demo::Product::code) : 0));
    const bool withdraws = purchase.withdrawal != Currency();
    if (expectCount(u"withdrawals"_s, std::ssize(after.withdrawals), std::ssize(before.withdrawals) + withdraws) &&
        withdraws)
        expect(u"the withdrawal"_s, after.withdrawals.back().section(u' ', 1),
               platform::formatDecimal(purchase.withdrawal));
}

/// The device or the authority holds the swept document cancelled once, the row its cancellation, and nothing that
/// the sale booked is left.
void Judge::checkCancellation()
{
    expectCount(u"live documents"_s, std::ssize(documents()), 0);
    const auto closed = sweptSalesWhere([](SaleClass kind) { return kind != SaleClass::Open; });
    if (expectCount(u"closed sales"_s, std::ssize(closed), 1))
        checkCancelled(*closed.front(), purchase);
}

void Judge::checkCancelled(const SaleBook& sale, const Purchase& sold)
{
    const data::Venda& header = sale.header;
    // A note that the authority holds cancelled, whose query could not confirm it, is still asked on the row.
    const bool isAsking =
        circumstances.isQueryDown && classOf(header) == SaleClass::Issued && header[VEN_DEVOLUCAO].contains(u'P');
    if (!isAsking) {
        expect(u"the cancelled sale's class"_s, nameOf(classOf(header)), nameOf(SaleClass::Cancelled));
        expect(u"give-backs owed"_s, header[VEN_DEVOLUCAO], {});
    }
    if (after.shop.isSat)
        checkCouponCancellation(header, sold);
    else
        checkNoteCancellation(header, sold);
}

void Judge::checkCouponCancellation(const data::Venda& header, const Purchase& sold)
{
    std::vector<sat_device::Coupon> coupons = after.coupons;
    std::erase_if(coupons,
                  [&](const sat_device::Coupon& coupon) { return productsIn(coupon.xml) != codesOf(sold.items); });
    if (!expectCount(u"coupons issued"_s, std::ssize(coupons), 1))
        return;
    expect(u"the sale's key"_s, header[VEN_A05_ID], coupons.front().key);
    expect(u"the sale's cancellation"_s, header[VEN_A06_CHCANC], coupons.front().cancellationKey);
    expect(u"the cancellation's XML"_s, QString::number(header[VEN_XML_CANCELADO].contains("CFeCanc")), u"1"_s);
}

/// One event registered the cancellation, and the row keeps the authorisation beside it.
void Judge::checkNoteCancellation(const data::Venda& header, const Purchase& sold)
{
    std::vector<authority::Document> notes = after.notes;
    std::erase_if(notes, [&](const authority::Document& note) { return productsIn(note.xml) != codesOf(sold.items); });
    if (!expectCount(u"notes issued"_s, std::ssize(notes), 1))
        return;
    const authority::Document& note = notes.front();
    expect(u"the note at the authority"_s, nameOf(note.state), nameOf(NumberState::Cancelled));
    const auto registered = std::ranges::count_if(after.events, [&](const authority::Request& event) {
        return (event.cStat == 135 || event.cStat == 155) && event.body.contains(note.key.toLatin1());
    });
    expectCount(u"cancellations registered"_s, registered, 1);
    expect(u"the sale's key"_s, header[VEN_A05_ID], note.key);
    expect(u"the sale's protocol"_s, header[VEN_NR_PROTOCOLO], note.protocol);
    if (circumstances.isQueryDown && header[VEN_A06_CHCANC].isEmpty() && header[VEN_DEVOLUCAO].contains(u'P'))
        return;
    expect(u"the sale's cancellation"_s, header[VEN_A06_CHCANC], note.cancellationProtocol);
    expect(u"the cancellation's XML"_s,
           QString::number(header[VEN_XML_CANCELADO].contains(note.cancellationProtocol.toLatin1())), u"1"_s);
}

/// Every card confirmed and not undone belongs to exactly one sale of the shift, standing or cancelled in the history,
/// by its one live row; none is left pending, and none is undone while its sale stands.
void Judge::checkCards()
{
    const std::vector<Card> cards = cardsOf(after);
    const auto standing = salesWhere([](const SaleBook& sale) { return isStanding(classOf(sale.header)); });
    const auto owners = salesWhere([](const SaleBook& sale) {
        const SaleClass kind = classOf(sale.header);
        return isStanding(kind) || kind == SaleClass::Cancelled;
    });
    for (const Card& card : cards) {
        if (card.state == Card::Pending) {
            faults += card.subject + u" is neither confirmed nor undone"_s;
            continue;
        }
        int rows = 0, standingRows = 0;
        for (const SaleBook* sale : owners) {
            const auto live = std::ranges::count_if(sale->tef, [&](const auto& row) { return isLive(row, card.nsu); });
            rows += int(live);
            standingRows += isStanding(classOf(sale->header)) ? int(live) : 0;
        }
        if (card.state == Card::Undone)
            expectCount(card.subject + u" live rows of a standing sale"_s, standingRows, 0);
        else
            expectCount(card.subject + u" live rows of the shift's sales"_s, rows, 1);
    }
    for (const SaleBook* sale : standing)
        checkCardsOfSale(*sale, cards);
}

/// A standing sale's card amount is the sum of its confirmed cards, each its one live row with its amount.
void Judge::checkCardsOfSale(const SaleBook& sale, const std::vector<Card>& cards)
{
    const QString subject = u"the standing sale "_s + sale.header[VEN_NUMERO];
    Currency confirmed;
    for (const data::TransacaoTEF& row : sale.tef) {
        if (row[TEF_009_STATUS].trimmed() == u"999")
            continue;
        const auto card = std::ranges::find_if(
            cards, [&](const Card& card) { return card.state == Card::Confirmed && isLive(row, card.nsu); });
        if (card == cards.end()) {
            faults += u"%1's card row %2 has no confirmed card"_s.arg(subject, row[TEF_012_NSU].trimmed());
            continue;
        }
        confirmed += card->value;
        expect(card->subject + u" row value"_s, row[TEF_003_VLR_TOTAL], card->value);
        const QString listed = after.shop.isSat ? u"<cAdmC>"_s + row[TEF_CODIGO_CARTAO_SAT] + u"</cAdmC>"_s
                                                : u"<cAut>"_s + row[TEF_013_CODIGO_AUTORIZACAO] + u"</cAut>"_s;
        if (card->isListedInDocument && !sale.header[VEN_XML_RECEBIDO].contains(listed.toUtf8()) &&
            !std::ranges::any_of(liveDocuments(after), [&](const LiveDocument& document) {
                return document.key == sale.header[VEN_A05_ID] && QString::fromUtf8(document.xml).contains(listed);
            }))
            faults += card->subject + u" is not listed in its sale's document"_s;
    }
    expect(subject + u"'s card amount"_s, sale.header[VEN_VLR_CARTAO], confirmed);
}

/// Every order and pre-sale that a course staged or a sale brought in is carried by exactly one standing sale, and
/// names it once the databases are back, its table closed.
void Judge::checkPreSales()
{
    std::set<qint64> checked;
    for (const Purchase* sold : {&purchase, next}) {
        if (!sold || !sold->isFromPreSale())
            continue;
        const bool isNext = sold == next;
        if (sold->preSale) {
            checked.insert(isNext ? nextPreSaleKey : preSaleKey);
            checkPreSale(isNext ? nextPreSaleKey : preSaleKey, u"the PV %1"_s.arg(*sold->preSale));
            continue;
        }
        const QString subject = u"the comanda %1"_s.arg(*sold->comanda);
        const qint64 key = isNext ? nextComandaOrder : comandaOrder;
        std::vector<const data::PreVenda*> central;
        for (const data::PreVenda& row : after.preSales) {
            if (row[PRE_PK_PREVENDA_VARESSO] == key)
                central.push_back(&row);
        }
        if (!expectCount(subject + u"'s central rows"_s, std::ssize(central), 1))
            continue;
        checked.insert((*central.front())[PRE_NUMERO]);
        const data::Venda* sale = checkPreSale((*central.front())[PRE_NUMERO], subject);
        const auto order = std::ranges::find(after.orders, key, [](const auto& row) { return row[PVE_PK_PREVENDA]; });
        if (order == after.orders.end()) {
            faults += subject + u"'s order is gone"_s;
            continue;
        }
        // A second copy may bring the order in under another central row: the sales name the order's own number.
        const auto billing = salesWhere([&](const SaleBook& bill) {
            return isStanding(classOf(bill.header)) && bill.header[VEN_NR_PV_DAV] == (*order)[PVE_NUMERO];
        });
        if (expectCount(subject + u"'s order's standing sales"_s, std::ssize(billing), 1) && sale)
            checkOrder(*order, *sale);
    }
    // And any other that a sale of the shift brought in.
    for (const data::PreVenda& row : after.preSales) {
        const bool isBrought = std::ranges::any_of(
            after.sales, [&](const SaleBook& sale) { return sale.header[VEN_NUMERO_PREVENDA] == row[PRE_NUMERO]; });
        if (isBrought && checked.insert(row[PRE_NUMERO]).second)
            checkPreSale(row[PRE_NUMERO], u"the pre-sale %1"_s.arg(row[PRE_NUMERO]));
    }
    if (next && next->isFromPreSale())
        checkRefusedAgain(purchase);
}

/// Its one central row names the one sale that carries it, once the databases are back; that sale, if any, is given.
const data::Venda* Judge::checkPreSale(qint64 preSale, const QString& subject)
{
    const auto rows = std::ranges::count(after.preSales, preSale, [](const auto& row) { return row[PRE_NUMERO]; });
    if (!expectCount(subject + u"'s central rows"_s, rows, 1))
        return nullptr;
    const data::PreVenda& row =
        *std::ranges::find(after.preSales, preSale, [](const auto& central) { return central[PRE_NUMERO]; });
    const auto carrying = salesWhere([&](const SaleBook& sale) {
        const SaleClass kind = classOf(sale.header);
        return sale.header[VEN_NUMERO_PREVENDA] == preSale && (isStanding(kind) || kind == SaleClass::Open);
    });
    if (!expectCount(subject + u"'s sales"_s, std::ssize(carrying), 1))
        return nullptr;
    const data::Venda& sale = carrying.front()->header;
    expect(subject + u"'s sale"_s, nameOf(classOf(sale)),
           isStanding(classOf(sale)) ? nameOf(classOf(sale)) : u"standing"_s);
    expect(subject + u"'s PV number"_s, QString::number(sale[VEN_NR_PV_DAV]),
           QString::number(row[PRE_NUMERO_PREVENDA_DAV]));
    expect(subject + u"'s station"_s, row[PRE_NR_IF].trimmed(), sale[VEN_NR_IF].trimmed());
    // Once the next customer's sale has been released, with the databases back, a failed write-back must have landed.
    if (row[PRE_NR_CUPOM].trimmed().isEmpty() && circumstances.toldWriteBackFailed && !next)
        return &sale;
    expect(subject + u"'s coupon"_s, row[PRE_NR_CUPOM], sale[VEN_NUMERO]);
    expect(subject + u"'s series"_s, row[PRE_SERIE_CUPOM], sale[VEN_SERIE]);
    expect(subject + u"'s CCF"_s, row[PRE_CCF], sale[VEN_CCF_CVC_CBP]);
    return &sale;
}

void Judge::checkOrder(const data::PedidoRetaguarda& order, const data::Venda& sale)
{
    const QString subject = u"the comanda %1's order"_s.arg(order[PVE_COMANDA]);
    if (order[PVE_NUMERO_CUPOM].trimmed().isEmpty() && circumstances.toldWriteBackFailed && !next)
        return;
    expect(subject + u"'s coupon"_s, order[PVE_NUMERO_CUPOM], sale[VEN_NUMERO]);
    expect(subject + u"'s series"_s, order[PVE_SERIE_CAIXA_CUPOM], sale[VEN_SERIE]);
    if (const auto table = after.closedTables.find(order[PVE_PK_PREVENDA]); table != after.closedTables.end())
        expect(subject + u"'s table closed"_s, QString::number(table->second), u"1"_s);
}

/// Asked for again by the next customer's cashier, the swept comanda or PV was not brought in again (which the count
/// of the sales that carry it tells). After a write-back that the station said had failed, the answer is one of two:
/// the order or the PV is still open, and the station refuses it naming the sale that billed it; or the write-back
/// had landed all the same (its commit's answer lost), and the comanda is free ("COMANDA LIBERADA.") or the lookup no
/// longer offers the PV. Silence, or a refusal naming no sale, is a fault.
void Judge::checkRefusedAgain(const Purchase& swept)
{
    if (!circumstances.toldWriteBackFailed)
        return;
    const QStringList afterwards =
        circumstances.transcript.section(nextCustomerLine, 1).section(u"> F5"_s, 0, 1).split(u'\n');
    const auto billing = sweptSalesWhere(isStanding);
    if (billing.size() != 1)
        return;
    const QString number = billing.front()->header[VEN_NUMERO];
    const bool isNamed = afterwards.filter(u"já foi faturada"_s).join(u'\n').contains(number);
    const bool isFree = swept.comanda ? !afterwards.filter(u"COMANDA LIBERADA."_s).isEmpty()
                                      : afterwards.filter(u"the PV/DAV lookup shows"_s)
                                                .join(u'\n')
                                                .indexOf(QString::number(*swept.preSale).rightJustified(10, u'0')) < 0;
    if (!isNamed && !isFree)
        faults += u"the swept %1 asked for again was not refused naming its sale %2"_s.arg(
            swept.comanda ? u"comanda"_s : u"PV"_s, number);
}

/// The courtesy's comanda names the sale that billed it, or, after a fault that the station told of, is still open.
void checkCourtesy(Judge& judge)
{
    const Purchase& purchase = judge.purchase;
    if (!purchase.isCourtesy() || !judge.isSold())
        return;
    const auto order = std::ranges::find_if(judge.after.orders, [&](const data::PedidoRetaguarda& row) {
        return row[PVE_CODIGO_EMPRESA_MASTER] == demo::empresa && row[PVE_COMANDA] == purchase.courtesyComanda;
    });
    const QString billedBy = order == judge.after.orders.end() ? u"no order"_s : (*order)[PVE_NUMERO_CUPOM];
    const auto standing = judge.sweptSalesWhere(isStanding);
    const bool mayBeOpen = judge.circumstances.struckAfterClosing && billedBy.isEmpty();
    if (standing.size() == 1 && !mayBeOpen)
        judge.expect(u"the sale that the comanda's order names"_s, billedBy, standing.front()->header[VEN_NUMERO]);
}

} // namespace

SaleClass classOf(const data::Venda& header)
{
    // A first attempt names the off-line copy that replaced it, whatever the authority made of it since.
    if (!header[VEN_NR_CCF].isEmpty() && header[VEN_TPEMIS] != 9)
        return SaleClass::Replaced;
    if (isYes(header[VEN_VENDA_CANCELADA])) {
        if (!header[VEN_A06_CHCANC].isEmpty())
            return SaleClass::Cancelled;
        if (!header[VEN_NR_PROTOCOLO_INUTILIZACAO].isEmpty())
            return SaleClass::Voided;
        return isDenial(header[VEN_STATUS_NFCE]) && holdsNumber(header) ? SaleClass::Denied : SaleClass::GivenUp;
    }
    if (!isYes(header[VEN_VENDA_ENCERRADA]))
        return SaleClass::Open;
    return header[VEN_TPEMIS] == 9 ? SaleClass::OfflineCopy : SaleClass::Issued;
}

QString nameOf(SaleClass kind)
{
    return QStringList{u"open"_s,      u"issued"_s, u"off-line copy"_s, u"replaced"_s,
                       u"cancelled"_s, u"voided"_s, u"denied"_s,        u"given up"_s}[static_cast<int>(kind)];
}

bool isStanding(SaleClass kind)
{
    return kind == SaleClass::Issued || kind == SaleClass::OfflineCopy;
}

QStringList judge(const Purchase& purchase, const Books& before, const Books& after, const Circumstances& circumstances)
{
    Judge judge{purchase, before, after, circumstances};
    if (circumstances.cancelsInHistory)
        judge.checkCancellation();
    else
        judge.checkDocument();
    checkCourtesy(judge);
    judge.checkNextCustomer();
    judge.checkNextSale();
    judge.checkBookings();
    judge.checkCards();
    judge.checkPreSales();
    return judge.faults;
}

QStringList judgeMoney(const Purchase& purchase, const Books& after, const Circumstances& circumstances)
{
    Judge judge{purchase, after, after, circumstances};
    judge.checkCards();
    judge.checkPreSales();
    return judge.faults;
}

} // namespace sweep
