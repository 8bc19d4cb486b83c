/*
 * Turns the SAT screen's filter into one database condition and gives the order of the rows found.
 * The condition starts from the company and establishment, and each filled field or ticked box
 * joins a further clause with "and", so an empty field narrows nothing. The caller's filter is
 * changed on the way, because missing dates are completed in it.
 */
#include "history/sat/sat_search.h"

#include "data/sale/document_state.h"

namespace history {

using namespace data;

Where<Venda> conditionSAT(FiltroSAT& filtro, const Estacao& estacao)
{
    completaDatas(filtro.de, filtro.ate);

    // The device is chosen in three steps. With all SATs ticked there is no clause; a combo text
    // "A1-02" asks for printer "A1" in any series; an empty combo takes this station's
    // identification together with its register as the series. A station without identification
    // adds no clause.
    Where<Venda> where = VEN_CODIGO_EMPRESA == estacao.empresa && VEN_CODIGO_ESTAB == estacao.estabelecimento;
    const QString impressora = filtro.impressora.trimmed();
    if (!filtro.todosSATs) {
        if (!impressora.isEmpty())
            where = where && VEN_NR_SERIE_IMPRESSORA_FISCAL == impressora.section(u'-', 0, 0);
        else if (!estacao.identificador.isEmpty())
            where = where && VEN_NR_SERIE_IMPRESSORA_FISCAL == estacao.identificador && VEN_SERIE == estacao.caixa;
    }
    if (!filtro.codigoCliente.trimmed().isEmpty())
        where = where && VEN_CODIGO_CLIENTE == filtro.codigoCliente.trimmed();
    where = entreDatas(where, filtro.de, filtro.ate);
    // The match is exact text, so the caller must pass the number already padded.
    if (!filtro.numero.trimmed().isEmpty())
        where = where && VEN_NUMERO == filtro.numero.trimmed();
    if (!filtro.codigoOperador.trimmed().isEmpty())
        where = where && VEN_CODIGO_OPERADOR == filtro.codigoOperador.trimmed();
    if (filtro.naoExportados)
        where = where && VEN_EXPORTOU_RETAGUARDA == u"N"_s;
    if (filtro.finalizadosComDiferenca) {
        // Two columns of the same row: no value of the operator's reaches this text.
        const Where<Venda> differs{Clause{u"VEN_VLR_TOTAL <> VEN_VLR_TOTAL_IF"_s, {}}};
        where = where && differs && !isCancelled();
    }
    if (filtro.zerados)
        where = where && VEN_VLR_TOTAL == Currency() && !isCancelled();
    // The two boxes above ask for sales that are not cancelled, so this one ticked along with
    // either finds nothing.
    if (filtro.cancelados)
        where = where && isCancelled();
    // Joined whatever the filter holds, so other kinds of document in the same table stay out.
    return where && isSatDocument();
}

Order<Venda> searchOrderSAT()
{
    // The pre-sale number comes last and orders rows that share series, date and number.
    return {VEN_CODIGO_EMPRESA, VEN_CODIGO_ESTAB, VEN_SERIE, VEN_DT_EMISSAO, VEN_NUMERO, VEN_NUMERO_PREVENDA};
}

CorSAT corDoCupomSAT(const Venda& row)
{
    if (!hasKey(row))
        return CorSAT::PreCupom;
    if (isCancelled(documentState(row)))
        return CorSAT::Cancelado;
    if (row[VEN_CORTESIA].trimmed() == u"S")
        return CorSAT::Cortesia;
    if (row[VEN_VLR_TOTAL].rounded(2) != row[VEN_VLR_TOTAL_IF].rounded(2))
        return CorSAT::FinalizadoComDiferenca;
    return CorSAT::Normal;
}

} // namespace history
