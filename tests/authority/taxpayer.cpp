/*
 * Plays the taxpayer: builds notes and service messages, signs them with xmlsec and posts them
 * over TLS. Text templates are filled by `edited`, and `signedAs` parses the result, signs it and
 * returns it as text again. Notes, events and voidings pass through it, while `request` wraps the
 * contents of the other messages and the signed events. `send` puts a message in a SOAP envelope
 * and returns what came back, from which `statuses` and `field` pick values by text search. The
 * emission time in the template and the one in `onTheDay` must stay the same.
 */
#include "authority/taxpayer.h"

#include "authority/owned.h"
#include "support/support.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>

#include <httplib.h>
#include <libxml/parser.h>
#include <xmlsec/openssl/app.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>

namespace taxpayer {
namespace {

using authority::Owned;

// Starts with a space, because it is appended directly to an element's name.
const QByteArray portal = R"( xmlns="http://www.portalfiscal.inf.br/nfe")";

// DigestValue and SignatureValue are left empty for xmlsec to fill in. {id} becomes the Id of the
// signed element.
const QByteArray signatureTemplate =
    R"(<Signature xmlns="http://www.w3.org/2000/09/xmldsig#"><SignedInfo>)"
    R"(<CanonicalizationMethod Algorithm="http://www.w3.org/TR/2001/REC-xml-c14n-20010315"/>)"
    R"(<SignatureMethod Algorithm="http://www.w3.org/2000/09/xmldsig#rsa-sha1"/><Reference URI="#{id}"><Transforms>)"
    R"(<Transform Algorithm="http://www.w3.org/2000/09/xmldsig#enveloped-signature"/>)"
    R"(<Transform Algorithm="http://www.w3.org/TR/2001/REC-xml-c14n-20010315"/></Transforms>)"
    R"(<DigestMethod Algorithm="http://www.w3.org/2000/09/xmldsig#sha1"/><DigestValue/></Reference></SignedInfo>)"
    R"(<SignatureValue/></Signature>)";

// The amounts agree with each other: 15.34 + 25.00 = 40.34, less 2.00 is 38.34, and 50.00 paid
// leaves 11.66. Tests edit this text by exact match, so a new figure, order or spacing here can
// break them. It holds no white space between elements, which the server refuses.
const QByteArray documentTemplate =
    R"(<infNFe Id="NFe{key}" versao="4.00"><ide><cUF>35</cUF><cNF>{cNF}</cNF><natOp>VENDA</natOp><mod>65</mod>)"
    "<serie>1</serie><nNF>{nNF}</nNF><dhEmi>2027-03-05T10:00:00-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest>"
    "<cMunFG>3550308</cMunFG><tpImp>4</tpImp><tpEmis>{tpEmis}</tpEmis><cDV>{cDV}</cDV><tpAmb>1</tpAmb>"
    "<finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi><verProc>1.0</verProc>"
    "{contingency}</ide><emit><CNPJ>11222333000181</CNPJ><xNome>PÃO &amp; CIA</xNome><enderEmit><xLgr>Rua A</xLgr>"
    "<nro>1</nro><xBairro>Centro</xBairro><cMun>3550308</cMun><xMun>Sao Paulo</xMun><UF>SP</UF><CEP>01035000</CEP>"
    "</enderEmit><IE>111111111111</IE><CRT>3</CRT></emit>"
    R"(<det nItem="1"><prod><cProd>1</cProd><cEAN>SEM GTIN</cEAN><xProd>QUEIJO</xProd><NCM>04061010</NCM>)"
    "<CFOP>5102</CFOP><uCom>KG</uCom><qCom>0.3350</qCom><vUnCom>45.7900000000</vUnCom><vProd>15.34</vProd>"
    "<cEANTrib>SEM GTIN</cEANTrib><uTrib>KG</uTrib><qTrib>0.3350</qTrib><vUnTrib>45.79</vUnTrib><vDesc>2.00</vDesc>"
    "<indTot>1</indTot></prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>0</modBC><vBC>13.34</vBC>"
    "<pICMS>18.0000</pICMS><vICMS>2.40</vICMS></ICMS00></ICMS></imposto></det>"
    R"(<det nItem="2"><prod><cProd>2</cProd><cEAN>SEM GTIN</cEAN><xProd>VINHO</xProd><NCM>22042100</NCM>)"
    "<CFOP>5405</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>12.50</vUnCom><vProd>25.00</vProd>"
    "<cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>2.0000</qTrib><vUnTrib>12.50</vUnTrib><indTot>1</indTot>"
    "</prod><imposto><ICMS><ICMS60><orig>0</orig><CST>60</CST></ICMS60></ICMS></imposto></det>"
    "<total><ICMSTot><vBC>13.34</vBC><vICMS>2.40</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
    "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>40.34</vProd>"
    "<vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>2.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
    "<vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>38.34</vNF>"
    "</ICMSTot></total><transp><modFrete>9</modFrete></transp>"
    "<pag><detPag><tPag>01</tPag><vPag>50.00</vPag></detPag><vTroco>11.66</vTroco></pag></infNFe>";

// Pads with zeros on the left, 7 to 000000007 for a width of 9. A longer number is not cut.
QByteArray padded(int number, int width)
{
    return QByteArray::number(number).rightJustified(width, '0');
}

/// `covered` and its signature, inside the element `root`.
QByteArray signedAs(const QByteArray& root, const QByteArray& attributes, const QByteArray& covered,
                    const authority::ClientCertificate& signer = {})
{
    // Takes the first quoted value, so Id must be the first attribute of `covered`.
    const QByteArray id = covered.split('"').value(1);
    const QByteArray text = '<' + root + portal + attributes + '>' + covered +
                            edited(signatureTemplate, {{"{id}", id}}) + "</" + root + '>';
    const Owned<xmlDoc, xmlFreeDoc> document(xmlReadMemory(text.data(), int(text.size()), nullptr, "UTF-8", 0));
    xmlNode* top = xmlDocGetRootElement(document.get());
    const xmlChar* idAttributes[] = {reinterpret_cast<const xmlChar*>("Id"), nullptr};
    // There is no DTD to say that Id is an identifier. Unless it is registered here, the
    // signature's reference to #id finds nothing to digest.
    xmlSecAddIDs(document.get(), top, idAttributes);

    const QByteArray key = signer.keyPem();
    const Owned<xmlSecDSigCtx, xmlSecDSigCtxDestroy> context(xmlSecDSigCtxCreate(nullptr));
    // The context owns the key from here on and frees it with itself.
    context->signKey = xmlSecOpenSSLAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(key.data()), key.size(),
                                                     xmlSecKeyDataFormatPem, nullptr, nullptr, nullptr);
    // Signs the last child of the root, so the signature template has to stay at the very end,
    // with not even white space after it.
    EXPECT_EQ(xmlSecDSigCtxSign(context.get(), top->last), 0);

