/*
 * Turns pre-sale rows and typed text into a listed name and a list position, without touching a
 * window or a database. The number searches of rowFound rely on isNamedBy, so a caller can repeat
 * the same test on the row it was given.
 */
#include "dialogs/pre_sale_rows.h"

namespace dialogs {
namespace {

const QString finalConsumer = u"099000"_s;

} // namespace

QString listedName(const data::PreVenda& row, const std::optional<QString>& registeredName)
{
    if (row[PRE_CODIGO_CLIENTE] != finalConsumer)
        return registeredName.value_or(row[PRE_NOME_CLIENTE]);
    // A lone "." counts as no name. The trimmed copy serves only this test; a real name is
    // returned as stored.
    const QString name = row[PRE_NOME_CLIENTE].trimmed();
    return name.isEmpty() || name == u"." ? u"CONSUMIDOR FINAL"_s : row[PRE_NOME_CLIENTE];
}

bool isNamedBy(const data::PreVenda& row, PreSaleSearch by, const QString& typed)
{
    if (by != PreSaleSearch::PreSaleNumber && by != PreSaleSearch::DavNumber)
        return false;
    const auto number = data::typedPreSaleNumber(typed);
    const QString kind = by == PreSaleSearch::DavNumber ? u"DAV"_s : u"PRV"_s;
    return number && data::preSaleNumberText(row[PRE_NUMERO_PREVENDA_DAV]) == *number &&
           row[PRE_TIPO_REGISTRO].trimmed().compare(kind, Qt::CaseInsensitive) == 0;
}

std::optional<int> rowFound(const std::vector<data::PreVenda>& rows, PreSaleSearch by, const QString& typed)
{
    if (typed.isEmpty())
        return 0;
    if (by == PreSaleSearch::PreSaleNumber || by == PreSaleSearch::DavNumber) {
        if (!data::typedPreSaleNumber(typed))
            return std::nullopt;
        const auto at =
            std::ranges::find_if(rows, [&](const data::PreVenda& row) { return isNamedBy(row, by, typed); });
        // 0 means either a match in the first row or no match at all; isNamedBy on that row tells
        // them apart.
        return at == rows.end() ? 0 : static_cast<int>(at - rows.begin());
    }
    const auto key = [&](const data::PreVenda& row) {
        return (by == PreSaleSearch::Name ? row[PRE_NOME_CLIENTE] : row[PRE_NR_COMANDA]).trimmed().toUpper();
    };
    int found = 0;
    std::optional<QString> best;
    // The rows need not be sorted by the key: the smallest key at or after the text wins, and the
    // earliest row among equals. With CARLA, ANA, BRUNO, typing "B" gives 2, while "D" leaves 0.
    for (int position = 0; position < std::ssize(rows); ++position) {
        const QString value = key(rows[static_cast<size_t>(position)]);
        if (value >= typed && (!best || value < *best)) {
            best = value;
            found = position;
        }
    }
    return found;
}

} // namespace dialogs
