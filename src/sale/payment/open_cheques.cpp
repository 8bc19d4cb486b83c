/*
 * Looks up the unpaid cheques of a CPF or CNPJ and the configured cheque limit in the back office,
 * and tallies the cheques found. Both lookups go through ExecutaSQL, which opens a transaction for
 * each call and turns database errors into platform::Error. summarise works on the list alone,
 * without the database.
 */
#include "sale/payment/open_cheques.h"

#include "data/tdm.h"
#include "platform/documents.h"
#include "platform/text.h"
#include "station/tg.h"

namespace sale {

using namespace platform::firebird;

namespace {

// A failed connection is shown in a box and then thrown; a failed query is only thrown. The
// optional lets the transaction start inside its own try block and still live for the query.
std::vector<Values> ExecutaSQL(station::TG& g, const QString& sql, const Values& parameters)
{
    const auto failed = [&sql](const DatabaseError& error) {
        return platform::Error(
            u"Erro ao realizar a seguinte instrução SQL : \n\n\"%1\"\n\n%2"_s.arg(sql, error.message()));
    };
    std::optional<data::Transaction> backOffice;
    try {
        backOffice.emplace(g.DM.beginBackOffice());
    } catch (const DatabaseError& error) {
        g.prompts.ExibeMensagemSimples(u"Erro ao tentar conectar com o Servidor de Banco de Dados"_s);
        throw failed(error);
    }
    try {
        return backOffice->query(sql, parameters);
    } catch (const DatabaseError& error) {
        throw failed(error);
    }
}

} // namespace

/// The back office may hold the document with its punctuation or without.
std::vector<OpenCheque> openCheques(station::TG& g, const QString& document)
{
    // IS DISTINCT FROM keeps rows whose flag is NULL, which a plain <> would drop. The inner join
    // on the bank leaves out instalments without one.
    const QString sql =
        u"SELECT CRE_CODIGO_EMPRESA, CRE_NR_DOCUMENTO, PCR_PARCELA, BAN_CODIGO_BANCO, PCR_NR_CONTA_CHEQUE, "
        "PCR_NOME_EMITENTE_CHEQUE, CRE_DT_EMISSAO, PCR_DT_PRORROGACAO, PCR_VLR_PARCELA, PCR_CHEQUE_DEVOLVIDO "
        "FROM RTG_CONTAARECEBER "
        "INNER JOIN RTG_PARCELACONTAARECEBER ON PCR_CODIGO_CONTAARECEBER = CRE_PK_CONTAARECEBER "
        "INNER JOIN RTG_BANCO ON PCR_CODIGO_BANCO = BAN_PK_BANCO "
        "WHERE PCR_CNPJ_CIC_CHEQUE IN (?, ?) AND PCR_VLR_SALDO > 0 AND PCR_OCULTAR_TITULO_ARECEBER IS DISTINCT FROM "
        "'S' "
        "ORDER BY PCR_DT_PRORROGACAO"_s;
    std::vector<OpenCheque> cheques;
    for (const Values& row :
         ExecutaSQL(g, sql, {platform::SomenteNumeros(document), platform::formatCpfCnpj(document)})) {
        // Values are taken by position, so the SELECT list and the order of the fields in
        // OpenCheque have to change together.
        cheques.push_back({asText(row[0]), asText(row[1]), asText(row[2]), asText(row[3]), asText(row[4]),
                           asText(row[5]), asDateTime(row[6]), asDateTime(row[7]), asCurrency(row[8]),
                           asText(row[9]) == u"S"});
    }
    return cheques;
}

Currency chequeLimit(station::TG& g)
{
    const auto rows = ExecutaSQL(
        g, u"SELECT CON_SCR_VLR_MAXIMO_CHEQUE_CPF FROM RTG_CONFIGURACAO WHERE CON_UGE_CODIGO_EMPRESA_MASTER = ?"_s,
        {g.sessao.Empresa});
    // No configuration row for the company gives a limit of zero.
    return rows.empty() ? Currency() : asCurrency(rows.front().front());
}

// A cheque due today is still to be received. Returned ones are counted a second time, on top of
// their due group: with 100 due yesterday and a returned 50 due today, overdue is 100, to receive
// 50, total 150 and returned 50.
ChequeSummary summarise(const std::vector<OpenCheque>& cheques, DateTime today)
{
    ChequeSummary summary;
    for (const OpenCheque& cheque : cheques) {
        const auto addTo = [&](ChequeTally& tally) {
            ++tally.count;
            tally.value += cheque.value;
        };
        addTo(cheque.due < today ? summary.overdue : summary.toReceive);
        addTo(summary.total);
        if (cheque.isReturned)
            addTo(summary.returned);
        // The first issuer that is not blank stays; later names do not replace it.
        summary.issuer = platform::orIfBlank(summary.issuer, cheque.issuer);
    }
    return summary;
}

} // namespace sale
