/*
 * Exercises the sales history search in three parts: the tick boxes that alter a filter when set,
 * the condition that filter and boxes yield when run on a small local store, and the totals and
 * row colours worked out from rows in memory. One builder makes a plain authorised sale, and the
 * cases override single fields of it. The store tests share a helper that makes fresh boxes on the
 * filter, selects with the condition and returns shortened numbers in the search's order.
 */
#include "data/environment.h"
#include "data/local/local_files.h"
#include "data/sale/document_state.h"
#include "data/sale/sale_look.h"
#include "history/search.h"
#include "support/support.h"

#include <functional>

using namespace data;
using namespace history;

namespace {

const DateTime today{2027, 3, 5};
const Estacao estacao{.empresa = 1, .estabelecimento = u"01"_s, .identificador = u"CAIXA1"_s, .caixa = u"001"_s};

Filtro todayOnly()
{
    Filtro filtro;
    filtro.de = filtro.ate = filtro.calendarioDe = filtro.calendarioAte = today;
    return filtro;
}

// A closed note of normal emission with key and protocol, which the plain search lists. A later
// set replaces an earlier one, so clearing VEN_NR_PROTOCOLO afterwards turns it into an unsent
// note.
Venda sale(const QString& number, const QString& series = u"001"_s, DateTime date = today)
{
    Venda row;
    row.set(VEN_CODIGO_EMPRESA, 1)
        .set(VEN_CODIGO_ESTAB, u"01"_s)
        .set(VEN_NR_SERIE_IMPRESSORA_FISCAL, u"CAIXA1"_s)
        .set(VEN_NUMERO, number)
        .set(VEN_SERIE, series)
        .set(VEN_DT_EMISSAO, date)
        .set(VEN_TIPO, u"NFCE"_s)
        .set(VEN_TPEMIS, emissaoNormal)
        .set(VEN_VENDA_ENCERRADA, u"S"_s)
        .set(VEN_A05_ID, u"3527"_s + number)
        .set(VEN_NR_PROTOCOLO, u"1352700000"_s + number)
        .set(VEN_VLR_TOTAL, 10_brl)
        .set(VEN_IDENTIFICADOR, newIdentifier());
    return row;
}

class Boxes : public testing::Test {
protected:
    Filtro filtro = todayOnly();
    std::vector<std::pair<Caixa, bool>> changes;
    // The 30 is how many days back a handler moves de, here from 5 March to 3 February. The clock
    // says nine in the morning, yet de is expected at whole days, so the time of day must not
    // reach the filter.
    Caixas caixas{filtro, false, 30, [] { return today + std::chrono::hours(9); }};

    void SetUp() override
    {
        caixas.changed = [this](Caixa caixa, bool ticked) { changes.emplace_back(caixa, ticked); };
    }
};

TEST_F(Boxes, EachChangeRunsTheHandlerOfTheBoxThatItChanged)
{
    caixas.set(Caixa::CancelarPorSubstituicao, true);
    EXPECT_FALSE(filtro[Caixa::QuebraNumeracao]);
    EXPECT_EQ(filtro.de, today - std::chrono::days(30));

    filtro.de = today;
    // The substitution is still ticked here. Its unticking runs a handler of its own, which is why
    // both boxes end up off.
    caixas.set(Caixa::NaoEnviadas, true);
    EXPECT_FALSE(filtro[Caixa::NaoEnviadas]) << "unticking the substitution unticks it again";
    EXPECT_FALSE(filtro[Caixa::CancelarPorSubstituicao]);
    EXPECT_EQ(filtro.de, today - std::chrono::days(30));

    changes.clear();
    caixas.set(Caixa::CancelarPorSubstituicao, false);
    EXPECT_TRUE(changes.empty()) << "a box set to its state runs nothing";

    caixas.set(Caixa::TodasSeries, true);
    EXPECT_FALSE(filtro[Caixa::QuebraNumeracao]);
    caixas.set(Caixa::QuebraNumeracao, true);
    EXPECT_FALSE(filtro[Caixa::TodasSeries]);
}

// With the second argument true, the substitution and the unsent box can stand ticked together and
// de stays put, unlike in the fixture above.
TEST(CentralBoxes, OnlyAllSeriesHasAHandler)
{
    Filtro filtro = todayOnly();
    filtro.numero = u"000012"_s;
    Caixas caixas{filtro, true, 30, [] { return today; }};
    caixas.set(Caixa::CancelarPorSubstituicao, true);
    caixas.set(Caixa::NaoEnviadas, true);
    EXPECT_TRUE(filtro[Caixa::CancelarPorSubstituicao] && filtro[Caixa::NaoEnviadas]);
    EXPECT_EQ(filtro.de, today);
    caixas.set(Caixa::TodasSeries, true);
    EXPECT_TRUE(filtro.numero.isEmpty());
}

/// Each box against a table of rows of this station, of another series and of the pre-sales.
class Conditions : public testing::Test {
protected:
    // Declaration order matters: the environment points at the clock, and the store is built on
    // the environment and the temporary folder. Destruction runs the other way, so the store goes
    // before its folder.
    support::TemporaryRoot root;
    support::FixedClock clock{today};
    Environment environment{.clock = &clock};
    LocalFiles store{environment, root.path(u"bd"_s), {{&Venda::table(), u"Venda"_s}}, LocalFiles::Size::Small};

