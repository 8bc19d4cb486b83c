// Voids a range of numbers and keeps the authority's answer.
#pragma once

#include "sefaz/messages/voiding.h"
#include "sefaz/services/web_service.h"

namespace sefaz {

/// Succeeds on 102. On 563, the same range voided before, it fails but has `Protocolo` and the file.
class TNFeInutilizacao final : public TDFeWebService {
public:
    explicit TNFeInutilizacao(TPdvNFe&);
    void Clear() override;

    QString CNPJ;
    int Ano = 0, Modelo = 0, Serie = 0, NumeroInicial = 0, NumeroFinal = 0;
    const QString& Justificativa() const { return justification_; }
    /// Refuses fewer than 15 characters.
    void setJustificativa(const QString& text);

    QString Protocolo;
    DateTime dhRecbto;
    QString XML_ProcInutNFe;
    /// These two last until another request replaces them.
    QString ID, NomeArquivo;

private:
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() const override;
    QString GerarPrefixoArquivo() const override;
    /// The answer may not settle another range: see `foreignAnswer`.
    void requireThisRange(TRetInutNFe&);

    QString justification_;
};

} // namespace sefaz
