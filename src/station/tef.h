// The station's card component: its set-up from the settings, the answers that the station gives a card component,
// and what becomes of the cards that a previous run left approved.
#pragma once

#include "tef/component.h"
#include "tef/virtual_printer.h"

#include <functional>

namespace tef::dialup {
struct CartaoRegistrado;
}

namespace station {

class TG;
struct ConfiguracaoPDV;

/// "TEF DLL": card payments through the card network's library.
bool TEFPelaBiblioteca(const ConfiguracaoPDV& config);
/// Whether a card route may run: through the library only when "TEF GP Padrao" names its own manager. Otherwise
/// the operator is told and the answer is false.
bool VerificaGPTEFDLL(TG& g);
/// Eight digits, "00000001" for a text that is not a number; the setting keeps what it gives.
QString FormataTerminalTEF(TG& g, const QString& terminal);
/// Whole cents in digits: 1.234,56 gives "123456".
QString FormataValorTEF(Currency valor);

/// The set-ups of the station, of the card screen and of the PIN pad differ only in these.
struct OpcoesTEF {
    bool arquivoLog = true;
    /// The PIN pad asks for QR codes whatever the setting says.
    bool qrCodeLigado = false;
};

/// Sets `tef` up for the library route from the settings, starting from no additional parameters.
void ConfiguraTEF(TG& g, tef::TPdvTEFD& tef, const OpcoesTEF& opcoes = {});
/// Initialises `tef` unless it is, after giving it the restrictions and the CNPJs again. A failure reaches the
/// caller.
void InicializaTEF(TG& g, tef::TPdvTEFD& tef, const OpcoesTEF& opcoes = {});
/// The station's own component, as the sale screens and the start use it; nothing outside the library route.
void ConfiguraTEF(TG& g);
void InicializaTEF(TG& g);
/// Both, for a screen or the start that goes on without cards: a failure is shown and logged, not thrown.
void PreparaTEF(TG& g);
/// The settings form's trial of the card library: the station's component lets the library go, and one of the
/// trial's own initialises it with the settings and lets it go again. Refuses with `Abort`, saying why.
void TestaTEF(TG& g);

/// Once the sale in progress turns out issued, or before it leaves the station: the backups of its live cards settle
/// by the rule now, not at the next start, and our records of its dial-up cards go once it holds them.
void AcertaCartoesDaVenda(TG& g);
/// At the start, after `PreparaTEF`: the library is told to confirm or to undo the recovered sale's document, by the
/// rule that settles leftover cards, or nothing while it may yet be issued. A card that was charged but never reached
/// a backup, the program killed in the dialogue, is so undone rather than confirmed with the document's next card.
void FinalizaVendaRecuperada(TG& g);

/// What a previous run's approved cards become, by the records of their sale: confirmed when a live row of an
/// issued sale holds them, kept while the sale cannot be seen or its document may yet be issued, undone otherwise.
tef::TPdvTEFDDestino destinoPendente(TG& g, const tef::TPdvTEFDocumentoPendente& pendente);
/// The same rule for a card that a dial-up manager approved, by our record of it: `Confirmar` when its issued sale
/// holds it (the manager has it confirmed, and the record goes), `Manter` while the sale cannot be seen or may yet be
/// issued, `Desfazer` when no document holds it (it is cancelled through its manager).
tef::TPdvTEFDDestino destinoCartaoArquivos(TG& g, const tef::dialup::CartaoRegistrado& cartao);
/// Our records of the dial-up cards whose sales the rule finds issued go, as far as it can tell without a manager:
/// all of them, or only those of the sale in the local files (by its number, or by the NSU of one of its rows). The
/// others wait for a closing, which settles them.
enum class QuaisCartoes { DaVendaAtual, Todos };
void EsqueceCartoesEmitidos(TG& g, QuaisCartoes quais);

/// How the station answers a card component: its questions through `Prompts`, its lasting messages in the wait
/// window, its input lock as the application's, and the virtual fiscal printer.
class TefHost : public tef::TPdvTEFDHost {
public:
    explicit TefHost(TG& g);

    tef::TPdvTEFDImpressoraVirtual impressora;
    /// Prints one copy of a voucher; false when printing failed. Set by the floor that prints.
    std::function<bool(tef::TPdvTEFDTipoRelatorio, int via, const QStringList& imagem)> imprimeVia;
    /// Whether a copy prints at all; the station's component prints only in SAT mode.
    std::function<bool()> imprime;
    /// The lasting messages and the QR code, where a screen shows them; the wait window otherwise.
    std::function<void(tef::TPdvTEFDOperacaoMensagem, const QString&)> mensagem;
    std::function<void(const QString&)> qrCode;
    /// A request to stop the dialogue that is waiting, as F12 makes it; read once.
    std::function<bool()> interrupcao;
    /// Each round of a wait, with what is awaited ("23" the library's poll), where a screen tells the operator.
    std::function<void(const QString& codigo)> espera;
    /// The trace of what the component asked, into the TEF log of the component that this host serves.
    std::function<void(const QString&)> rastro;

    /// The last message shown.
    QString UltimaMensagemTEF;
    /// The dial-up managers' current voucher copy file, which outlives the card screen that made it.
    QString TEFArquivoCopia;

    int ExibeMsg(tef::TPdvTEFDOperacaoMensagem operacao, const QString& texto) override;
    int ComandaECF(tef::TPdvTEFDOperacaoECF operacao, const tef::TPdvTEFDResp& resposta) override;
    int ComandaECFSubtotaliza(Currency descontoAcrescimo) override;
    int ComandaECFPagamento(const QString& indice, Currency valor) override;
    int ComandaECFAbreVinculado(const QString& coo, const QString& indice, Currency valor) override;
    int ComandaECFImprimeVia(tef::TPdvTEFDTipoRelatorio tipo, int via, const QStringList& imagem) override;
    QString InfoECF(tef::TPdvTEFDInfoECF informacao) override;
    void AguardaResp(const QString& codigo, int segundos, bool& interromper) override;
    void Dorme(int milissegundos) override;
    void ExibeQRCode(const QString& dados) override;
    void BloqueiaMouseTeclado(bool bloquear) override;
    void LimpaTeclado() override {}
    void ExibeMenu(const QString& titulo, const QStringList& opcoes, int& selecionado, bool& voltar) override;
    void ObtemCampo(const QString& titulo, int tamanhoMinimo, int tamanhoMaximo, int codigoCampo,
                    tef::TPdvTEFDCliSiTefOperacaoCampo tipo, QString& resposta, bool& digitado, bool& voltar) override;
    tef::TPdvTEFDDestino DestinoPendente(const tef::TPdvTEFDocumentoPendente& pendente) override;
    void DepoisConfirmarTransacoes(const std::vector<tef::TPdvTEFDResp>& confirmadas) override;
    /// A confirmed card's cancellation prints its receipt as a report: the virtual printer is free for it, as no
    /// coupon of this run holds that card.
    void AntesCancelarTransacao(const tef::TPdvTEFDResp& resposta) override;
    void rastrear(const QString& linha) const
    {
        if (rastro)
            rastro(linha);
    }

private:
    void mostrarMensagens();

    TG& g_;
    QString operador_, cliente_;
};

} // namespace station
