/*
 * Lists the certificates on PKCS#11 tokens and opens one of them together with its private key.
 * Both entry points hold the registry's lock throughout and share one loaded `Module` per library
 * path. What they return is copied out of the module, except the key, which keeps the module alive
 * and takes the lock again when it is released. A key must therefore not be dropped by a thread
 * that already holds that lock, which is not recursive.
 */
#include "sefaz/security/tokens.h"

#include "platform/encoding.h"

#include <QSet>

#include <libp11.h>
#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <mutex>

namespace sefaz {
namespace {

// PKCS#11 return values, which libp11 passes on as the reason code of an OpenSSL error.
constexpr int pinIncorrect = 0xA0, pinInvalid = 0xA1, pinLengthWrong = 0xA2, pinLocked = 0xA4;

// Owns a libp11 context and its slots. An empty path, or a library that does not load, leaves it
// without readers instead of failing.
class Module {
public:
    explicit Module(const QString& library) : context_(PKCS11_CTX_new())
    {
        loaded_ = !library.isEmpty() && PKCS11_CTX_load(context_, QFile::encodeName(library).constData()) == 0;
        if (loaded_ && PKCS11_enumerate_slots(context_, &slots_, &count_) != 0)
            count_ = 0;
        // Errors left in the thread's queue could be taken for those of a later call, such as the
        // login that reads the last one.
        ERR_clear_error();
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    ~Module()
    {
        // The order matters: the slots belong to the loaded library, and the library to the
        // context.
        if (slots_)
            PKCS11_release_all_slots(context_, slots_, count_);
        if (loaded_)
            PKCS11_CTX_unload(context_);
        PKCS11_CTX_free(context_);
    }

    std::span<PKCS11_SLOT> readers() const { return {slots_, count_}; }

private:
    PKCS11_CTX* context_;
    bool loaded_ = false;
    PKCS11_SLOT* slots_ = nullptr;
    unsigned count_ = 0;
};

/// PKCS#11 keeps a library's start-up and its logins for the whole process, so their record is the process's too.
/// A `Module` is made, used and released only under the lock.
struct Registry {
    std::mutex lock;
    // Weak, so that a library is unloaded once no caller and no key uses it. The next `open` then
    // loads it again.
    std::map<QString, std::weak_ptr<Module>> modules;
    // Digests of serial number and PIN together, kept until the process ends.
    QSet<QByteArray> refusedPins;

