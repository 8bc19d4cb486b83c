// The card screen's exchange with the dial-up managers, for as long as the screen is shown: it writes the sale's row
// and our record of each card approved, confirms, undoes and cancels them, and answers the exchange as the station.
#pragma once

#include "data/schema/shop.h"
#include "sale/mode.h"
#include "sale/tef/values.h"
#include "tef/dialup/cnc.h"
#include "tef/dialup/exchange.h"

namespace station {
class TG;
}

namespace sale {

/// How the session reaches the card screen that shows it. The screen owns its keys: it takes them away around each
/// step, and gives them back while a step's message or dialog waits for the operator.
class VisaoArquivosTEF {
public:
    virtual ~VisaoArquivosTEF() = default;
    /// A message of the exchange inside a step, titled `titulo` unless that is empty.
    virtual void MensagemTEF(const QString& texto, const QString& titulo) = 0;
    /// A Yes/No question of the exchange inside a step, titled `titulo`.
    virtual bool PerguntaTEF(const QString& texto, const QString& titulo) = 0;
    /// The message window's four lines, for three seconds.
    virtual void ExibeMensagemTEF(const QStringList& linhas) = 0;
    /// The CNC dialog; nothing when it was left with "Cancelar".
    virtual std::optional<tef::dialup::DadosCNC> DialogoCNC(const tef::dialup::DadosCNC& dados, bool cancelar) = 0;
    /// The values shown brought up to date with the sale's rows; what remains to charge.
    virtual Currency MostraValoresTEF() = 0;
};

/// Whether a step leaves the card screen open, or done with what it charged kept or undone.
enum class FimTela { Aberta, Concluida, Desfeita };

/// What a key's step leaves for the card screen to show.
struct PassoCartao {
    bool aprovado = false;   ///< the manager approved it
    bool gravado = false;    ///< a card's row and our record were written
    bool desfeito = false;   ///< its voucher failed: it was undone, with what the screen confirmed
    bool confirmado = false; ///< its CNF was taken
    QString textoOperador;   ///< the manager's text for the operator
    Currency restante;       ///< what remains to charge after it
    FimTela fim = FimTela::Aberta;
};

class SessaoArquivosTEF final : public tef::dialup::TrocaArquivosHost {
public:
    SessaoArquivosTEF(station::TG& g, ModoTEF modo);

    station::TG& g;
    const ModoTEF modo;
    /// The screen confirmed its transactions: they pay the sale.
    bool TEFConfirmado = false;
    /// `DocumentoClienteTEF` of a cheque: the customer's CPF or CNPJ and "1" for a person, "2" for a company.
    QString documentoCliente, tipoPessoa;
    /// The administrator of the last answer, as registered.
    std::optional<data::AdmCartao> administradora;

    /// The screen that shows the session, while it does.
    VisaoArquivosTEF* visao = nullptr;
    /// The step line of the screen that pays the sale, which the voucher step tells where it is.
    StepHook passo;

    /// Writes the row of the card just approved for `valor`, and our record of it. Undoes the card (NCN) when
    /// either cannot be written; false then.
    bool gravaTransacao(Currency valor);
    /// The voucher file and the CNF of the pending answer; `TEFConfirmado` once the manager took it.
    bool confirma();
    // One step for each key; the screen shows what each leaves, and asks its own questions first.

    /// Why a key may not charge: the sale that it pays has ended, or no value is given.
    struct Recusa {
        QString texto;
        bool vendaEncerrada = false;
    };
    /// F6 to F8's refusal of `valor` for the coupon `documento`; nothing when the card may be charged.
    std::optional<Recusa> recusaCartao(const QString& documento, Currency valor) const;
    /// F7's cheque and F9 and F10's refusal of `valor`.
    static std::optional<Recusa> recusaCheque(Currency valor);
    /// F6 to F8: a card of `valor`, in whole cents, for the coupon `documento` through `gerenciador`, up to its
    /// voucher file. Its answer, read once, is then `resposta()`.
    bool cartao(int gerenciador, const QString& documento, const QString& valor);
    /// F6 to F8 as a whole: the card of `valor`, then, in this order, our record and its row, its voucher and its
    /// CNF. A voucher that fails undoes it and cancels what the screen confirmed. The screen is done once nothing
    /// remains to charge.
    PassoCartao cobraCartao(int gerenciador, const QString& documento, Currency valor);
    /// F9 and F10: a cheque's consultation of `valor` under the customer's document, its voucher and its CNF. The
    /// screen is done once it is answered, or undone when its voucher failed.
    PassoCartao consultaCheque(int gerenciador, const QString& documento, Currency valor);
    /// F3 to F5: a manager's administrative function, its voucher and its CNF.
    PassoCartao administrativa(int gerenciador);
    /// The voucher step of the card or cheque just approved, `restante` still to charge, `linhas` rows in the sale.
    bool comprovante(int linhas, Currency restante);
    /// F2 once the rest is in cash: the vouchers of the cards already in, together; the screen is done once they
    /// printed.
    PassoCartao emDinheiro();
    /// F11: the answer pending undone, what the screen confirmed cancelled, and the working copies gone.
    PassoCartao desfazTudo();
    /// F12, once the screen has asked: one CNC for each live row, last first, each confirmed before the next. The
    /// rows that could not be cancelled are told with NSU and value.
    PassoCartao cancelaTodas();
    /// Clean-up and recovery when the screen is shown.
    void recupera();
    /// As the screen closes: the answer pending undone when `desfazPendente`, what the screen confirmed cancelled
    /// when `restante` is still to charge, and the working files gone.
    void fechaTela(bool desfazPendente, Currency restante);
    /// The last answer read, and the manager of the last operation.
    const tef::dialup::Resposta& resposta() const { return troca.resposta(); }
    int gerenciador() const { return troca.indice; }