    const Owned<xmlBuffer, xmlBufferFree> out(xmlBufferCreate());
    // Written without formatting, since added white space would change the signed content. Dumping
    // the node instead of the document leaves out the XML declaration, so the result can be put
    // inside other messages.
    xmlNodeDump(out.get(), document.get(), top, 0, 0);
    // Split at each hyphen, the five before BEGIN give parts 0 to 4, the title is part 5, and the
    // next five hyphens put the Base64 text in part 10. This is the first certificate of the
    // chain.
    const QByteArray certificate = signer.chainPem().split('-').value(10).replace('\n', "");
    // Can be added after signing: the digest leaves out the whole Signature element, and the
    // signature value covers SignedInfo only.
    return edited(reinterpret_cast<const char*>(xmlBufferContent(out.get())),
                  {{"</Signature>", "<KeyInfo><X509Data><X509Certificate>" + certificate +
                                        "</X509Certificate></X509Data></KeyInfo></Signature>"}});
}

QByteArray request(const QByteArray& root, const QByteArray& content, const QByteArray& version = "4.00")
{
    return '<' + root + portal + " versao=\"" + version + "\">" + content + "</" + root + '>';
}

} // namespace

// Applies the edits in order, each to the result of the one before and to every match. A text that
// is not found fails the running test, so an edit cannot silently do nothing.
QByteArray edited(QByteArray text, const Edits& edits)
{
    for (const auto& [from, to] : edits) {
        EXPECT_THAT(text, Has(from));
        text.replace(from, to);
    }
    return text;
}

QByteArray field(const QByteArray& xml, const QByteArray& name)
{
    // The element must be present and have no attributes. For nNF in `<nNF>7</nNF>` it skips 3 + 2
    // characters, the name and its brackets, and takes the text up to the next bracket. With
    // several matches the first counts.
    const QByteArray rest = xml.mid(xml.indexOf('<' + name + '>') + name.size() + 2);
    return rest.left(rest.indexOf('<'));
}

