/*
 * Finds the cash movements of a period and turns them into text for a grid. `ListaMovimentos`
 * checks the filter, brings the database up to date and only then queries it. `titulosMovimentos`
 * and `textosMovimento` both walk the table `colunas`, which keeps each title over its own text.
 */
#include "cash/listing.h"

#include "data/tdmxml.h"
#include "platform/number_format.h"
#include "station/tg.h"

namespace cash {

using namespace data;

namespace {

// `texto` is a plain function pointer, so a lambda in the table may not capture anything.
struct Coluna {
    QString titulo;
    QString (*texto)(const SangriaSuprimento&);
};

// The column is a template argument, so each use is a function of its own whose address fits
// `Coluna::texto`.
template <auto column>
QString text(const SangriaSuprimento& row)
{
    return row[column];
}

template <auto column>
QString money(const SangriaSuprimento& row)
{
    return platform::formatDecimal(row[column]);
}

// Positions count outside this table: the listing screen lays out columns 8 to 18, the amounts, by
// number and reads the type from column 0. Moving or inserting a column before the last amount
// means changing those numbers too.
const Coluna colunas[] = {
    {u"Tipo"_s, text<SAN_TIPO>},
    {u"COO"_s, text<SAN_NUMERO_COO>},
    {u"Caixa"_s, text<SAN_NUMERO_SERIE_IF>},
    {u"Emissão"_s, [](const SangriaSuprimento& row) { return row[SAN_DT_EMISSAO].dateText(); }},
    {u"Hora"_s, [](const SangriaSuprimento& row) { return row[SAN_HR_EMISSAO].timeText(); }},
    {u"Operador"_s, text<SAN_NOME_OPERADOR>},
    {u"Gerente"_s, text<SAN_NOME_GERENTE>},
    {u"Motivo"_s, text<SAN_MOTIVO>},
    {u"Valor Total"_s, money<SAN_VALOR>},
    {u"Vlr. Dinheiro"_s, money<SAN_VLR_DINHEIRO>},
    {u"Vlr. CH a Vista"_s, money<SAN_VLR_CH_VISTA>},
    {u"Vlr. CH Pré"_s, money<SAN_VLR_CH_PRE>},
    {u"Vlr. Cartão"_s, money<SAN_VLR_CARTAO>},
    {u"Vlr. Cartão Prazo"_s, money<SAN_VLR_CARTAO_PRAZO>},
    {u"Vlr. Ticket/Outros"_s, money<SAN_VLR_TICKET>},
    {u"Vlr. Vale Frete"_s, money<SAN_VLR_VALE_FRETE>},
    {u"Vlr. Promissória"_s, money<SAN_VLR_PROMISSORIO>},
    {u"Vlr. Boleto"_s, money<SAN_VLR_BOLETO>},
    {u"Vlr. Conta Corrente"_s, money<SAN_VLR_CONTA_CORRENTE>},
    {u"COO Dinheiro"_s, text<SAN_NUMERO_COO_DINHEIRO>},
    {u"COO CH Vista"_s, text<SAN_NUMERO_COO_CHEQUE_VISTA>},
    {u"COO Cartão"_s, text<SAN_NUMERO_COO_CARTAO>},
    {u"COO Ticket/Outros"_s, text<SAN_NUMERO_COO_TICKET>},
    {u"COO Vale Frete"_s, text<SAN_NUMERO_COO_VALE_FRETE>},
    {u"COO CH Pré"_s, text<SAN_NUMERO_COO_CHEQUE_PRE>},
    {u"COO Promissória"_s, text<SAN_NUMERO_COO_PROMISSORIA>},
    {u"COO Cartão Prazo"_s, text<SAN_NUMERO_COO_CARTAO_PRAZO>},
    {u"COO Conta Corrente"_s, text<SAN_NUMERO_COO_CONTA_CORRENTE>},
    {u"COO Boleto"_s, text<SAN_NUMERO_COO_BOLETO>},
    {u"Contador"_s, [](const SangriaSuprimento& row) { return QString::number(row[SAN_CONTADOR]); }},
    {u"Turo"_s, text<SAN_TURNO>},
    {u"Impressora"_s, text<SAN_NUMERO_IF>},
    {u"Estab"_s, text<SAN_CODIGO_ESTAB>},
    {u"Empresa"_s, [](const SangriaSuprimento& row) { return QString::number(row[SAN_CODIGO_EMPRESA]); }},
};

} // namespace

// `recusado` is written only on a refusal. A caller that tells a refusal from a failed query by it
// must set it to `Nenhum` beforehand.
std::optional<std::vector<SangriaSuprimento>> ListaMovimentos(station::TG& g, const FiltroMovimentos& filtro,
                                                              CampoFiltro* recusado)
{
    const auto refuse = [&](const QString& message, CampoFiltro campo) {
        g.prompts.ExibeMensagemSimples(message);
        if (recusado)
            *recusado = campo;
        return std::nullopt;
    };
    if (filtro.de.isZero() || filtro.ate.isZero())
        return refuse(u"Informe uma data válida."_s, CampoFiltro::Data);
    // Equal dates pass and list that single day.
    if (filtro.ate < filtro.de)
        return refuse(u"A Data Inicial não pode ser maior que a Data Final"_s, CampoFiltro::Data);
    if (!filtro.sangria && !filtro.suprimento)
        return refuse(u"O Tipo deve ser informado"_s, CampoFiltro::Tipo);
    // Outside the `try` below, which turns only the query's own failure into a message.
    g.DMXML.Atualiza_Retaguarda();
    g.DM.Verifica_Vendas_Nao_Exportadas(true);
    // The time of day is dropped from both ends, so the bounds are whole dates.
    Where<SangriaSuprimento> where = SAN_DT_EMISSAO.between(filtro.de.dateOnly(), filtro.ate.dateOnly());
    // With one box ticked the type must match it: only `sangria` gives "SAN". With both ticked the
    // type is still tested, which keeps rows of other types out.
    if (!filtro.sangria || !filtro.suprimento)
        where = where && SAN_TIPO == (filtro.sangria ? u"SAN"_s : u"SUP"_s);
    else
        where = where && (SAN_TIPO == u"SAN"_s || SAN_TIPO == u"SUP"_s);
    try {
        // Within a day "SAN" sorts before "SUP", so withdrawals come before floats, each by
        // number.
        return g.DM.read().select(where, {SAN_DT_EMISSAO, SAN_TIPO, SAN_NUMERO_COO});
    } catch (const platform::Error& error) {
        g.prompts.ExibeMensagem(error.message());
        return std::nullopt;
    }
}

QStringList titulosMovimentos()
{
    QStringList titles;
    for (const Coluna& coluna : colunas)
        titles += coluna.titulo;
    return titles;
}

QStringList textosMovimento(const SangriaSuprimento& movimento)
{
    QStringList texts;
    for (const Coluna& coluna : colunas)
        texts += coluna.texto(movimento);
    return texts;
}

} // namespace cash
