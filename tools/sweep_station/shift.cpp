#include "sweep_station/shift.h"

#include "cash/listing_screen.h"
#include "cash/movement_screen.h"
#include "cashier/cashier.h"
#include "data/sale/document_state.h"
#include "data/tdm.h"
#include "data/tdmxml.h"
#include "dialogs/entry_dialogs.h"
#include "dialogs/pre_sale_lookup.h"
#include "dialogs/tef_windows.h"
#include "history/sat/sat_history_screen.h"
#include "history/screen/history_screen.h"
#include "platform/number_format.h"
#include "sale/customer/customer_dialog.h"
#include "sale/items/item_dialogs.h"
#include "sale/payment/card_dialogs.h"
#include "sale/payment/instalments_dialog.h"
#include "sale/payment/payment_screen.h"
#include "sale/payment/values.h"
#include "sale/screen/sale_screen.h"
#include "sale/tef/tef_dialup_screen.h"
#include "sale/tef/tef_screen.h"
#include "shell/menu/menu.h"
#include "shell/start/login.h"
#include "station/tef.h"
#include "tripwire/line.h"
#include "widgets/form.h"

#include <QAbstractButton>
#include <QInputDialog>
#include <QLabel>
#include <QTreeWidget>

#include <iostream>

namespace sweep {
namespace {

constexpr int mostAttempts = 3;
/// The menu's timer starts a pass every few minutes. A mishap spoils at most the pass during which it lasts, and each
/// lost or held answer of a scenario costs one more.
constexpr int mostPasses = 3;
/// Against a message that keeps coming back.
constexpr int mostMessages = 30;

void tell(const QString& text)
{
    std::cout << text.simplified().toStdString() << std::endl;
}

template <class Window>
bool isInFront(const driver::Driver& keys)
{
    return dynamic_cast<Window*>(keys.front()) != nullptr;
}

/// The last NFC-e or CF-e that a sale kept, which an off-line copy does not name as replaced: the one to be cancelled.
std::optional<data::Venda> soldDocument(station::TG& g)
{
    const data::Where<data::Venda> kept = g.sessao.SAT ? VEN_TIPO == u"SAT"_s && VEN_VENDA_ENCERRADA == u"S"_s
                                                       : VEN_VENDA_ENCERRADA == u"S"_s && VEN_NR_CCF == QString();
    const std::vector<data::Venda> sales = g.DM.read().select(kept, {VEN_IDENTIFICADOR.descending()});
    return sales.empty() ? std::nullopt : std::optional(sales.front());
}

} // namespace

Shift::Shift(shell::Program& program, driver::Driver& keys, MorningClock& clock, const Purchase& purchase,
             Recollection recollection)
    : program_(program), keys_(keys), clock_(clock), purchase_(&purchase), recollection_(recollection)
{
}

void Shift::work()
{
    keys_.start([this] { program_.run(); });
    // Only a manager may cancel in the history or open the cash screens; after a restart, the manager sees to the
    // cancellation first.
    const bool isManager = cancels_ || !settles_.isEmpty() || purchase_->withdrawal != Currency();
    const demo::User& user = isManager ? demo::usuario::gerente : demo::usuario::caixa;
    keys_.expectWindow<shell::Tfrm_Login>();
    enter(user.code);
    enter(user.password);
    keys_.expectWindow<shell::Tfrm_Menu>();
    if (cancels_ && recollection_.hasPressedClose)
        cancelInHistory();
    if (!settles_.isEmpty() && recollection_.hasPressedClose)
        settleInHistory();
    withdraw();
    enterSaleScreen();
    screen_ = keys_.front();
    tripwire::report(remark::ready);

    sellAndCancelSale();
    if (purchase_->isCourtesy()) {
        billComanda();
    } else {
        openSale();
        // After the closing key, an empty sale is the next customer's.
        if (!recollection_.hasPressedClose || itemsListed() > 0) {
            ringUp();
            pay();
        }
    }
    awaitRelease();
    tripwire::report(remark::sold);
    if ((cancels_ || !settles_.isEmpty()) && !hasCancelled_) {
        press(Qt::Key_F8);
        tripwire::report(remark::cancelling);
        if (cancels_)
            cancelInHistory();
        else
            settleInHistory();
        enterSaleScreen();
        screen_ = keys_.front();
    }
    runContingencyPass();
    tripwire::report(remark::passed);

    if (const Purchase* next = purchase_->nextSale())
        serveNextCustomer(*next);
    openSale();
    for (int pass = 0; pass < mostPasses && (pass == 0 || hasPendingNotes()); ++pass)
        runContingencyPass();
}

/// The day goes on, so that whatever a crash left for the next sale of its kind meets it. The cashier serves the
/// next customer in the same mode and by the same road: a card sale, a comanda or a PV, or a sale that the manager
/// cancels in the history in the same way.
void Shift::serveNextCustomer(const Purchase& next)
{
    tell(nextCustomerLine);
    cancellationPresses_ = 0;
    recollection_ = {};
    isToBeCancelled_ = isQueryAsked_ = isUnfinished_ = false;
    if (purchase_->isFromPreSale())
        askForBilledAgain();
    purchase_ = &next;
    recollection_ = {};
    openSale();
    ringUp();
    pay();
    awaitRelease();
    if (!cancels_)
        return;
    press(Qt::Key_F8);
    cancelInHistory();
    enterSaleScreen();
    screen_ = keys_.front();
}

/// The next customer first brings the comanda or the PV that the swept sale billed, which the station must refuse
/// naming that sale. Whatever comes, the cashier closes the sale, and the judge sees what it holds.
void Shift::askForBilledAgain()
{
    openSale();
    returnToSaleScreen();
    if (purchase_->comanda) {
        bringComanda();
    } else {
        press(Qt::Key_F6);
        keys_.expectWindow<dialogs::Tfrm_ConPreVenda>();
        keys_.type(QString::number(*purchase_->preSale));
        // The lookup no longer lists a PV that was billed: the cashier, seeing another one chosen, leaves it.
        const QTreeWidgetItem* chosen = keys_.find<QTreeWidget>(u"dbg_PreVenda"_s).currentItem();
        const QString number = QString::number(*purchase_->preSale).rightJustified(10, u'0');
        tell(u"the PV/DAV lookup shows "_s + (chosen ? chosen->text(1) : u"no PV"_s));
        if (chosen && chosen->text(1) == number)
            press(Qt::Key_F3);
        if (isInFront<dialogs::Tfrm_ConPreVenda>(keys_))
            press(Qt::Key_F8);
        if (isInFront<sale::Tfrm_FormaPagamento>(keys_))
            keys_.expectWindow<sale::Tfrm_FormaPagamento>();
    }
    readMessages();
    if (isInFront<sale::Tfrm_FormaPagamento>(keys_) || (isSelling() && itemsListed() > 0)) {
        pay();
        awaitRelease();
    }
}

/// Before the purchase. After a crash the open sale is either that one or the purchase's; when neither shows, and no
/// item of the purchase was entered, the cashier makes the cancelled sale again, which leaves no more than the first
/// did.
void Shift::sellAndCancelSale()
{
    if (!purchase_->inCancelledSale || recollection_.itemsEntered > 0 || recollection_.hasPressedClose)
        return;
    const demo::Product& product = *purchase_->inCancelledSale;
    openSale();
    if (std::ranges::any_of(purchase_->items, [this](const demo::Product& item) { return isListed(item); }))
        return;
    insist(
        u"sell "_s + product.description, [&] { return isListed(product); }, [&] { cashier::scan(keys_, product); });
    if (purchase_->isCancelledAfterPayment) {
        press(Qt::Key_F12);
        keys_.expectWindow<sale::Tfrm_FormaPagamento>();
        press(Qt::Key_F3);
    }
    cancelSale();
}

void Shift::cancelSale()
{
    bool isCancelled = false;
    insist(
        u"cancel the sale"_s, [&] { return isCancelled || !isSelling(); },
        [&] {
            returnToSaleScreen();
            isQueryAsked_ = false;
            press(Qt::Key_F9);
            // A sale that was sent, and denied, is queried first.
            if (std::exchange(isQueryAsked_, false)) {
                press(Qt::Key_F11);
                press(Qt::Key_F9);
            }
            if (keys_.front() && keys_.front()->windowTitle().contains(u"Confirmação de Senha"_s))
                cashier::giveManagerPassword(keys_);
            keys_.expectQuestion(u"será Cancelada"_s, true);
            isCancelled = keys_.message().value_or(QString()).contains(u"com sucesso"_s);
        });
    readMessages();
}

/// From the menu. A mishap during a withdrawal or a cancellation in the history may strike as the screen opens, which
/// may then tell of it before it comes up; so may it of a card that a previous run left.
void Shift::enterSaleScreen()
{
    insist(
        u"open the sale screen"_s, [this] { return isInFront<sale::Tfrm_Venda>(keys_); },
        [this] {
            if (isInFront<shell::Tfrm_Menu>(keys_)) {
                keys_.expectWindow<shell::Tfrm_Menu>();
                press(Qt::Key_F2);
            }
            if (isInFront<dialogs::Tfrm_Operador>(keys_))
                cashier::enterOperator(keys_);
            readMessages();
            if (isInFront<sale::Tfrm_Venda>(keys_))
                keys_.expectWindow<sale::Tfrm_Venda>();
        });
}

/// After a crash that followed its Ok, the cashier looks for it in the listing before recording it again.
void Shift::withdraw()
{
    if (purchase_->withdrawal == Currency())
        return;
    tripwire::report(remark::withdrawing);
    bool isRecorded = recollection_.hasConfirmedWithdrawal && isWithdrawalListed();
    insist(
        u"withdraw cash"_s, [&] { return isRecorded; },
        [&] {
            const bool isLeftOpen = isInFront<cash::Tfrm_SangriaSuprimento>(keys_);
            if (!isLeftOpen)
                openFromMenu(Qt::CTRL | Qt::Key_F2);
            keys_.expectWindow<cash::Tfrm_SangriaSuprimento>();
            const QString amount = platform::formatDecimal(purchase_->withdrawal);
            // A screen that has just come up focuses the amount; one left open holds what was typed before, which
            // the cashier selects to type over.
            if (isLeftOpen)
                keys_.clear(u"curedt_Sangria"_s);
            keys_.type(amount);
            keys_.fill(u"edt_Motivo"_s, u"COFRE"_s);
            keys_.fill(u"curedt_Dinheiro"_s, amount);
            tripwire::report(remark::confirming);
            recollection_.hasConfirmedWithdrawal = true;
            tell(u"> F12"_s);
            keys_.press(Qt::Key_F12);
            // Its success may come after messages of what failed on the way.
            for (int count = 0; count < mostMessages && keys_.message() && !keys_.isAsking(); ++count) {
                const QString message = keys_.expectMessage({});
                tell(message);
                // Recorded also when a receipt failed after the record, which the screen says in its place.
                isRecorded |=
                    message.contains(u"Operação realizada com sucesso"_s) || message.contains(u"foi registrada (COO"_s);
            }
        });
    readMessages();
    if (isInFront<cash::Tfrm_SangriaSuprimento>(keys_))
        press(Qt::Key_F8);
    keys_.expectWindow<shell::Tfrm_Menu>();
}

bool Shift::isWithdrawalListed()
{
    openFromMenu(Qt::CTRL | Qt::Key_F4);
    keys_.expectWindow<cash::Tfrm_ConsultaSangriaSuprimento>();
    press(Qt::Key_F5);
    const auto& grid = keys_.find<QTreeWidget>(u"dbgrid_Consulta"_s);
    bool isListed = false;
    for (int row = 0; row < grid.topLevelItemCount(); ++row)
        isListed |= grid.topLevelItem(row)->text(8) == platform::formatDecimal(purchase_->withdrawal);
    press(Qt::Key_Escape);
    keys_.expectWindow<shell::Tfrm_Menu>();
    return isListed;
}

/// A cash screen asks the manager and the operator first.
void Shift::openFromMenu(QKeyCombination key)
{
    keys_.expectWindow<shell::Tfrm_Menu>();
    press(key);
    cashier::giveManagerPassword(keys_);
    cashier::enterOperator(keys_);
}

void Shift::openSale()
{
    insist(
        u"open a sale"_s, [this] { return isSelling(); }, [this] { press(Qt::Key_F5); });
}

/// F6 brings the comanda, whose courtesy closes as it comes. After a crash its sale may be on the screen, to be closed
/// with F12, or billed already: the cashier asks for the comanda again, and the station tells that it is free once it
/// is billed. It may also name a sale of this station as billing it, which F5 shows unfinished if a crash left it so,
/// to be cancelled: the cashier then cancels it and brings the comanda again.
void Shift::billComanda()
{
    bool isFree = false;
    bool isNamed = false;
    const auto askComanda = [&] {
        // Its prompt is no message to read.
        tell(u"> F6"_s);
        keys_.press(Qt::Key_F6);
        recollection_.hasPressedClose = true;
        tripwire::report(remark::closing);
        keys_.expectInput(u"Informe o Número da Comanda:"_s, purchase_->courtesyComanda);
        for (const QString& message : readMessages()) {
            isFree |= message == u"COMANDA LIBERADA.";
            isNamed |= message.contains(u"já foi faturada"_s);
        }
        // As after any other closing, the database takes the courtesy's sale before the cashier goes on.
        awaitRelease();
    };
    // F6 takes an open sale without items, such as one that a failed copy left.
    const auto hasItems = [this] { return isSelling() && itemsListed() > 0; };
    insist(
        u"bill the comanda"_s, [&] { return isFree && keys_.front() == screen_ && !hasItems(); },
        [&] {
            returnToSaleScreen();
            // A sale sent without an answer is queried first, as the station asks; F5 brings it back on the screen.
            if (std::exchange(isQueryAsked_, false)) {
                if (!isSelling())
                    press(Qt::Key_F5);
                press(Qt::Key_F11);
            }
            if (std::exchange(isUnfinished_, false) && isSelling())
                cancelSale();
            if (hasItems())
                press(Qt::Key_F12);
            if (!hasItems())
                askComanda();
            if (!isFree && !isNamed && !hasItems())
                askComanda();
            if (std::exchange(isNamed, false) && !isSelling()) {
                press(Qt::Key_F5);
                isFree = !isUnfinished_;
            }
        });
}

/// The database takes the sale on a thread of its own, which the judge must find done; it may have said why not.
void Shift::awaitRelease()
{
    keys_.waitUntil([this] { return !program_.g.DMXML.isReleasing(); });
    readMessages();
}

void Shift::ringUp()
{
    const int entered = std::min(recollection_.itemsEntered, static_cast<int>(purchase_->items.size()));
    if (itemsListed() < entered)
        throw platform::Error(u"%1 items were entered, and the sale has %2"_s.arg(entered).arg(itemsListed()));
    if (purchase_->isFromPreSale())
        return copyPreSale();
    nameCustomer();
    for (int item = itemsListed(); item < std::ssize(purchase_->items); ++item) {
        const demo::Product& product = purchase_->items[item];
        insist(
            u"sell "_s + product.description, [&] { return itemsListed() > item; },
            [&] { cashier::scan(keys_, product); });
        tripwire::report(remark::entered, std::to_string(item + 1));
    }
    sellAndCancel();
}

/// The purchase's cancelled item comes after its items. After a crash the screen lists live items alone, so one that
/// the cashier had entered and that is not there was cancelled, or lost before it was shown.
void Shift::sellAndCancel()
{
    if (!purchase_->cancelledItem)
        return;
    const demo::Product& product = *purchase_->cancelledItem;
    const int order = static_cast<int>(purchase_->items.size()) + 1;
    bool isCancelled = std::ranges::any_of(cashier::listed(*screen_),
                                           [](const QString& row) { return row.contains(u"CANCELADO ITEM"_s); });
    if (isCancelled || (recollection_.itemsEntered >= order && !isListed(product)))
        return;
    if (!isListed(product)) {
        insist(
            u"sell "_s + product.description, [&] { return isListed(product); },
            [&] { cashier::scan(keys_, product); });
        tripwire::report(remark::entered, std::to_string(order));
    }
    insist(
        u"cancel "_s + product.description, [&] { return isCancelled; },
        [&] {
            returnToSaleScreen();
            const QStringList rows = cashier::listed(*screen_);
            const auto row =
                std::ranges::find_if(rows, [&](const QString& text) { return text.contains(product.code); });
            press(Qt::Key_F7);
            cashier::giveManagerPassword(keys_);
            keys_.expectWindow(u"Cancelamento do Item"_s);
            keys_.type(row == rows.end() ? QString::number(order) : row->section(u' ', 0, 0));
            press(Qt::Key_F8);
            keys_.expectQuestion(u"será Cancelado"_s, true);
            isCancelled = keys_.message().value_or(QString()).contains(u"foi cancelado com sucesso"_s);
        });
}

/// F6 and the comanda's number, picking the shirt's size if the copy asks.
void Shift::bringComanda()
{
    tell(u"> F6"_s);
    keys_.press(Qt::Key_F6);
    keys_.expectInput(u"Informe o Número da Comanda:"_s, *purchase_->comanda);
    readMessages();
    if (isInFront<sale::Tfrm_Grade>(keys_)) {
        keys_.expectWindow<sale::Tfrm_Grade>();
        keys_.type(u"m"_s);
        press(Qt::Key_F8);
    }
}

/// The copy is whole or nothing: a sale that lists none of the pre-sale's items copies it again.
void Shift::copyPreSale()
{
    const auto count = static_cast<int>(purchase_->items.size());
    if (itemsListed() == count)
        return;
    if (itemsListed() > 0)
        throw platform::Error(u"the sale has %1 of the pre-sale's %2 items"_s.arg(itemsListed()).arg(count));
    insist(
        u"copy the pre-sale"_s, [&] { return itemsListed() > 0; },
        [&] {
            returnToSaleScreen();
            if (purchase_->comanda) {
                return bringComanda();
            }
            if (!isInFront<dialogs::Tfrm_ConPreVenda>(keys_))
                press(Qt::Key_F6);
            keys_.expectWindow<dialogs::Tfrm_ConPreVenda>();
            keys_.type(QString::number(*purchase_->preSale));
            press(Qt::Key_F3);
            // A refusal leaves the lookup up; a copied pre-sale goes to the payment.
            if (isInFront<dialogs::Tfrm_ConPreVenda>(keys_))
                press(Qt::Key_F8);
            if (isInFront<sale::Tfrm_FormaPagamento>(keys_))
                keys_.expectWindow<sale::Tfrm_FormaPagamento>();
        });
    if (itemsListed() != count)
        throw platform::Error(u"the sale has %1 of the pre-sale's %2 items"_s.arg(itemsListed()).arg(count));
    tripwire::report(remark::entered, std::to_string(count));
}

void Shift::nameCustomer()
{
    const auto isNamed = [this] {
        return screen_->findChild<QLabel*>(u"lbl_Cliente"_s)->text().contains(purchase::customer.name);
    };
    insist(u"name the customer"_s, isNamed, [this] {
        returnToSaleScreen();
        if (!isInFront<sale::Tfrm_InformaCliente>(keys_))
            press(Qt::Key_F4);
        keys_.expectWindow<sale::Tfrm_InformaCliente>();
        keys_.press(Qt::CTRL | Qt::Key_A);
        enter(purchase::customer.code);
        press(Qt::Key_F8);
    });
}

/// Until the sale is paid, or the station says that it must be cancelled: the cashier then cancels it.
void Shift::pay()
{
    if (purchase_->closesAfterMidnight) {
        clock_.passMidnight();
        // The NFC-e of a day gone by is refused at the closing key, before the payment screen.
        if (program_.g.fiscalMode().rules().refusesStaleSale) {
            recollection_.hasPressedClose = true;
            tripwire::report(remark::closing);
            press(Qt::Key_F12);
        }
    }
    const auto isPaid = [this] { return keys_.front() == screen_ && !isSelling(); };
    bool isTendered = false;
    insist(
        u"close the sale"_s, [&] { return isPaid() || isToBeCancelled_; },
        [&] {
            // The key is tried once more before the payment is started over.
            if (std::exchange(isTendered, false) && isInFront<sale::Tfrm_FormaPagamento>(keys_))
                return close();
            returnToSaleScreen();
            if (recollection_.hasPressedClose && !program_.g.sessao.SAT && isSelling())
                press(Qt::Key_F11);
            if (isPaid() || isToBeCancelled_)
                return;
            press(Qt::Key_F12);
            if (isToBeCancelled_)
                return;
            tender();
            isTendered = recollection_.hasPressedClose = true;
            tripwire::report(remark::closing);
            close();
        });
    if (isToBeCancelled_ && isSelling())
        cancelSale();
}

void Shift::close()
{
    press(Qt::Key_F12);
    // Before the managers' card screen opens, the closing may tell what became of a card that a previous run left.
    if (paysByDialUp())
        awaitClosing();
    chargeCard();
    nameCards();
}

/// The card machine's: the first operator of the list, and what the value field then offers, the rest.
void Shift::nameCards()
{
    if (!isInFront<sale::Tfrm_MultiplosCartoes>(keys_))
        return;
    auto& cards = keys_.expectWindow<sale::Tfrm_MultiplosCartoes>();
    if (cards.findChild<QLabel*>(u"lbl_VlrRestante"_s)->text() != platform::formatDecimal(Currency())) {
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        keys_.expectQuestion(u"Confirma a Inclusão do Registro"_s, true);
        keys_.type(u"\n4711\n\n"_s);
        readMessages();
    }
    press(Qt::Key_F12);
}

/// The closing goes on around the managers' card screen, and may tell of their cards on the way.
void Shift::awaitClosing()
{
    for (int messages = 0; messages < mostMessages; ++messages) {
        // A held answer of the authority or a manager's time-out take their while.
        keys_.waitUntil(
            [this] {
                const auto* form = dynamic_cast<const widgets::Form*>(keys_.front());
                return keys_.message() || !form || !form->isBusy();
            },
            std::chrono::minutes(6));
        if (!keys_.message() || keys_.isAsking())
            break;
        readMessages();
    }
}

/// Credit, and the card's last four digits; or the first manager's key, which it answers by itself.
void Shift::chargeCard()
{
    if (isInFront<sale::Tfrm_TEFArquivos>(keys_))
        return chargeDialUpCard();
    if (!isInFront<sale::Tfrm_TEF>(keys_))
        return;
    const auto& screen = keys_.expectWindow<sale::Tfrm_TEF>();
    // Where the purchase says so, a first card pays part, and the screen offers the rest to the next.
    if (purchase_->firstCard != Currency() && screen.findChild<QWidget*>(u"curedt_ValorTransacaoTEF"_s)->isEnabled()) {
        keys_.fill(u"curedt_ValorTransacaoTEF"_s, platform::formatDecimal(purchase_->firstCard) + u'\n');
        press(Qt::Key_F6);
        answerCardDialogue();
        if (!isInFront<sale::Tfrm_TEF>(keys_))
            return;
        keys_.expectWindow<sale::Tfrm_TEF>();
    }
    press(Qt::Key_F6);
    answerCardDialogue();
}

/// Its menus take the first option, its fields "1234".
void Shift::answerCardDialogue()
{
    for (int answers = 0; answers < mostMessages; ++answers) {
        if (isInFront<dialogs::Tfrm_TEFEixbeMenu>(keys_)) {
            keys_.expectWindow<dialogs::Tfrm_TEFEixbeMenu>();
            press(Qt::Key_F3);
        } else if (isInFront<dialogs::Tfrm_TEFObtemCampo>(keys_)) {
            keys_.expectWindow<dialogs::Tfrm_TEFObtemCampo>();
            keys_.type(u"1234"_s);
            press(Qt::Key_F3);
        } else {
            break;
        }
    }
}

/// The exchange with the manager takes some seconds, and the closing goes on after it.
void Shift::chargeDialUpCard()
{
    const auto& screen = keys_.expectWindow<sale::Tfrm_TEFArquivos>();
    // A first card for part, as through the library: the key's press again below charges the rest.
    if (purchase_->firstCard != Currency() && screen.findChild<QWidget*>(u"curedt_ValorTransacaoTEF"_s)->isEnabled())
        keys_.fill(u"curedt_ValorTransacaoTEF"_s, platform::formatDecimal(purchase_->firstCard) + u'\n');
    press(Qt::Key_F6);
    awaitClosing();
    // When nothing seems to have happened, a person presses the key again.
    if (!isInFront<sale::Tfrm_TEFArquivos>(keys_) || keys_.message())
        return;
    const QAbstractButton* again = keys_.expectWindow<sale::Tfrm_TEFArquivos>().buttonFor(Qt::Key_F6);
    if (again && again->isEnabled()) {
        press(Qt::Key_F6);
        awaitClosing();
    }
}

bool Shift::paysByCard() const
{
    return station::TEFPelaBiblioteca(program_.g.config) || paysByDialUp();
}

bool Shift::paysByDialUp() const
{
    return !station::TEFPelaBiblioteca(program_.g.config) && sale::findTef(program_.g.config).isPresent;
}

void Shift::tender()
{
    // An off-line copy that was left open keeps the payment of its first attempt.
    auto& payment = keys_.expectWindow<sale::Tfrm_FormaPagamento>();
    if (paysByCard()) {
        if (!payment.findChild<QWidget*>(u"dbedt_VlrDinheiro"_s)->isEnabled())
            return;
        if (payment.buttonFor(Qt::Key_F5)->isEnabled())
            press(Qt::Key_F5);
        // The card takes the promissory note's part.
        typeAmount(u"dbedt_VlrDinheiro"_s, purchase_->cash);
        typeAmount(u"dbedt_VlrCartao"_s, purchase_->credit());
        return;
    }
    // A sale in cash, unless a promissory note pays a part.
    const bool isOnCredit = purchase_->credit() != Currency();
    const Qt::Key kind = isOnCredit ? Qt::Key_F6 : Qt::Key_F5;
    if (!payment.findChild<QWidget*>(u"dbedt_VlrDinheiro"_s)->isEnabled())
        return;
    if (payment.buttonFor(kind)->isEnabled())
        press(kind);
    for (const auto& [field, amount] : {std::pair(u"dbedt_VlrDesconto"_s, purchase_->discount),
                                        {u"dbedt_VlrAcrescimo"_s, purchase_->surcharge},
                                        {u"dbedt_VlrDinheiro"_s, purchase_->cash},
                                        {u"dbedt_VlrChVista"_s, purchase_->chequeAtSight},
                                        {u"dbedt_VlrCartaoPOS"_s, purchase_->posCard}}) {
        if (amount != Currency())
            typeAmount(field, amount);
    }
    if (!isOnCredit)
        return;
    typeAmount(u"dbedt_VlrPromissoria"_s, purchase_->credit());

    press(Qt::Key_F10);
    keys_.expectWindow<sale::Tfrm_Parcelas>();
    enter(u"30"_s);
    enter({});
    keys_.expectQuestion(u"Gerar Parcelas"_s, true);
    readMessages();
    keys_.expectQuestion(u"alterar as parcelas"_s, false);
    readMessages();
    keys_.expectWindow<sale::Tfrm_FormaPagamento>();
}

void Shift::typeAmount(const QString& field, Currency amount)
{
    cashier::tabTo(keys_, field);
    keys_.type(platform::formatDecimal(amount));
}

void Shift::runContingencyPass()
{
    if (program_.g.sessao.SAT)
        return;
    if (!program_.contingency.startPass())
        throw platform::Error(u"the contingency pass did not start"_s);
    keys_.waitUntil([this] { return !program_.contingency.isRunning(); });
}

void Shift::cancelInHistory()
{
    if (!program_.g.sessao.SAT) {
        insist(
            u"cancel the NFC-e"_s, [this] { return isCancelled(); },
            [this] {
                openNoteHistory();
                if (selectNote(false)) {
                    tell(u"> F9"_s);
                    ++cancellationPresses_;
                    keys_.press(Qt::Key_F9);
                    answerInHistory();
                }
                closeNoteHistory();
            });
        hasCancelled_ = true;
        return;
    }
    insist(
        u"cancel the CF-e"_s, [this] { return isCancelled(); },
        [this] {
            if (isInFront<history::Tfrm_HistoricoECFSAT>(keys_))
                press(Qt::Key_Escape);
            keys_.expectWindow<shell::Tfrm_Menu>();
            press(Qt::CTRL | Qt::Key_F12);
            keys_.expectWindow<history::Tfrm_HistoricoECFSAT>();
            press(Qt::ALT | Qt::Key_L);
            auto* list = keys_.front()->findChild<QTreeWidget*>(u"dbg_Cupons"_s);
            if (!list || list->topLevelItemCount() == 0)
                throw driver::DriverError(u"the SAT history lists no coupon"_s);
            // The coupon of the last sale kept, by its key: the swept one, and then the next customer's.
            constexpr int key = 14;
            std::optional<data::Venda> sale;
            try {
                sale = soldDocument(program_.g);
            } catch (const platform::Error&) {
            }
            QTreeWidgetItem* chosen = list->topLevelItem(0);
            for (int row = 0; sale && row < list->topLevelItemCount(); ++row) {
                if (list->topLevelItem(row)->text(key) == (*sale)[VEN_A05_ID])
                    chosen = list->topLevelItem(row);
            }
            list->setCurrentItem(chosen);
            press(Qt::Key_F9);
            if (keys_.front() && keys_.front()->windowTitle() == u"Confirmação de Senha") {
                cashier::giveManagerPassword(keys_);
                readMessages();
            }
            if (keys_.isAsking()) {
                keys_.expectQuestion(u"será Cancelado. Confirma ?"_s, true);
                readMessages();
            }
            press(Qt::Key_Escape);
            keys_.expectWindow<shell::Tfrm_Menu>();
        });
    hasCancelled_ = true;
}

/// As the database says: the manager sees it in the history's list.
bool Shift::isCancelled() const
{
    try {
        const std::optional<data::Venda> sale = soldDocument(program_.g);
        // With the query service down, a second F9 can at best leave the cancellation asked: the manager leaves it
        // there, and the judge says whether the row still asks.
        return (isQueryDown_ && cancellationPresses_ >= 2) ||
               (sale && data::isCancelled(data::documentState(*sale)) && !data::owesGiveBack(*sale));
    } catch (const platform::Error&) {
        return false;
    }
}

void Shift::settleInHistory()
{
    insist(
        u"settle the first attempt"_s, [this] { return isSettled(); },
        [this] {
            openNoteHistory();
            if (settles_ == u"voiding" && !isSettled()) {
                if (selectNote(true)) {
                    tell(u"> Inutilizar"_s);
                    keys_.click(u"btn_InutilizarNFe"_s);
                    answerInHistory();
                }
            }
            closeNoteHistory();
        });
    hasCancelled_ = true;
}

/// The first attempt is voided or cancelled, and what the voiding owes is given back; the automatic processing also
/// sends the copy.
bool Shift::isSettled() const
{
    try {
        const std::optional<data::Venda> first = firstAttempt();
        const bool isDone = first && data::isCancelled(data::documentState(*first)) && !data::owesGiveBack(*first);
        return isDone && (settles_ == u"voiding" || !hasPendingNotes());
    } catch (const platform::Error&) {
        return false;
    }
}

std::optional<data::Venda> Shift::firstAttempt() const
{
    return program_.g.DM.read().find(VEN_NR_CCF != QString() && VEN_NUMERO != QString());
}

void Shift::openNoteHistory()
{
    closeNoteHistory();
    keys_.expectWindow<shell::Tfrm_Menu>();
    tell(u"> Ctrl+F12"_s);
    keys_.press(Qt::CTRL | Qt::Key_F12);
    answerInHistory();
    keys_.expectWindow<history::Tfrm_HistoricoNFCe>();
    // The first attempts are listed among the notes issued off line.
    if (!settles_.isEmpty() && !keys_.find<QAbstractButton>(u"cb_Contingencia"_s).isChecked())
        keys_.click(u"cb_Contingencia"_s);
    tell(u"> Alt+L"_s);
    keys_.press(Qt::ALT | Qt::Key_L);
    answerInHistory();
}

/// Its check may keep it open after the processing that it ran; then it is closed again.
void Shift::closeNoteHistory()
{
    for (int attempt = 0; attempt < mostAttempts && isInFront<history::Tfrm_HistoricoNFCe>(keys_); ++attempt) {
        keys_.expectWindow<history::Tfrm_HistoricoNFCe>();
        tell(u"> F8"_s);
        keys_.press(Qt::Key_F8);
        answerInHistory();
    }
    keys_.expectWindow<shell::Tfrm_Menu>();
}

void Shift::answerInHistory()
{
    const bool isAutomatic = settles_ == u"automatic";
    // Yes to what the operation asks; to a filter or a generated number, no, but for the automatic processing.
    const QStringList yes{u"será Cancelada. Confirma ?"_s, u"será Inutilizada. Confirma ?"_s,
                          u"Confirma o Processamento de Todas as NFC-es Pendentes ?"_s};
    const QStringList yesWhenAutomatic{u"Deseja enviar/Cancela/Inutiliza a(s) NFC-e(s)?"_s,
                                       u"Deseja filtrar apenas as NFC-es não envidas para SEFAZ?"_s};
    const QString justification = cancels_      ? u"cliente desistiu da compra"_s
                                  : isAutomatic ? u"NOTA EM CONTINGENCIA "_s
                                                : u"nota emitida em contingencia"_s;
    for (int count = 0; count < mostMessages; ++count) {
        QWidget* front = keys_.front();
        if (front && front->windowTitle() == u"Confirmação de Senha") {
            tell(u"Confirmação de Senha < gerente"_s);
            cashier::giveManagerPassword(keys_);
        } else if (auto* input = qobject_cast<QInputDialog*>(front)) {
            tell(input->labelText() + u" < "_s + justification);
            keys_.expectInput(input->labelText(), justification);
        } else if (const std::optional<QString> text = keys_.message()) {
            tell(*text);
            if (!keys_.isAsking()) {
                keys_.expectMessage({});
                continue;
            }
            const auto asks = [&](const QString& question) { return text->contains(question); };
            keys_.expectQuestion(*text, std::ranges::any_of(yes, asks) ||
                                            (isAutomatic && std::ranges::any_of(yesWhenAutomatic, asks)));
        } else {
            return;
        }
    }
}

bool Shift::selectNote(bool isReplaced)
{
    // The columns of the note's number, of the off-line copy that replaced a first attempt, and that mark a note
    // cancelled.
    constexpr int number = 3;
    constexpr int replacedBy = 4;
    constexpr int cancelled = 9;
    auto& list = keys_.find<QTreeWidget>(u"dbg_Cupons"_s);
    // Once the swept note is done with, the next customer's is the one to cancel: the last that a sale kept.
    std::optional<data::Venda> toCancel;
    try {
        toCancel = soldDocument(program_.g);
    } catch (const platform::Error&) {
    }
    const auto isToCancel = [&](const QTreeWidgetItem& row) {
        return !toCancel || row.text(number) == (*toCancel)[VEN_NUMERO];
    };
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        const QTreeWidgetItem& item = *list.topLevelItem(row);
        const bool isDone = !isReplaced && (item.text(cancelled) == u"S" || !isToCancel(item));
        if (item.text(replacedBy).isEmpty() != isReplaced && !isDone) {
            list.setCurrentItem(list.topLevelItem(row));
            return true;
        }
    }
    QStringList listed;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        listed += list.topLevelItem(row)->text(3) + u'/' + list.topLevelItem(row)->text(replacedBy);
    tell((isReplaced ? u"the NFC-e history lists no first attempt: "_s : u"the NFC-e history lists no NFC-e: "_s) +
         listed.join(u' '));
    return false;
}

