#include "sefaz/services/web_services.h"

#include "nfe/validation.h"
#include "platform/text.h"

namespace sefaz {

TWebServices::TWebServices(TPdvNFe& component)
    : StatusServico(component), Enviar(component), Retorno(component), Recibo(component), Consulta(component),
      Inutilizacao(component), ConsultaCadastro(component), EnvEvento(component), AdministrarCSC(component),
      DistribuicaoDFe(component), EnvioWebService(component)
{
}

bool TWebServices::Envia(const QString& Lote, bool Sincrono, bool Zipado)
{
    Retorno.Clear();
    Enviar.Lote = Lote;
    Enviar.Sincrono = Sincrono;
    Enviar.Zipado = Zipado;
    if (!Enviar.Executar())
        Enviar.refuse();
    if (Sincrono && (Enviar.Recibo.isEmpty() || Enviar.cStat != 103))
        return true;

    Retorno.Recibo = Enviar.Recibo;
    if (!Retorno.Executar())
        Retorno.refuse();
    return true;
}

void TWebServices::Inutiliza(const QString& CNPJ, const QString& Justificativa, int Ano, int Modelo, int Serie,
                             int NumeroInicial, int NumeroFinal)
{
    Inutilizacao.Clear();
    const QString digits = platform::SomenteNumeros(CNPJ);
    if (!nfe::ValidarCNPJouCPF(digits))
        throw EPdvNFeException(u"CNPJ: %1, inválido."_s.arg(digits), Failure::InvalidDocument);

    Inutilizacao.CNPJ = digits;
    Inutilizacao.Ano = Ano;
    Inutilizacao.Modelo = Modelo;
    Inutilizacao.Serie = Serie;
    Inutilizacao.NumeroInicial = NumeroInicial;
    Inutilizacao.NumeroFinal = NumeroFinal;
    Inutilizacao.setJustificativa(Justificativa);
    if (!Inutilizacao.Executar())
        Inutilizacao.refuse();
}

} // namespace sefaz
