// Asks whether the authority's service is in operation.
#pragma once

#include "nfe/time_zone.h"
#include "sefaz/services/web_service.h"

namespace sefaz {

/// Succeeds on 107. `Msg` is `xMotivo` and, on the next line, `xObs`.
class TNFeStatusServico final : public TDFeWebService {
public:
    explicit TNFeStatusServico(TPdvNFe&);
    void Clear() override;

    DateTime dhRecbto;
    /// The authority's, as it answered.
    nfe::Offset dhRecbtoOffset;
    /// The authority's average time, in seconds.
    int tMed = 0;
    DateTime dhRetorno;
    QString xObs;

private:
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() const override;
};

} // namespace sefaz
