/*
 * Plays whole sales at the cashier's screens by keystroke and then checks what each left behind in
 * the database, the documents, the card network and the printed receipt. The two play functions
 * open a Visit, log in and run their steps inside atTheSaleScreen, so a step has to end with the
 * program back at the sale screen for the next one. A paying step takes its baseline first, rings
 * up, pays, and compares the stored sale with its document and with the cards charged. Balances,
 * stocks and counts are read before an action and compared after it, so the order of those reads
 * matters. requireSummaryAgrees adds the day up again from the documents and holds the printed
 * summary to that.
 */
#include "tour/harder_day.h"

#include "cashier/cashier.h"
#include "data/schema/customers.h"
#include "data/schema/products.h"
#include "data/schema/shop.h"
#include "data/tdm.h"
#include "data/tdmxml.h"
#include "demo/station_log.h"
#include "history/sat/sat_history_screen.h"
#include "history/screen/history_screen.h"
#include "platform/number_format.h"
#include "sale/customer/customer_dialog.h"
#include "sale/payment/payment_screen.h"
#include "sale/screen/sale_screen.h"
#include "sale/tef/tef_dialup_screen.h"
#include "sale/tef/tef_screen.h"
#include "shell/menu/menu.h"
#include "shell/start/login.h"
#include "station/settings.h"
#include "tour/album.h"
#include "tour/counter.h"
#include "tour/visit.h"

#include <QRegularExpression>
#include <QTreeWidget>

namespace tour {
namespace {

using namespace demo::produto;

// Amounts as the tour reads them, in whole cents, so that nothing of the program's own arithmetic judges it.

/// "40.00", as the documents write it, or "1.234,56", as the screens and the network do.
qint64 centsOf(QString text)
{
    // Both separators are dropped and the remaining digits are read as cents, so "40.00" gives
    // 4000 and "1.234,56" gives 123456. This holds only for text with exactly two decimals: "7,5"
    // would read as 75. Empty or non-numeric text fails the tour here rather than counting as
    // zero.
    text.remove(u'.').remove(u',');
    bool isNumber = false;
    const qint64 cents = text.toLongLong(&isNumber);
    require(isNumber, u"an amount, not \""_s + text + u'"');
    return cents;
}

/// As the printed summary writes it.
QString shownAmount(qint64 cents)
{
    // The cents are padded to two digits, so 1305 becomes "13,05" and not "13,5". No thousands
    // separator is written: 123456 becomes "1234,56".
    return u"%1,%2"_s.arg(cents / 100).arg(cents % 100, 2, 10, QChar(u'0'));
}

/// The payments that a document lists, by their code ("03" credit card, "04" debit card, "05" the shop's credit),
/// in an NFC-e (tPag and vPag) or a CF-e (cMP and vMP).
std::vector<std::pair<QString, qint64>> paymentsOf(const QByteArray& xml)
{
    // A payment is found only where its amount follows its code directly, with nothing but white
    // space between them. The pairs come back in document order, which requireCardsInSale relies
    // on when it compares them with the sale's rows.
    static const QRegularExpression payment(
        u"<(?:tPag|cMP)>(\\d\\d)</(?:tPag|cMP)>\\s*<(?:vPag|vMP)>([\\d.]+)</(?:vPag|vMP)>"_s);
    std::vector<std::pair<QString, qint64>> found;
    for (const auto& match : payment.globalMatch(QString::fromUtf8(xml)))
        found.emplace_back(match.captured(1), centsOf(match.captured(2)));
    return found;
}

/// The amount of the first `field` inside the document's group `group`: by default its totals.
qint64 amountIn(const QByteArray& xml, const QString& field, const QString& group = u"ICMSTot"_s)
{
    // The dot has to match line breaks too, since the group may be spread over several lines. The
    // opening tag must be written without attributes to be found.
    const QRegularExpression pattern(u"<%1>.*?<%2>([\\d.]+)</%2>.*?</%1>"_s.arg(group, field),
                                     QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(xml));
    // A missing group or field counts as zero, so a document without a discount or change can be
    // added to a sum like the others.
    return match.hasMatch() ? centsOf(match.captured(1)) : 0;
}

bool isCardPayment(const QString& code)
{
    return code == u"03" || code == u"04";
}

/// The cards that the network holds, and the calls that it had, from a point of the day on.
class CardsSince {
public:
    // Build this before the sale it is to judge: the transactions are copied as the baseline,
    // while the network is kept by reference and read again later. The network must therefore
    // outlive this object.
    explicit CardsSince(const card_library::Network& network) : network_(network), before_(network.transactions())
    {
        // Forgetting the earlier calls lets requireCharged count finalising calls from this point
        // on. A second CardsSince on the same network also clears the calls that an earlier one
        // would count, so finish with the first before building another.
        network.forgetCalls();
    }

