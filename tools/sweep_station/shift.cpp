#include "sweep_station/shift.h"

#include "cashier/cashier.h"
#include "data/sale/document_state.h"
#include "data/tdm.h"
#include "dialogs/tef_windows.h"
#include "history/sat/sat_history_screen.h"
#include "platform/number_format.h"
#include "sale/customer/customer_dialog.h"
#include "sale/payment/instalments_dialog.h"
#include "sale/payment/payment_screen.h"
#include "sale/screen/sale_screen.h"
#include "sale/tef/tef_screen.h"
#include "shell/menu/menu.h"
#include "shell/start/login.h"
#include "station/tef.h"
#include "tripwire/line.h"

#include <QAbstractButton>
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

} // namespace

Shift::Shift(shell::Program& program, driver::Driver& keys, Recollection recollection)
    : program_(program), keys_(keys), recollection_(recollection)
{
}

void Shift::work()
{
    keys_.start([this] { program_.run(); });
    // The start may tell what became of a card that a previous run left. Only a manager may cancel in the history;
    // after a restart, the manager sees to the cancellation first.
    const demo::User& user = cancels_ ? demo::usuario::gerente : demo::usuario::caixa;
    keys_.expectWindow<shell::Tfrm_Login>();
    enter(user.code);
    enter(user.password);
    keys_.expectWindow<shell::Tfrm_Menu>();
    if (cancels_ && recollection_.hasPressedClose)
        cancelInHistory();
    keys_.press(Qt::Key_F2);
    cashier::enterOperator(keys_);
    readMessages();
    keys_.expectWindow<sale::Tfrm_Venda>();
    screen_ = keys_.front();
    tripwire::report(remark::ready);

    openSale();
    // After the closing key, an empty sale is the next customer's.
    if (!recollection_.hasPressedClose || itemsListed() > 0) {
        ringUp();
        pay();
    }
    tripwire::report(remark::sold);
    if (cancels_ && !hasCancelled_) {
        press(Qt::Key_F8);
        tripwire::report(remark::cancelling);
        cancelInHistory();
        press(Qt::Key_F2);
        cashier::enterSale(keys_);
        screen_ = keys_.front();
    }
    runContingencyPass();
    tripwire::report(remark::passed);

    openSale();
    for (int pass = 0; pass < mostPasses && (pass == 0 || hasPendingNotes()); ++pass)
        runContingencyPass();
}

void Shift::openSale()
{
    insist(
        u"open a sale"_s, [this] { return isSelling(); }, [this] { press(Qt::Key_F5); });
}

void Shift::ringUp()
{
    if (itemsListed() < recollection_.itemsEntered)
        throw platform::Error(
            u"%1 items were entered, and the sale has %2"_s.arg(recollection_.itemsEntered).arg(itemsListed()));
    nameCustomer();
    for (int item = itemsListed(); item < std::ssize(purchase::items); ++item) {
        const demo::Product& product = purchase::items[item];
        insist(
            u"sell "_s + product.description, [&] { return itemsListed() > item; },
            [&] { cashier::scan(keys_, product); });
        tripwire::report(remark::entered, std::to_string(item + 1));
    }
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

void Shift::pay()
{
    const auto isPaid = [this] { return keys_.front() == screen_ && !isSelling(); };
    bool isTendered = false;
    insist(u"close the sale"_s, isPaid, [&] {
        // The key is tried once more before the payment is started over.
        if (std::exchange(isTendered, false) && isInFront<sale::Tfrm_FormaPagamento>(keys_))
            return close();
        returnToSaleScreen();
        if (recollection_.hasPressedClose && !program_.g.sessao.SAT && isSelling())
            press(Qt::Key_F11);
        if (isPaid())
            return;
        press(Qt::Key_F12);
        tender();
        isTendered = recollection_.hasPressedClose = true;
        tripwire::report(remark::closing);
        close();
    });
}

void Shift::close()
{
    press(Qt::Key_F12);
    chargeCard();
}

/// Credit, and the card's last four digits.
void Shift::chargeCard()
{
    if (!isInFront<sale::Tfrm_TEF>(keys_))
        return;
    keys_.expectWindow<sale::Tfrm_TEF>();
    press(Qt::Key_F6);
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

void Shift::tender()
{
    // An off-line copy that was left open keeps the payment of its first attempt.
    auto& payment = keys_.expectWindow<sale::Tfrm_FormaPagamento>();
    if (station::TEFPelaBiblioteca(program_.g.config)) {
        if (!payment.findChild<QWidget*>(u"dbedt_VlrDinheiro"_s)->isEnabled())
            return;
        if (payment.buttonFor(Qt::Key_F5)->isEnabled())
            press(Qt::Key_F5);
        typeAmount(u"dbedt_VlrDinheiro"_s, purchase::cash);
        typeAmount(u"dbedt_VlrCartao"_s, purchase::card);
        return;
    }
    if (!payment.buttonFor(Qt::Key_F6)->isEnabled())
        return;
    press(Qt::Key_F6);
    typeAmount(u"dbedt_VlrDinheiro"_s, purchase::cash);
    typeAmount(u"dbedt_VlrPromissoria"_s, purchase::credit);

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
            list->setCurrentItem(list->topLevelItem(0));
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
        const std::optional<data::Venda> sale =
            program_.g.DM.read().find(VEN_TIPO == u"SAT"_s && VEN_VENDA_ENCERRADA == u"S"_s);
        return sale && data::isCancelled(data::documentState(*sale)) && !data::owesGiveBack(*sale);
    } catch (const platform::Error&) {
        return false;
    }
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

void Shift::readMessages()
{
    for (int count = 0; count < mostMessages && keys_.message() && !keys_.isAsking(); ++count)
        tell(keys_.expectMessage({}));
}

bool Shift::isSelling() const
{
    return cashier::isSelling(*screen_);
}

int Shift::itemsListed() const
{
    return static_cast<int>(cashier::listed(*screen_).size());
}

} // namespace sweep
