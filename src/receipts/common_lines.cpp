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
    auto row = g.DMXML.establishment();
    if (!row)
        row = g.DMXML.CDS_ESTAB.find(ESR_CODIGO_EMPRESA == g.sessao.Empresa, {ESR_CODIGO});
    return row.value_or(data::Estabelecimento());
}

QStringList establishmentLines(const data::Estabelecimento& establishment, const QString& document)
{
    const auto text = [&](auto column) { return literal(establishment[column].trimmed()); };
    const QString plain = u"</ce></n><c>"_s;
    const QString cnpj = platform::punctuate(platform::SomenteNumeros(establishment[ESR_CNPJ]), u"99.999.999/9999-99");
    return {u"</ce><n><c>"_s + text(ESR_DESCRICAO), plain + text(ESR_ENDERECO) + u'-' + text(ESR_BAIRRO),
            plain + text(ESR_CIDADE) + u'-' + text(ESR_CEP) + u'-' + text(ESR_UF),
            plain + u"CNPJ:"_s + cnpj + u" IE:"_s + text(ESR_INSCRICAO_ESTADUAL) + literal(document)};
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
    g.PosPrinter.Ativar();
    g.PosPrinter.printLines(lines);
}

} // namespace receipts