    /// Before the screen opens: the voucher copy file of the previous operation goes.
    void apagaCopiaAnterior() { troca.apagaCopiaAnterior(); }
    /// Once the screen has closed: the working files go.
    void excluiArquivosTemporarios() { troca.TEFExcluirArquviosTemp(); }

    // The exchange's host.
    void ExibeMensagemTEF(const QStringList& linhas) override;
    void Aviso(const QString& texto) override;
    void MensagemSimples(const QString& texto) override;
    void GravaLog(const QString& linha) override;
    void Aguarda(int milissegundos) override;
    bool VerificaGPTEFDLL() override;
    bool ImprimeComprovante(const QStringList& linhas, int vias) override;
    bool TentaImprimirNovamente() override;
    void Passo(const QString& texto) override;

private:
    /// The cheque's request and its answer, up to its voucher file.
    bool cheque(int gerenciador, const QString& documento, const QString& valor);
    /// A cheque's answer that approved nothing but answers its consultation: its voucher. False when it does not
    /// answer one or its voucher failed (undone then).
    bool consultaAtendida(int gerenciador);
    /// The NCN of the pending answer; its card's row is marked undone at once.
    void naoConfirma();
    /// The cards that this screen confirmed, cancelled through their managers without a dialog; the ones that
    /// could not be are told and logged.
    void cancelaConfirmadas();
    /// A message of the exchange: the screen's when it shows, else the station's.
    void mensagem(const QString& texto, const QString& titulo);
    /// Runs an exchange; without a screen, which holds its own keys, the keyboard is locked through it, as a
    /// closing's is.
    template <typename Troca>
    auto travaSemTela(Troca&& troca);

    tef::dialup::TrocaArquivos troca;
    /// NSUs of the cards approved on this showing and confirmed.
    QStringList confirmadas_;
};

/// The keys that `TG.HabilitaBotoesTEF` opens in file-exchange mode.
struct BotoesArquivos {
    bool f2 = false, f3 = false, f4 = false, f5 = false, f6 = false, f7 = false, f8 = false, f9 = false, f10 = false,
         f12 = false, valor = false;
};
BotoesArquivos HabilitaBotoesArquivos(ModoTEF modo, bool sat, bool permiteMultiplosCartoes);

/// "2" for a company's CNPJ, of 14 digits, "1" for a person's CPF, punctuated or not.
QString TipoPessoaTEF(const QString& documento);

/// The configuration of the exchange from the settings.
tef::dialup::ConfiguracaoTroca configuracaoTroca(const station::TG& g);

/// `PreencheDadosCNC` from a row.
tef::dialup::DadosCNC PreencheDadosCNC(const data::TransacaoTEF& linha);

/// The sale's row of a card that a manager approved, from its answer.
data::TransacaoTEF linhaTEFArquivos(const data::Venda& venda, const tef::dialup::Resposta& resposta,
                                    const std::optional<data::AdmCartao>& administradora, DateTime agora);

/// Marks the rows of `nsu` undone.
void marcaDesfeita(station::TG& g, const QString& nsu);

/// Before a closing charges again, and after one failed before its document: settles an answer left pending (CNF
/// again when our record says it was sent, else NCN), then each card that our records still hold by the fate of its
/// sale (`station::destinoCartaoArquivos`): forgotten once its sale is issued, kept while that sale is out of sight
/// or may yet be issued, and otherwise cancelled through the manager that approved it. A card that cannot be
/// cancelled stops with its NSU and value (`Abort`).
void liquidaCartoesArquivos(station::TG& g);
/// The menu's clean-up of the managers' leftover requests and status files, and of the working files when it
/// closes; failures are only logged.
void verificaArquivosPendentesTEF(station::TG& g);
void excluiArquivosTemporariosTEF(station::TG& g);

} // namespace sale