    std::shared_ptr<Module> open(const QString& library)
    {
        auto module = modules[library].lock();
        if (!module)
            modules[library] = module = std::make_shared<Module>(library);
        return module;
    }
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

// The span points into memory that libp11 keeps with the token, so it must not outlive the module.
// An uninitialised token counts as empty.
std::span<PKCS11_CERT> certificatesIn(const PKCS11_SLOT& slot)
{
    PKCS11_CERT* first = nullptr;
    unsigned count = 0;
    if (slot.token && slot.token->initialized && PKCS11_enumerate_certs(slot.token, &first, &count) == 0)
        return {first, count};
    ERR_clear_error();
    return {};
}

Certificate publicPart(const PKCS11_CERT& stored)
{
    return {.x509 = {X509_dup(stored.x509), X509_free}};
}

// Climbs from the subject by matching issuer names. With a leaf, an intermediate and a self-signed
// root stored, it gives the intermediate and the root, then stops because the root may not be its
// own issuer.
std::vector<std::shared_ptr<X509>> issuersOf(X509* subject, std::span<PKCS11_CERT> stored)
{
    std::vector<std::shared_ptr<X509>> chain;
    const auto issued = [&](const PKCS11_CERT& candidate) {
        return candidate.x509 && X509_cmp(candidate.x509, subject) != 0 &&
               X509_NAME_cmp(X509_get_subject_name(candidate.x509), X509_get_issuer_name(subject)) == 0;
    };
    // Bounds the climb where two certificates name each other as issuer, which would otherwise
    // never end.
    while (chain.size() < stored.size()) {
        const auto issuer = std::ranges::find_if(stored, issued);
        if (issuer == stored.end())
            break;
        chain.push_back(publicPart(*issuer).x509);
        subject = issuer->x509;
    }
    return chain;
}

void presentPin(PKCS11_SLOT& slot, const QString& pin)
{
    int loggedIn = 0;
    // An existing login is reused. With an empty PIN no login is tried, and it is left to `keyOf`
    // to find out whether the key can be reached.
    if (pin.isEmpty() || (PKCS11_is_logged_in(&slot, 0, &loggedIn) == 0 && loggedIn))
        return;

    const WrongPin wrongPin(u"O cartão não pode ser acessado porque o PIN errado foi apresentado."_s);
    // The separator keeps serial `12` with PIN `345` apart from serial `123` with PIN `45`.
    const QByteArray attempt = platform::sha1(QByteArray(slot.token->serialnr) + '\n' + pin.toUtf8());
    if (registry().refusedPins.contains(attempt))
        throw wrongPin;
    if (PKCS11_login(&slot, 0, pin.toUtf8().constData()) == 0)
        return;

    // Peeking leaves the error queued for `takeCryptoError`.
    const int reason = ERR_GET_REASON(ERR_peek_last_error());
    const QString detail = takeCryptoError();
    // Just these refusals are remembered. After any other failure the same PIN may be tried again.
    if (reason == pinIncorrect || reason == pinInvalid || reason == pinLengthWrong) {
        registry().refusedPins.insert(attempt);
        throw wrongPin;
    }
    if (reason == pinLocked)
        throw CertificateError(u"O cartão não pode ser acessado porque o número máximo de tentativas de entrada de "
                               "PIN foi atingido"_s);
    throw CertificateError(u"Falha ao Definir PIN do Certificado. Erro: "_s + detail);
}

std::shared_ptr<EVP_PKEY> keyOf(PKCS11_CERT& stored, std::shared_ptr<Module> module)
{
    PKCS11_KEY* found = PKCS11_find_key(&stored);
    EVP_PKEY* key = found ? PKCS11_get_private_key(found) : nullptr;
    if (!key) {
        ERR_clear_error();
        throw CertificateError(u"O recipiente da chave não pôde ser aberto. Verifique a senha (PIN) do Certificado."_s);
    }
    // The module is reset by hand while the lock is held, because dropping its last reference
    // unloads the library. Left to the destruction of the deleter, that could happen after the
    // lock is gone.
    return {key, [module](EVP_PKEY* released) mutable {
                const std::scoped_lock guard(registry().lock);
                EVP_PKEY_free(released);
                module.reset();
            }};
}

} // namespace

std::vector<Certificate> tokenCertificates(const QString& library)
{
    // Declared before the module, so that the module is released while the lock is still held.
    const std::scoped_lock guard(registry().lock);
    const auto module = registry().open(library);
    std::vector<Certificate> certificates;
    for (const PKCS11_SLOT& slot : module->readers()) {
        for (const PKCS11_CERT& stored : certificatesIn(slot)) {
            // Authorities stored beside the holder's certificate are not offered.
            if (stored.x509 && !X509_check_ca(stored.x509))
                certificates.push_back(publicPart(stored));
        }
    }
    return certificates;
}

std::optional<Certificate> openTokenCertificate(const QString& library, const QString& serial, const QString& pin)
{
    const std::scoped_lock guard(registry().lock);
    const auto module = registry().open(library);
    const auto wanted = [&](const PKCS11_CERT& stored) { return stored.x509 && publicPart(stored).hasSerial(serial); };
    for (PKCS11_SLOT& slot : module->readers()) {
        const auto stored = certificatesIn(slot);
        const auto found = std::ranges::find_if(stored, wanted);
        if (found == stored.end())
            continue;
        Certificate certificate = publicPart(*found);
        certificate.chain = issuersOf(found->x509, stored);
        // The PIN goes just to the token that holds the wanted certificate, and before the search
        // for the key, since tokens commonly hide private keys until login.
        presentPin(slot, pin);
        certificate.key = keyOf(*found, module);
        return certificate;
    }
    // No reader has the serial number. A refused PIN or an unreachable key throws instead.
    return std::nullopt;
}

} // namespace sefaz
