/*
 * Builds the books of small, sound shifts by hand and checks what the judge says of them. The
 * builders share helpers for a sale's header and a card's row, and the dial-up shift starts from
 * the network one. The money test has a shift judged sound, makes one edit and looks for the exact
 * fault; the other test classifies bare headers and needs no books.
 */
#include "support/support.h"
#include "sweep/judge.h"
#include "sweep/purchase.h"

#include <tuple>

namespace {

using sweep::Books;
using sweep::SaleBook;

// The code in `cAut` is the one that cardRow gives its rows, so a card sale's XML and its TEF row
// agree; change both together.
data::Venda standingSale(const QString& number, Currency card)
{
    data::Venda header;
    header.set(VEN_NUMERO, number).set(VEN_SERIE, u"001"_s).set(VEN_VENDA_ENCERRADA, u"S"_s);
    header.set(VEN_NR_IF, u"001"_s).set(VEN_VLR_CARTAO, card).set(VEN_NR_PROTOCOLO, u"135270000000001"_s);
    return header.set(VEN_XML_RECEBIDO, "<infNFe><cAut>A1B2C3</cAut></infNFe>");
}

data::TransacaoTEF cardRow(const QString& nsu, Currency value)
{
    data::TransacaoTEF row;
    row.set(TEF_009_STATUS, u"0"_s).set(TEF_012_NSU, nsu).set(TEF_003_VLR_TOTAL, value);
    return row.set(TEF_013_CODIGO_AUTORIZACAO, u"A1B2C3"_s);
}

/// Two card sales of a shift paid at the network, as a sound run leaves them.
Books libraryShift()
{
    Books books;
    books.shop.cards = sweep::CardRoute::Library;
    books.sales.push_back({.header = standingSale(u"000001"_s, 19.90_brl), .tef = {cardRow(u"100"_s, 19.90_brl)}});
    books.sales.push_back({.header = standingSale(u"000002"_s, 6.50_brl), .tef = {cardRow(u"101"_s, 6.50_brl)}});
    // The cases pick these entries by position, so new ones belong at the end. The undone 099 has
    // no row in a sale's `tef`: a sound shift has none for it, and one case adds it as a fault.
    books.cards = {{u"000001"_s, u"19,90"_s, u"100"_s, u"confirmada"_s},
                   {u"000002"_s, u"6,50"_s, u"101"_s, u"confirmada"_s},
                   // Undone when the first closing was interrupted.
                   {u"000001"_s, u"19,90"_s, u"099"_s, u"desfeita"_s}};
    return books;
}

/// The same through a dial-up manager, which undid a first attempt.
Books managerShift()
{
    Books books = libraryShift();
    books.shop.cards = sweep::CardRoute::DialUp;
    books.cards.clear();
    const auto card = [](const QString& document, const QString& cents, const QString& nsu, const QString& state) {
        // The count is worked out once, from the state given here: 1 for confirmada, otherwise 0.
        // An edit that later turns card 100 to cancelada leaves its one confirmation in place.
        return sweep::ManagerCard{u"TEF_DIAL"_s,
                                  {.operation = u"CRT"_s,
                                   .document = document,
                                   .value = cents,
                                   .nsu = nsu,
                                   .state = state,
                                   .confirmations = state == u"confirmada"}};
    };
    // Values are in cents here: 1990 is the 19,90 of sale 000001.
    books.managerCards = {card(u"000001"_s, u"1990"_s, u"100"_s, u"confirmada"_s),
                          card(u"000002"_s, u"650"_s, u"101"_s, u"confirmada"_s),
                          card(u"000001"_s, u"1990"_s, u"099"_s, u"desfeita"_s)};
    return books;
}

/// The comanda's order, brought into the central database as PV 1 and billed by sale 000001, and the next customer's
/// as PV 2 by sale 000002.
Books comandaShift()
{
    Books books;
    // Each round makes three records that point at one another: the sale and the central row share
    // `pv`, the central row and the order share `order`, and both of these name the sale's number
    // as their coupon. The number 5000 + `order` stands in all three.
    for (const auto& [pv, order, comanda, number] : {std::tuple(1, sweep::comandaOrder, u"80"_s, u"000001"_s),
                                                     {2, sweep::nextComandaOrder, u"81"_s, u"000002"_s}}) {
        data::Venda header = standingSale(number, {});
        books.sales.push_back({.header = header.set(VEN_NUMERO_PREVENDA, pv).set(VEN_NR_PV_DAV, 5000 + order)});
        data::PreVenda central;
        central.set(PRE_NUMERO, pv).set(PRE_PK_PREVENDA_VARESSO, order).set(PRE_NUMERO_PREVENDA_DAV, 5000 + order);
        books.preSales.push_back(
            central.set(PRE_NR_IF, u"001"_s).set(PRE_NR_CUPOM, number).set(PRE_SERIE_CUPOM, u"001"_s));
        data::PedidoRetaguarda row;
        row.set(PVE_PK_PREVENDA, order).set(PVE_COMANDA, comanda).set(PVE_NUMERO, 5000 + order);
        books.orders.push_back(row.set(PVE_NUMERO_CUPOM, number).set(PVE_SERIE_CAIXA_CUPOM, u"001"_s));
    }
    return books;
}

const sweep::Purchase& plain = sweep::purchaseNamed(u"plain"_s);
const sweep::Purchase& comanda = sweep::purchaseNamed(u"comanda"_s);

TEST(Judge, NamesEachFaultOfTheShiftsMoney)
{
    const struct {
        const char* edit;
        // A builder and not finished books, so that no case sees another's edit.
        Books (*shift)();
        const sweep::Purchase& purchase;
        std::function<void(Books&)> change;
        // The judge's whole sentence, matched to the letter. A cleared column prints as nothing,
        // hence the two spaces in the last case. In the card amount case, 26,40 is 19,90 and 6,50
        // together, while sale 000002 has one card of 6,50.
        QString fault;
    } cases[] = {
        {"a second live PDV_TEF row", libraryShift, plain,
         [](Books& books) { books.sales[0].tef.push_back(cardRow(u"100"_s, 19.90_brl)); },
         u"the card 100 of document 000001, confirmada, live rows of the shift's sales: 2 instead of 1"_s},
        {"a card still pending", libraryShift, plain, [](Books& books) { books.cards[1].state = u"pendente"_s; },
         u"the card 101 of document 000002, pendente, is neither confirmed nor undone"_s},
        {"an undone card that pays a standing sale", libraryShift, plain,
         [](Books& books) { books.sales[0].tef.push_back(cardRow(u"099"_s, 19.90_brl)); },
         u"the card 099 of document 000001, desfeita, live rows of a standing sale: 1 instead of 0"_s},
        {"a card amount that is not the sum of its cards", libraryShift, plain,
         [](Books& books) { books.sales[1].header.set(VEN_VLR_CARTAO, 26.40_brl); },
         u"the standing sale 000002's card amount: 26,40 instead of 6,50"_s},
        {"a card cancelled at a manager for a standing sale", managerShift, plain,
         [](Books& books) { books.managerCards[0].card.state = u"cancelada"_s; },
         u"TEF_DIAL's CRT 100 of document 000001, cancelada, live rows of a standing sale: 1 instead of 0"_s},
        {"a card left approved at a manager", managerShift, plain,
         [](Books& books) { books.managerCards[2].card.state = u"aprovada"_s; },
         u"TEF_DIAL's CRT 099 of document 000001, aprovada, is neither confirmed nor undone"_s},
        {"an order billed by two sales", comandaShift, comanda,
         [](Books& books) {
             // A copy, so that sale 000001 keeps its number while 000003 names the same PV 1,
             // which gives one order two standing sales.
             SaleBook again = books.sales[0];
             books.sales.push_back({.header = again.header.set(VEN_NUMERO, u"000003"_s)});
         },
         u"the comanda 80's order's standing sales: 2 instead of 1"_s},
        {"a central row naming another station", comandaShift, comanda,
         [](Books& books) { books.preSales[0].set(PRE_NR_IF, u"002"_s); },
         u"the comanda 80's station: 002 instead of 001"_s},
        {"an order left unbilled", comandaShift, comanda, [](Books& books) { books.orders[0].clear(PVE_NUMERO_CUPOM); },
         u"the comanda 80's order's coupon:  instead of 000001"_s},
    };
    for (const auto& c : cases) {
        Books books = c.shift();
        // Without this check, a fault already in the builder's books could pass for the effect of
        // the edit.
        EXPECT_EQ(sweep::judgeMoney(c.purchase, books, {}), QStringList()) << c.edit << ", before the edit";
        c.change(books);
        const QStringList faults = sweep::judgeMoney(c.purchase, books, {});
        // One edit may upset several rules, so other faults may stand beside the expected one.
        EXPECT_TRUE(faults.contains(c.fault)) << c.edit << ": " << faults.join(u"; "_s);
    }
}

TEST(Judge, ClassifiesASaleByItsColumns)
{
    // Sets the given columns and no others, so each expectation shows which columns are enough for
    // its class.
    const auto sale = [](std::initializer_list<std::pair<data::Column<data::Venda, QString>, QString>> columns) {
        data::Venda header;
        for (const auto& [column, value] : columns)
            header.set(column, value);
        return sweep::nameOf(sweep::classOf(header));
    };
    EXPECT_EQ(sale({}), u"open");
    EXPECT_EQ(sale({{VEN_VENDA_ENCERRADA, u"S"_s}}), u"issued");
    EXPECT_EQ(sale({{VEN_VENDA_ENCERRADA, u"S"_s}, {VEN_NR_CCF, u"000002"_s}}), u"replaced");
    // This and the next three share the cancelled flag and leave the closed one unset; the second
    // column alone tells cancelled, voided, denied and given up apart.
    EXPECT_EQ(sale({{VEN_VENDA_CANCELADA, u"S"_s}, {VEN_A06_CHCANC, u"135"_s}}), u"cancelled");
    EXPECT_EQ(sale({{VEN_VENDA_CANCELADA, u"S"_s}, {VEN_NR_PROTOCOLO_INUTILIZACAO, u"102"_s}}), u"voided");
    EXPECT_EQ(sale({{VEN_VENDA_CANCELADA, u"S"_s}, {VEN_STATUS_NFCE, u"302"_s}}), u"denied");
    EXPECT_EQ(sale({{VEN_VENDA_CANCELADA, u"S"_s}, {VEN_SERIE, u"P"_s}}), u"given up");
    // A cancellation asked of the authority and not yet confirmed leaves the sale issued.
    EXPECT_EQ(sale({{VEN_VENDA_ENCERRADA, u"S"_s}, {VEN_DEVOLUCAO, u"PC"_s}}), u"issued");
}

} // namespace