QByteArray Nfce::key() const
{
    // 25 fixed digits (state, year and month, CNPJ, model and series), 9 for the number, 1 for
    // tpEmis and 8 for `cNF`. The loop below reads exactly these 43, so `cNF` must have 8 digits.
    const QByteArray body = "3527031122233300018165001" + padded(number, 9) + QByteArray::number(tpEmis) + cNF;
    // The weights run from 2 at the last digit up to 9 and start again. Cutting 48 characters to
    // the right-hand 43 keeps that end aligned, so the first weight is 4.
    const QByteArray weights = QByteArray("98765432").repeated(6).right(43);
    int sum = 0;
    for (int i = 0; i < 43; ++i)
        sum += (body[i] - '0') * (weights[i] - '0');
    // Equals 11 less the remainder of the sum by 11, with 10 and 11 turned into 0. A remainder of
    // 3 gives 30 % 11 = 8, and a remainder of 1 gives 10, which becomes 0.
    return body + QByteArray::number(sum * 10 % 11 % 10);
}

QByteArray Nfce::xml() const
{
    const bool offline = tpEmis == 9;
    const QByteArray info =
        edited(documentTemplate,
               {{"{key}", key()},
                {"{cNF}", cNF},
                {"{nNF}", QByteArray::number(number)},
                {"{tpEmis}", QByteArray::number(tpEmis)},
                {"{cDV}", key().right(1)},
                {"{contingency}",
                 offline ? "<dhCont>2027-03-05T09:59:00-03:00</dhCont><xJust>CONTINGENCIA OFF LINE</xJust>" : ""}});
    // The caller's edits go in before the signature, which therefore covers them. They do not
    // reach the QR code below, which is built from `key()` and a fixed total.
    const QByteArray document = signedAs("NFe", {}, edited(info, beforeSigning), signer);

    // Only an offline note carries its day, total and digest in the QR code. The digest is the
    // hexadecimal form of its Base64 text, not of the decoded bytes.
    const QByteArray facts = offline ? "05|38.34|" + field(document, "DigestValue").toHex() + '|' : QByteArray();
    const QByteArray parameters = key() + "|2|1|" + facts + '1';
    // `csc` goes into the hash but not into the address, so a wrong one shows only as a hash that
    // does not match.
    const QByteArray hash = QCryptographicHash::hash(parameters + csc, QCryptographicHash::Sha1).toHex().toUpper();
    // Inserted after the signed infNFe element, so the signature stays valid.
    return edited(
        document,
        {{"</infNFe>", "</infNFe><infNFeSupl><qrCode>https://nfce.sefaz.example/qrcode?p=" + parameters + '|' + hash +
                           "</qrCode>" + "<urlChave>https://nfce.sefaz.example/consulta</urlChave></infNFeSupl>"}});
}

QByteArray batch(const QByteArray& documents, bool synchronous)
{
    // The flag is written as 1 or 0. `documents` may be several notes one after another.
    return request("enviNFe",
                   "<idLote>1</idLote><indSinc>" + QByteArray::number(synchronous) + "</indSinc>" + documents);
}

QByteArray statusRequest()
{
    return request("consStatServ", "<tpAmb>1</tpAmb><cUF>35</cUF><xServ>STATUS</xServ>");
}

QByteArray receiptQuery(const QByteArray& nRec)
{
    return request("consReciNFe", "<tpAmb>1</tpAmb><nRec>" + nRec + "</nRec>");
}

QByteArray query(const QByteArray& key)
{
    return request("consSitNFe", "<tpAmb>1</tpAmb><xServ>CONSULTAR</xServ><chNFe>" + key + "</chNFe>");
}

QByteArray cancellation(const QByteArray& key, const QString& protocol, const QByteArray& substitute)
{
    // An empty substitute means a plain cancellation. Otherwise the event has another type and
    // also names the note that replaces the cancelled one.
    const QByteArray type = substitute.isEmpty() ? "110111" : "110112";
    const QByteArray reason = "<nProt>" + protocol.toLatin1() + "</nProt><xJust>Venda desfeita pelo cliente</xJust>";
    const QByteArray details =
        substitute.isEmpty() ? "<descEvento>Cancelamento</descEvento>" + reason
                             : "<descEvento>Cancelamento por substituicao</descEvento><cOrgaoAutor>35</cOrgaoAutor>"
                               "<tpAutor>1</tpAutor><verAplic>1</verAplic>" +
                                   reason + "<chNFeRef>" + substitute + "</chNFeRef>";
    // The Id repeats the type, the key and the sequence number, written 01 here and 1 in
    // nSeqEvento. The parts must agree with the fields that follow.
    const QByteArray info =
        "<infEvento Id=\"ID" + type + key +
        "01\"><cOrgao>35</cOrgao><tpAmb>1</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>" + key +
        "</chNFe><dhEvento>2027-03-05T10:05:00-03:00</dhEvento><tpEvento>" + type +
        "</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">" + details +
        "</detEvento></infEvento>";
    // Only the event is signed. The batch around it is added afterwards.
    return request("envEvento", "<idLote>1</idLote>" + signedAs("evento", R"( versao="1.00")", info), "1.00");
}

