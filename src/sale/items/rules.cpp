/*
 * Checks and looks up an item against the station's tables, configuration and clock. The lookups
 * fill the item or return a value and show nothing to the operator; the Verifica functions answer
 * whether the sale may go on, and talk to the operator themselves. The remaining functions build
 * or match codes from their arguments alone. The one thing remembered between calls is the
 * manager's release of the maximum value, kept in `g.venda`.
 */
#include "sale/items/rules.h"

#include "data/sale/rules.h"
#include "data/tdmxml.h"
#include "platform/text.h"
#include "station/access.h"
#include "station/log.h"
#include "station/products.h"
#include "station/tg.h"

namespace sale {
namespace {

// A row for the date is not enough: it counts as a holiday only when its description is filled in.
bool isHoliday(station::TG& g, DateTime day)
{
    const auto holiday = g.DMXML.CDS_FERIADO.find(FER_DATA == day);
    return holiday && !platform::isBlank((*holiday)[FER_DESCRICAO]);
}

} // namespace

bool LocalizaCodigoBarras(station::TG& g, station::ItemAtual& item)
{
    // The lookup uses the code as typed, so it must come before `Codigo` is overwritten. When
    // nothing is found the item is left untouched.
    const auto barcode = g.DMXML.barcode(item.Codigo);
    if (!barcode)
        return false;
    item.Codigo = (*barcode)[COB_CODIGO_ITEM];
    item.CodigoBarras = (*barcode)[COB_CODIGO_EAN];
    item.GradeCodigoBarras = (*barcode)[COB_CODIGO_ITEMTIPOGRADE];
    item.QtdCaixa = (*barcode)[COB_QTD_CAIXA];
    // The table holds a percentage and the item a fraction: 5 becomes 0.05.
    item.PercDescontoCodigoBarras = (*barcode)[COB_PREC_DESCONTO].dividedBy(100_brl);
    return true;
}

// Matches company, establishment, customer and product together. Nothing means that no row exists,
// which differs from a stored price of zero.
std::optional<Currency> BuscaPrecoCliente(station::TG& g, const QString& product, const QString& customer)
{
    const auto price = g.DMXML.CDS_PRECOCLIENTE.find(PRC_CODIGO_EMPRESA == g.sessao.Empresa &&
                                                     PRC_CODIGO_ESTAB == g.sessao.Estabelecimento &&
                                                     PRC_CODIGO_CLIENTE == customer && PRC_CODIGO_ITEM == product);
    return price ? std::optional((*price)[PRC_VLR_ITEM]) : std::nullopt;
}

bool VerificaUnidadeFracionada(station::TG& g, const station::ItemAtual& item)
{
    // Only a fractional quantity needs the product's permission: 2 passes for any item, 1.5 only
    // with `UnidadeFracionaria`.
    if (item.UnidadeFracionaria || item.Quantidade.isWhole())
        return true;
    g.prompts.ExibeMensagem(u"Este item não está configurado para ser vendido em unidade fracionária."_s);
    return false;
}

bool VerificaValorMaximoVenda(station::TG& g, const station::ItemAtual& item)
{
    const data::Venda& header = g.DMXML.vendaAtual.header();
    const Currency maximum = g.config.ValorMaximoCupom;
    // The item's total is added on top of the header's, so the header must not include this item
    // yet. Reaching the maximum exactly is allowed: with a maximum of 500, a header at 480 accepts
    // an item of 20 but not one of 21. A maximum of zero means no limit.
    if (g.venda.ImportandoPreVenda || maximum.isZero() || g.venda.ValorMaximoLiberado || g.venda.VendaCortesiaZerada ||
        header[VEN_VLR_ITENS] + data::CalculaTotalItem(item.Quantidade, item.ValorUnitario) <= maximum)
        return true;
    g.prompts.ExibeMensagem(
        u"O Valor da Venda ultrapassa o valor máximo estipulado. A senha do gerente deverá ser informada."_s);
    if (!station::SolicitaSenhaGerente(g))
        return false;
    // Set only after the password is accepted, so a refusal asks again at the next item, while a
    // release makes later calls return early.
    g.venda.ValorMaximoLiberado = true;
    station::GravaLog(g,
                      u"022 - AVISO: 031 - Liberou a Venda com valor superior ao configurado, na Venda nº "_s +
                          g.venda.NumeroCupom,
                      {.cliente = header[VEN_CODIGO_CLIENTE], .item = item.Codigo});
    return true;
}

bool VerificaDiasVenda(station::TG& g, const QString& days)
{
    const DateTime today = g.clock.today();
    // A listed weekday is sufficient, even when today is a holiday or an eve.
    if (platform::isBlank(days) || days.contains(DiaDaSemana(today)))
        return true;
    const bool isOnHoliday = isHoliday(g, today);
    const bool isOnEve = isHoliday(g, today + std::chrono::days(1));
    // Reached when the weekday is not listed. Each condition that applies today must then be
    // listed: with "SEG FER", a Wednesday holiday passes, but not if Thursday is a holiday too,
    // because that also requires "VFE".
    if ((isOnHoliday || isOnEve) && (!isOnHoliday || days.contains(u"FER")) && (!isOnEve || days.contains(u"VFE")))
        return true;
    g.prompts.ExibeMensagem(u"O Serviço não está liberado para venda no dia corrente."_s);
    return false;
}

bool VerificaProdutoGorjeta(station::TG& g, const QString& code)
{
    // The typed code goes through `codigoDoProduto` first, so the comparison is between product
    // codes.
    if (station::codigoDoProduto(g.config, code) != g.config.Estabelecimento.ProdutoGorjeta)
        return true;
    g.prompts.ExibeMensagem(u"Produto Não pode Ser Vendido. Configurado para Trabalhar como Gorjeta"_s);
    return false;
}

QString DiaDaSemana(DateTime date)
{
    // Starts on Monday because `dayOfWeek()` counts from 1 for Monday to 7 for Sunday: Saturday is
    // 6 and takes index 5. The date must be valid.
    constexpr QStringView names[] = {u"SEG", u"TER", u"QUA", u"QUI", u"SEX", u"SAB", u"DOM"};
    return names[date.date().dayOfWeek() - 1].toString();
}

QString MontaCodigoTributacao(const QString& situation, Currency rate, bool isService)
{
    const QString code = situation.trimmed();
    // The rate becomes whole hundredths: 18 gives 1800, and 7 gives "0700" after padding. A rate
    // that rounds to zero, such as 0.004, falls through to the untaxed codes; any other rate takes
    // precedence over that table.
    if (const qint64 hundredths = (rate.rounded(2, platform::Rounding::HalfAway) * 100).units(); hundredths != 0)
        return code + (isService ? u'S' : u'T') + platform::IntToStrZero(hundredths, 4);
    // The match is case-sensitive, which keeps "II" and "Is" apart. A situation not listed here
    // yields "0000000".
    constexpr std::pair<QStringView, QStringView> untaxed[] = {{u"NN", u"N1"},  {u"II", u"I1"},  {u"FF", u"F1"},
                                                               {u"Is", u"Is1"}, {u"NS", u"NS1"}, {u"FS", u"FS1"}};
    const auto* found = std::ranges::find_if(untaxed, [&](const auto& pair) { return pair.first == code; });
    return found == std::end(untaxed) ? u"0000000"_s : found->second.toString();
}

std::variant<std::optional<data::ItemTipoGrade>, QString>
typedGridEntry(const std::vector<data::ItemTipoGrade>& entries, const QString& typed)
{
    const QString number = typed.trimmed();
    // An empty optional is a success without an entry, unlike the text alternative, which is a
    // refusal. This test must precede the next one, or a product without entries would be asked
    // for a number.
    if (number.isEmpty() && entries.empty())
        return std::nullopt;
    if (number.isEmpty())
        return u"A Númeração deve ser informada."_s;
    // Spaces and case are ignored on both sides, so " g" finds "G". A number typed when there are
    // no entries ends up as not found.
    const auto found = std::ranges::find_if(entries, [&](const data::ItemTipoGrade& entry) {
        return platform::equalsIgnoringCase(entry[ITG_NUMERACAO].trimmed(), number);
    });
    if (found == entries.end())
        return u"Númeração não encontrada."_s;
    return *found;
}

QString freeOrderNumber(const data::RegistroVenda& sale, qint64 number, int step)
{
    // Ends only when a free number turns up, so `step` must not be zero. With "0005" and "0006"
    // taken, 5 and a step of 1 give "0007".
    for (;; number += step) {
        const QString text = platform::IntToStrZero(number, 4);
        // Compares text, so a row counts as taken only if it is stored with the same zero padding.
        if (std::ranges::none_of(sale.items, [&](const auto& item) { return item[ITV_CODIGO_IMP] == text; }))
            return text;
    }
}

} // namespace sale
