// One X.509 certificate, with its private key when it has one: what it says, and the signatures made with it.
#pragma once

#include "nfe/signature.h"
#include "platform/date_time.h"
#include "sefaz/errors.h"

#include <QByteArray>

#include <memory>
#include <vector>

struct evp_pkey_st;
struct x509_st;

namespace sefaz {

using nfe::TSSLDgst;

enum class KeyStorage { Undetermined, Software, Hardware };

struct TDadosCertificado {
    QString ThumbPrint;
    QString Certificadora;
    /// The 14 digits of a company, the 11 of a person, or empty.
    QString CNPJ;
    /// Local time.
    DateTime DataVenc;
    QString IssuerName;
    /// Upper-case hexadecimal.
    QString NumeroSerie;
    QString RazaoSocial;
    QString SubjectName;
    KeyStorage Tipo = KeyStorage::Undetermined;
    QString DERBase64;
};

/// Every failure is a `Failure::ClientCertificate`.
class CertificateError : public EPdvDFeException {
public:
    explicit CertificateError(const QString& message) : EPdvDFeException(message, Failure::ClientCertificate) {}
};

class WrongPassword : public CertificateError {
    using CertificateError::CertificateError;
};

class WrongPin : public WrongPassword {
    using WrongPassword::WrongPassword;
};

class EPdvDFeExceptionNoPrivateKey : public CertificateError {
    using CertificateError::CertificateError;
};

struct Certificate {
    /// Opens files with the older ciphers too.
    static Certificate fromPfx(const QByteArray& pfx, const QString& password);
    /// Without a key.
    static Certificate fromDer(const QByteArray& der);

    TDadosCertificado describe(std::chrono::minutes utcOffset) const;
    QByteArray der() const;
    /// Leading zeros do not count: some tools show the sign byte and some do not.
    bool hasSerial(QStringView serial) const;

    /// RSA, as long as the key's modulus.
    QByteArray sign(QByteArrayView data, TSSLDgst) const;
    bool verifies(QByteArrayView data, TSSLDgst, QByteArrayView signature) const;

    std::shared_ptr<x509_st> x509;
    std::shared_ptr<evp_pkey_st> key;
    /// The issuers that came with it.
    std::vector<std::shared_ptr<x509_st>> chain;
    /// Empty when the key cannot leave its token.
    QByteArray pfx;
};

QByteArray digest(QByteArrayView data, TSSLDgst);

/// Takes OpenSSL's last error of this thread, as eight hexadecimal digits and its reason.
QString takeCryptoError();

} // namespace sefaz
