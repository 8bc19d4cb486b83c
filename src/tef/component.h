// The card component: it owns the library route's handler, forwards operations to it, keeps the cards approved and
// not yet confirmed, and is the only party that speaks to the program, through its host.
#pragma once

#include "platform/clock.h"
#include "tef/handler.h"

#include <memory>

namespace tef {

struct TPdvTEFDIdentificacao {
    QString NomeAplicacao, VersaoAplicacao, SoftwareHouse, RazaoSocial, RegistroCertificacao;
};

class TPdvTEFD {
public:
    explicit TPdvTEFD(TPdvTEFDHost& host, const platform::Clock& clock = platform::systemClock());
    ~TPdvTEFD();
    TPdvTEFD(const TPdvTEFD&) = delete;
    TPdvTEFD& operator=(const TPdvTEFD&) = delete;

    TPdvTEFDIdentificacao Identificacao;
    bool AutoAtivarGP = true;
    bool ExibirMsgAutenticacao = true;
    bool ImprimirViaClienteReduzida = false;
    int EsperaSTS = 7;
    int EsperaMinimaMensagemFinal = 5;
    bool CHQEmGerencial = false;
    Currency TrocoMaximo;
    bool SuportaSaque = true;
    bool SuportaDesconto = true;
    bool ConfirmarAntesDosComprovantes = false;

    bool MultiplosCartoes() const { return multiplosCartoes_; }
    bool AutoEfetuarPagamento() const { return autoEfetuarPagamento_; }
    bool AutoFinalizarCupom() const { return autoFinalizarCupom_; }
    /// Each refuses a change while cards are pending.
    void setMultiplosCartoes(bool);
    void setAutoEfetuarPagamento(bool);
    void setAutoFinalizarCupom(bool);
    int NumeroMaximoCartoes() const { return numeroMaximoCartoes_; }
    void setNumeroMaximoCartoes(int);
    int NumVias() const { return numVias_; }
    /// Reaches the handler when its copies were the component's.
    void setNumVias(int);
    const QString& ArqLOG() const { return arqLOG_; }
    void setArqLOG(const QString&);
    int EsperaSleep() const { return esperaSleep_; }
    /// 10 to 500 ms.
    void setEsperaSleep(int);
    /// The folder of the backups, by default the program's "TEF".
    QString PathBackup() const;
    /// Refused while the handler is initialised.
    void setPathBackup(const QString&);

    TPdvTEFDCliSiTef& TEFCliSiTef() { return *cliSiTef_; }
    TPdvTEFDHost& host() { return host_; }
    const platform::Clock& clock() const { return clock_; }
    TPdvTEFDRespostasPendentes& RespostasPendentes() { return pendentes_; }
    TPdvTEFDResp& Resp() { return cliSiTef_->Resp; }

    /// Only the library route is served.
    void Inicializar(int gp = gpCliSiTef);
    void DesInicializar(int gp = 0);
    bool Inicializado(int gp = 0) const;
    bool ADM(int gp = 0);
    bool CRT(Currency valor, const QString& indice, const QString& documento = {}, int moeda = 0);
    void CNF(const QString& rede, const QString& nsu, const QString& documento, const QString& finalizacao = {});

    /// Undoes the pending cards, each document once, and empties the list.
    void CancelarTransacoesPendentes();
    /// Confirms the pending cards; with `apagarBackups` removes their backups and empties the list, else marks
    /// the backups as confirmed.
    void ConfirmarTransacoesPendentes(bool apagarBackups = true);
    /// Prints every pending card's receipts; then confirms, or undoes when printing was given up before any
    /// confirmation.
    void ImprimirTransacoesPendentes();
    void ApagarRespostasPendentes();
    /// Drives the virtual fiscal printer's coupon to its end.
    void FinalizarCupom(bool desbloquearNoTermino = false);

    void BloquearMouseTeclado(bool bloquear);
    bool MouseTecladoBloqueados() const { return bloqueados_; }

    // Services of the handlers.
    int DoExibeMsg(TPdvTEFDOperacaoMensagem operacao, const QString& mensagem, bool mensagemFinal = false);
    void ExibirQRCode(const QString& dados);
    int ComandarECF(TPdvTEFDOperacaoECF operacao);
    void ECFSubtotaliza(Currency descontoAcrescimo);
    void ECFPagamento(const QString& indice, Currency valor);
    void ECFAbreVinculado(const QString& coo, const QString& indice, Currency valor);
    int ECFImprimeVia(TPdvTEFDTipoRelatorio tipo, int via, const QStringList& imagem);
    /// One of C, G, L, N, O, P, R, V.
    QChar EstadoECF();
    QString InfoECF(TPdvTEFDInfoECF informacao);
    Currency InfoECFNumero(TPdvTEFDInfoECF informacao);
    void AguardarTempoMinimoDeExibicao(DateTime desde);
    void LimparTeclado();
    void RestaurarFocoAplicacao();
    /// Sleeps one round of a wait, keeping the windows alive.
    void dormir();

private:
    struct Grupo {
        QString indice;
        int ordem = 0;
        Currency valor;
    };
    std::vector<Grupo> grupos() const;
    /// One pass of printing; false when the printer failed and the operator gave up.
    void imprimirPassagem(bool modoRelatorio, QString& nota);
    void exigirSemPendentes(bool atual, bool novo, QStringView propriedade) const;

    TPdvTEFDHost& host_;
    const platform::Clock& clock_;
    std::unique_ptr<TPdvTEFDCliSiTef> cliSiTef_;
    TPdvTEFDRespostasPendentes pendentes_;
    bool multiplosCartoes_ = false;
    bool autoEfetuarPagamento_ = false;
    bool autoFinalizarCupom_ = true;
    int numeroMaximoCartoes_ = 0;
    int numVias_ = 2;
    QString arqLOG_;
    int esperaSleep_ = 250;
    QString pathBackup_;
    bool bloqueados_ = false;
    DateTime ultimaMensagemOperador_, ultimaMensagemCliente_;
};

} // namespace tef
