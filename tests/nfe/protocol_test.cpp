/*
 * Joins a signed document and its protocol into one nfeProc text with TProcNFe, and checks how the
 * signature element is written. The fixture saves the document in a temporary folder and names it
 * in proc_; each test then adds a receipt, a status answer or bare fields as the source of the
 * protocol, and calls GerarXML. Success is compared with wrapped(), and failure must leave no text
 * but at least one alert.
 */
#include "documents.h"
#include "nfe/xml/xml_text.h"
#include "platform/files.h"

namespace nfe::tests {
namespace {

QString protocolOf(const QString& key, QStringView number)
{
    return u"<protNFe versao=\"4.00\"><infProt><chNFe>%1</chNFe><nProt>%2</nProt></infProt></protNFe>"_s.arg(key,
                                                                                                             number);
}

class Protocol : public testing::Test {
protected:
    QString save(const QString& name, const QString& text) const
    {
        platform::writeFile(root_.path(name), text.toUtf8());
        return root_.path(name);
    }

    // The saved file begins with a declaration of its own, which must appear once, before nfeProc,
    // and not again inside it.
    QString wrapped(const QString& protocol) const
    {
        return u"%1<nfeProc versao=\"4.00\" xmlns=\"%2\">%3%4</nfeProc>"_s.arg(xmlDeclaration, nfeNamespace, signed_,
                                                                               protocol);
    }