/// Whether a later pass has work left with a note: to send it, or to void or cancel its first attempt.
bool Shift::hasPendingNotes() const
{
    using data::PendingWork;
    data::Transaction database = program_.g.DM.read();
    for (const PendingWork work : {PendingWork::Send, PendingWork::Void, PendingWork::CancelBySubstitution}) {
        for (const data::Venda& note : database.select(data::mayHavePendingWork(work))) {
            if (data::pendingWork(data::documentState(note)))
                return true;
        }
    }
    return false;
}

void Shift::insist(const QString& task, const std::function<bool()>& isDone, const std::function<void()>& attempt)
{
    for (int attempts = 0; !isDone(); ++attempts) {
        if (attempts == mostAttempts)
            throw platform::Error(u"the cashier could not "_s + task);
        if (attempts > 0)
            tripwire::report(remark::stuck);
        try {
            attempt();
        } catch (const driver::DriverError& error) {
            tell(error.message());
        }
        readMessages();
    }
}

/// The customer's dialog stays: its only way out is to confirm. A card's dialogue is given up.
void Shift::returnToSaleScreen()
{
    for (int answers = 0; answers < mostMessages; ++answers) {
        if (isInFront<dialogs::Tfrm_TEFEixbeMenu>(keys_)) {
            keys_.expectWindow<dialogs::Tfrm_TEFEixbeMenu>();
            press(Qt::Key_F3);
        } else if (isInFront<dialogs::Tfrm_TEFObtemCampo>(keys_)) {
            keys_.expectWindow<dialogs::Tfrm_TEFObtemCampo>();
            press(Qt::Key_F12);
        } else {
            break;
        }
    }
    if (isInFront<sale::Tfrm_TEF>(keys_) &&
        keys_.expectWindow<sale::Tfrm_TEF>().findChild<QAbstractButton*>(u"btnNaoConfirmaOperacao"_s)->isEnabled())
        press(Qt::Key_F11);
    if (isInFront<sale::Tfrm_MultiplosCartoes>(keys_)) {
        keys_.expectWindow<sale::Tfrm_MultiplosCartoes>();
        press(Qt::Key_F8);
    }
    if (isInFront<sale::Tfrm_TEFArquivos>(keys_) && keys_.expectWindow<sale::Tfrm_TEFArquivos>()
                                                        .findChild<QAbstractButton*>(u"btnNaoConfirmaOperacao"_s)
                                                        ->isEnabled()) {
        press(Qt::Key_F11);
        awaitClosing();
    }
    if (isInFront<sale::Tfrm_Parcelas>(keys_)) {
        keys_.expectWindow<sale::Tfrm_Parcelas>();
        press(Qt::Key_F12);
    }
    if (isInFront<sale::Tfrm_FormaPagamento>(keys_))
        press(Qt::Key_F3);
}

