// The part of `TDMXML` that repairs the sales that a cash summary counts.
#include "data/sale/registro_venda.h"
#include "data/sale/rules.h"
#include "data/tdmxml.h"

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

/// The sales that the release would change: a header that it changes, and every sale of a few whose marked rows it
/// changes. The others stand as it would leave them, and are not read.
std::vector<Venda> toRelease(Store& store, const std::vector<Venda>& sales, const QString& flag)
{
    // The engine checks each row that it reads against every sale of the count, so a count's cost grows with the
    // square of its sales: ten a count cost less than half of what fifty did.
    constexpr size_t salesACount = 10;
    Lacking<ItemVenda> items({ITV_CODIGO_EMPRESA, ITV_CODIGO_ESTAB, ITV_NUMERO_CUPOM, ITV_SERIE_CUPOM, ITV_DT_HR_CUPOM,
                              ITV_EXPORTOU_BD_CENTRALIZADO},
                             flag);
    Lacking<ParcelaVenda> instalments({PAR_CODIGO_EMPRESA, PAR_CODIGO_ESTAB, PAR_NUMERO_VENDA, PAR_SERIE_VENDA,
                                       PAR_DT_VENDA, PAR_EXPORTOU_BD_CENTRALIZADO},
                                      flag);
    Lacking<MultiploCartao> cards({MCA_CODIGO_EMPRESA, MCA_CODIGO_ESTAB, MCA_NUMERO_VENDA, MCA_SERIE_VENDA,
                                   MCA_DT_VENDA, MCA_EXPORTOU_BD_CENTRALIZADO},
                                  flag);
    std::vector<Venda> changing;
    for (size_t first = 0; first < sales.size(); first += salesACount) {
        const std::span<const Venda> some =
            std::span(sales).subspan(first, std::min(salesACount, sales.size() - first));
        // The three tables' rows of these sales in one statement.
        const std::vector<qint64> unmarked = store.tally({items.of(some), instalments.of(some), cards.of(some)});
        const bool rowsChange = std::ranges::any_of(unmarked, [](qint64 count) { return count > 0; });
        std::ranges::copy_if(some, std::back_inserter(changing),
                             [&](const Venda& header) { return rowsChange || headerNeedsRelease(header, flag); });
    }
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
