/*
 * Connects the station to card payment through the SiTef library and settles cards whose sale was
 * interrupted. Configuration comes before initialisation, and both do nothing when the library is
 * switched off in the settings; cards then go through the file exchange. What becomes of a pending
 * card is decided in destinoPendente, which looks at the current sale, then the local headers,
 * then the database, and serves the library's question, the recovered sale and the file-exchange
 * records alike. TefHost is the side the TEF component calls back: it passes messages, fields,
 * vouchers and waits to optional hooks or to the station's prompts.
 */
#include "station/tef.h"

#include "data/database.h"
#include "data/sale/document_state.h"
#include "data/tdm.h"
#include "data/tdmxml.h"
#include "platform/number_format.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "station/access.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/tg.h"
#include "tef/dialup/exchange.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace station {
namespace {

using tef::TPdvTEFDOperacaoMensagem;

/// Between two polls of the library.
constexpr int intervaloConsulta = 50;

// A blank TefQRCode is written back to the settings as 0, so g is changed here. qrCodeLigado puts
// 1 in the returned text only: with a blank setting the text says 1 and the setting becomes 0.
QString restricoes(TG& g, const OpcoesTEF& opcoes)
{
    if (g.config.TefQRCode.trimmed().isEmpty())
        g.config.TefQRCode = u"0"_s;
    const QString qrCode = opcoes.qrCodeLigado ? u"1"_s : g.config.TefQRCode.trimmed();
    return u"{DevolveStringQRCode="_s + qrCode + u"};{[10;11;12;13;14]};"_s;
}

// Both numbers are those last taken over from the settings, so this has to run after they are
// loaded.
QString linhaCNPJs(const TG& g)
{
    return u"[1="_s + g.config.SwHCNPJ + u";2="_s + g.emitente.CNPJ + u']';
}

/// Whether a live row of the sale holds each card of the document.
bool temLinhas(const std::vector<data::TransacaoTEF>& linhas, const tef::TPdvTEFDocumentoPendente& pendente)
{
    return std::ranges::any_of(pendente.cartoes, [&](const auto& cartao) {
        // A card without an NSU matches nothing, and an undone row does not count. The amount must
        // agree as well, so a row with the same NSU but another value is no match.
        return !cartao.NSU.isEmpty() && std::ranges::any_of(linhas, [&](const data::TransacaoTEF& linha) {
            return !data::isUndone(linha) && linha[TEF_012_NSU].trimmed() == cartao.NSU &&
                   linha[TEF_003_VLR_TOTAL] == cartao.valor;
        });
    });
}

// An issued document alone does not confirm a card: without a matching live row the card was not
// paid into that sale and is undone. Rows are only consulted for the Confirm fate; Keep and Undo
// follow from the document's state.
tef::TPdvTEFDDestino destinoDe(const data::Venda& venda, const std::vector<data::TransacaoTEF>& linhas,
                               const tef::TPdvTEFDocumentoPendente& pendente)
{
    switch (data::cardFate(data::documentState(venda))) {
    case data::CardFate::Confirm:
        return temLinhas(linhas, pendente) ? tef::TPdvTEFDDestino::Confirmar : tef::TPdvTEFDDestino::Desfazer;
    case data::CardFate::Keep:
        return tef::TPdvTEFDDestino::Manter;
    case data::CardFate::Undo:
        break;
    }
    return tef::TPdvTEFDDestino::Desfazer;
}

// Only the sale's side is reduced to digits here, so documento must already come as digits, as
// documentoDoCartao and FinalizaVendaRecuperada build it. The series is not compared.
bool doDocumento(const TG& g, const data::Venda& venda, const QString& documento)
{
    return platform::SomenteNumeros(venda[VEN_NUMERO]) == documento && venda[VEN_CODIGO_EMPRESA] == g.sessao.Empresa &&
           venda[VEN_CODIGO_ESTAB] == g.sessao.Estabelecimento;
}

/// The sale in the local files first: it is the one whose closing was interrupted. A CF-e renumbers its sale, whose
/// cards keep the provisional number: their rows tell the sale then.
bool daVendaAtual(const TG& g, const tef::TPdvTEFDocumentoPendente& pendente)
{
    const data::VendaAtual& atual = g.DMXML.vendaAtual;
    // exists is tested first, so the header and the rows are read only when there is a current
    // sale.
    return atual.exists() &&
           (doDocumento(g, atual.header(), pendente.documento) || temLinhas(atual.sale().tef, pendente));
}

// Gives a file-exchange record the shape of a pending document with a single card, so that both
// ways of paying share one decision.
tef::TPdvTEFDocumentoPendente documentoDoCartao(const tef::dialup::CartaoRegistrado& cartao)
{
    return {platform::SomenteNumeros(cartao.documento), {{cartao.nsu.trimmed(), cartao.quantia(), cartao.cnfEnviado}}};
}

} // namespace

