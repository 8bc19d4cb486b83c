#include "sweep/judge.h"

#include "data/sale/document_state.h"
#include "data/schema/back_office.h"
#include "data/tdmxml.h"
#include "demo/stand_ins.h"
#include "dialup_manager/manager.h"
#include "paper/paper.h"
#include "platform/number_format.h"
#include "platform/paths.h"
#include "station/settings.h"
#include "sweep/purchase.h"
#include "sweep/scenarios.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <sqlite3.h>

#include <numeric>

namespace sweep {
namespace {

using authority::NumberState;
using data::RegistroVenda;

/// An NFC-e or a CF-e that stands.
struct LiveDocument {
    QString key, total, protocol;
    QByteArray xml;
};

std::vector<LiveDocument> liveDocuments(const demo::StandIns& standIns)
{
    std::vector<LiveDocument> live;
    for (const authority::Document& note : standIns.authority.liveDocuments())
        live.push_back({note.key, note.vNF, note.protocol, note.xml});
    for (const sat_device::Coupon& coupon : standIns.device.liveCoupons())
        live.push_back({coupon.key, coupon.vCFe, {}, coupon.xml});
    return live;
}

/// Off-line copies that the authority denied once they were sent: the customer had left with them. The station keeps
/// no protocol of a denial.
std::vector<LiveDocument> deniedCopies(const demo::StandIns& standIns)
{
    std::vector<LiveDocument> denied;
    for (const authority::Document& note : standIns.authority.documents()) {
        if (note.state == NumberState::Denied && note.tpEmis == 9)
            denied.push_back({note.key, note.vNF, {}, note.xml});
    }
    return denied;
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

Currency sumOf(const std::vector<Currency>& amounts)
{
    return std::accumulate(amounts.begin(), amounts.end(), Currency());
}

/// Every row of every table of an SQLite file, as text, or why it could not be read.
QString rowsOf(const QString& path)
{
    sqlite3* connection = nullptr;
    const auto close = qScopeGuard([&] { sqlite3_close_v2(connection); });
    if (sqlite3_open_v2(qUtf8Printable(path), &connection, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return u"unreadable"_s;
    QString rows;
    const auto query = [&](const QString& sql, const std::function<void(sqlite3_stmt*)>& visit) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(connection, qUtf8Printable(sql), -1, &statement, nullptr) != SQLITE_OK)
            return void(rows += u"unreadable "_s + sql);
        while (sqlite3_step(statement) == SQLITE_ROW)
            visit(statement);
        sqlite3_finalize(statement);
    };
    const auto text = [](sqlite3_stmt* statement, int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
    };
    QStringList tables;
    query(u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"_s,
          [&](sqlite3_stmt* statement) { tables += text(statement, 0); });
    for (const QString& table : tables) {
        query(u"SELECT * FROM \"%1\" ORDER BY rowid"_s.arg(table), [&](sqlite3_stmt* statement) {
            for (int column = 0; column < sqlite3_column_count(statement); ++column)
                rows += text(statement, column) + u'|';
            rows += u'\n';
        });
    }
    return rows;
}

QStringList productsIn(const QByteArray& xml)
{
    static const QRegularExpression code(u"<cProd>(.*?)</cProd>"_s);
    QStringList codes;
    for (const QRegularExpressionMatch& match : code.globalMatch(QString::fromUtf8(xml)))
        codes += match.captured(1);
    return codes;
}

/// What the station believes the authority to hold under the sale's number.
NumberState recordedState(const data::Venda& header)
{
    if (!header[VEN_NR_PROTOCOLO_INUTILIZACAO].isEmpty())
        return NumberState::Voided;
    if (!header[VEN_A06_CHCANC].isEmpty())
        return NumberState::Cancelled;
    if (data::isDenial(header[VEN_STATUS_NFCE].toInt()))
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

struct Judge {
    const Purchase& purchase;
    const Ledger& before;
    const Ledger& after;
    const demo::StandIns& standIns;
    const Circumstances& circumstances;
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
    void expectPurchase(const QString& subject, const QStringList& products)
    {
        QStringList due;
        for (const demo::Product& product : purchase.items)
            due += product.code;
        expect(subject, products.join(u','), due.join(u','));
    }

    std::vector<RegistroVenda> salesWhere(const std::function<bool(const data::Venda&)>& matches) const
    {
        std::vector<RegistroVenda> found;
        std::ranges::copy_if(after.sales, std::back_inserter(found), matches, &RegistroVenda::header);
        return found;
    }
    /// Of the sales that the cashier did not give up before they had a document.
    std::vector<RegistroVenda> keptSalesWhere(const std::function<bool(const data::Venda&)>& matches) const
    {
        return salesWhere([&](const data::Venda& header) {
            return data::documentState(header) != data::DocumentState::SaleCancelled && matches(header);
        });
    }
    /// Of the sales that hold their NFC-e number: a sale given up before it had a document took a series of its own
    /// and gave the number back, but a denied one is cancelled under its number.
    std::vector<RegistroVenda> numberedSalesWhere(const std::function<bool(const data::Venda&)>& matches) const
    {
        return salesWhere(
            [&](const data::Venda& header) { return !data::tookSeriesOfCancelled(header) && matches(header); });
    }
    /// The documents that the sale may have: those that stand, and in a denial's scenario the copies denied.
    std::vector<LiveDocument> documents() const
    {
        std::vector<LiveDocument> all = liveDocuments(standIns);
        if (circumstances.isDenied)
            std::ranges::copy(deniedCopies(standIns), std::back_inserter(all));
        return all;
    }
    /// An NFC-e of the day before is refused at the closing key, and so is a denied one while the customer waits: the
    /// cashier cancels the sale. A copy that was issued off line is denied after the customer has left with the goods,
    /// and the sale stands.
    bool isSold() const
    {
        return (!purchase.closesAfterMidnight || after.isSat) && (!circumstances.isDenied || !documents().empty());
    }

    void checkDocument();
    void checkStoredSale(const LiveDocument& document);
    void checkPosCards(const RegistroVenda& sale);
    void checkAmounts(const data::Venda& header, const QByteArray& document);
    void checkReceipts(const LiveDocument& document);
    void checkNoReceipt();
    void checkLocalFiles();
    void checkNextSale();
    void checkNumbers(int next, bool isNextStored);
    bool isUnsaved(const data::Venda& local) const;
    /// A finished local sale that the database holds released.
    bool isLeftReleased(const data::Venda& local) const;
    void checkBookings();
    void checkCancellation();
    void checkCouponCancellation(const data::Venda& header);
    void checkNoteCancellation(const data::Venda& header);
    void checkCards();
    void checkPreSale();
    void checkDialUpCards();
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
    expectPurchase(u"the document's items"_s, productsIn(live.front().xml));
    expect(u"the document's total"_s, live.front().total, platform::formatPlain(purchase.total(), 2));
    checkStoredSale(live.front());
    checkReceipts(live.front());
}

void Judge::checkStoredSale(const LiveDocument& document)
{
    // A first attempt that was re-issued names its copy.
    const auto closed = keptSalesWhere(
        [](const data::Venda& header) { return header[VEN_VENDA_ENCERRADA] == u"S" && header[VEN_NR_CCF].isEmpty(); });
    if (!expectCount(u"closed sales"_s, std::ssize(closed), 1))
        return;
    const RegistroVenda& sale = closed.front();
    expect(u"the sale's key"_s, sale.header[VEN_A05_ID], document.key);
    expect(u"the sale's protocol"_s, sale.header[VEN_NR_PROTOCOLO], document.protocol);
    expectPurchase(u"the items of the sale's XML"_s, productsIn(sale.header[VEN_XML_RECEBIDO]));

    QStringList products;
    for (const data::ItemVenda& item : sale.liveItems())
        products += item[ITV_CODIGO];
    expectPurchase(u"the sale's items"_s, products);
    // The shirt is sold in a size.
    expectCount(u"grid rows"_s, std::ssize(sale.grid),
                std::ranges::count(purchase.items, demo::produto::camiseta.code, &demo::Product::code));
    expectCount(u"instalments"_s, std::ssize(sale.instalments),
                after.paysByCard || purchase.credit() == Currency() ? 0 : 1);
    expect(u"the sale's courtesy"_s, sale.header[VEN_CORTESIA], purchase.isCourtesy() ? u"S"_s : u"N"_s);
    // The back office closes the comanda by the sale's number. A fault after F6 may leave it open, which the station
    // tells, but never naming another sale.
    const bool mayBeOpen = circumstances.struckAfterClosing && after.comandaBilledBy.isEmpty();
    if (purchase.isCourtesy() && !mayBeOpen)
        expect(u"the sale that the comanda's order names"_s, after.comandaBilledBy, sale.header[VEN_NUMERO]);
    checkPosCards(sale);
    checkAmounts(sale.header, document.xml);
}

/// The card machine's amount, and the one card that the cashier named for it, with its operator.
void Judge::checkPosCards(const RegistroVenda& sale)
{
    expect(u"the sale's POS card"_s, sale.header[VEN_VLR_CARTAO_POS], purchase.posCard);
    if (purchase.posCard == Currency())
        return void(expectCount(u"the sale's POS cards"_s, std::ssize(sale.cards), 0));
    if (!expectCount(u"the sale's POS cards"_s, std::ssize(sale.cards), 1))
        return;
    expect(u"the POS card's value"_s, sale.cards.front()[MCA_VALOR], purchase.posCard);
    expect(u"the POS card's operator"_s, QString::number(!sale.cards.front()[MCA_TIPO_CARTAO].isEmpty()), u"1"_s);
}

void Judge::checkAmounts(const data::Venda& header, const QByteArray& document)
{
    const std::vector<Currency> total = amountsIn(document, after.isSat ? u"vCFe"_s : u"vNF"_s);
    expect(u"the sale's total"_s, header[VEN_VLR_TOTAL], total.empty() ? Currency::fromRaw(-1) : total.front());
    if (after.isSat) {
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
    expect(u"the sale's payments"_s, paid, sumOf(amountsIn(document, after.isSat ? u"vMP"_s : u"vPag"_s)));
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

void Judge::checkLocalFiles()
{
    expectCount(u"local files set aside as damaged"_s, after.damagedFiles.size(), 0);
    expect(u"local tables whose copy differs"_s, after.staleCopies.join(u", "_s), {});
    for (const data::Venda& local : after.localHeaders) {
        const auto stored = salesWhere(
            [&](const data::Venda& header) { return header[VEN_IDENTIFICADOR] == local[VEN_IDENTIFICADOR]; });
        const QString subject = u"the local sale "_s + local[VEN_NUMERO];
        if (stored.empty() && isUnsaved(local))
            continue;
        if (expectCount(subject + u" in the database"_s, std::ssize(stored), 1)) {
            expect(subject + u"'s number"_s, stored.front().header[VEN_NUMERO], local[VEN_NUMERO]);
            expect(subject + u"'s state"_s, stored.front().header[VEN_VENDA_ENCERRADA], local[VEN_VENDA_ENCERRADA]);
            expect(subject + u"'s total"_s, stored.front().header[VEN_VLR_TOTAL], local[VEN_VLR_TOTAL]);
        }
    }
}

void Judge::checkNextSale()
{
    // Beside the next sale, one that a fault kept in the local files after the database had taken it; the next release
    // takes it out of them and books nothing again.
    expectCount(u"sales in the local files"_s,
                after.localSales -
                    std::ranges::count_if(after.localHeaders,
                                          [this](const data::Venda& local) { return isLeftReleased(local); }),
                1);
    checkLocalFiles();
    const auto open = keptSalesWhere([](const data::Venda& header) { return !data::isFinished(header); });
    if (open.empty() && after.localHeaders.size() == 1 && isUnsaved(after.localHeaders.front())) {
        if (!after.isSat)
            checkNumbers(after.localHeaders.front()[VEN_NUMERO].toInt(), false);
        return;
    }
    if (!expectCount(u"open sales"_s, std::ssize(open), 1))
        return;
    expectCount(u"items in the next sale"_s, std::ssize(open.front().items), 0);
    if (!after.isSat)
        checkNumbers(open.front().header[VEN_NUMERO].toInt(), true);
}

bool Judge::isLeftReleased(const data::Venda& local) const
{
    return data::isFinished(local) && !salesWhere([&](const data::Venda& header) {
                                           return header[VEN_IDENTIFICADOR] == local[VEN_IDENTIFICADOR] &&
                                                  data::isReleased(header);
                                       }).empty();
}

// An empty open sale that a crash kept from the database is written whole by its next save.
bool Judge::isUnsaved(const data::Venda& local) const
{
    return local[VEN_VENDA_ENCERRADA] != u"S" && local[VEN_VLR_ITENS] == Currency() &&
           salesWhere([&](const data::Venda& header) {
               return header[VEN_IDENTIFICADOR] == local[VEN_IDENTIFICADOR];
           }).empty();
}

void Judge::checkNumbers(int next, bool isNextStored)
{
    expectCount(u"NFC-e rows"_s, std::ssize(numberedSalesWhere([](const data::Venda&) { return true; })),
                isNextStored ? next : next - 1);
    // A denied number is spent: nothing more can be done with it.
    const auto isSettled = [](NumberState state) { return state != NumberState::Unused; };
    // Number by number, so that a missing row cannot hide behind a doubled one.
    for (int number = 1; number <= next; ++number) {
        const QString subject = u"number %1"_s.arg(number);
        const NumberState state = standIns.authority.stateOf(demo::caixa.toInt(), number);
        if (number == next ? state != NumberState::Unused : !isSettled(state))
            faults += u"%1 is %2 and the next is %3"_s.arg(subject, nameOf(state), QString::number(next));
        const auto rows =
            numberedSalesWhere([&](const data::Venda& header) { return header[VEN_NUMERO].toInt() == number; });
        if (number == next && !isNextStored)
            expectCount(subject + u" rows"_s, std::ssize(rows), 0);
        else if (expectCount(subject + u" rows"_s, std::ssize(rows), 1))
            expect(subject + u" in the database"_s, nameOf(recordedState(rows.front().header)), nameOf(state));
    }
}

void Judge::checkBookings()
{
    if (!isSold()) {
        expect(u"stock"_s, platform::formatDecimal(sumOf(after.stock)), platform::formatDecimal(sumOf(before.stock)));
        expect(u"the customer's balance"_s, after.balance, before.balance);
        return expect(u"cash control"_s, after.cash, before.cash);
    }
    for (size_t item = 0; item < purchase.items.size(); ++item)
        expect(u"stock of "_s + purchase.items[item].description, after.stock[item], before.stock[item] - 1_brl);
    if (purchase.unsold())
        expect(u"stock of the cancelled "_s + purchase.unsold()->description, after.stock.back(), before.stock.back());
    expect(u"the customer's balance"_s, after.balance,
           before.balance + (after.paysByCard ? Currency() : purchase.credit()));
    expect(u"cash control"_s, after.cash, before.cash + purchase.cash + purchase.chequeAtSight);
    expect(u"cash control's withdrawals"_s, after.withdrawn, before.withdrawn + purchase.withdrawal);
    const bool withdraws = purchase.withdrawal != Currency();
    if (expectCount(u"withdrawals"_s, std::ssize(after.withdrawals), std::ssize(before.withdrawals) + withdraws) &&
        withdraws)
        expect(u"the withdrawal"_s, after.withdrawals.back().section(u' ', 1),
               platform::formatDecimal(purchase.withdrawal));
}

/// The device or the authority holds the document cancelled once, the row its cancellation, and nothing that the sale
/// booked is left.
void Judge::checkCancellation()
{
    expectCount(u"live documents"_s, std::ssize(liveDocuments(standIns)), 0);
    const auto closed = salesWhere([](const data::Venda& header) { return header[VEN_VENDA_ENCERRADA] == u"S"; });
    if (!expectCount(u"closed sales"_s, std::ssize(closed), 1))
        return;
    const data::Venda& header = closed.front().header;
    expect(u"the sale's state"_s, QString::number(int(data::documentState(header))),
           QString::number(int(data::DocumentState::Cancelled)));
    expect(u"give-backs owed"_s, header[VEN_DEVOLUCAO], {});
    if (after.isSat)
        checkCouponCancellation(header);
    else
        checkNoteCancellation(header);
    const std::vector<demo::Product>& items = purchase.items;
    for (size_t item = 0; item < items.size(); ++item)
        expect(u"stock of "_s + items[item].description, after.stock[item], before.stock[item]);
    expect(u"the customer's balance"_s, after.balance, before.balance);
    expect(u"cash control"_s, after.cash, before.cash);
    expectCount(u"admission tickets"_s, after.tickets, before.tickets);
}

void Judge::checkCouponCancellation(const data::Venda& header)
{
    const std::vector<sat_device::Coupon> coupons = standIns.device.coupons();
    if (!expectCount(u"coupons issued"_s, std::ssize(coupons), 1))
        return;
    expectPurchase(u"the document's items"_s, productsIn(coupons.front().xml));
    expect(u"the sale's key"_s, header[VEN_A05_ID], coupons.front().key);
    expect(u"the sale's cancellation"_s, header[VEN_A06_CHCANC], coupons.front().cancellationKey);
    expect(u"the cancellation's XML"_s, QString::number(header[VEN_XML_CANCELADO].contains("CFeCanc")), u"1"_s);
}

/// One event registered the cancellation, and the row keeps the authorisation beside it.
void Judge::checkNoteCancellation(const data::Venda& header)
{
    const std::vector<authority::Document> notes = standIns.authority.documents();
    if (!expectCount(u"notes issued"_s, std::ssize(notes), 1))
        return;
    const authority::Document& note = notes.front();
    expectPurchase(u"the document's items"_s, productsIn(note.xml));
    expect(u"the note at the authority"_s, nameOf(note.state), nameOf(NumberState::Cancelled));
    const auto registered =
        std::ranges::count_if(standIns.authority.requests(authority::Service::Event), [&](const auto& event) {
            return (event.cStat == 135 || event.cStat == 155) && event.body.contains(note.key.toLatin1());
        });
    expectCount(u"cancellations registered"_s, registered, 1);
    expect(u"the sale's key"_s, header[VEN_A05_ID], note.key);
    expect(u"the sale's protocol"_s, header[VEN_NR_PROTOCOLO], note.protocol);
    expect(u"the sale's cancellation"_s, header[VEN_A06_CHCANC], note.cancellationProtocol);
    expect(u"the cancellation's XML"_s,
           QString::number(header[VEN_XML_CANCELADO].contains(note.cancellationProtocol.toLatin1())), u"1"_s);
}

/// Every card that the network approved is settled, and the one confirmed pays the issued sale, once.
void Judge::checkCards()
{
    if (after.paysByDialUp)
        return checkDialUpCards();
    if (!after.paysByCard)
        return;
    const auto isLive = [](const data::TransacaoTEF& row, const card_library::Transaction& card) {
        return row[TEF_009_STATUS].trimmed() != u"999" && row[TEF_012_NSU].trimmed() == card.nsu;
    };
    const auto issued = salesWhere(
        [](const data::Venda& header) { return header[VEN_VENDA_ENCERRADA] == u"S" && header[VEN_NR_CCF].isEmpty(); });
    const std::vector<LiveDocument> live = liveDocuments(standIns);
    Currency confirmed;
    int confirmedCount = 0;
    for (const card_library::Transaction& card : standIns.network.transactions()) {
        const QString subject = u"the card %1 of document %2"_s.arg(card.nsu, card.document);
        if (card.state != u"confirmada" && card.state != u"desfeita") {
            faults += subject + u" is still "_s + card.state;
            continue;
        }
        std::vector<std::pair<const RegistroVenda*, const data::TransacaoTEF*>> rows;
        for (const RegistroVenda& sale : issued) {
            for (const data::TransacaoTEF& row : sale.tef) {
                if (isLive(row, card))
                    rows.emplace_back(&sale, &row);
            }
        }
        if (card.state == u"desfeita") {
            expectCount(subject + u", undone, live rows of an issued sale"_s, std::ssize(rows), 0);
            continue;
        }
        ++confirmedCount;
        confirmed += valueOf(card);
        if (!expectCount(subject + u", confirmed, live rows of an issued sale"_s, std::ssize(rows), 1))
            continue;
        const auto& [sale, row] = rows.front();
        expect(subject + u"'s row value"_s, (*row)[TEF_003_VLR_TOTAL], valueOf(card));
        const auto document = std::ranges::find(live, sale->header[VEN_A05_ID], &LiveDocument::key);
        const QString listed = after.isSat ? u"<cAdmC>"_s + (*row)[TEF_CODIGO_CARTAO_SAT] + u"</cAdmC>"_s
                                           : u"<cAut>"_s + (*row)[TEF_013_CODIGO_AUTORIZACAO] + u"</cAut>"_s;
        if (document == live.end() || !QString::fromUtf8(document->xml).contains(listed))
            faults += subject + u" is not listed in its sale's document"_s;
    }
    expectCount(u"confirmed cards"_s, confirmedCount, 1);
    for (const RegistroVenda& sale : issued)
        expect(u"the issued sale's TEF amount"_s, sale.header[VEN_VLR_CARTAO], confirmed);
}

/// The issued sale alone carries the pre-sale or the comanda, and its central row names that sale's coupon, series,
/// CCF and station, as the comanda's order in the back office does its coupon and series. A write-back that failed
/// while the server was down was told, and leaves the rows unbilled, the central one held by this station, which
/// refuses it as billed by its own sale.
void Judge::checkPreSale()
{
    if (!purchase.isFromPreSale())
        return;
    if (!expectCount(u"central rows of the pre-sale"_s, std::ssize(after.preSales), 1))
        return;
    const data::PreVenda& row = after.preSales.front();
    const auto carrying = keptSalesWhere([&](const data::Venda& header) {
        return header[VEN_NUMERO_PREVENDA] == row[PRE_NUMERO] && header[VEN_NR_CCF].isEmpty();
    });
    if (!expectCount(u"sales that carry the pre-sale"_s, std::ssize(carrying), 1))
        return;
    const data::Venda& sale = carrying.front().header;
    expect(u"the sale that carries the pre-sale"_s, sale[VEN_VENDA_ENCERRADA], u"S"_s);
    expect(u"the sale's PV number"_s, QString::number(sale[VEN_NR_PV_DAV]),
           QString::number(row[PRE_NUMERO_PREVENDA_DAV]));
    expect(u"the station that holds the pre-sale"_s, row[PRE_NR_IF].trimmed(), sale[VEN_NR_IF].trimmed());
    if (row[PRE_NR_CUPOM].trimmed().isEmpty() && circumstances.toldWriteBackFailed)
        return;
    expect(u"the pre-sale's coupon"_s, row[PRE_NR_CUPOM], sale[VEN_NUMERO]);
    expect(u"the pre-sale's series"_s, row[PRE_SERIE_CUPOM], sale[VEN_SERIE]);
    expect(u"the pre-sale's CCF"_s, row[PRE_CCF], sale[VEN_CCF_CVC_CBP]);
    if (!purchase.comanda)
        return;
    if (!after.order)
        return void(faults += u"the comanda's order is gone"_s);
    if ((*after.order)[PVE_NUMERO_CUPOM].trimmed().isEmpty() && circumstances.toldWriteBackFailed)
        return;
    expect(u"the order's coupon"_s, (*after.order)[PVE_NUMERO_CUPOM], sale[VEN_NUMERO]);
    expect(u"the order's series"_s, (*after.order)[PVE_SERIE_CAIXA_CUPOM], sale[VEN_SERIE]);
}

/// Every card that a manager approved ends undone, cancelled or confirmed, and the one confirmed pays the issued
/// sale, once. A repeated CNF is still one confirmation.
void Judge::checkDialUpCards()
{
    const auto issued = salesWhere(
        [](const data::Venda& header) { return header[VEN_VENDA_ENCERRADA] == u"S" && header[VEN_NR_CCF].isEmpty(); });
    Currency confirmed;
    int confirmedCount = 0;
    for (const QString& name : dialUpManagers) {
        for (const dialup_manager::Transaction& card :
             dialup_manager::readLedger(platform::mapPath(u"C:\\"_s + name))) {
            const QString subject = u"%1's %2 %3 of document %4"_s.arg(name, card.operation, card.nsu, card.document);
            if (card.state == u"aprovada") {
                faults += subject + u" is still approved, neither confirmed nor undone"_s;
                continue;
            }
            if (card.operation == u"CNC" || card.state == u"recusada")
                continue;
            int rows = 0;
            const data::TransacaoTEF* live = nullptr;
            for (const RegistroVenda& sale : issued) {
                for (const data::TransacaoTEF& row : sale.tef) {
                    if (row[TEF_009_STATUS].trimmed() != u"999" && row[TEF_012_NSU].trimmed() == card.nsu) {
                        ++rows;
                        live = &row;
                    }
                }
            }
            const Currency value = Currency::fromRaw(card.value.toLongLong() * (Currency::scale / 100));
            if (card.state != u"confirmada") {
                expectCount(subject + u", "_s + card.state + u", live rows of an issued sale"_s, rows, 0);
                continue;
            }
            ++confirmedCount;
            confirmed += value;
            if (expectCount(subject + u", confirmed, live rows of an issued sale"_s, rows, 1))
                expect(subject + u"'s row value"_s, (*live)[TEF_003_VLR_TOTAL], value);
        }
    }
    expectCount(u"confirmed cards"_s, confirmedCount, 1);
    for (const RegistroVenda& sale : issued)
        expect(u"the issued sale's card amount"_s, sale.header[VEN_VLR_CARTAO], confirmed);
}

} // namespace

data::StationValues shopValues()
{
    const station::ConfiguracaoPDV config = station::loadSettings().settings;
    return {.database = config.CaminhoBanco,
            .login = {config.UsuarioBanco, config.SenhaBanco},
            .company = demo::empresa,
            .establishment = demo::estabelecimento};
}

Ledger readLedger(const Purchase& purchase)
{
    const station::ConfiguracaoPDV config = station::loadSettings().settings;
    const data::StationValues values = shopValues();
    data::TDM dm({.station = [&] { return values; }});
    data::TDMXML local(dm);
    data::Transaction database = dm.read();

    const bool paysByDialUp = !config.TefDLL && QFileInfo::exists(platform::mapPath(u"C:\\TEF_DIAL"_s));
    Ledger ledger{.isSat = config.SAT, .paysByCard = config.TefDLL || paysByDialUp, .paysByDialUp = paysByDialUp};
    for (const data::Venda& header : database.select<data::Venda>())
        ledger.sales.push_back(data::Seleciona_Venda(database, header));
    std::vector<demo::Product> products = purchase.items;
    if (purchase.unsold())
        products.push_back(*purchase.unsold());
    for (const demo::Product& product : products)
        ledger.stock.push_back(database.find(ITR_CODIGO == product.code).value()[ITR_SALDO]);
    ledger.balance = database.find(CLR_CODIGO == purchase::customer.code).value()[CLR_VLR_SALDO];
    for (const data::ControleValoresCaixa& day : local.CDS_CONTROLAVALORESCAIXA.select()) {
        ledger.cash += day[CVA_VLR_MOVIMENTACAO];
        ledger.withdrawn += day[CVA_VLR_SANGRIA];
    }
    std::vector<data::SangriaSuprimento> movements = database.select<data::SangriaSuprimento>();
    std::ranges::copy(local.CDS_SANGRIASUPRIMENTO.select(), std::back_inserter(movements));
    for (const data::SangriaSuprimento& movement : movements) {
        const QString text = movement[SAN_NUMERO_COO] + u' ' + platform::formatDecimal(movement[SAN_VALOR]);
        if (movement[SAN_TIPO] == u"SAN" && !ledger.withdrawals.contains(text))
            ledger.withdrawals += text;
    }
    ledger.tickets = dm.beginBackOffice().count<data::Ingresso>();
    for (const data::Log& line : database.select(LOG_IDENTIFICADOR != QString(), {LOG_IDENTIFICADOR}))
        ledger.log += line[LOG_OPERACAO_REALIZADA].simplified();
    for (const RegistroVenda& sale : ledger.sales)
        ledger.log += u"sale %1 %2: state %3"_s.arg(sale.header[VEN_NUMERO], sale.header[VEN_SERIE],
                                                    QString::number(int(data::documentState(sale.header))));
    if (purchase.isCourtesy()) {
        const data::StationValues station = dm.station();
        const auto order = dm.beginBackOffice().find(PVE_CODIGO_EMPRESA_MASTER == station.company &&
                                                     PVE_COMANDA == purchase.courtesyComanda);
        ledger.comandaBilledBy = order ? (*order)[PVE_NUMERO_CUPOM] : u"no order"_s;
    }
    // The demo shop's central database is its own.
    if (purchase.preSale)
        ledger.preSales = database.select(PRE_NUMERO == preSaleKey);
    if (purchase.comanda) {
        ledger.preSales = database.select(PRE_PK_PREVENDA_VARESSO == comandaOrder);
        dm.Seleciona_Caminho_Retaguarda();
        ledger.order = dm.beginBackOffice().find(PVE_PK_PREVENDA == comandaOrder);
    }
    ledger.localHeaders = local.vendaAtual.localHeaders();
    ledger.localSales = std::ssize(ledger.localHeaders);
    const QDir localFolder(platform::mapPath(u"C:\\Kelm\\Pdv\\Bd"_s));
    ledger.damagedFiles = localFolder.entryList({u"*.danificado_*"_s});
    for (const QString& table : localFolder.entryList({u"*.cds"_s})) {
        const QString copy = table.chopped(4) + u".bac"_s;
        if (!localFolder.exists(copy) || rowsOf(localFolder.filePath(table)) != rowsOf(localFolder.filePath(copy)))
            ledger.staleCopies += table.chopped(4);
    }
    return ledger;
}

QStringList judge(const Purchase& purchase, const Ledger& before, const Ledger& after, const demo::StandIns& standIns,
                  const Circumstances& circumstances)
{
    Judge judge{purchase, before, after, standIns, circumstances};
    if (circumstances.cancelsInHistory) {
        judge.checkCancellation();
        judge.checkNextSale();
        return judge.faults;
    }
    judge.checkDocument();
    judge.checkNextSale();
    judge.checkBookings();
    judge.checkCards();
    judge.checkPreSale();
    return judge.faults;
}

} // namespace sweep
