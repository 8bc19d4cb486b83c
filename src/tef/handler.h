// A handler carries out the card operations of one route. The base keeps the log, numbers the requests, checks a
// payment's value, prints a report's receipt and settles the backups that a previous run left; the card network's
// library route derives from it.
#pragma once

#include "platform/files.h"
#include "tef/binding.h"
#include "tef/host.h"

#include <QHash>

#include <exception>
#include <functional>

namespace tef {

class TPdvTEFD;

class TPdvTEFDClass {
public:
    TPdvTEFDClass(TPdvTEFD& owner, QString nome, int gp);
    virtual ~TPdvTEFDClass() = default;
    TPdvTEFDClass(const TPdvTEFDClass&) = delete;
    TPdvTEFDClass& operator=(const TPdvTEFDClass&) = delete;

    QString ArqLOG;
    bool LogDebug = false;
    /// Takes part in the component's operations; set once the handler has initialised.
    bool Habilitado = false;
    int NumVias = 2;
    /// Writes the backup before a report is printed.
    bool CopiarAntesDeImprimir = true;

    const QString& Nome() const { return nome_; }
    int GP() const { return gp_; }
    bool Inicializado() const { return inicializado_; }
    bool EmTransacao() const { return emTransacao_; }

    /// The response of the request in progress.
    TPdvTEFDResp Resp;

    virtual void Inicializar() = 0;
    virtual void DesInicializar();
    virtual bool ADM() = 0;
    virtual bool CRT(const QString& indice, const QString& documento, int moeda, Currency valor) = 0;
    virtual void CNF(const QString& rede, const QString& nsu, const QString& documento, const QString& finalizacao) = 0;
    virtual void NCN(const QString& rede, const QString& nsu, const QString& documento, Currency valor,
                     const QString& finalizacao) = 0;
    /// Cancels the transaction of the current response, one already confirmed, through the route's own
    /// cancellation. False when the route did not cancel it.
    virtual bool CNC();
    virtual bool CNC(const QString& rede, const QString& nsu, const QString& codigoAutorizacao, Currency valor,
                     const DateTime& dataHora) = 0;
    /// Writes the current response to a new numbered backup and gives its name.
    virtual QString CopiarResposta();

    void GravaLog(const QString& texto) const;
    void VerificarInicializado() const;
    void VerificarValorPagamento(Currency valor);
    /// Prints a non-payment response's receipt as a report, then confirms or undoes it.
    void ImprimirRelatorio();

    /// The backups of this handler, in the order the folder lists them.
    QStringList ArquivosBackup() const;
    /// Settles the backups that a previous run left, each document as the program's records say.
    void TratarTransacoesPendentes();
    /// Confirms the given backups and asks the operator to reprint the last coupon.
    void ConfirmarBackupsPendentes(const QStringList& arquivos);
    /// Undoes the given backups, each document once. A card already confirmed is cancelled through `CNC` instead,
    /// as often as the operator asks; one that he gives up is reported and its backup kept.
    void CancelarTransacoesPendentesClass(const QStringList& arquivos);

    /// Tries `passo` up to three times; then reports the card and keeps its backup. False when it gave up.
    bool tentar(const TPdvTEFDResp& resposta, const std::function<void()>& passo);
    /// Removes a file and checks that it is gone; nothing for an empty name.
    void apagar(const QString& arquivo) const;

protected:
    virtual void VerificarRequisicaoIniciada() const = 0;

    TPdvTEFD& owner_;
    int contador_;
    bool emTransacao_ = false;
    bool inicializado_ = false;

private:
    /// `CNC` of a confirmed backup until it is cancelled or the operator gives up; false when he did.
    bool cancelarConfirmada(const TPdvTEFDResp& resposta);
    /// Until the report prints or the operator gives up; false when he did.
    bool tentarImprimirRelatorio();
    /// Each copy of the voucher in one management report.
    void imprimirViasGerencial();
    QString nome_;
    int gp_;
    /// The log stays open between its lines: a closing writes some hundred of them, and opening the file for each
    /// cost more than the line itself.
    mutable platform::AppendedFile log_;
};

/// The route of the card network's client library.
class TPdvTEFDCliSiTef : public TPdvTEFDClass {
public:
    explicit TPdvTEFDCliSiTef(TPdvTEFD& owner);

    TPdvTEFCliSiTefAPI API;

