/*
 * Reads, writes, compares and totals a sale held as one header and five lists of child rows.
 * `Children` describes how one table's rows point to their header, and `forEachChildTable` runs
 * the same step over all five, so loading, saving and deleting share one description. Child rows
 * carry copies of the header's key columns, which `stampKeys` fills; it must run before
 * `Incluir_Venda` or `writeChanges`, since these store the rows as they stand.
 */
#include "data/sale/registro_venda.h"

#include "data/store.h"
#include "platform/text.h"

namespace data {

namespace {

/// How the rows of one table hang from a sale.
template <class R>
struct Children {
    using Row = R;
    // The list inside `RegistroVenda` that holds this table's rows; the columns below are the
    // row's copies of the header's values.
    std::vector<R> RegistroVenda::*rows;
    Column<R, qint64> company;
    Column<R, QString> establishment, number, series;
    Column<R, DateTime> date;
    Column<R, QString> station;

    // The station is left out of the condition though `stamp` writes it, so a sale's rows are
    // found whichever station they name.
    Where<R> of(const Venda& header) const
    {
        return company == header[VEN_CODIGO_EMPRESA] && establishment == header[VEN_CODIGO_ESTAB] &&
               number == header[VEN_NUMERO] && series == header[VEN_SERIE] && date == header[VEN_DT_EMISSAO];
    }

    // `stamped` is the sale as it was when last stamped, with its rows already carrying its
    // header's values. A header value that changed since goes to every row; an unchanged one goes
    // only to the rows from the first difference on. With three stamped rows, a fourth added and
    // the same header, only the fourth is written.
    void stamp(RegistroVenda& sale, const RegistroVenda& stamped) const
    {
        std::vector<R>& all = sale.*rows;
        const auto firstChanged = std::ranges::mismatch(all, stamped.*rows).in1;
        const auto copy = [&](auto to, auto from) {
            const Value& value = sale.header.values()[from.position];
            const bool isNew = value != stamped.header.values()[from.position];
            for (R& row : std::span(isNew ? all.begin() : firstChanged, all.end()))
                row.setValue(to.position, value);
        };
        copy(company, VEN_CODIGO_EMPRESA);
        copy(establishment, VEN_CODIGO_ESTAB);
        copy(number, VEN_NUMERO);
        copy(series, VEN_SERIE);
        copy(date, VEN_DT_EMISSAO);
        copy(station, VEN_NR_SERIE_IMPRESSORA_FISCAL);
    }

    // Must test the same columns as `of`: `Seleciona_Vendas` fetches by the one and assigns by the
    // other, and drops a row that no sale claims.
    bool belongs(const R& row, const Venda& header) const
    {
        return row[number] == header[VEN_NUMERO] && row[series] == header[VEN_SERIE] &&
               row[date] == header[VEN_DT_EMISSAO] && row[company] == header[VEN_CODIGO_EMPRESA] &&
               row[establishment] == header[VEN_CODIGO_ESTAB];
    }

    std::vector<R> read(Store& store, const Venda& header) const { return read(store, of(header)); }

