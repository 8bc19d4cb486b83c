/*
 * Builds the cash summary of a period: reads the sales that match a filter, sorts them into
 * classes, adds up their payment means and formats the result as captioned lines. `Localizar`
 * drives the search: it checks the codes and the filter, makes a pass over the database, has the
 * counted sales repaired, and makes a second pass if that changed anything. A pass gathers its
 * lookups and movement sums in a `Fontes`, and `resume` does the arithmetic from that and the
 * headers. The caption functions at the end work on the finished `Resumo`.
 */
#include "cash/summary.h"

#include "data/sale/document_state.h"
#include "data/schema/sale_rows.h"
#include "data/tdmxml.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "station/access.h"
#include "station/tg.h"

#include <QHash>

namespace cash {

using namespace data;
using platform::formatDecimal;
using station::TG;

namespace {

/// A bound of the hour window: none when empty or at midnight.
std::optional<QTime> boundOf(const QString& text)
{
    // Text that does not parse also gives no bound. Midnight as an upper bound would otherwise
    // shut out nearly the whole last day.
    const std::optional<DateTime> parsed = DateTime::parse(text.trimmed());
    if (!parsed || parsed->time() == QTime(0, 0))
        return std::nullopt;
    return parsed->time();
}

bool isWithinHours(const Venda& header, const FiltroResumo& filtro)
{
    // Both hours must be filled for either to count. They trim the first and the last day, not
    // each day: from 08:00 on the 1st to 12:00 on the 3rd, a sale at 23:00 on the 2nd is in, one
    // at 07:59 on the 1st is out, and one at 12:00:00 on the 3rd is still in.
    if (filtro.deHora.trimmed().isEmpty() || filtro.ateHora.trimmed().isEmpty())
        return true;
    const QDate day = header[VEN_DT_EMISSAO].date();
    const QTime time = header[VEN_HR_EMISSAO].time();
    const std::optional<QTime> from = boundOf(filtro.deHora), to = boundOf(filtro.ateHora);
    if (from && day == filtro.de.date() && time < *from)
        return false;
    return !(to && day == filtro.ate.date() && time > *to);
}

// The mark on the header assigns the whole card amount to one side. With any other mark the split
// comes from `fontes.cartoes`, and its two parts are added as they come, without being matched
// against `cupom.cartao`; with no such source neither side grows.
void splitCards(CupomResumo& cupom, Resumo& resumo, const Fontes& fontes)
{
    if (cupom.cartao.isZero())
        return;
    const QString kind = cupom.header[VEN_OPERACAO_CARTAO];
    if (kind == u"CR") {
        resumo.credito += cupom.cartao;
    } else if (kind == u"DV" || kind == u"DP") {
        resumo.debito += cupom.cartao;
    } else if (fontes.cartoes) {
        const DivisaoCartao split = fontes.cartoes(cupom.header);
        resumo.credito += split.credito;
        resumo.debito += split.debito;
    }
}

CupomResumo copied(const Venda& header, const Fontes& fontes)
{
    CupomResumo cupom{header};
    cupom.cartao = header[VEN_VLR_CARTAO] + header[VEN_VLR_CARTAO_POS];
    // The current-account amount goes to one of two fields, never to both, so a courtesy does not
    // also appear as customer credit.
    if (header[VEN_CORTESIA] == u"S")
        cupom.cortesia = header[VEN_VLR_CONTA_CORRENTE];
    else
        cupom.contaCorrente = header[VEN_VLR_CONTA_CORRENTE];
    const QString code = header[VEN_CODIGO_CLIENTE];
    const QString stored = header[VEN_NOME_CLIENTE].trimmed();
    // Code 099000 is the unnamed consumer: the name typed on the sale is kept, and a blank or a
    // lone dot becomes the fixed text. For other codes the name stored on the sale is ignored in
    // favour of the lookup.
    if (code != u"099000")
        cupom.nomeCliente = fontes.nomeCliente ? fontes.nomeCliente(code) : QString();
    else
        cupom.nomeCliente = stored.isEmpty() || stored == u"." ? u"CONSUMIDOR FINAL"_s : stored;
    return cupom;
}

// Card, current account and courtesy come from `cupom`, where `copied` has already worked them
// out; the rest comes straight from the header. Call it once per sale, after `copied`.
void addCounted(Resumo& resumo, const CupomResumo& cupom)
{
    const Venda& h = cupom.header;
    resumo.dinheiro += h[VEN_VLR_DINHEIRO];
    resumo.troco += h[VEN_VLR_TROCO];
    resumo.chVista += h[VEN_VLR_CH_VISTA];
    resumo.chPre += h[VEN_VLR_CH_PRE];
    resumo.cartao += cupom.cartao;
    resumo.ticket += h[VEN_VLR_TICKET];
    resumo.boleto += h[VEN_VLR_BOLETO];
    resumo.promissoria += h[VEN_VLR_PROMISSORIA];
    resumo.contaCorrente += cupom.contaCorrente;
    resumo.cortesia += cupom.cortesia;
    resumo.valeFrete += h[VEN_VLR_VALE_FRETE];
    resumo.bruto += h[VEN_VLR_ITENS];
    resumo.acrescimos += h[VEN_VLR_ACRESCIMO];
    resumo.descontos += h[VEN_VLR_DESCONTO];
    resumo.liquido += h[VEN_VLR_TOTAL];
}

// Picks the wording for the fiscal mode of the session.
QString q(const TG& g, QStringView nfce, QStringView sat)
{
    return (isNfceSummary(g) ? nfce : sat).toString();
}

// A blank field adds no condition. The hours are left out here: `resume` applies them afterwards,
// sale by sale, through `isWithinHours`.
Where<Venda> salesOf(const TG& g, const FiltroResumo& filtro)
{
    Where<Venda> where = VEN_CODIGO_EMPRESA == g.sessao.Empresa && VEN_CODIGO_ESTAB == g.sessao.Estabelecimento;
    const auto add = [&](const QString& value, Column<Venda, QString> column) {
        if (!value.trimmed().isEmpty())
            where = where && column == value.trimmed();
    };
    add(filtro.cliente, VEN_CODIGO_CLIENTE);
    add(filtro.caixa, VEN_SERIE);
    add(filtro.turno, VEN_TURNO);
    add(filtro.operador, VEN_CODIGO_OPERADOR);
    // Testing `de` alone is enough after `normalizaFiltro`, which leaves both dates set or both
    // empty.
    if (!filtro.de.isZero())
        where = where && VEN_DT_EMISSAO.between(filtro.de.dateOnly(), filtro.ate.dateOnly());
    return where;
}

// Must name the same sales for which `splitCards` asks `fontes.cartoes`. A sale left out here has
// no rows read, and its card amount would then count as neither credit nor debit.
bool splitsByItsRows(const Venda& header)
{
    const QString kind = header[VEN_OPERACAO_CARTAO];
    return !(header[VEN_VLR_CARTAO] + header[VEN_VLR_CARTAO_POS]).isZero() && kind != u"CR" && kind != u"DV" &&
           kind != u"DP";
}

/// The rows of each of these sales that `rowsOf` names, in `order` within each sale, read many sales a statement:
/// of their columns, `columns` alone.
template <class R>
std::vector<std::vector<R>> rowsOfEach(Transaction& database, const std::vector<Venda>& headers,
                                       const Picks<R>& columns, const std::function<Where<R>(const Venda&)>& rowsOf,
                                       const std::function<bool(const R&, const Venda&)>& belongs,
                                       const Order<R>& order)
{
    // Keeps the joined condition of a statement bounded: 120 sales take three statements, with 50,
    // 50 and 20 conditions. With no sales, no statement runs.
    constexpr size_t salesAStatement = 50;
    std::vector<std::vector<R>> rows(headers.size());
    for (size_t first = 0; first < headers.size(); first += salesAStatement) {
        const size_t last = std::min(first + salesAStatement, headers.size());
        std::vector<Where<R>> each;
        for (size_t i = first; i < last; ++i)
            each.push_back(rowsOf(headers[i]));
        // The answer mixes the rows of the whole batch, and `belongs` hands each one back to its
        // sale. It must therefore compare the same keys as `rowsOf`, using fields present in
        // `columns`. Appending in the order read is what keeps `order` within each sale.
        for (const R& row : database.select(columns, anyOf(each), order)) {
            for (size_t i = first; i < last; ++i) {
                if (belongs(row, headers[i]))
                    rows[i].push_back(row);
            }
        }
    }
    return rows;
}

/// How the card rows of each sale split its card amount between credit and debit, for the sales that it rests on.
class CardRows {
public:
    CardRows(Transaction& database, const std::vector<Venda>& sales)
    {
        // The position of a sale in `headers_` is also its position in `cards_` and
        // `transactions_`, and `places_` finds it by key. Nothing may reorder `headers_` once the
        // rows are read.
        std::ranges::copy_if(sales, std::back_inserter(headers_), splitsByItsRows);
        for (size_t sale = 0; sale < headers_.size(); ++sale)
            places_.insert(keyOf(headers_[sale]), sale);
        cards_ = rowsOfEach<MultiploCartao>(
            database, headers_,
            {MCA_CODIGO_EMPRESA, MCA_CODIGO_ESTAB, MCA_NUMERO_VENDA, MCA_SERIE_VENDA, MCA_DT_VENDA, MCA_DEBITO_CREDITO,
             MCA_VALOR},
            [](const Venda& h) {
                return MCA_CODIGO_EMPRESA == h[VEN_CODIGO_EMPRESA] && MCA_CODIGO_ESTAB == h[VEN_CODIGO_ESTAB] &&
                       MCA_NUMERO_VENDA == h[VEN_NUMERO] && MCA_SERIE_VENDA == h[VEN_SERIE] &&
                       MCA_DT_VENDA == h[VEN_DT_EMISSAO].dateOnly();
            },
            [](const MultiploCartao& row, const Venda& h) {
                return row[MCA_NUMERO_VENDA] == h[VEN_NUMERO] && row[MCA_SERIE_VENDA] == h[VEN_SERIE] &&
                       row[MCA_DT_VENDA] == h[VEN_DT_EMISSAO].dateOnly() &&
                       row[MCA_CODIGO_EMPRESA] == h[VEN_CODIGO_EMPRESA] && row[MCA_CODIGO_ESTAB] == h[VEN_CODIGO_ESTAB];
            },
            {MCA_TIPO_CARTAO, MCA_CONTADOR, MCA_NUMERO_SERIE_IF});
        transactions_ = rowsOfEach<TransacaoTEF>(
            database, headers_,
            {TEF_CODIGO_EMPRESA, TEF_CODIGO_ESTAB, TEF_NUMERO_VENDA, TEF_SERIE_VENDA, TEF_DT_VENDA, TEF_DEBITO_CREDITO,
             TEF_003_VLR_TOTAL},
            [](const Venda& h) {
                // Undone transactions are shut out by the statement itself. The matching function
                // below does not look at the status, which is not among the columns read.
                return TEF_CODIGO_EMPRESA == h[VEN_CODIGO_EMPRESA] && TEF_CODIGO_ESTAB == h[VEN_CODIGO_ESTAB] &&
                       TEF_NUMERO_VENDA == h[VEN_NUMERO] && TEF_SERIE_VENDA == h[VEN_SERIE] &&
                       TEF_DT_VENDA == h[VEN_DT_EMISSAO].dateOnly() && TEF_009_STATUS != data::undoneCardStatus;
            },
            [](const TransacaoTEF& row, const Venda& h) {
                return row[TEF_NUMERO_VENDA] == h[VEN_NUMERO] && row[TEF_SERIE_VENDA] == h[VEN_SERIE] &&
                       row[TEF_DT_VENDA] == h[VEN_DT_EMISSAO].dateOnly() &&
                       row[TEF_CODIGO_EMPRESA] == h[VEN_CODIGO_EMPRESA] && row[TEF_CODIGO_ESTAB] == h[VEN_CODIGO_ESTAB];
            },
            {TEF_013_CODIGO_AUTORIZACAO, TEF_NUMERO_SERIE_IF});
    }

