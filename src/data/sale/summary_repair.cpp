// The part of `TDMXML` that repairs the sales that a cash summary counts.
#include "data/sale/registro_venda.h"
#include "data/sale/rules.h"
#include "data/tdmxml.h"
#include "platform/text.h"

#include <QMultiHash>

#include <map>

namespace data {

namespace {

/// How the rows that the release marks hang from a sale.
template <class R>
struct Marked {
    Column<R, qint64> company;
    Column<R, QString> establishment, number, series;
    Column<R, DateTime> date;
    Column<R, QString> mark;

    /// The rows of these sales that lack the mark.
    Count lacking(std::span<const Venda> sales, const QString& flag) const
    {
        std::vector<Where<R>> each;
        for (const Venda& h : sales)
            each.push_back(company == h[VEN_CODIGO_EMPRESA] && establishment == h[VEN_CODIGO_ESTAB] &&
                           number == h[VEN_NUMERO] && series == h[VEN_SERIE] && date == h[VEN_DT_EMISSAO]);
        return Count::of(anyOf(each) && mark != flag);
    }

    /// The headers that have a row here that lacks the mark: the engine looks each header's rows up by their key.
    Where<Venda> lackingUnder(const QString& flag) const
    {
        const Clause lacks = (mark != flag).clause;
        QStringList same;
        for (const auto& [row, header] : {std::pair{company.info(), VEN_CODIGO_EMPRESA.info()},
                                          {establishment.info(), VEN_CODIGO_ESTAB.info()},
                                          {number.info(), VEN_NUMERO.info()},
                                          {series.info(), VEN_SERIE.info()},
                                          {date.info(), VEN_DT_EMISSAO.info()}})
            same += row.sqlName() + u" = "_s + header.sqlName();
        return {{u"EXISTS (SELECT 1 FROM %1 WHERE %2 AND %3)"_s.arg(R::table().name, same.join(u" AND "_s), lacks.sql),
                 lacks.values}};
    }
};

/// The counts of `Marked::lacking`, group after group. The condition's text is written once and bound again for each
/// later group whose values it writes alike: only the values change from one group of as many sales to the next.
template <class R>
class Lacking {
public:
    Lacking(Marked<R> marked, QString flag) : marked_(marked), flag_(std::move(flag)) {}