void Shift::press(QKeyCombination key)
{
    tell(u"> "_s + QKeySequence(key).toString());
    keys_.press(key);
    readMessages();
}

void Shift::enter(const QString& text)
{
    keys_.enter(text);
    readMessages();
}

QStringList Shift::readMessages()
{
    QStringList messages;
    for (int count = 0; count < mostMessages && keys_.message() && !keys_.isAsking(); ++count) {
        const QString message = messages.emplace_back(keys_.expectMessage({}));
        tell(message);
        // A denied document, or one of a day gone by.
        isToBeCancelled_ |= message.contains(u"Uso Denegado"_s) || message.contains(u"A Venda deve ser Cancelada"_s);
        isQueryAsked_ |= message.contains(u"Realize a Consulta \"F11\""_s);
        isUnfinished_ |= message.contains(u"não foi encerrado corretamente"_s);
    }
    return messages;
}

bool Shift::isSelling() const
{
    return cashier::isSelling(*screen_);
}

/// Of the purchase's items, not of the one that it cancels.
int Shift::itemsListed() const
{
    const QStringList rows = cashier::listed(*screen_);
    if (!purchase_->cancelledItem)
        return static_cast<int>(rows.size());
    return static_cast<int>(std::ranges::count_if(rows, [this](const QString& row) {
        return !row.contains(purchase_->cancelledItem->code) && !row.contains(u"CANCELADO ITEM"_s);
    }));
}

bool Shift::isListed(const demo::Product& product) const
{
    return std::ranges::any_of(cashier::listed(*screen_),
                               [&](const QString& row) { return row.contains(product.code); });
}

} // namespace sweep