    DivisaoCartao operator()(const Venda& h) const
    {
        DivisaoCartao split;
        // A sale that does not rest on its rows was not kept by the constructor and gets a zero
        // split.
        const auto found = places_.constFind(keyOf(h));
        if (found == places_.cend())
            return split;
        const size_t sale = *found;
        const auto add = [&](const QString& mark, Currency value) {
            if (mark == u"CR")
                split.credito += value;
            else if (mark == u"DV" || mark == u"DP")
                split.debito += value;
        };
        // A blank mark on the first row discards the rows of that table.
        const std::vector<MultiploCartao>& cards = cards_[sale];
        if (!cards.empty() && !cards.front()[MCA_DEBITO_CREDITO].isEmpty()) {
            for (const MultiploCartao& card : cards)
                add(card[MCA_DEBITO_CREDITO], card[MCA_VALOR]);
        }
        // The two tables add up rather than replace one another: a card row CR of 30 and a
        // transaction DV of 20 give credit 30 and debit 20. Which row comes first, and so whether
        // a table counts, depends on the sort orders given in the constructor.
        const std::vector<TransacaoTEF>& transactions = transactions_[sale];
        if (!transactions.empty() && !transactions.front()[TEF_DEBITO_CREDITO].isEmpty()) {
            for (const TransacaoTEF& transaction : transactions)
                add(transaction[TEF_DEBITO_CREDITO], transaction[TEF_003_VLR_TOTAL]);
        }
        return split;
    }

private:
    static QString keyOf(const Venda& h)
    {
        // The separators keep neighbouring fields apart: without them, 1 followed by 23 and 12
        // followed by 3 would give the same key.
        return QString::number(h[VEN_CODIGO_EMPRESA]) + u'|' + h[VEN_CODIGO_ESTAB] + u'|' + h[VEN_NUMERO] + u'|' +
               h[VEN_SERIE] + u'|' + QString::number(h[VEN_DT_EMISSAO].raw());
    }

