// The services of one component, each holding its last answer.
#pragma once

#include "sefaz/services/authorisation.h"
#include "sefaz/services/events.h"
#include "sefaz/services/query.h"
#include "sefaz/services/registry.h"
#include "sefaz/services/status.h"
#include "sefaz/services/voiding.h"

namespace sefaz {

struct TWebServices {
    explicit TWebServices(TPdvNFe&);

    TNFeStatusServico StatusServico;
    TNFeRecepcao Enviar;
    TNFeRetRecepcao Retorno;
    TNFeRecibo Recibo;
    TNFeConsulta Consulta;
    TNFeInutilizacao Inutilizacao;
    TNFeConsultaCadastro ConsultaCadastro;
    TNFeEnvEvento EnvEvento;
    TAdministrarCSCNFCe AdministrarCSC;
    TDistribuicaoDFe DistribuicaoDFe;
    TNFeEnvioWebService EnvioWebService;

    /// Sends the batch as it is signed and, unless it is synchronous, waits for its protocols. Every failure throws.
    bool Envia(const QString& Lote, bool Sincrono, bool Zipado = false);
    /// Any status but 102 throws a `Failure::StatusCode`; the answer stays in `Inutilizacao`.
    void Inutiliza(const QString& CNPJ, const QString& Justificativa, int Ano, int Modelo, int Serie, int NumeroInicial,
                   int NumeroFinal);
};

} // namespace sefaz