bool TEFPelaBiblioteca(const ConfiguracaoPDV& config)
{
    return config.TefDLL;
}

bool VerificaGPTEFDLL(TG& g)
{
    // The check passes when the library is off or the manager is gpCliSiTef in any letter case.
    if (!TEFPelaBiblioteca(g.config) || g.config.TefGPPadrao.compare(u"gpCliSiTef"_s, Qt::CaseInsensitive) == 0)
        return true;
    // The keyboard is released before the message, which the operator has to be able to answer.
    DestravarTecladoGeral(g);
    g.prompts.ExibeMensagemSimples(u"TEF DLL disponivel apenas p SITEF.."_s);
    return false;
}

// The result is also stored in the settings. 12 becomes 00000012; a text that is no number, or a
// negative one, becomes 00000001, while 0 is accepted and gives eight zeros.
QString FormataTerminalTEF(TG& g, const QString& terminal)
{
    const auto numero = platform::parseInteger(terminal.trimmed());
    g.config.TefIdTerminal = numero && *numero >= 0 ? platform::IntToStrZero(*numero, 8) : u"00000001"_s;
    return g.config.TefIdTerminal;
}

// The amount goes out in whole cents without a separator: 12.34 times 100, with no decimals, gives
// 1234.
QString FormataValorTEF(Currency valor)
{
    return QString::number(valor.times(Currency(100), 0).units());
}

void ConfiguraTEF(TG& g, tef::TPdvTEFD& tef, const OpcoesTEF& opcoes)
{
    if (!TEFPelaBiblioteca(g.config))
        return;
    tef::TPdvTEFDCliSiTef& cliSiTef = tef.TEFCliSiTef();
    // The library's name is set only while it is not initialised; a changed setting waits until it
    // has been shut down.
    if (!cliSiTef.Inicializado())
        cliSiTef.API.NomeDLL = g.config.TefBiblioteca;
    if (opcoes.arquivoLog)
        tef.setArqLOG(platform::mapPath(u"C:\\KELM\\ZOZ\\TEMP\\SITEF.LOG"_s));
    tef.SuportaSaque = tef.SuportaDesconto = false;
    tef.setNumVias(g.config.TefNumeroVias);
    tef.EsperaSTS = g.config.TefIntervalo;
    cliSiTef.EnderecoIP = g.config.TefEnderecoIP;
    cliSiTef.CodigoLoja = g.config.TefIdLoja;
    cliSiTef.Restricoes = restricoes(g, opcoes);
    cliSiTef.NumeroTerminal = FormataTerminalTEF(g, g.config.TefIdTerminal);
    // Assigned, not appended, so configuring again does not lengthen the list.
    cliSiTef.ParametrosAdicionais = {linhaCNPJs(g)};
    // While responses are pending these modes stay as they are, so a payment under way does not
    // change its rules halfway.
    if (tef.RespostasPendentes().empty()) {
        tef.setMultiplosCartoes(g.config.TefMultiplosCartoes);
        tef.setAutoEfetuarPagamento(false);
        tef.setAutoFinalizarCupom(false);
    }
    tef.AutoAtivarGP = g.config.TefAutoAtivaGP;
}

// Does nothing on an instance that is already initialised. A failure may come as EPdvTEFErro,
// which PreparaTEF and TestaTEF catch.
void InicializaTEF(TG& g, tef::TPdvTEFD& tef, const OpcoesTEF& opcoes)
{
    if (!TEFPelaBiblioteca(g.config) || tef.Inicializado(tef::gpCliSiTef))
        return;
    tef.TEFCliSiTef().Restricoes = restricoes(g, opcoes);
    tef.TEFCliSiTef().ParametrosAdicionais += linhaCNPJs(g);
    tef.Inicializar(tef::gpCliSiTef);
}

