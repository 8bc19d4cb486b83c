// The part of `TDMXML` that repairs the sales that a cash summary counts.
#include "data/sale/registro_venda.h"
#include "data/sale/rules.h"
#include "data/tdmxml.h"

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

    /// The headers that have a row here that lacks the mark: the engine looks each header's rows up by their key.
    Where<Venda> lacking(const QString& flag) const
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

/// The sales that the release would change: a header that it changes, and a sale whose marked rows it changes. The
/// others stand as it would leave them, and are not read.
std::vector<Venda> toRelease(Store& store, const std::vector<Venda>& sales, const QString& flag)
{
    const Where<Venda> lacking =
        Marked<ItemVenda>{ITV_CODIGO_EMPRESA, ITV_CODIGO_ESTAB, ITV_NUMERO_CUPOM,
                          ITV_SERIE_CUPOM,    ITV_DT_HR_CUPOM,  ITV_EXPORTOU_BD_CENTRALIZADO}
            .lacking(flag) ||
        Marked<ParcelaVenda>{PAR_CODIGO_EMPRESA, PAR_CODIGO_ESTAB, PAR_NUMERO_VENDA,
                             PAR_SERIE_VENDA,    PAR_DT_VENDA,     PAR_EXPORTOU_BD_CENTRALIZADO}
            .lacking(flag) ||
        Marked<MultiploCartao>{MCA_CODIGO_EMPRESA, MCA_CODIGO_ESTAB, MCA_NUMERO_VENDA,
                               MCA_SERIE_VENDA,    MCA_DT_VENDA,     MCA_EXPORTOU_BD_CENTRALIZADO}
            .lacking(flag);
    // One statement for each register's sales, over the days between its first and its last: the headers come by
    // their index, and every sale of the list is among them.
    struct Span {
        DateTime first, last;
    };
    std::map<std::tuple<qint64, QString, QString>, Span> registers;
    for (const Venda& h : sales) {
        Span& span = registers
                         .try_emplace({h[VEN_CODIGO_EMPRESA], h[VEN_CODIGO_ESTAB], h[VEN_SERIE]},
                                      Span{h[VEN_DT_EMISSAO], h[VEN_DT_EMISSAO]})
                         .first->second;
        span.first = std::min(span.first, h[VEN_DT_EMISSAO]);
        span.last = std::max(span.last, h[VEN_DT_EMISSAO]);
    }
    QMultiHash<QString, Venda> unmarked;
    for (const auto& [register_, span] : registers) {
        const auto& [company, establishment, series] = register_;
        const Where<Venda> ofRegister = VEN_CODIGO_EMPRESA == company && VEN_CODIGO_ESTAB == establishment &&
                                        VEN_SERIE == series && VEN_DT_EMISSAO.between(span.first, span.last);
        for (Venda& h : store.select<Venda>(
                 {VEN_CODIGO_EMPRESA, VEN_CODIGO_ESTAB, VEN_NUMERO, VEN_SERIE, VEN_DT_EMISSAO}, ofRegister && lacking))
            unmarked.insert(h[VEN_NUMERO], std::move(h));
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
