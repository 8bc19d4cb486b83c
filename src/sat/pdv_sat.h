// The one way to the SAT device: runs its commands one at a time, each under a new session number, and turns the
// answers into documents, files and log lines.
#pragma once

#include "platform/clock.h"
#include "sat/cfe/cfe.h"
#include "sat/cfe/cfe_canc.h"
#include "sat/device/answers.h"
#include "sat/device/binding.h"
#include "sat/files.h"

namespace sat {

class TPdvSATExtratoESCPOS;

struct TPdvSATConfig {
    static constexpr int utf8 = 65001;

    Currency infCFe_versaoDadosEnt = 0.07_brl; ///< Zero asks the device, in `Inicializar`.
    QString ide_CNPJ;                          ///< The software house.
    int ide_numeroCaixa = 0;
    nfe::TTipoAmbiente ide_tpAmb = nfe::taHomologacao;
    QString emit_CNPJ;
    QString emit_IE;
    QString emit_IM;
    nfe::TRegTrib emit_cRegTrib = nfe::RTSimplesNacional;
    nfe::TRegTribISSQN emit_cRegTribISSQN = nfe::RTISSMicroempresaMunicipal;
    nfe::TIndRatISSQN emit_indRatISSQN = nfe::irSim;
    int PaginaDeCodigo = 0; ///< Of the device's answers; 0 when not known.

    bool EhUTF8() const { return PaginaDeCodigo == utf8; }
    /// False leaves any other code page alone.
    void setEhUTF8(bool on);
};

/// What became of the sale or the cancellation sent under one session number.
enum class SessionOutcome {
    Issued,    ///< The document exists: never send it again.
    NotIssued, ///< The device refused it, or says that it never got it.
    Unknown,   ///< No answer, or another session's: ask with `ConsultarNumeroSessao`.
};

/// Commands block, return the answer's text and leave it parsed in `Resposta`. An error code of the device is no
/// failure: test `Resposta.CodigoRetorno`, which is 0 for a missing or malformed answer. Failures are `EPdvSATErro`.
class TPdvSAT {
public:
    explicit TPdvSAT(const platform::Clock& clock = platform::systemClock(),
                     const platform::Random& random = platform::systemRandom());

    TPdvSATConfig Config;
    TPdvSATConfigArquivos ConfigArquivos;
    /// Empty for no log file. A relative name lies beside the program.
    QString ArqLOG;
    /// When set, an answer of another session is not accepted: the right one is asked for, this many times.
    bool ValidarNumeroSessaoResposta = false;
    int NumeroTentativasValidarSessao = 1;
    /// Not owned.
    TPdvSATExtratoESCPOS* Extrato = nullptr;

    TCFe CFe;
    TCFeCanc CFeCanc;
    TPdvSATResposta Resposta;
    /// From the last status answer that succeeded, which may not be the last one.
    TPdvSATStatus Status;
    TRede Rede;

    std::function<QString()> OnGetcodigoDeAtivacao;
    std::function<QString()> OnGetsignAC;
    /// Returns true to keep the line out of `ArqLOG`.
    std::function<bool(const QString& line)> OnGravarLog;

    /// Asked before the library. A text that is not empty is taken as the device's answer.
    using AnswerEvent = std::function<QString(const QString& dados)>;
    AnswerEvent OnEnviarDadosVenda;
    AnswerEvent OnCancelarUltimaVenda;
    AnswerEvent OnConsultarNumeroSessao;
    AnswerEvent OnConsultarSAT;
    AnswerEvent OnExtrairLogs;

    TPdvSATModelo Modelo() const { return binding_.Modelo; }
    /// A change is refused while `Inicializado`.
    void setModelo(TPdvSATModelo modelo);
    QString NomeModelo() const { return binding_.NomeModelo(); }
    QString NomeDLL() const { return binding_.NomeDLL; }
    /// A text without a file name gets "SAT.DLL".
    void setNomeDLL(const QString& name);

    /// Binds the library, unless it is bound.
    void Inicializar();
    void DesInicializar();
    bool Inicializado() const { return inicializado_; }
    /// Of the command in progress, or of the last one. Never 0 once a command has run.
    int NumeroSessao() const { return numeroSessao_; }
    bool AguardandoResposta() const { return aguardandoResposta_; }