    // Sorting by the table's key gives the rows a fixed order, on which the pairing by position in
    // `writeChangedRows` depends.
    std::vector<R> read(Store& store, const Where<R>& where) const
    {
        Order<R> byKey;
        for (const int position : R::table().key)
            byKey.push_back({clauses::sort(R::table().columns[position], false)});
        return store.select(where, byKey);
    }
};

// The visitor is called with a different type for each table, so it must be generic. This order is
// also the order of the rows in `allRows`.
void forEachChildTable(const auto& visit)
{
    visit(Children<ItemVenda>{&RegistroVenda::items, ITV_CODIGO_EMPRESA, ITV_CODIGO_ESTAB, ITV_NUMERO_CUPOM,
                              ITV_SERIE_CUPOM, ITV_DT_HR_CUPOM, ITV_NUMERO_SERIE_IF});
    visit(Children<GradeItemVenda>{&RegistroVenda::grid, GIV_CODIGO_EMPRESA, GIV_CODIGO_ESTAB, GIV_NUMERO_CUPOM,
                                   GIV_SERIE_CUPOM, GIV_DT_HR_CUPOM, GIV_NUMERO_SERIE_IF});
    visit(Children<ParcelaVenda>{&RegistroVenda::instalments, PAR_CODIGO_EMPRESA, PAR_CODIGO_ESTAB, PAR_NUMERO_VENDA,
                                 PAR_SERIE_VENDA, PAR_DT_VENDA, PAR_NUMERO_SERIE_IF});
    visit(Children<MultiploCartao>{&RegistroVenda::cards, MCA_CODIGO_EMPRESA, MCA_CODIGO_ESTAB, MCA_NUMERO_VENDA,
                                   MCA_SERIE_VENDA, MCA_DT_VENDA, MCA_NUMERO_SERIE_IF});
    visit(Children<TransacaoTEF>{&RegistroVenda::tef, TEF_CODIGO_EMPRESA, TEF_CODIGO_ESTAB, TEF_NUMERO_VENDA,
                                 TEF_SERIE_VENDA, TEF_DT_VENDA, TEF_NUMERO_SERIE_IF});
}

void removeChildren(Store& store, const Venda& header)
{
    forEachChildTable([&](const auto& children) { store.remove(children.of(header)); });
}

void insertChildren(Store& store, const RegistroVenda& sale)
{
    forEachChildTable([&](const auto& children) {
        for (const Record& row : sale.*children.rows)
            store.insert(row);
    });
}

/// Pairs the rows by position. Every old key is freed before a new one is taken, so rows may swap their keys.
template <class R>
bool writeChangedRows(Store& store, const std::vector<R>& before, const std::vector<R>& after)
{
    // Rows under a new key wait here until the loop has removed the old ones. With keys 1, 2, 3
    // before and 2, 3 after, the loop removes 1, 2 and 3, and then 2 and 3 are inserted again.
    std::vector<const R*> added;
    for (size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
        const R* old = i < before.size() ? &before[i] : nullptr;
        const R* now = i < after.size() ? &after[i] : nullptr;
        if (old && now && *old == *now)
            continue;
        if (old && now && old->hasKeyOf(*now)) {
            // A refused update ends the work at once: the waiting rows are not inserted, and
            // nothing here takes back the writes already made.
            if (!store.update(*old, *now))
                return false;
            continue;
        }
        if (old)
            store.remove(*old);
        if (now)
            added.push_back(now);
    }
    for (const R* row : added)
        store.insert(*row);
    return true;
}

bool isLive(const ItemVenda& item)
{
    return item[ITV_CANCELADO] != u"S";
}

/// Gives the rows without a counter the numbers after the highest.
template <class R>
void numberRows(std::vector<R>& rows, Column<R, qint64> counter)
{
    // Zero means no counter yet. Counters 2, 0, 0 become 2, 3, 4: existing numbers stay, and gaps
    // below the highest are not filled.
    qint64 highest = 0;
    for (const R& row : rows)
        highest = std::max(highest, row[counter]);
    for (R& row : rows) {
        if (row[counter] == 0)
            row.set(counter, ++highest);
    }
}

} // namespace

std::vector<ItemVenda> RegistroVenda::liveItems() const
{
    std::vector<ItemVenda> live;
    std::ranges::copy_if(items, std::back_inserter(live), isLive);
    return live;
}

Currency RegistroVenda::sum(Column<ItemVenda, Currency> column) const
{
    Currency total;
    for (const ItemVenda& item : items)
        total += isLive(item) ? item[column] : Currency();
    return total;
}

// Surcharges and discounts stand in columns of their own beside the item's total: 100 with a
// surcharge of 5 and a discount of 10 gives 95. Cancelled items count in none of the three sums.
Currency RegistroVenda::itemsTotal() const
{
    return sum(ITV_VLR_TOTAL) + sum(ITV_VLR_ACRESCIMO) - sum(ITV_VLR_DESCONTO);
}

bool isUndone(const TransacaoTEF& transaction)
{
    return transaction[TEF_009_STATUS].trimmed() == undoneCardStatus;
}

// Undone transactions stay in the list but add nothing.
Currency RegistroVenda::tefTotal() const
{
    Currency total;
    for (const TransacaoTEF& transaction : tef) {
        if (!isUndone(transaction))
            total += transaction[TEF_003_VLR_TOTAL];
    }
    return total;
}

// Starts after the count of all items, cancelled ones included, and goes up until the text is
// free. With "0001" and "0003" present it tries "0003", finds it taken and returns "0004".
QString RegistroVenda::nextOrderNumber() const
{
    // A removed row, or numbers closed up for a document that was then refused, can leave that number taken.
    for (qint64 number = qint64(items.size()) + 1;; ++number) {
        const QString text = platform::IntToStrZero(number, 4);
        if (std::ranges::none_of(items, [&](const ItemVenda& item) { return item[ITV_CODIGO_IMP] == text; }))
            return text;
    }
}

// Item and grid row are matched by order number within the sale; the result is a copy, so changing
// it does not change the sale.
std::optional<GradeItemVenda> RegistroVenda::gridOf(const ItemVenda& item) const
{
    const auto found =
        std::ranges::find(grid, item[ITV_CODIGO_IMP], [](const auto& row) { return row[GIV_CODIGO_IMP]; });
    return found == grid.end() ? std::nullopt : std::optional(*found);
}

bool isCourtesy(const Venda& header)
{
    return header[VEN_CORTESIA] == u"S";
}

bool isService(const ItemVenda& item)
{
    return item[ITV_CODIGO].startsWith(u'S');
}

// Three columns count as cash here, not `VEN_VLR_DINHEIRO` alone.
Currency cashOf(const Venda& header)
{
    return header[VEN_VLR_DINHEIRO] + header[VEN_VLR_CH_VISTA] + header[VEN_VLR_CH_PRE];
}

// The header is taken as given and not read again; only the child rows come from the store.
RegistroVenda Seleciona_Venda(Store& store, const Venda& header)
{
    RegistroVenda sale{header};
    forEachChildTable([&](const auto& children) { sale.*children.rows = children.read(store, header); });
    return sale;
}

// The result keeps the order of `headers`, with an entry also for a sale that has no rows. For 120
// headers the batches are 50, 50 and 20, each with one select per child table, fifteen in all.
std::vector<RegistroVenda> Seleciona_Vendas(Store& store, std::span<const Venda> headers)
{
    // A statement asks for the rows of this many sales, each found by its key, as one read of each would.
    constexpr size_t salesAStatement = 50;
    std::vector<RegistroVenda> sales;
    sales.reserve(headers.size());
    for (const Venda& header : headers)
        sales.push_back({header});
    for (size_t first = 0; first < sales.size(); first += salesAStatement) {
        const std::span<RegistroVenda> some =
            std::span(sales).subspan(first, std::min(salesAStatement, sales.size() - first));
        forEachChildTable([&](const auto& children) {
            using R = typename std::decay_t<decltype(children)>::Row;
            Where<R> any = children.of(some.front().header);
            for (const RegistroVenda& sale : some.subspan(1))
                any = any || children.of(sale.header);
            for (R& row : children.read(store, any)) {
                // The first matching sale takes the row, so a header repeated within a batch would
                // leave its second entry without rows.
                const auto owner = std::ranges::find_if(
                    some, [&](const RegistroVenda& sale) { return children.belongs(row, sale.header); });
                if (owner != some.end())
                    ((*owner).*children.rows).push_back(std::move(row));
            }
        });
    }
    return sales;
}

// Rows already stored under the same header values are removed first, so saving a sale again
// replaces its rows instead of adding to them.
void Incluir_Venda(Store& store, const RegistroVenda& sale)
{
    store.store(sale.header);
    removeChildren(store, sale.header);
    insertChildren(store, sale);
}

void Excluir_Venda(Store& store, const Venda& header)
{
    removeChildren(store, header);
    store.remove(header);
}

// The header goes first, and if its update is refused no child row is touched. False means that
// some update was refused, perhaps after other rows were written.
bool writeChanges(Store& store, const RegistroVenda& before, const RegistroVenda& after)
{
    if (!store.update(before.header, after.header))
        return false;
    // Under a new key every child row changes its key as well, so all are removed by the old
    // header and inserted from `after`, without comparing them.
    if (!before.header.hasKeyOf(after.header)) {
        removeChildren(store, before.header);
        insertChildren(store, after);
        return true;
    }
    bool isHeld = true;
    forEachChildTable([&](const auto& children) {
        // The visit cannot be broken off, so after one refusal this test skips the remaining
        // tables.
        isHeld = isHeld && writeChangedRows(store, before.*children.rows, after.*children.rows);
    });
    return isHeld;
}

std::vector<Record> allRows(const RegistroVenda& sale)
{
    std::vector<Record> rows{sale.header};
    forEachChildTable([&](const auto& children) { std::ranges::copy(sale.*children.rows, std::back_inserter(rows)); });
    return rows;
}

// Only cards and TEF transactions get counters here, each list numbered on its own within the
// sale.
void stampKeys(RegistroVenda& sale, const RegistroVenda& stamped)
{
    forEachChildTable([&](const auto& children) { children.stamp(sale, stamped); });
    numberRows(sale.cards, MCA_CONTADOR);
    numberRows(sale.tef, TEF_CONTADOR);
}

} // namespace data
