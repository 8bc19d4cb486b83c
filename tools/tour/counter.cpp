/*
 * Carries a sale from ringing up to its proof. ringUp or payingTheScreensSale notes the sale's
 * identifier and the number of standing documents; the caller then pays, and requireSold compares
 * the documents with that note and reads the sale back from the database. The other helpers move
 * between the main menu and a screen, and expect the menu to be in front when they are called.
 */
#include "tour/counter.h"

#include "cashier/cashier.h"
#include "data/tdm.h"
#include "data/tdmxml.h"
#include "platform/number_format.h"
#include "sale/screen/sale_screen.h"
#include "shell/menu/menu.h"
#include "tour/visit.h"

namespace tour {

void step(const QString& title)
{
    say(u"* "_s + title);
}

// Call this while the sale is on the screen and not yet closed: requireSold later asks for exactly
// one document more than this count.
Paying payingTheScreensSale(const Visit& visit)
{
    return {visit.program.g.DMXML.vendaAtual.header()[VEN_IDENTIFICADOR], standingDocuments(visit).size()};
}

Paying ringUp(Visit& visit, const std::vector<demo::Product>& products, const QString& total)
{
    cashier::openSale(visit.keys);
    for (const demo::Product& product : products)
        cashier::scan(visit.keys, product);
    visit.keys.requireText(u"dbedt_Soma_Vlr_Itens"_s, total);
    return payingTheScreensSale(visit);
}

void atTheSaleScreen(Visit& visit, const std::function<void()>& sell)
{
    Guide& keys = visit.keys;
    keys.expectWindow<shell::Tfrm_Menu>();
    keys.press(Qt::Key_F2);
    cashier::enterSale(keys);
    // Must end with the sale screen in front, since the F8 that follows has to lead back to the
    // menu.
    sell();
    keys.press(Qt::Key_F8);
    keys.expectWindow<shell::Tfrm_Menu>();
}

void runContingencyPass(Visit& visit)
{
    Guide& keys = visit.keys;
    keys.expectWindow<shell::Tfrm_Menu>();
    // A pass does nothing while the last sale is still being released.
    keys.waitUntil([&] { return !visit.program.g.DMXML.isReleasing(); });
    require(visit.program.contingency.startPass(), u"the pass to start"_s);
    // Waits for both the end of the pass and the clearing of the menu's message before the status
    // is read.
    keys.waitUntil([&] { return !visit.program.contingency.isRunning() && keys.text(u"lbl_Mensagem"_s).isEmpty(); });
    keys.requireText(u"sb_StatusSEFAZ"_s, u"ON-LINE"_s);
}

QString printDaySummary(Visit& visit, const QString& look, const QStringList& expected)
{
    Guide& keys = visit.keys;
    keys.expectWindow<shell::Tfrm_Menu>();
    keys.press(Qt::CTRL | Qt::Key_F5);
    keys.expectWindow(u"Resumo de Caixa"_s);
    keys.press(Qt::Key_F10);
    keys.look(look);
    // The same name serves for the picture and the receipt.
    return visit.takeReceipt(look, expected);
}

std::vector<Standing> standingDocuments(const Visit& visit)
{
    std::vector<Standing> standing;
    // Notes go in first and coupons after them, so the last element is sure to be the newest
    // document only while one of the two lists is empty.
    for (const authority::Document& note : visit.world.authority.liveDocuments())
        standing.push_back({note.key, note.number, note.vNF, note.xml});
    for (const sat_device::Coupon& coupon : visit.world.device.liveCoupons())
        standing.push_back({coupon.key, coupon.number, coupon.vCFe, coupon.xml});
    return standing;
}

data::RegistroVenda storedSale(const Visit& visit, const QString& identifier)
{
    data::Transaction database = visit.program.g.DM.read();
    const auto header = database.find(VEN_IDENTIFICADOR == identifier);
    require(header.has_value(), u"the sale "_s + identifier + u" in the database"_s);
    return data::Seleciona_Venda(database, *header);
}

std::pair<data::RegistroVenda, Standing> requireSold(Visit& visit, const Paying& paying, const QString& total)
{
    Guide& keys = visit.keys;
    require(!cashier::isSelling(keys.expectWindow<sale::Tfrm_Venda>()), u"the sale to have ended"_s);
    const std::vector<Standing> documents = standingDocuments(visit);
    // The size is compared first, and as it must be at least 1, back() has an element to read.
    // With 4 documents before, there must now be 5, the last of them with this total.
    require(documents.size() == paying.documentsBefore + 1 && documents.back().total == total,
            u"one more document standing, of "_s + total);
    visit.requireXml(documents.back().key);
    // The release can go on after the screen has ended the sale; a read made sooner might not find
    // VEN_LIBERADA at "S" yet.
    keys.waitUntil([&] { return !visit.program.g.DMXML.isReleasing(); });

    data::RegistroVenda sale = storedSale(visit, paying.identifier);
    require(sale.header[VEN_VENDA_ENCERRADA] == u"S" && sale.header[VEN_LIBERADA] == u"S",
            u"the sale closed and released"_s);
    return {std::move(sale), documents.back()};
}

void requireCardRow(const data::RegistroVenda& sale, Currency amount, const QString& network)
{
    // The row count is checked ahead of front(), which needs at least one row.
    require(sale.header[VEN_TEF] == u"S" && sale.tef.size() == 1, u"one card transaction in the sale"_s);
    const data::TransacaoTEF& card = sale.tef.front();
    require(card[TEF_009_STATUS] == u"0" && card[TEF_003_VLR_TOTAL] == amount && card[TEF_010_NOME_REDE] == network,
            u"the card row confirmed, of %1, by %2; it is \"%3\", of %4, by %5"_s.arg(
                platform::formatDecimal(amount), network, card[TEF_009_STATUS],
                platform::formatDecimal(card[TEF_003_VLR_TOTAL]), card[TEF_010_NOME_REDE]));
    say(u"   card %1 of %2, NSU %3"_s.arg(card[TEF_010_NOME_REDE], platform::formatDecimal(amount), card[TEF_012_NSU]));
}

} // namespace tour