    QString AtivarSAT(int subComando, const QString& CNPJ, int cUF);
    QString ConsultarSAT();
    /// Fills `Status` and `Rede` only when the answer is `retorno::statusRespondido`.
    QString ConsultarStatusOperacional();
    /// The device's layout version, which must not be below `desejada`.
    Currency VerificarVersaoSAT(Currency desejada = {});
    /// The device's own log. A device error throws, and leaves the file as it was.
    QByteArray ExtrairLogs();
    void ExtrairLogs(const QString& nomeArquivo);

    /// Gets the session number just before the request leaves, so that it can be made durable first.
    /// If it throws, nothing is sent.
    using BeforeSending = std::function<void(int numeroSessao)>;

    /// Clears the document and fills what the settings know of a sale.
    void InicializaCFe(TCFe& cfe) const;
    void InicializaCFe() { InicializaCFe(CFe); }
    /// An accepted sale is loaded into `CFe` and saved. A failure to save it is only logged, and leaves
    /// `CFe.NomeArquivo` empty; an acceptance that carries no document throws.
    QString EnviarDadosVenda(const QString& dadosVenda, const BeforeSending& beforeSending = {});

    void CFeParaCFeCanc();
    /// Cancels the sale in `CFe`. An accepted cancellation goes to `CFeCanc` as a sale goes to `CFe`.
    QString CancelarUltimaVenda(const BeforeSending& beforeSending = {});
    QString CancelarUltimaVenda(const QString& chave, const QString& dadosCancelamento,
                                const BeforeSending& beforeSending = {});

    /// Asks again for the answer of an earlier session, also one of an earlier run of the program, and loads and saves
    /// its document as that command would have.
    QString ConsultarNumeroSessao(int cNumeroDeSessao);
    /// What `Resposta` proves about `sessao`. Ask right after sending under it or consulting it, also when that threw:
    /// `Issued` after a throw means that the document exists although it could not be loaded.
    SessionOutcome outcomeOf(int sessao) const;

    void ImprimirExtrato();
    void ImprimirExtratoResumido();
    /// Needs the sale in `CFe` and its own cancellation in `CFeCanc`.
    void ImprimirExtratoCancelamento();

    /// Never fails for a log file that cannot be written.
    void GravaLog(const QString& text);

    /// As `ConfigArquivos.CalcPath`, with the configured emitter and the present moment for what is not given.
    QString CalcPath(const QString& pasta, const QString& CNPJ, DateTime data) const;
    /// The file for `CFe` or `CFeCanc`, named by prefix and key unless `nome` is given. Makes its folder.
    QString CalcCFeNomeArq(const QString& pasta, const QString& nome = {}, const QString& sufixo = {},
                           const QString& extensao = u".xml"_s) const;
    QString CalcCFeCancNomeArq(const QString& pasta, const QString& nome = {}, const QString& sufixo = {},
                               const QString& extensao = u".xml"_s) const;

private:
    QString run(const QString& comandoLog, const std::function<QString()>& obtainAnswer);
    void IniciaComando(const QString& comandoLog);
    void FinalizaComando(const QString& answer);
    bool acceptSession();
    QString ask(const AnswerEvent& event, const QString& dados, const std::function<QByteArray()>& library) const;

    void decodeSale();
    void decodeCancellation();
    void keepReceived(const QString& kind, const std::function<QString()>& save);
    QString fileIn(const QString& pasta, const QString& CNPJ, DateTime data, const QString& name) const;
    TPdvSATExtratoESCPOS& extrato() const;
    const TCFe& loadedSale() const;

    const platform::Clock& clock_;
    const platform::Random& random_;
    TPdvSATClass binding_;
    bool inicializado_ = false;
    bool aguardandoResposta_ = false;
    int numeroSessao_ = 0;
    int sessaoConsultada_ = 0; ///< The earlier session that the last command asked for, if it did.
    int tentativasValidarSessao_ = 0;
};

} // namespace sat