    // The order of the members matters: the initializer of proc_ calls save(), which needs root_,
    // and reads signed_, so both must be declared before it.
    support::TemporaryRoot root_;
    // The ç shows whether the text survives the trip through a UTF-8 file.
    const QString signed_ = u"<NFe xmlns=\"n\"><infNFe Id=\"NFe%1\">ç</infNFe></NFe>"_s.arg(saleKey);
    TProcNFe proc_{.versao = u"4.00"_s, .ArquivoNFe = save(u"nfe.xml"_s, xmlDeclaration.toString() + signed_)};
};

TEST_F(Protocol, TakesFromAReceiptOnlyTheGroupOfItsKey)
{
    // The held number 9 must give way to the 22 of the receipt.
    proc_.nProt = u"9"_s;
    // The wanted group stands between two others, so taking simply the first or the last would
    // fail.
    proc_.ArquivoRecibo =
        save(u"receipt.xml"_s, protocolOf(u"1"_s, u"11") + protocolOf(saleKey, u"22") + protocolOf(u"3"_s, u"33"));
    EXPECT_TRUE(proc_.GerarXML());
    EXPECT_EQ(proc_.Gerador.ArquivoFormatoXML, wrapped(protocolOf(saleKey, u"22")));
}

TEST_F(Protocol, TakesTheNumberOfACancellationFromItsSection)
{
    // The protocol of the same key says 22 and infCanc says 44; with status 101 the latter must
    // win.
    proc_.ArquivoSituacao =
        save(u"status.xml"_s,
             u"<cStat>101</cStat>%1<infCanc Id=\"x\"><nProt>44</nProt></infCanc>"_s.arg(protocolOf(saleKey, u"22")));
    EXPECT_TRUE(proc_.GerarXML());
    EXPECT_THAT(proc_.Gerador.ArquivoFormatoXML, Has(u"<infProt Id=\"ID44\">"_s));
    EXPECT_THAT(proc_.Gerador.ArquivoFormatoXML, Has(u"<nProt>44</nProt><digVal></digVal><cStat>101</cStat>"_s));
}

TEST_F(Protocol, ComposesItFromTheHeldFieldsEscaped)
{
    proc_.verAplic = u"SVRS1"_s;
    proc_.dhRecbto = {2019, 1, 20, 8};
    proc_.nProt = u"55"_s;
    proc_.cStat = 100;
    proc_.xMotivo = u"A & <É>"_s;
    TTimeZoneConf zone;
    // By state, January 2019 falls in the former summer time, hence -02:00 in the expected
    // dhRecbto.
    zone.setModoDeteccao(tzPorUF);
    EXPECT_TRUE(proc_.GerarXML(zone));
    EXPECT_EQ(
        proc_.Gerador.ArquivoFormatoXML,
        wrapped(
            u"<protNFe versao=\"4.00\"><infProt Id=\"ID55\"><tpAmb>1</tpAmb><verAplic>SVRS1</verAplic><chNFe>%1</chNFe>"
            "<dhRecbto>2019-01-20T08:00:00-02:00</dhRecbto><nProt>55</nProt><digVal></digVal><cStat>100</cStat>"
            "<xMotivo>A &amp; &lt;É&gt;</xMotivo><cMsg>0</cMsg><xMsg></xMsg></infProt></protNFe>"_s.arg(saleKey)));
}

TEST_F(Protocol, FailsWithoutTextWhenSomethingIsMissing)
{
    const QString answer = save(u"receipt.xml"_s, protocolOf(u"1"_s, u"11"));
    // In order: no protocol, no document, a document file that does not exist, a receipt for
    // another key, a status answer without a protocol, and two answers that both belong to another
    // key.
    const TProcNFe cases[] = {
        {.XMLNFe = signed_},
        {.XMLProtocolo = protocolOf(saleKey, u"22")},
        {.nProt = u"1"_s, .ArquivoNFe = root_.path(u"none.xml"_s)},
        {.ArquivoNFe = proc_.ArquivoNFe, .ArquivoRecibo = answer},
        {.ArquivoNFe = proc_.ArquivoNFe, .ArquivoSituacao = save(u"unknown.xml"_s, u"<cStat>217</cStat>"_s)},
        {.ArquivoNFe = proc_.ArquivoNFe, .ArquivoRecibo = answer, .ArquivoSituacao = answer},
    };
    // Each case is copied because GerarXML changes the object it runs on.
    for (TProcNFe proc : cases) {
        // Old text must be cleared by the failing call, or a caller could take it for the result.
        proc.Gerador.ArquivoFormatoXML = u"stale"_s;
        EXPECT_FALSE(proc.GerarXML());
        EXPECT_EQ(proc.Gerador.ArquivoFormatoXML, QString());
        EXPECT_FALSE(proc.Gerador.ListaDeAlertas.isEmpty());
    }
}

TEST(Signature, IsWrittenWholeEvenWhenItsCertificateAlerts)
{
    TNFe document;
    sign(document);
    TSignature& signature = document.Signature;
    signature.Gerador.Opcoes.IdentarXML = true;
    // False reports the alert of the certificate; the text is nevertheless complete, as the next
    // checks show.
    EXPECT_FALSE(signature.GerarXML());
    EXPECT_THAT(signature.Gerador.ArquivoFormatoXML, Has(signature.X509Certificate));
    EXPECT_THAT(signature.Gerador.ArquivoFormatoXML, Has(u"\n      </Reference>\r\n   </SignedInfo>"_s));

    signature.Clear();
    EXPECT_TRUE(signature.GerarXML());
    EXPECT_THAT(signature.Gerador.ArquivoFormatoXML, Has(u"<DigestValue></DigestValue>"_s));
}

TEST(Signature, TheTemplateNamesItsDigest)
{
    // The extra attribute is inserted as given, so it must bring its own leading space.
    const QString empty = SignatureElement(u"NFe1", false, u" Id=\"s\"", dgstSHA256);
    EXPECT_THAT(empty, Has(u"xmldsig#\" Id=\"s\"><SignedInfo>"_s));
    EXPECT_THAT(empty, Has(u"#rsa-sha256\" /><Reference URI=\"#NFe1\">"_s));
    EXPECT_THAT(empty, Has(u"<KeyInfo></KeyInfo>"_s));
}

} // namespace
} // namespace nfe::tests
