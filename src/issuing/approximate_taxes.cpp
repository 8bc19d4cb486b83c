/*
 * Builds the tax line of a receipt: a heading, one piece for each tax that is not zero, and the
 * source of the figures. `sourceText` takes the source from `g.fiscal`, which `readSource` fills
 * from the newest configuration row, so the table is read again only while that value is empty. A
 * failed calculation is shown and logged here and does not reach the caller.
 */
#include "issuing/approximate_taxes.h"

#include "data/tdm.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/tg.h"
#include "station/twin.h"

namespace issuing {

namespace {

const QString usualSource = u"IBPT"_s;

QString amountText(Currency value)
{
    return platform::formatNumber(value, u"######0.00");
}

// The stored source begins with "FONTE: ", so once a row is found it is no longer empty and counts
// as read. With no row, or a database error, it stays empty and the next receipt tries again.
void readSource(station::TG& g)
{
    try {
        if (const auto table = g.DM.read().find<data::Configuracao>({}, {CON_DT_DIVULGACAO_TAB.descending()})) {
            g.fiscal.FonteImpostosAproximados =
                u"FONTE: "_s + platform::orIfBlank((*table)[CON_FONTE_TAB], usualSource);
            g.fiscal.ChaveImpostosAproximados = (*table)[CON_CHAVE_TAB];
        }
    } catch (const data::DatabaseError&) {
        // The usual source is named until the database answers.
    }
}

QString sourceText(station::TG& g)
{
    if (g.fiscal.FonteImpostosAproximados.isEmpty() && g.DM.isOnline())
        readSource(g);
    if (g.fiscal.FonteImpostosAproximados.isEmpty())
        return u"FONTE: "_s + usualSource;
    return g.fiscal.FonteImpostosAproximados + u' ' + g.fiscal.ChaveImpostosAproximados;
}

void reportFailure(station::TG& g, const QString& level, const QString& cupom, const platform::Error& error)
{
    const QString what = u"Erro ao Calcular Imposto "_s + level;
    g.prompts.ExibeMensagemSimples(what + u" para ser impresso no final do Cupom Fiscal "_s + error.message(),
                                   u"ERRO"_s);
    station::GravaLog(
        g, u"011 - ERRO no Cupom Fiscal: %1. Para o Cupom Fiscal: %2 %3"_s.arg(what, cupom, error.message()));
}

} // namespace

QString ImpostosAproximados(station::TG& g, Currency total, const Tributos& values, const QString& cupom,
                            const std::optional<Tributos>& rates)
{
    const struct {
        Currency Tributos::*tax;
        QString lead, level;
    } parts[] = {
        {&Tributos::federal, u"R$"_s, u"Federal"_s},
        {&Tributos::estadual, u" R$"_s, u"Estadual"_s},
        {&Tributos::municipal, station::wording::antesDoTributoMunicipal(g), u"Municipal"_s},
    };

    QString text = u"TRIB.APROX."_s;
    for (const auto& [tax, lead, level] : parts) {
        // With all three taxes at zero, only the heading and the source remain.
        if ((values.*tax).isZero())
            continue;
        try {
            constexpr auto asPrinted = platform::Rounding::HalfAway;
            // Rounded before the share is taken, so that the percentage matches the printed
            // amount: 13.45 of 200.00 is 6.725%, printed as 6,73.
            const Currency value = (values.*tax).rounded(2, asPrinted);
            const Currency rate = rates ? (*rates).*tax : value.share(100_brl, total, 2, asPrinted);
            text += u"%1%2 %3% %4"_s.arg(lead, amountText(value), amountText(rate), level.toUpper());
        } catch (const platform::Error& error) {
            text.clear();
            reportFailure(g, level, cupom, error);
        }
    }
    return text + u' ' + sourceText(g);
}

} // namespace issuing
