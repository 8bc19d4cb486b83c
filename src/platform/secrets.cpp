/*
 * Encrypts secrets with AES-256-GCM and hashes passwords with PBKDF2, each result being a single
 * line of text that carries what is needed to read or check it later. Encryption and decryption
 * meet in `crypt`, which reads the key from a file beside the program on each call. Only
 * `protectSecret` creates or replaces that file; revealing a value with no usable key throws.
 * Password checks hash the candidate again with the stored rounds and salt and compare the
 * complete lines.
 */
#include "platform/secrets.h"

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace platform {
namespace {

constexpr QStringView secretPrefix = u"aes-gcm:";
constexpr QStringView hashScheme = u"pbkdf2-sha256";
constexpr int keySize = 32, nonceSize = 12, tagSize = 16, saltSize = 16;
// A manager's password is tried against every manager's hash while the customer waits.
constexpr int hashRounds = 20'000, maxHashRounds = 5'000'000;

const unsigned char* bytesOf(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

unsigned char* writable(QByteArray& bytes)
{
    return reinterpret_cast<unsigned char*>(bytes.data());
}

// Turns a failed OpenSSL call into a `SecretError`. A wrong tag is an expected outcome and does
// not come through here: `crypt` reports it by returning nothing.
void require(bool succeeded)
{
    if (!succeeded)
        throw SecretError(u"Falha na biblioteca de criptografia."_s);
}

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, 0);
    require(RAND_bytes(writable(bytes), count) == 1);
    return bytes;
}

QString keyPath()
{
    return besideProgram(u"ESTACAO.KEY"_s);
}

QByteArray stationKey()
{
    // A missing file is treated as an empty key, so that both an absent and a cut-off key end in
    // the same message to the user.
    const QByteArray key = QFileInfo::exists(keyPath()) ? readFile(keyPath()) : QByteArray();
    if (key.size() != keySize)
        throw SecretError(
            u"A chave desta estação (%1) está ausente ou danificada. Informe as senhas novamente."_s.arg(keyPath()));
    return key;
}

void makeStationKey()
{
    try {
        // `IfExists::Refuse` keeps a key that another program has just written. Overwriting it
        // would make everything already encrypted under it unreadable. The caller does not use the
        // bytes made here: `crypt` reads the file again and so gets whichever key won.
        writeFile(keyPath(), randomBytes(keySize), FileAccess::OwnerOnly, IfExists::Refuse);
    } catch (const FileError&) {
        // The other program may have made it first.
        if (!QFileInfo::exists(keyPath()))
            throw;
    }
}

enum class Direction { Decrypt, Encrypt };

/// Encrypting fills `tag`; decrypting checks it, and gives nothing when it does not match.
std::optional<QByteArray> crypt(Direction direction, const QByteArray& nonce, const QByteArray& input, QByteArray& tag)
{
    const bool encrypting = direction == Direction::Encrypt;
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> owner(EVP_CIPHER_CTX_new(),
                                                                                EVP_CIPHER_CTX_free);
    EVP_CIPHER_CTX* context = owner.get();
    // GCM adds no padding, so the output is exactly as long as the input. The tag travels
    // separately.
    QByteArray output(input.size(), 0);
    int length = 0;
    require(context &&
            EVP_CipherInit_ex(context, EVP_aes_256_gcm(), nullptr, bytesOf(stationKey()), bytesOf(nonce), encrypting));
    require(EVP_CipherUpdate(context, writable(output), &length, bytesOf(input), static_cast<int>(input.size())));
    // The expected tag has to be set before the final call, which does the comparison.
    if (!encrypting)
        require(EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, tagSize, tag.data()));
    // When decrypting, this is where the tag is checked. Until it succeeds the bytes in `output`
    // are unverified, so they are dropped on failure. The tag of an encryption exists only after
    // this call.
    if (EVP_CipherFinal_ex(context, writable(output) + length, &length) != 1)
        return std::nullopt;
    if (encrypting)
        require(EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, tagSize, tag.data()));
    return output;
}

QString hashWith(const QString& password, int rounds, const QByteArray& salt)
{
    const QByteArray text = password.toUtf8();
    QByteArray hash(keySize, 0);
    require(PKCS5_PBKDF2_HMAC(text.constData(), static_cast<int>(text.size()), bytesOf(salt),
                              static_cast<int>(salt.size()), rounds, EVP_sha256(), keySize, writable(hash)));
    return u"%1:%2:%3:%4"_s.arg(hashScheme, QString::number(rounds), toBase64(salt), toBase64(hash));
}

} // namespace

QString protectSecret(const QString& secret)
{
    if (secret.isEmpty())
        return {};
    // A key of the wrong size opens nothing, and would keep the passwords from ever being entered again.
    if (const QFileInfo key(keyPath()); key.exists() && key.size() != keySize)
        moveFile(keyPath(), keyPath() + u".BAD"_s, IfExists::Replace);
    if (!QFileInfo::exists(keyPath()))
        makeStationKey();
    // Each encryption draws a new nonce, since GCM must not use one twice under the same key. The
    // same secret therefore gives a different line each time.
    const QByteArray nonce = randomBytes(nonceSize);
    QByteArray tag(tagSize, 0);
    const auto encrypted = crypt(Direction::Encrypt, nonce, secret.toUtf8(), tag);
    require(encrypted.has_value());
    // The layout is nonce, tag, encrypted text: a secret of 5 bytes takes 12 + 16 + 5 = 33 bytes
    // before Base64. `revealSecret` cuts at the same places.
    return secretPrefix.toString() + toBase64(nonce + tag + *encrypted);
}

QString revealSecret(const QString& stored)
{
    if (!isProtectedSecret(stored))
        return stored;
    const QByteArray bytes = fromBase64(stored.mid(secretPrefix.size())).value_or(QByteArray());
    // Strictly more than 28 bytes, because an empty secret is never encrypted. Text that is not
    // Base64 becomes an empty array and fails here too.
    if (bytes.size() > nonceSize + tagSize) {
        QByteArray tag = bytes.mid(nonceSize, tagSize);
        if (const auto secret = crypt(Direction::Decrypt, bytes.left(nonceSize), bytes.mid(nonceSize + tagSize), tag))
            return QString::fromUtf8(*secret);
    }
    throw SecretError(u"Uma senha gravada foi alterada ou pertence a outra estação. Informe-a novamente."_s);
}

bool isProtectedSecret(QStringView stored)
{
    return stored.startsWith(secretPrefix);
}

QString hashPassword(const QString& password)
{
    return hashWith(password, hashRounds, randomBytes(saltSize));
}

bool matchesPasswordHash(const QString& password, const QString& hash)
{
    const QStringList fields = hash.split(u':');
    // `value` gives an empty string for a missing field, which becomes 0 rounds and is turned down
    // below.
    const int rounds = fields.value(1).toInt();
    const auto salt = fromBase64(fields.value(2));
    // The limits on the rounds come before the hashing, so a damaged line cannot ask for an
    // endless computation. The comparison covers the scheme, rounds and salt as well as the hash,
    // so a line naming another scheme does not match.
    return salt && rounds > 0 && rounds <= maxHashRounds && sameSecret(hashWith(password, rounds, *salt), hash);
}

bool sameSecret(const QString& a, const QString& b)
{
    // Hashing first gives two values of 32 bytes, which is `keySize`, whatever the lengths of the
    // texts. `CRYPTO_memcmp` needs equal lengths.
    const auto digest = [](const QString& text) {
        return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    };
    return CRYPTO_memcmp(digest(a).constData(), digest(b).constData(), keySize) == 0;
}

} // namespace platform
