/*
 * Makes sales by keys at the sale screen and checks what each one left: the stored sale, its
 * document and receipt, and the card ledger or the database that the order came from. Each flow
 * notes a Paying before the sale is closed and hands it to requireSold afterwards, which waits for
 * the release; the checks that follow rely on that wait. Two of the public functions work in the
 * visit they are given, while the third changes the station's settings around a visit of its own.
 */
#include "tour/card_and_presale.h"

#include "cashier/cashier.h"
#include "data/sale/registro_venda.h"
#include "data/schema/back_office.h"
#include "data/schema/pre_sales.h"
#include "data/tdm.h"
#include "data/tdmxml.h"
#include "dialogs/pre_sale_lookup.h"
#include "platform/number_format.h"
#include "sale/payment/payment_screen.h"
#include "sale/screen/sale_screen.h"
#include "sale/tef/tef_dialup_screen.h"
#include "sale/tef/tef_screen.h"
#include "shell/menu/menu.h"
#include "station/settings.h"
#include "tour/album.h"
#include "tour/counter.h"
#include "tour/harder_day.h"
#include "tour/visit.h"

namespace tour {
namespace {

using namespace demo::produto;

// Must be the first to charge a card on these managers, since the ledger check asks for exactly
// one entry. One amount appears in three forms: 23,99 on the screen and the receipt, 23.99 in the
// document and 2399 cents in the ledger.
void payByDialUp(Visit& visit, const demo::DialUpManagers& managers)
{
    step(u"A sale paid by a card through a dial-up manager"_s);
    Guide& keys = visit.keys;
    const Paying paying = ringUp(visit, {arroz, leite, suco}, u"23,99"_s);
    cashier::openPayment(keys);
    keys.press(Qt::Key_F1);
    keys.expectWindow<sale::Tfrm_TEFArquivos>();
    keys.look(u"dial-up-card"_s);
    keys.press(Qt::Key_F6);
    cashier::awaitDialUpEnd(keys);

    const data::RegistroVenda sale = requireSold(visit, paying, u"23.99"_s).first;
    requireCardRow(sale, 23.99_brl, u"REDECARD"_s);
    require(sale.header[VEN_VLR_CARTAO] == 23.99_brl, u"the sale's card value to be the card's"_s);
    const auto ledger = managers[0].ledger();
    require(ledger.size() == 1 && ledger[0].state == u"confirmada" && ledger[0].value == u"2399" &&
                ledger[0].confirmations == 1,
            u"the first manager's ledger to hold one card of 2399 cents, confirmed once"_s);
    visit.takeReceipt(u"dial-up-card"_s, {u"REDECARD CRT"_s, u"23,99"_s});
}

void billComanda(Visit& visit)
{
    step(u"Comanda 7 of the back office, brought with F6 and billed"_s);
    Guide& keys = visit.keys;
    cashier::bringComanda(keys, u"7"_s);
    keys.requireText(u"dbedt_Soma_Vlr_Itens"_s, u"36,00"_s);
    keys.look(u"comanda"_s);
    // Taken once the comanda is on the screen, to get its identifier, and before the payment, so
    // that the count leaves out this sale's own document.
    const Paying paying = payingTheScreensSale(visit);
    cashier::openPayment(keys);
    // 50 given for 36,00 must show 14,00 of change.
    keys.type(u"50"_s);
    keys.requireText(u"dbedt_TotalTroco"_s, u"14,00"_s);
    keys.press(Qt::Key_F12);

    const data::RegistroVenda sale = requireSold(visit, paying, u"36.00"_s).first;
    require(sale.header[VEN_NR_COMANDA] == u"7", u"the sale to name comanda 7"_s);
    // Opened after requireSold has waited for the release, because the order and the table are
    // checked for what the sale writes back.
    data::Transaction backOffice = visit.program.g.DM.beginBackOffice();
    const auto order = backOffice.find(PVE_PK_PREVENDA == 7);
    require(order && (*order)[PVE_NUMERO_CUPOM] == sale.header[VEN_NUMERO],
            u"the comanda's order in the back office to name the sale's number "_s + sale.header[VEN_NUMERO]);
    const auto table = backOffice.find(MRS_PK_MESARESTAURANTE_SAIDA == 5);
    require(table && !(*table)[MRS_DATA_FECHAMENTO].isZero(), u"the comanda's table to be closed"_s);
    say(u"   the back office's order 7 is billed by sale %1"_s.arg(sale.header[VEN_NUMERO]));
    visit.takeReceipt(u"comanda"_s, {pizza.description, u"36,00"_s, u"14,00"_s});
}

void payThroughTheLibrary(Visit& visit)
{
    Guide& keys = visit.keys;
    visit.world.network.set({.payments = {card_library::dialogue()}});
    // The network may already hold cards from earlier sales, so the check is relative: with 2
    // before there must be 3, and the last one must be this sale's 27,40.
    const size_t cardsBefore = visit.world.network.transactions().size();
    const Paying paying = ringUp(visit, {cafe, feijao}, u"27,40"_s);
    cashier::openPayment(keys);
    keys.press(Qt::Key_F1);
    keys.expectWindow<sale::Tfrm_TEF>();
    keys.look(u"tef"_s);
    keys.press(Qt::Key_F6);
    cashier::answerCardDialogue(keys, [&](const QString& window) { keys.look(u"tef-"_s + window); });

    const auto [sale, note] = requireSold(visit, paying, u"27.40"_s);
    const QByteArray& xml = note.xml;
    requireCardRow(sale, 27.40_brl, u"REDE TESTE"_s);
    const auto charged = visit.world.network.transactions();
    require(charged.size() == cardsBefore + 1 && charged.back().state == u"confirmada" &&
                charged.back().value == u"27,40",
            u"the network to hold one more card, of 27,40, confirmed"_s);
    // 03 is the NFC-e code for a credit card, so the stored row and the note must agree on the
    // kind of card.
    require(sale.tef.front()[TEF_DEBITO_CREDITO] == u"CR" && xml.contains("<tPag>03</tPag>"),
            u"a credit card, as chosen, in the sale and its note"_s);
    require(xml.contains("<tpIntegra>1</tpIntegra>") && xml.contains("<cAut>A1B2C3</cAut>"),
            u"the note to tell of the integrated card and its authorisation"_s);
    visit.takeReceipt(u"tef-card"_s, {u"COMPROVANTE TEF"_s, u"VIA ESTABELECIMENTO"_s, u"27,40"_s});
}

void billPv(Visit& visit)
{
    Guide& keys = visit.keys;
    // Counted before the lookup, ahead of anything that the PV brings. The SAT device's coupons
    // are left out here but counted by requireSold, so the two counts compare only while the
    // device holds none.
    const size_t notesBefore = visit.world.authority.liveDocuments().size();
    cashier::pickPreSale(keys, u"123"_s, [&] { keys.look(u"pre-sales"_s); });
    if (keys.message())
        keys.expectMessage(u"AMBIENTE DE HOMOLOGAÇÃO"_s);
    keys.expectWindow<sale::Tfrm_FormaPagamento>();
    // The PV leads straight to the payment screen, without ringUp, so the identifier is read from
    // the sale now on the screen and joined to the earlier count.
    const Paying paying{payingTheScreensSale(visit).identifier, notesBefore};
    keys.requireText(u"credt_TotalaReceber"_s, u"223,00"_s);
    keys.look(u"pre-sale-payment"_s);
    keys.type(u"300"_s);
    keys.requireText(u"dbedt_TotalTroco"_s, u"77,00"_s);
    keys.press(Qt::Key_F12);

    const auto [sale, note] = requireSold(visit, paying, u"223.00"_s);
    const QByteArray& xml = note.xml;
    require(sale.header[VEN_NR_PV_DAV] == 123 && sale.header[VEN_CODIGO_CLIENTE] == demo::cliente::padaria.code,
            u"the sale to name PV 123 and its customer"_s);
    // The space in "<det " keeps payment tags such as <detPag> out of the count, leaving the item
    // rows.
    require(xml.count("<det ") == 4 && xml.contains(demo::cliente::padaria.document.toUtf8()),
            u"the note to hold the pre-sale's four rows and its customer"_s);
    // The transaction is a temporary that ends with this statement; only the row that it found is
    // used below.
    const auto central = visit.program.g.DM.beginCentral().find(PRE_NUMERO_PREVENDA_DAV == 123);
    require(central && (*central)[PRE_NR_CUPOM] == sale.header[VEN_NUMERO] &&
                (*central)[PRE_NR_IF] == visit.program.g.sessao.Identificador,
            u"PV 123 in the central database to name the sale's number "_s + sale.header[VEN_NUMERO]);
    say(u"   PV 123 is billed by sale %1"_s.arg(sale.header[VEN_NUMERO]));
    visit.takeReceipt(u"pre-sale"_s, {camiseta.description, u"PADARIA ESTRELA"_s, u"77,00"_s});

    // The lookup no longer offers it.
    keys.press(Qt::Key_F6);
    keys.expectWindow<dialogs::Tfrm_ConPreVenda>();
    keys.look(u"pre-sales-billed"_s);
    // Leaves the lookup, because atTheSaleScreen presses F8 next and expects that key to lead from
    // the sale screen to the menu.
    keys.press(Qt::Key_F8);
}

} // namespace

void payByCardLibrary(Visit& visit)
{
    step(u"A sale paid by a card through the card network's library"_s);
    atTheSaleScreen(visit, [&] { payThroughTheLibrary(visit); });
}

void billPreSale(Visit& visit)
{
    step(u"PV 123 of the central database, brought with F6 and billed"_s);
    atTheSaleScreen(visit, [&] { billPv(visit); });
}

void payByDialUpAndBillComanda(Album& album)
{
    step(u"The register turns to the dial-up managers, and to the back office's comandas"_s);
    const station::ConfiguracaoPDV before = station::loadSettings().settings;
    station::ConfiguracaoPDV config = before;
    config.TefDLL = false;
    config.TefIntervalo = 3;
    config.Comanda = true;
    // Saved before the Visit is made, so that its program starts with the changed settings.
    station::saveSettings(config);
    {
        // Declared before the visit and so destroyed after it: the managers outlast the program
        // that talks to them.
        const demo::DialUpManagers managers;
        Visit visit(album);
        cashier::logIn(visit.keys, demo::usuario::caixa);
        atTheSaleScreen(visit, [&] {
            payByDialUp(visit, managers);
            payByTwoDialUpManagers(visit, managers);
            billComanda(visit);
        });
        visit.leave();
    }
    // Loaded again instead of writing the first copy back, so that any other setting saved during
    // the visit is kept and just these three are restored.
    config = station::loadSettings().settings;
    config.TefDLL = before.TefDLL;
    config.TefIntervalo = before.TefIntervalo;
    config.Comanda = before.Comanda;
    station::saveSettings(config);
}

} // namespace tour
