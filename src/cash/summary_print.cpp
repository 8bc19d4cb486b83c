// The summary on the receipt printer and in the mail, both rendered from the same `Resumo`.
#include "cash/summary.h"
#include "data/schema/back_office.h"
#include "data/tdmxml.h"
#include "issuing/mail.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "printing/text_layout.h"
#include "receipts/common_lines.h"
#include "receipts/printer_setup.h"
#include "station/tg.h"

namespace cash {

using platform::PreencheEspacosDireita;
using platform::PreencheEspacosEsquerda;
using station::TG;

namespace {

// Thirty columns for the caption and the 18 of `R` after it make 48, the length of the mail's
// dashed lines.
QString L(const QString& text)
{
    return PreencheEspacosDireita(text, 30);
}
// The spaces go in on the left, so that amounts of different lengths end in the same column:
// `12,50` gets 13 of them.
QString R(const QString& text)
{
    return PreencheEspacosEsquerda(text, 18);
}
QString R6(qint64 count)
{
    return PreencheEspacosEsquerda(QString::number(count), 6);
}
QString money(Currency value)
{
    return R(platform::formatDecimal(value));
}

// Thirty blanks, then 18 dashes: the stroke stands under the amounts alone. It must follow the
// widths in `L` and `R` if they change.
const QString rule = u"                              ------------------"_s;

/// Operator, shift, period, hours and customer.
QStringList filterLines(const FiltroResumo& f)
{
    // The print's lines carry tags, so typed codes and names go through `literal`; `linhasEmail`
    // takes the marks out again.
    const auto lit = printing::literal;
    // One end is enough to tell, since a searched filter has both dates or none: `normalizaFiltro`
    // fills a lone one from the other.
    const bool hasPeriod = !f.ate.isZero();
    const bool hasHours = !f.deHora.trimmed().isEmpty() && !f.ateHora.trimmed().isEmpty();
    // Five lines whatever the filter holds; `linhasImpressao` puts the first into its heading and
    // appends the other four.
    return {
        f.operador.trimmed().isEmpty() ? u"OPERADOR : TODOS"_s
                                       : u"OPERADOR : "_s + lit(f.operador) + u'-' + lit(f.nomeOperador),
        f.turno.trimmed().isEmpty() ? u"TURNO    : TODOS"_s : u"TURNO    : "_s + lit(f.turno),
        hasPeriod ? u"PERIODO  : DE "_s + f.de.dateText() + u" ATE "_s + f.ate.dateText()
                  : u"PERIODO  : NAO ESPECIFICADO"_s,
        hasHours ? u"HORARIO  : DE "_s + f.deHora.trimmed() + u" AS "_s + f.ateHora.trimmed()
                 : u"HORARIO  : NAO ESPECIFICADO"_s,
        f.cliente.trimmed().isEmpty() ? u"CLIENTE  : TODOS"_s
                                      : u"CLIENTE  : "_s + lit(f.cliente) + u'-' + lit(f.nomeCliente),
    };
}

/// The products, surcharges and discounts, a rule, and the net of the sales.
QStringList totalLines(TG& g, const Resumo& resumo, const QString& prefix)
{
    // Gives five entries: three amounts, the rule and the net. They are taken by index, so
    // `legendasTotais` must supply at least four. The rule goes in without `prefix`; a caller that
    // wants tags before it adds them itself.
    QStringList lines;
    const std::vector<Legenda> totals = legendasTotais(g, resumo);
    for (std::size_t i = 0; i < 3; ++i)
        lines << prefix + L(totals[i].rotulo) + R(totals[i].valor);
    return lines << rule << prefix + L(totals[3].rotulo) + R(totals[3].valor);
}

QStringList paymentLines(const Resumo& resumo, const std::optional<data::TipoDoc>& tipos, const QString& prefix)
{
    QStringList lines;
    for (const Legenda& legenda : legendasPagamento(resumo, tipos))
        lines << prefix + L(legenda.rotulo) + R(legenda.valor);
    return lines;
}

/// Null when the print must stop, after the message.
std::optional<QString> ContarIngressosVendidos(TG& g, const FiltroResumo& filtro)
{
    // A blank path stops the print with null. A database that fails to answer does not: the catch
    // below gives `SEM CONEXAO BD` in place of the number, and the summary still comes out.
    if (g.DM.Seleciona_Caminho_Retaguarda().backOffice.trimmed().isEmpty()) {
        g.prompts.ExibeMensagem(
            u"065 - ALERTA 066 - O Caminho do Banco de Dados do VARESSO não foi informado ou esta incorreto. Para "
            "Faturar PV/DAV este caminho deve ser configurado. Entre em contato com o suporte técnico da Corvana "
            "Softwares."_s,
            u"065 - ALERTA 067 - Favor informar o caminho do arquivo VARESSO.FDB no sistema de retaguarda Varesso"_s);
        return std::nullopt;
    }
    try {
        // "00/00/0000" in either date means no period, and then the tickets are today's.
        const bool hasPeriod = !filtro.de.isZero() && !filtro.ate.isZero();
        const DateTime today = g.clock.today();
        // Only the period is taken from the filter; its operator, shift, hours and customer do not
        // narrow the ticket count. The rest limits it to this company, establishment and
        // equipment.
        const data::Where<data::Ingresso> where =
            ING_CODIGO_EMPRESA_MASTER == g.sessao.Empresa &&
            ING_CODIGO_EMPRESA == g.sessao.Estabelecimento.toLongLong() &&
            ING_DT_MOVIMENTO.between(hasPeriod ? filtro.de : today, hasPeriod ? filtro.ate : today) &&
            ING_CUPOM_NR_SERIE_EQUIPAMENTO == g.sessao.Identificador;
        return QString::number(g.DM.beginBackOffice().count(where));
    } catch (const platform::Error&) {
        return u"SEM CONEXAO BD"_s;
    }
}

bool sellsTickets(const TG& g)
{
    return g.config.ImprimeEtiquetaCatraca || g.config.ImprimeEtiquetaCatracaNaImpressora;
}

// A failed read counts as no record, so that the captions do without its codes and the print goes
// on.
std::optional<data::TipoDoc> paymentTypes(TG& g)
{
    try {
        return g.DMXML.CDS_TIPODOC.find();
    } catch (const platform::Error&) {
        return std::nullopt;
    }
}

} // namespace

// Only renders. The number of lines does not depend on what the ticket text says, just on whether
// there is one, and `ImprimirResumo` relies on that to cut the list at the ticket line.
QStringList linhasImpressao(TG& g, const Resumo& r, const FiltroResumo& filtro,
                            const std::optional<data::TipoDoc>& tipos, const std::optional<QString>& ingressos,
                            DateTime now)
{
    const bool nfce = isNfceSummary(g);
    const QStringList filters = filterLines(filtro);
    // The NFC-e captions are 20 long, so a line takes 20 + 6 + 4 + 18 = 48 columns; the SAT
    // captions are 19 long and their lines end one column earlier.
    const auto count = [](const QString& label, const Classe& classe) {
        return u"</fa></ae>"_s + label + R6(classe.quantidade) + u"    "_s + money(classe.valor);
    };
    QStringList lines{u"</zera>"_s, u"</linha_dupla>"_s, u"</ce><n>***** RESUMO DE CAIXA *****"_s,
                      u"</ae></linha_dupla>"_s, u"</fa></ae></n>"_s + filters[0]};
    for (int i = 1; i < filters.size(); ++i)
        lines << u"</fa></ae>"_s + filters[i];
    lines << u"</linha_simples>"_s << u"</fa></ae><n>"_s + L(u"DESCRICAO"_s) + R(u"VALOR (R$)"_s)
          << u"</linha_simples>"_s;
    const QStringList totals = totalLines(g, r, u"</fa></n></ae>"_s);
    // Takes the five entries apart to tag them differently. `mid(14)` cuts the 14 characters of
    // the prefix `</fa></n></ae>` off the net's line, so a prefix of another length needs another
    // number here.
    lines << totals.mid(0, 3) << u"</fa>"_s + rule << u"</fa></ae>"_s + totals.last().mid(14) << u"</lf>"_s;
    lines << count(nfce ? u"NFC-e  Canceladas:  "_s : u"Cupons Cancelados: "_s, r.canceladas);
    if (nfce) {
        lines << count(u"NFC-e  Inutilizadas:"_s, r.inutilizadas) << count(u"NFC-e  Contingencia:"_s, r.contingencia)
              << count(u"**-Transmitidas:    "_s, r.transmitidas)
              << count(u"**-NÃO Transmitidas:"_s, r.naoTransmitidas);
    }
    // The issued count is the size of `cupons` and not a `Classe`, so its line has no amount.
    lines << count(nfce ? u"NFC-e Pre:          "_s : u"Pre Cupons:        "_s, r.preVendas)
          << u"</fa></ae>"_s + (nfce ? u"NFC-e Emitidas:     "_s : u"Cupons Emitidos:   "_s) +
                 R6(qint64(r.cupons.size()));
    if (ingressos)
        lines << u"</fa></ae>Ingressos Vendidos:"_s + PreencheEspacosEsquerda(*ingressos, 6);
    lines << u"</linha_simples>"_s << u"</fa></ce><n>TOTAL ACUMULADO POR FORMA DE PAGAMENTO"_s
          << u"</ae></n></linha_simples>"_s << paymentLines(r, tipos, u"</fa></ae>"_s) << u"</fa>"_s + rule
          << u"</fa></ae><n>"_s + L(u"Total :"_s) + R(textoTotal(r));
    // With 3 notes pending, the NFC-e print gets a rule, two lines of warning and the closing
    // rule; with none, the closing rule alone.
    if (nfce) {
        if (r.pendentes > 0)
            lines << u"</linha_simples>"_s
                  << u"</ce><n>EXISTE(m) "_s + QString::number(r.pendentes) + u" NFC-e(s) EMITIDAS"_s
                  << u"</ce><n>E NÃO ENVIADAS PARA SEFAZ"_s;
        lines << u"</ae></linha_simples>"_s;
    } else {
        lines << u"</linha_simples>"_s;
    }
    lines << (nfce ? u"</ae><n>NFC-e: "_s : u"</ae><n>SAT: "_s) + printing::literal(g.sessao.Identificador) +
                 u" - CAIXA: "_s + g.sessao.Caixa + u" - "_s + now.format(u"dd/mm/yyyy hh:nn")
          << u"</corte_total>"_s << u"</lf>"_s;
    return lines;
}

// The same figures without tags. The mail keeps the coupon captions in both modes and has no lines
// for the unused, contingency and transmitted classes.
QStringList linhasEmail(TG& g, const Resumo& r, const FiltroResumo& filtro, const std::optional<data::TipoDoc>& tipos,
                        const std::optional<QString>& ingressos, DateTime now)
{
    const bool nfce = isNfceSummary(g);
    const QString dashes(48, u'-');
    // Captions of 19 and a gap of 5 fill the line here: 19 + 6 + 5 + 18 = 48.
    const auto count = [](const QString& label, const Classe& classe) {
        return label + R6(classe.quantidade) + u"     "_s + money(classe.valor);
    };
    QStringList lines{dashes, u"*****     R E S U M O   DE   C A I X A     *****"_s, dashes};
    for (const QString& line : filterLines(filtro))
        lines << printing::withoutLiteralMarks(line);
    lines << dashes << L(u"DESCRICAO"_s) + R(u"VALOR (R$)"_s) << dashes << totalLines(g, r, {}) << QString()
          << count(u"Cupons Cancelados: "_s, r.canceladas) << count(u"Pre Cupons:        "_s, r.preVendas)
          << u"Cupons Emitidos:   "_s + R6(qint64(r.cupons.size()));
    if (ingressos)
        lines << u"Ingressos Vendidos:"_s + PreencheEspacosEsquerda(*ingressos, 6);
    lines << dashes << u"     TOTAL ACUMULADO POR FORMA DE PAGAMENTO     "_s << dashes << paymentLines(r, tipos, {})
          << rule << L(u"Total :"_s) + R(textoTotal(r));
    if (nfce && r.pendentes > 0)
        lines << dashes << u"EXISTE(M) "_s + QString::number(r.pendentes) + u" NFC-e(S) EMITIDAS"_s
              << u"E NÃO ENVIADAS PARA SEFAZ"_s;
    const data::Estabelecimento establishment = receipts::establishmentOf(g);
    // Needed for a name at the foot only: when the record is absent or unreadable, a blank line
    // stands there and the mail still goes out.
    std::optional<data::Empresa> company;
    try {
        company = g.DMXML.CDS_EMPRESA.find(EMP_CODIGO == g.sessao.Empresa);
    } catch (const platform::Error&) {
    }
    lines << dashes
          << (nfce ? u"NFCe: "_s : u"SAT: "_s) + g.sessao.Identificador + u" - CAIXA: "_s + g.sessao.Caixa + u" - "_s +
                 now.format(u"dd/mm/yyyy hh:nn")
          << L(company ? (*company)[EMP_NOME].trimmed() : QString()) << L(establishment[ESR_DESCRICAO].trimmed())
          << L(u"USUÁRIO: "_s + g.sessao.Usuario.Nome);
    return lines;
}

bool ImprimirResumo(TG& g, const Resumo& resumo, const FiltroResumo& filtro)
{
    receipts::ConfiguraImpressora(g);
    std::optional<QString> ingressos;
    const std::optional<data::TipoDoc> tipos = paymentTypes(g);
    // Taken once, so that both renderings of the print and the mail bear the same time, however
    // long the ticket count takes.
    const DateTime now = g.clock.now();
    if (isNfceSummary(g))
        receipts::ImprimeCabecalhoEstabelecimento(g, {});
    // Rendered with `0` for the count just to find the ticket line, which has 25 lines before it
    // in NFC-e mode and 21 in SAT mode. The index holds for the rendering with the real count too.
    QStringList lines = linhasImpressao(g, resumo, filtro, tipos, u"0"_s, now);
    const qsizetype ticketLine = lines.indexOf(lines.filter(u"Ingressos Vendidos:"_s).value(0));
    if (sellsTickets(g)) {
        // The lines before the count are printed even when it stops the print.
        receipts::printLines(g, lines.mid(0, ticketLine));
        // A null ends everything here: the paper stops above the ticket line, and no mail is sent.
        ingressos = ContarIngressosVendidos(g, filtro);
        if (!ingressos)
            return false;
        lines = linhasImpressao(g, resumo, filtro, tipos, ingressos, now);
        receipts::printLines(g, lines.mid(ticketLine));
    } else {
        receipts::printLines(g, linhasImpressao(g, resumo, filtro, tipos, std::nullopt, now));
    }

    if (g.config.Email.Host.trimmed().isEmpty())
        return true;
    try {
        // Counted anew for the mail. Null does not end the method this time; the mail just goes
        // without its ticket line.
        if (sellsTickets(g))
            ingressos = ContarIngressosVendidos(g, filtro);
        const QString body = linhasEmail(g, resumo, filtro, tipos, ingressos, now).join(u"\r\n"_s);
        if (const std::optional<issuing::Email> email =
                issuing::ConfiguraEmail(g, g.config.Email.Assunto, {}, body, true))
            email->send();
    } catch (const platform::Error& error) {
        // By now the print is done, so a mail that fails is reported and the result stays true.
        station::DestravarTecladoGeral(g);
        g.prompts.ExibeMensagemSimples(u"Retorno do e-mail: "_s + error.message());
    }
    return true;
}

} // namespace cash