void ConfiguraTEF(TG& g)
{
    ConfiguraTEF(g, g.PdvTEFD);
}

void InicializaTEF(TG& g)
{
    // The inner function makes the same test, but without it here a second call would reset the
    // printer's state and log a start that did not take place.
    if (!TEFPelaBiblioteca(g.config) || g.PdvTEFD.Inicializado(tef::gpCliSiTef))
        return;
    g.tefHost.impressora.estado = tef::TPdvTEFDImpressoraVirtual::Estado::Venda;
    InicializaTEF(g, g.PdvTEFD);
    const QString quando = g.clock.now().format(u"dd/mm/yyyy hh:nn:ss");
    // The outcome is asked of the component, as Inicializar returning does not by itself prove
    // success.
    GravaLog(g, g.PdvTEFD.Inicializado(tef::gpCliSiTef) ? u"022 - AVISO: TEF Inicializado com Sucesso.... "_s + quando
                                                        : u"Erro TEF: TEF não inicializado.... "_s + quando);
}

// A failed start is logged and shown but not passed on, so the station can go on without TEF.
// Callers that need the library must ask Inicializado afterwards.
void PreparaTEF(TG& g)
{
    if (!TEFPelaBiblioteca(g.config))
        return;
    try {
        ConfiguraTEF(g);
        InicializaTEF(g);
    } catch (const tef::EPdvTEFErro& error) {
        GravaLog(g, u"004 - ERRO TEF: "_s + error.message());
        g.prompts.ExibeMensagem(u"TEF não inicializado."_s, error.message());
    }
}

void AcertaCartoesDaVenda(TG& g)
{
    const data::VendaAtual& atual = g.DMXML.vendaAtual;
    // all_of is true for an empty list too, so a sale without cards ends here, as does one whose
    // cards are all undone.
    if (!atual.exists() || std::ranges::all_of(atual.sale().tef, data::isUndone))
        return;
    // Without the library there is nothing to ask it; only the file-exchange records of this sale
    // are looked at.
    if (!TEFPelaBiblioteca(g.config)) {
        EsqueceCartoesEmitidos(g, QuaisCartoes::DaVendaAtual);
        return;
    }
    PreparaTEF(g);
    // PreparaTEF swallows its error, so the state is tested before the pending transactions are
    // handled.
    if (g.PdvTEFD.Inicializado(tef::gpCliSiTef))
        g.PdvTEFD.TEFCliSiTef().TratarTransacoesPendentes();
}

// Settles the recovered sale from its own rows, not from a list kept by the library. A sale with
// no live rows gives an empty card list, which can never be confirmed.
void FinalizaVendaRecuperada(TG& g)
{
    const data::VendaAtual& atual = g.DMXML.vendaAtual;
    if (!TEFPelaBiblioteca(g.config) || !atual.exists() || !g.PdvTEFD.Inicializado(tef::gpCliSiTef))
        return;
    tef::TPdvTEFDocumentoPendente pendente{platform::SomenteNumeros(atual.header()[VEN_NUMERO]), {}};
    for (const data::TransacaoTEF& linha : atual.sale().tef) {
        if (!data::isUndone(linha))
            pendente.cartoes.push_back({linha[TEF_012_NSU].trimmed(), linha[TEF_003_VLR_TOTAL], false});
    }
    const tef::TPdvTEFDDestino destino = destinoPendente(g, pendente);
    // Nothing is sent, and the transaction stays open for a later decision.
    if (destino == tef::TPdvTEFDDestino::Manter)
        return;
    const bool confirma = destino == tef::TPdvTEFDDestino::Confirmar;
    const DateTime agora = g.clock.now();
    GravaLog(g, u"022 - AVISO: TEF da venda recuperada "_s + pendente.documento +
                    (confirma ? u" confirmado."_s : u" desfeito."_s));
    // 1 confirms and 0 undoes. The date and time sent are those of this call, not those of the
    // sale.
    g.PdvTEFD.TEFCliSiTef().API.FinalizaFuncaoSiTefInterativo(confirma ? 1 : 0, pendente.documento,
                                                              agora.format(u"yyyymmdd"), agora.format(u"hhnnss"), {});
}

