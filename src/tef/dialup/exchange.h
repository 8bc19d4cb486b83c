// Card, cheque and administrative operations through the dial-up managers, outside programs that talk only through
// files: a request in the manager's "REQ", its status and answer in "RESP", then a confirmation (CNF) or its refusal
// (NCN). The exchange is in exchange.cpp, the managers' table, activation and identification counter in managers.cpp,
// the settling of the answers that wait, CNF, NCN, CNC and the recovery in settling.cpp, the vouchers built from the
// answers, their archive and the clean-up of the working files in voucher.cpp, and our records of the approved cards
// in records.cpp; answer.h reads the files.
#pragma once

#include "platform/clock.h"
#include "platform/currency.h"
#include "tef/dialup/answer.h"
#include "tef/dialup/host.h"

#include <array>
#include <optional>

namespace tef::dialup {

/// One manager: its folder, program and the marker of its card requests.
struct Gerenciador {
    QString nome;        ///< "TEF_DIAL", also its subfolder of the working folder
    QString pasta;       ///< "C:\TEF_DIAL\"
    QString programa;    ///< "C:\TEF_DIAL\TEF_DIAL.EXE"
    QString marcador;    ///< the "777-777" line of a CRT, empty for none
    bool avancaContador; ///< HIPERTEF repeats the last identification
    QString mensagemAtivacao;
};

enum IndiceGerenciador { TefDial = 0, TefDisc = 1, HiperTef = 2 };

const std::array<Gerenciador, 3>& gerenciadores();

/// The working folder of the exchange.
inline constexpr QStringView pastaTrabalho = u"C:\\RazuZADE\\";

/// Whether any manager folder exists.
bool algumGerenciadorInstalado();
bool gerenciadorInstalado(int indice);

/// Settings as values.
struct ConfiguracaoTroca {
    int intervaloSegundos = 3;        ///< "Intervalo Entre as Transacoes"
    int limiteRespostaSegundos = 300; ///< the manager runs its own screens
    int viasComprovante = 2;          ///< "Nro Vias Comprovante TEF"
    bool biblioteca = false;          ///< "TEF DLL": cards go through the library, and no manager is activated
};

/// What a request carries besides its operation and identification; a blank value is left out.
struct Pedido {
    QString documento;                       ///< 002
    QString valor;                           ///< 003, whole cents
    QString moeda;                           ///< 004
    QString tipoPessoa, documentoPessoa;     ///< 006 and 007 of a cheque
    QString rede, nsu, data, hora, controle; ///< 010, 012, 022, 023 and 027
};

/// A card that the exchange approved, as our record in the working folder keeps it until its sale ends.
struct CartaoRegistrado {
    int gerenciador = TefDial;
    QString nsu, rede, documento;
    QString valor; ///< whole cents
    bool cnfEnviado = false;
    QString data, hora; ///< DDMMYYYY and HHMMSS of its answer

    /// `valor` as money; nothing when it is not whole cents.
    Currency quantia() const;
};

/// What the recovery did with an answer left pending.
struct Pendencia {
    QString nsu, rede, operacao;
    bool confirmada = false; ///< CNF again; otherwise undone (NCN), or only its voucher built
    bool desfeita = false;
};

/// The exchange's state, shared by its routines: one exchange at a time.
class TrocaArquivos {
    QString copiaPropria_;

public:
    /// `arquivoCopia` holds the current voucher copy file, which one card screen's confirmation may have to delete
    /// after another's voucher step; by default the exchange keeps its own.
    TrocaArquivos(TrocaArquivosHost& host, ConfiguracaoTroca configuracao,
                  const platform::Clock& clock = platform::systemClock(), QString* arquivoCopia = nullptr);

    TrocaArquivosHost& host() { return host_; }
    ConfiguracaoTroca& configuracao() { return config_; }

