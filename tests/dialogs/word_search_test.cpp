// A product looked up by the words of its name: the word index must find what reading every name finds.
#include "data/local/sqlite_store.h"
#include "dialogs/searches.h"
#include "platform/text.h"
#include "shop/shop.h"

namespace {

using namespace dialogs;
using namespace demo;

// Runs queries through findProducts() and checks the codes, and their order, against a plain
// reading of the rows in memory. expectFoundAsByReading() reads the rows stored at that moment, so
// it is called again after grow() or a change of names.
class WordSearch : public shop::Shop, public testing::Test {
protected:
    /// The products of the shop, and 200,000 more named as the generated ones, some with accents.
    void grow()
    {
        // Read before the rebuild, because the callback below puts these rows into the new file
        // itself, ahead of the generated ones.
        std::vector<data::Produto> named = g.DMXML.CDS_ITENS.select();
        g.DMXML.CDS_ITENS.file.rebuild(data::Produto::table(), u"grown"_s, [&](data::Store& file) {
            for (const data::Produto& row : named)
                file.insert(row);
            // One statement makes all the generated rows, numbered by I. 199905 leaves 0 by 3 and
            // 1 by 4, so it becomes BOLO DE LIMÃO 199905, which the query `bolo de limão 1999`
            // must find. Bala, in mixed case, makes the search fold case.
            static_cast<data::SqliteStore&>(file).change(
                data::Produto::table(),
                {u"WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 200000) "
                 "INSERT INTO PDV_ITENSRESUMIDO (ITR_CODIGO_EMPRESA, ITR_CODIGO_ESTAB, ITR_CODIGO, ITR_DESCRICAO) "
                 "SELECT ?, ?, 'G' || I, CASE I % 3 WHEN 0 THEN 'BOLO' WHEN 1 THEN 'Bala' ELSE 'TORTA' END || ' DE ' "
                 "|| "
                 "CASE I % 4 WHEN 0 THEN 'MORANGO' WHEN 1 THEN 'LIMÃO' WHEN 2 THEN 'MAÇÃ' ELSE 'MEL' END || ' ' || I "
                 "FROM N"_s,
                 {qint64(empresa), estabelecimento}});
        });
    }

    /// Those that start with the text, then those that hold each of its words, each group by name.
    QStringList expected(const QString& typed, const std::vector<data::Produto>& rows)
    {
        const QStringList words = platform::removeAccents(typed.simplified().toUpper()).split(u' ');
        std::vector<data::Produto> holding;
        for (const data::Produto& row : rows) {
            const QString name = platform::removeAccents(row[ITR_DESCRICAO]).toUpper();
            if (row[ITR_CODIGO_ESTAB] == estabelecimento && row[ITR_ATIVO] != u"N" &&
                std::ranges::all_of(words, [&](const QString& word) { return name.contains(word); }))
                holding.push_back(row);
        }
        // This order decides which rows survive the cut to mostRows, the next sort only how they
        // are listed. They differ on accents: here Ç comes after Z, there it counts as C. Names
        // that become equal keep this first order, as the sort is stable.
        std::ranges::stable_sort(holding, {}, [](const data::Produto& row) { return row[ITR_DESCRICAO].toUpper(); });
        holding.resize(std::min<size_t>(holding.size(), mostRows));
        std::ranges::stable_sort(holding, {},
                                 [](const data::Produto& row) { return platform::removeAccents(row[ITR_DESCRICAO]); });

        QStringList codes;
        // The group that starts with the text is taken from the indexed search itself; the group
        // worked out here follows it, without repeats and up to mostRows codes in all.
        for (const QStringList& row : findProducts(g, typed, Depth::Indexed))
            codes += row.front();
        for (const data::Produto& row : holding) {
            if (codes.size() < mostRows && !codes.contains(row[ITR_CODIGO]))
                codes += row[ITR_CODIGO];
        }
        return codes;
    }

    void expectFoundAsByReading(const QStringList& queries)
    {
        const std::vector<data::Produto> rows = g.DMXML.CDS_ITENS.select();
        for (const QString& typed : queries) {
            QStringList codes;
            for (const QStringList& row : findProducts(g, typed, Depth::Anywhere))
                codes += row.front();
            EXPECT_EQ(codes, expected(typed, rows)) << typed;
        }
    }
};

// Plain and accented spellings, pieces from the middle of a word and two-letter ones. The quotes
// are ordinary characters to expected(), so the search may not read them as syntax of its own.
const QStringList queries{
    u"carioca"_s,  u"feijão car"_s,         u"feijao"_s,     u"MAÇÃ"_s, u"orang"_s, u"ao"_s,   u"de mel 1"_s,
    u"limao 19"_s, u"bolo de limão 1999"_s, u"moído café"_s, u"to"_s,   u"xyz"_s,   u"\"ca"_s, u"a\"b\"c"_s,
};

TEST_F(WordSearch, FindsWhatReadingEveryNameFindsInTheSmallAndTheLargeShop)
{
    expectFoundAsByReading(queries);
    EXPECT_EQ(findProducts(g, u"carioca"_s, Depth::Anywhere).size(), 1);
    grow();
    expectFoundAsByReading(queries);
    // One generated name in four has MORANGO, 50,000 in all, with the text inside the word, so the
    // list must stop at mostRows.
    EXPECT_EQ(findProducts(g, u"orang"_s, Depth::Anywhere).size(), mostRows);
}

TEST_F(WordSearch, FollowsTheNamesThatARefreshChanges)
{
    changeProduct(produto::feijao, {ITR_DESCRICAO.to(u"FEIJÃO PRETO 1KG"_s)});
    changeProduct(produto::arroz, {ITR_DESCRICAO.to(u"ARROZ CARIOCA"_s)});
    expectFoundAsByReading({u"carioca"_s, u"preto"_s, u"feijão"_s});
    EXPECT_EQ(findProducts(g, u"carioca"_s, Depth::Anywhere).front().front(), produto::arroz.code);

    // Stored again under its key, the row leaves the index with its old name.
    data::Produto banana = g.DMXML.product(produto::banana.code).value();
    g.DMXML.CDS_ITENS.store(banana.set(ITR_DESCRICAO, u"BANANA NANICA KG"_s));
    expectFoundAsByReading({u"prata"_s, u"nanica"_s, u"banana"_s});
}

} // namespace