void TestaTEF(TG& g)
{
    if (!TEFPelaBiblioteca(g.config))
        refuse(g.prompts, u"Ligue \"TEF DLL\" para inicializar o TEF pela biblioteca."_s);
    ConfiguraTEF(g);
    // The station's own instance gives up the library so that the trial starts it afresh. It is
    // not started again here: the next InicializaTEF does that.
    g.PdvTEFD.DesInicializar(tef::gpCliSiTef);
    // A host of its own keeps the trial away from the printer state and messages of g.tefHost. It
    // is declared before teste, which uses it, and so outlives it.
    TefHost host(g);
    tef::TPdvTEFD teste(host, g.clock);
    ConfiguraTEF(g, teste);
    const QString quando = g.clock.now().format(u"dd/mm/yyyy hh:nn:ss");
    try {
        // The waiting notice lives inside the try block, so it is gone before the handler shows
        // the refusal.
        const Waiting waiting(g.prompts, u"Inicializando o TEF..."_s);
        InicializaTEF(g, teste);
    } catch (const tef::EPdvTEFErro& error) {
        GravaLog(g, u"Erro TEF: TEF não inicializado.... "_s + quando + u' ' + error.message());
        refuse(g.prompts, u"TEF não inicializado."_s, error.message());
    }
    teste.DesInicializar(tef::gpCliSiTef);
    GravaLog(g, u"022 - AVISO: TEF Inicializado com Sucesso.... "_s + quando);
    g.prompts.ExibeMensagemSimples(u"TEF Inicializado com Sucesso.\nTerminal: "_s + teste.TEFCliSiTef().NumeroTerminal);
}

tef::TPdvTEFDDestino destinoPendente(TG& g, const tef::TPdvTEFDocumentoPendente& pendente)
{
    data::VendaAtual& atual = g.DMXML.vendaAtual;
    // When the document belongs to the current sale, that sale alone decides and the database is
    // not asked.
    if (daVendaAtual(g, pendente))
        return destinoDe(atual.header(), atual.sale().tef, pendente);
    for (const data::Venda& local : atual.localHeaders()) {
        // Only the header is at hand here, so the card cannot be checked against rows. An issued
        // sale therefore gives Manter, not Confirmar, until it is found in the database.
        if (doDocumento(g, local, pendente.documento))
            return data::cardFate(data::documentState(local)) == data::CardFate::Undo ? tef::TPdvTEFDDestino::Desfazer
                                                                                      : tef::TPdvTEFDDestino::Manter;
    }
    try {
        data::Transaction leitura = g.DM.read();
        bool doNumero = false;
        // One number may occur in several series or on several dates. The first sale that confirms
        // or keeps the card wins: if number 120 was cancelled in one series and issued with this
        // card in another, the card is confirmed.
        for (const data::Venda& venda :
             leitura.select(VEN_CODIGO_EMPRESA == g.sessao.Empresa && VEN_CODIGO_ESTAB == g.sessao.Estabelecimento &&
                            VEN_NUMERO == pendente.documento)) {
            doNumero = true;
            const auto linhas =
                leitura.select(TEF_CODIGO_EMPRESA == venda[VEN_CODIGO_EMPRESA] &&
                               TEF_CODIGO_ESTAB == venda[VEN_CODIGO_ESTAB] && TEF_NUMERO_VENDA == venda[VEN_NUMERO] &&
                               TEF_SERIE_VENDA == venda[VEN_SERIE] && TEF_DT_VENDA == venda[VEN_DT_EMISSAO]);
            const auto destino = destinoDe(venda, linhas, pendente);
            if (destino != tef::TPdvTEFDDestino::Desfazer)
                return destino;
        }
        for (const auto& cartao : pendente.cartoes) {
            // The search by NSU is only for documents whose number no sale bears, as after a CF-e
            // has renumbered its sale. If the number was found, its verdict stands.
            if (doNumero || cartao.NSU.isEmpty())
                continue;
            for (const data::TransacaoTEF& linha :
                 leitura.select(TEF_CODIGO_EMPRESA == g.sessao.Empresa &&
                                TEF_CODIGO_ESTAB == g.sessao.Estabelecimento && TEF_012_NSU == cartao.NSU)) {
                const auto venda =
                    leitura.find(VEN_CODIGO_EMPRESA == linha[TEF_CODIGO_EMPRESA] &&
                                 VEN_CODIGO_ESTAB == linha[TEF_CODIGO_ESTAB] && VEN_NUMERO == linha[TEF_NUMERO_VENDA] &&
                                 VEN_SERIE == linha[TEF_SERIE_VENDA] && VEN_DT_EMISSAO == linha[TEF_DT_VENDA]);
                // A row whose sale is not there proves nothing, so the next one is tried.
                if (!venda)
                    continue;
                // All rows of that sale are read, because destinoDe compares the amount too and an
                // equal NSU alone is not enough.
                const auto linhas = leitura.select(
                    TEF_CODIGO_EMPRESA == linha[TEF_CODIGO_EMPRESA] && TEF_CODIGO_ESTAB == linha[TEF_CODIGO_ESTAB] &&
                    TEF_NUMERO_VENDA == linha[TEF_NUMERO_VENDA] && TEF_SERIE_VENDA == linha[TEF_SERIE_VENDA] &&
                    TEF_DT_VENDA == linha[TEF_DT_VENDA]);
                if (const auto destino = destinoDe(*venda, linhas, pendente); destino != tef::TPdvTEFDDestino::Desfazer)
                    return destino;
            }
        }
        // No sale claims the card, so it is undone. This is reached only after the database was
        // really read; a failed read keeps the card instead.
        return tef::TPdvTEFDDestino::Desfazer;
    } catch (const data::DatabaseError&) {
        // Out of sight: the next start decides.
        return tef::TPdvTEFDDestino::Manter;
    }
}