    /// The manager of the next request.
    int indice = TefDial;
    /// The current manager folder, as a drive path.
    QString pasta() const { return pasta_; }
    /// The voucher copy file of the last voucher step, as a drive path.
    QString& arquivoCopia;
    /// An exchange is running.
    bool ocupado() const { return ocupado_; }

    /// A new operation on `gerenciador`: its request's values, and no answer read yet. The manager is held from
    /// here until the CNF or NCN of its answer is taken.
    void novoPedido(int gerenciador, Pedido pedido = {});
    /// The last answer read, once, when it arrived or when it was found pending.
    const Resposta& resposta() const { return resposta_; }
    /// The manager whose card this exchange holds, from its request until its CNF or NCN is taken: its answer's
    /// voucher, archive copy, record and CNF are that manager's.
    std::optional<int> retido() const { return retido_; }
    /// The manager's last card request was taken and its answer did not come, or came for another identification.
    bool aguardaResposta(int gerenciador) const { return divergente_[size_t(gerenciador)]; }
    /// The voucher count of the answer before the last `TEFLimpaCampos`, which F2's voucher step takes again.
    void restauraContagem() { linhasComprovante_ = linhasComprovanteSalvas_; }

    /// Where an answer waits to be settled: while a card is held, its manager's only, and once its answer is read
    /// that manager's whatever becomes of its file; else the first of TEF_DIAL, HIPERTEF and TEF_DISC that holds
    /// one. Nothing when that answer is empty. Selects nothing.
    std::optional<int> respostaAguardando() const;

    void TEFLimpaCampos();
    /// One request, then its status and, for ADM, CHQ, CRT and CNC, its answer. False on any failure.
    bool TEFGravaOperacao(const QString& operacao);
    bool TEFVerificaIntPosSts(const QString& operacao, qint64 identificacao);
    bool TEFVerificaIntPos001(const QString& operacao, qint64 identificacao);
    bool TEFCriaArquivoREQIntPos001();
    bool TEFVerificaTEFParam();
    /// The next identification; nothing when the counter cannot be read or written.
    std::optional<qint64> TEFProximoNSU();

    bool TEFAtivaGerenciador();
    bool TEFModoAdministrativo();
    bool TEFPedidoAutorizacaoCartao();
    bool TEFPedidoAutorizacaoCheque();
    bool TEFVendaCartao();
    bool TEFVendaCheque();
    /// The CNF of the pending answer.
    bool TEFFechaOperacao();
    /// The NCN of the pending answer, when it was approved; its NSU when an NCN was accepted.
    std::optional<QString> TEFNaoConfirmaOperacao();
    /// Sends one CNC for a card to the manager that approved it and confirms the cancellation's answer. False,
    /// leaving nothing pending, when it was not cancelled.
    bool TEFCancelaCartao(const CartaoRegistrado& cartao, const QString& data, const QString& hora);

    bool TEFVerificaArquivosPendentes();
    /// Clean-up, then settles an answer left by an interrupted operation: CNF again when our record says that its
    /// CNF was written, else NCN.
    std::optional<Pendencia> TEFVerificaOperacaoPendente();

    // Vouchers, archive and temporary files.
    bool TEFConfirmaOperacao();
    bool TEFImprimeComprovante(bool vendaCartao, int linhasTEF, Currency restante);
    void TEFArquivaResposta(const QString& copia);
    void MontarArquivoTEFMultiplos();
    void TEFExcluirArquviosTemp();
    /// Before a card screen opens: the voucher copy file of the previous operation goes.
    void apagaCopiaAnterior();

