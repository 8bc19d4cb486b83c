// The sale in progress. The local files hold the truth, and the database follows them whenever it answers.
#pragma once

#include "data/database.h"
#include "data/sale/rules.h"

#include <memory>
#include <optional>

namespace data {

struct LocalFile;
class LocalFiles;
struct SharedFiles;
class TDM;

/// Every save is one atomic, synced commit of the local files, and then one transaction of the database. It writes
/// only the rows that changed, copies the header's key into every row and applies `computeHeader`. When it throws,
/// nothing has changed. A database that fails does not fail a save: it catches up at the next one that reaches it.
/// An open sale's items saved alone wait in the local files, `itemsAheadAtMost` saves at most, for the sale's next
/// save of another kind or the next one of items past those: the database then takes them all in one transaction, as
/// `requireStored` does at once. A save invalidates references to the sale's rows.
class VendaAtual {
public:
    /// Saves of items alone that the database may lack: what a file lost together with its copy takes with it.
    static constexpr int itemsAheadAtMost = 20;

    /// With the `shared()` of another thread's instance, when there is one.
    VendaAtual(TDM& dm, const QString& folder, std::shared_ptr<SharedFiles> shared = {});
    ~VendaAtual();

    const std::shared_ptr<SharedFiles>& shared() const;

    /// Reads the files again, examining them first unless they are as this process left them, and takes over this
    /// register's unfinished sale, if any. False, after a message, when the files can be neither read nor replaced.
    bool XML_Venda_Ler();

    /// There is a sale, open or finished. A finished one stays until it is sent or the next begins.
    bool exists() const;
    /// There is a sale, and it is neither closed nor cancelled.
    bool isOpen() const;
    /// Empty when there is none.
    const RegistroVenda& sale() const { return sale_; }
    const Venda& header() const { return sale_.header; }
    /// The headers of all the sales in the local files, oldest first: the open one and those not yet sent.
    std::vector<Venda> localHeaders();

    /// What the customer's finished sales that are still only here add to its balance: no release has booked them
    /// yet, so the station's copy of the balance lacks them.
    Currency creditAwaitingRelease(const QString& customer);

    /// The number for a new sale: six digits for an NFC-e, plain digits for a CF-e. Off line, an NFC-e's throws
    /// `DatabaseError`, and a CF-e gets a provisional one.
    QString nextNumber();
    /// Starts a sale; see `TDMXML::newHeader`. Refused while one is open. Storing it draws its number.
    void begin(Venda header);

    void saveHeader(Venda header);
    /// Applies `computeItem` and saves the item in place of the one with its ITV_CODIGO_IMP; without that number it
    /// gets the next. The grid row gets the item's product and order number. Returns the item as saved.
    ItemVenda saveItem(ItemVenda item, std::optional<GradeItemVenda> grid = {});
    /// Saves whatever `change` does to a copy of the sale, in one transaction for each store. Items are saved as
    /// written. A new VEN_NUMERO or VEN_SERIE moves the sale with all its rows. Two rows with one key throw
    /// `KeyViolation`.
    void edit(const std::function<void(RegistroVenda&)>& change);
    /// Runs `work`, whose saves of this sale become one: all of them, or none when it throws. Meanwhile the sale reads
    /// as changed, and nothing reaches the files or the database.
    void batch(const std::function<void()>& work);
    /// While one lives, and until `saveHeld`, `edit` changes the sale in memory only, where it reads as changed, so
    /// that the saves of one step become one commit. Every other save, and the end of the first one, commit what was
    /// held.
    class HeldEdits {
    public:
        explicit HeldEdits(VendaAtual& sale);
        ~HeldEdits();
        HeldEdits(const HeldEdits&) = delete;
        HeldEdits& operator=(const HeldEdits&) = delete;

    private:
        VendaAtual& sale_;
        bool isFirst_;
    };
    /// Commits what the edits held and ends the hold, before a step that must find the sale on disk. A failure
    /// throws and drops what was held, as a failed `edit` would.
    void saveHeld();
    /// As `saveHeld`, with `alongside` in the database's transaction of that save. False when no such transaction
    /// was committed, off line or with nothing new for the database, and `alongside`'s rows were not written.
    bool saveHeld(const std::function<void(Transaction&)>& alongside);
    /// As `saveHeld`, to the local files alone: the database, which follows them, takes it with the next save that
    /// reaches it, in the same transaction.
    void saveHeldLocally();
    /// As `edit`, to the local files alone, as `saveHeldLocally` saves: with whatever edits were held.
    void editLocally(const std::function<void(RegistroVenda&)>& change);

    /// As `edit`, but throws `DatabaseError` and changes nothing unless the database takes the change too, together
    /// with whatever `alongside` writes. Should only the last commit fail, the change stands and is sent later.
    void editOnline(const std::function<void(RegistroVenda&)>& change,
                    const std::function<void(Transaction&)>& alongside = {});
    /// The same, with a change that reads the database inside the transaction that writes it.
    void editOnline(const std::function<void(Transaction&, RegistroVenda&)>& change,
                    const std::function<void(Transaction&)>& alongside = {});
    /// Saves `closed` as the last state of this sale's header and goes on with a copy of the sale under `next`, a
    /// header with another number; all or nothing, and only on line, as `editOnline`. A `closed` with VEN_NR_CCF
    /// books no stock, balance or cash: its copy does.
    void reissue(Venda closed, Venda next);

