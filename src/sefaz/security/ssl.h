// The one way to the shop's certificate: loading, signing, validating and HTTPS.
#pragma once

#include "sefaz/security/certificate_store.h"
#include "sefaz/security/schema_validator.h"
#include "sefaz/security/transport.h"
#include "sefaz/security/xml_signature.h"

#include <functional>
#include <optional>

namespace sefaz {

/// Loads the certificate when it is first needed, and again when its settings have changed.
class TDFeSSL {
public:
    /// The settings must outlive it. A PIN that the token refuses is erased from them.
    TDFeSSL(const SslLibraries&, const ConnectionSettings&, TCertificadosConf&,
            const platform::Clock& = platform::systemClock());

    TSSLDgst SSLDgst = nfe::dgstSHA1;
    bool UseCertificateHTTP = true;
    /// Called before each signature. A text that it changes is taken as signed.
    std::function<void(QString& xml, const SignatureTarget&)> AntesDeAssinar;

    /// Loads it anew. Throws a `Failure::ClientCertificate`.
    void CarregarCertificado();
    void CarregarCertificadoSeNecessario();
    void DescarregarCertificado() { loaded_.reset(); }
    bool CertificadoLido() const;

    /// These load when necessary.
    const TDadosCertificado& DadosCertificado();
    DateTime CertDataVenc() { return DadosCertificado().DataVenc; }
    QString CertCNPJ() { return DadosCertificado().CNPJ; }
    QByteArray CertPFXData();
    /// Throws when both are companies with different roots.
    void ValidarCNPJCertificado(const QString& documentCnpj);

    TListaCertificados LerCertificadosStore() const;

    QString Assinar(const QString& xml, const SignatureTarget&);
    Verdict ValidarAssinatura(const QString& xml, const QString& infElement) const;
    /// Throws a `Failure::SchemaMissing` when the path names no file.
    Verdict Validar(const QString& xml, const QString& schemaPath);

    /// Gives the answer's body. Throws a `Failure::Transport`, a `Failure::ClientCertificate` or a
    /// `Failure::CertificateRefused`.
    QByteArray Enviar(HttpRequest, bool validateStatus = true);
    /// Without the certificate, and whatever the status.
    QByteArray HTTPGet(const QString& url);
    /// Of the last exchange, also a failed one.
    const HttpResponse& lastResponse() const { return response_; }

private:
    struct Loaded {
        TCertificadosConf source;
        Certificate certificate;
        TDadosCertificado data;
        /// Of the exchanges that presented this certificate.
        TlsSessions sessions;
    };

    const Certificate& certificate();
    Certificate fromSource();
    Certificate fromFile() const;
    Certificate fromAddress();
    Certificate download();
    void transfer(const HttpRequest&, const Certificate* client);
    void requireCrypt(const QString& operation) const;
    void requireSigner(const QString& operation) const;

    const SslLibraries& libraries_;
    const ConnectionSettings& connection_;
    TCertificadosConf& source_;
    const platform::Clock& clock_;
    std::optional<Loaded> loaded_;
    SchemaValidator validator_;
    HttpResponse response_;
};

} // namespace sefaz