    // Our records of the approved cards, in the working folder, whoever reads them.
    static void registraCartao(const CartaoRegistrado& cartao);
    static void marcaCnfEnviado(const QString& nsu, int gerenciador);
    static void esqueceCartao(const QString& nsu, int gerenciador);
    static std::vector<CartaoRegistrado> cartoesRegistrados();
    static std::optional<CartaoRegistrado> cartaoRegistrado(const QString& nsu, int gerenciador);
    /// Our record of the card request `identificacao`, kept from before the manager can see it until its answer is
    /// read or the request is known never to have been taken, so that no exchange after this one, in this process or
    /// after a restart, sends that manager another request while the answer may yet come.
    static void registraPedido(int gerenciador, qint64 identificacao);
    /// The identification of the manager's recorded request; 0 when its record cannot be read.
    static std::optional<qint64> pedidoRegistrado(int gerenciador);
    static void esquecePedido(int gerenciador);

    /// Mapped paths of the current manager and of the working folder.
    QString arquivoGerenciador(const QString& relativo) const;
    static QString arquivoTrabalho(const QString& nome);

private:
    void selecionaPasta(int indice);
    bool ativa(int indice);
    void AguardaIntervaloTEF();
    QStringList leDepoisDeUmSegundo(const QString& arquivo);
    /// The manager's file once it is there, or its name when the wait ran out.
    QString aguardaArquivo(const QString& relativo, qint64 milissegundos);
    /// Removes the current manager's request when it is still waiting in "REQ"; false when the manager took it.
    bool retiraPedidoNaoTomado();
    /// The manager took a request whose answer did not come: its key's next press waits for it.
    void aguardaRespostaAtrasada(int gerenciador);
    /// The message that the manager's answer did not come in time.
    void avisaRespostaAtrasada(int gerenciador);
    /// Drops our record of the manager's card request, a failure logged.
    void largaPedido(int gerenciador);
    /// `lida` was read from the manager's answer file: when it answers our recorded request, the record goes, and
    /// true.
    bool respostaDoPedidoChegou(int gerenciador, const Resposta& lida);
    /// Removes our recorded card request `pedido` from the manager's "REQ" when it is still there, its record with
    /// it; false when the manager took it.
    bool retiraPedidoNaoEnviado(int gerenciador, qint64 pedido);
    /// Removes a request from a manager's "REQ"; true only when this removal found it there. A folder that cannot be
    /// synced is logged under `rotina`.
    bool retiraDaFila(const QString& pedido, const QString& rotina);
    /// Before a new request: the answer of a card request that an earlier exchange left with this manager is
    /// awaited and undone. False, the operator told, when it did not come or could not be settled.
    bool liquidaPedidoAnterior();
    /// Settles an answer to another request as the recovery would; false when it is still there.
    bool liquidaRespostaAvulsa(const Resposta& avulsa);
    /// The recovery's settlement of `lida`, the answer pending in `gerenciador`'s folder.
    Pendencia liquida(int gerenciador, const Resposta& lida);
    /// Before a CNF, an NCN or a voucher: the held answer, or the one found pending, read once. False, the
    /// operator told when `exibeMensagem`, when none waits.
    bool tomaPendente(bool exibeMensagem);
    /// The counter's next value, or the last one for a manager that keeps its own; empty on failure.
    std::optional<qint64> identificacaoDaOperacao();
    QStringList linhasDaOperacao(const QString& operacao, qint64 identificacao) const;
    /// Shows the operator's text, and drops an answer that approved nothing.
    bool avaliaResposta001(const QString& resposta);
    QString respostaDe(int gerenciador) const;
    void falha(const QString& prefixo, const QString& texto);
    QString carimbo() const;
    bool imprimeComprovante(bool vendaCartao, int linhasTEF, Currency restante);
    /// The voucher step's printing of the current voucher copy file.
    bool imprimeCopia(bool vendaCartao);

    TrocaArquivosHost& host_;
    ConfiguracaoTroca config_;
    const platform::Clock& clock_;
    QString pasta_;
    bool ocupado_ = false;
    Pedido pedido_;
    Resposta resposta_;
    std::optional<int> retido_;
    int linhasComprovante_ = 0, linhasComprovanteSalvas_ = 0;
    std::array<bool, 3> divergente_{};
    std::array<qint64, 3> ultimaIdentificacao_{};
};

} // namespace tef::dialup
