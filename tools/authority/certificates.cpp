/*
 * Makes X.509 certificates with OpenSSL and packs them as PEM or PKCS#12. A self-signed root signs
 * the intermediate and the server certificates, and the intermediate signs the client ones. Root
 * and intermediate are made once per process and shared, while client and server certificates are
 * made anew at each call. The keys come from files, except the server's, which is generated each
 * time.
 */
#include "authority/certificates.h"

#include "authority/owned.h"

#include <QFile>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509v3.h>

#include <stdexcept>
#include <vector>

namespace authority {
namespace {

using namespace Qt::StringLiterals;
using Key = Owned<EVP_PKEY, EVP_PKEY_free>;
using Bio = Owned<BIO, BIO_free>;

// Reports the oldest error in this thread's OpenSSL queue.
void require(bool succeeded)
{
    if (!succeeded)
        throw std::runtime_error(std::string("cannot make a test certificate: ") +
                                 ERR_error_string(ERR_get_error(), nullptr));
}

// Runs `write` on a memory BIO and returns what it wrote. `write` reports success as a value that
// converts to bool.
QByteArray written(const auto& write)
{
    const Bio memory(BIO_new(BIO_s_mem()));
    require(write(memory.get()));
    char* data = nullptr;
    const long size = BIO_get_mem_data(memory.get(), &data);
    // The data belongs to the BIO, so it is copied here before the BIO is freed.
    return {data, size};
}

QByteArray builtKeyPem(const QString& name)
{
    QFile file(QString::fromUtf8(ZOZ_KEY_DIR "/%1.key").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + file.fileName().toStdString());
    return file.readAll();
}

Key builtKey(const QString& name)
{
    const QByteArray pem = builtKeyPem(name);
    // The BIO reads from `pem` without copying it, so `pem` has to live until the key is parsed.
    const Bio source(BIO_new_mem_buf(pem.data(), int(pem.size())));
    Key key(PEM_read_bio_PrivateKey(source.get(), nullptr, nullptr, nullptr));
    require(bool(key));
    return key;
}

struct Profile {
    QString commonName;
    QString serial;
    std::vector<std::pair<int, QByteArray>> extensions;
    QDateTime notAfter = ClientCertificate().notAfter;
};

struct Identity {
    Key key;
    Owned<X509, X509_free> certificate;

    QByteArray pem() const
    {
        return written([this](BIO* out) { return PEM_write_bio_X509(out, certificate.get()); });
    }
};

void setSubject(X509* certificate, const Profile& profile)
{
    const std::pair<int, QByteArray> fields[] = {{NID_countryName, "BR"},
                                                 {NID_organizationName, "ICP-Brasil de Teste"},
                                                 {NID_commonName, profile.commonName.toUtf8()}};
    // The length of -1 makes OpenSSL measure the text up to its terminating zero, which QByteArray
    // supplies. The other -1 appends the entry, so the fields keep the order of the array.
    for (const auto& [nid, value] : fields)
        require(X509_NAME_add_entry_by_NID(X509_get_subject_name(certificate), nid, MBSTRING_UTF8,
                                           reinterpret_cast<const unsigned char*>(value.data()), -1, -1, 0));

    // Starts as null so that BN_hex2bn allocates the number, which `serial` then owns. The text is
    // hexadecimal: "10" would be 16.
    BIGNUM* parsed = nullptr;
    require(BN_hex2bn(&parsed, profile.serial.toLatin1().data()));
    const Owned<BIGNUM, BN_free> serial(parsed);
    require(BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate)));
}

/// Self-signed without an issuer.
Identity issue(const Profile& profile, Key key, const Identity* issuer = nullptr)
{
    Identity made{std::move(key), Owned<X509, X509_free>(X509_new())};
    // Without an issuer the certificate signs itself, so `signer` refers to the object still being
    // filled in below.
    const Identity& signer = issuer ? *issuer : made;
    X509* certificate = made.certificate.get();

    setSubject(certificate, profile);
    // The issuer name is copied from the signer's subject. For a self-signed certificate that is
    // its own subject, so setSubject has to run first.
    require(X509_set_version(certificate, X509_VERSION_3) && X509_set_pubkey(certificate, made.key.get()) &&
            X509_set_issuer_name(certificate, X509_get_subject_name(signer.certificate.get())) &&
            ASN1_TIME_set_string_X509(X509_getm_notBefore(certificate), "20150101120000Z") &&
            ASN1_TIME_set(X509_getm_notAfter(certificate), profile.notAfter.toSecsSinceEpoch()));

    X509V3_CTX context{};
    X509V3_set_ctx(&context, signer.certificate.get(), certificate, nullptr, nullptr, 0);
    for (const auto& [nid, value] : profile.extensions) {
        const Owned<X509_EXTENSION, X509_EXTENSION_free> extension(
            X509V3_EXT_nconf_nid(nullptr, &context, nid, value.data()));
        // X509_add_ext stores a copy, so the extension is still freed here at the end of each
        // turn.
        require(extension && X509_add_ext(certificate, extension.get(), -1));
    }
    // Comes last because the signature covers all the fields and extensions above; changing one
    // afterwards would make it invalid.
    require(X509_sign(certificate, signer.key.get(), EVP_sha256()));
    return made;
}

Profile issuerProfile(const QString& name, const QString& serial)
{
    // Verifiers accept a certificate as an issuer only if it is marked as a CA, and its key usage
    // has to allow signing certificates.
    return {name, serial, {{NID_basic_constraints, "critical,CA:TRUE"}, {NID_key_usage, "critical,keyCertSign"}}};
}

