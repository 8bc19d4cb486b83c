// Pre-sales (PV and DAV) and comandas, kept in the central database for every station of the shop; the back office's
// open orders, which become pre-sales; and the billing sale's number, written back into both.
#pragma once

#include "data/schema/back_office.h"
#include "data/schema/pre_sales.h"
#include "data/schema/records.h"
#include "data/schema/sale_header.h"

#include <optional>

namespace data {

class TDM;
class Transaction;

/// A pre-sale with its items and their grid rows, as the central database holds it.
struct PreSale {
    PreVenda header;
    std::vector<ItemPreVenda> items;
    std::vector<GradeItemPreVenda> grid;

    std::vector<GradeItemPreVenda> gridOf(const ItemPreVenda& item) const;
};

enum class PreSaleListing { Pending, All, Billed };

/// Why a pre-sale may not be billed here, as the operator reads it and as the log keeps it.
struct PreSaleRefusal {
    QString message;
    QString log;
};

/// "0000000123".
QString preSaleNumberText(qint64 number);
/// The PV or DAV number that the operator typed, in ten digits; nothing when it is not a whole number.
std::optional<QString> typedPreSaleNumber(const QString& typed);
/// The days searched: a missing end is the start, a missing start is the end, an end before the start is the start.
std::pair<DateTime, DateTime> preSaleDays(DateTime from, DateTime to);

/// The window of one screen on the pre-sales. Every central step is a transaction of its own, committed or rolled back
/// with its message; failures throw `DatabaseError` unless a routine says otherwise.
class PreSaleStore {
public:
    explicit PreSaleStore(TDM& dm) : dm_(dm) {}

    /// Adds to the central database what its pre-sale tables lack. Once for each connection; throws its failure.
    void prepareCentral();

    /// The establishment's pre-sales emitted in those days, but those of tickets.
    std::vector<PreVenda> list(DateTime from, DateTime to, PreSaleListing which);
    /// With its items in order and their grid rows.
    PreSale load(const PreVenda& header);
    /// The central database's sales that carry the pre-sale's coupon.
    std::vector<Venda> billingSales(const PreVenda& header);
    /// By company, establishment, kind and number, whatever the date.
    std::optional<PreVenda> find(qint64 number, const QString& kind);
    /// Whether the establishment keeps pre-sales centrally.
    bool hasAny();

    /// Marks the pre-sale as being billed at this station, unless it is billed, held by another station, or carried by
    /// a live sale of this one (in its database or still in its local files).
    std::optional<PreSaleRefusal> reserve(const PreVenda& listed, const std::vector<Venda>& localHeaders);

    /// Writes the sale's coupon into a pre-sale chosen by hand ("Atualizar COO da PV/DAV").
    void stampFromSale(const Venda& sale);

    /// The open order of a comanda in the back office, copied into the central pre-sale tables and recorded in this
    /// station's group. Nothing when the comanda has no open order. A refusal throws `PreSaleRefused`.
    std::optional<PreSale> importComanda(const QString& comanda, const std::vector<Venda>& localHeaders);
    /// This station's comandas waiting to be billed together, in comanda order.
    std::vector<AgruparComanda> pendingGroup();
    /// After `claimOwedGroups`, which may throw its failure.
    void clearPendingGroup();

    /// Writes the billed sale into its pre-sale or its group's, and, with `closesOrders`, closes their orders and
    /// restaurant tables in the back office. Writes only rows that are unbilled or already this sale's, so a second
    /// run changes nothing. The back office's failure is logged and returned; a central one throws. A grouped sale's
    /// comandas are the station's rows that name it; while none does, they are the rows that the station groups and
    /// has not billed yet, for nothing changes those before `claimOwedGroups`.
    std::optional<QString> writeBack(const Venda& sale, bool isComanda, bool isGrouped, bool closesOrders = true);

private:
    struct Conflict;
    std::optional<PreSaleRefusal> refusalFor(qint64 number, DateTime emission, const std::vector<Venda>& localHeaders);
    /// A sale of this station that carries the pre-sale and is not cancelled, still in its local files or in its
    /// database.
    std::optional<Venda> saleCarrying(qint64 preSale, const std::vector<Venda>& localHeaders);
    std::optional<QString> closeOrder(qint64 order, const QString& comanda, const Venda& sale, const PreVenda& pv);
    qint64 drawNumber(Transaction& central);
    /// Locks the back office's order for this import, or refuses it as another station's.
    void lockOrder(Transaction& backOffice, qint64 key, const QString& comanda);
    /// Refuses an order already billed, here or elsewhere, or held by another station.
    void refuseTakenComanda(Transaction& central, qint64 key, const std::vector<Venda>& localHeaders);
    /// The comanda's row among those that this station groups into its next sale.
    void groupComanda(Transaction& central, const QString& comanda, const PreVenda& header, qint64 key);
    /// Before this station's pending group changes: each live grouped sale that owes its write-back takes the rows
    /// still pending since its closing missed the central database, and their pre-sales name it, so that its comandas
    /// are refused as billed. Their orders are left to the retry. Throws the failure.
    void claimOwedGroups();
    /// Why an order that another station locked is not ours to import.
    PreSaleRefusal importedElsewhere(qint64 order, const QString& comanda);

    TDM& dm_;
    QString preparedFor_;
};

/// Before a sale that bills a pre-sale leaves the local files: writes its number into the pre-sale or the comandas,
/// centrally and in the back office, however often it runs. A failure is logged and shown, and gives the note that
/// the write-back is owed; the sale goes on all the same.
std::optional<RetornoPreVenda> writeBackPreSale(TDM& dm, const Venda& sale);
/// In the transaction that releases the sale, after `writeBackPreSale`: stores the note of what it owes, or forgets
/// the note of an earlier attempt, which has landed now.
void recordWriteBack(Transaction& transaction, const Venda& sale, const std::optional<RetornoPreVenda>& owed);
/// After a release, and at start: tries each owed write-back again, as the station billed comandas when the sale was
/// closed, and forgets the note of each that lands, or whose sale is gone or cancelled. A failure is logged, never
/// shown. Never throws.
void retryWriteBacks(TDM& dm);

/// A pre-sale that may not be billed here; the message has not been shown yet.
struct PreSaleRefused : std::exception {
    explicit PreSaleRefused(PreSaleRefusal refusal) : refusal(std::move(refusal)) {}
    PreSaleRefusal refusal;
};

} // namespace data
