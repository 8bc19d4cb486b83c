/*
 * Turns the filter's boxes and fields into the condition of a search, and adds up the rows that it
 * finds. The boxes and fields live in one Filtro that Caixas, antesDaPesquisaLocal and condition
 * change in place, so after a search it holds what was really used. For the local screen
 * antesDaPesquisaLocal comes first, then condition; totalize expects its rows in the order of
 * searchOrder. Inside condition, the steps that empty fields and untick boxes stand before the
 * steps that read them.
 */
#include "history/search.h"

#include "data/sale/document_state.h"
#include "platform/text.h"

namespace history {

using namespace data;

namespace {

// The order of Caixa is the order of marcadas, whose initial values tick the third box,
// QuebraNumeracao: moving an enumerator moves that default.
constexpr int index(Caixa caixa)
{
    return static_cast<int>(caixa);
}

} // namespace

Caixas::Caixas(Filtro& filtro, bool central, int contingencyDays, std::function<DateTime()> today)
    : filtro_(filtro), central_(central), contingencyDays_(contingencyDays), today_(std::move(today))
{
}

void Caixas::set(Caixa caixa, bool ticked)
{
    // The new state is written before the handler runs, which ends the recursion. With TodasSeries
    // ticked, ticking QuebraNumeracao unticks TodasSeries, whose handler asks for QuebraNumeracao
    // ticked: it already is, and set returns.
    bool& box = filtro_.marcadas[index(caixa)];
    if (box == ticked)
        return;
    box = ticked;
    changed(caixa, ticked);
    handle(caixa, ticked);
}

void Caixas::handle(Caixa caixa, bool ticked)
{
    using enum Caixa;
    if (central_) {
        if (caixa == TodasSeries && ticked)
            filtro_.numero.clear();
        return;
    }
    switch (caixa) {
    // totalize compares neighbouring rows without looking at their series, so the numbering check
    // and the search over every series exclude each other.
    case TodasSeries:
        set(QuebraNumeracao, !ticked);
        break;
    case QuebraNumeracao:
        if (ticked) {
            set(TodasSeries, false);
            set(NaoEnviadas, false);
        }
        break;
    case NaoEnviadas:
        if (ticked) {
            set(QuebraNumeracao, false);
            set(CancelarPorSubstituicao, false);
            set(Canceladas, false);
            set(Inutilizadas, false);
        }
        break;
    case CancelarPorSubstituicao:
        // This runs on unticking too, also when another box's handler does it: the start date
        // moves and NaoEnviadas is unticked either way. With 10 days, 20 March gives 10 March.
        filtro_.de = today_().dateOnly() - std::chrono::days(contingencyDays_);
        if (ticked)
            set(QuebraNumeracao, false);
        set(NaoEnviadas, false);
        break;
    case NaoExportadas:
    case Canceladas:
    case Contingencia:
    case Inutilizadas:
        break;
    }
}

void antesDaPesquisaLocal(Filtro& filtro, Caixas& caixas)
{
    if (!filtro.codigoOperador.trimmed().isEmpty())
        caixas.set(Caixa::QuebraNumeracao, false);
    // An operator's code has just unticked the check, and then the customer, the number and the
    // other boxes stay as they were.
    if (!filtro[Caixa::QuebraNumeracao])
        return;
    // A customer or a number would leave rows out of the sequence, and totalize would tell the
    // holes as breaks.
    filtro.codigoCliente.clear();
    filtro.numero.clear();
    for (const Caixa caixa : {Caixa::TodasSeries, Caixa::NaoExportadas, Caixa::CancelarPorSubstituicao,
                              Caixa::Canceladas, Caixa::Contingencia, Caixa::Inutilizadas, Caixa::NaoEnviadas})
        caixas.set(caixa, false);
}

void completaDatas(DateTime& de, DateTime& ate)
{
    // A lone 10 March becomes 10 March to 10 March. After this the dates are both empty or both
    // set, so the next test can look at one of them.
    if (de.isZero() != ate.isZero())
        (de.isZero() ? de : ate) = de.isZero() ? ate : de;
    if (!de.isZero() && de.dateOnly() > ate.dateOnly())
        throw platform::Error(u"A Data de Emissão \"De\" não pode ser maior que a Data de Emissão \"Até\"."_s);
}

Where<Venda> entreDatas(Where<Venda> where, DateTime de, DateTime ate)
{
    if (de.isZero())
        return where;
    // The emission date may carry a time: the last day is taken whole.
    const DateTime end = ate.dateOnly() + std::chrono::days(1);
    // From 1 to 3 March, this takes 1 March at 00:00 up to, but not including, 4 March at 00:00.
    return where && VEN_DT_EMISSAO >= de.dateOnly() && VEN_DT_EMISSAO < end;
}

namespace {

/// " Não Enviadas SEFAZ": the boxes and fields that it empties, and the notes without any protocol.
Where<Venda> naoEnviadas(Where<Venda> where, Filtro& filtro, Caixas& caixas, bool central)
{
    using enum Caixa;
    if (!central) {
        for (const Caixa caixa : {QuebraNumeracao, CancelarPorSubstituicao, Canceladas, Inutilizadas})
            caixas.set(caixa, false);
    } else {
        filtro.serie.clear();
        filtro.de = filtro.ate = {};
    }
    filtro.codigoCliente.clear();
    filtro.nomeCliente.clear();
    filtro.numero.clear();
    filtro.codigoOperador.clear();
    return where && holdsNoProtocol();
}

/// " Cancelar por Substituição": the boxes that it unticks, and the first attempts that await it.
Where<Venda> porSubstituicao(Where<Venda> where, Caixas& caixas, bool central)
{
    using enum Caixa;
    for (const Caixa caixa : {Contingencia, NaoExportadas, Canceladas, Inutilizadas})
        caixas.set(caixa, false);
    if (!central)
        caixas.set(NaoEnviadas, false);
    return where && awaitsSubstitution();
}

} // namespace

Where<Venda> condition(Filtro& filtro, Caixas& caixas, const Estacao& estacao, bool central)
{
    using enum Caixa;
    completaDatas(filtro.de, filtro.ate);
    Where<Venda> where = VEN_CODIGO_EMPRESA == estacao.empresa && VEN_CODIGO_ESTAB == estacao.estabelecimento;
    // A station without an identifier searches the whole establishment, as if TodasSeries were
    // ticked.
    if (!filtro[TodasSeries] && !estacao.identificador.isEmpty())
        where = where && VEN_NR_SERIE_IMPRESSORA_FISCAL == estacao.identificador && VEN_SERIE == estacao.caixa;

    // This empties the customer, the number and the operator before the tests on them below, so
    // none of them narrows the search for unsent notes.
    if (filtro[NaoEnviadas])
        where = naoEnviadas(where, filtro, caixas, central);
    // The central search for unsent notes has just emptied its dates and keeps them so, which
    // makes entreDatas add no limit; any other search takes the pickers' dates for empty ones.
    if (!(filtro[NaoEnviadas] && central)) {
        if (filtro.de.isZero())
            filtro.de = filtro.calendarioDe;
        if (filtro.ate.isZero())
            filtro.ate = filtro.calendarioAte;
    }
    // The boxes that this unticks are tested further down, so they must be off by then or they
    // would still narrow the search.
    if (filtro[CancelarPorSubstituicao])
        where = porSubstituicao(where, caixas, central);
    if (filtro[Contingencia])
        where = where && ofContingency();
    if (!filtro.codigoCliente.isEmpty())
        where = where && VEN_CODIGO_CLIENTE == filtro.codigoCliente;
    where = entreDatas(where, filtro.de, filtro.ate);
    if (!filtro.numero.isEmpty())
        where = where && VEN_NUMERO == filtro.numero;
    if (central && !filtro.serie.trimmed().isEmpty())
        where = where && VEN_SERIE == filtro.serie.trimmed();
    if (!filtro.codigoOperador.trimmed().isEmpty())
        where = where && VEN_CODIGO_OPERADOR == filtro.codigoOperador.trimmed();
    if (filtro[NaoExportadas])
        where = where && VEN_EXPORTOU_RETAGUARDA == u"N"_s;
    if (filtro[Canceladas])
        where = where && cancelledAtAuthority();
    if (filtro[Inutilizadas])
        where = where && voidedAtAuthority();
    return where && isNfceDocument();
}

Order<Venda> searchOrder()
{
    // totalize compares a row with the one just before it, so the rows of a series have to be
    // neighbours.
    return {VEN_CODIGO_EMPRESA, VEN_CODIGO_ESTAB, VEN_SERIE, VEN_DT_EMISSAO, VEN_NUMERO, VEN_NUMERO_PREVENDA};
}

QString Totais::listaQuebras() const
{
    QString list;
    for (const Quebra& quebra : quebras)
        list += QString::number(quebra.numero) + u';';
    return list;
}

Currency valorDoCupom(const Venda& row)
{
    // The rounded total decides, but the stored one is returned: 0.004 counts as nothing and gives
    // way to the printer's value, while 12.50 is returned as it is.
    if (row[VEN_VLR_TOTAL].rounded(2) > Currency())
        return row[VEN_VLR_TOTAL];
    return row[VEN_VLR_TOTAL_IF].rounded(2);
}

Totais totalize(const std::vector<Venda>& rows, bool checkNumbering)
{
    Totais totais;
    std::optional<qint64> previous;
    for (const Venda& row : rows) {
        const QString number = row[VEN_NUMERO].trimmed();
        if (checkNumbering && previous && !number.isEmpty() && !tookSeriesOfCancelled(row)) {
            const std::optional<qint64> value = platform::parseInteger(number);
            // When 9 follows 6, the break kept is 7, with the date of 9; 8 is not listed.
            if (value && *value != *previous + 1)
                totais.quebras.push_back({*previous + 1, row[VEN_DT_EMISSAO]});
        }
        previous = platform::parseInteger(number);
        if (!previous) {
            // The pass ends here: the totals cover the rows before this one, and the rows after it
            // are neither counted nor checked.
            totais.numeroInvalido = row[VEN_NUMERO];
            break;
        }
        // A first attempt that its off-line copy replaced is the copy's sale: the copy alone counts.
        if (const DocumentState state = documentState(row); !isCancelled(state) && !isReplaced(state)) {
            ++totais.cupons;
            totais.valor += valorDoCupom(row);
        }
    }
    return totais;
}

} // namespace history
