/*
 * Builds the lines that the shop's own receipts share and sends them to the receipt printer.
 * `establishmentHeading` puts a title and the sale's data around `establishmentLines`, and
 * `ImprimeCabecalhoEstabelecimento` prints the result for the current sale. Values from the tables
 * are made literal before they are joined to tags, so that a name with "<" in it cannot act as
 * one.
 */
#include "receipts/common_lines.h"

#include "data/tdmxml.h"
#include "platform/documents.h"
#include "platform/text.h"
#include "printing/pos_printer.h"
#include "printing/text_layout.h"
#include "station/tg.h"

using printing::literal;

namespace receipts {

data::Estabelecimento establishmentOf(station::TG& g)
{
    // The establishment that sells, rather than the company's first: a company of several must not head one's
    // receipts with another's name and CNPJ.
    auto row = g.DMXML.establishment();
    if (!row)
        row = g.DMXML.CDS_ESTAB.find(ESR_CODIGO_EMPRESA == g.sessao.Empresa, {ESR_CODIGO});
    return row.value_or(data::Estabelecimento());
}

QStringList establishmentLines(const data::Estabelecimento& establishment, const QString& document)
{
    const auto text = [&](auto column) { return literal(establishment[column].trimmed()); };
    const QString plain = u"</ce></n><c>"_s;
    // Only digits and the mask's punctuation remain, so this needs no `literal`.
    const QString cnpj = platform::punctuate(platform::SomenteNumeros(establishment[ESR_CNPJ]), u"99.999.999/9999-99");
    return {u"</ce><n><c>"_s + text(ESR_DESCRICAO), plain + text(ESR_ENDERECO) + u'-' + text(ESR_BAIRRO),
            plain + text(ESR_CIDADE) + u'-' + text(ESR_CEP) + u'-' + text(ESR_UF),
            plain + u"CNPJ:"_s + cnpj + u" IE:"_s + text(ESR_INSCRICAO_ESTADUAL) + literal(document)};
}

QStringList establishmentHeading(const data::Estabelecimento& establishment, const data::Venda& header,
                                 const QString& title)
{
    QStringList lines = {u"</zera>"_s};
    const auto addIfGiven = [&](const QString& label, const QString& value) {
        // The test is on the value alone, so a sale without key or protocol leaves no bare label
        // behind.
        if (!platform::isBlank(value))
            lines << label + literal(value.trimmed());
    };
    addIfGiven(u"</ce><n><c>"_s, title);
    lines << establishmentLines(establishment, u" NFC-e:"_s + header[VEN_NUMERO]);
    addIfGiven(u"</ce><n><c>Chave:"_s, header[VEN_A05_ID]);
    addIfGiven(u"</ce></n><c>Protocolo de Autorização:"_s, header[VEN_NR_PROTOCOLO]);
    if (!header[VEN_DT_EMISSAO].isZero())
        lines << u"</ce></n><c>Data de Autorização:"_s + emissionOf(header);
    return lines;
}

void ImprimeCabecalhoEstabelecimento(station::TG& g, const QString& titulo)
{
    try {
        // Reading the tables, building the lines and printing all stand inside the `try`, so a
        // `platform::Error` from any of them ends the heading and the caller goes on. Other
        // exceptions pass through.
        printLines(g, establishmentHeading(establishmentOf(g), g.DMXML.vendaAtual.header(), titulo));
    } catch (const platform::Error&) {
    }
}

QString emissionOf(const data::Venda& header)
{
    return header[VEN_DT_EMISSAO].dateText() + u' ' + header[VEN_HR_EMISSAO].timeText();
}

QString codeAndName(const station::Pessoa& person)
{
    return literal(person.Codigo + u'-' + person.Nome);
}

void printLines(station::TG& g, const QStringList& lines)
{
    // Done on each call, so callers need not activate the printer first.
    g.PosPrinter.Ativar();
    g.PosPrinter.printLines(lines);
}

} // namespace receipts
