// Asks for a document's situation by its access key. A document of the batch with that key receives its protocol.
#pragma once

#include "sefaz/messages/answers.h"
#include "sefaz/services/web_service.h"

namespace sefaz {

class NotaFiscal;

/// Succeeds when the document is authorised, denied or cancelled.
class TNFeConsulta final : public TDFeWebService {
public:
    explicit TNFeConsulta(TPdvNFe&);
    void Clear() override;

    /// Keeps the digits. An invalid key throws, and clears the former key with its answer.
    void setNFeChave(const QString& key);
    /// Saves each event of the answer in a file of its own.
    bool ExtrairEventos = false;

    /// The cancellation's when the document is cancelled, otherwise those of `protNFe`.
    QString Protocolo;
    DateTime dhRecbto;
    TProtDFe protNFe;
    /// From the cancellation's event, or the older layouts' infCanc; its `cStat` is 0 when there is neither.
    TRetCancNFe RetCancNFe;
    std::vector<TRetEventoNFe> procEventoNFe;
    /// The batch's document with its events; empty when it has none.
    QString XMLNFeDFe;

private:
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() const override;
    QString GerarPrefixoArquivo() const override { return key_; }
    int headerState() const override;

    /// The answer may not settle another document: see `foreignAnswer`.
    void requireThisKey(const TRetConsSitNFe&);
    void takeSituation(const TRetConsSitNFe&);
    void updateDocument(NotaFiscal&, const TRetConsSitNFe&);
    QString withEvents(const NotaFiscal&) const;
    void SalvarEventos();

    QString key_;
};

} // namespace sefaz
