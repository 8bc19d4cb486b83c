// The fiscal-document component: it signs, validates, sends, queries, cancels and voids NF-e and NFC-e.
#pragma once

#include "platform/mail.h"
#include "sefaz/batch.h"
#include "sefaz/configuration.h"
#include "sefaz/messages/voiding.h"
#include "sefaz/printout.h"
#include "sefaz/qr_code.h"
#include "sefaz/security/ssl.h"
#include "sefaz/services/web_services.h"
#include "sefaz/services_table.h"

namespace sefaz {

enum class AfterTransmitError { Raise, Retry, Handled };

/// Making one loads nothing: the certificate, the schemas and the services table wait for their first use. One thread
/// uses it at a time, and components share nothing that is not locked. Failures are `EPdvDFeException`s.
class TPdvNFe {
public:
    explicit TPdvNFe(const platform::Clock& = platform::systemClock(),
                     const platform::Random& = platform::systemRandom());
    TPdvNFe(const TPdvNFe&) = delete;
    TPdvNFe& operator=(const TPdvNFe&) = delete;
    ~TPdvNFe();

    const platform::Clock& clock;
    const platform::Random& random;
    TConfiguracoesNFe Configuracoes;
    TDFeSSL SSL;
    TNotasFiscais NotasFiscais;
    /// The events that `EnviarEvento` sends; each then holds its answer.
    TEventoNFe EventoNFe;
    /// The last voiding requested, with its answer.
    TinutNFe InutNFe;
    TWebServices WebServices;

    /// Adds the sender and sends.
    std::function<void(platform::MailMessage)> MAIL;
    /// Carries NFC-e requests in place of HTTPS, and gives the parts of the MF-e integrator's answer.
    std::function<QStringList(const IntegratorRequest&)> Integrador;

    /// Handlers run on the thread that uses the component.
    std::function<void(TStatusNFe)> OnStatusChange;
    /// Gets every log text, and every error after "ERRO: ". True marks it handled, and that error is then not thrown.
    std::function<bool(const QString&)> OnGerarLog;
    /// Shows a text when `Visualizar` is on.
    std::function<void(const QString&)> OnVisualizar;
    /// Carries every request in place of the transport.
    std::function<HttpResponse(const HttpRequest&)> OnTransmit;
    std::function<AfterTransmitError(const HttpRequest&, const HttpResponse&)> OnTransmitError;
    /// Waits between receipt queries; by default the thread sleeps.
    std::function<void(std::chrono::milliseconds)> OnAguardar;

    Printout* DANFE() const { return printout_; }
    /// Null unlinks.
    void setDANFE(Printout*);
    TStatusNFe Status() const { return status_; }
    void SetStatus(TStatusNFe);
    /// Holds the status while the work runs, and gives the former one back however it ends.
    void during(TStatusNFe, const std::function<void()>& work);

    /// Signs, validates and sends the batch. A denial counts as an answer, so read each document's `cStat`; a rejection
    /// throws a `Failure::StatusCode`. After a `Failure::FileWrite` the document may be `Confirmada` all the same.
    bool Enviar(const QString& Lote, bool Imprimir = false, bool Sincrono = true, bool Zipado = false);
    /// With a key it empties the batch and queries that; without, it queries each document of the batch. Whatever the
    /// authority answers is left in `WebServices.Consulta`.
    bool Consultar(const QString& key = {}, bool ExtrairEventos = false);
    /// True when the batch was processed, even if an event was refused: see `WebServices.EnvEvento.EventoRetorno`.
    bool EnviarEvento(qint64 idLote);
    void EnviarEmail(const Mailing&, const std::optional<platform::MailAttachment>& document = {});

    /// Neither needs a certificate or a schema.
    QString GetURLQRCode(const QrCodeFields&);
    QString GetURLConsultaNFCe(int cUF, nfe::TTipoAmbiente, double layoutVersion);

    /// "NFe" or "NFCe".
    QString GetNomeModeloDFe() const { return nfe::ModeloDFToPrefixo(Configuracoes.Geral.ModeloDF); }
    /// The table's entry, with the version of the service's schema when there is one.
    ServiceEntry LerServicoDeParams(const ServiceQuery&);
    /// The version served in the configured state, such as "1.00".
    QString LerVersaoDeParams(nfe::TLayOut);
    QString GerarNomeArqSchema(nfe::TLayOut, double version);
    QString GetSchemaEvento(nfe::TSchemaNFe, double version) const;

    /// Writes the text durably, as UTF-8 with a declaration, in the name's own folder, else in `folder`, else in
    /// `PathSalvar`. False when the log handler took the failure.
    bool Gravar(const QString& name, const QString& content, const QString& folder = {});
    /// True when the log handler took the text.
    bool FazerLog(const QString& text) const;
    /// Logs the error and throws it, unless the log handler takes it.
    void GerarException(const QString& text, Failure = Failure::Other, int cStat = 0) const;
    /// The same with the cause's message on the next line, keeping its kind.
    void GerarException(const QString& text, const std::exception& cause) const;

private:
    void completeEvent(TInfEvento&);
    QString portalAddress(const QString& entry, int cUF, nfe::TTipoAmbiente, double layoutVersion);
    SchemaFile schemaOf(const QString& service, double version);

    Printout* printout_ = nullptr;
    TStatusNFe status_ = TStatusNFe::Idle;
    std::optional<ServicesTable> servicesTable_;
    SchemaFolder schemas_;
};

/// Whether a document goes to the authorisation service rather than to the older batch reception.
bool EhAutorizacao(nfe::TVersaoDF, nfe::TModeloDF, int cUF);

} // namespace sefaz
