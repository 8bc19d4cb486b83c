/*
 * Signs an element with RSA over SHA-256 and returns it in a new root with its XML signature.
 * `withSignature` digests the canonical form of `info`, puts the digest into SignedInfo and signs
 * the canonical form of that, so neither may change afterwards. The key and the certificate are
 * read from their files for each signature. Failures of the files, libxml2 or OpenSSL throw
 * through `fail`.
 */
#include "sat_device/signature.h"

#include <QFile>

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <stdexcept>

namespace sat_device {
namespace {

using namespace Qt::StringLiterals;

const QString signatureNamespace = u"http://www.w3.org/2000/09/xmldsig#"_s;
// Names the method that `canonical` applies, which leaves comments out; the two have to change
// together, or signatures no longer verify.
const QString canonicalXml = u"http://www.w3.org/TR/2001/REC-xml-c14n-20010315"_s;

// Ties a C library's free function to the pointer's type, so each early exit by an exception still
// releases the object; a null pointer is not passed to it.
template <class T, auto free>
using Owned = std::unique_ptr<T, decltype([](T* pointer) { free(pointer); })>;

[[noreturn]] void fail(const char* what)
{
    throw std::runtime_error(std::string("the device cannot sign: ") + what);
}

QByteArray builtFile(const char* name)
{
    QFile file(QString::fromUtf8(ZOZ_SAT_KEY_DIR "/") + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly))
        fail(name);
    return file.readAll();
}

/// Inclusive canonical XML 1.0 of a document that holds one element and no namespace from outside it, which is what
/// the element gives inside the signed document.
QByteArray canonical(const Node& element)
{
    const QByteArray xml = element.serialised();
    const Owned<xmlDoc, xmlFreeDoc> document(
        xmlReadMemory(xml.constData(), int(xml.size()), nullptr, "UTF-8", XML_PARSE_NONET));
    xmlChar* text = nullptr;
    // A document that did not parse takes the size -1 too, so both failures end in the one check
    // below.
    const int size = document ? xmlC14NDocDumpMemory(document.get(), nullptr, XML_C14N_1_0, nullptr, 0, &text) : -1;
    const QByteArray bytes = size < 0 ? QByteArray() : QByteArray(reinterpret_cast<const char*>(text), size);
    // Freed after the copy and before `fail` can throw, so the buffer does not leak on either way
    // out.
    xmlFree(text);
    if (size < 0)
        fail("canonical XML");
    return bytes;
}

QString base64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// Gives the 32 raw bytes, not hexadecimal digits, as DigestValue is the base64 of the raw digest.
QByteArray sha256(const QByteArray& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    if (!EVP_Digest(bytes.constData(), size_t(bytes.size()), digest, &size, EVP_sha256(), nullptr))
        fail("SHA-256");
    return {reinterpret_cast<const char*>(digest), int(size)};
}

QByteArray signedWithKey(const QByteArray& bytes)
{
    // Has to outlive `source`, which reads from this array without copying it.
    const QByteArray pem = builtFile("sat_device.key");
    const Owned<BIO, BIO_free> source(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    const Owned<EVP_PKEY, EVP_PKEY_free> key(PEM_read_bio_PrivateKey(source.get(), nullptr, nullptr, nullptr));
    const Owned<EVP_MD_CTX, EVP_MD_CTX_free> context(EVP_MD_CTX_new());
    size_t size = 0;
    // Without an output buffer, EVP_DigestSign only reports the greatest size that the signature
    // can take; the second call below signs.
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &size, reinterpret_cast<const unsigned char*>(bytes.constData()),
                       size_t(bytes.size())) != 1)
        fail("RSA key");
    QByteArray signature(qsizetype(size), 0);
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size())) != 1)
        fail("RSA signature");
    // The second call sets `size` to the length really written, which may be less than the room
    // reserved.
    return signature.left(qsizetype(size));
}

/// The certificate's DER, as base64 on one line.
QString certificate()
{
    QString pem = QString::fromLatin1(builtFile("sat_device.crt"));
    // Anything outside the two markers would stay in the result, so the file has to hold one
    // certificate and no other text.
    pem.remove(u"-----BEGIN CERTIFICATE-----"_s).remove(u"-----END CERTIFICATE-----"_s);
    return pem.remove(u'\n').remove(u'\r').trimmed();
}

Node algorithm(const QString& name, const QString& uri)
{
    return {name, {}, {}, {{u"Algorithm"_s, uri}}};
}

} // namespace

Node withSignature(const QString& rootName, const Node& info)
{
    const Node transforms{u"Transforms"_s,
                          {},
                          {algorithm(u"Transform"_s, signatureNamespace + u"enveloped-signature"_s),
                           algorithm(u"Transform"_s, canonicalXml)}};
    // The URI points at `info` by its "Id", and the signature stands beside that element, not in
    // it, so `info` is digested just as it is.
    const Node reference{u"Reference"_s,
                         {},
                         {transforms,
                          algorithm(u"DigestMethod"_s, u"http://www.w3.org/2001/04/xmlenc#sha256"_s),
                          {u"DigestValue"_s, base64(sha256(canonical(info)))}},
                         {{u"URI"_s, u'#' + info.attribute(u"Id")}}};
    Node signedInfo{u"SignedInfo"_s,
                    {},
                    {algorithm(u"CanonicalizationMethod"_s, canonicalXml),
                     algorithm(u"SignatureMethod"_s, u"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"_s),
                     reference}};
    // Inside the signature it inherits the namespace, which its canonical form declares.
    Node declared = signedInfo;
    // Only this copy, which is signed, has the declaration. The SignedInfo that is written out
    // leaves it to the Signature element around it, and a verifier arrives at the same bytes.
    declared.attributes = {{u"xmlns"_s, signatureNamespace}};
    const QString value = base64(signedWithKey(canonical(declared)));

    const Node keyInfo{u"KeyInfo"_s, {}, {{u"X509Data"_s, {}, {{u"X509Certificate"_s, certificate()}}}}};
    const Node signature{
        u"Signature"_s, {}, {signedInfo, {u"SignatureValue"_s, value}, keyInfo}, {{u"xmlns"_s, signatureNamespace}}};
    // The root declares no namespace: inclusive canonical XML would carry one into `info`, and the
    // digest would no longer match.
    return {rootName, {}, {info, signature}};
}

} // namespace sat_device