    Count of(std::span<const Venda> sales)
    {
        std::vector<clauses::Written> forms;
        Values values;
        const auto bind = [&](const ColumnInfo& column, Comparison how, Value value) {
            const clauses::Written form = clauses::writtenAs(column, how, value);
            forms.push_back(form);
            if (form != clauses::Written::Constant)
                values.push_back(std::move(value));
        };
        for (const Venda& h : sales) {
            bind(marked_.company.info(), Comparison::Equal, h[VEN_CODIGO_EMPRESA]);
            bind(marked_.establishment.info(), Comparison::Equal, h[VEN_CODIGO_ESTAB]);
            bind(marked_.number.info(), Comparison::Equal, h[VEN_NUMERO]);
            bind(marked_.series.info(), Comparison::Equal, h[VEN_SERIE]);
            bind(marked_.date.info(), Comparison::Equal, h[VEN_DT_EMISSAO]);
        }
        bind(marked_.mark.info(), Comparison::Different, flag_);
        if (forms != forms_) {
            Count written = marked_.lacking(sales, flag_);
            text_ = written.where.sql;
            forms_ = std::move(forms);
            return written;
        }
        return {&R::table(), {text_, std::move(values)}, {}};
    }

private:
    Marked<R> marked_;
    QString flag_;
    QString text_;
    /// How each value of the group that `text_` was written for is written, in the order of its values.
    std::vector<clauses::Written> forms_;
};

const Marked<ItemVenda> items{ITV_CODIGO_EMPRESA, ITV_CODIGO_ESTAB, ITV_NUMERO_CUPOM,
                              ITV_SERIE_CUPOM,    ITV_DT_HR_CUPOM,  ITV_EXPORTOU_BD_CENTRALIZADO};
const Marked<ParcelaVenda> instalments{PAR_CODIGO_EMPRESA, PAR_CODIGO_ESTAB, PAR_NUMERO_VENDA,
                                       PAR_SERIE_VENDA,    PAR_DT_VENDA,     PAR_EXPORTOU_BD_CENTRALIZADO};
const Marked<MultiploCartao> cards{MCA_CODIGO_EMPRESA, MCA_CODIGO_ESTAB, MCA_NUMERO_VENDA,
                                   MCA_SERIE_VENDA,    MCA_DT_VENDA,     MCA_EXPORTOU_BD_CENTRALIZADO};

/// Whether the sales of one register's day, sorted by number, hold at least half of the numbers between their first
/// and their last: only numbers of one width sort as they count.
bool isDense(const std::vector<Venda>& sales)
{
    const QString& first = sales.front()[VEN_NUMERO];
    const QString& last = sales.back()[VEN_NUMERO];
    const std::optional<qint64> low = platform::parseInteger(first), high = platform::parseInteger(last);
    return low && high &&
           std::ranges::all_of(sales, [&](const Venda& h) { return h[VEN_NUMERO].size() == first.size(); }) &&
           qint64(sales.size()) * 2 >= *high - *low + 1;
}

/// The sales that the release would change: a header that it changes, and a sale whose marked rows it changes. The
/// others stand as it would leave them, and are not read.
std::vector<Venda> toRelease(Store& store, const std::vector<Venda>& sales, const QString& flag)
{
    std::map<std::tuple<qint64, QString, QString, DateTime>, std::vector<Venda>> days;
    for (const Venda& h : sales)
        days[{h[VEN_CODIGO_EMPRESA], h[VEN_CODIGO_ESTAB], h[VEN_SERIE], h[VEN_DT_EMISSAO]}].push_back(h);
    QMultiHash<QString, Venda> unmarked;
    std::vector<Venda> scattered;
    const Where<Venda> lacking = items.lackingUnder(flag) || instalments.lackingUnder(flag) || cards.lackingUnder(flag);
    for (auto& [day, some] : days) {
        std::ranges::sort(some, {}, [](const Venda& h) { return h[VEN_NUMERO]; });
        if (!isDense(some)) {
            scattered.insert(scattered.end(), some.begin(), some.end());
            continue;
        }
        // Most of the register's sales of the day, such as a summary counts: one statement asks their headers, by
        // their index, which of them have a row without the mark, each looked up by its key.
        const auto& [company, establishment, series, date] = day;
        const Where<Venda> ofDay = VEN_CODIGO_EMPRESA == company && VEN_CODIGO_ESTAB == establishment &&
                                   VEN_SERIE == series && VEN_DT_EMISSAO == date &&
                                   VEN_NUMERO.between(some.front()[VEN_NUMERO], some.back()[VEN_NUMERO]);
        for (Venda& h : store.select<Venda>(
                 {VEN_CODIGO_EMPRESA, VEN_CODIGO_ESTAB, VEN_NUMERO, VEN_SERIE, VEN_DT_EMISSAO}, ofDay && lacking))
            unmarked.insert(h[VEN_NUMERO], std::move(h));
    }
    // A few sales of a day among many others are counted by their keys instead, which reads their rows alone. The
    // engine checks each row that it reads against every sale of the count, so a count's cost grows with the square
    // of its sales: ten a count cost less than half of what fifty did.
    constexpr size_t salesACount = 10;
    Lacking<ItemVenda> itemsOf(items, flag);
    Lacking<ParcelaVenda> instalmentsOf(instalments, flag);
    Lacking<MultiploCartao> cardsOf(cards, flag);
    for (size_t first = 0; first < scattered.size(); first += salesACount) {
        const std::span<const Venda> some =
            std::span(scattered).subspan(first, std::min(salesACount, scattered.size() - first));
        // The three tables' rows of these sales in one statement.
        const std::vector<qint64> counted = store.tally({itemsOf.of(some), instalmentsOf.of(some), cardsOf.of(some)});
        if (std::ranges::any_of(counted, [](qint64 count) { return count > 0; })) {
            for (const Venda& h : some)
                unmarked.insert(h[VEN_NUMERO], h);
        }
    }
    std::vector<Venda> changing;
    std::ranges::copy_if(sales, std::back_inserter(changing), [&](const Venda& header) {
        const auto [first, last] = unmarked.equal_range(header[VEN_NUMERO]);
        return headerNeedsRelease(header, flag) ||
               std::any_of(first, last, [&](const Venda& row) { return row.hasKeyOf(header); });
    });
    return changing;
}

} // namespace

bool TDMXML::repairSummarySales(const std::vector<Venda>& sales, const QString& flag, bool* wrote)
{
    if (wrote)
        *wrote = false;
    if (sales.empty())
        return true;
    try {
        const std::vector<Venda> local = vendaAtual.localHeaders();
        bool isAnyRecomputed = false;
        std::vector<Venda> stored;
        for (const Venda& header : sales) {
            if (std::ranges::none_of(local, [&](const Venda& row) { return row.hasKeyOf(header); }))
                stored.push_back(header);
        }
        // Found by reads that write nothing; a write transaction only for what is to be written.
        const std::vector<Venda> changing = [&] {
            Transaction reading = dm_.read();
            return toRelease(reading, stored, flag);
        }();
        if (!changing.empty()) {
            dm_.write([&](Transaction& database) {
                isAnyRecomputed = false;
                for (const RegistroVenda& before : Seleciona_Vendas(database, changing)) {
                    RegistroVenda after = before;
                    isAnyRecomputed = LiberarVendaBanco(after, flag) || isAnyRecomputed;
                    if (after != before) {
                        writeChanges(database, before, after);
                        if (wrote)
                            *wrote = true;
                    }
                }
            });
        }
        if (isAnyRecomputed)
            dm_.environment().log(
                u"022 - AVISO:  Recalculou o Vlr. Itens, Vlr Total na função Liberar_Venda_Retaguarda"_s);
        return true;
    } catch (const platform::Error& error) {
        dm_.environment().log(u"015 - ERRO ao Liberar Venda para Retaguarda "_s + error.message());
        return false;
    }
}

} // namespace data
