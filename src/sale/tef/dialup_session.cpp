#include "sale/tef/dialup_session.h"

#include "data/card_operators.h"
#include "data/tdmxml.h"
#include "platform/files.h"
#include "platform/number_format.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "receipts/tef_voucher.h"
#include "station/log.h"
#include "station/tef.h"
#include "station/tg.h"

#include <QDir>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>

namespace sale {
namespace {

using tef::dialup::CartaoRegistrado;

Currency centavos(const QString& texto)
{
    const auto valor = platform::parseInteger(platform::SomenteNumeros(texto).isEmpty() ? QString() : texto.trimmed());
    return valor ? Currency::fromRaw(*valor * (Currency::scale / 100)) : Currency();
}

QString valorTexto(const QString& centavosTexto)
{
    return platform::formatDecimal(centavos(centavosTexto), 2);
}

/// Keeps the windows alive while the station waits for a manager.
void aguarda(int milissegundos)
{
    QEventLoop espera;
    QTimer::singleShot(milissegundos, &espera, &QEventLoop::quit);
    espera.exec();
}

/// The exchange that a closing uses without a screen: its messages go to the station's prompts.
class HostSemTela final : public tef::dialup::TrocaArquivosHost {
public:
    explicit HostSemTela(station::TG& g) : g_(g) {}
    void ExibeMensagemTEF(const QStringList& linhas) override { g_.prompts.showWait(linhas.join(u'\n')); }
    void Aviso(const QString& texto) override { g_.prompts.ExibeMensagemSimples(texto, u"Aviso TEF."_s); }
    void MensagemSimples(const QString& texto) override { g_.prompts.ExibeMensagemSimples(texto); }
    void GravaLog(const QString& linha) override { station::GravaLog(g_, linha); }
    void Aguarda(int milissegundos) override { aguarda(milissegundos); }
    bool VerificaGPTEFDLL() override { return station::VerificaGPTEFDLL(g_); }
    bool ImprimeComprovante(const QStringList&, int) override { return true; }

private:
    station::TG& g_;
};

/// Cancels one card through its manager and marks its rows; false, with nothing marked, when it was not cancelled.
bool cancela(station::TG& g, tef::dialup::TrocaArquivos& troca, const CartaoRegistrado& cartao, const QString& data,
             const QString& hora)
{
    if (!troca.TEFCancelaCartao(cartao, data, hora))
        return false;
    marcaDesfeita(g, cartao.nsu);
    troca.esqueceCartao(cartao.nsu, cartao.gerenciador);
    return true;
}

/// Two managers may number their cards alike: a card is its NSU on its network.
bool ehCartao(const CartaoRegistrado& cartao, const QString& nsu, const QString& rede)
{
    return cartao.nsu.trimmed() == nsu.trimmed() && cartao.rede.trimmed() == rede.trimmed();
}

QString naoCancelada(const CartaoRegistrado& cartao)
{
    return u"Transação TEF NÃO foi cancelada. Rede: %1 NSU: %2 Valor: %3"_s.arg(cartao.rede, cartao.nsu,
                                                                                valorTexto(cartao.valor));
}

/// What the recovery settled: an undone card's rows and record go.
void aplica(station::TG& g, tef::dialup::TrocaArquivos& troca, const std::optional<tef::dialup::Pendencia>& pendencia)
{
    if (!pendencia || !pendencia->desfeita || pendencia->operacao == u"CNC")
        return;
    marcaDesfeita(g, pendencia->nsu);
    troca.esqueceCartao(pendencia->nsu, troca.indice);
}

} // namespace

BotoesArquivos HabilitaBotoesArquivos(ModoTEF modo, bool sat, bool permiteMultiplosCartoes)
{
    BotoesArquivos botoes;
    switch (modo) {
    case ModoTEF::Administrativo:
        botoes.f3 = true;
        botoes.f4 = botoes.f5 = !sat;
        break;
    case ModoTEF::Cartao:
        botoes.f6 = true;
        botoes.f7 = botoes.f8 = botoes.f12 = botoes.f2 = !sat;
        botoes.valor = permiteMultiplosCartoes;
        break;
    case ModoTEF::Cheque:
        botoes.f9 = botoes.f10 = true;
        break;
    }
    return botoes;
}

QString TipoPessoaTEF(const QString& documento)
{
    return platform::SomenteNumeros(documento).size() == 14 ? u"2"_s : u"1"_s;
}

tef::dialup::ConfiguracaoTroca configuracaoTroca(const station::TG& g)
{
    return {.intervaloSegundos = g.config.TefIntervalo,
            .limiteRespostaSegundos = 300,
            .viasComprovante = g.config.TefNumeroVias,
            .biblioteca = station::TEFPelaBiblioteca(g.config)};
}

SessaoArquivosTEF::SessaoArquivosTEF(station::TG& g, ModoTEF modo)
    : g(g), modo(modo), troca(*this, configuracaoTroca(g), g.clock, &g.tefHost.TEFArquivoCopia)
{
}

template <typename Troca>
auto SessaoArquivosTEF::travaSemTela(Troca&& troca)
{
    if (visao)
        return troca();
    station::TravarTecladoGeral(g);
    const auto libera = qScopeGuard([this] { station::DestravarTecladoGeral(g); });
    return troca();
}

void SessaoArquivosTEF::ExibeMensagemTEF(const QStringList& linhas)
{
    if (visao)
        visao->ExibeMensagemTEF(linhas);
}

void SessaoArquivosTEF::Aviso(const QString& texto)
{
    mensagem(texto, u"Aviso TEF."_s);
}

void SessaoArquivosTEF::MensagemSimples(const QString& texto)
{
    mensagem(texto, {});
}

void SessaoArquivosTEF::mensagem(const QString& texto, const QString& titulo)
{
    if (visao)
        return visao->MensagemTEF(texto, titulo);
    station::DestravarTecladoGeral(g);
    g.prompts.ExibeMensagemSimples(texto, titulo);
}

void SessaoArquivosTEF::GravaLog(const QString& linha)
{
    station::GravaLog(g, linha);
}

void SessaoArquivosTEF::Aguarda(int milissegundos)
{
    aguarda(milissegundos);
}

bool SessaoArquivosTEF::VerificaGPTEFDLL()
{
    return station::VerificaGPTEFDLL(g);
}

bool SessaoArquivosTEF::ImprimeComprovante(const QStringList& linhas, int vias)
{
    // The slow form prints every copy that the setting asks at once; the quick one, the copy that it is given.
    const int chamadas = g.config.ImpressaoRapidaTEF ? std::max(vias, 1) : 1;
    bool impresso = true;
    for (int via = 1; via <= chamadas; ++via)
        impresso = receipts::ImprimeViaTEFTela(g, via, linhas, vias) && impresso;
    return impresso;
}

bool SessaoArquivosTEF::TentaImprimirNovamente()
{
    // Only the sale still being paid asks: one closed or gone takes no voucher again.
    const data::VendaAtual& venda = g.DMXML.vendaAtual;
    if (modo == ModoTEF::Administrativo || !venda.exists() || venda.header()[VEN_VENDA_ENCERRADA].trimmed() == u"S")
        return false;
    const QString texto = u"Impressora não Responde. Tentar imprimir novamente ?"_s;
    if (visao)
        return visao->PerguntaTEF(texto, u"Atenção"_s);
    station::DestravarTecladoGeral(g);
    const bool sim = g.prompts.confirm(texto, u"Atenção"_s);
    station::TravarTecladoGeral(g);
    return sim;
}

void SessaoArquivosTEF::Passo(const QString& texto)
{
    if (passo)
        passo(texto);
}

std::optional<SessaoArquivosTEF::Recusa> SessaoArquivosTEF::recusaCartao(const QString& documento, Currency valor) const
{
    // The sale being paid is the coupon open.
    if (!g.DMXML.vendaAtual.exists() || documento.isEmpty())
        return Recusa{u"O Cupom Fiscal já foi Finalizado ou Cancelado. A operação TEF deve ser cancelada."_s, true};
    return recusaCheque(valor);
}

std::optional<SessaoArquivosTEF::Recusa> SessaoArquivosTEF::recusaCheque(Currency valor)
{
    if (!valor.isPositive())
        return Recusa{u"Informe o Valor da Transação."_s};
    return std::nullopt;
}

bool SessaoArquivosTEF::cartao(int gerenciador, const QString& documento, const QString& valor)
{
    troca.novoPedido(gerenciador, {.documento = documento, .valor = valor, .moeda = u"0"_s});
    return travaSemTela([this] { return troca.TEFVendaCartao(); });
}

PassoCartao SessaoArquivosTEF::cobraCartao(int gerenciador, const QString& documento, Currency valor)
{
    PassoCartao passo;
    passo.aprovado = cartao(gerenciador, documento, station::FormataValorTEF(valor));
    passo.textoOperador = resposta().textoOperador;
    if (!passo.aprovado)
        return passo;
    passo.gravado = gravaTransacao(valor);
    if (!passo.gravado)
        return passo;
    passo.restante = visao ? visao->MostraValoresTEF() : Currency();
    if (!comprovante(int(g.DMXML.vendaAtual.sale().tef.size()), passo.restante)) {
        passo.fim = desfazTudo().fim;
        passo.desfeito = true;
        return passo;
    }
    passo.confirmado = confirma();
    // A cheque's consultation covers its whole value.
    if (passo.confirmado && (passo.restante.isZero() || modo == ModoTEF::Cheque))
        passo.fim = FimTela::Concluida;
    return passo;
}

PassoCartao SessaoArquivosTEF::consultaCheque(int gerenciador, const QString& documento, Currency valor)
{
    PassoCartao passo;
    passo.aprovado = cheque(gerenciador, documento, station::FormataValorTEF(valor));
    passo.textoOperador = resposta().textoOperador;
    if (!passo.aprovado) {
        // A consultation answered without voucher lines.
        if (consultaAtendida(gerenciador))
            passo.fim = FimTela::Concluida;
        return passo;
    }
    if (!comprovante(1, {})) {
        passo.fim = desfazTudo().fim;
        passo.desfeito = true;
        return passo;
    }
    passo.confirmado = confirma();
    // A cheque's consultation covers its whole value.
    if (passo.confirmado)
        passo.fim = FimTela::Concluida;
    return passo;
}

bool SessaoArquivosTEF::cheque(int gerenciador, const QString& documento, const QString& valor)
{
    troca.novoPedido(
        gerenciador,
        {.documento = documento, .valor = valor, .tipoPessoa = tipoPessoa, .documentoPessoa = documentoCliente});
    return travaSemTela([this] { return troca.TEFVendaCheque(); });
}

PassoCartao SessaoArquivosTEF::administrativa(int gerenciador)
{
    troca.novoPedido(gerenciador);
    PassoCartao passo;
    passo.aprovado = travaSemTela([this] { return troca.TEFModoAdministrativo(); });
    if (passo.aprovado) {
        if (!troca.TEFImprimeComprovante(false, 1, {}))
            naoConfirma();
        else
            passo.confirmado = troca.TEFFechaOperacao();
    }
    passo.textoOperador = resposta().textoOperador;
    return passo;
}

bool SessaoArquivosTEF::consultaAtendida(int gerenciador)
{
    if (!troca.resposta().consulta(gerenciador == tef::dialup::TefDial))
        return false;
    if (!troca.TEFImprimeComprovante(true, 1, {})) {
        naoConfirma();
        return false;
    }
    TEFConfirmado = true;
    return true;
}

bool SessaoArquivosTEF::comprovante(int linhas, Currency restante)
{
    return troca.TEFImprimeComprovante(true, linhas, restante);
}

PassoCartao SessaoArquivosTEF::emDinheiro()
{
    troca.restauraContagem();
    PassoCartao passo;
    if (troca.TEFImprimeComprovante(true, 2, {}))
        passo.fim = FimTela::Concluida;
    return passo;
}

PassoCartao SessaoArquivosTEF::desfazTudo()
{
    troca.TEFLimpaCampos();
    naoConfirma();
    // What this screen confirmed goes with it.
    cancelaConfirmadas();
    TEFConfirmado = false;
    const QString pasta = platform::mapPath(tef::dialup::pastaTrabalho.toString());
    for (const QString& temporario : QDir(pasta).entryList({u"*.TMP"_s, u"*.tmp"_s}, QDir::Files))
        platform::removeFile(platform::mapPath(tef::dialup::pastaTrabalho.toString() + temporario));
    return {.fim = FimTela::Desfeita};
}

bool SessaoArquivosTEF::gravaTransacao(Currency valor)
{
    data::VendaAtual& venda = g.DMXML.vendaAtual;
    const QString numero = venda.exists() ? venda.header()[VEN_NUMERO] : QString();
    const tef::dialup::Resposta& resposta = troca.resposta();
    const QString& rede = resposta.rede;
    const QString nome = platform::orIfBlank(resposta.administradora, rede);
    try {
        administradora = data::Registra_AdmCartao(g.DMXML, g.DM, nome, rede, true, {}, {});
    } catch (const platform::Error& error) {
        const data::Venda& cabecalho = venda.header();
        station::GravaLog(g, u"011 - ERRO no Cupom Fiscal: Erro ao Gravar O NOME DA REDE/ADMINISTRADORA NAS TABELAS "
                             u"CORRESPONDENTES o Cupom Fiscal/Caixa/Impressora Fiscal: "_s +
                                 cabecalho[VEN_NUMERO] + u'/' + cabecalho[VEN_SERIE] + u'/' +
                                 cabecalho[VEN_NR_SERIE_IMPRESSORA_FISCAL] + u" ."_s + error.message());
    }
    try {
        data::TransacaoTEF linha = linhaTEFArquivos(venda.header(), resposta, administradora, g.clock.now());
        if (linha[TEF_003_VLR_TOTAL].isZero())
            linha.set(TEF_003_VLR_TOTAL, valor).set(TEF_707_VLR_ORIGINAL, valor);
        // The record carries the row's value, by which its sale is later known to hold it.
        const CartaoRegistrado cartao{
            troca.indice, resposta.nsu,  rede,         numero, station::FormataValorTEF(linha[TEF_003_VLR_TOTAL]),
            false,        resposta.data, resposta.hora};
        // The record first: a row without it could not be cancelled through its manager.
        troca.registraCartao(cartao);
        venda.edit([&](data::RegistroVenda& sale) { sale.tef.push_back(linha); });
        return true;
    } catch (const platform::Error& error) {
        station::GravaLog(g, u"004 - ERRO TEF:  Erro ao Incluir Registros na tabela PDV_TEF. Cupom "_s + numero + u' ' +
                                 error.message());
        station::DestravarTecladoGeral(g);
        g.prompts.ExibeMensagemSimples(u"Erro ao Incluir Registros na tabela PDV_TEF. Cupom "_s + numero + u" ."_s +
                                       error.message());
        naoConfirma();
        return false;
    }
}

bool SessaoArquivosTEF::confirma()
{
    troca.TEFLimpaCampos();
    if (!troca.TEFConfirmaOperacao())
        return false;
    // Our record says that the CNF was written before it is, so that a recovery sends it again. Its NSU is the
    // answer's as first read, which the CNF carries too.
    const QString nsu = troca.resposta().nsu;
    const int gerenciador = troca.indice;
    if (!nsu.isEmpty())
        troca.marcaCnfEnviado(nsu, gerenciador);
    if (!troca.TEFFechaOperacao())
        return false;
    TEFConfirmado = true;
    if (!nsu.isEmpty())
        confirmadas_ += nsu;
    return true;
}

void SessaoArquivosTEF::naoConfirma()
{
    troca.TEFLimpaCampos();
    if (const auto nsu = troca.TEFNaoConfirmaOperacao()) {
        marcaDesfeita(g, *nsu);
        troca.esqueceCartao(*nsu, troca.indice);
    }
}

void SessaoArquivosTEF::recupera()
{
    aplica(g, troca, troca.TEFVerificaOperacaoPendente());
}

void SessaoArquivosTEF::fechaTela(bool desfazPendente, Currency restante)
{
    if (desfazPendente)
        naoConfirma();
    // Leaving with something left to charge is leaving without a confirmation.
    if (modo == ModoTEF::Cartao && restante.isPositive() && TEFConfirmado)
        cancelaConfirmadas();
    excluiArquivosTemporarios();
}

PassoCartao SessaoArquivosTEF::cancelaTodas()
{
    const std::vector<data::TransacaoTEF> linhas = g.DMXML.vendaAtual.sale().tef;
    QStringList falhas;
    for (auto linha = linhas.rbegin(); linha != linhas.rend(); ++linha) {
        if (data::isUndone(*linha))
            continue;
        tef::dialup::DadosCNC dados = PreencheDadosCNC(*linha);
        if (visao) {
            const auto confirmados = visao->DialogoCNC(dados, false);
            if (!confirmados) {
                g.tefHost.UltimaMensagemTEF = u"Operação \"CNC\", cancelada pelo usuário"_s;
                continue;
            }
            dados = *confirmados;
        }
        g.tefHost.UltimaMensagemTEF = u"Inicio de CNC - Rede: %1 NSU: %2 DataHora: %3 %4 Valor: %5"_s.arg(
            dados.rede, dados.nsu, dados.data, dados.hora, valorTexto(dados.valor));
        // Our record knows the manager that approved it, by the NSU on its network, as two managers may number
        // their cards alike; a row without one is sent to the first manager.
        std::optional<CartaoRegistrado> cartao;
        for (const CartaoRegistrado& candidato : troca.cartoesRegistrados()) {
            if (ehCartao(candidato, (*linha)[TEF_012_NSU], (*linha)[TEF_010_NOME_REDE]))
                cartao = candidato;
        }
        if (!cartao)
            cartao = CartaoRegistrado{tef::dialup::TefDial, dados.nsu, dados.rede, dados.documento, {}, true, {}, {}};
        cartao->nsu = dados.nsu;
        cartao->rede = dados.rede;
        cartao->valor = platform::SomenteNumeros(dados.valor);
        if (!travaSemTela([&] {
                return cancela(g, troca, *cartao, tef::dialup::dataCNC(dados.data), tef::dialup::horaCNC(dados.hora));
            }))
            falhas += naoCancelada(*cartao);
    }
    TEFConfirmado = false;
    confirmadas_.clear();
    if (!falhas.isEmpty()) {
        station::GravaLog(g, u"004 - ERRO TEF: "_s + falhas.join(u' '));
        station::DestravarTecladoGeral(g);
        g.prompts.ExibeMensagem(u"Última(s) Transação(ões) TEF NÃO foi(ram) cancelada(s). "_s, falhas.join(u'\n'));
    }
    return {.fim = FimTela::Desfeita};
}

void SessaoArquivosTEF::cancelaConfirmadas()
{
    QStringList falhas;
    for (const CartaoRegistrado& cartao : troca.cartoesRegistrados()) {
        if (!confirmadas_.contains(cartao.nsu))
            continue;
        if (!travaSemTela([&] { return cancela(g, troca, cartao, cartao.data, cartao.hora); }))
            falhas += naoCancelada(cartao);
    }
    confirmadas_.clear();
    TEFConfirmado = false;
    if (!falhas.isEmpty()) {
        station::GravaLog(g, u"004 - ERRO TEF: "_s + falhas.join(u' '));
        station::DestravarTecladoGeral(g);
        g.prompts.ExibeMensagem(u"Última(s) Transação(ões) TEF NÃO foi(ram) cancelada(s). "_s, falhas.join(u'\n'));
    }
}

tef::dialup::DadosCNC PreencheDadosCNC(const data::TransacaoTEF& linha)
{
    const Currency valor = linha[TEF_003_VLR_TOTAL];
    return {.documento = linha[TEF_NUMERO_VENDA],
            .valor = QString::number(valor.times(Currency(100), 0, platform::Rounding::HalfAway).units()),
            .rede = linha[TEF_010_NOME_REDE],
            .nsu = linha[TEF_012_NSU],
            .data = linha[TEF_022_DT_TRANSACAO].dateText(),
            .hora = linha[TEF_023_HR_TRANSACAO].timeText(),
            .administradora = linha[TEF_040_NOME_ADMINISTRADORA]};
}

data::TransacaoTEF linhaTEFArquivos(const data::Venda& venda, const tef::dialup::Resposta& resposta,
                                    const std::optional<data::AdmCartao>& administradora, DateTime agora)
{
    const auto dia = DateTime::parse(platform::SomenteNumeros(resposta.data), u"ddmmyyyy");
    const auto hora = DateTime::parse(platform::SomenteNumeros(resposta.hora), u"hhnnss");
    data::TransacaoTEF linha = linhaDaVenda(venda, administradora);
    linha.set(TEF_009_STATUS, resposta.status)
        .set(TEF_010_NOME_REDE, resposta.rede)
        .set(TEF_011_TIPO_TRANSACAO, resposta.tipo)
        .set(TEF_012_NSU, resposta.nsu)
        .set(TEF_013_CODIGO_AUTORIZACAO, resposta.autorizacao)
        .set(TEF_017_TIPO_FINANCIAMENTO, resposta.tipoFinanciamento)
        .set(TEF_018_QTD_PARCELAS, int(platform::parseInteger(resposta.parcelas).value_or(0)))
        .set(TEF_022_DT_TRANSACAO, dia ? *dia : agora.dateOnly())
        .set(TEF_023_HR_TRANSACAO, hora ? *hora : agora.timeOnly())
        .set(TEF_027_CODIGO_CONTROLE, resposta.controle)
        .set(TEF_040_NOME_ADMINISTRADORA, platform::orIfBlank(resposta.administradora, resposta.rede))
        .set(TEF_003_VLR_TOTAL, centavos(resposta.valor))
        .set(TEF_707_VLR_ORIGINAL, centavos(resposta.valorOriginal))
        .set(TEF_708_VLR_TROCO, centavos(resposta.troco))
        .set(TEF_709_VLR_DESCONTO, centavos(resposta.desconto))
        .set(TEF_DEBITO_CREDITO, u"DV"_s);
    return linha;
}

void marcaDesfeita(station::TG& g, const QString& nsu)
{
    data::VendaAtual& venda = g.DMXML.vendaAtual;
    if (nsu.trimmed().isEmpty() || !venda.exists())
        return;
    venda.edit([&](data::RegistroVenda& sale) {
        for (data::TransacaoTEF& linha : sale.tef) {
            if (linha[TEF_012_NSU].trimmed() == nsu.trimmed())
                linha.set(TEF_009_STATUS, data::undoneCardStatus);
        }
    });
}

void liquidaCartoesArquivos(station::TG& g)
{
    HostSemTela host(g);
    tef::dialup::TrocaArquivos troca(host, configuracaoTroca(g), g.clock, &g.tefHost.TEFArquivoCopia);
    if (troca.cartoesRegistrados().empty() && !tef::dialup::algumGerenciadorInstalado())
        return;
    if (tef::dialup::algumGerenciadorInstalado())
        aplica(g, troca, troca.TEFVerificaOperacaoPendente());
    for (const CartaoRegistrado& cartao : troca.cartoesRegistrados()) {
        // Each by its own sale: an issued one holds its card, and one out of sight may yet be.
        switch (station::destinoCartaoArquivos(g, cartao)) {
        case tef::TPdvTEFDDestino::Confirmar:
            troca.esqueceCartao(cartao.nsu, cartao.gerenciador);
            continue;
        case tef::TPdvTEFDDestino::Manter:
            continue;
        case tef::TPdvTEFDDestino::Desfazer:
            break;
        }
        // One whose CNF was never written was undone with its answer.
        if (!cartao.cnfEnviado) {
            marcaDesfeita(g, cartao.nsu);
            troca.esqueceCartao(cartao.nsu, cartao.gerenciador);
            continue;
        }
        // A closing without a screen locks the keyboard around each step.
        station::TravarTecladoGeral(g);
        const bool cancelada = cancela(g, troca, cartao, cartao.data, cartao.hora);
        station::DestravarTecladoGeral(g);
        if (!cancelada) {
            station::GravaLog(g, u"004 - ERRO TEF: "_s + naoCancelada(cartao));
            station::refuse(g.prompts, naoCancelada(cartao),
                            u"Cancele a transação no gerenciador antes de receber o pagamento novamente."_s);
        }
    }
}

void verificaArquivosPendentesTEF(station::TG& g)
{
    HostSemTela host(g);
    tef::dialup::TrocaArquivos(host, configuracaoTroca(g), g.clock, &g.tefHost.TEFArquivoCopia)
        .TEFVerificaArquivosPendentes();
}

void excluiArquivosTemporariosTEF(station::TG& g)
{
    HostSemTela host(g);
    tef::dialup::TrocaArquivos(host, configuracaoTroca(g), g.clock, &g.tefHost.TEFArquivoCopia)
        .TEFExcluirArquviosTemp();
}

} // namespace sale
