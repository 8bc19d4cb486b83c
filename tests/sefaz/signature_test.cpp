/*
 * Signs XML through the component and has the result judged from two sides, by the external
 * xmlsec1 program and by the component's own ValidarAssinatura. The Signature tests hand signed
 * text to xmlsec1 through a file below the fixture's root. The Validation tests work on the plain
 * Issuer fixture and give Validar sound and damaged documents, then missing, damaged and changed
 * schemas. Refusals show up either as a result with an error text or as an exception caught by
 * failureOf, depending on the call.
 */
#include "issuer.h"
#include "platform/files.h"
#include "support/locations.h"

#include <QProcess>

namespace sefaz {
namespace {

class Signature : public Issuer {
protected:
    // The exit code of xmlsec1 is the verdict. No DTD tells the program which attribute is an
    // identifier, so --id-attr:Id names it for signedElement; without it a reference such as
    // "#NFe..." would find nothing. With --insecure the signer's certificate chain is not judged,
    // only the digest and the signature value.
    bool xmlsecAccepts(const QString& xml, const QString& signedElement)
    {
        platform::writeFile(root.path(u"signed.xml"_s), xml.toUtf8());
        QProcess xmlsec;
        xmlsec.start(u"xmlsec1"_s,
                     {u"--verify"_s, u"--insecure"_s, u"--id-attr:Id"_s, signedElement, root.path(u"signed.xml"_s)});
        // False also when xmlsec1 could not be started, which the exit code alone would not tell.
        EXPECT_TRUE(xmlsec.waitForFinished());
        return xmlsec.exitCode() == 0;
    }
};

TEST_F(Signature, OfAnNfceIsAcceptedByAnotherVerifierAlsoWhenMadeTwice)
{
    settings.Geral.IdentarXML = true;
    // The accents must stay, because the replacement of PÃO below would otherwise change nothing
    // and the altered text would still verify.
    settings.Geral.RetirarAcentos = false;
    NotaFiscal& note = addNote();
    note.Assinar();
    // Signs a note that already carries a signature. The counts of 1 below show that neither the
    // signature nor infNFeSupl is added a second time.
    note.Assinar();
    const QString xml = note.XMLDocumento();

    EXPECT_TRUE(xmlsecAccepts(note.GerarXML(), u"infNFe"_s));
    EXPECT_TRUE(xmlsecAccepts(xml, u"infNFe"_s));
    // One letter changed inside infNFe breaks the digest, which also shows that xmlsecAccepts is
    // able to say no.
    EXPECT_FALSE(xmlsecAccepts(QString(xml).replace(u"PÃO"_s, u"PAO"_s), u"infNFe"_s));
    EXPECT_EQ(xml.count(u"<Signature "), 1);
    EXPECT_EQ(xml.count(u"<infNFeSupl>"), 1);
    EXPECT_THAT(xml, Has(u"URI=\"#NFe"_s + note.NumID()));
    EXPECT_THAT(xml, Has(u"#rsa-sha1"_s));
    EXPECT_THAT(xml, Has(u"</infNFe><infNFeSupl>"_s));
    EXPECT_THAT(xml, Has(u"</infNFeSupl><Signature "_s));
    EXPECT_NO_THROW(note.Validar());
}

TEST_F(Signature, SurvivesLineBreaksInheritedNamespacesAndOtherDigests)
{
    // In turn: line breaks inside a tag and inside text, namespaces declared on outer elements, no
    // Id at all, attributes out of canonical order, line breaks written as references, and a
    // comment after the root that holds a false closing tag.
    const QString texts[] = {
        u"<?xml version='1.0' encoding='utf-8'?>\n<a xmlns='urn:a'>\r\n <b\nId=\"x\">um\ndois<c/></b>\n</a>"_s,
        u"<r xmlns:p='urn:p'><a xmlns='urn:a' xmlns:q='urn:q'><b Id=\"x\"><c/></b></a></r>"_s,
        u"<a><b>sem identificador<c/></b></a>"_s,
        u"<a xmlns='urn:a'><b z='1' Id=\"x\">d&#39;água &quot;&gt;</b></a>"_s,
        u"<a><b Id=\"x\">um&#10;dois&#13;</b></a>"_s,
        u"<?antes?><a><b>sem identificador</b></a><!-- </a> -->"_s,
    };
    component.SSL.SSLDgst = nfe::dgstSHA256;
    for (const QString& text : texts) {
        const QString xml = component.SSL.Assinar(text, {u"a"_s, u"b"_s});
        EXPECT_TRUE(xmlsecAccepts(xml, u"b"_s)) << xml;
        EXPECT_EQ(component.SSL.ValidarAssinatura(xml, u"b"_s).error, QString());
        // Line breaks have to be gone from the signed text, and an empty element has to be written
        // as a pair of tags, so <c/> may not appear.
        EXPECT_FALSE(xml.contains(u'\n') || xml.contains(u"<c/>")) << xml;
        // The declaration is kept where there was one and never added. The text that opens with
        // <?antes?> counts as having none.
        EXPECT_EQ(xml.startsWith(u"<?xml version='1.0'"), text.startsWith(u"<?xml"));
    }
}

TEST_F(Signature, OfATidyTextEscapedEveryWayIsAcceptedAndTheTextKept)
{
    // Texts as our writers make them, which are signed without being parsed whole.
    const QString texts[] = {
        u"<a xmlns=\"urn:a\"><b Id=\"x\" z=\"1\" m=\"&quot;&amp;&lt;&gt;&#39;\">d&#39;água &quot;&gt; &amp; &lt;\tfim"
        "<c></c><d>></d><e y=\"2\" x=\"1\">\"'</e></b></a>"_s,
        u"<a xmlns=\"urn:a\"><b versao=\"4.00\" Id=\"NFe1\"><ide><cUF>35</cUF></ide><det nItem=\"1\"><x>PÃO</x></det>"
        "</b></a>"_s,
    };
    for (const nfe::TSSLDgst digest : {nfe::dgstSHA1, nfe::dgstSHA256}) {
        component.SSL.SSLDgst = digest;
        for (const QString& text : texts) {
            const QString xml = component.SSL.Assinar(text, {u"a"_s, u"b"_s});
            EXPECT_TRUE(xmlsecAccepts(xml, u"b"_s)) << xml;
            EXPECT_EQ(component.SSL.ValidarAssinatura(xml, u"b"_s).error, QString());
            // chopped(4) takes off the closing </a>, so all that stood before it must come back
            // character for character, followed directly by the signature: "...</b></a>" becomes
            // "...</b><Signature xmlns=...".
            EXPECT_TRUE(xml.startsWith(text.chopped(4) + u"<Signature xmlns="_s)) << xml;
        }
    }
}

TEST_F(Signature, OfOtherSoftwareIsAcceptedUntilOneByteChanges)
{
    SKIP_WITHOUT_FISCAL_DATA();
    for (const QString& name : {u"nfe/nfce-icms60-qr"_s, u"nfe/nfe-sn202-proc"_s, u"nfe/made-nfce-fuel-qr2-online"_s,
                                u"nfe/made-nfce-medicine-qr2-offline"_s, u"events/cancel-request"_s,
                                u"events/cancel-by-substitution-request"_s}) {
        const QString element = name.startsWith(u"nfe") ? u"infNFe"_s : u"infEvento"_s;
        const QString xml = textOf(support::fiscalDataPath(u"samples/%1.xml"_s.arg(name)));
        // Puts 2 for a 1 and 1 for anything else, so the text is sure to differ while its length
        // and its tags stay the same. The tag must occur in the sample, since indexOf would
        // otherwise give -1 and a wrong character would change.
        const auto changedAfter = [&](const QString& tag) {
            QString changed = xml;
            QChar& first = changed[xml.indexOf(tag) + tag.size()];
            first = first == u'1' ? u'2' : u'1';
            return component.SSL.ValidarAssinatura(changed, element);
        };
        EXPECT_EQ(component.SSL.ValidarAssinatura(xml, element).error, QString()) << name;
        EXPECT_EQ(changedAfter(u"<tpAmb>"_s).error,
                  uR"(DigestValue não confere. Conteúdo de "%1" foi alterado)"_s.arg(element));
        // The signed content is untouched here, so its digest still matches and only the check of
        // the signature value can refuse it.
        EXPECT_FALSE(changedAfter(u"<SignatureValue>"_s)) << name;
    }
}

TEST_F(Signature, IsRefusedForADoctypeOrAMalformedText)
{
    const std::pair<QString, QString> cases[] = {
        {u"<!DOCTYPE a [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><a>&e;</a>"_s, u"DOCTYPE"_s},
        {u"<a><b></a>"_s, uR"(Erro: Falha ao interpretar o XML "xmlParseDoc" --> )"_s},
        {u"<z/>"_s, u"Nenhum elemento encontrado"_s},
    };
    for (const auto& [xml, reason] : cases)
        EXPECT_THAT(failureOf([&] { component.SSL.Assinar(xml, {u"a"_s}); }).message(), Has(reason));
}

using Validation = Issuer;

TEST_F(Validation, RefusesASoundDocumentThatIsCutShortRunsOnOrHasADoctype)
{
    const QString xml = addNote().XMLAssinado();
    const QString schema = component.GerarNomeArqSchema(nfe::ltNfeAutorizacao, 4);
    // The sound text has to pass first; otherwise the refusals below could have another cause than
    // the damage.
    EXPECT_TRUE(component.SSL.Validar(xml, schema));
    // In turn: the end cut off, a second root element, a bare ampersand, a DOCTYPE and an empty
    // text. The replacements rely on the note containing &amp; and an XML declaration.
    for (const QString& damaged : {xml.chopped(3), QString(xml + u"<a/>"_s), QString(xml).replace(u"&amp;"_s, u"&"_s),
                                   QString(xml).replace(u"?>"_s, u"?><!DOCTYPE NFe>"_s), QString()})
        EXPECT_THAT(component.SSL.Validar(damaged, schema).error, Has(u"Falha ao interpretar o XML"_s));
}

TEST_F(Validation, TellsAnInvalidDocumentFromMissingSchemas)
{
    NotaFiscal& note = addNote();
    // An empty natOp still lets the note be signed, so it is Validar that fails, with the field
    // named in the message.
    note.NFe.ide.natOp.clear();
    note.Assinar();
    const auto invalid = failureOf([&] { note.Validar(); });
    EXPECT_EQ(invalid.kind, Failure::InvalidDocument);
    EXPECT_TRUE(invalid.message().startsWith(u"Falha na validação dos dados da nota: 123\r\nTAG:<ide> ID:B04/natOp"));
    EXPECT_THAT(invalid.message(), Has(u" --> "_s));
    settings.Geral.ExibirErroSchema = false;
    EXPECT_EQ(failureOf([&] { note.Validar(); }).message(), note.ErroValidacao);

    settings.Arquivos.setPathSchemas(uR"(C:\SCHEMA)"_s);
    // The files pile up from round to round: first one that is no schema, then one with another
    // name, then one with a fitting name but damaged content. Each time the answer must be
    // SchemaMissing and not InvalidDocument, as the note is not to blame.
    for (const QString& file : {u"leia-me.txt"_s, u"outro_v4.00.xsd"_s, u"nfe_v4.00.xsd"_s}) {
        platform::writeFile(root.path(u"SCHEMA/"_s + file), "damaged");
        EXPECT_EQ(failureOf([&] { note.Validar(); }).kind, Failure::SchemaMissing) << file;
    }
}

TEST_F(Validation, ReadsASchemaAgainWhenItsFileChanges)
{
    const QString schema = root.path(u"SCHEMA/a.xsd"_s);
    const QDateTime first = QDateTime::currentDateTime().addDays(-1);
    const auto writeSchema = [&](QStringView type, const QDateTime& modified) {
        platform::writeFile(schema, uR"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">)"
                                    uR"(<xs:element name="a" type="xs:%1"/></xs:schema>)"_s.arg(type)
                                        .toUtf8());
        // The three versions are written within moments of each other, so their times are set by
        // hand, one second apart, to make the change visible. ASSERT_TRUE leaves only this lambda,
        // not the test.
        QFile file(schema);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly) && file.setFileTime(modified, QFileDevice::FileModificationTime));
    };
    writeSchema(u"int", first);
    EXPECT_THAT(component.SSL.Validar(u"<a>dez</a>"_s, schema).error, Has(u"xs:int"_s));
    writeSchema(u"string", first.addSecs(1));
    EXPECT_TRUE(component.SSL.Validar(u"<a>dez</a>"_s, schema));
    // Goes back to the first content under a newer time, so a result remembered from the string
    // version would show up as an acceptance.
    writeSchema(u"int", first.addSecs(2));
    EXPECT_FALSE(component.SSL.Validar(u"<a>dez</a>"_s, schema));
}

} // namespace
} // namespace sefaz
