/*
 * Composes the bill as a list of tagged lines and sends it to the receipt printer in one call.
 * Heading, items, totals and footer come from functions that only return their lines;
 * ImprimePreCupom reads the sale in progress, sets the printer up and joins them in that order.
 * Items and amounts are laid out on one fixed width. A platform error ends in a message and a log
 * entry, so the caller does not learn of it.
 */
#include "receipts/pre_coupon.h"

#include "data/tdmxml.h"
#include "printing/pos_printer.h"
#include "printing/receipt_blocks.h"
#include "printing/text_layout.h"
#include "receipts/common_lines.h"
#include "receipts/printer_setup.h"
#include "station/log.h"
#include "station/tg.h"
#include "station/twin.h"

using printing::FormatarValorBR;
using printing::literal;
using station::TG;

namespace receipts {
namespace {

/// Whatever the printer's columns and font.
constexpr int width = 48;

// The "|" parts the two columns for JustificarColunas, so a label must not hold one. Without a
// mask the amount takes FormatarValorBR's own format.
QString figure(const QString& label, Currency amount, QStringView mask = {})
{
    return printing::JustificarColunas(label + u'|' + FormatarValorBR(mask, amount), width);
}

QStringList CabecalhoPreCupom(const data::Estabelecimento& establishment, const data::Venda& header)
{
    QStringList lines = {u"</zera>"_s, u"</ce><n><c>** CONFERÊNCIA DE CONTA DO CLIENTE **"_s};
    return lines << establishmentLines(establishment, u" Nº:"_s + header[VEN_NUMERO])
                 << u"</ce><n>NAO E DOCUMENTO FISCAL. NAO E VALIDO COMO RECIBO</ce></n>"_s
                 << u"</ce><n>NAO E VALIDO COMO GARANTIA DE MERCADORIA</ce></n>"_s
                 << u"</ce><n>NAO COMPROVA PAGAMENTO</ce></n></e>"_s;
}

// `oneLine` cuts the description to 25 characters; otherwise left(-1) keeps it whole. A whole
// quantity prints without decimals and any other with three: 2 gives "2", 1.5 gives "1,500".
QStringList itemLines(const data::RegistroVenda& sale, bool oneLine)
{
    const QString rule = u"</linha_simples>"_s;
    QStringList lines = {rule, printing::JustificarColunas(u"#|COD|DESC|QTD|UN|VL UN R$|VL ITEM R$"_s, width), rule};
    for (const data::ItemVenda& row : sale.liveItems()) {
        const printing::ItemLine item{literal(row[ITV_CODIGO_IMP]),
                                      literal(row[ITV_CODIGO]),
                                      literal(row[ITV_DESCRICAO].left(oneLine ? 25 : -1)),
                                      FormatarValorBR(row[ITV_QTD].isWhole() ? u"0"_s : u"0.000"_s, row[ITV_QTD]),
                                      literal(row[ITV_UNIDADE]),
                                      FormatarValorBR(u"0.00", row[ITV_VLR_UNITARIO]),
                                      FormatarValorBR(row[ITV_VLR_TOTAL])};
        lines << (oneLine ? QStringList{itemOnOneLine(item, width)} : itemOnTwoLines(item, width));
    }
    // The tags go on after the columns are laid out, so that they are not part of the text being
    // justified. The titles and rules get them too.
    for (QString& line : lines)
        line.prepend(u"</ae><c>"_s);
    return lines;
}

// The amounts are the header's own; nothing is added up here but the two kinds of card.
QStringList totalLines(const data::Venda& header)
{
    const QString condensed = u"<c>"_s;
    QStringList lines;
    if (header[VEN_VLR_DESCONTO].isPositive())
        lines << condensed + figure(u"Descontos"_s, header[VEN_VLR_DESCONTO], u"-,0.00");
    if (header[VEN_VLR_ACRESCIMO].isPositive())
        lines << condensed + figure(u"Acréscimos"_s, header[VEN_VLR_ACRESCIMO], u"+,0.00");
    // The subtotal only explains a discount or surcharge, so it appears above them and not
    // otherwise. Items of 100,00 with 10,00 off give Subtotal, Descontos and a total of 90,00;
    // without the discount, the total stands alone.
    if (!lines.isEmpty())
        lines.prepend(condensed + figure(u"Subtotal"_s, header[VEN_VLR_ITENS]));
    lines << u"</ae></fn><e>"_s + figure(u"TOTAL R$"_s, header[VEN_VLR_TOTAL]) + u"</e>"_s;

    const bool courtesy = data::isCourtesy(header);
    // The order here is the order on paper, and amounts of zero are skipped below. A courtesy
    // passes zero for the account, so that the bill shows the banner instead of a debt.
    const std::pair<QString, Currency> payments[] = {
        {u"Cartão"_s, header[VEN_VLR_CARTAO] + header[VEN_VLR_CARTAO_POS]},
        {u"Ticket"_s, header[VEN_VLR_TICKET]},
        {u"Conta Corrente"_s, courtesy ? Currency() : header[VEN_VLR_CONTA_CORRENTE]},
        {u"Promissória"_s, header[VEN_VLR_PROMISSORIA]},
        {u"Boleto"_s, header[VEN_VLR_BOLETO]},
        {u"Cheque"_s, header[VEN_VLR_CH_VISTA]},
        {u"Cheque Pré"_s, header[VEN_VLR_CH_PRE]},
        {u"Vale Frete"_s, header[VEN_VLR_VALE_FRETE]},
        {u"Dinheiro"_s, header[VEN_VLR_DINHEIRO]},
        {u"Troco R$"_s, header[VEN_VLR_TROCO]},
    };
    for (const auto& [name, amount] : payments) {
        if (!amount.isZero())
            lines << condensed + figure(name, amount);
    }
    if (courtesy)
        lines << u"</ce><n><e>**** CORTESIA ****</ce></n></e>"_s;
    return lines;
}

QStringList RodapePreCupom(const data::Venda& header, const station::SessaoPDV& session, const QString& observation)
{
    const QString plain = u"</ae></n><c>"_s;
    const QString rule = plain + u"</linha_simples>"_s;
    QString note = printing::literalLines(observation.trimmed(), u"</lf>"_s);
    if (!session.Operador.Codigo.isEmpty())
        note += u" OPERADOR: "_s + codeAndName(session.Operador);
    // Only in SAT mode does the origin start with "SAT: "; otherwise it starts with the station's
    // Identificador.
    const QString origin = station::Twin{u"", u"SAT: "}(session) + session.Identificador + u' ' + header[VEN_NUMERO];
    return {rule,
            plain + u"OBSERVAÇÕES"_s,
            plain + note,
            rule,
            u"</ce><n><c>"_s + literal(origin) + u' ' + emissionOf(header),
            u"</corte_parcial>"_s};
}

} // namespace

void ImprimePreCupom(TG& g, const QString& observacao)
{
    const data::RegistroVenda& sale = g.DMXML.vendaAtual.sale();
    const QString number = sale.header[VEN_NUMERO];
    try {
        g.venda.NumeroCupom = number;
        station::DestravarTecladoGeral(g);
        // This shows its own errors and returns, so printing is still tried after a set-up that
        // failed.
        ConfiguraImpressora(g);
        // The four parts are composed before printLines is called, so an error while composing
        // leaves no half bill on paper.
        printLines(g, CabecalhoPreCupom(establishmentOf(g), sale.header) +
                          itemLines(sale, g.config.ImprimirItemUmaLinha) + totalLines(sale.header) +
                          RodapePreCupom(sale.header, g.sessao, observacao));
    } catch (const platform::Error& error) {
        g.prompts.ExibeMensagem(
            u"Erro ao Imprimir o Pré Cupom: %1. Verifique as configurações da impressora."_s.arg(number),
            error.message());
        station::GravaLog(g,
                          u"012 - ERRO no CF-e:  Erro ao Imprimir o Pré Cupom "_s + number + u" ."_s + error.message());
    }
}

} // namespace receipts