    std::vector<Venda> headers_;
    QHash<QString, size_t> places_;
    std::vector<std::vector<MultiploCartao>> cards_;
    std::vector<std::vector<TransacaoTEF>> transactions_;
};

/// What the summary sums, shows and sorts its sales by, what the repair checks on a header, and what tells the class
/// and the look of each: of a header's two hundred columns, the search reads these alone.
const std::vector<Picked<Venda>>& summaryColumns()
{
    // Built on the first call and shared afterwards. A header column newly used by `resume`,
    // `CardRows` or the sorting has to be added here unless `stateColumns` already brings it.
    static const std::vector<Picked<Venda>> columns = [] {
        std::vector<Picked<Venda>> read = stateColumns();
        for (const Picked<Venda> column : std::initializer_list<Picked<Venda>>{
                 VEN_HR_EMISSAO,         VEN_TURNO,          VEN_CODIGO_OPERADOR,
                 VEN_CODIGO_CLIENTE,     VEN_NOME_CLIENTE,   VEN_VLR_DINHEIRO,
                 VEN_VLR_TROCO,          VEN_VLR_CH_VISTA,   VEN_VLR_CH_PRE,
                 VEN_VLR_CARTAO,         VEN_VLR_CARTAO_POS, VEN_OPERACAO_CARTAO,
                 VEN_VLR_TICKET,         VEN_VLR_BOLETO,     VEN_VLR_PROMISSORIA,
                 VEN_VLR_CONTA_CORRENTE, VEN_VLR_VALE_FRETE, VEN_VLR_ITENS,
                 VEN_VLR_ACRESCIMO,      VEN_VLR_DESCONTO,   VEN_EXPORTOU_BD_CENTRALIZADO})
            read.push_back(column);
        return read;
    }();
    return columns;
}

/// One pass: nothing after a message when the database fails.
std::optional<Resumo> pass(TG& g, const FiltroResumo& filtro)
{
    try {
        // Declared inside the try block, so it is destroyed before the handler shows the error
        // message.
        station::Waiting waiting(g.prompts, u"Aguarde! Pesquisando dados..."_s);
        Transaction database = g.DM.read();
        const std::vector<Venda> vendas =
            database.select(summaryColumns(), salesOf(g, filtro),
                            {VEN_CODIGO_EMPRESA, VEN_CODIGO_ESTAB, VEN_SERIE, VEN_DT_EMISSAO, VEN_NUMERO});
        // The movements are narrowed by operator and dates alone. Customer, register, shift and
        // hours restrict the sales but leave these sums as they are.
        Where<SangriaSuprimento> movements =
            SAN_CODIGO_EMPRESA == g.sessao.Empresa && SAN_CODIGO_ESTAB == g.sessao.Estabelecimento;
        if (!filtro.operador.trimmed().isEmpty())
            movements = movements && SAN_CODIGO_OPERADOR == filtro.operador.trimmed();
        if (!filtro.de.isZero())
            movements = movements && SAN_DT_EMISSAO.between(filtro.de.dateOnly(), filtro.ate.dateOnly());
        const CardRows cards(database, vendas);
        // Remembers each name for the length of the pass, so a customer with many sales is
        // searched once. An unknown code is remembered too, with an empty name.
        QHash<QString, QString> names;
        // The name lookup holds references to `names` and `database`, so this object must not
        // outlive the pass.
        Fontes fontes{
            .cartoes = cards,
            .nomeCliente =
                [&](const QString& code) {
                    if (const auto known = names.constFind(code); known != names.cend())
                        return *known;
                    const std::optional<Cliente> customer = database.find(CLR_CODIGO == code);
                    return names[code] = customer ? (*customer)[CLR_NOME] : QString();
                },
            .sangrias = database.sum(SAN_VALOR, movements && SAN_TIPO == u"SAN"_s),
            .suprimentos = database.sum(SAN_VALOR, movements && SAN_TIPO == u"SUP"_s),
            .sangriaDiminui = g.config.SangriaDiminuiResumo,
            .suprimentoSoma = g.config.SuprimentoSomaResumo,
            .regra = isNfceSummary(g) ? data::CashSummaryRule::Nfce : data::CashSummaryRule::Sat,
        };
        return resume(vendas, filtro, fontes);
    } catch (const platform::Error& error) {
        g.prompts.ExibeMensagemSimples(error.message());
        return std::nullopt;
    }
}

} // namespace

std::optional<station::Pessoa> ConfereCliente(TG& g, const QString& code)
{
    const std::optional<qint64> number = platform::parseInteger(code.trimmed());
    if (!number) {
        g.prompts.ExibeMensagem(u"Código do Cliente inválido."_s, code);
        return std::nullopt;
    }
    // Codes are compared with six digits, so 42 and 0042 both find 000042. The padded form is what
    // the caller gets back.
    const QString padded = platform::IntToStrZero(*number, 6);
    if (const std::optional<Cliente> customer = g.DMXML.CDS_CLIENTERESUMIDO.find(CLR_CODIGO == padded))
        return station::Pessoa{padded, (*customer)[CLR_NOME]};
    // The consumer code is accepted even when the customer table has no row for it.
    if (padded == u"099000")
        return station::Pessoa{padded, u"CONSUMIDOR FINAL"_s};
    g.prompts.ExibeMensagem(u"Cliente não cadastrado"_s,
                            u"O Código informado não foi cadastrado, favor informar ao Administrador do Sistema."_s);
    return std::nullopt;
}

std::optional<FiltroResumo> normalizaFiltro(TG& g, FiltroResumo filtro, CampoResumo* recusado)
{
    const auto refuse = [&](const QString& message, CampoResumo campo) -> std::optional<FiltroResumo> {
        g.prompts.ExibeMensagemSimples(message);
        if (recusado)
            *recusado = campo;
        return std::nullopt;
    };
    // One date alone means a single day: with just the 10th as `ate`, `de` becomes the 10th as
    // well. If both are empty they stay so, and the search has no date limit.
    if (filtro.de.isZero())
        filtro.de = filtro.ate;
    if (filtro.ate.isZero())
        filtro.ate = filtro.de;
    if (filtro.ate < filtro.de)
        return refuse(u"A Data de Emissão \"De\" não pode ser maior que a Data de Emissão \"Até\"."_s,
                      CampoResumo::Data);
    // A single hour is dropped rather than refused, and the two texts are emptied together so that
    // later steps see no half window.
    const bool hasHours = !filtro.deHora.trimmed().isEmpty() && !filtro.ateHora.trimmed().isEmpty();
    if (!hasHours) {
        filtro.deHora.clear();
        filtro.ateHora.clear();
        return filtro;
    }
    for (const QString& text : {filtro.deHora, filtro.ateHora}) {
        if (!DateTime::parse(text.trimmed(), u"hh:nn:ss"))
            return refuse(u"Hora inválida: "_s + text, CampoResumo::Hora);
    }
    // Hours trim the first and last day of a period, so they mean nothing without dates.
    if (filtro.de.isZero())
        return refuse(u"Informe o período da venda para pesquisar por horário."_s, CampoResumo::Data);
    // Both texts have passed the check above, which is what allows the results to be dereferenced.
    const QTime from = DateTime::parse(filtro.deHora.trimmed())->time();
    const QTime to = DateTime::parse(filtro.ateHora.trimmed())->time();
    // The order of the hours matters within one day only; from 22:00 on one day to 06:00 on the
    // next is a valid window.
    if (filtro.de == filtro.ate && from > to)
        return refuse(u"A Hora Inicial deve ser anterior a Hora Final!"_s, CampoResumo::Hora);
    return filtro;
}

Resumo resume(const std::vector<Venda>& vendas, const FiltroResumo& filtro, const Fontes& fontes)
{
    Resumo resumo;
    for (const Venda& header : vendas) {
        // Sales outside the hours or numbered 000000 are dropped before they are classified, so
        // they reach no count at all.
        if (!isWithinHours(header, filtro) || header[VEN_NUMERO] == u"000000")
            continue;
        const CashSummaryClass counted = cashSummaryClass(header, fontes.regra);
        const Currency total = header[VEN_VLR_TOTAL];
        // The database holds a sale in progress as it goes, and one left unfinished, neither of them paid.
        const bool isUnfinished = !isFinished(documentState(header));
        switch (counted.kind) {
        case CashSummaryClass::Uncounted:
            break;
        case CashSummaryClass::PreSale:
            if (!isUnfinished)
                resumo.preVendas.add(total);
            break;
        // Cancelled and voided sales are counted whether finished or not; pre-sales and counted
        // sales must be finished.
        case CashSummaryClass::Cancelled:
            resumo.canceladas.add(total);
            break;
        case CashSummaryClass::Voided:
            resumo.inutilizadas.add(total);
            break;
        case CashSummaryClass::Counted: {
            if (isUnfinished)
                break;
            // Offline sales overlap the next two groups instead of forming a third: a transmitted
            // offline sale of 50 adds 50 to `contingencia` and 50 to `transmitidas`.
            if (counted.isOffline)
                resumo.contingencia.add(total);
            (counted.isTransmitted ? resumo.transmitidas : resumo.naoTransmitidas).add(total);
            CupomResumo cupom = copied(header, fontes);
            // Both calls read `cupom` and must come before it is moved into the list.
            splitCards(cupom, resumo, fontes);
            addCounted(resumo, cupom);
            resumo.cupons.push_back(std::move(cupom));
            break;
        }
        }
    }
    resumo.sangrias = fontes.sangrias;
    resumo.suprimentos = fontes.suprimentos;
    // Without counted sales the total is not touched, even if there were movements. Otherwise, net
    // sales of 1000, withdrawals of 200 and floats of 50 give 850 with both settings on and 1000
    // with both off.
    if (!resumo.cupons.empty()) {
        resumo.total = resumo.liquido;
        if (fontes.sangriaDiminui)
            resumo.total -= resumo.sangrias;
        if (fontes.suprimentoSoma)
            resumo.total += resumo.suprimentos;
    }
    // The sales were read by date within each series, while the list goes by number. Being stable,
    // the sort keeps the reading order for equal series and number.
    std::ranges::stable_sort(resumo.cupons, {}, [](const CupomResumo& cupom) {
        return std::pair(cupom.header[VEN_SERIE], cupom.header[VEN_NUMERO]);
    });
    return resumo;
}

// The session's mode decides more than wording: it also selects the rule that classes the sales,
// the check for pending documents and which net amount is shown.
bool isNfceSummary(const TG& g)
{
    return !g.sessao.SAT;
}

// Replaces the typed codes with the ones found, so that `salesOf` compares the registered form,
// and fills in the names. A refusal at the operator leaves the customer fields already replaced.
bool confereCodigos(TG& g, FiltroResumo& filtro, CampoResumo* recusado)
{
    const auto refuse = [&](CampoResumo campo) {
        if (recusado)
            *recusado = campo;
        return false;
    };
    if (!filtro.cliente.trimmed().isEmpty()) {
        const std::optional<station::Pessoa> customer = ConfereCliente(g, filtro.cliente);
        if (!customer)
            return refuse(CampoResumo::Cliente);
        filtro.cliente = customer->Codigo;
        filtro.nomeCliente = customer->Nome;
    }
    if (!filtro.operador.trimmed().isEmpty()) {
        std::optional<station::Pessoa> person;
        try {
            // An `Abort` from the check is treated like an operator not found: the search is
            // refused there instead of the exception leaving this function.
            person = station::ConfereVendedor(g, filtro.operador.trimmed(), station::TipoVendedor::Operador);
        } catch (const Abort&) {
        }
        if (!person)
            return refuse(CampoResumo::Operador);
        filtro.operador = person->Codigo;
        filtro.nomeOperador = person->Nome;
    }
    return true;
}

std::optional<Resumo> Localizar(TG& g, FiltroResumo typed, CampoResumo* recusado, FiltroResumo* pesquisado)
{
    if (!confereCodigos(g, typed, recusado))
        return std::nullopt;
    const std::optional<FiltroResumo> filtro = normalizaFiltro(g, typed, recusado);
    if (!filtro)
        return std::nullopt;
    // Written once the codes and the filter have both been accepted; after a refusal the caller's
    // object is unchanged.
    if (pesquisado)
        *pesquisado = *filtro;
    g.DM.Verifica_Vendas_Nao_Exportadas(false);
    // Held apart until the end because each pass builds a new `Resumo`. It stays zero in SAT mode
    // or when the check gives no answer.
    qint64 pendentes = 0;
    if (isNfceSummary(g)) {
        if (const std::optional<PendingNFCe> pending = g.DM.Verifica_NFCe_Pendentes(true))
            pendentes = pending->total();
    }
    std::optional<Resumo> first = pass(g, *filtro);
    if (!first)
        return std::nullopt;
    if (first->cupons.empty())
        g.prompts.ExibeMensagem(u"Não foram encontrados registros com base nos parâmetros informados."_s);
    // The headers are copied before `first` may be moved from below. They cover the counted sales
    // alone, not cancelled, voided or pre-sales.
    std::vector<Venda> counted;
    for (const CupomResumo& cupom : first->cupons)
        counted.push_back(cupom.header);
    // The sums are read again only when the repair changed some of the rows that they add.
    bool repaired = false;
    g.DMXML.repairSummarySales(counted, u"S"_s, &repaired);
    // After a repair the first result is out of date, so if the second pass fails nothing is
    // returned rather than the old sums.
    std::optional<Resumo> second = repaired ? pass(g, *filtro) : std::move(first);
    if (second) {
        second->pendentes = pendentes;
        if (second->cupons.empty())
            g.prompts.ExibeMensagem(u"Não foram encontrados registros com base nos parâmetros informados."_s);
    }
    return second;
}

std::vector<Legenda> legendasPagamento(const Resumo& r, const std::optional<TipoDoc>& tipos)
{
    // With a record, the caption starts with its code for that means: a code of 01 gives
    // "01-Dinheiro:". Without one, the fixed caption is used.
    const auto code = [&](Column<TipoDoc, QString> column, const QString& name, const QString& design) {
        return tipos ? (*tipos)[column] + u'-' + name + u':' : design;
    };
    const bool fromRecord = tipos.has_value();
    const auto fixed = [&](const QString& recorded, const QString& design) { return fromRecord ? recorded : design; };
    const auto f = [](Currency value) { return formatDecimal(value); };
    // Cash appears both as tendered and less the change: 100 received with 20 returned shows 100,
    // then 80, and 20 on the last line. Withdrawals and floats are listed whether or not the
    // settings let them alter the total.
    return {
        {code(TIP_CODIGO_DINHEIRO, u"Dinheiro"_s, u"Dinheiro :"_s), f(r.dinheiro)},
        {fixed(u"***-Dinheiro - Troco:"_s, u"*Dinheiro - Troco :"_s), f(r.dinheiro - r.troco)},
        {code(TIP_CODIGO_CH_VISTA, u"Cheque"_s, u"Cheque a Vista :"_s), f(r.chVista)},
        {fixed(u"999-Cartão:"_s, u"Cartao :"_s), f(r.cartao)},
        {fixed(u"***-Débito:"_s, u"***- Débito :"_s), f(r.debito)},
        {fixed(u"***-Crédito:"_s, u"***- Crédito :"_s), f(r.credito)},
        {fixed(u"Outras-Ticket:"_s, u"Outras :"_s), f(r.ticket)},
        {code(TIP_CODIGO_CH_PRE, u"Cheque Pré"_s, u"Cheque Predatado :"_s), f(r.chPre)},
        {code(TIP_BOLETO, u"Boleto"_s, u"Boleto :"_s), f(r.boleto)},
        {code(TIP_PROMISSORIA, u"Promissória"_s, u"Promissoria :"_s), f(r.promissoria)},
        {code(TIP_CONTA_CORRENTE, u"Conta Corrente"_s, u"Conta Corrente :"_s), f(r.contaCorrente)},
        {u"Cortesia:"_s, f(r.cortesia)},
        {code(TIP_VALE_FRETE, u"Vale Frete"_s, u"Vale Frete :"_s), f(r.valeFrete)},
        {u"(-) Sangria:"_s, f(r.sangrias)},
        {u"(+) Suprimento:"_s, f(r.suprimentos)},
        {u"(-) Troco:"_s, f(r.troco)},
    };
}

// The lines point into `r` instead of holding the counts, so the `Resumo` must live as long as
// they are used; do not pass a temporary.
std::vector<Contagem> contagens(TG& g, const Resumo& r)
{
    std::vector<Contagem> lines{
        {q(g, u"NFC-e Canceladas:", u"Cupons Cancelados:"), &r.canceladas},
        {q(g, u"Pré NFC-e:", u"Pré Cupons:"), &r.preVendas},
    };
    if (isNfceSummary(g)) {
        lines.push_back({u"NFC-e Inutilizadas:"_s, &r.inutilizadas});
        lines.push_back({u"NFC-e Contingência:"_s, &r.contingencia});
        lines.push_back({u"Transmitidas:"_s, &r.transmitidas, true});
        lines.push_back({u"NÃO Transmitidas:"_s, &r.naoTransmitidas, true});
    }
    return lines;
}

std::vector<Legenda> legendasTotais(TG& g, const Resumo& r)
{
    // The SAT summary shows the adjusted total in both places.
    const Currency net = isNfceSummary(g) ? r.liquido : r.total;
    return {
        {u"Valor dos Produtos:"_s, formatDecimal(r.bruto)},
        {u"Acrescimos:"_s, formatDecimal(r.acrescimos)},
        {u"Descontos:"_s, formatDecimal(r.descontos)},
        {u"Valor Liquido:"_s, formatDecimal(net)},
    };
}

// This is the adjusted total. In NFC-e mode it can differ from the net line of `legendasTotais`:
// net sales of 1000 with 200 withdrawn and deducted show 800 here and 1000 there.
QString textoTotal(const Resumo& resumo)
{
    return formatDecimal(resumo.total);
}

} // namespace cash
