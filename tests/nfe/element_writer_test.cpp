/*
 * Feeds a TGerador fields, groups and options, then compares the two things it builds up: the XML
 * text and the list of alerts. The first test takes one field per row, the second a whole indented
 * group, the third the choice between two tags for one number. An alert never stops the writing
 * here, so text and alerts are checked side by side for the same call.
 */
#include "nfe/xml/element_writer.h"
#include "support/support.h"

namespace nfe {
namespace {

TEST(ElementWriter, FormatsEachTypeAndAlertsWithoutStopping)
{
    const DateTime moment(2027, 3, 5, 14, 20, 5);
    // A row that leaves out its alerts holds a null view, whose text equals the empty join of no
    // alerts, so such a row also demands silence. By the rows, occurs 1 writes a field even when
    // empty, 0 leaves out an empty text, zero or null date but keeps a false, and -1 drops even a
    // filled one.
    const struct {
        TTipoCampo type;
        int min, max, occurs;
        FieldValue value;
        QStringView xml, alerts;
    } cases[] = {
        {tcTexto, 1, 60, 1, u" Pão  &  <'mel'>\r\n\"x\"\x01 "_s,
         u"<a>Pao &amp; &lt;&#39;mel&#39;&gt;&quot;x&quot;</a>"},
        {tcTexto, 1, 3, 1, u"ç&😀"_s, u"<a>c&amp;😀</a>"},
        {tcTexto, 1, 60, 1, u"ARROZ TIPO 1 (5KG)"_s, u"<a>ARROZ TIPO 1 (5KG)</a>"},
        {tcTexto, 1, 60, 1, u"ARROZ  TIPO 1 "_s, u"<a>ARROZ TIPO 1</a>"},
        {tcTexto, 1, 3, 0, u" \x02"_s, u""},
        {tcTexto, 1, 3, -1, u"long"_s, u""},
        {tcTexto, 1, 3, 1, QString(), u"<a/>", u"Nenhum valor informado"},
        {tcTexto, 2, 3, 1, u"x"_s, u"<a>x</a>", u"Tamanho menor que o mínimo permitido [x]"},
        {tcTexto, 2, 3, 0, u"long"_s, u"<a>long</a>", u"Tamanho maior que o máximo permitido [long]"},
        {tcDigitos, 1, 3, 0, QString(), u"", u"Conteúdo inválido"},
        {tcNumeroTexto, 3, 3, 1, u" 7"_s, u"<a>007</a>"},
        {tcInteiro, 3, 3, 1, 7, u"<a>007</a>"},
        {tcInteiro, 2, 3, 1, u"x"_s, u"<a>00</a>"},
        {tcInteiro, 2, 3, 0, 0, u""},
        {tcInteiro64, 1, 15, 1, 12345678901, u"<a>12345678901</a>"},
        {tcDec2, 1, 3, 1, 0.125_brl, u"<a>0.13</a>"},
        {tcDec2, 1, 3, 1, Currency(), u"<a>0.00</a>"},
        {tcDec2, 1, 3, 0, Currency(), u""},
        {tcDec2, 1, 3, 1, 12.5_brl, u"<a>12.50</a>", u"Tamanho maior que o máximo permitido [12.5]"},
        {tcDec10, 0, 21, 1, 1234567.89, u"<a>1234567.8900000000</a>"},
        {tcDec3, 0, 21, 1, std::numeric_limits<double>::infinity(), u"<a>0.00</a>"},
        {tcData, 10, 10, 0, DateTime(), u""},
        {tcDataHora, 19, 19, 1, moment, u"<a>2027-03-05T14:20:05</a>"},
        {tcDataHoraCompacta, 14, 14, 1, moment, u"<a>20270305142005</a>"},
        {tcHoraCompacta, 6, 6, 0, moment.dateOnly(), u""},
        {tcLogico, 1, 5, 0, false, u"<a>false</a>"},
    };
    // A new writer for each row keeps the text and alerts of one case out of the next.
    for (const auto& c : cases) {
        TGerador writer;
        // With the message alone, the rows need not repeat tag, ID and group.
        writer.Opcoes.FormatoAlerta = u"%MSG%"_s;
        writer.wCampo(c.type, u"A1", u"a", c.min, c.max, c.occurs, c.value);
        EXPECT_EQ(writer.ArquivoFormatoXML, c.xml.toString());
        EXPECT_EQ(writer.ListaDeAlertas.join(u';'), c.alerts.toString()) << c.xml.toString();
    }
}

TEST(ElementWriter, FollowsItsOptions)
{
    TGerador writer;
    writer.Opcoes = {.IdentarXML = true, .TagVaziaNoFormatoResumido = false};
    writer.wGrupo(u"g");
    writer.wCampo(tcDec2, {}, u"a", 1, 9, 1, 12_brl, {}, true, u"n=\"1\"");
    // The minimum of 0 makes the empty c acceptable, while d, with a minimum of 1, alerts.
    writer.wCampo(tcTexto, {}, u"c", 0, 9, 1, QString());
    writer.wCampo(tcTexto, u"D1", u"d", 1, 9, 1, QString(), u"Dê");
    writer.wGrupo(u"/g");

    EXPECT_EQ(writer.ArquivoFormatoXML, u"<g>\r\n   <a n=\"1\">12.00</a>\r\n   <c></c>\r\n   <d></d>\r\n</g>\r\n"_s);
    EXPECT_EQ(writer.ListaDeAlertas, QStringList{u"TAG:<g> ID:D1/d(Dê) - Nenhum valor informado."_s});
    // Closing the group must also empty the path; otherwise later alerts would name a group that
    // has ended.
    EXPECT_EQ(writer.TagNivel, QString());
}

TEST(ElementWriter, ChoosesCnpjOrCpfByTheDigits)
{
    // With padding, 191 grows to the eleven digits 00000000191 and is a CPF. Without it, the nine
    // digits of 529982247 are written as given and alert twice, as F and as J-F. A wrong last
    // digit, as in 11222333000182, alerts but is still written.
    const struct {
        QStringView given;
        bool isRequired, pads;
        QStringView xml, alertIds;
    } cases[] = {
        {u"11.222.333/0001-81", true, true, u"<CNPJ>11222333000181</CNPJ>"},
        {u"11222333000182", true, true, u"<CNPJ>11222333000182</CNPJ>", u"J"},
        {u"191", true, true, u"<CPF>00000000191</CPF>"},
        {u"529982247", true, false, u"<CPF>529982247</CPF>", u"F J-F"},
        {u"", false, true, u""},
        {u"", true, false, u"<CNPJ/>"},
    };
    for (const auto& c : cases) {
        TGerador writer;
        writer.Opcoes.FormatoAlerta = u"%ID%"_s;
        writer.wCampoCNPJCPF(u"J", u"F", c.given, c.isRequired, c.pads);
        EXPECT_EQ(writer.ArquivoFormatoXML, c.xml.toString());
        EXPECT_EQ(writer.ListaDeAlertas.join(u' '), c.alertIds.toString()) << c.given.toString();
    }
}

} // namespace
} // namespace nfe
