// The screens that another program can open by number, and the record of the one that is open.
#pragma once

namespace station {

class TG;

enum class CodigoTela {
    Nenhuma = 0,
    Venda = 1,
    HistoricoNFCe = 2,
    ResumoCaixa = 3,
    Configuracoes = 4,
    AdministracaoTEF = 5,
    ConsultaSangriaSuprimento = 6,
    Sangria = 7,
    Suprimento = 8,
    ConsultaItens = 9,
    Pagamento = 10,
    Cliente = 12,
    Parcelas = 13,
    MultiplosCartoes = 14,
    OperadoraCartao = 15,
    Observacoes = 17,
    Entrega = 18,
    Operador = 99,
};

/// Into this computer's row of PDV_IMPFISCAL. Off line it does nothing, and a failure is only logged.
void GravaCodigoTela(TG& g, CodigoTela screen);
/// `Nenhuma` also when it cannot be read.
CodigoTela LeCodigoTela(TG& g);

/// In one-screen mode, records a screen as open while this lives, and then the one that it covered.
class TelaAberta {
public:
    TelaAberta(TG& g, CodigoTela screen);
    ~TelaAberta();
    TelaAberta(const TelaAberta&) = delete;
    TelaAberta& operator=(const TelaAberta&) = delete;

private:
    TG& g_;
    CodigoTela covered_;
};

} // namespace station
