#include "history/search.h"

#include "data/sale/document_state.h"
#include "platform/text.h"

namespace history {

using namespace data;

namespace {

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
    if (!filtro[Caixa::QuebraNumeracao])
        return;
    filtro.codigoCliente.clear();
    filtro.numero.clear();
    for (const Caixa caixa : {Caixa::TodasSeries, Caixa::NaoExportadas, Caixa::CancelarPorSubstituicao,
                              Caixa::Canceladas, Caixa::Contingencia, Caixa::Inutilizadas, Caixa::NaoEnviadas})
        caixas.set(caixa, false);
}

Where<Venda> condition(Filtro& filtro, Caixas& caixas, const Estacao& estacao, bool central)
{
    using enum Caixa;
    if (filtro.de.isZero() != filtro.ate.isZero())
        (filtro.de.isZero() ? filtro.de : filtro.ate) = filtro.de.isZero() ? filtro.ate : filtro.de;
    if (!filtro.de.isZero() && filtro.de.dateOnly() > filtro.ate.dateOnly())
        throw platform::Error(u"A Data de Emissão \"De\" não pode ser maior que a Data de Emissão \"Até\"."_s);

    Where<Venda> where = VEN_CODIGO_EMPRESA == estacao.empresa && VEN_CODIGO_ESTAB == estacao.estabelecimento;
    if (!filtro[TodasSeries] && !estacao.identificador.isEmpty())
        where = where && VEN_NR_SERIE_IMPRESSORA_FISCAL == estacao.identificador && VEN_SERIE == estacao.caixa;

    if (filtro[NaoEnviadas]) {
        if (!central) {
            caixas.set(QuebraNumeracao, false);
            caixas.set(CancelarPorSubstituicao, false);
            caixas.set(Canceladas, false);
            caixas.set(Inutilizadas, false);
        } else {
            filtro.serie.clear();
            filtro.de = filtro.ate = {};
        }
        filtro.codigoCliente.clear();
        filtro.nomeCliente.clear();
        filtro.numero.clear();
        filtro.codigoOperador.clear();
        where = where && holdsNoProtocol();
    }
    if (!(filtro[NaoEnviadas] && central)) {
        if (filtro.de.isZero())
            filtro.de = filtro.calendarioDe;
        if (filtro.ate.isZero())
            filtro.ate = filtro.calendarioAte;
    }
    if (filtro[CancelarPorSubstituicao]) {
        caixas.set(Contingencia, false);
        caixas.set(NaoExportadas, false);
        caixas.set(Canceladas, false);
        caixas.set(Inutilizadas, false);
        if (!central)
            caixas.set(NaoEnviadas, false);
        where = where && awaitsSubstitution();
    }
    if (filtro[Contingencia])
        where = where && ofContingency();
    if (!filtro.codigoCliente.isEmpty())
        where = where && VEN_CODIGO_CLIENTE == filtro.codigoCliente;
    if (!filtro.de.isZero()) {
        // The emission date may carry a time: the last day is taken whole.
        const DateTime end = filtro.ate.dateOnly() + std::chrono::days(1);
        where = where && VEN_DT_EMISSAO >= filtro.de.dateOnly() && VEN_DT_EMISSAO < end;
    }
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
            if (value && *value != *previous + 1)
                totais.quebras.push_back({*previous + 1, row[VEN_DT_EMISSAO]});
        }
        previous = platform::parseInteger(number);
        if (!previous) {
            totais.numeroInvalido = row[VEN_NUMERO];
            break;
        }
        if (!isCancelled(documentState(row))) {
            ++totais.cupons;
            totais.valor += valorDoCupom(row);
        }
    }
    return totais;
}

Cor corDoCupom(const Venda& row)
{
    if (tookSeriesOfCancelled(row))
        return Cor::PreNFCe;
    if (isWithdrawn(row))
        return Cor::CanceladaInutilizada;
    if (row[VEN_CORTESIA].trimmed() == u"S")
        return Cor::Cortesia;
    if (isUntransmitted(row))
        return Cor::NaoEnviada;
    return Cor::Normal;
}

} // namespace history
