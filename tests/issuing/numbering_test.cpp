// The next sale's numbering against the notes stored in the register's period.
#include "data/schema/upgrade.h"
#include "issuing/numbering.h"
#include "platform/text.h"
#include "till.h"

namespace {

struct Stored {
    QString number;
    // Counted back from the till's clock; the case with 31 days lies outside the period, so its
    // higher number 90 is ignored.
    int daysAgo = 0;
    QString series = u"001"_s;
    bool isCancelled = false;
};

// The number given and the generator's new position are checked apart. With 000005 stored and 16
// next, F5 still gives 000016 but sets the generator back so that 6 follows.
struct Case {
    const char* what;
    std::vector<Stored> stored;
    /// The generator's next number before the F5.
    qint64 next;
    /// What the F5 gives; empty when it refuses.
    QString given;
    /// The generator's next number after it.
    qint64 nextAfter;
};

TEST(StoredNumbers, GiveTodaysNumberAtTheNextSale)
{
    // Stored numbers must be ranked by value, not as text. As text "9" would beat "000012" and
    // move the next number to 10; the case that holds both expects it to stay at 13.
    const Case cases[] = {
        {"nothing stored", {}, 1, u"000001"_s, 1},
        {"in step", {{u"000005"_s}}, 6, u"000006"_s, 6},
        {"a gap of 10 levelled", {{u"000005"_s}}, 16, u"000016"_s, 6},
        {"a gap of 11 refused", {{u"000005"_s}}, 17, {}, 17},
        {"behind the stored notes", {{u"000009"_s}}, 6, u"000006"_s, 10},
        {"a higher note past the period", {{u"000005"_s}, {u"000090"_s, 31}}, 6, u"000006"_s, 6},
        {"another register's higher note", {{u"000005"_s}, {u"000090"_s, 0, u"002"_s}}, 6, u"000006"_s, 6},
        {"a shorter number above the text", {{u"000005"_s}, {u"7"_s}}, 8, u"000008"_s, 8},
        {"a shorter number below the highest", {{u"000012"_s}, {u"9"_s}}, 13, u"000013"_s, 13},
        {"a cancelled sale's number given back", {{u"000005"_s}, {u"000006"_s, 0, u"P001"_s, true}}, 7, u"000006"_s, 6},
    };
    Till till;
    station::TG& g = till.g;
    for (const Case& c : cases) {
        // Clearing and filling in one write gives the case exactly its own notes, with nothing
        // left from the case before.
        g.DM.write([&](data::Transaction& t) {
            t.remove(data::Where<data::Venda>{});
            for (const Stored& s : c.stored) {
                t.insert(data::Venda()
                             .set(VEN_CODIGO_EMPRESA, g.sessao.Empresa)
                             .set(VEN_CODIGO_ESTAB, g.sessao.Estabelecimento)
                             .set(VEN_NUMERO, s.number)
                             .set(VEN_SERIE, s.series)
                             .set(VEN_DT_EMISSAO, till.clock.today() - std::chrono::days(s.daysAgo))
                             .set(VEN_HR_EMISSAO, till.clock.now())
                             .set(VEN_NR_IF, g.sessao.Identificador)
                             .set(VEN_TIPO, u"NFCE"_s)
                             .set(VEN_VENDA_ENCERRADA, u"S"_s)
                             .set(VEN_VENDA_CANCELADA, s.isCancelled ? u"S"_s : u"N"_s)
                             .set(VEN_IDENTIFICADOR, data::newIdentifier()));
            }
        });
        // The generator holds one less than the next number: 16 stores 15, which is 10 above note
        // 5 and passes, while 17 stores 16, a gap of 11, and is refused.
        till.nextSaleIs(c.next);
        // The message must be expected before the call, which shows it and then throws. A refusal
        // also leaves the generator where it was, at 17.
        if (c.given.isEmpty()) {
            till.prompts.expectMessage(u"não pode ser maior que 10"_s);
            EXPECT_THROW(issuing::SincronizaNumeracaoNFCe(g, false), Abort) << c.what;
        } else {
            EXPECT_EQ(issuing::SincronizaNumeracaoNFCe(g, false), c.given) << c.what;
        }
        EXPECT_EQ(g.DM.Valor_Gerador(data::GEN_VEN_CONTADOR), c.nextAfter) << c.what;
    }
}

} // namespace
