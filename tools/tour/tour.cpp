/*
 * Runs the whole day in order: the NFC-e shop, the SAT shop, then a backup of the first. Each shop
 * is created once, in the station that the album has just entered, and later visits find the
 * documents of the earlier ones there. That makes the order binding: the counts of notes and
 * coupons, the note that is cancelled and the final summary all depend on what was sold before.
 * The small helpers below drive one dialog each, and the sales join them with checks of screen,
 * authority and paper.
 */
#include "tour/tour.h"

#include "cashier/cashier.h"
#include "data/tdmxml.h"
#include "demo/shop.h"
#include "maintenance/window/maintenance_window.h"
#include "platform/paths.h"
#include "sale/customer/customer_dialog.h"
#include "sale/screen/sale_screen.h"
#include "shell/menu/menu.h"
#include "tour/album.h"
#include "tour/card_and_presale.h"
#include "tour/counter.h"
#include "tour/harder_day.h"
#include "tour/office.h"
#include "tour/visit.h"

namespace tour {
namespace {

using namespace demo::produto;

// The order of the products gives the items their numbers in the sale, which cancelItem relies on.
void ringUp(Guide& keys, const std::vector<demo::Product>& products)
{
    cashier::openSale(keys);
    for (const demo::Product& product : products)
        cashier::scan(keys, product);
}

// Waits for the sale screen to be in front, which also shows that the payment window has closed,
// and then asks whether a sale is still open.
void requireIdleScreen(Guide& keys)
{
    require(!cashier::isSelling(keys.expectWindow<sale::Tfrm_Venda>()), u"the sale to have ended"_s);
}

/// The authority must hold `count` live notes, the last of them for `total`.
authority::Document requireNote(Visit& visit, size_t count, const QString& total)
{
    // The count is exact, so a note issued twice fails as well as one that is missing. `total` is
    // compared as text in the XML's form, "49.39", where the screen shows "49,39".
    const auto notes = visit.world.authority.liveDocuments();
    require(notes.size() == count && notes.back().vNF == total, u"one more authorised NFC-e, of "_s + total);
    visit.requireXml(notes.back().key);
    return notes.back();
}

// Leaves the cashier at the idle sale screen, where the first sale begins.
void logIn(Guide& keys)
{
    step(u"Login"_s);
    keys.look(u"login"_s);
    cashier::logIn(keys, demo::usuario::caixa);
    keys.look(u"menu"_s);
    keys.press(Qt::Key_F2);
    keys.look(u"operator"_s);
    cashier::enterSale(keys);
    keys.look(u"idle"_s);
}

// The items come to 49,39, and 100 in cash leaves 100,00 - 49,39 = 50,61 of change, which both the
// screen and the receipt must show.
void sellForCash(Visit& visit)
{
    step(u"A cash sale with change"_s);
    Guide& keys = visit.keys;
    ringUp(keys, {arroz, feijao, leite, refrigerante, cafe});
    keys.requireText(u"dbedt_Soma_Vlr_Itens"_s, u"49,39"_s);
    keys.look(u"sale"_s);

    cashier::openPayment(keys);
    keys.type(u"100"_s);
    keys.requireText(u"dbedt_TotalTroco"_s, u"50,61"_s);
    keys.look(u"payment"_s);
    keys.press(Qt::Key_F12);
    requireIdleScreen(keys);
    keys.requireText(u"lbl_StatusSEFAZ"_s, u"ON-LINE"_s);
    keys.look(u"change"_s);

    requireNote(visit, 1, u"49.39"_s);
    visit.takeReceipt(u"cash"_s, {demo::nomeDaLoja, u"50,61"_s, u"[QR "_s});
}

// `orderNumber` is the item's place in the sale, not a product code. The manager's password comes
// before the dialog that asks for it.
void cancelItem(Guide& keys, const QString& orderNumber)
{
    keys.press(Qt::Key_F7);
    keys.look(u"manager"_s);
    cashier::giveManagerPassword(keys);
    keys.expectWindow(u"Cancelamento do Item"_s);
    keys.type(orderNumber);
    keys.look(u"cancel-item"_s);
    keys.press(Qt::Key_F8);
    keys.expectQuestion(u"será Cancelado"_s, true);
    keys.expectMessage(u"foi cancelado com sucesso"_s);
}

void giveCpf(Guide& keys, const QString& cpf)
{
    keys.press(Qt::Key_F4);
    keys.expectWindow<sale::Tfrm_InformaCliente>();
    keys.press(Qt::ALT | Qt::Key_C);
    keys.type(cpf);
    keys.look(u"customer"_s);
    keys.press(Qt::Key_F8);
}

// No amount is typed here: the card takes what the other means of payment have left open. The F12
// at the end closes the payment as a whole, so this has to be the last part entered.
void payRestByCard(Guide& keys)
{
    keys.press(Qt::Key_F9);
    keys.expectWindow(u"Múltiplos Cartões"_s);
    keys.press(Qt::Key_Down);
    keys.press(Qt::Key_Return);
    keys.expectQuestion(u"Confirma a Inclusão do Registro"_s, true);
    keys.type(u"\n4711\n\n"_s);
    keys.look(u"card"_s);
    keys.press(Qt::Key_F12);
}

/// Returns the receipt.
QString sellWithEverything(Visit& visit)
{
    step(u"A sale with a weighed item, a cancelled item, a CPF, a discount, cash and a card"_s);
    Guide& keys = visit.keys;
    ringUp(keys, {arroz, refrigerante, cafe});
    // The cheese comes in by its scale label, so it is entered as a code and not scanned as a
    // product.
    keys.enter(etiquetaQueijo);
    // The second item is the soft drink, so rice, coffee and cheese remain, at 65,92.
    cancelItem(keys, u"2"_s);
    giveCpf(keys, demo::cliente::ana.document);
    keys.requireText(u"dbedt_Soma_Vlr_Itens"_s, u"65,92"_s);
    keys.look(u"sale-in-full"_s);

    cashier::openPayment(keys);
    cashier::tabTo(keys, u"dbedt_VlrDesconto"_s);
    keys.type(u"5,92"_s);
    cashier::tabTo(keys, u"dbedt_VlrDinheiro"_s);
    keys.type(u"20"_s);
    // 65,92 less the discount of 5,92 is 60,00, and 20 in cash leaves 40,00 for the card.
    keys.requireText(u"credt_TotalaReceber"_s, u"40,00"_s);
    keys.look(u"payment-in-part"_s);
    payRestByCard(keys);
    requireIdleScreen(keys);

    const QByteArray xml = requireNote(visit, 2, u"60.00"_s).xml;
    // The space in "<det " matters: without it the "<detPag>" elements would be counted as items
    // too.
    require(xml.count("<det ") == 3 && xml.count("<detPag>") == 2, u"three items and two payments in the NFC-e"_s);
    return visit.takeReceipt(u"cash-and-card"_s, {queijo.description, u"529.982.247-25"_s, u"5,92"_s, u"40,00"_s});
}

// Leaves the authority stopped and the menu in front with its notice of pending notes;
// settleContingency takes over from there.
void sellOffLine(Visit& visit)
{
    step(u"A sale while the tax authority is down"_s);
    Guide& keys = visit.keys;
    visit.world.authority.stop();
    ringUp(keys, {cafe, leite});
    cashier::openPayment(keys);
    keys.press(Qt::Key_F2);
    requireIdleScreen(keys);
    keys.requireText(u"lbl_StatusSEFAZ"_s, u"OFF-LINE"_s);
    keys.look(u"off-line"_s);
    visit.takeReceipt(u"contingency"_s, {u"EMITIDA EM CONTINGÊNCIA"_s, u"23,89"_s});

    keys.press(Qt::Key_F8);
    keys.requireText(u"lbl_Mensagem"_s, u"pendentes"_s);
    keys.look(u"menu-pending"_s);
}

// The authority has to be up again before the pass runs. If the attempt had number 3, its copy
// went out as 4, so afterwards 4 must be live and 3 voided.
void settleContingency(Visit& visit)
{
    step(u"The authority is back: the contingency pass sends the note and voids its first number"_s);
    Guide& keys = visit.keys;
    authority::Authority& authority = visit.world.authority;
    authority.start();
    runContingencyPass(visit);
    keys.look(u"menu-settled"_s);

    const authority::Document note = requireNote(visit, 3, u"23.89"_s);
    require(note.tpEmis == 9, u"a note issued off line"_s);
    require(authority.stateOf(note.series, note.number - 1) == authority::NumberState::Voided,
            u"the first number to be voided"_s);
}

// The first visit ends before the next stops begin, since those start the program anew in the same
// station. Cancelling the first note needs sellForCash to have made it, and closeTheDay comes last
// so that its summary covers all the sales before it.
QString visitNFCeShop(Album& album)
{
    album.enterStation(u"nfce"_s);
    demo::createShop({.cardLibrary = true});
    Visit visit(album);
    logIn(visit.keys);
    sellForCash(visit);
    const QString receipt = sellWithEverything(visit);
    sellOffLine(visit);
    settleContingency(visit);
    payByCardLibrary(visit);
    billPreSale(visit);
    visit.leave();
    payByDialUpAndBillComanda(album);
    keepNoteHistory(album);
    playHarderNFCeDay(album);
    closeTheDay(album);
    return receipt;
}

// Makes the one coupon that cancelCoupon later expects to find live. 30 in cash for 25,99 gives
// 4,01 of change.
void visitSatShop(Album& album)
{
    step(u"A sale in a shop with a SAT device"_s);
    album.enterStation(u"sat"_s);
    demo::createShop({.sat = true});
    Visit visit(album);
    Guide& keys = visit.keys;
    cashier::logIn(keys, demo::usuario::caixa);
    keys.press(Qt::Key_F2);
    cashier::enterSale(keys);
    ringUp(keys, {arroz, biscoito, refrigerante});
    keys.look(u"sat-sale"_s);

    cashier::openPayment(keys);
    keys.type(u"30"_s);
    keys.look(u"sat-payment"_s);
    keys.press(Qt::Key_F12);
    requireIdleScreen(keys);

    const auto coupons = visit.world.device.liveCoupons();
    require(coupons.size() == 1 && coupons.front().vCFe == u"25.99", u"one CF-e, of 25.99"_s);
    visit.requireXml(coupons.front().key);
    visit.takeReceipt(u"sat"_s, {u"CUPOM FISCAL ELETRÔNICO - SAT"_s, u"25,99"_s, u"4,01"_s});
    keys.press(Qt::Key_F8);
    visit.leave();
}

void backUp(Album& album)
{
    step(u"A backup of the first shop, in Custodio"_s);
    album.enterStation(u"nfce"_s);
    maintenance::Tfrm_ManutencaoBD window(platform::systemClock());
    // Declared after the window, so it is destroyed first and can still take a picture of the
    // window when a step fails.
    Guide keys(album);
    keys.start([&] { window.start(); });
    keys.expectWindow<maintenance::Tfrm_ManutencaoBD>();
    keys.look(u"custodio"_s);
    keys.press(Qt::Key_Return);
    keys.waitUntil([&] { return keys.message().has_value(); });
    keys.expectMessage(u"Backup Realizado com Sucesso!"_s);
    // The message can come up while the work is still winding up, so the log is pictured only when
    // the window is no longer busy.
    keys.waitUntil([&] { return !window.isBusy(); });
    keys.look(u"custodio-log"_s);

    const QDir folder(platform::mapPath(maintenance::Carregar_Configuracoes().CaminhoBackups));
    const QFileInfoList backups = folder.entryInfoList({u"*.GBK"_s});
    // A file that was created but left empty does not count as a backup, and neither does a second
    // one.
    require(backups.size() == 1 && backups.front().size() > 0, u"one backup in "_s + folder.path());
    say(u"   "_s + QDir(album.path()).relativeFilePath(backups.front().filePath()));
}

} // namespace

// cancelCoupon must directly follow the SAT sale, before playHarderSatDay adds coupons of its own.
void take(Album& album)
{
    const QString receipt = visitNFCeShop(album);
    visitSatShop(album);
    cancelCoupon(album);
    playHarderSatDay(album);
    backUp(album);
    say(u"\nThe second sale's receipt:\n\n"_s + receipt);
}

} // namespace tour
