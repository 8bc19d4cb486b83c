/*
 * Writes the XML-DSig Signature element and reads its values back from XML; no digest or signature
 * is computed here. A free function makes one without values, and the class makes one from the
 * values it holds. Both go through the same writer and differ in the Shape they pass, so the order
 * of the elements is laid down in one place.
 */
#include "nfe/signature.h"

#include "nfe/xml/group_reader.h"
#include "nfe/xml/xml_text.h"

namespace nfe {
namespace {

constexpr QStringView signatureNamespace = u"http://www.w3.org/2000/09/xmldsig#";
constexpr QStringView canonicalXml = u"http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
constexpr QStringView envelopedSignature = u"http://www.w3.org/2000/09/xmldsig#enveloped-signature";

struct Algorithms {
    QStringView signature, digest;
};

// The two addresses are chosen together so that signature and digest use the same hash. Any value
// other than SHA-256 and SHA-512 falls through to SHA-1.
Algorithms algorithmsOf(TSSLDgst digest)
{
    if (digest == dgstSHA256)
        return {u"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256", u"http://www.w3.org/2001/04/xmlenc#sha256"};
    if (digest == dgstSHA512)
        return {u"http://www.w3.org/2001/04/xmldsig-more#rsa-sha512", u"http://www.w3.org/2001/04/xmlenc#sha512"};
    return {u"http://www.w3.org/2000/09/xmldsig#rsa-sha1", u"http://www.w3.org/2000/09/xmldsig#sha1"};
}

// The defaults are what TSignature::GerarXML uses; SignatureElement sets all four members.
struct Shape {
    TSSLDgst digest = dgstSHA1;
    bool withCertificate = true;
    // Placed directly behind the xmlns attribute with no space added, so a text that is not empty
    // must begin with one.
    QStringView extraTagText;
    QStringView selfClosing = u"/";
};

// Opening and closing wGrupo calls must stay balanced. The level of indentation also depends on
// the TagsSemRecuo list, which has to follow any change to the elements below.
void write(TGerador& out, const TSignature& signature, const Shape& shape)
{
    const auto algorithm = [&](QStringView tag, QStringView id, QStringView uri) {
        out.wGrupo(u"%1 %2%3"_s.arg(tag, xmlAttribute(u"Algorithm", uri), shape.selfClosing), id);
    };
    const auto value = [&](QStringView id, QStringView tag, const QString& text, QStringView description) {
        out.wCampo(tcTexto, id, tag, 0, 999, 1, escapeXml(text), description, false);
    };
    out.Opcoes.TagVaziaNoFormatoResumido = false;
    // Each of these takes back the level that the self-closing element before it added.
    out.TagsSemRecuo =
        u"|Reference URI|SignatureMethod|Transform Algorithm=\"http://www.w3.org/TR|/Transforms|/Reference|"_s;

    out.wGrupo(u"Signature %1%2"_s.arg(xmlAttribute(u"xmlns", signatureNamespace), shape.extraTagText), u"XS01");
    out.wGrupo(u"SignedInfo", u"XS02");
    algorithm(u"CanonicalizationMethod", u"XS03", canonicalXml);
    algorithm(u"SignatureMethod", u"XS05", algorithmsOf(shape.digest).signature);
    out.wGrupo(u"Reference "_s + xmlAttribute(u"URI", signature.URI), u"XS07");
    out.wGrupo(u"Transforms", u"XS10");
    // Transforms are applied in the order written: the first takes the Signature element out of
    // the signed content, the second puts the rest into canonical form. Swapping them changes what
    // a verifier is told to do.
    algorithm(u"Transform", u"SX12", envelopedSignature);
    algorithm(u"Transform", u"SX12", canonicalXml);
    out.wGrupo(u"/Transforms");
    algorithm(u"DigestMethod", u"XS15", algorithmsOf(shape.digest).digest);
    value(u"XS17", u"DigestValue", signature.DigestValue, u"Digest Value");
    out.wGrupo(u"/Reference");
    out.wGrupo(u"/SignedInfo");
    value(u"XS18", u"SignatureValue", signature.SignatureValue, u"Signature Value");
    out.wGrupo(u"KeyInfo", u"XS19");
    // Without the certificate KeyInfo is still written, but with nothing inside.
    if (shape.withCertificate) {
        out.wGrupo(u"X509Data", u"XS20");
        value(u"XS21", u"X509Certificate", signature.X509Certificate, u"X509 Certificate");
        out.wGrupo(u"/X509Data");
    }
    out.wGrupo(u"/KeyInfo");
    out.wGrupo(u"/Signature");
}

} // namespace

QString SignatureElement(QStringView URI, bool withCertificate, QStringView extraTagText, TSSLDgst digest)
{
    TGerador out;
    // The "#" is added here, so pass the bare id: "NFe123" becomes "#NFe123". An empty URI stays
    // empty, which in XML-DSig refers to the whole document. TSignature::URI gets no such prefix
    // and must already hold it.
    write(out, {.URI = URI.isEmpty() ? QString() : u'#' + URI.toString()},
          {digest, withCertificate, extraTagText, u" /"});
    return out.ArquivoFormatoXML;
}

// Leaves the Gerador alone; its old text stays until GerarXML restarts it.
void TSignature::Clear()
{
    URI = DigestValue = SignatureValue = X509Certificate = QString();
}

// Counts how many of the three values are filled. With one or two, the signature is neither
// complete nor absent, so just taSempre accepts it.
bool TSignature::isWanted(TTagAssinatura option) const
{
    const int held = !DigestValue.isEmpty() + !SignatureValue.isEmpty() + !X509Certificate.isEmpty();
    return option == taSempre || (option == taSomenteSeAssinada && held == 3) ||
           (option == taSomenteParaNaoAssinada && held == 0);
}

bool TSignature::GerarXML()
{
    Gerador.restart();
    write(Gerador, *this, {});
    return Gerador.ListaDeAlertas.isEmpty();
}

// The indentation setting is copied before the text is made, so that the inserted part follows the
// document's. Alerts stay in this object's own Gerador.
void TSignature::appendTo(TGerador& document)
{
    Gerador.Opcoes.IdentarXML = document.Opcoes.IdentarXML;
    GerarXML();
    document.wTextoLivre(Gerador.ArquivoFormatoXML);
}

// The algorithms named in the XML are not kept, so a later GerarXML takes them from the defaults
// of Shape. The URI is stored as found, "#" included, which is the form that GerarXML writes.
void TSignature::readFrom(const QString& xml)
{
    const TLeitor in(xml);
    URI = in.rAtributo(u"Reference URI=");
    in.read(u"DigestValue", DigestValue);
    in.read(u"SignatureValue", SignatureValue);
    in.read(u"X509Certificate", X509Certificate);
}

} // namespace nfe
