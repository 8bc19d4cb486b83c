/*
 * Words the pieces of the coupon's message. `messageParts` gathers the sale's header, the closing
 * data and the names once; the methods then only read them, so a mode may call them in whatever
 * order it prints. Long texts are cut by character count, with 38 to a full line, and what exceeds
 * the lines of a piece is lost.
 */
#include "issuing/message.h"

#include "data/tdmxml.h"
#include "issuing/document_rules.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "receipts/debit_receipts.h"
#include "station/tg.h"

namespace issuing {

using platform::isBlank;
using platform::labelled;

namespace {

constexpr int lineWidth = 38;
// Ten blanks, the width of labels such as "LOCAL...: ", so that the text lines up under that of
// the first line.
const QString continuation = u";          "_s;

/// The `index`th stretch of a text that is wider than a line.
QString stretch(const QString& text, int index)
{
    // Counted from 0: of 50 characters, index 1 gives the last 12 and index 2 nothing, since `mid`
    // past the end is empty.
    return text.mid(index * lineWidth, lineWidth).trimmed();
}

QString orderPad(const MessageParts& parts)
{
    const data::Venda& header = parts.header;
    const QString pads = parts.config.AgruparComanda ? parts.fechamento.comandasAgrupadas : header[VEN_NR_COMANDA];
    // The sale's own pad is required even when the grouped ones are printed in its place.
    if (isBlank(header[VEN_NR_COMANDA]) || isBlank(pads))
        return {};
    return u";COMANDA.: "_s + pads + (data::isCourtesy(header) ? u" *** CORTESIA *** "_s : QString());
}

// Only for a sale on account whose customer code is a number below 5000 and whose internal
// identification was found.
QString internalIdentification(const MessageParts& parts)
{
    const std::optional<qint64> customer = platform::parseInteger(parts.header[VEN_CODIGO_CLIENTE]);
    if (!receipts::owesOnAccount(parts.header) || isBlank(parts.identificacaoInterna) || !customer || *customer >= 5000)
        return {};
    return u";CPD     : "_s + parts.identificacaoInterna + u" ATIV: 74"_s;
}

} // namespace

QString MessageParts::opening() const
{
    QString text = labelled(u";"_s, config.MensagemFiscal);
    if (!isBlank(config.MensagemPromocaoUmCentavo) && !umCentavo.isZero())
        text += u';' + config.MensagemPromocaoUmCentavo + u"R$ "_s + platform::formatDecimal(umCentavo);
    if (!isBlank(fechamento.mensagem))
        text += u";**"_s + fechamento.mensagem + u"**"_s;
    if (config.ImprimeValeTicket && !header[VEN_VLR_TROCO].isZero() && !header[VEN_VLR_TICKET].isZero())
        text += u";VALE: "_s + platform::formatNumber(header[VEN_VLR_TROCO], u"#######.00");
    return text;
}

QString MessageParts::customerName() const
{
    return u";CLIENTE : "_s + header[VEN_CODIGO_CLIENTE] + u'-' + header[VEN_NOME_CLIENTE].left(31);
}

// Holds up to 76 characters on two lines, the second taking characters 39 to 76. Two characters or
// fewer count as no address.
QString MessageParts::street() const
{
    const QString street = header[VEN_ENDERECO_CLIENTE];
    if (street.size() <= 2)
        return {};
    return u";ENDERECO: "_s + street.left(lineWidth) + labelled(u";"_s, stretch(street, 1));
}

QString MessageParts::city() const
{
    return header[VEN_CIDADE_CLIENTE].size() > 2 ? u';' + header[VEN_CIDADE_CLIENTE].left(lineWidth) : QString();
}

// " I.E.: " has no ";" of its own, so that it continues the line of the CPF or CNPJ.
QString MessageParts::customerDocuments() const
{
    QString text;
    if (header[VEN_CNPJ_CIC].size() > 2 && !config.InformaCpfCnpjAbertura && hasCustomerDocument(header))
        text += u";CPF/CNPJ: "_s + header[VEN_CNPJ_CIC] + u' ';
    if (header[VEN_INSC_RG].size() > 2)
        text += u" I.E.: "_s + header[VEN_INSC_RG];
    return text;
}

// `afterSecond` depends on the second observation; when that is blank, it is dropped too.
QString MessageParts::remarks(const QString& afterSecond) const
{
    QString text = orderPad(*this) + internalIdentification(*this) +
                   labelled(u";AUTORIZ.: "_s, header[VEN_NOME_DEPENDENTE].left(30)) +
                   labelled(u";"_s, header[VEN_OBSERVACAO1].trimmed());
    if (!isBlank(header[VEN_OBSERVACAO2]))
        text += u';' + QString(header[VEN_OBSERVACAO2] + afterSecond).trimmed();
    return text;
}

// Left out when the sale names a dependent, whom `remarks` prints after "AUTORIZ.: ".
QString MessageParts::operatorText(const QString& lead) const
{
    if (!header[VEN_NOME_DEPENDENTE].isEmpty() || header[VEN_CODIGO_OPERADOR].isEmpty())
        return {};
    const QString card = config.PermiteAgruparCartoes ? labelled(u" CT: "_s, header[VEN_TIPO_CARTAO]) : QString();
    return lead + u"OPERADOR: "_s + header[VEN_CODIGO_OPERADOR] + u'-' + nomeOperador + card;
}

QString MessageParts::salesperson(const QString& lead) const
{
    if (header[VEN_CODIGO_VENDEDOR].isEmpty())
        return {};
    return lead + u"VENDEDOR: "_s + header[VEN_CODIGO_VENDEDOR] + u'-' + nomeVendedor.trimmed();
}

QString MessageParts::delivery() const
{
    if (!config.Estabelecimento.ControleEntregas)
        return {};
    QString text;
    if (!header[VEN_DT_PREVISTA_ENTREGA].isZero())
        text += u";ENTREGA.: "_s + header[VEN_DT_PREVISTA_ENTREGA].dateText();
    if (isBlank(header[VEN_ENTREGA_ENDERECO]))
        return text;

    const QString place = header[VEN_ENTREGA_ENDERECO].trimmed() + u", "_s + header[VEN_ENTREGA_NUMERO].trimmed();
    const QString reference = header[VEN_ENTREGA_REFERENCIA].trimmed();
    // A reference of 90 characters takes three lines, of 38, 38 and 14; anything after the 114th
    // is cut.
    return text + u";LOCAL...: "_s + place.left(lineWidth) + continuation +
           header[VEN_ENTREGA_BAIRRO].left(19).trimmed() + u" - "_s + header[VEN_ENTREGA_CIDADE].left(19).trimmed() +
           labelled(u";REF.....: "_s, stretch(reference, 0)) + labelled(continuation, stretch(reference, 1)) +
           labelled(continuation, stretch(reference, 2));
}

// The signature line is for a sale on account, and only while `ImprimeReciboVendaCC` is off.
QString MessageParts::ending() const
{
    const bool signsHere = receipts::owesOnAccount(header) && !config.ImprimeReciboVendaCC;
    return labelled(u";"_s, config.MensagemPadrao) +
           (signsHere ? u";ASSINATURA: ------------------------------------;"_s : QString());
}

// The refusal comes before anything is gathered. In the result `config` is a reference into `g`,
// so the parts must not outlive it, while the header is a copy that does not follow later changes
// to the sale.
MessageParts messageParts(station::TG& g, const Fechamento& fechamento)
{
    const data::Venda header = g.DMXML.vendaAtual.header();
    if (g.config.Estabelecimento.ControleEntregas && !isBlank(header[VEN_ENTREGA_ENDERECO]) &&
        !hasCustomerDocument(header))
        refusePlainly(g, u"Atenção !!! Para informar o Endereço de Entrega o CNPJ/CPF do Cliente deve ser informado"_s);

    MessageParts parts{.header = header,
                       .config = g.config,
                       .fechamento = fechamento,
                       .umCentavo = g.venda.AcumuladoUmCentavo,
                       .nomeOperador = g.sessao.Operador.Nome,
                       .nomeVendedor = g.venda.Vendedor.Nome};
    if (receipts::owesOnAccount(header)) {
        // Looked up only for a sale on account, the one case in which `internalIdentification`
        // prints it. A customer who is not found leaves it empty, and the line is left out.
        if (const auto customer = g.DMXML.CDS_CLIENTERESUMIDO.find(CLR_CODIGO == header[VEN_CODIGO_CLIENTE]))
            parts.identificacaoInterna = (*customer)[CLR_IDENTIFICACAO_INTERNA];
    }
    return parts;
}

} // namespace issuing
