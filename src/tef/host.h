// What the card component needs of the program: every message, question, menu, field, lock and receipt leaves
// through here, and the program answers as the fiscal printer that the component expects.
#pragma once

#include "tef/response.h"

namespace tef {

enum class TPdvTEFDOperacaoMensagem {
    opmOK,
    opmYesNo,
    opmExibirMsgOperador,
    opmRemoverMsgOperador,
    opmExibirMsgCliente,
    opmRemoverMsgCliente,
    opmDestaqueVia,
};

enum class TPdvTEFDOperacaoECF {
    opeAbreGerencial,
    opeFechaGerencial,
    opePulaLinhas,
    opeSubTotalizaCupom,
    opeFechaCupom,
    opeFechaVinculado,
    opeCancelaCupom,
    opeImprimePagamentos,
};

enum class TPdvTEFDTipoRelatorio { trGerencial, trVinculado };
enum class TPdvTEFDInfoECF { ineSubTotal, ineEstadoECF, ineTotalAPagar };
enum class TPdvTEFDCliSiTefOperacaoCampo { tcString, tcDouble, tcCMC7, tcBarCode, tcStringMask };

QString nome(TPdvTEFDOperacaoMensagem);
QString nome(TPdvTEFDOperacaoECF);
QString nome(TPdvTEFDTipoRelatorio);
QString nome(TPdvTEFDInfoECF);

/// The modal result of a "yes".
constexpr int mrYes = 6;

/// The cards of one fiscal document that a previous run left approved, as their backups hold them.
struct TPdvTEFDocumentoPendente {
    QString documento;
    struct Cartao {
        QString NSU;
        Currency valor; ///< as it was asked of the library
        bool confirmado = false;
    };
    std::vector<Cartao> cartoes;
};

/// What becomes of a document's leftover cards.
enum class TPdvTEFDDestino {
    Confirmar, ///< its sale was issued with them
    Manter,    ///< its sale cannot be seen now, or its outcome is still open
    Desfazer,  ///< nothing issued holds them
};

class TPdvTEFDHost {
public:
    virtual ~TPdvTEFDHost() = default;

    /// For `opmOK` and `opmYesNo` returns when the operator answered; `mrYes` is yes. The others show or remove a
    /// lasting message and return at once.
    virtual int ExibeMsg(TPdvTEFDOperacaoMensagem operacao, const QString& mensagem) = 0;
    /// Above 0 done, -1 not handled, 0 failed.
    virtual int ComandaECF(TPdvTEFDOperacaoECF operacao, const TPdvTEFDResp& resposta) = 0;
    /// 1 or more: done. -1 when the program does not subtotal.
    virtual int ComandaECFSubtotaliza(Currency descontoAcrescimo) = 0;
    virtual int ComandaECFPagamento(const QString& indice, Currency valor) = 0;
    virtual int ComandaECFAbreVinculado(const QString& coo, const QString& indice, Currency valor) = 0;
    /// 1 or more: printed; 0: failed.
    virtual int ComandaECFImprimeVia(TPdvTEFDTipoRelatorio tipo, int via, const QStringList& imagem) = 0;
    /// Throws when the printer cannot tell.
    virtual QString InfoECF(TPdvTEFDInfoECF informacao) = 0;
    /// Called on every round of a wait; setting `interromper` ends it. Keeps the windows alive.
    virtual void AguardaResp(const QString& codigo, int segundos, bool& interromper) = 0;
    /// Sleeps while the windows stay alive.
    virtual void Dorme(int milissegundos) = 0;
    /// Empty data removes it.
    virtual void ExibeQRCode(const QString& dados) = 0;
    virtual void BloqueiaMouseTeclado(bool bloquear) = 0;
    virtual void LimpaTeclado() = 0;
    virtual void RestauraFocoAplicacao() {}

    /// `selecionado` starts at -1; -1 after return cancels, `voltar` asks for the previous menu.
    virtual void ExibeMenu(const QString& titulo, const QStringList& opcoes, int& selecionado, bool& voltar) = 0;
    /// Clearing `digitado` cancels the dialogue; setting `voltar` asks the library to go back.
    virtual void ObtemCampo(const QString& titulo, int tamanhoMinimo, int tamanhoMaximo, int codigoCampo,
                            TPdvTEFDCliSiTefOperacaoCampo tipo, QString& resposta, bool& digitado, bool& voltar) = 0;

    /// Decides by the program's own records what a previous run's approved cards become.
    virtual TPdvTEFDDestino DestinoPendente(const TPdvTEFDocumentoPendente& pendente) = 0;
    virtual void DepoisConfirmarTransacoes(const std::vector<TPdvTEFDResp>&) {}
    /// Before a previous run's card is undone or, once confirmed, cancelled; what it throws is ignored.
    virtual void AntesCancelarTransacao(const TPdvTEFDResp&) {}
    /// The lines that the log file would get, for a program that keeps its own trace.
    virtual void GravaLog(const QString&) {}
};

} // namespace tef
