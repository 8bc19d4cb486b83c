/*
 * Checks how typed text is turned into an item code and into an entry of a product's grid. Both
 * functions are called directly with tables of cases, without a screen. The first depends on two
 * station settings, the second on the list of sizes it is handed.
 */
#include "sale/items/entry.h"
#include "sale/items/rules.h"
#include "station/settings.h"

namespace sale {
namespace {

TEST(TypedEntry, SpecialCharactersGoOnlyWhereTheStationForbidsThemAndReadsNoSerialPort)
{
    const struct {
        bool allows, hasSerialReader;
        QString typed, code;
    } cases[] = {
        {false, false, u" 789-1000/12 "_s, u"789100012"_s},
        {false, false, u"€ 12"_s, u"C 12"_s},
        {false, false, u" \"-\" "_s, u""_s},
        {true, false, u" 789-1000/12 "_s, u"789-1000/12"_s},
        {false, true, u" 789-1000/12 "_s, u"789-1000/12"_s},
    };
    // Characters are removed just where both flags are false. The outer blanks go in each case, a
    // euro sign becomes C, and a text of nothing but quotes and a hyphen ends up empty.
    for (const auto& c : cases) {
        station::ConfiguracaoPDV config;
        config.PermiteCaracterEspecial = c.allows;
        config.LeitorLigadoNaSerial = c.hasSerialReader;
        EXPECT_EQ(typedCode(config, c.typed), c.code) << c.typed.toStdString() << c.allows << c.hasSerialReader;
    }
}

TEST(TypedEntry, AGridTakesOnlyOneOfItsEntries)
{
    std::vector<data::ItemTipoGrade> sizes;
    for (const QString& number : {u"P"_s, u" M "_s, u"GG"_s})
        sizes.push_back(data::ItemTipoGrade().set(ITG_NUMERACAO, number));
    // Flattens the three outcomes into one text: a refusal with its message, an accepted empty
    // choice, or the entry taken.
    const auto numberOf = [](const auto& choice) {
        const auto* entry = std::get_if<std::optional<data::ItemTipoGrade>>(&choice);
        return !entry ? u"refused: "_s + std::get<QString>(choice) : *entry ? (**entry)[ITG_NUMERACAO] : u"none"_s;
    };
    const struct {
        bool hasEntries;
        QString typed, taken;
    } cases[] = {
        {true, u"m"_s, u" M "_s},
        {true, u" gg "_s, u"GG"_s},
        {true, u"G"_s, u"refused: Númeração não encontrada."_s},
        {true, u"  "_s, u"refused: A Númeração deve ser informada."_s},
        {false, u""_s, u"none"_s},
        {false, u"M"_s, u"refused: Númeração não encontrada."_s},
    };
    // Case and outer blanks are ignored when matching, but the entry comes back as stored, so m
    // gives " M ". G does not match GG. An empty text is accepted just where the grid has no
    // entries.
    for (const auto& c : cases)
        EXPECT_EQ(numberOf(typedGridEntry(c.hasEntries ? sizes : std::vector<data::ItemTipoGrade>(), c.typed)), c.taken)
            << c.typed.toStdString();
}

} // namespace
} // namespace sale
