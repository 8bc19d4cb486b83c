// One SOAP 1.2 exchange with the tax authority. A service is a descriptor and the few steps that are its own.
#pragma once

#include "nfe/codes/services.h"
#include "nfe/xml/element_writer.h"
#include "sefaz/errors.h"
#include "sefaz/messages/service_answer.h"
#include "sefaz/services_table.h"

#include <QMap>

namespace sefaz {

class TPdvNFe;
struct HttpRequest;
struct HttpResponse;
struct ServiceDescriptor;
struct SignatureTarget;

/// What the component is doing.
enum class TStatusNFe {
    Idle = 0,
    ServiceStatus = 1,
    Sending = 2,
    Receiving = 3,
    Query = 4,
    Voiding = 6,
    ReceiptQuery = 7,
    TaxpayerQuery = 8,
    Mail = 9,
    Event = 11,
    CscAdministration = 14,
    Distribution = 15,
};

struct IntegratorRequest {
    QString NomeComponente, NomeMetodo;
    QMap<QString, QString> Parametros;
};

/// An answer about something else than the request asked: another document, another range of numbers, or the other
/// environment. It says nothing of the request, whose fate stays unknown.
struct ForeignAnswer {
    enum Subject { Document, Range, Environment } subject;
    /// As the request and the answer name it: a key, a range such as "7 a 7 da série 1 do modelo 65 do CNPJ …", or "de
    /// produção" and "de homologação".
    QString asked, named;
};

/// The answer's fields (`cStat`, `xMotivo` …) and the texts below belong to the last exchange alone: each starts by
/// clearing them, and they stay readable after it throws.
class TDFeWebService : public ServiceAnswer {
public:
    TDFeWebService(const TDFeWebService&) = delete;
    TDFeWebService& operator=(const TDFeWebService&) = delete;
    virtual ~TDFeWebService() = default;

    /// True when the answer's status is the service's success; any other status is false, not an exception.
    virtual bool Executar();
    virtual void Clear();
    /// Throws `Msg` as a `Failure::StatusCode`, unless the log handler takes it.
    void refuse() const;

    /// The request, and the envelope that carried it.
    QString DadosMsg, EnvelopeSoap;
    /// The whole answer, and the content of its result element.
    QString RespostaSoap, RespostaServico;
    /// As a rule `xMotivo`.
    QString Msg;
    /// Set when the answer was another's. The answer's fields then stay as cleared, `Msg` says what it named, and the
    /// exchange fails as a `Failure::Transport`: the caller logs it and keeps the document pending, as if no answer
    /// had come, also when the log handler took the failure.
    std::optional<ForeignAnswer> foreignAnswer;
    QString URL, VersaoDados, Servico, SoapAction;
    /// The middle of the names of the saved request and answer, such as "ped-eve" and "eve".
    QString PrefixoArqEnvio, PrefixoArqResposta;

protected:
    TDFeWebService(TPdvNFe&, const ServiceDescriptor&);

    virtual void DefinirURL();
    virtual void DefinirServicoEAction();
    virtual void DefinirDadosMsg() = 0;
    virtual void DefinirDadosIntegrador(IntegratorRequest&) const {}
    /// Reads `RespostaServico`.
    virtual bool TratarResposta() = 0;
    virtual QString GerarMsgLog() const = 0;
    virtual QString GerarMensagemErro() const;
    virtual QString GerarPrefixoArquivo() const;
    /// The layout that decides the service's names and whether the envelope has a header.
    virtual nfe::TVersaoDF layoutVersion() const;
    virtual int headerState() const;
    virtual QString bodyElement() const;
    /// What may be written to disk of a request or an answer.
    virtual QString withoutSecrets(QString text) const { return text; }

    /// The configured model, place, environment and version.
    ServiceQuery queryFor(nfe::TLayOut) const;
    /// The contingency authority in use, or else that state.
    QString placeFor(int state) const;
    nfe::TModeloDF ModeloDFDaChave(const QString& key) const;
    void useEntry(const ServiceQuery&);
    nfe::TGerador newWriter() const;
    QString AssinarXML(const QString& xml, const SignatureTarget&, const QString& errorText);
    /// Takes the answer's fields. One that could not be read says nothing, so it throws a `Failure::Transport`; so
    /// does one of the other environment, through `refuseForeign`.
    void adopt(const ServiceAnswer&, bool wasRead);
    /// Clears the answer's fields, sets `foreignAnswer` and throws.
    [[noreturn]] void refuseForeign(const ForeignAnswer&);
    QString timestamp() const;

    TPdvNFe& component_;
    TConfiguracoesNFe& settings_;
    const ServiceDescriptor& descriptor_;

private:
    /// The table's name for the service, and where its address came from; empty when the caller gave the address.
    QString serviceKey_, addressSource_;

    void InicializarServico();
    void requireHttps() const;
    void DefinirEnvelopeSoap();
    void EnviarDados();
    QByteArray transmit(const HttpRequest&, HttpResponse&);
    QByteArray throughIntegrator(const QByteArray& envelope) const;
    bool converse();
    bool readAnswer();
    void closeAnswer();
    void save(const QString& part, const QString& message, const QString& envelope);
};

} // namespace sefaz