QByteArray voiding(int first, int last)
{
    // The Id ends in both numbers at nine digits each, so 2 to 4 gives 000000002000000004. The
    // signed element is itself the message and gets no wrapper.
    return signedAs("inutNFe", R"( versao="4.00")",
                    "<infInut Id=\"ID35271122233300018165001" + padded(first, 9) + padded(last, 9) +
                        "\"><tpAmb>1</tpAmb><xServ>INUTILIZAR</xServ><cUF>35</cUF><ano>27</ano>"
                        "<CNPJ>11222333000181</CNPJ><mod>65</mod><serie>1</serie><nNFIni>" +
                        QByteArray::number(first) + "</nNFIni><nNFFin>" + QByteArray::number(last) +
                        "</nNFFin><xJust>NOTA EM CONTINGENCIA</xJust></infInut>");
}

std::vector<int> Reply::statuses() const
{
    std::vector<int> found;
    // Matches come in the order of the text, so the code of the answer as a whole precedes those
    // nested in it. A body without codes gives an empty list.
    for (const auto& match : QRegularExpression(uR"(<cStat>(\d+))"_s).globalMatch(QString::fromUtf8(body)))
        found.push_back(match.captured(1).toInt());
    return found;
}

Reply send(const authority::Authority& server, authority::Service service, const QByteArray& message,
           const QByteArray& chainPem)
{
    QTemporaryFile identity;
    identity.open();
    identity.write(chainPem + authority::ClientCertificate::keyPem());
    // OpenSSL opens the file by name, so the contents must have left the buffer. The file lasts
    // until the function returns, when `identity` removes it.
    identity.flush();
    const std::string identityFile = identity.fileName().toStdString();

    httplib::SSLClient client("127.0.0.1", server.port());
    client.set_ca_cert_path(server.caFolder().toStdString() + "/root.pem");
    client.set_read_timeout(std::chrono::minutes(1));
    // An empty chain means that no certificate is presented at all.
    if (!chainPem.isEmpty()) {
        // One file serves both calls, as each reads the PEM blocks of its own kind. The client's
        // own certificate must come first in the chain.
        SSL_CTX_use_certificate_chain_file(client.ssl_context(), identityFile.c_str());
        SSL_CTX_use_PrivateKey_file(client.ssl_context(), identityFile.c_str(), SSL_FILETYPE_PEM);
    }

    // Only the path of the service's address is used, since the connection goes to the local port.
    // Its last segment also completes the namespace of the message.
    const QUrl url(server.url(service));
    const QByteArray envelope = R"(<s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope"><s:Body>)"
                                R"(<nfeDadosMsg xmlns="http://www.portalfiscal.inf.br/nfe/wsdl/)" +
                                url.fileName().toLatin1() + "\">" + message + "</nfeDadosMsg></s:Body></s:Envelope>";
    const auto result = client.Post(url.path().toStdString(), envelope.toStdString(), "application/soap+xml");
    // Without an HTTP answer, as after a failed handshake or a dropped connection, the result is
    // an empty Reply with status 0.
    return result ? Reply{result->status, QByteArray::fromStdString(result->body)} : Reply{};
}

authority::Options onTheDay(authority::Options options, const std::atomic<int>* later)
{
    // Replaces any clock in the given options and keeps the rest. With a null `later` the time
    // stands still at 10:00, and with 301 in it the clock reads 10:05:01. The pointer is read at
    // each call, so its target must outlive the server.
    options.now = [later] {
        const QDateTime emission(QDate(2027, 3, 5), QTime(10, 0), Qt::OffsetFromUTC, -3 * 3600);
        return emission.addSecs(later ? later->load() : 0);
    };
    return options;
}

} // namespace taxpayer