    void SetUp() override
    {
        const auto add = [&](Venda row) { store.insert(row); };
        add(sale(u"000001"_s));
        add(sale(u"000002"_s).set(VEN_NR_PROTOCOLO, {}));
        add(sale(u"000003"_s).set(VEN_VENDA_CANCELADA, u"S"_s).set(VEN_A06_CHCANC, u"135270000000099"_s));
        // A filled VEN_NR_CCF brings a note under Contingencia even at normal emission. Lacking a
        // protocol, this one is unsent as well, while 000006 has its protocol and is the one
        // listed for substitution.
        add(sale(u"000004"_s).set(VEN_NR_PROTOCOLO, {}).set(VEN_NR_CCF, u"5"_s));
        add(sale(u"000005"_s).set(VEN_TPEMIS, 9).set(VEN_NR_PROTOCOLO, {}));
        add(sale(u"000006"_s).set(VEN_NR_CCF, u"7"_s));
        add(sale(u"000008"_s)
                .set(VEN_VENDA_CANCELADA, u"S"_s)
                .set(VEN_NR_PROTOCOLO, {})
                .set(VEN_NR_PROTOCOLO_INUTILIZACAO, u"135270000000098"_s));
        add(sale(u"000009"_s).set(VEN_CODIGO_CLIENTE, u"000123"_s).set(VEN_CODIGO_OPERADOR, u"07"_s));
        add(sale(u"000010"_s).set(VEN_EXPORTOU_RETAGUARDA, u"N"_s).set(VEN_DT_EMISSAO, today - std::chrono::days(3)));
        // A pre-sale without a protocol must not turn up among the unsent notes, even when all
        // series are searched.
        add(sale(u"000011"_s, u"P001"_s).set(VEN_NR_PROTOCOLO, {}));
        add(sale(u"000012"_s, u"002"_s).set(VEN_NR_SERIE_IMPRESSORA_FISCAL, u"CAIXA2"_s));
        add(sale(u"000013"_s).set(VEN_TIPO, u"SAT"_s));
        store.update<Venda>(VEN_NUMERO != u"000010"_s, {VEN_EXPORTOU_RETAGUARDA.to(u"S"_s)});
    }