tef::TPdvTEFDDestino destinoCartaoArquivos(TG& g, const tef::dialup::CartaoRegistrado& cartao)
{
    return destinoPendente(g, documentoDoCartao(cartao));
}

void EsqueceCartoesEmitidos(TG& g, QuaisCartoes quais)
{
    using tef::dialup::TrocaArquivos;
    // The try block is inside the loop, so a card that fails does not hold up the others.
    for (const tef::dialup::CartaoRegistrado& cartao : TrocaArquivos::cartoesRegistrados()) {
        try {
            // Tested first, so cards of other sales cost no database search.
            if (quais == QuaisCartoes::DaVendaAtual && !daVendaAtual(g, documentoDoCartao(cartao)))
                continue;
            // Only a confirmed card loses its record. One to be undone or kept stays registered;
            // nothing is undone here.
            if (destinoCartaoArquivos(g, cartao) == tef::TPdvTEFDDestino::Confirmar)
                TrocaArquivos::esqueceCartao(cartao.nsu, cartao.gerenciador);
        } catch (const platform::Error& error) {
            // Kept, it is asked again at the next closing, which finds it issued all the same.
            GravaLog(g, u"004 - ERRO TEF: "_s + error.message());
        }
    }
}

// The hooks capture this object or its TG, so both must stay in place while the hooks can be
// called. They read the sale and the fiscal mode at the time of the call, not at construction;
// without a current sale the subtotal is zero.
TefHost::TefHost(TG& g) : g_(g)
{
    impressora.subtotal = [&g] {
        const data::VendaAtual& atual = g.DMXML.vendaAtual;
        return atual.exists() ? atual.header()[VEN_VLR_CARTAO] : Currency();
    };
    imprime = [&g] { return g.fiscalMode().rules().printsStationCardVouchers; };
    impressora.pausa = [this](int ms) { Dorme(ms); };
    impressora.rastro = [this](const QString& linha) { rastrear(linha); };
}

// Only traces: by now the transactions are confirmed.
void TefHost::DepoisConfirmarTransacoes(const std::vector<tef::TPdvTEFDResp>& confirmadas)
{
    for (const tef::TPdvTEFDResp& resposta : confirmadas) {
        rastrear(u"Confirmado: %1 ID: %2"_s.arg(resposta.Cabecalho).arg(resposta.Identificador));
        rastrear(u"Rede: %1 NSU: %2 Valor: %3"_s.arg(resposta.Rede, resposta.NSU,
                                                     platform::formatDecimal(resposta.ValorTotal, 2)));
        rastrear(u"Campo 11: "_s + QString::number(resposta.TipoTransacao));
    }
}

void TefHost::AntesCancelarTransacao(const tef::TPdvTEFDResp& resposta)
{
    // Without a sent CNF the virtual printer keeps its state.
    if (resposta.CNFEnviado)
        impressora.estado = tef::TPdvTEFDImpressoraVirtual::Estado::Livre;
}

