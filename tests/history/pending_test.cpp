// The pending counts and the give-backs done at the history's opening, among a thousand notes of other days, with the
// database's indexes and without them, as a declined upgrade leaves them.
#include "data/sale/document_state.h"
#include "data/schema/upgrade.h"
#include "data/tdm.h"
#include "history/cancellation.h"
#include "platform/text.h"
#include "shop/shop.h"

namespace {

using data::Venda;

// One note of the table below: it is inserted as a plain note of `daysAgo` days ago and then
// altered by `changes`. The fields fill in the order of declaration, so a row ending in 0, 0, 1
// adds one to `toCancel` alone.
struct Case {
    const char* what;
    int daysAgo;
    data::Changes<Venda> changes;
    /// What the counts gain: unsent, to send, to cancel.
    int unsent = 0, toSend = 0, toCancel = 0;
    /// What it still owes once the history has opened.
    QString owedAfter = {};
};

// The parameter is true to keep the indexes and false to drop them before the counting.
class PendingNotes : public testing::TestWithParam<bool>, public shop::Shop {
protected:
    // A closed note of 10,00 with its protocol and nothing owed. It must add to none of the
    // counts, since the expected sums are made from the cases alone.
    Venda note(int number, int daysAgo)
    {
        return Venda()
            .set(VEN_CODIGO_EMPRESA, g.sessao.Empresa)
            .set(VEN_CODIGO_ESTAB, g.sessao.Estabelecimento)
            .set(VEN_NUMERO, platform::IntToStrZero(number, 6))
            .set(VEN_SERIE, g.sessao.Caixa)
            .set(VEN_DT_EMISSAO, clock.today() - std::chrono::days(daysAgo))
            .set(VEN_HR_EMISSAO, clock.now())
            .set(VEN_NR_IF, g.sessao.Identificador)
            .set(VEN_TIPO, u"NFCE"_s)
            .set(VEN_TPEMIS, data::emissaoNormal)
            .set(VEN_VENDA_ENCERRADA, u"S"_s)
            .set(VEN_VLR_TOTAL, 10_brl)
            .set(VEN_VLR_DINHEIRO, 10_brl)
            .set(VEN_NR_PROTOCOLO, u"135270000"_s + QString::number(number))
            .set(VEN_IDENTIFICADOR, data::newIdentifier());
    }

    void dropTheIndexes()
    {
        // The connection is closed first because Firebird refuses to drop an index that is still
        // in use. The names come from the table's own declaration, so an index added there is
        // dropped here too.
        g.DM.Desconecta_BD();
        g.DM.write([](data::Transaction& t) {
            for (const data::Index& index : Venda::table().databaseIndexes)
                t.execute(u"DROP INDEX "_s + index.name);
        });
    }
};

TEST_P(PendingNotes, AreThoseOfTodayAmongAThousand)
{
    const QString protocol = u"135270000999"_s;
    const Case cases[] = {
        {"unsent", 0, {VEN_NR_PROTOCOLO.cleared()}, 1},
        {"unsent, past the period", 31, {VEN_NR_PROTOCOLO.cleared()}},
        {"off line, to send", 2, {VEN_NR_PROTOCOLO.cleared(), VEN_TPEMIS.to(data::emissaoOffLine)}, 1, 1},
        {"awaiting its substitution", 3, {VEN_NR_CCF.to(u"000001"_s)}, 0, 0, 1},
        {"awaiting its substitution, past the week", 8, {VEN_NR_CCF.to(u"000002"_s)}},
        {"awaiting its substitution, the copy's number after blanks", 5, {VEN_NR_CCF.to(u"    12"_s)}, 0, 0, 1},
        {"awaiting its substitution, the copy's number as written here", 6, {VEN_NR_CCF.to(u"7"_s)}, 0, 0, 1},
        {"a copy's number of blanks alone", 2, {VEN_NR_CCF.to(u"   "_s)}},
        {"given up, authorised", 1, {VEN_VENDA_CANCELADA.to(u"S"_s), VEN_ENVIO_INCERTO.to(u"S"_s)}, 0, 0, 1},
        {"given up, not authorised",
         1,
         {VEN_VENDA_CANCELADA.to(u"S"_s), VEN_ENVIO_INCERTO.to(u"S"_s), VEN_NR_PROTOCOLO.cleared()},
         1},
        {"cancelled owing its cash",
         0,
         {VEN_VENDA_CANCELADA.to(u"S"_s), VEN_A06_CHCANC.to(protocol), VEN_DEVOLUCAO.to(u"C"_s)}},
        {"cancelled owing its tickets",
         4,
         {VEN_VENDA_CANCELADA.to(u"S"_s), VEN_A06_CHCANC.to(protocol), VEN_DEVOLUCAO.to(u"I"_s)}},
        {"cancelled a year ago owing both",
         365,
         {VEN_VENDA_CANCELADA.to(u"S"_s), VEN_A06_CHCANC.to(protocol), VEN_DEVOLUCAO.to(u"CI"_s)}},
        {"cancellation asked, not answered", 0, {VEN_DEVOLUCAO.to(u"P"_s)}, 0, 0, 0, u"P"_s},
    };
    constexpr int others = 1000;
    g.DM.write([&](data::Transaction& t) {
        // Numbers 1 to 500 fall on yesterday, as (1000 - 500) / 500 = 1, and 501 to 1000 on today,
        // as 499 / 500 = 0.
        for (int number = 1; number <= others; ++number)
            t.insert(note(number, (others - number) / 500));
        int number = others;
        for (const Case& c : cases) {
            // The cases take the numbers from 001001 on, in table order. The last loop of the test
            // counts the same way, so a case can be added at any place.
            t.insert(note(++number, c.daysAgo));
            t.update(VEN_NUMERO == platform::IntToStrZero(number, 6), c.changes);
        }
    });
    if (!GetParam())
        dropTheIndexes();

    data::PendingNFCe expected;
    for (const Case& c : cases) {
        // The cases add up to 3 unsent, 1 to send and 4 to cancel; the off-line note counts both
        // as unsent and as to send.
        expected.unsent += c.unsent;
        expected.toSend += c.toSend;
        expected.toCancel += c.toCancel;
    }
    // Counted before the give-backs are completed, since that step changes the notes it settles.
    const data::PendingNFCe counted = g.DM.Verifica_NFCe_Pendentes(false).value();
    EXPECT_EQ(counted.unsent, expected.unsent);
    EXPECT_EQ(counted.toSend, expected.toSend);
    EXPECT_EQ(counted.toCancel, expected.toCancel);

    history::completeGiveBacks(g);
    int number = others;
    for (const Case& c : cases) {
        const Venda row = g.DM.read().find(VEN_NUMERO == platform::IntToStrZero(++number, 6)).value();
        // A case without `owedAfter` must end with nothing owed, even the one of 365 days ago. The
        // cancellation still without an answer keeps its P.
        EXPECT_EQ(row[VEN_DEVOLUCAO], c.owedAfter) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTheIndexes, PendingNotes, testing::Bool());

} // namespace