    // Takes the filter by reference because the search may rewrite it, and the central test reads
    // the emptied fields afterwards. Numbers are cut to two digits, 000012 to 12, so the rows must
    // differ in those.
    QStringList numbers(Filtro& filtro, bool central = false)
    {
        Caixas caixas{filtro, central, 30, [this] { return clock.now(); }};
        QStringList found;
        for (const Venda& row : store.select(condition(filtro, caixas, estacao, central), searchOrder()))
            found += row[VEN_NUMERO].right(2);
        return found;
    }
};

TEST_F(Conditions, EachBoxListsWhatItSays)
{
    using enum Caixa;
    // 000010 is missing throughout because it is dated three days earlier. With all series, 12
    // comes before 11, since series 002 sorts ahead of P001.
    const struct {
        std::vector<Caixa> boxes;
        QStringList numbers;
    } cases[] = {
        {{}, {u"01"_s, u"02"_s, u"03"_s, u"04"_s, u"05"_s, u"06"_s, u"08"_s, u"09"_s}},
        {{TodasSeries}, {u"01"_s, u"02"_s, u"03"_s, u"04"_s, u"05"_s, u"06"_s, u"08"_s, u"09"_s, u"12"_s, u"11"_s}},
        {{NaoEnviadas}, {u"02"_s, u"04"_s, u"05"_s}},
        {{CancelarPorSubstituicao}, {u"06"_s}},
        {{Contingencia}, {u"04"_s, u"05"_s, u"06"_s}},
        {{Canceladas}, {u"03"_s}},
        {{Inutilizadas}, {u"08"_s}},
    };
    for (const auto& c : cases) {
        Filtro filtro = todayOnly();
        // Flags go straight into the array, not through Caixas::set, so no tick handler moves de
        // or clears a neighbour before the search.
        filtro.marcadas[static_cast<int>(QuebraNumeracao)] = false;
        for (const Caixa box : c.boxes)
            filtro.marcadas[static_cast<int>(box)] = true;
        EXPECT_EQ(numbers(filtro), c.numbers) << c.numbers.join(u',').toStdString();
    }
}

TEST_F(Conditions, FieldsNarrowTheSearch)
{
    Filtro filtro = todayOnly();
    filtro.codigoCliente = u"000123"_s;
    EXPECT_EQ(numbers(filtro), QStringList{u"09"_s});
    filtro = todayOnly();
    filtro.codigoOperador = u" 07 "_s;
    EXPECT_EQ(numbers(filtro), QStringList{u"09"_s});
    filtro = todayOnly();
    filtro.numero = u"000004"_s;
    EXPECT_EQ(numbers(filtro), QStringList{u"04"_s});

    filtro = todayOnly();
    filtro.de = {};
    filtro.ate = today - std::chrono::days(3);
    filtro.marcadas[static_cast<int>(Caixa::NaoExportadas)] = true;
    EXPECT_EQ(numbers(filtro), QStringList{u"10"_s}) << "an empty De takes the other date";

    filtro = todayOnly();
    filtro.de = today + std::chrono::days(1);
    EXPECT_THROW(numbers(filtro), platform::Error);
}

// The typed number and series would leave 000001 at most, so finding the unsent notes proves that
// both are dropped. 000002 is moved back to 5 December to show that the dates are dropped too.
TEST_F(Conditions, TheCentralSearchOfUnsentNotesTakesEveryDateAndSeries)
{
    Filtro filtro = todayOnly();
    filtro.serie = u"001"_s;
    filtro.numero = u"000001"_s;
    filtro.marcadas[static_cast<int>(Caixa::TodasSeries)] = true;
    filtro.marcadas[static_cast<int>(Caixa::NaoEnviadas)] = true;
    store.update<Venda>(VEN_NUMERO == u"000002"_s, {VEN_DT_EMISSAO.to(today - std::chrono::days(90))});
    EXPECT_EQ(numbers(filtro, true), (QStringList{u"02"_s, u"04"_s, u"05"_s}));
    EXPECT_TRUE(filtro.numero.isEmpty() && filtro.serie.isEmpty());

    // Without the unsent box a typed series holds, even though all series is ticked.
    filtro = todayOnly();
    filtro.marcadas[static_cast<int>(Caixa::TodasSeries)] = true;
    filtro.serie = u"002"_s;
    EXPECT_EQ(numbers(filtro, true), QStringList{u"12"_s});
}

TEST(Totals, CountTheSalesThatStandAndTheBreaksInTheirNumbering)
{
    std::vector<Venda> rows{sale(u"000005"_s), sale(u"000006"_s),
                            sale(u"000009"_s, u"001"_s, today + std::chrono::days(1)), sale(u"000010"_s)};
    // The cancelled sale leaves the count and the sum, but 6 keeps its place in the numbering;
    // otherwise the gap would start there and not at 7.
    rows[1].set(VEN_VENDA_CANCELADA, u"S"_s);
    // The sum becomes 10 + 10 + 4.567 = 24.567, rounded to 24.57.
    rows[3].set(VEN_VLR_TOTAL, 0_brl).set(VEN_VLR_TOTAL_IF, 4.567_brl);
    Totais totais = totalize(rows, true);
    EXPECT_EQ(totais.cupons, 3);
    EXPECT_EQ(totais.valor, 24.57_brl) << "a total of nothing counts the printer's";
    ASSERT_EQ(totais.quebras.size(), 1u);
    EXPECT_EQ(totais.listaQuebras(), u"7;"_s);
    EXPECT_EQ(totais.quebras[0].data, today + std::chrono::days(1)) << "dated as the number after the gap";
    EXPECT_TRUE(totalize(rows, false).quebras.empty());

    // The order becomes 5, the pre-sale's 40, 6, 9, 10, 8. Number 6 is measured against 40, so 41
    // is reported; 9 after 6 gives 7, and the step back from 10 to 8 gives 11.
    rows.insert(rows.begin() + 1, sale(u"000040"_s, u"P001"_s));
    rows.push_back(sale(u"000008"_s));
    EXPECT_EQ(totalize(rows, true).listaQuebras(), u"41;7;11;"_s)
        << "a pre-sale is not checked, but the next number is checked against it; any other step is a gap";

    // Just 5 and the pre-sale come before it, hence the count of 2.
    rows.insert(rows.begin() + 2, sale(u"0000X1"_s));
    totais = totalize(rows, true);
    EXPECT_EQ(totais.numeroInvalido, u"0000X1"_s);
    EXPECT_EQ(totais.cupons, 2) << "the pass ends at the number that is not one";
}

// VEN_NR_CCF of 000009 holds 10, the number of its copy without leading zeros. The sum is 23.89 +
// 8.99 = 32.88; counting the first attempt too would give 41.87.
TEST(Totals, AFirstAttemptReplacedByItsCopyIsListedButNotCounted)
{
    // A standing sale, a first attempt 000009 and its off-line copy 000010.
    std::vector<Venda> rows{sale(u"000008"_s).set(VEN_VLR_TOTAL, 23.89_brl),
                            sale(u"000009"_s).set(VEN_VLR_TOTAL, 8.99_brl).set(VEN_NR_CCF, u"10"_s),
                            sale(u"000010"_s).set(VEN_VLR_TOTAL, 8.99_brl).set(VEN_TPEMIS, emissaoOffLine)};
    const struct {
        const char* what;
        std::function<void(Venda&)> change;
    } cases[] = {
        {"never authorised", [](Venda& first) { first.set(VEN_NR_PROTOCOLO, {}); }},
        {"authorised after all", [](Venda&) {}},
        {"voided",
         [](Venda& first) {
             first.set(VEN_NR_PROTOCOLO, {})
                 .set(VEN_VENDA_CANCELADA, u"S"_s)
                 .set(VEN_NR_PROTOCOLO_INUTILIZACAO, u"1"_s);
         }},
    };
    for (const auto& c : cases) {
        std::vector<Venda> listed = rows;
        c.change(listed[1]);
        const Totais totais = totalize(listed, true);
        EXPECT_EQ(totais.cupons, 2) << c.what;
        EXPECT_EQ(totais.valor, 32.88_brl) << c.what;
        EXPECT_TRUE(totais.quebras.empty()) << c.what << ": its number still counts in the series";
    }
}

// Several rows fit more than one look, and the expected one shows which rule is asked first: the
// P001 series wins over a cancellation, a cancellation protocol over courtesy, and courtesy over a
// missing protocol. A cancelled flag with no protocol of any kind is highlighted, but once the key
// is missing the row looks normal.
TEST(Colours, TheFirstMatchDecides)
{
    const struct {
        Venda row;
        SaleLook look;
    } cases[] = {
        {sale(u"000001"_s), SaleLook::Normal},
        {sale(u"000001"_s, u"P001"_s).set(VEN_VENDA_CANCELADA, u"S"_s).set(VEN_A06_CHCANC, u"1"_s),
         SaleLook::PreDocument},
        {sale(u"000001"_s).set(VEN_VENDA_CANCELADA, u"S"_s).set(VEN_A06_CHCANC, u"1"_s).set(VEN_CORTESIA, u"S"_s),
         SaleLook::Cancelled},
        {sale(u"000001"_s)
             .set(VEN_VENDA_CANCELADA, u"S"_s)
             .set(VEN_NR_PROTOCOLO, {})
             .set(VEN_NR_PROTOCOLO_INUTILIZACAO, u"1"_s),
         SaleLook::Cancelled},
        {sale(u"000001"_s).set(VEN_CORTESIA, u"S"_s).set(VEN_NR_PROTOCOLO, {}), SaleLook::Courtesy},
        {sale(u"000001"_s).set(VEN_VENDA_CANCELADA, u"S"_s).set(VEN_NR_PROTOCOLO, {}), SaleLook::Highlighted},
        {sale(u"000001"_s).set(VEN_VENDA_CANCELADA, u"S"_s).set(VEN_A05_ID, {}).set(VEN_A06_CHCANC, u"1"_s),
         SaleLook::Normal},
    };
    for (const auto& c : cases)
        EXPECT_EQ(saleLook(c.row, SaleList::NfceHistory), c.look) << static_cast<int>(c.look);
}

} // namespace
