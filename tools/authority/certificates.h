// A test certification authority and the certificates that it issues. Its keys are made once, by the build, so every
// process of one build trusts the same root and making a certificate takes about a millisecond.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace authority {

/// A company's certificate in the ICP-Brasil shape: RSA 2048, "NAME:CNPJ" as the common name and the CNPJ again in the
/// alternative name 2.16.76.1.3.3. An intermediate issues it, so a server accepts it only with its chain.
struct ClientCertificate {
    QString name = QStringLiteral("LOJA DEMONSTRACAO LTDA");
    QString cnpj = QStringLiteral("11222333000181");
    QString serial = QStringLiteral("5A0A1234ABCD5678"); ///< hexadecimal
    QString password = QStringLiteral("1234");
    QDateTime notAfter = QDateTime(QDate(2049, 12, 31), QTime(12, 0), Qt::UTC); ///< valid since 2015
    bool legacyCiphers = false; ///< RC2-40 and 3DES, which OpenSSL opens only with its legacy provider

    /// The key, the certificate and its chain as a PKCS#12 file.
    QByteArray pfx() const;

    /// The certificate followed by its chain.
    QByteArray chainPem() const;

    /// The key of every client certificate, not encrypted.
    static QByteArray keyPem();
};

/// What a server on 127.0.0.1 and localhost presents. A sound client refuses all but the first.
enum class ServerCertificate { Trusted, UnknownIssuer, WrongName, Expired };

/// The certificate followed by its key.
QByteArray serverPem(ServerCertificate = ServerCertificate::Trusted);

QByteArray rootPem();

} // namespace authority
