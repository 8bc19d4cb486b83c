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
    /// What `LiberarECF` does with a fiscal coupon left open.
    enum class CupomAberto { Deixar, Finalizar, Cancelar };
    /// Closes the report or linked coupon that `estado` shows open, and the fiscal coupon as asked; throws
    /// `EPdvTEFDECF` unless the printer is then free.
    void LiberarECF(QChar estado, CupomAberto cupom);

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
    /// What one pass of printing has open on the printer.
    struct Passagem {
        /// Every voucher in one management report, as when the linked coupon failed.
        bool modoRelatorio = false;
        int ultimaAberta = -1;
        bool aberto = false;
        bool gerencialAberto = false;
        /// The cheque's authentication, shown once the last voucher is out.
        QString& nota;
    };
    /// One pass of printing; a failure of the printer throws `EPdvTEFDECF`.
    void imprimirPassagem(bool modoRelatorio, QString& nota);
    /// Until the vouchers print or the operator gives up; false when he did.
    bool imprimirComprovantes(QString& nota);
    void imprimirComprovante(Passagem&, const TPdvTEFDResp&, const Grupo*, bool ultimaDaLista);
    void imprimirVias(Passagem&, const TPdvTEFDResp&, const Grupo*, int vias, bool ultimaDaLista);
    /// The texts of an answer that has no voucher, or beside its voucher; true when they stay up to be read.
    bool exibirTextos(const TPdvTEFDResp&, int vias);
    void exigirSemPendentes(bool atual, bool novo, QStringView propriedade) const;
    /// Takes the coupon from sale or payment to closed; `FinalizarCupom` retries it.
    void levarCupomAoFim();
    /// In payment: registers the payments and closes; true when the printer still awaits a payment.
    bool pagarEFechar(QChar estado, int& ordem);
    /// Numbers the cards of each payment group not yet registered after `ordem`, which ends at the last number given.
    void registrarPagamentos(int& ordem);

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
