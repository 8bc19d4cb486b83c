/*
 * Checks in turn that an XML signature refers to the expected element, carries a readable
 * certificate, verifies with that certificate's key and belongs to the expected company.
 * checkSignature runs these steps in order, and the first that fails throws its status code, so
 * later steps can rely on earlier ones. initialiseXmlSecurity has to run before any check, because
 * xmlsec needs its process-wide set-up.
 */
#include "authority/signature.h"

#include "authority/status.h"

#include <libxml/parser.h>
#include <openssl/x509v3.h>
#include <xmlsec/openssl/crypto.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

// This header is not self-contained.
#include <xmlsec/errors.h>

#include <mutex>
#include <stdexcept>

namespace authority {
namespace {

using Certificate = Owned<X509, X509_free>;

Certificate certificateOf(Element signature)
{
    // Missing or undecodable certificate text ends as a null Certificate, which checkSignature
    // turns into 290.
    const QByteArray der = QByteArray::fromBase64(signature["KeyInfo/X509Data/X509Certificate"].text());
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    return Certificate(d2i_X509(nullptr, &bytes, der.size()));
}

// Takes what follows the first colon of the common name: NOME:12345678000195 gives 12345678000195.
// Without a colon the result is empty.
QByteArray cnpjInSubject(const Certificate& certificate)
{
    char name[256] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(certificate.get()), NID_commonName, name, sizeof name);
    return QByteArray(name).split(':').value(1);
}

QByteArray cnpjOf(const Certificate& certificate)
{
    const Owned<ASN1_OBJECT, ASN1_OBJECT_free> wanted(OBJ_txt2obj("2.16.76.1.3.3", 1));
    const Owned<GENERAL_NAMES, GENERAL_NAMES_free> names(
        static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate.get(), NID_subject_alt_name, nullptr, nullptr)));
    // A certificate without alternative names leaves the list null; its count is then -1, the loop
    // is skipped and the subject decides.
    for (int i = 0; i < sk_GENERAL_NAME_num(names.get()); ++i) {
        ASN1_OBJECT* kind = nullptr;
        ASN1_TYPE* value = nullptr;
        if (GENERAL_NAME_get0_otherName(sk_GENERAL_NAME_value(names.get(), i), &kind, &value) &&
            OBJ_cmp(kind, wanted.get()) == 0 &&
            (value->type == V_ASN1_OCTET_STRING || value->type == V_ASN1_PRINTABLESTRING ||
             value->type == V_ASN1_UTF8STRING))
            return {reinterpret_cast<const char*>(value->value.asn1_string->data), value->value.asn1_string->length};
    }
    return cnpjInSubject(certificate);
}

bool verifies(Element signature, const Certificate& certificate)
{
    const Owned<xmlSecDSigCtx, xmlSecDSigCtxDestroy> context(xmlSecDSigCtxCreate(nullptr));
    context->enabledReferenceUris = xmlSecTransformUriTypeSameDocument;
    // The context owns this key and frees it. Setting it beforehand keeps xmlsec from choosing a
    // key out of KeyInfo by itself.
    context->signKey = xmlSecKeyCreate();
    xmlSecKeySetValue(context->signKey, xmlSecOpenSSLEvpKeyAdopt(X509_get_pubkey(certificate.get())));
    // A return of 0 says only that processing finished; a wrong digest or signature value shows in
    // the status, so both are tested.
    return xmlSecDSigCtxVerify(context.get(), signature.node()) == 0 && context->status == xmlSecDSigStatusSucceeded;
}

} // namespace

void initialiseXmlSecurity()
{
    static std::once_flag once;
    // If the set-up throws, the flag stays unset and the next call tries again.
    std::call_once(once, [] {
        xmlInitParser();
        // xmlsec forbids external entities to the whole process, which would hide that fault in the program under test.
        const xmlExternalEntityLoader loader = xmlGetExternalEntityLoader();
        if (xmlSecInit() < 0 || xmlSecOpenSSLInit() < 0)
            throw std::runtime_error("cannot initialise xmlsec");
        xmlSetExternalEntityLoader(loader);
        xmlSecErrorsDefaultCallbackEnableOutput(0);
    });
}

void checkSignature(const XmlDocument& document, const QByteArray& signedName, const QByteArray& cnpj)
{
    const Element covered = document.root()[signedName];
    const Element signature = document.root()["Signature"];
    rejectIf(signature["SignedInfo/Reference"].attribute("URI") != '#' + covered.attribute("Id") ||
                 !signature["SignedInfo/SignatureMethod"].attribute("Algorithm").endsWith("#rsa-sha1"),
             298);

    const Certificate certificate = certificateOf(signature);
    rejectIf(!certificate, 290);

    const xmlChar* idAttributes[] = {reinterpret_cast<const xmlChar*>("Id"), nullptr};
    // Without a DTD, libxml2 does not know that Id is an identifier, and the reference #Id would
    // resolve to nothing.
    xmlSecAddIDs(covered.node()->doc, covered.node(), idAttributes);
    rejectIf(!verifies(signature, certificate), 297);

    constexpr int companyDigits = 8;
    const QByteArray signer = cnpjOf(certificate);
    rejectIf(signer.isEmpty(), 292);
    // Only the first eight digits count, so 12345678000195 may sign for 12345678000276.
    rejectIf(signer.left(companyDigits) != cnpj.left(companyDigits), 213);
}

} // namespace authority
