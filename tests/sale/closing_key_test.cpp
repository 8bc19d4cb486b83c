/*
 * Drives the cashier's screen through the closing of a sale and checks what is on screen, on disk
 * and at the authority or SAT device afterwards. A sale is started by a code or a scan,
 * openPayment opens the payment, and a function key closes it or, with F3, goes back to the items.
 * HeaderOnDisk looks at the sale's file over a connection of its own, so the tests can tell what
 * was committed at a given moment from what the station only holds in memory.
 */
#include "cashier/cashier.h"
#include "lane/lane.h"
#include "platform/paths.h"
#include "sale/payment/payment_screen.h"

#include <sqlite3.h>

namespace {

using namespace demo::produto;
using testing::ElementsAre;

class ClosingKey : public testing::Test, public lane::Lane {
protected:
    using Lane::Lane;

    // The percentage decides the form of the tip: in the tests below 8 adds an item to the sale,
    // while 12 becomes a surcharge in the header and adds no item.
    void chargeTip(Currency percentage)
    {
        changeEstablishment({ESR_CODIGO_PRODUTO_GORJETA.to(gorjeta.code), ESR_PERCENTUAL_GORJETA.to(percentage)});
    }
};

/// The sale's header as a reader beside the station finds it on disk, with the number of commits of its file.
struct HeaderOnDisk {
    qint64 revision = 0;
    Currency cash;
    qint64 signedNoteSize = 0;