    // Copies for support, which nothing reads back. Each reports its own failure.
    /// The header's file, as "Venda.001".
    void keepSnapshot() const;
    /// The card rows that are about to be deleted, where the station keeps sales in progress.
    void archiveCards() const;

    /// Brings the database level with the local files, connecting when needed, and leaves held edits held, for the
    /// commit that saves them. Throws `DatabaseError` when it cannot.
    void requireStored();

    /// Takes a stored, released sale back as the sale in progress, under its own identifier, number and rows, for the
    /// history to issue its document again. Its saves and its delivery reach the released row, and book no stock,
    /// balance or cash again. Refused while the local files hold a sale.
    void resume(RegistroVenda stored);
    /// Whether the sale in progress is one that `resume` took: the local files hold it released, as the database does,
    /// so that a restart knows it too.
    bool isResumed() const;
    /// Drops a resumed sale that did not end with a document of its own from the local files. True when the authority
    /// may hold what it sent: the sale then stands in the database as it was sent, for a query to settle, and an
    /// off-line copy that replaced it goes from there too. False when nothing left: the database keeps what it holds.
    /// Throws `DatabaseError`, and keeps the local files for the next start, when the database cannot take that.
    bool dropResumed();

private:
    friend class TDMXML;

    void takeOver();
    /// A resumed sale that a crash cut short before it was closed is dropped, as `dropResumed` does. A finished one is
    /// seen to as any other sale, and its delivery books nothing again. Off line, it waits.
    void settleResumed();
    /// See `dropResumed`.
    bool drop(const RegistroVenda& sale);
    /// A resumed first attempt stays in the local files while its off-line copy, open there, may still be dropped.
    bool waitsForItsCopy(const Venda& firstAttempt);
    /// The resumed first attempt, in the local files, that the open off-line copy `copy` replaced. None for a note
    /// issued off line that was itself resumed.
    std::optional<Venda> resumedFirstAttemptOf(const Venda& copy);
    RegistroVenda changed(const std::function<void(RegistroVenda&)>& change) const;
    /// True when only the items and their grid rows changed.
    bool saveLocally(RegistroVenda next);
    /// True when the database committed the save, with `alongside`.
    bool saveHeld(bool reachesDatabase, const std::function<void(Transaction&)>& alongside = {});
    /// Brings the database level with a save whose earlier state was `before`, or lets it wait for a later save.
    void follow(const RegistroVenda& before, bool isOfItemsAlone);
    /// A save that stays in the local files: a database level with `before` keeps it as it knows it.
    void leaveDatabaseAt(const RegistroVenda& before);
    bool writeThrough(const RegistroVenda& before, const std::function<void(Transaction&)>& alongside = {});
    /// Runs `write` in a transaction of the database, on line; the database falls behind the sale when it fails.
    /// True when it was committed.
    bool writeThrough(const std::function<void(Transaction&)>& write);
    void writeToDatabase(Transaction&, const RegistroVenda& before, const RegistroVenda& after);
    bool commitOrFallBehind(const std::function<void()>& commit);
    /// The database holds the sale as it is.
    void markLevel();
    /// The database's state of the sale is no longer known: the next write stores the sale whole.
    void fallBehind();
    void restoreLostRows();
    void keepCopies() const;
    void copyReporting(const LocalFile& file, const QString& to) const;
    RegistroVenda localSale(const Venda& header);
    void archive(const Venda& header) const;
    void forget(const RegistroVenda& sale);
    /// Lets go of a finished sale that another thread's instance has taken out of the files.
    void dropIfGone();

    TDM& dm_;
    std::unique_ptr<LocalFiles> files_;
    RegistroVenda sale_;
    RunningTotals totals_;
    /// The database is known to hold `sale_` as it is, or as last saved while edits are held.
    bool isLevel_ = false;
    /// The sale as the database holds it, while the saves since are in the local files alone: items saved alone,
    /// which wait for the sale's next save of another kind, or the closing's saves before its answer.
    std::optional<RegistroVenda> databaseHas_;
    /// The database has no row of the sale yet: a sale just begun, whose saves wait as `databaseHas_`'s do.
    bool isAbsent_ = false;
    /// Of those, the item saves.
    int itemSavesAhead_ = 0;
    /// Inside `batch`.
    bool isBatching_ = false;
    /// Under `HeldEdits`; `heldFrom_` is the sale as last saved, while an edit waits for `saveHeld`.
    bool isHolding_ = false;
    std::optional<RegistroVenda> heldFrom_;
    /// The files' `changes()` as `takeOver` last left them.
    qint64 takenOver_ = -1;
};

} // namespace data