// The operator's text comes first, then the customer's, with a blank line between. With both
// empty, showWait gets an empty text.
void TefHost::mostrarMensagens()
{
    QStringList linhas;
    for (const QString& texto : {operador_, cliente_}) {
        if (!texto.isEmpty())
            linhas += texto;
    }
    g_.prompts.showWait(linhas.join(u"\n\n"_s));
}

int TefHost::ExibeMsg(TPdvTEFDOperacaoMensagem operacao, const QString& texto)
{
    // Empty until the message has been dealt with, so during a dialog or countdown
    // UltimaMensagemTEF never shows the previous text.
    UltimaMensagemTEF.clear();
    int resultado = 1;
    switch (operacao) {
    case TPdvTEFDOperacaoMensagem::opmOK:
        g_.prompts.ExibeMensagemSimples(texto);
        break;
    case TPdvTEFDOperacaoMensagem::opmYesNo:
        resultado = g_.prompts.confirm(texto) ? tef::mrYes : 7;
        break;
    case TPdvTEFDOperacaoMensagem::opmExibirMsgOperador:
    case TPdvTEFDOperacaoMensagem::opmRemoverMsgOperador:
    case TPdvTEFDOperacaoMensagem::opmExibirMsgCliente:
    case TPdvTEFDOperacaoMensagem::opmRemoverMsgCliente:
        // With a hook the message goes there alone and the two kept texts are not touched. Without
        // one, a removal also stores the text it brings, so an empty text clears that side and
        // leaves the other standing.
        if (mensagem) {
            mensagem(operacao, texto);
            break;
        }
        (operacao == TPdvTEFDOperacaoMensagem::opmExibirMsgOperador ||
                 operacao == TPdvTEFDOperacaoMensagem::opmRemoverMsgOperador
             ? operador_
             : cliente_) = texto;
        mostrarMensagens();
        break;
    case TPdvTEFDOperacaoMensagem::opmDestaqueVia: {
        const QString guardada = operador_;
        // Fifteen steps of 200 ms. The seconds are rounded up: 3000 shows 3, 2200 still 3, 2000
        // shows 2 and the last step, 200, shows 1, so 0 never appears.
        for (int restam = 3000; restam > 0; restam -= 200) {
            const QString aviso = texto + u' ' + QString::number((restam + 999) / 1000);
            if (mensagem)
                mensagem(TPdvTEFDOperacaoMensagem::opmExibirMsgOperador, aviso);
            else
                g_.prompts.showWait(aviso);
            Dorme(200);
        }
        // The countdown does not write operador_, so the texts kept before it can be shown again.
        if (mensagem)
            mensagem(TPdvTEFDOperacaoMensagem::opmExibirMsgOperador, guardada);
        else
            mostrarMensagens();
        break;
    }
    }
    UltimaMensagemTEF = texto;
    QCoreApplication::processEvents();
    return resultado;
}

// An exception becomes the answer 0 instead of passing into the component.
int TefHost::ComandaECF(tef::TPdvTEFDOperacaoECF operacao, const tef::TPdvTEFDResp&)
{
    try {
        return impressora.ComandaECF(operacao);
    } catch (const std::exception&) {
        return 0;
    }
}

int TefHost::ComandaECFSubtotaliza(Currency descontoAcrescimo)
{
    return impressora.ComandaECFSubtotaliza(descontoAcrescimo);
}

int TefHost::ComandaECFPagamento(const QString&, Currency)
{
    return -1;
}

int TefHost::ComandaECFAbreVinculado(const QString&, const QString&, Currency)
{
    return 1;
}

