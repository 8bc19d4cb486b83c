// Signs, validates and sends the component's events, and keeps each one that the authority registers.
#pragma once

#include "sefaz/messages/event.h"
#include "sefaz/services/web_service.h"

namespace sefaz {

/// Succeeds on 128, which says that the batch was processed and nothing about each event.
class TNFeEnvEvento final : public TDFeWebService {
public:
    explicit TNFeEnvEvento(TPdvNFe&);
    void Clear() override;

    qint64 idLote = 0;

    /// Of the first event.
    QString CNPJ, IE;
    TRetEventoNFe EventoRetorno;

private:
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    void DefinirDadosIntegrador(IntegratorRequest&) const override;
    bool TratarResposta() override;
    QString GerarMsgLog() const override;
    QString GerarPrefixoArquivo() const override { return QString::number(idLote); }

    TEventoNFe writeBatch() const;
    void validate(const TEventoNFe&);
    QString processedEvent(size_t index, const TRetInfEvento&);
    void saveRegistered(TInfEventoCollectionItem&, TRetInfEvento&);

    nfe::TLayOut layout_ = nfe::ltRecepcaoEvento;
    QStringList signedEvents_;
};

} // namespace sefaz