const Identity& root()
{
    // Initialised once even when several threads ask together, and kept until the process ends, so
    // references and pointers to it stay valid.
    static const Identity identity = issue(issuerProfile(u"AC Raiz de Teste"_s, u"01"_s), builtKey(u"root"_s));
    return identity;
}

const Identity& intermediate()
{
    static const Identity identity =
        issue(issuerProfile(u"AC Intermediaria de Teste"_s, u"02"_s), builtKey(u"intermediate"_s), &root());
    return identity;
}

Identity issueClient(const ClientCertificate& client)
{
    // With the defaults the common name becomes "LOJA DEMONSTRACAO LTDA:11222333000181".
    const Profile profile{client.name + u':' + client.cnpj,
                          client.serial,
                          {{NID_basic_constraints, "CA:FALSE"},
                           {NID_key_usage, "critical,digitalSignature,nonRepudiation,keyEncipherment"},
                           {NID_ext_key_usage, "clientAuth,emailProtection"},
                           {NID_subject_alt_name, "otherName:2.16.76.1.3.3;OCTETSTRING:" + client.cnpj.toLatin1()}},
                          client.notAfter};
    return issue(profile, builtKey(u"client"_s), &intermediate());
}

/// A library context of its own, so that the program under test still has to load the legacy provider by itself.
struct LegacyContext {
    // Declared before the providers, so that they are unloaded before their context is freed.
    Owned<OSSL_LIB_CTX, OSSL_LIB_CTX_free> library{OSSL_LIB_CTX_new()};
    Owned<OSSL_PROVIDER, OSSL_PROVIDER_unload> standard{OSSL_PROVIDER_load(library.get(), "default")};
    Owned<OSSL_PROVIDER, OSSL_PROVIDER_unload> legacy{OSSL_PROVIDER_load(library.get(), "legacy")};
};

void freeStack(STACK_OF(X509) * stack)
{
    // Frees the stack but not its certificates, which belong to the shared root and intermediate.
    sk_X509_free(stack);
}

} // namespace

QByteArray ClientCertificate::pfx() const
{
    constexpr int iterations = 16;
    // Makes PKCS12_create_ex leave out the MAC, so that PKCS12_set_mac can add it below with a
    // digest that suits the ciphers.
    constexpr int noMacYet = -1;
    const Identity identity = issueClient(*this);
    const Owned<STACK_OF(X509), freeStack> chain(sk_X509_new_null());
    sk_X509_push(chain.get(), intermediate().certificate.get());
    sk_X509_push(chain.get(), root().certificate.get());

    // Null selects OpenSSL's default context. Declared before `file`, so it outlives the structure
    // made with it.
    const auto context = legacyCiphers ? std::make_unique<LegacyContext>() : nullptr;
    const QByteArray secret = password.toUtf8();
    const Owned<PKCS12, PKCS12_free> file(
        PKCS12_create_ex(secret.data(), name.toUtf8().data(), identity.key.get(), identity.certificate.get(),
                         chain.get(), legacyCiphers ? NID_pbe_WithSHA1And3_Key_TripleDES_CBC : NID_aes_256_cbc,
                         legacyCiphers ? NID_pbe_WithSHA1And40BitRC2_CBC : NID_aes_256_cbc, iterations, noMacYet, 0,
                         context ? context->library.get() : nullptr, nullptr));
    // The password's length of -1 means up to its terminating zero, and a null salt lets OpenSSL
    // draw a random one.
    require(file && PKCS12_set_mac(file.get(), secret.data(), -1, nullptr, 0, iterations,
                                   legacyCiphers ? EVP_sha1() : EVP_sha256()));
    return written([&](BIO* out) { return i2d_PKCS12_bio(out, file.get()); });
}

QByteArray ClientCertificate::chainPem() const
{
    // The leaf comes first and each issuer follows what it signed, the order in which TLS sends a
    // chain.
    return issueClient(*this).pem() + intermediate().pem() + root().pem();
}

QByteArray ClientCertificate::keyPem()
{
    return builtKeyPem(u"client"_s);
}

QByteArray serverPem(ServerCertificate kind)
{
    const bool wrongName = kind == ServerCertificate::WrongName;
    Profile profile{u"SEFAZ de Teste"_s,
                    u"03"_s,
                    {{NID_ext_key_usage, "serverAuth"},
                     {NID_subject_alt_name, wrongName ? "DNS:outro.invalid" : "IP:127.0.0.1,DNS:localhost"}}};
    // Still later than the start of validity in 2015, so the period is well formed but over.
    if (kind == ServerCertificate::Expired)
        profile.notAfter = QDateTime(QDate(2016, 1, 1), QTime(12, 0), Qt::UTC);

    // A null issuer makes the certificate self-signed, so it does not lead to the root that
    // clients are given. WrongName and Expired keep the proper root, so each differs from a
    // trusted certificate in one respect only.
    const Identity identity =
        issue(profile, Key(EVP_EC_gen("P-256")), kind == ServerCertificate::UnknownIssuer ? nullptr : &root());
    return identity.pem() + written([&](BIO* out) {
               return PEM_write_bio_PrivateKey(out, identity.key.get(), nullptr, nullptr, 0, nullptr, nullptr);
           });
}

QByteArray rootPem()
{
    return root().pem();
}

} // namespace authority