int TefHost::ComandaECFImprimeVia(tef::TPdvTEFDTipoRelatorio tipo, int via, const QStringList& imagem)
{
    // When the station prints no vouchers, or no printing hook is set, the answer is that of
    // success; 0 would report a failed print.
    if (!imprime() || !imprimeVia)
        return 1;
    // In SAT mode the whole voucher is traced before printing, so its text is in the trace even if
    // the print then fails.
    if (g_.sessao.SAT) {
        rastrear(u"PdvTEFD1ComandaECFImprimeVia, Tipo: %1 Via: %2"_s.arg(
            tipo == tef::TPdvTEFDTipoRelatorio::trGerencial ? u"trGerencial"_s : u"trVinculado"_s,
            QString::number(via)));
        for (const QString& linha : imagem)
            rastrear(linha);
    }
    try {
        return imprimeVia(tipo, via, imagem) ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

QString TefHost::InfoECF(tef::TPdvTEFDInfoECF informacao)
{
    return impressora.InfoECF(informacao);
}

void TefHost::AguardaResp(const QString& codigo, int, bool& interromper)
{
    // While the library polls, the operator may press F12, which the waiting screen lets through alone.
    const bool consulta = codigo == u"23" || codigo == u"52";
    if (consulta)
        g_.prompts.setInputLocked(false);
    if (espera)
        espera(codigo);
    // A poll of the library comes back at once: a moment lets the operator's F12 in.
    if (consulta)
        Dorme(intervaloConsulta);
    else
        QCoreApplication::processEvents();
    // Asked after the pause, during which the key press is handled. interromper is only ever set
    // to true, so an interruption already asked for by the caller stands.
    if (consulta && interrupcao && interrupcao())
        interromper = true;
}

// Waits in a nested event loop, so the screen repaints and timers and input keep working. Other
// handlers may therefore run before it returns, and callers must expect state to change meanwhile.
// The local espera hides the hook of the same name.
void TefHost::Dorme(int milissegundos)
{
    QEventLoop espera;
    QTimer::singleShot(milissegundos, &espera, &QEventLoop::quit);
    espera.exec();
}

// Without a hook the code travels as a customer message behind the mark QRCODE=, and so may still
// reach the mensagem hook. Empty data gives an empty text, which takes the code off.
void TefHost::ExibeQRCode(const QString& dados)
{
    if (qrCode)
        qrCode(dados);
    else
        ExibeMsg(TPdvTEFDOperacaoMensagem::opmExibirMsgCliente, dados.isEmpty() ? QString() : u"QRCODE="_s + dados);
}

void TefHost::BloqueiaMouseTeclado(bool bloquear)
{
    g_.prompts.setInputLocked(bloquear);
}

// Going back takes precedence. If the menu ends with neither answer, both outputs keep the
// caller's values.
void TefHost::ExibeMenu(const QString& titulo, const QStringList& opcoes, int& selecionado, bool& voltar)
{
    const MenuChoice escolha = g_.prompts.menu(titulo, opcoes);
    if (escolha.back)
        voltar = true;
    else if (escolha.confirmed)
        selecionado = escolha.chosen;
}

void TefHost::ObtemCampo(const QString& titulo, int tamanhoMinimo, int tamanhoMaximo, int codigoCampo,
                         tef::TPdvTEFDCliSiTefOperacaoCampo tipo, QString& resposta, bool& digitado, bool& voltar)
{
    constexpr int senhaGerente = 500;
    FieldRequest pedido;
    pedido.title = titulo;
    pedido.minimum = tamanhoMinimo;
    pedido.maximum = tamanhoMaximo;
    // The number is carried over unchanged, so FieldRequest::Kind and the component's field types
    // must keep the same values.
    pedido.kind = FieldRequest::Kind(static_cast<int>(tipo));
    pedido.secret = codigoCampo == senhaGerente;
    pedido.initial = resposta;
    Prompts::Check conferir;
    if (pedido.secret) {
        // Only who authorised is kept, never the password itself.
        conferir = [this](const QString& typed) {
            if (ConfereSenhaGerente(g_, typed))
                return true;
            // A wrong password also drops a manager authorised earlier, so an old authorisation
            // cannot serve for this request.
            g_.sessao.Gerente = {};
            return false;
        };
    }
    const FieldAnswer resposta_ = g_.prompts.field(pedido, conferir);
    digitado = resposta_.typed;
    voltar = resposta_.back;
    // Without typed input resposta keeps what the caller put in. Only the password is turned to
    // upper case; other fields go back as typed.
    if (digitado)
        resposta = pedido.secret ? resposta_.text.toUpper() : resposta_.text;
}

// The component's question gets the same answer as the station's own checks, so the two cannot
// disagree about a card.
tef::TPdvTEFDDestino TefHost::DestinoPendente(const tef::TPdvTEFDocumentoPendente& pendente)
{
    return destinoPendente(g_, pendente);
}

} // namespace station
