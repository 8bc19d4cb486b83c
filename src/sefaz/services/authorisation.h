// Sends the batch for authorisation and brings each document its protocol.
#pragma once

#include "sefaz/messages/answers.h"
#include "sefaz/services/web_service.h"

namespace sefaz {

/// A service that goes where the batch's first document says.
class BatchService : public TDFeWebService {
protected:
    struct Generations {
        nfe::TLayOut authorisation, reception;
        QStringView receptionName;
    };
    BatchService(TPdvNFe&, const ServiceDescriptor&, Generations);

    void DefinirURL() override;
    void DefinirServicoEAction() override;
    nfe::TVersaoDF layoutVersion() const override;
    bool usesAuthorisation() const;
    /// A protocol under a key that the batch does not hold says nothing of its documents: `refuseForeign`.
    void requireBatchKeys(std::span<const TProtDFe> protocols);

private:
    Generations generations_;
};

/// Succeeds on 103 or, when synchronous, when the document got a protocol; `cStat` is then the document's.
class TNFeRecepcao final : public BatchService {
public:
    explicit TNFeRecepcao(TPdvNFe&);
    void Clear() override;

    QString Lote;
    bool Sincrono = false;
    bool Zipado = false;

    QString Recibo;
    /// Of an asynchronous batch.
    DateTime dhRecbto;
    int tMed = 0;
    /// Of a synchronous one.
    QString Protocolo;
    TRetConsSitNFe RespostaSincrona;

private:
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    void DefinirDadosIntegrador(IntegratorRequest&) const override;
    bool TratarResposta() override;
    QString GerarMsgLog() const override;
    QString GerarPrefixoArquivo() const override;
    QString bodyElement() const override;

    bool knowsSynchronous() const;
    void takeReceipt(const QString& number);
    bool readReceipt();
    bool readProtocol();
};

/// Asks once for a receipt's protocols and leaves the documents alone. Succeeds on 104.
class TNFeRecibo : public BatchService {
public:
    explicit TNFeRecibo(TPdvNFe&);
    void Clear() override;

    QString Recibo;

    int cMsg = 0;
    QString xMsg;
    TRetConsReciDFe RespostaRecibo;

protected:
    TNFeRecibo(TPdvNFe&, const ServiceDescriptor&);
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() const override;
};

/// Asks until the batch is processed or the tries run out. Succeeds when at least one document got a protocol.
class TNFeRetRecepcao final : public TNFeRecibo {
public:
    explicit TNFeRetRecepcao(TPdvNFe&);
    bool Executar() override;
    void Clear() override;

    /// Of the first protocol of the last answer that had any.
    QString Protocolo, ChaveNFe;

private:
    QString GerarMsgLog() const override;
    QString GerarPrefixoArquivo() const override;
    bool TratarRespostaFinal();
};

} // namespace sefaz
