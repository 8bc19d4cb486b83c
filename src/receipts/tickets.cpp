/*
 * Prints what follows a fiscal receipt: a ticket for each unit of a product, and admissions. The
 * work has two stages. numberAdmissions first takes the numbers from the back office and keeps a
 * failure beside those it obtained; printTickets then prints the product tickets, the admissions,
 * and at last throws that failure. The catalogue's marks on each product decide what an item calls
 * for. The ticket texts are composed as tagged lines by functions that print nothing themselves.
 */
#include "receipts/tickets.h"

#include "data/admission.h"
#include "data/tdmxml.h"
#include "platform/text.h"
#include "printing/pos_printer.h"
#include "printing/text_layout.h"
#include "receipts/common_lines.h"
#include "station/products.h"
#include "station/tg.h"
#include "station/twin.h"

using printing::literal;
using station::TG;

namespace receipts {
namespace {

// The lines for the salesperson and the operator are left out when the sale has no code for them.
QStringList productTicket(const data::Venda& header, const station::SessaoPDV& session, const QString& salesperson,
                          const QString& product)
{
    const QString rule = u"</ae></n></linha_simples>"_s;
    const QString device = station::Twin{u"NFCe:  ", u"SAT:  "}(session) +
                           (session.SAT ? header[VEN_B05_NSERIESAT] : header[VEN_NR_SERIE_IMPRESSORA_FISCAL]);
    QStringList lines = {u"</zera>"_s, u"</ce><n>"_s + literal(device) + u' ' + emissionOf(header),
                         u"</ce><n>"_s + literal(header[VEN_A05_ID]), rule};
    if (const QString code = header[VEN_CODIGO_VENDEDOR]; !code.isEmpty())
        lines << u"</ae></n>Vendedor: "_s + codeAndName({code, salesperson.trimmed()});
    if (const QString code = header[VEN_CODIGO_OPERADOR]; !code.isEmpty())
        lines << u"</ae></n>Operador: "_s + codeAndName({code, session.Operador.Nome});
    // Always "01", because a ticket stands for one unit and printProductTickets repeats it. The
    // name is cut before literal works on it, so the 50 counts the name's own characters.
    return lines << rule << u"</ce><n>01 "_s + literal(product.left(50).trimmed()) << u"</corte_parcial>"_s;
}

QStringList admissionTicket(const Admission& admission, const QString& operatorName, const QString& accessKey)
{
    static const QStringList terms = {
        u"INGRESSO VÁLIDO PARA ACESSO."_s,
        u"NÃO MOLHE NEM DOBRE."_s,
        u"OS RESPONSÁVEIS VISITANTES EXCLUSIVAMENTE"_s,
        u"ASSUMEM  OS  RISCOS PELA PARTICIPAÇÃO DAS"_s,
        u"ATIVIDADES  UTILIZAÇÃO  DOS   BRINQUEDOS."_s,
        u"ISENTANDO    O    PARQUE   DE    QUALQUER"_s,
        u"RESPONSABILIDADE."_s,
        u"EM CASO DE FALSIFICAÇÃO, O INFRATOR ESTA"_s,
        u"SUJEITO A RECLUSAO DE 2 A 8 ANOS,CONFORME"_s,
        u"ARTIGO 293 INCISO VI DO CÓDIGO PENAL."_s,
    };
    const QString rule = u"</ae></linha_dupla>"_s;
    const QString gap = u"</lf></e>"_s;
    const QString number = literal(admission.numero);
    QStringList lines = {u"</zera>"_s, rule, u"</ce><n>I N G R E S S O "_s, rule};
    lines << u"</ce><n>"_s + literal(admission.produto.left(20).trimmed()) + u" R$ "_s + admission.valor << gap;
    // Padding to 41 characters gives the shorter terms the same width; leftJustified does not cut
    // a longer one.
    for (const QString& term : terms)
        lines << u"</ae></fn>"_s + term.leftJustified(41);
    return lines << gap << u"</ce><n>"_s + number << u"<code128>"_s + number + u"</code128>"_s
                 << u"</ce></fn>"_s + literal(admission.dataHora + u" - OPERADOR: "_s + operatorName).left(37)
                 << u"</ce><n>"_s + literal(accessKey) << rule << u"</corte_total>"_s;
}

/// A product that has left the catalogue since it was sold counts as one without special marks.
data::Produto productOf(TG& g, const SoldItem& item)
{
    // The document's code is tried as it stands, then the one that codigoDoProduto derives from
    // it.
    auto product = g.DMXML.product(item.cProd);
    if (!product)
        product = g.DMXML.product(station::codigoDoProduto(g.config, item.cProd));
    return product.value_or(data::Produto());
}

void printProductTickets(TG& g, const SoldItem& item, const QString& salesperson)
{
    // A blank mark counts as "S", so a product gone from the catalogue still gets its tickets;
    // only another mark, such as "N", stops them. Admissions are the reverse: there the mark must
    // be exactly "S".
    const QString wanted = productOf(g, item)[ITR_IMPRIMIR_TICKET];
    if (wanted != u"S" && !platform::isBlank(wanted))
        return;
    const QStringList ticket = productTicket(g.DMXML.vendaAtual.header(), g.sessao, salesperson, item.xProd);
    // The ticket is composed once and printed per unit: a quantity of 3 prints it three times.
    for (qint64 unit = 0; unit < item.qCom.units(); ++unit)
        printLines(g, ticket);
}

// Each call asks the back office for another admission, so it must run once for each one to be
// printed and not again for a second copy. Without a row it throws, which ends the numbering for
// the whole sale.
Admission newAdmission(TG& g, const SoldItem& item)
{
    const auto row = data::Gerar_Ingresso(g.DM, g.DMXML.vendaAtual.header());
    if (!row)
        throw platform::Error(u"O ingresso não foi gerado. Os ingressos restantes da venda não foram impressos."_s);
    return {QString::number((*row)[ING_NUMERO_INGRESSO]), item.xProd, printing::FormatarValorBR(item.vUnCom),
            (*row)[ING_DT_MOVIMENTO].format(u"dd/mm/yy") + u" - "_s + (*row)[ING_HR_INCLUSAO].format(u"hh:nn")};
}

/// Numbers in the back office, one by one, the admissions that `item` calls for, and adds them to `numbered`.
void addAdmissionsOf(TG& g, const SoldItem& item, std::vector<Admission>& numbered)
{
    const data::Produto product = productOf(g, item);
    if (product[ITR_INGRESSO] != u"S")
        return;
    // Two sold of a product with 3 tickets each make 6 admissions. A product with 0 tickets set is
    // raised to 1, so the same two make 2.
    const qint64 count = item.qCom.times(std::max(product[ITR_QTD_TICKET], 1_brl)).units();
    // Each admission is added as soon as it is numbered, so those before a failure stay in the
    // caller's list.
    for (qint64 i = 0; i < count; ++i)
        numbered.push_back(newAdmission(g, item));
}

// The two settings are independent: with both on, an admission comes out on the receipt printer
// and as a label.
void printAdmission(TG& g, const Admission& admission)
{
    if (g.config.ImprimeEtiquetaCatracaNaImpressora) {
        // This spacing stays on the printer after the admission, until setUpPrinter puts the
        // configured one back.
        g.PosPrinter.EspacoEntreLinhas = 10;
        printLines(g, admissionTicket(admission, g.sessao.Operador.Nome, g.DMXML.vendaAtual.header()[VEN_A05_ID]));
    }
    if (g.config.ImprimeEtiquetaCatraca)
        printAdmissionLabel(g, admission);
}

} // namespace

QStringList reprintedAdmission(TG& g, const Admission& admission, const QString& accessKey)
{
    const QString rule = u"</ae></linha_dupla>"_s;
    const QString small = u"</ce></fn>"_s;
    // The setting holds the two lines parted by "|". Resizing to 2 makes both indexes below valid:
    // a single text leaves the second line empty, and a third part is dropped.
    QStringList venue = g.config.IngressoIsencao.split(u'|');
    venue.resize(2);
    QStringList lines = {u"</zera>"_s, rule, u"</ce><n>I N G R E S S O "_s, rule,
                         u"</ce><n>"_s + literal(admission.produto.left(20).trimmed()) + u" R$ "_s + admission.valor};
    for (const QString& term :
         {u"Ingresso válido para um acesso."_s, u"Não molhe nem dobre."_s,
          u"Os responsáveis/visitantes exclusivamente "_s, u"assumem os riscos pela participação na "_s,
          u"atividade/utilização dos brinquedos, "_s, literal(venue[0]), literal(venue[1]),
          u"Em caso de falsificação, o infrator esta sujeito "_s, u"a reclusão de 2 a 8 anos, conforme artigo 293 "_s,
          u"inciso VI do Código Penal"_s})
        lines << small + term;
    const QString number = literal(admission.numero);
    // Date and time take 16 characters and " - Operador: " takes 13, so the cut at 37 leaves 8 for
    // the operator's name.
    return lines << u"</lf></e>"_s << u"</ce><n>"_s + number << u"<code128>"_s + number + u"</code128>"_s
                 << small + literal((admission.dataHora + u" - Operador: "_s + g.sessao.Operador.Nome).left(37))
                 << u"</ce><n>"_s + literal(accessKey) << rule << u"</corte_total>"_s;
}

NumberedAdmissions numberAdmissions(TG& g, const std::vector<SoldItem>& items)
{
    NumberedAdmissions numbered;
    if (!g.config.vendeIngressos())
        return numbered;
    // The failure is kept rather than thrown, so that the numbers already taken are not lost. If
    // the third of five fails, two admissions are returned with the failure, and the other items
    // are not tried.
    try {
        for (const SoldItem& item : items)
            addAdmissionsOf(g, item, numbered.admissions);
    } catch (const platform::Error&) {
        numbered.failure = std::current_exception();
    }
    return numbered;
}

void printTickets(TG& g, const std::vector<SoldItem>& items, const QString& nomeVendedor,
                  const NumberedAdmissions& admissions)
{
    if (g.config.ImprimeTicketProduto) {
        for (const SoldItem& item : items)
            printProductTickets(g, item, nomeVendedor);
    }
    for (const Admission& admission : admissions.admissions)
        printAdmission(g, admission);
    // Thrown last, so that the admissions that did get a number are on paper first. If the printer
    // fails earlier, its error leaves instead and this one is not thrown.
    if (admissions.failure)
        std::rethrow_exception(admissions.failure);
}

} // namespace receipts