    /// The network must hold one more card for each of `values` ("40,00"), each confirmed by one call that finalises
    /// its document, and each card from before as it was. Returns the new cards.
    std::vector<card_library::Transaction> requireCharged(const QStringList& values) const
    {
        const auto now = network_.transactions();
        // This comes first because the loops below index `now` by the positions of `before_` and
        // `values`; with the sizes agreed, those indexes stay in range. With empty `values` the
        // method proves that no card was added and that the old ones kept their state.
        require(now.size() == before_.size() + values.size(),
                u"the network to hold %1 more card(s); it holds %2 more"_s.arg(values.size())
                    .arg(qsizetype(now.size()) - qsizetype(before_.size())));
        // Old cards are compared by position, so the network has to keep its list in order and
        // append new cards at the end. Everything after the first before_.size() entries is then
        // taken as new.
        for (size_t n = 0; n < before_.size(); ++n) {
            require(now[n].nsu == before_[n].nsu && now[n].state == before_[n].state,
                    u"the card of NSU %1, charged earlier, to stay \"%2\"; it is \"%3\""_s.arg(
                        before_[n].nsu, before_[n].state, now[n].state));
        }
        const std::vector<card_library::Transaction> charged(now.begin() + qsizetype(before_.size()), now.end());
        for (size_t n = 0; n < charged.size(); ++n) {
            const card_library::Transaction& card = charged[n];
            // `values` must be given in the order in which the cards were charged, written as the
            // network writes them, with a comma.
            require(card.state == u"confirmada" && card.value == values[qsizetype(n)],
                    u"a card of %1 confirmed; the network holds one of %2, \"%3\""_s.arg(values[qsizetype(n)],
                                                                                         card.value, card.state));
            // A finalising call counts for a card when its first argument is "1", the confirming
            // one, and its second is the card's document. Zero means the card was never confirmed,
            // and two means it was confirmed again. value() yields an empty string for a call with
            // too few arguments, so such a call simply doesn't match.
            int finalised = 0;
            for (const card_library::Call& call : network_.calls()) {
                const QStringList arguments = call.data.split(u'|');
                finalised += call.function == u"FinalizaFuncaoSiTefInterativo" && arguments.value(0) == u"1" &&
                             arguments.value(1) == card.document;
            }
            require(finalised == 1,
                    u"the card of NSU %1 finalised once; it was finalised %2 times"_s.arg(card.nsu).arg(finalised));
            say(u"   the network holds card %1 of %2, confirmed once"_s.arg(card.nsu, card.value));
        }
        return charged;
    }

private:
    const card_library::Network& network_;
    std::vector<card_library::Transaction> before_;
};

/// The receipt must hold `count` of each of a card's two vouchers.
void requireVouchers(const QString& receipt, int count)
{
    // Both copies are counted apart, so a receipt with two shop copies and no customer copy fails
    // even though the total would be right for one card.
    for (const QString& copy : {u"VIA ESTABELECIMENTO"_s, u"VIA CLIENTE"_s}) {
        require(receipt.count(copy) == count,
                u"%1 voucher(s) \"%2\" on the receipt; it has %3"_s.arg(count).arg(copy).arg(receipt.count(copy)));
    }
}

/// The sale's card rows must be `values`, each confirmed, and its document must list them apart, each with its row's
/// kind: "03" for a credit card, "04" for a debit card.
void requireCardsInSale(const data::RegistroVenda& sale, const QByteArray& xml, const QStringList& values)
{
    // Three lists are built for two cards of 40,00 and 19,40 on credit: `rows` holds "40,00" and
    // "19,40", `kinds` holds "03 40,00" and "03 19,40" from the stored rows, and `listed` holds
    // the same form taken from the document. Comparing whole lists also checks the order and the
    // number of cards, so one merged payment of 59,40 would fail.
    QStringList rows, kinds, listed;
    for (const data::TransacaoTEF& card : sale.tef) {
        require(card[TEF_009_STATUS] == u"0", u"the sale's card rows confirmed"_s);
        rows << platform::formatDecimal(card[TEF_003_VLR_TOTAL]);
        // The stored kind is trimmed before the comparison, and whatever is not "CR" is expected
        // as a debit card in the document.
        kinds << (card[TEF_DEBITO_CREDITO].trimmed() == u"CR" ? u"03 "_s : u"04 "_s) + rows.back();
    }
    for (const auto& [code, cents] : paymentsOf(xml)) {
        if (isCardPayment(code))
            listed << code + u' ' + shownAmount(cents);
    }
    require(rows == values,
            u"the sale's card rows to be %1; they are %2"_s.arg(values.join(u", "_s), rows.join(u", "_s)));
    require(listed == kinds,
            u"the document to list the cards %1; it lists %2"_s.arg(kinds.join(u", "_s), listed.join(u", "_s)));
}

/// On either card screen, F1 reaches the amount of the card, which the cashier types over.
void typeFirstCard(Guide& keys, const QString& amount)
{
    // The focus is checked before typing because the keys go to whatever field has it. The line
    // break enters the amount, and reading the field back shows that the typed text replaced the
    // proposed one instead of being added to it.
    keys.press(Qt::Key_F1);
    require(keys.focused() == u"curedt_ValorTransacaoTEF", u"F1 to reach the card's amount"_s);
    keys.type(amount + u'\n');
    keys.requireText(u"curedt_ValorTransacaoTEF"_s, amount);
}

/// F1, the first card's amount typed on the card screen and F6, then F6 for what remains.
void chargeTwoCards(Guide& keys, const QString& first, const QString& remaining, const QString& prefix)
{
    // Starts at the payment screen. After the first card the card screen must come back showing
    // what is left, here 59,40 - 40,00 = 19,40, and the second F6 charges that without any typing.
    // The function returns as soon as the second dialogue is answered; the caller checks that the
    // sale closed.
    keys.press(Qt::Key_F1);
    keys.expectWindow<sale::Tfrm_TEF>();
    typeFirstCard(keys, first);
    keys.look(prefix + u"two-cards"_s);
    keys.press(Qt::Key_F6);
    cashier::answerCardDialogue(keys);
    keys.expectWindow<sale::Tfrm_TEF>();
    keys.requireText(u"lbl_ValorRestante"_s, u"Valor Restante: "_s + remaining);
    keys.look(prefix + u"two-cards-remaining"_s);
    keys.press(Qt::Key_F6);
    cashier::answerCardDialogue(keys);
}

void payByTwoCards(Visit& visit, const QString& prefix)
{
    step(u"Two cards in one sale, through the card library"_s);
    // The network's dialogue is set and the baseline taken before anything is rung up, so both
    // cards of this sale count as new.
    visit.world.network.set({.payments = {card_library::dialogue()}});
    const CardsSince cards(visit.world.network);
    const Paying paying = ringUp(visit, {azeite, cafe, feijao}, u"59,40"_s);
    cashier::openPayment(visit.keys);
    chargeTwoCards(visit.keys, u"40,00"_s, u"19,40"_s, prefix);

    // The total is given with a dot here, as the document has it, while the screens, the card rows
    // and the network are compared with a comma.
    const auto [sale, document] = requireSold(visit, paying, u"59.40"_s);
    requireCardsInSale(sale, document.xml, {u"40,00"_s, u"19,40"_s});
    cards.requireCharged({u"40,00"_s, u"19,40"_s});
    // Two cards must leave two of each voucher copy on the one receipt.
    requireVouchers(visit.takeReceipt(prefix + u"two-cards"_s, {u"59,40"_s}), 2);
}

/// One card for the whole total; returns the sale and its document.
std::pair<data::RegistroVenda, Standing> payByOneCard(Visit& visit, const std::vector<demo::Product>& products,
                                                      const QString& total)
{
    // The receipt is left to the caller, which names it and says what it must contain.
    Guide& keys = visit.keys;
    visit.world.network.set({.payments = {card_library::dialogue()}});
    const CardsSince cards(visit.world.network);
    const Paying paying = ringUp(visit, products, total);
    cashier::openPayment(keys);
    keys.press(Qt::Key_F1);
    keys.expectWindow<sale::Tfrm_TEF>();
    keys.press(Qt::Key_F6);
    cashier::answerCardDialogue(keys);
    // Only the decimal comma is exchanged, so "13,49" becomes "13.49". Pass `total` without a
    // thousands separator, or the result would have two dots.
    auto sold = requireSold(visit, paying, QString(total).replace(u',', u'.'));
    requireCardsInSale(sold.first, sold.second.xml, {total});
    cards.requireCharged({total});
    return sold;
}

/// The card is charged while the authority is down: the sale closes off line under a new number, and the pass sends
/// the copy and voids the first number once the authority is back.
void payByCardOffLine(Visit& visit)
{
    step(u"A sale paid by card while the tax authority is down, then settled by the pass"_s);
    Guide& keys = visit.keys;
    authority::Authority& authority = visit.world.authority;
    visit.world.network.set({.payments = {card_library::dialogue()}});
    const CardsSince cards(visit.world.network);
    // The authority goes down before the sale is rung up and stays down until the contingency
    // pass, so the sale has to close without it.
    authority.stop();
    const Paying paying = ringUp(visit, {suco, leite}, u"13,99"_s);
    cashier::openPayment(keys);
    keys.press(Qt::Key_F1);
    keys.expectWindow<sale::Tfrm_TEF>();
    keys.press(Qt::Key_F6);
    cashier::answerCardDialogue(keys);
    require(!cashier::isSelling(keys.expectWindow<sale::Tfrm_Venda>()), u"the sale to have ended"_s);
    keys.requireText(u"lbl_StatusSEFAZ"_s, u"OFF-LINE"_s);
    keys.look(u"card-off-line"_s);
    requireVouchers(visit.takeReceipt(u"card-off-line"_s, {u"EMITIDA EM CONTINGÊNCIA"_s, u"13,99"_s}), 1);
    // Waits for the background release to finish before the stored sale is read.
    keys.waitUntil([&] { return !visit.program.g.DMXML.isReleasing(); });
    const card_library::Transaction card = cards.requireCharged({u"13,99"_s}).front();

    const data::RegistroVenda first = storedSale(visit, paying.identifier);
    // The first attempt's row holds the number of its off-line copy. It is padded to six digits,
    // "123" becoming "000123", to be compared with VEN_NUMERO, and the series is compared along
    // with it in the lookup below.
    const QString link = first.header[VEN_NR_CCF].trimmed().rightJustified(6, u'0');
    require(!link.isEmpty(), u"the first attempt to name its off-line copy"_s);
    data::Transaction database = visit.program.g.DM.read();
    const auto copyHeader = database.find(VEN_NUMERO == link && VEN_SERIE == first.header[VEN_SERIE]);
    require(copyHeader.has_value(), u"the off-line copy "_s + link + u" in the database"_s);
    const data::RegistroVenda copy = data::Seleciona_Venda(database, *copyHeader);
    // Both rows must carry the same NSU: the customer paid once, and the first attempt and the
    // copy refer to that one charge.
    for (const data::RegistroVenda* sale : {&first, &copy}) {
        require(sale->tef.size() == 1 && sale->tef.front()[TEF_012_NSU] == card.nsu,
                u"sale %1 to carry the card of NSU %2"_s.arg(sale->header[VEN_NUMERO], card.nsu));
    }
    say(u"   sale %1 and its off-line copy %2 carry card %3"_s.arg(first.header[VEN_NUMERO], link, card.nsu));

    keys.press(Qt::Key_F8);
    // Counted while the authority is still down, so that the pass must account for the difference:
    // exactly one more standing document, last in the list, with the copy's number and the sale's
    // total.
    const size_t standingBefore = standingDocuments(visit).size();
    authority.start();
    runContingencyPass(visit);
    keys.look(u"card-off-line-settled"_s);
    const std::vector<Standing> standing = standingDocuments(visit);
    require(standing.size() == standingBefore + 1 && standing.back().number == link.toInt() &&
                standing.back().total == u"13.99",
            u"the off-line copy authorised by the pass"_s);
    const int firstNumber = first.header[VEN_NUMERO].toInt();
    require(authority.stateOf(first.header[VEN_SERIE].toInt(), firstNumber) == authority::NumberState::Voided,
            u"the first attempt's number to be voided"_s);
    // Asked again after the pass, against the same baseline. Sending the copy and voiding the
    // first number must neither have charged another card nor finalised this one a second time,
    // since the calls are still counted from before the sale.
    cards.requireCharged({u"13,99"_s});
    keys.press(Qt::Key_F2);
    cashier::enterSale(keys);
}

data::Cliente customerRow(const Visit& visit, const demo::Customer& customer)
{
    const auto row = visit.program.g.DM.read().find(CLR_CODIGO == customer.code);
    require(row.has_value(), u"the customer "_s + customer.code + u" in the database"_s);
    return *row;
}

qint64 balanceOf(const Visit& visit, const demo::Customer& customer)
{
    // The balance goes through its printed form into whole cents, so it can be compared exactly
    // with amounts such as owed + 6090.
    return centsOf(platform::formatDecimal(customerRow(visit, customer)[CLR_VLR_SALDO]));
}

Currency stockOf(const Visit& visit, const demo::Product& product)
{
    const auto row = visit.program.g.DM.read().find(ITR_CODIGO == product.code);
    require(row.has_value(), u"the product "_s + product.code + u" in the database"_s);
    return (*row)[ITR_SALDO];
}

void requireBalance(const Visit& visit, const demo::Customer& customer, qint64 cents, const QString& why)
{
    const qint64 balance = balanceOf(visit, customer);
    require(balance == cents, u"the balance of %1 to be %2 %3; it is %4"_s.arg(customer.name, shownAmount(cents), why,
                                                                               shownAmount(balance)));
    say(u"   %1 owes %2"_s.arg(customer.name, shownAmount(balance)));
}

/// At the payment screen: F4 with the customer's code, F6 for a sale on credit, then F10 for one promissory note of
/// `total` in 30 days.
void putOnCredit(Guide& keys, const demo::Customer& customer, const QString& total, const QString& look = {})
{
    // Leaves the program at the payment screen with the credit arranged but the sale still open.
    // The caller presses F12, which is what allows sellPastTheLimit to meet a refusal at that
    // point. An empty `look` takes no pictures, for sales whose screens were already shown.
    keys.press(Qt::Key_F4);
    keys.expectWindow<sale::Tfrm_InformaCliente>();
    keys.fill(u"edt_Codigo"_s, customer.code + u'\n');
    if (!look.isEmpty())
        keys.look(look + u"-customer"_s);
    keys.press(Qt::Key_F8);
    keys.expectWindow<sale::Tfrm_FormaPagamento>();
    keys.press(Qt::Key_F6);
    // The first F10 comes before any amount is entered and must be answered with the request for
    // one. The total is typed after that message, and the second F10 opens the instalments window.
    keys.press(Qt::Key_F10);
    keys.expectMessage(u"O Valor da(s) Promissória(s) deve(m) ser informada(s)."_s);
    keys.type(total);
    keys.press(Qt::Key_F10);
    keys.expectWindow(u"Crediário"_s);
    keys.type(u"30\n\n"_s);
    if (!look.isEmpty())
        keys.look(look + u"-instalments"_s);
    // The instalments are generated as proposed, and the offer to change them is declined, which
    // leads back to the payment screen.
    keys.expectQuestion(u"Gerar Parcelas ?"_s, true);
    keys.expectQuestion(u"Deseja alterar as parcelas ?"_s, false);
    keys.expectWindow<sale::Tfrm_FormaPagamento>();
    if (!look.isEmpty())
        keys.look(look + u"-payment"_s);
}

// What a finished credit sale leaves: the sale as stored, and the standing document that
// cancelInHistory needs in order to find it again.
struct CreditSale {
    data::RegistroVenda sale;
    Standing document;
};

/// A sale on credit to `customer`, which the limit lets through.
CreditSale sellOnCredit(Visit& visit, const demo::Customer& customer, const std::vector<demo::Product>& products,
                        const QString& total, const QString& look = {})
{
    const Paying paying = ringUp(visit, products, total);
    cashier::openPayment(visit.keys);
    putOnCredit(visit.keys, customer, total, look);
    visit.keys.press(Qt::Key_F12);
    auto [sale, document] = requireSold(visit, paying, QString(total).replace(u',', u'.'));
    // The document must list a single payment, under either of the two accepted codes and for the
    // full total. A second payment beside it, even a small one, fails the check.
    const auto promissory = paymentsOf(document.xml);
    require(promissory.size() == 1 && (promissory.front().first == u"05" || promissory.front().first == u"99") &&
                promissory.front().second == centsOf(total),
            u"the document to list the shop's credit alone, of "_s + total);
    // `sale` is a structured binding into the returned pair, so it needs an explicit move;
    // otherwise the whole stored sale would be copied.
    return {std::move(sale), document};
}

/// From the sale screen, F9 in the history of the station's mode on the sale of `document`, which the manager
/// cancels, and back; with `byCard`, past the warning that the card stays as it is.
void cancelInHistory(Visit& visit, const Standing& document, bool byCard, const QString& look)
{
    Guide& keys = visit.keys;
    // The station's mode decides the history window, the column that holds the number, the wording
    // of the questions and messages, and the receipt. A change to one of the two history screens
    // should be followed in its own branch throughout this function.
    const bool isSat = visit.program.g.sessao.SAT;
    keys.press(Qt::Key_F8);
    keys.expectWindow<shell::Tfrm_Menu>();
    keys.press(Qt::CTRL | Qt::Key_F12);
    if (isSat)
        keys.expectWindow<history::Tfrm_HistoricoECFSAT>();
    else
        keys.expectWindow<history::Tfrm_HistoricoNFCe>();
    keys.press(Qt::ALT | Qt::Key_L);
    // The grid and the confirming question show six digits, so document 42 is looked for as
    // "000042".
    const QString number = QString::number(document.number).rightJustified(6, u'0');
    cashier::chooseRow(keys, u"dbg_Cupons"_s, isSat ? 1 : 3, number);
    keys.look(look);
    keys.press(Qt::Key_F9);
    cashier::giveManagerPassword(keys);
    if (isSat)
        keys.expectQuestion(u"O CF-e número: %1 será Cancelado. Confirma ?"_s.arg(number), true);
    else
        keys.expectQuestion(u"A NFC-e número: %1-001 será Cancelada. Confirma ?"_s.arg(number), true);
    // The card warning comes after the confirmation and before the cancellation's own messages. It
    // has to be acknowledged here, or the next expected message would not be the one in front.
    if (byCard) {
        keys.look(look + u"-card-warning"_s);
        keys.expectMessage(u"ATENÇÃO !!! Essa venda foi finalizada utilizando TEF"_s);
    }
    if (isSat) {
        keys.expectMessage(u"Cancelamento realizado com Sucesso Chave:"_s);
        keys.expectMessage(u"CF-e Cancelado com sucesso."_s);
        visit.takeReceipt(look, {u"CANCELAMENTO"_s});
    } else {
        keys.expectInput(u"Justificativa"_s, u"cliente devolveu a compra"_s);
        keys.expectMessage(u"NFC-e Cancelada com Sucesso. Protocolo do Cancelamento: "_s);
        visit.takeReceipt(look, {u"** NFC-e %1-001 CANCELADA **"_s.arg(number)});
    }
    keys.look(look + u"-done"_s);
    // Judged by the document's key rather than by the success message: the cancellation counts
    // when the key is no longer among the standing documents.
    const auto standing = standingDocuments(visit);
    require(std::ranges::none_of(standing, [&](const Standing& s) { return s.key == document.key; }),
            u"the document of sale %1 cancelled"_s.arg(number));
    keys.press(Qt::Key_F8);
    keys.expectWindow<shell::Tfrm_Menu>();
    // The release that the cancellation started must end before the next sale is entered, so that
    // the following step reads a settled database.
    keys.waitUntil([&] { return !visit.program.g.DMXML.isReleasing(); });
    keys.press(Qt::Key_F2);
    cashier::enterSale(keys);
}

/// A card sale cancelled in the history: the card stays as the network has it, and the next card sale charges its
/// own card alone.
void cancelCardSale(Visit& visit, const QString& prefix)
{
    step(
        u"A sale paid by card, cancelled in the history; the card stays charged, and the next card sale charges its own"_s);
    const Standing document = payByOneCard(visit, {feijao, leite}, u"13,49"_s).second;
    visit.takeReceipt(prefix + u"card-to-cancel"_s, {u"13,49"_s});
    // This baseline is taken after the card was charged, so the card is among the old ones. The
    // empty list below then demands that cancelling the sale added no card and left that card's
    // state alone.
    const CardsSince cards(visit.world.network);
    cancelInHistory(visit, document, true, prefix + u"card-cancelled"_s);
    cards.requireCharged({});
    // payByOneCard takes a fresh baseline of its own, so a second charge for the cancelled 13,49
    // would show up as one card too many.
    payByOneCard(visit, {refrigerante}, u"7,00"_s);
    visit.takeReceipt(prefix + u"card-after-cancel"_s, {u"7,00"_s});
}

const demo::Customer& onCredit = demo::cliente::ana;

/// The products' stock must have risen by one unit of each since `before`.
void requireOneBack(const Visit& visit, const std::vector<demo::Product>& products, const std::vector<Currency>& before)
{
    // `before` must run parallel to `products` and be read just before the cancellation. Stock is
    // held as Currency, so 1_brl stands for one unit here. Each product may appear only once in
    // the list, since two units sold would come back as two.
    for (size_t n = 0; n < products.size(); ++n) {
        const Currency now = stockOf(visit, products[n]);
        require(now == before[n] + 1_brl,
                u"the stock of %1 to come back from %2 to %3; it is %4"_s.arg(
                    products[n].description, platform::formatDecimal(before[n]),
                    platform::formatDecimal(before[n] + 1_brl), platform::formatDecimal(now)));
    }
}

std::vector<Currency> stocksOf(const Visit& visit, const std::vector<demo::Product>& products)
{
    std::vector<Currency> stocks;
    for (const demo::Product& product : products)
        stocks.push_back(stockOf(visit, product));
    return stocks;
}

/// Ana owes 900,00 of a 1.000,00 limit. The first sale goes; the second would pass the limit until the first is
/// cancelled.
void sellPastTheLimit(Visit& visit)
{
    step(u"A sale on credit within the customer's limit raises the balance"_s);
    Guide& keys = visit.keys;
    const std::vector<demo::Product> firstItems{azeite, arroz, cafe};
    // The balance is read, not assumed, and later checks add to it. With 900,00 owed, the first
    // sale makes 960,90; the second would make 1.010,29, past the limit of 1.000,00. Cancelling
    // the first after the release leaves 949,39, and the third sale brings it to 998,78, which
    // passes without the manager.
    const qint64 owed = balanceOf(visit, onCredit);
    const CreditSale first = sellOnCredit(visit, onCredit, firstItems, u"60,90"_s, u"credit"_s);
    requireBalance(visit, onCredit, owed + 6090, u"after a sale of 60,90 on credit"_s);
    visit.takeReceipt(u"credit"_s, {onCredit.name, u"60,90"_s});

    step(u"A second sale on credit, past the limit: refused, the manager declines, then releases it"_s);
    const std::vector<demo::Product> secondItems{arroz, feijao, leite, refrigerante, cafe};
    const Paying paying = ringUp(visit, secondItems, u"49,39"_s);
    cashier::openPayment(keys);
    putOnCredit(keys, onCredit, u"49,39"_s);
    keys.press(Qt::Key_F12);
    const QString refusal = u"Venda não autorizada. O Cliente não possui saldo disponível. "_s;
    // The message is read before expectMessage consumes it, so that a failure can tell which
    // window was in front and whether the sale was issued after all.
    require(keys.message().value_or(QString()).contains(refusal),
            u"F12 to refuse the sale past the limit with \"%1...\"; the front window is \"%2\"%3"_s.arg(
                refusal, keys.front() ? keys.front()->windowTitle() : QString(),
                standingDocuments(visit).size() > paying.documentsBefore ? u", and the sale was issued"_s : QString()));
    keys.look(u"credit-refused"_s);
    keys.expectMessage(refusal);
    keys.expectWindow(u"Confirmação de Senha"_s);
    keys.look(u"credit-manager"_s);
    // F8 in the password window is the manager declining. The sale must return to the payment
    // screen with no document issued and the balance untouched.
    keys.press(Qt::Key_F8);
    keys.expectMessage(u"Senha inválida."_s);
    keys.expectWindow<sale::Tfrm_FormaPagamento>();
    require(standingDocuments(visit).size() == paying.documentsBefore, u"no document for the refused sale"_s);
    requireBalance(visit, onCredit, owed + 6090, u"while the second sale is refused"_s);

    // The same sale is closed again without ringing it up anew, so `paying` still describes it and
    // serves requireSold below.
    keys.press(Qt::Key_F12);
    keys.expectMessage(refusal);
    cashier::giveManagerPassword(keys);
    const Standing second = requireSold(visit, paying, u"49.39"_s).second;
    requireBalance(visit, onCredit, owed + 6090 + 4939, u"once the manager released the second sale"_s);
    const QString released = u"Liberou a Venda sem Saldo do Cliente, na Venda nº "_s;
    // Exactly one entry shows both that the release was logged and that the declined attempt wrote
    // none.
    require(demo::logTexts(visit.program.g).filter(released).size() == 1,
            u"the release logged once: \""_s + released + u'"');
    visit.takeReceipt(u"credit-released"_s, {onCredit.name, u"49,39"_s});

    step(u"The first credit sale cancelled in the history: its balance and its stock come back once"_s);
    // Read after the second sale, because the two sales share products: `arroz` and `cafe` are in
    // both lists. Stocks read any earlier would include that sale's units and the comparison would
    // fail.
    const std::vector<Currency> stocksBefore = stocksOf(visit, firstItems);
    cancelInHistory(visit, first.document, false, u"credit-cancelled"_s);
    requireBalance(visit, onCredit, owed + 4939, u"once the first sale is cancelled"_s);
    requireOneBack(visit, firstItems, stocksBefore);

    step(u"The same sale again, now within the limit"_s);
    sellOnCredit(visit, onCredit, secondItems, u"49,39"_s);
    requireBalance(visit, onCredit, owed + 2 * 4939, u"after a third sale, within the limit"_s);
    visit.takeReceipt(u"credit-within"_s, {onCredit.name, u"49,39"_s});
    require(second.number > 0, u"the released sale's number"_s);
}

/// A credit sale cancelled as the SAT's last coupon gives its balance and its stock back.
void cancelCreditCoupon(Visit& visit)
{
    step(u"A sale on credit, cancelled as the last coupon: its balance and its stock come back"_s);
    const std::vector<demo::Product> items{cafe, leite};
    const qint64 owed = balanceOf(visit, onCredit);
    const CreditSale sale = sellOnCredit(visit, onCredit, items, u"23,89"_s, u"sat-credit"_s);
    requireBalance(visit, onCredit, owed + 2389, u"after a sale on credit"_s);
    visit.takeReceipt(u"sat-credit"_s, {u"23,89"_s});
    // Read between the sale and its cancellation, so the expected rise is the one unit of each
    // item that the coupon had taken. The balance, by contrast, is compared with its value from
    // before the sale.
    const std::vector<Currency> stocksBefore = stocksOf(visit, items);
    cancelInHistory(visit, sale.document, false, u"sat-credit-cancelled"_s);
    requireBalance(visit, onCredit, owed, u"once the coupon is cancelled"_s);
    requireOneBack(visit, items, stocksBefore);
}

/// The SAT shop's summary of the day, printed: its cancelled card sale in no card line.
void printSatSummary(Visit& visit)
{
    step(u"The SAT shop's summary of the day, printed"_s);
    // The printed text is returned by printDaySummary and compared at once with the documents. The
    // cancelled card and credit sales must appear under the cancelled coupons and in none of the
    // payment lines.
    requireSummaryAgrees(
        visit, printDaySummary(visit, u"sat-summary"_s, {u"***** RESUMO DE CAIXA *****"_s, u"Cupons Cancelados:"_s}));
    visit.keys.press(Qt::Key_F8);
}

/// The establishment checks its customers' limits from the next login on.
void checkLimits(Visit& visit)
{
    // Written while the login window is still in front, so the caller must run this before logIn.
    // The refusal in sellPastTheLimit depends on it.
    visit.keys.expectWindow<shell::Tfrm_Login>();
    visit.program.g.DM.write([](data::Transaction& database) {
        database.update<data::Estabelecimento>({}, {ESR_VERIFICA_LIMITE_CLIENTE.to(u"S"_s)});
    });
}

/// The figures that follow `label` on the summary's line that starts with it; none when no line does.
std::optional<QStringList> lineOf(const QString& text, const QString& label)
{
    for (const QString& line : text.split(u'\n')) {
        // Runs of blanks are reduced to one before the label is compared, so the summary's column
        // padding doesn't matter. A line "999-Cartão:      47,40" yields the single figure
        // "47,40". The first matching line wins, and a label without figures gives an empty list,
        // which differs from no line at all.
        const QString simple = line.simplified();
        if (simple.startsWith(label))
            return simple.mid(label.size()).split(u' ', Qt::SkipEmptyParts);
    }
    return std::nullopt;
}

/// Splits the cards of the sales whose documents stand into credit and debit, as the network, the manager or the POS
/// answered them and the sale stored them.
std::pair<qint64, qint64> creditAndDebit(const Visit& visit, const std::vector<Standing>& standing)
{
    qint64 credit = 0, debit = 0;
    data::Transaction database = visit.program.g.DM.read();
    // The empty key is ruled out first because every string contains the empty string, and such a
    // document would match the first sale examined. A sale without a standing document, such as a
    // cancelled one, is skipped with its cards.
    for (const data::Venda& header : database.select<data::Venda>({})) {
        const auto document = std::ranges::find_if(
            standing, [&](const Standing& s) { return !s.key.isEmpty() && header[VEN_A05_ID].contains(s.key); });
        if (document == standing.end())
            continue;
        const data::RegistroVenda sale = data::Seleciona_Venda(database, header);
        // A sale's cards may lie in two tables, so both are gathered into one list before they are
        // added up.
        std::vector<std::pair<QString, qint64>> cards;
        for (const data::TransacaoTEF& card : sale.tef)
            cards.emplace_back(card[TEF_DEBITO_CREDITO], centsOf(platform::formatDecimal(card[TEF_003_VLR_TOTAL])));
        for (const data::MultiploCartao& card : sale.cards)
            cards.emplace_back(card[MCA_DEBITO_CREDITO], centsOf(platform::formatDecimal(card[MCA_VALOR])));
        qint64 stored = 0, listed = 0;
        for (const auto& [kind, cents] : cards) {
            (kind.startsWith(u'D') ? debit : credit) += cents;
            stored += cents;
        }
        for (const auto& [code, cents] : paymentsOf(document->xml))
            listed += isCardPayment(code) ? cents : 0;
        // Compared sale by sale, so that an amount missing from one sale can't be hidden by the
        // same amount in excess in another.
        require(stored == listed, u"the cards stored with sale %1 (%2) to be those of its document (%3)"_s.arg(
                                      header[VEN_NUMERO], shownAmount(stored), shownAmount(listed)));
    }
    return {credit, debit};
}

} // namespace

void playHarderNFCeDay(Album& album)
{
    step(u"The manager checks the customers' credit limits from now on"_s);
    Visit visit(album);
    checkLimits(visit);
    cashier::logIn(visit.keys, demo::usuario::gerente);
    // The steps share one database and one card network. They measure from baselines of their own,
    // so they don't depend on the absolute figures left by the steps before them; sellPastTheLimit
    // does need the customer's starting balance to be near the limit.
    atTheSaleScreen(visit, [&] {
        payByTwoCards(visit, {});
        payByCardOffLine(visit);
        sellPastTheLimit(visit);
        cancelCardSale(visit, {});
    });
    visit.leave();
}

void playHarderSatDay(Album& album)
{
    step(u"The SAT shop turns to the card library"_s);
    // The station is entered first, so that the settings loaded and saved below are its own. They
    // are changed in a loaded copy, which keeps the other settings, and saved before the Visit is
    // built and the login takes place.
    album.enterStation(u"sat"_s);
    station::ConfiguracaoPDV config = station::loadSettings().settings;
    config.TefDLL = true;
    station::saveSettings(config);
    Visit visit(album);
    cashier::logIn(visit.keys, demo::usuario::gerente);
    atTheSaleScreen(visit, [&] {
        // The "sat-" prefix keeps this day's pictures and receipts apart from those that the same
        // steps take on the NFC-e day with an empty prefix.
        payByTwoCards(visit, u"sat-"_s);
        cancelCardSale(visit, u"sat-"_s);
        cancelCreditCoupon(visit);
    });
    printSatSummary(visit);
    visit.leave();
}

void payByTwoDialUpManagers(Visit& visit, const demo::DialUpManagers& managers)
{
    step(u"One sale paid by cards on two dial-up managers"_s);
    Guide& keys = visit.keys;
    // The ledgers of the managers at positions 0 and 2 play the part that CardsSince has for the
    // card library, so their sizes are taken before the sale. At least three managers must be
    // given.
    const size_t firstBefore = managers[0].ledger().size(), hiperBefore = managers[2].ledger().size();
    const Paying paying = ringUp(visit, {azeite, cafe, feijao}, u"59,40"_s);
    cashier::openPayment(keys);
    keys.press(Qt::Key_F1);
    keys.expectWindow<sale::Tfrm_TEFArquivos>();
    typeFirstCard(keys, u"40,00"_s);
    keys.press(Qt::Key_F6);
    // While the manager works, another window may be in front. The cast then gives null and the
    // wait goes on, until the card screen is back and no longer busy.
    keys.waitUntil([&] {
        const auto* screen = dynamic_cast<sale::Tfrm_TEFArquivos*>(keys.front());
        return screen && !screen->isBusy();
    });
    keys.requireText(u"lbl_ValorRestante"_s, u"Valor Restante: 19,40"_s);
    keys.look(u"dial-up-second-card"_s);
    // F6 sent the first card to one manager, and F8 sends the remaining 19,40 to another. The
    // ledger checks below show that they reached positions 0 and 2.
    keys.press(Qt::Key_F8);
    cashier::awaitDialUpEnd(keys);

    const auto [sale, document] = requireSold(visit, paying, u"59.40"_s);
    requireCardsInSale(sale, document.xml, {u"40,00"_s, u"19,40"_s});
    // The managers' ledgers hold amounts as bare cents, so the card of 40,00 is expected as "4000"
    // and the one of 19,40 as "1940".
    const struct {
        int index;
        size_t before;
        QString cents;
    } charged[] = {{0, firstBefore, u"4000"_s}, {2, hiperBefore, u"1940"_s}};
    for (const auto& [index, before, cents] : charged) {
        const auto ledger = managers[index].ledger();
        require(
            ledger.size() == before + 1 && ledger.back().state == u"confirmada" && ledger.back().value == cents &&
                ledger.back().confirmations == 1,
            u"the ledger of %1 to hold one card of %2 cents, confirmed once"_s.arg(managers[index].folder(), cents));
        say(u"   %1 holds a card of %2 cents, confirmed once"_s.arg(QFileInfo(managers[index].folder()).fileName(),
                                                                    cents));
    }
    visit.takeReceipt(u"dial-up-two-cards"_s, {u"REDECARD CRT"_s, u"HIPERCARD CRT"_s});
}

void requireSummaryAgrees(const Visit& visit, const QString& text)
{
    // The expected figures are added up in whole cents from the standing documents alone. The
    // summary's text is not consulted until every total is ready.
    qint64 net = 0, products = 0, discounts = 0, cash = 0, change = 0, cards = 0, shopCredit = 0;
    const std::vector<Standing> standing = standingDocuments(visit);
    for (const Standing& document : standing) {
        net += centsOf(document.total);
        products += amountIn(document.xml, u"vProd"_s);
        discounts += amountIn(document.xml, u"vDesc"_s);
        change += amountIn(document.xml, u"vTroco"_s, u"pag"_s);
        for (const auto& [code, cents] : paymentsOf(document.xml)) {
            cash += code == u"01" ? cents : 0;
            cards += isCardPayment(code) ? cents : 0;
            shopCredit += code == u"05" ? cents : 0;
        }
    }
    const auto [credit, debit] = creditAndDebit(visit, standing);
    // creditAndDebit takes the split from the stored cards, while `cards` comes from the
    // documents. They must agree before the split may be used to judge the summary's card lines.
    require(credit + debit == cards, u"the cards stored with the sales that stand (%1) to be those of their documents "
                                     "(%2)"_s.arg(shownAmount(credit + debit), shownAmount(cards)));
    const authority::Authority& authority = visit.world.authority;
    // Cancellations are added from both sources, the authority's documents and the device's
    // coupons, so the same code serves either kind of shop. A source without cancellations adds
    // nothing.
    qint64 cancelled = 0, cancelledCount = 0, voided = 0, highest = 0;
    for (const authority::Document& note : authority.documents()) {
        highest = std::max<qint64>(highest, note.number);
        if (authority.stateOf(note.series, note.number) == authority::NumberState::Cancelled) {
            ++cancelledCount;
            cancelled += centsOf(note.vNF);
        }
    }
    for (const sat_device::Coupon& coupon : visit.world.device.coupons()) {
        if (!coupon.cancellationKey.isEmpty()) {
            ++cancelledCount;
            cancelled += centsOf(coupon.vCFe);
        }
    }
    // Voided numbers are found by asking the authority about each number of series 1, from 1 to
    // the highest that a document bears. Without any document `highest` is 0 and the loop doesn't
    // run.
    for (int number = 1; number <= highest; ++number)
        voided += authority.stateOf(1, number) == authority::NumberState::Voided;

    // `labels` are alternatives: the first one found in the text decides, and the others are not
    // looked at. The figures are compared with the end of the line, so a line ending in "2 49,39"
    // satisfies an expected "49,39", and a count in front of an amount is ignored unless it is
    // asked for too. If no label is found, the error carries the whole summary.
    const auto requireLine = [&](const QStringList& labels, const QStringList& figures) {
        for (const QString& label : labels) {
            if (const auto shown = lineOf(text, label)) {
                require(shown->mid(shown->size() - figures.size()) == figures,
                        u"the summary's line \"%1\" to show %2; it shows %3"_s.arg(label, figures.join(u' '),
                                                                                   shown->join(u' ')));
                return;
            }
        }
        throw platform::Error(u"expected a line \"%1\" in the summary:\n%2"_s.arg(labels.join(u"\" or \""_s), text));
    };
    requireLine({u"Valor dos Produtos:"_s}, {shownAmount(products)});
    requireLine({u"Descontos:"_s}, {shownAmount(discounts)});
    requireLine({u"Valor Liquido:"_s}, {shownAmount(net)});
    requireLine({u"01-Dinheiro:"_s}, {shownAmount(cash)});
    requireLine({u"(-) Troco:"_s}, {shownAmount(change)});
    // The cash line shows what customers handed over, and this one what stays in the drawer:
    // 100,00 in cash with 12,50 of change must show 87,50.
    requireLine({u"***-Dinheiro - Troco:"_s}, {shownAmount(cash - change)});
    requireLine({u"999-Cartão:"_s}, {shownAmount(credit + debit)});
    requireLine({u"***-Crédito:"_s}, {shownAmount(credit)});
    requireLine({u"***-Débito:"_s}, {shownAmount(debit)});
    requireLine({u"07-Promissória:"_s}, {shownAmount(shopCredit)});
    // The two kinds of shop name this line differently, hence two labels. Both the count and the
    // amount must match.
    requireLine({u"NFC-e Canceladas:"_s, u"Cupons Cancelados:"_s},
                {QString::number(cancelledCount), shownAmount(cancelled)});
    // These last two lines are checked only when the summary prints them, because a SAT shop's
    // summary need not have them. For the voided numbers just the count, the line's first figure,
    // is compared.
    if (lineOf(text, u"**-Transmitidas:"_s))
        requireLine({u"**-Transmitidas:"_s}, {QString::number(standing.size()), shownAmount(net)});
    if (const auto line = lineOf(text, u"NFC-e Inutilizadas:"_s))
        require(line->value(0) == QString::number(voided),
                u"the summary to count %1 voided numbers; it shows %2"_s.arg(voided).arg(line->join(u' ')));
    say(u"   the summary agrees with the documents: %1 net, %2 in cash less %3 of change, %4 on credit cards, %5 on "
        u"debit "
        "cards, %6 on the shop's credit, %7 cancelled"_s
            .arg(shownAmount(net), shownAmount(cash), shownAmount(change), shownAmount(credit), shownAmount(debit),
                 shownAmount(shopCredit))
            .arg(cancelledCount));
}

} // namespace tour
