// The settings that the certificate, the signer and the transport read each time they are used.
#pragma once

#include "platform/error.h"

#include <QByteArray>

namespace sefaz {

enum class TSSLLib { libNone, libOpenSSL, libCapicom, libCapicomSoap, libWinCrypt, libCustom };
enum class TSSLCryptLib { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt };
enum class TSSLHttpLib { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };
enum class TSSLXmlSignLib { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };

/// `LT_TLSv1_3` demands TLS 1.3; every other choice demands 1.2 or later.
enum class TSSLType { LT_all, LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_TLSv1_2, LT_TLSv1_3, LT_SSHv2 };

/// Each of the three back-ends has one implementation here, which every accepted value selects; the "none" values,
/// with which a component starts, switch it off. A refused value throws and changes nothing.
class SslLibraries {
public:
    TSSLLib SSLLib() const;
    TSSLCryptLib SSLCryptLib() const { return crypt_; }
    TSSLHttpLib SSLHttpLib() const { return http_; }
    TSSLXmlSignLib SSLXmlSignLib() const { return xmlSign_; }

    void setSSLLib(TSSLLib preset);
    void setSSLCryptLib(TSSLCryptLib);
    void setSSLHttpLib(TSSLHttpLib library) { http_ = library; }
    void setSSLXmlSignLib(TSSLXmlSignLib);

private:
    TSSLCryptLib crypt_ = TSSLCryptLib::cryNone;
    TSSLHttpLib http_ = TSSLHttpLib::httpNone;
    TSSLXmlSignLib xmlSign_ = TSSLXmlSignLib::xsNone;
};

struct ConnectionSettings {
    /// Blank takes the system's proxy.
    QString ProxyHost, ProxyPort, ProxyUser, ProxyPass;
    /// Milliseconds allowed for connecting and for each silence of the server.
    int TimeOut = 5000;
    /// Makes `TimeOut` bound the whole exchange instead.
    bool TimeOutPorThread = false;
    TSSLType SSLType = TSSLType::LT_TLSv1_2;
    /// Authorities trusted besides the system's, as PEM or DER files: the shop puts the ICP-Brasil roots here.
    QString PathAC = uR"(C:\Kelm\ZOZ\CERTIFICADOS\AC)"_s;
};

/// A text that does not lie readable in memory.
class ScrambledText {
public:
    ScrambledText() = default;
    explicit ScrambledText(const QString& plain);

    QString plain() const;
    friend bool operator==(const ScrambledText& a, const ScrambledText& b) { return a.plain() == b.plain(); }

private:
    QByteArray pad_;
    QByteArray scrambled_;
};

/// Where a certificate is sought by its serial number.
struct CertificateStore {
    /// A folder of PFX files.
    QString folder = uR"(C:\Kelm\ZOZ\CERTIFICADOS)"_s;
    /// The PKCS#11 library of the tokens, or empty for none. The default reaches every driver registered with the
    /// system.
    QString tokenModule = u"p11-kit-proxy.so"_s;

    bool operator==(const CertificateStore&) const = default;
};

/// The shop's certificate. A source that is given a new, non-empty value empties the sources that it replaces.
class TCertificadosConf {
public:
    const QString& ArquivoPFX() const { return arquivoPFX_; }
    const QByteArray& DadosPFX() const { return dadosPFX_; }
    const QString& URLPFX() const { return urlPFX_; }
    const QString& NumeroSerie() const { return numeroSerie_; }
    /// The PFX password or the token's PIN.
    QString Senha() const { return senha_.plain(); }

    void setArquivoPFX(const QString& path);
    void setDadosPFX(const QByteArray& pfx);
    /// `ArquivoPFX` stays, as the cache of the download.
    void setURLPFX(const QString& url);
    /// Kept in upper case, without blanks.
    void setNumeroSerie(const QString& serial);
    void setSenha(const QString& password) { senha_ = ScrambledText(password); }

    bool operator==(const TCertificadosConf&) const = default;

    CertificateStore Store;
    /// Refuses to send with an expired certificate.
    bool VerificarValidade = true;

private:
    QString arquivoPFX_;
    QByteArray dadosPFX_;
    QString urlPFX_;
    QString numeroSerie_;
    ScrambledText senha_;
};

} // namespace sefaz
