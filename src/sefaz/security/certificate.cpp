/*
 * Opens, describes and uses X.509 certificates through OpenSSL. fromPfx gives a certificate with
 * its key and issuers, fromDer one without a key; describe, sign and verifies then work on the
 * objects it shares. Errors pass through OpenSSL's per-thread queue, so the code clears that queue
 * where an old entry could be taken for a new one, and takeCryptoError empties it when a message
 * is built. OpenSSL objects are handed to smart pointers early, so that an exception releases
 * them.
 */
#include "sefaz/security/certificate.h"

#include "platform/documents.h"
#include "platform/encoding.h"
#include "platform/text.h"

#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509v3.h>

namespace sefaz {
namespace {

// The free function becomes the deleter, which unique_ptr does not call for a null pointer, so a
// failed OpenSSL call can be wrapped first and tested afterwards.
template <class Object, class Free>
auto own(Object* object, Free* free)
{
    return std::unique_ptr<Object, Free*>(object, free);
}

const unsigned char* bytesOf(QByteArrayView bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

/// PFX files exported by older systems use RC2, which only this provider has.
void allowLegacyCiphers()
{
    // The static runs the load once per process. The last argument keeps the default provider
    // available as a fallback; without it, loading this one explicitly would switch off the
    // ordinary algorithms.
    [[maybe_unused]] static const OSSL_PROVIDER* const legacy = OSSL_PROVIDER_try_load(nullptr, "legacy", 1);
}

const EVP_MD* algorithmOf(TSSLDgst kind)
{
    // The enumerator's value is the index, so this order must follow TSSLDgst. The null entry is
    // the algorithm refused below.
    static constexpr const char* names[] = {"MD2", "MD4", "MD5", nullptr, "SHA1", "SHA1", "SHA256", "SHA512"};
    const char* name = names[static_cast<int>(kind)];
    if (!name)
        throw EPdvDFeException(u"Digest dgstRMD160 não suportado em TDFeWinCrypt"_s);
    allowLegacyCiphers();
    const EVP_MD* algorithm = EVP_get_digestbyname(name);
    if (!algorithm)
        throw EPdvDFeException(u"O Provedor de Criptografia não suporta o algoritmo: dgst"_s + QLatin1StringView(name));
    return algorithm;
}

// The flags put ", " between the parts of the name and convert the values to UTF-8. The functions
// that cut names rely on that comma.
QString nameText(const X509_NAME* name)
{
    const auto memory = own(BIO_new(BIO_s_mem()), BIO_free);
    X509_NAME_print_ex(memory.get(), name, 0, XN_FLAG_SEP_CPLUS_SPC | ASN1_STRFLGS_UTF8_CONVERT);
    char* text = nullptr;
    const long size = BIO_get_mem_data(memory.get(), &text);
    // The text still belongs to the memory BIO, so it is copied before the BIO is freed on return.
    return QString::fromUtf8(text, size);
}

QByteArray contentOf(const ASN1_STRING* string)
{
    return {reinterpret_cast<const char*>(ASN1_STRING_get0_data(string)), ASN1_STRING_length(string)};
}

QString afterCommonName(const QString& name)
{
    const qsizetype start = name.indexOf(u"CN=");
    return start < 0 ? QString() : name.mid(start + 3);
}

// Takes the common name as far as the mark, or to the first comma when the mark is absent. With
// ":" as the mark, "CN=ACME LTDA:123, O=X" gives "ACME LTDA". With neither mark nor comma,
// left(-1) returns the whole rest.
QString commonNameUpTo(const QString& name, QStringView end)
{
    const QString rest = afterCommonName(name);
    return rest.left(rest.contains(end) ? rest.indexOf(end) : rest.indexOf(u','));
}

QString documentInName(const QString& subject)
{
    // The document follows the first colon of the common name. Fourteen characters hold a CNPJ;
    // for a CPF they also take in the ", O" or similar that follows, which the digit filter
    // removes.
    const QString digits = platform::SomenteNumeros(afterCommonName(subject).section(u':', 1).left(14));
    return platform::isValidCnpj(digits) || platform::isValidCpf(digits) ? digits : QString();
}

// Finds a subject alternative name of the "other name" kind by its dotted identifier. A
// certificate without the extension gives a null stack, whose count is -1, so the loop does not
// run and the result is empty.
QString otherName(const X509* certificate, std::string_view oid)
{
    const auto names =
        own(static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr)),
            GENERAL_NAMES_free);
    for (int i = 0; i < sk_GENERAL_NAME_num(names.get()); ++i) {
        ASN1_OBJECT* id = nullptr;
        ASN1_TYPE* value = nullptr;
        char idText[64] = {};
        if (!GENERAL_NAME_get0_otherName(sk_GENERAL_NAME_value(names.get(), i), &id, &value))
            continue;
        // The final 1 asks for the numeric form, since the identifier is compared as dotted
        // numbers and not by a registered name.
        OBJ_obj2txt(idText, sizeof idText, id, 1);
        // The value is a union, so its string member may be read only when the type is one of the
        // string types.
        const bool isText = value->type == V_ASN1_OCTET_STRING || value->type == V_ASN1_PRINTABLESTRING ||
                            value->type == V_ASN1_UTF8STRING || value->type == V_ASN1_IA5STRING;
        if (oid == idText && isText)
            return QString::fromLatin1(contentOf(value->value.asn1_string));
    }
    return {};
}

/// ICP-Brasil keeps a company's CNPJ in one name, and a person's CPF after the birth date in another.
QString documentInExtensions(const X509* certificate)
{
    const QString cnpj = otherName(certificate, "2.16.76.1.3.3").trimmed().left(14);
    // The date fills the first eight characters, so the CPF occupies positions 8 to 18.
    return cnpj.isEmpty() ? otherName(certificate, "2.16.76.1.3.1").mid(8, 11) : cnpj;
}

DateTime utcOf(const ASN1_TIME* time)
{
    std::tm parts{};
    if (!ASN1_TIME_to_tm(time, &parts))
        throw CertificateError(u"A data de validade do Certificado é ilegível."_s);
    // The C structure counts years from 1900 and months from 0: June 2025 arrives as 125 and 5.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

QString serialOf(const X509* certificate)
{
    return platform::toHex(contentOf(X509_get0_serialNumber(certificate)));
}

// "00A1" becomes "A1", and a text of zeros alone becomes empty.
QStringView withoutLeadingZeros(QStringView digits)
{
    while (digits.startsWith(u'0'))
        digits = digits.mid(1);
    return digits;
}

[[noreturn]] void refusePfx()
{
    // The code must be read before takeCryptoError, which empties the queue. A failed MAC check is
    // how a wrong password shows, and it gets its own type so that callers can try another
    // password.
    const unsigned long error = ERR_peek_last_error();
    const QString detail = takeCryptoError();
    if (ERR_GET_LIB(error) == ERR_LIB_PKCS12 && ERR_GET_REASON(error) == PKCS12_R_MAC_VERIFY_FAILURE)
        throw WrongPassword(u"PFXDataToCertContextWinApi: Senha informada está errada"_s);
    throw CertificateError(uR"(PFXDataToCertContextWinApi: Falha em "PFXImportCertStore" Erro: )"_s + detail);
}

} // namespace

Certificate Certificate::fromPfx(const QByteArray& pfx, const QString& password)
{
    allowLegacyCiphers();
    const unsigned char* cursor = bytesOf(pfx);
    const auto container = own(d2i_PKCS12(nullptr, &cursor, pfx.size()), PKCS12_free);
    // Leftovers from earlier calls must go, or refusePfx could report one of them as the reason.
    ERR_clear_error();
    if (!container)
        throw CertificateError(u"PFXDataToCertContextWinApi: DadosPFX informado não são válidos"_s);

    EVP_PKEY* key = nullptr;
    X509* holder = nullptr;
    STACK_OF(X509)* issuers = nullptr;
    if (!PKCS12_parse(container.get(), password.toUtf8().constData(), &key, &holder, &issuers))
        refusePfx();
    // The certificate takes over the key and holder before they are tested, so the throw below
    // frees whichever one was found.
    Certificate certificate{.x509 = {holder, X509_free}, .key = {key, EVP_PKEY_free}, .pfx = pfx};
    // Each shift moves an issuer's ownership into the chain, so only the emptied stack itself is
    // freed afterwards. Both calls accept the null stack of a file without issuers.
    while (X509* issuer = sk_X509_shift(issuers))
        certificate.chain.emplace_back(issuer, X509_free);
    sk_X509_free(issuers);
    if (!key || !holder)
        throw CertificateError(u"PFXDataToCertContextWinApi: Falha ao localizar o Certificado com a Chave Privada."_s);
    return certificate;
}

Certificate Certificate::fromDer(const QByteArray& der)
{
    const unsigned char* cursor = bytesOf(der);
    X509* certificate = d2i_X509(nullptr, &cursor, der.size());
    if (!certificate)
        throw CertificateError(u"Certificado Digital não Carregado! Erro: "_s + takeCryptoError());
    return {.x509 = {certificate, X509_free}};
}

// A key with no PFX bytes beside it counts as hardware, and no key at all leaves the kind
// undetermined. The document is looked for in the subject name first and in the extensions only
// when that yields nothing. The expiry is shifted from UTC by the caller's offset.
TDadosCertificado Certificate::describe(std::chrono::minutes utcOffset) const
{
    const QString subject = nameText(X509_get_subject_name(x509.get()));
    const QString issuer = nameText(X509_get_issuer_name(x509.get()));
    const KeyStorage storage = pfx.isEmpty() ? KeyStorage::Hardware : KeyStorage::Software;
    return {
        .ThumbPrint = platform::toHex(platform::sha1(der())),
        .Certificadora = commonNameUpTo(issuer, u"RFB").trimmed(),
        .CNPJ = platform::orIfBlank(documentInName(subject), documentInExtensions(x509.get())),
        .DataVenc = utcOf(X509_get0_notAfter(x509.get())) + utcOffset,
        .IssuerName = issuer,
        .NumeroSerie = serialOf(x509.get()),
        .RazaoSocial = commonNameUpTo(subject, u":"),
        .SubjectName = subject,
        .Tipo = key ? storage : KeyStorage::Undetermined,
        .DERBase64 = platform::toBase64(der()),
    };
}

QByteArray Certificate::der() const
{
    // The first call only measures. The second writes and advances the pointer it is given, which
    // is why it gets a separate cursor.
    QByteArray bytes(i2d_X509(x509.get(), nullptr), '\0');
    auto* cursor = reinterpret_cast<unsigned char*>(bytes.data());
    i2d_X509(x509.get(), &cursor);
    return bytes;
}

bool Certificate::hasSerial(QStringView serial) const
{
    // OpenSSL's serial bytes carry no sign byte, so "00a1" typed from another tool matches "A1"
    // here.
    return platform::equalsIgnoringCase(withoutLeadingZeros(serialOf(x509.get())), withoutLeadingZeros(serial));
}

// Hashes and signs in one step, and needs a certificate that has its key. The size goes in as the
// buffer's capacity and comes back as the length used, to which the result is cut.
QByteArray Certificate::sign(QByteArrayView data, TSSLDgst kind) const
{
    const auto context = own(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    QByteArray signature(EVP_PKEY_get_size(key.get()), '\0');
    size_t size = signature.size();
    auto* output = reinterpret_cast<unsigned char*>(signature.data());
    if (EVP_DigestSignInit(context.get(), nullptr, algorithmOf(kind), nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), output, &size, bytesOf(data), data.size()) != 1)
        throw CertificateError(u"CryptSignHash , erro: $"_s + takeCryptoError());
    return signature.left(static_cast<qsizetype>(size));
}

// Uses the public key inside the certificate, so it also works for one made by fromDer. A mismatch
// and a malformed signature both give false; only a failure to set up the check throws.
bool Certificate::verifies(QByteArrayView data, TSSLDgst kind, QByteArrayView signature) const
{
    const auto context = own(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (EVP_DigestVerifyInit(context.get(), nullptr, algorithmOf(kind), nullptr, X509_get0_pubkey(x509.get())) != 1)
        throw CertificateError(u"CryptImportPublicKeyInfo , erro: $"_s + takeCryptoError());
    const int outcome =
        EVP_DigestVerify(context.get(), bytesOf(signature), signature.size(), bytesOf(data), data.size());
    // A failed check leaves an entry in the queue that a later error message would otherwise pick
    // up.
    ERR_clear_error();
    return outcome == 1;
}

QByteArray digest(QByteArrayView data, TSSLDgst kind)
{
    // The buffer fits the longest digest OpenSSL has; the result takes only the bytes written.
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    if (!EVP_Digest(data.data(), data.size(), bytes, &size, algorithmOf(kind), nullptr))
        throw EPdvDFeException(u"CryptCreateHash , erro: $"_s + takeCryptoError());
    return {reinterpret_cast<const char*>(bytes), size};
}

QString takeCryptoError()
{
    const unsigned long error = ERR_peek_last_error();
    ERR_clear_error();
    // The code is padded to eight digits, so 1C8 would read 000001C8.
    const QString code = QString::number(error, 16).toUpper().rightJustified(8, u'0');
    const char* reason = ERR_reason_error_string(error);
    return reason ? code + u" ("_s + QString::fromUtf8(reason) + u')' : code;
}

} // namespace sefaz