    QString EnderecoIP, CodigoLoja, NumeroTerminal, CNPJEstabelecimento, CNPJSoftwareHouse, Operador;
    int PortaPinPad = 0;
    /// name=value lines.
    QStringList ParametrosAdicionais;
    QString Restricoes;
    /// While empty, reads as the time "hhmmss".
    QString DocumentoFiscal;
    /// While zero, reads as now; the next finalisation consumes it.
    DateTime DataHoraFiscal;
    int OperacaoATV = 111, OperacaoADM = 110, OperacaoCRT = 0, OperacaoCHQ = 1, OperacaoCNC = 200, OperacaoPRE = 115,
        OperacaoReImpressao = 112;
    bool ExibirErroRetorno = false;
    bool UsaUTF8 = false;

    void Inicializar() override;
    void DesInicializar() override;
    bool ADM() override;
    bool CRT(const QString& indice, const QString& documento, int moeda, Currency valor) override;
    void CNF(const QString& rede, const QString& nsu, const QString& documento, const QString& finalizacao) override;
    void NCN(const QString& rede, const QString& nsu, const QString& documento, Currency valor,
             const QString& finalizacao) override;
    using TPdvTEFDClass::CNC;
    /// The library's cancellation, which asks the value twice, the date and the NSU: those are answered before
    /// it asks. The network and the authorisation are not used.
    bool CNC(const QString& rede, const QString& nsu, const QString& codigoAutorizacao, Currency valor,
             const DateTime& dataHora) override;
    QString CopiarResposta() override;

    int IniciaFuncaoSiTef(int modalidade, const QString& operacao, const QString& restricoes, const QString& documento,
                          Currency valor);
    /// The dialogue, until the library ends it; gives its last result.
    int ContinuaFuncaoSiTef();
    void FinalizaTransacaoSiTef(bool confirma, const QString& documento, const QString& parametros = {});
    void AvaliarErro(int resultado);
    int ObtemDadoPinPad(TPdvTEFDadoPinPad tipo, const QString& chaveAcesso, QString& dado,
                        const QString& identificador = {});

    /// The parameter text handed to the library's configuration.
    QString TextoParametros() const;
    QString DocumentoFiscalAtual() const;

protected:
    void VerificarRequisicaoIniciada() const override;

private:
    bool tratamentoRede() const;
    /// An operation whose outcome is a report, not a payment: the dialogue, in which the library's questions of the
    /// fields in `respostas` come answered, then the report printed.
    bool executarComRelatorio(int modalidade, const QString& operacao, const QString& restricoes, Currency valor,
                              const QHash<int, QString>& respostas);
    void ProcessarResposta();
    bool ProcessarRespostaPagamento(const QString& indice, Currency valor);
    /// Writes a field that the library delivered under its code; repeated codes keep their order.
    void guardarCampo(int codigo, const QString& valor);
    /// One round of the dialogue: what the library asked, and what goes back to it.
    struct Rodada {
        int comando = 0;
        int codigoCampo = 0;
        int minimo = 0;
        int maximo = 0;
        QString mensagem;
        QString resposta;
        /// False when the operator gave no answer; `voltar` when he asked for the previous question.
        bool digitado = true;
        bool voltar = false;
        /// Stays from round to round until a look-up or a question clears it.
        bool interromper = false;
        /// 0 goes on, 1 goes back, -1 stops.
        int continua = 0;
    };

    /// Hands the last answer to the library and reads its next command; gives the library's result.
    int chamarContinua(Rodada&);
    /// Answers the command of the round, and tells the library whether to go on.
    void responder(Rodada&);
    void tratarComando(Rodada&);
    /// The commands that ask the operator for a field, and the QR code's.
    void tratarCampo(Rodada&);
    /// Command 0: the library hands over a field of the answer.
    void guardarRetorno(const Rodada&);
    void exibirMensagem(Rodada&);
    void escolherNoMenu(Rodada&);
    void obterCampo(Rodada&, TPdvTEFDCliSiTefOperacaoCampo tipo);
    /// An amount, which goes back in the library's decimal form.
    void obterValor(Rodada&);
    /// Lets the host stop the wait; a stop by the customer's look-up ("52") undoes the transaction.
    void consultarCancelamento(Rodada&, const QString& codigo);
    /// Undoes what a failed or cancelled dialogue left, and gives what `ContinuaFuncaoSiTef` returns.
    int encerrarDialogo(const std::exception_ptr& falha, int resultado);
    void removerMensagens();
    void apagarBackupTemporario();
    /// Drops the pending cards of a document that the library undid, with their backups.
    void descartarDocumento(const QString& documento);

    bool requisicaoIniciada_ = false;
    bool naoConfirmar_ = false;
    bool reimpressaoPendente_ = false;
    bool cancelouPorConsulta_ = false;
    bool aguardaCliente_ = false; ///< field 107 arrived: command 3 polls
    QStringList documentosFinalizados_;
    QString arqBackupTemporario_;
    QString titulo_;
    QHash<int, QString> respostasPreDefinidas_;
};

} // namespace tef
