// The services about the taxpayer rather than one of its documents, and the one that carries any message.
#pragma once

#include "sefaz/messages/registry_answers.h"
#include "sefaz/messages/requests.h"
#include "sefaz/services/web_service.h"

namespace sefaz {

/// Succeeds on 111 and 112. An empty `UF` stands for the configured state.
class TNFeConsultaCadastro final : public TDFeWebService, public TConsCad {
public:
    explicit TNFeConsultaCadastro(TPdvNFe&);
    void Clear() override;

    TRetConsCad RetConsCad;

private:
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() const override;
    int headerState() const override;
    QString bodyElement() const override;

    bool needsWrapping() const;
};

/// Succeeds on 150 to 153. The files that it saves have the codes masked.
class TAdministrarCSCNFCe final : public TDFeWebService, public TAdmCSCNFCe {
public:
    explicit TAdministrarCSCNFCe(TPdvNFe&);
    void Clear() override;

    TRetAdmCSCNFCe RetAdmCSCNFCe;

private:
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() const override;
    QString withoutSecrets(QString text) const override;
};

/// Fetches and saves the documents and events addressed to the taxpayer. Succeeds on 137 and 138.
class TDistribuicaoDFe final : public TDFeWebService, public TDistDFeInt {
public:
    explicit TDistribuicaoDFe(TPdvNFe&);
    void Clear() override;

    /// File names without their folders: the last document's, and those of the whole answer.
    QString NomeArq;
    QStringList ListaArqs;
    TRetDistDFeInt RetDistDFeInt;

private:
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() const override;
    QString bodyElement() const override { return u"nfeDistDFeInteresse"_s; }

    void keep(TdocZip&);
    QString GerarPathDistribuicao(const TdocZip&) const;
};

/// Sends `DadosEnvio` to `URLEnvio` under `SoapAction`, and leaves the SOAP body in `RespostaServico`.
class TNFeEnvioWebService final : public TDFeWebService {
public:
    explicit TNFeEnvioWebService(TPdvNFe&);

    QString DadosEnvio, URLEnvio;

private:
    void DefinirURL() override { URL = URLEnvio; }
    void DefinirServicoEAction() override { Servico = SoapAction; }
    void DefinirDadosMsg() override;
    bool TratarResposta() override { return true; }
    QString GerarMsgLog() const override { return {}; }
    QString GerarMensagemErro() const override;
};

} // namespace sefaz
