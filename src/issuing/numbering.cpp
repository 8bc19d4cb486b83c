#include "issuing/numbering.h"

#include "data/sale/document_state.h"
#include "data/schema/upgrade.h"
#include "data/tdmxml.h"
#include "platform/text.h"
#include "station/log.h"
#include "station/tg.h"

#include <QHash>

namespace issuing {

using platform::IntToStrZero;

namespace {

constexpr qint64 widestGap = 10;
constexpr qint64 highestNumber = 999'999;

bool isSixDigits(const QString& number)
{
    return number.size() == 6 && std::ranges::all_of(number, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

/// The highest number of the register's recent notes, as a number. The numbers are texts, padded to six digits for an
/// NFC-e: a text of six digits that sorts above all the others is also the highest number, since a shorter text
/// below it is a smaller number. So the number's index is walked down from the top for the highest text, and every
/// number of the period is read only when that one is not of six digits.
qint64 highestRecentNumber(station::TG& g)
{
    const DateTime today = g.clock.today();
    const DateTime since = today - std::chrono::days(g.config.DiasPesquisaContingencia);
    const QString ofPeriod = u" FROM PDV_VENDA WHERE VEN_CODIGO_EMPRESA = ? AND VEN_CODIGO_ESTAB = ? AND VEN_SERIE = ? "
                             "AND VEN_DT_EMISSAO BETWEEN ? AND ?"_s;
    const platform::firebird::Values parameters{g.sessao.Empresa, g.sessao.Estabelecimento, g.sessao.Caixa, since,
                                                today};
    data::Transaction reading = g.DM.read();
    const QString highest = platform::firebird::asText(reading.queryValue(
        u"SELECT FIRST 1 VEN_NUMERO"_s + ofPeriod +
            u" ORDER BY VEN_CODIGO_EMPRESA DESC, VEN_CODIGO_ESTAB DESC, VEN_SERIE DESC, VEN_NUMERO DESC"_s,
        parameters));
    if (highest.isEmpty() || isSixDigits(highest))
        return highest.toLongLong();
    return platform::firebird::asInteger(
        reading.queryValue(u"SELECT MAX(CAST(VEN_NUMERO AS INTEGER))"_s + ofPeriod, parameters));
}

qint64 highestStoredNumber(station::TG& g)
{
    const auto last =
        g.DM.read().find(VEN_CODIGO_EMPRESA == g.sessao.Empresa && VEN_CODIGO_ESTAB == g.sessao.Estabelecimento &&
                             VEN_SERIE == g.sessao.Caixa && !data::isSatDocument(),
                         {VEN_NUMERO.descending()});
    return std::max(highestRecentNumber(g), last ? platform::toInteger((*last)[VEN_NUMERO]) : 0);
}

qint64 lastIssuedNumber(station::TG& g)
{
    const auto stations = g.DM.Seleciona_ImpFiscal(g.sessao.Identificador);
    return stations.empty() ? 0 : platform::parseInteger(stations.front()[IMP_CRO]).value_or(0);
}

/// A sale cancelled before it had a document gives its number back once its cancellation is committed, and moves to a
/// series "P…". After a crash between the two the generator still stands on that number, which no other row of this
/// station holds: it is given back now.
void giveBackNumberOfCancelledSale(station::TG& g)
{
    const qint64 drawn = g.DM.Valor_Gerador(data::GEN_VEN_CONTADOR) - 1;
    if (drawn <= 0)
        return;
    const std::vector<data::Venda> holders =
        g.DM.read().select(VEN_CODIGO_EMPRESA == g.sessao.Empresa && VEN_CODIGO_ESTAB == g.sessao.Estabelecimento &&
                           VEN_NR_IF == g.sessao.Identificador && VEN_NUMERO == IntToStrZero(drawn, 6));
    const auto isGivenUp = [](const data::Venda& header) {
        return data::tookSeriesOfCancelled(header) && data::documentState(header) == data::DocumentState::SaleCancelled;
    };
    if (!holders.empty() && std::ranges::all_of(holders, isGivenUp))
        g.DM.giveSaleNumberBack(drawn);
}

/// Each item's new order number by its old one.
QHash<QString, QString> newOrderNumbers(std::vector<data::ItemVenda> items)
{
    std::ranges::sort(items, {}, [](const data::ItemVenda& item) {
        return std::pair(item[ITV_CANCELADO] == u"S", item[ITV_CODIGO_IMP]);
    });
    QHash<QString, QString> numbers;
    for (const data::ItemVenda& item : items)
        numbers.insert(item[ITV_CODIGO_IMP], IntToStrZero(numbers.size() + 1, 4));
    return numbers;
}

template <class R>
void renumber(std::vector<R>& rows, data::Column<R, QString> column, const QHash<QString, QString>& numbers)
{
    for (R& row : rows)
        row.set(column, numbers.value(row[column], row[column]));
    std::ranges::sort(rows, {}, [&](const R& row) { return row[column]; });
}

} // namespace

QString SincronizaNumeracaoNFCe(station::TG& g, bool show)
{
    giveBackNumberOfCancelledSale(g);
    const qint64 current = highestRecentNumber(g);
    const qint64 next = g.DM.Valor_Gerador(data::GEN_VEN_CONTADOR);
    const auto both = [&](QStringView separator) {
        return u"NFC-e Atual:    %1%2Próxima NFC-e: %3"_s.arg(IntToStrZero(current, 6), separator,
                                                              IntToStrZero(next, 6));
    };

    if (show)
        g.prompts.ExibeMensagem(u"Última NFC-e Emitida nesse Banco de Dados. \r\n"_s + both(u"\r\n"));
    const auto wasMovedOn = [&] { return next > current && next == lastIssuedNumber(g) + 1; };
    if (current != 0 && current + 1 != next && !wasMovedOn()) {
        if (std::abs(current + 1 - next) > widestGap) {
            g.prompts.ExibeMensagem(
                u"Atenção !! A diferença entre os dois números de NFC-e não pode ser maior que 10. \r\n"_s +
                    both(u"\r\n"),
                u"Acerte a numeração em Menu=>Utilitário=>Alterar o Número da NFC-e."_s);
            station::GravaLog(g, u"022 - AVISO: A diferença entre os dois números não pode ser maior que 10. "_s +
                                     both(u" "));
            throw Abort();
        }
        g.DM.setGenerator(data::GEN_VEN_CONTADOR, current);
    }
    return IntToStrZero(next, 6);
}

void AlteraNumeroNFCe(station::TG& g)
{
    if (const data::VendaAtual& sale = g.DMXML.vendaAtual; sale.isOpen())
        station::refuse(g.prompts, u"Cancele ou finalize a venda %1 antes de alterar o número da NFC-e."_s.arg(
                                       sale.header()[VEN_NUMERO]));
    const QString title = u"Alterar o Número da NFC-e"_s;
    const auto typed =
        g.prompts.input(title, u"Número da última NFC-e da série %1 registrada na SEFAZ:"_s.arg(g.sessao.Caixa));
    if (!typed)
        return;

    const qint64 stored = highestStoredNumber(g);
    const qint64 last = platform::parseInteger(*typed).value_or(-1);
    if (last < stored || last >= highestNumber)
        station::refuse(g.prompts,
                        u"Número inválido. Informe um número de %1 a %2."_s.arg(stored).arg(highestNumber - 1));
    const QString next = IntToStrZero(last + 1, 6);
    if (!g.prompts.confirm(u"A próxima NFC-e terá o número %1. Confirma ?"_s.arg(next), title, station::Answer::No))
        return;

    // The generator alone would be brought back to the stored sales when the next one opens.
    if (!g.DM.Atualiza_Ultima_NFCe(IntToStrZero(last, 6)))
        throw Abort();
    g.DM.setGenerator(data::GEN_VEN_CONTADOR, last);
    station::GravaLog(g, u"022 - AVISO: Alterou o número da próxima NFC-e para: "_s + next, {.cupom = next});
}

void renumberItems(station::TG& g, Online online)
{
    data::VendaAtual& current = g.DMXML.vendaAtual;
    const QHash<QString, QString> numbers = newOrderNumbers(current.sale().items);
    if (std::equal(numbers.keyBegin(), numbers.keyEnd(), numbers.begin())) {
        if (online == Online::Required)
            current.requireStored();
        return;
    }

    const auto change = [&](data::RegistroVenda& sale) {
        renumber(sale.items, ITV_CODIGO_IMP, numbers);
        renumber(sale.grid, GIV_CODIGO_IMP, numbers);
    };
    if (online == Online::Required)
        current.editOnline(change);
    else
        current.edit(change);
    for (data::Promocoes::Filha& waiting : g.venda.Promocoes.CDS_PROMOCAO_FILHA)
        waiting.NUMERO_ORDEM = numbers.value(waiting.NUMERO_ORDEM, waiting.NUMERO_ORDEM);
}

} // namespace issuing
