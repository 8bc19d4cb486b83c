/*
 * Counts today's expected visitors against the venue's capacity, and creates, removes and lists a
 * sale's tickets in the back-office database. Each public function first makes sure that a
 * back-office path is known, then works in a transaction of its own. A ticket keeps no separate
 * link to its sale: it is found again by the header values copied into it, so what creation writes
 * and what the later search compares must change together.
 */
#include "data/admission.h"

#include "data/schema/upgrade.h"
#include "data/tdm.h"
#include "platform/text.h"

namespace data {

namespace {

// Calls the path selection only when the stored path is empty; the message appears when that too
// leaves it empty.
bool hasBackOfficePath(TDM& dm)
{
    if (!dm.paths().backOffice.isEmpty() || !dm.Seleciona_Caminho_Retaguarda().backOffice.isEmpty())
        return true;
    dm.environment().show(noBackOfficePath, noBackOfficePathAdvice);
    return false;
}

void reportFailure(TDM& dm, const QString& text, const DatabaseError& error)
{
    dm.environment().show(text, u"Caminho do BD: "_s + dm.paths().backOffice + u'\n' + error.message());
    dm.environment().log(u"010 - ERRO de BD: "_s + text + u' ' + error.message());
}

const QString connectionFailure = u"Erro ao realizar conexão com o Banco de Dados do Varesso."_s;

} // namespace

bool Verificar_Ingresso(TDM& dm, Currency count)
{
    // Returning false here would read as a full venue, so the missing path leaves by exception.
    if (!hasBackOfficePath(dm))
        throw Abort();
    const StationValues station = dm.station();
    const qint64 establishment = platform::toInteger(station.establishment);
    const DateTime today = dm.environment().clock->today();
    try {
        Transaction backOffice = dm.beginBackOffice();
        // A company without a configuration row is read through a blank record instead of failing.
        const qint64 capacity = backOffice.find(CON_UGE_CODIGO_EMPRESA_MASTER == station.company)
                                    .value_or(ConfiguracaoRetaguarda())[CON_QTD_MAXIMA_PESSOAS];
        const qint64 atTheGate = backOffice.count(ING_CODIGO_EMPRESA_MASTER == station.company &&
                                                  ING_CODIGO_EMPRESA == establishment && ING_DT_MOVIMENTO == today);
        const qint64 stillToCome =
            backOffice.count(INS_CODIGO_EMPRESA_MASTER == station.company && INS_CODIGO_EMPRESA == establishment &&
                             INS_DT_VISITA == today && INS_UTILIZADO != u"S"_s);
        // A capacity of 0 means no limit. With capacity 100, 60 tickets and 30 unused visits, a
        // count of 10 gives 100 and fits, while 11 does not.
        return capacity == 0 || Currency(atTheGate + stillToCome) + count <= Currency(capacity);
    } catch (const DatabaseError& error) {
        reportFailure(dm, connectionFailure, error);
        return false;
    }
}

std::optional<Ingresso> Gerar_Ingresso(TDM& dm, const Venda& sale)
{
    if (!hasBackOfficePath(dm))
        return std::nullopt;
    // The time of creation is the one value here that the sale cannot give back, so `ticketsOf`
    // does not compare it.
    const DateTime now = dm.environment().clock->now();
    Ingresso ticket;
    ticket.set(ING_CODIGO_EMPRESA_MASTER, sale[VEN_CODIGO_EMPRESA])
        .set(ING_CODIGO_EMPRESA, platform::toInteger(sale[VEN_CODIGO_ESTAB]))
        .set(ING_CUPOM_NR_SERIE_EQUIPAMENTO, sale[VEN_NR_SERIE_IMPRESSORA_FISCAL])
        .set(ING_CUPOM_NUMERO, sale[VEN_NUMERO])
        .set(ING_CUPOM_DATA, sale[VEN_DT_EMISSAO])
        .set(ING_DT_MOVIMENTO, sale[VEN_DT_EMISSAO])
        .set(ING_CODIGO_USUARIO_INC, sale[VEN_CODIGO_OPERADOR])
        .set(ING_DT_INCLUSAO, sale[VEN_DT_EMISSAO])
        .set(ING_HR_INCLUSAO, now.timeOnly());
    try {
        Transaction backOffice = dm.beginBackOffice();
        // The number is set in `ticket` itself, which the log and the caller read afterwards. A
        // failed insert leaves a gap, since a rollback does not return a generator's number.
        backOffice.insert(ticket.set(ING_NUMERO_INGRESSO, backOffice.generator(GEN_RTG_INGRESSOS_ID, 1)));
        backOffice.commit();
    } catch (const DatabaseError& error) {
        reportFailure(dm, dm.DB_VARESSO.isOnline() ? u"Erro ao Gerar o Número do Ingresso."_s : connectionFailure,
                      error);
        return std::nullopt;
    }
    dm.environment().log(u"022 - AVISO:   Gerou Ingresso no Varesso: "_s +
                         QString::number(ticket[ING_NUMERO_INGRESSO]));
    return ticket;
}

namespace {

/// The tickets that `Gerar_Ingresso` made for the sale.
Where<Ingresso> ticketsOf(const Venda& sale)
{
    // Creation wrote the issue date into three columns, and all three are compared with it.
    const DateTime day = sale[VEN_DT_EMISSAO];
    return ING_CODIGO_EMPRESA_MASTER == sale[VEN_CODIGO_EMPRESA] &&
           ING_CODIGO_EMPRESA == platform::toInteger(sale[VEN_CODIGO_ESTAB]) &&
           ING_CUPOM_NR_SERIE_EQUIPAMENTO == sale[VEN_NR_SERIE_IMPRESSORA_FISCAL] &&
           ING_CUPOM_NUMERO == sale[VEN_NUMERO] && ING_CUPOM_DATA == day && ING_DT_MOVIMENTO == day &&
           ING_CODIGO_USUARIO_INC == sale[VEN_CODIGO_OPERADOR] && ING_DT_INCLUSAO == day;
}

} // namespace

bool Excluir_Ingressos(TDM& dm, const Venda& sale)
{
    if (!hasBackOfficePath(dm))
        return false;
    Transaction backOffice = dm.beginBackOffice();
    backOffice.remove(ticketsOf(sale));
    backOffice.commit();
    return true;
}

std::optional<std::vector<Ingresso>> Ingressos_Nao_Utilizados(TDM& dm, const Venda& sale)
{
    if (!hasBackOfficePath(dm))
        return std::nullopt;
    // The temporary transaction lives until the full expression ends, so the rows are read before
    // it goes.
    return dm.beginBackOffice().select(ticketsOf(sale) && ING_HR_ENTRADA.isNull(), {ING_NUMERO_INGRESSO});
}

} // namespace data