    static HeaderOnDisk read()
    {
        const QByteArray path = platform::mapPath(u"C:\\Kelm\\Pdv\\Bd\\Venda.cds"_s).toUtf8();
        sqlite3* file = nullptr;
        HeaderOnDisk found;
        if (sqlite3_open_v2(path.constData(), &file, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            // Returns the first row as integers, or an empty vector if the query yields no row. A
            // NULL column reads as 0, so a sale without a signed note has size 0.
            const auto first = [&](const char* query) {
                sqlite3_stmt* statement = nullptr;
                sqlite3_prepare_v2(file, query, -1, &statement, nullptr);
                std::vector<qint64> row;
                if (sqlite3_step(statement) == SQLITE_ROW) {
                    for (int column = 0; column < sqlite3_column_count(statement); ++column)
                        row.push_back(sqlite3_column_int64(statement, column));
                }
                sqlite3_finalize(statement);
                return row;
            };
            found.revision = first("PRAGMA user_version").at(0);
            const std::vector<qint64> header = first("SELECT VEN_VLR_DINHEIRO, LENGTH(VEN_XML_GERADO) FROM PDV_VENDA");
            // Without a sale in the table the revision is kept, and cash and size stay at zero.
            if (header.size() == 2)
                found = {found.revision, Currency::fromRaw(header[0]), header[1]};
        }
        // SQLite usually hands out a handle even when opening fails, so it is closed on both
        // paths.
        sqlite3_close(file);
        return found;
    }
};

class SatClosingKey : public ClosingKey {
protected:
    SatClosingKey() : ClosingKey(shop::satMode) {}
};

TEST_F(ClosingKey, TheShortestSaleTakesACodeAndTwoKeys)
{
    openScreen();
    // The second round starts without reopening the screen, so it passes only if the first closing
    // reset the flags and the focus.
    for (size_t sales = 1; sales <= 2; ++sales) {
        cashier.enter(u"1"_s);
        cashier.expectMessage(u"HOMOLOGAÇÃO"_s);
        cashier::openPayment(cashier);
        EXPECT_TRUE(g.FechamentoEmAndamento && g.PagamentoAberto);
        cashier.press(Qt::Key_F2);

        EXPECT_EQ(authority.liveDocuments().size(), sales);
        EXPECT_FALSE(isSelling() || g.FechamentoEmAndamento || g.PagamentoAberto);
        EXPECT_EQ(cashier.focused(), u"msk_CodigoItem"_s);
    }
}

TEST_F(ClosingKey, TheTypedCashThePaymentAndTheSignedNoteAreOneCommitOnDiskBeforeTheNoteIsSent)
{
    startSale();
    scan(arroz);
    cashier::openPayment(cashier);
    cashier.type(u"50,00"_s);
    const HeaderOnDisk atKey = HeaderOnDisk::read();
    std::optional<HeaderOnDisk> atSend;
    authority.onRequest([&](const authority::Request& request) {
        // Only the first authorisation request takes the snapshot. By then cash, payment and note
        // must be on disk with the revision just one above that at the key press; separate commits
        // would raise it further.
        if (request.service == authority::Service::Authorisation && !atSend)
            atSend = HeaderOnDisk::read();
    });
    cashier.press(Qt::Key_F12);
    // The former handler refers to atSend, a local of this test, and must be replaced before that
    // goes out of scope.
    authority.onRequest([](const authority::Request&) {});

    ASSERT_EQ(authority.liveDocuments().size(), 1);
    ASSERT_TRUE(atSend);
    EXPECT_EQ(atSend->cash, 50_brl);
    EXPECT_GT(atSend->signedNoteSize, 0);
    EXPECT_EQ(atSend->revision, atKey.revision + 1);
}

TEST_F(SatClosingKey, ASilentDeviceLeavesTheKeyUsableAndTheChangeStaysOnScreen)
{
    openScreen();
    cashier.enter(u"1"_s);
    device.change([](auto& switches) { switches.unplugged = true; });
    cashier.press(Qt::Key_F12);
    cashier.expectMessage(u"SAT Desligado ou Não Responde"_s);
    device.change([](auto& switches) { switches.unplugged = false; });
    cashier::openPayment(cashier);
    cashier.type(u"25,00"_s);
    cashier.press(Qt::Key_F12);

    EXPECT_EQ(device.liveCoupons().size(), 1);
    EXPECT_EQ(cashier.text(u"lbl_Total"_s) + u' ' + total(), u"TROCO R$ 15,00"_s);
    cashier.snapshot(u"sale_change"_s, {1024, 768});
    // The change, 25,00 less 10,00, stays on screen until the next scan starts a new sale with its
    // own total.
    scan(feijao);
    EXPECT_EQ(cashier.text(u"lbl_Total"_s) + u' ' + total(), u"TOTAL R$ 8,50"_s);
}

TEST_F(ClosingKey, ASmallTipIsAnItemOnlyWhileThePaymentIsOpen)
{
    chargeTip(8_brl);
    startSale();
    scan(gorjeta);
    cashier.expectMessage(u"Configurado para Trabalhar como Gorjeta"_s);
    cashier.press(Qt::Key_Return);
    // The tip is 8% of the goods: 0,80 on 10,00, then 1,60 on 20,00. F3 has to remove it each
    // time, or the second round would start from a sale that still holds the first tip.
    for (const Currency tip : {0.8_brl, 1.6_brl}) {
        scan(arroz);
        cashier::openPayment(cashier);
        EXPECT_EQ(items().back()[ITV_CODIGO], gorjeta.code);
        EXPECT_EQ(items().back()[ITV_VLR_TOTAL], tip);
        cashier.press(Qt::Key_F3);
    }
    EXPECT_THAT(listed(), ElementsAre(Has(u"0001 - "_s + arroz.code), Has(u"0002 - "_s + arroz.code)));
    EXPECT_EQ(storedSale().items.size(), 2);
}

TEST_F(ClosingKey, ALargeTipIsASurchargeAndATipThatCameWithTheSaleStays)
{
    chargeTip(12_brl);
    startSale();
    scan(arroz);
    cashier::openPayment(cashier);
    EXPECT_EQ(header()[VEN_PERC_ACRESCIMO], 12_brl);
    EXPECT_EQ(items().size(), 1);
    cashier.press(Qt::Key_F3);

    chargeTip(8_brl);
    // This tip of 1,00 was sold as an ordinary item, so going back with F3 must leave it: 10,00 +
    // 1,00 = 11,00.
    sell(gorjeta);
    cashier::openPayment(cashier);
    cashier.press(Qt::Key_F3);
    EXPECT_EQ(total(), u"11,00"_s);
}

TEST_F(ClosingKey, TheChequeKeySaysWhyTheBackOfficeIsOutOfReach)
{
    change<data::Empresa>({}, {EMP_CAMINHO_BD_RETAGUARDA.to(root.path(u"nenhum.fdb"_s))});
    openScreen();
    cashier.press(Qt::Key_F3);
    cashier.expectMessage({});
    cashier.expectMessage(u"Caminho do BD: "_s + root.path(u"nenhum.fdb"_s));
}

} // namespace
