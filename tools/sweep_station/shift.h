// A cashier who makes the sweep's sale, or finishes it, whatever goes wrong: by keys, and going by the screen alone.
#pragma once

#include "data/schema/sale_header.h"
#include "driver/driver.h"
#include "shell/program.h"
#include "sweep/purchase.h"

namespace sweep {

class Shift {
public:
    Shift(shell::Program&, driver::Driver&, MorningClock&, const Purchase&, Recollection);

    /// Logs in, sells, lets the contingency pass run, opens the next customer's sale, and lets the passes run until
    /// they have nothing left to do, or a few have run. Prints each message that it meets. Throws when the sale has
    /// lost an item or cannot be finished.
    void work();

private:
    /// By the same road as the swept sale, after asking again for the comanda or the PV that it billed.
    void serveNextCustomer(const Purchase& next);
    void askForBilledAgain();
    void withdraw();
    void enterSaleScreen();
    bool isWithdrawalListed();
    void openFromMenu(QKeyCombination key);
    void openSale();
    void sellAndCancelSale();
    void billComanda();
    void awaitRelease();
    void ringUp();
    /// F6, the pre-sale's number and F3 in the PV/DAV lookup.
    void copyPreSale();
    void bringComanda();
    void sellAndCancel();
    void nameCustomer();
    void pay();
    void cancelSale();
    void tender();
    /// The closing key, and the card's dialogue where the card screen comes up.
    void close();
    void chargeCard();
    void answerCardDialogue();
    void nameCards();
    void chargeDialUpCard();
    void awaitClosing();
    /// Through the card network's library or the dial-up managers, instead of a promissory note.
    bool paysByCard() const;
    bool paysByDialUp() const;
    void typeAmount(const QString& field, Currency amount);
    void runContingencyPass();
    /// F9 on the sale's document in its mode's history, from the menu and back to it, until it is cancelled.
    void cancelInHistory();
    bool isCancelled() const;
    /// In the NFC-e history, from the menu and back to it: voids the first attempt's number, or closes the screen so
    /// that its check runs the automatic processing, until the first attempt is settled.
    void settleInHistory();
    bool isSettled() const;
    /// The NFC-e history, searched, from the menu; and back to the menu.
    void openNoteHistory();
    void closeNoteHistory();
    /// Answers what the NFC-e history asks and reads what it tells, as the manager would for the operation at hand.
    void answerInHistory();
    /// Makes the first row of the NFC-e history's list that is (or is not) a first attempt replaced by an off-line copy
    /// the current one, as the manager sees it there; false when none is listed.
    bool selectNote(bool isReplaced);
    /// The stored first attempt that the sale's off-line copy replaced, when the database answers.
    std::optional<data::Venda> firstAttempt() const;
    bool hasPendingNotes() const;

    /// Repeats `attempt` until `isDone`, calling for repairs after each one that fails.
    void insist(const QString& task, const std::function<bool()>& isDone, const std::function<void()>& attempt);
    void returnToSaleScreen();
    void press(QKeyCombination key);
    void enter(const QString& text);
    /// Those shown since, which it answers.
    QStringList readMessages();
    bool isSelling() const;
    int itemsListed() const;
    bool isListed(const demo::Product&) const;

    shell::Program& program_;
    driver::Driver& keys_;
    MorningClock& clock_;
    /// The swept one, and then the next customer's.
    const Purchase* purchase_;
    Recollection recollection_;
    QWidget* screen_ = nullptr;
    const bool cancels_ = !qEnvironmentVariableIsEmpty(cancelsVariable);
    const bool isQueryDown_ = !qEnvironmentVariableIsEmpty(queryDownVariable);
    /// Of the sale being cancelled in the NFC-e history.
    int cancellationPresses_ = 0;
    const QString settles_ = qEnvironmentVariable(settlesVariable);
    bool hasCancelled_ = false;
    /// The station said that the sale must be cancelled.
    bool isToBeCancelled_ = false;
    /// It said that the sale must be queried first.
    bool isQueryAsked_ = false;
    /// It said that a sale that a crash left must be cancelled or finished.
    bool isUnfinished_ = false;
};

} // namespace sweep
