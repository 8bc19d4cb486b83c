// The settling of the answers that wait: where one waits, taking it once, its confirmation (CNF) or its undoing
// (NCN), a card's cancellation (CNC), an answer to another request, the card request that an earlier exchange left
// with its manager, and the recovery of one that an interrupted operation left.
#include "platform/files.h"
#include "platform/number_format.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "tef/dialup/exchange.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace tef::dialup {

std::optional<int> TrocaArquivos::respostaAguardando() const
{
    // A card of this exchange is settled with its own manager only, from its request until its CNF or NCN,
    // whatever that manager makes of its file meanwhile: another's late answer waits for that manager's key, or
    // for the next recovery. With none of its own waiting, the first found is the one.
    if (retido_ && !resposta_.vazia && !resposta_.nadaAConfirmar())
        return retido_;
    const bool proprio = retido_ && (resposta_.vazia || existe(respostaDe(*retido_)));
    const std::vector<int> candidatos =
        proprio ? std::vector<int>{*retido_} : std::vector<int>{int(TefDial), int(HiperTef), int(TefDisc)};
    for (const int candidato : candidatos) {
        const QString resposta = respostaDe(candidato);
        if (existe(resposta)) {
            if (QFileInfo(resposta).size() == 0)
                return std::nullopt;
            return candidato;
        }
    }
    return std::nullopt;
}

bool TrocaArquivos::tomaPendente(bool exibeMensagem)
{
    std::optional<int> gerenciador;
    try {
        gerenciador = respostaAguardando();
        if (gerenciador && (retido_ != gerenciador || resposta_.vazia)) {
            // Found pending: read now, once, and held until it is settled.
            resposta_ = leResposta(leLinhas(respostaDe(*gerenciador)));
            linhasComprovante_ = resposta_.linhasComprovante;
            retido_ = gerenciador;
            respostaDoPedidoChegou(*gerenciador, resposta_);
        }
    } catch (const platform::Error& error) {
        falha(u"TEFVerificaTEFTmp. Retornado: "_s, error.message());
        gerenciador.reset();
    }
    if (gerenciador && !resposta_.vazia) {
        selecionaPasta(*gerenciador);
        return true;
    }
    if (exibeMensagem) {
        host_.Aviso(u"Não existe nenhuma operação pendente"_s);
    }
    return false;
}

bool TrocaArquivos::liquidaRespostaAvulsa(const Resposta& avulsa)
{
    const QString resposta = respostaDe(indice);
    if (!avulsa.aprova()) {
        // It approved nothing.
        platform::removeFile(resposta);
        return true;
    }
    const QStringList lida = leLinhas(resposta);
    // The settlement has its own request and answer: this request's stay for its own answer.
    const Pedido pedido = pedido_;
    const int contagem = linhasComprovante_, salvas = linhasComprovanteSalvas_, atual = indice;
    const qint64 identificacao = ultimaIdentificacao_[size_t(atual)];
    liquida(atual, avulsa);
    pedido_ = pedido;
    resposta_ = {};
    retido_ = atual;
    linhasComprovante_ = contagem;
    linhasComprovanteSalvas_ = salvas;
    selecionaPasta(atual);
    ultimaIdentificacao_[size_t(atual)] = identificacao;
    return !existe(resposta) || leLinhas(resposta) != lida;
}

void TrocaArquivos::largaPedido(int gerenciador)
{
    try {
        esquecePedido(gerenciador);
    } catch (const platform::Error& error) {
        falha(u"TEFGravaOperacao Retornado: "_s, error.message());
    }
}

bool TrocaArquivos::respostaDoPedidoChegou(int gerenciador, const Resposta& lida)
{
    // From here the answer's file holds what the manager did, and every recovery finds it there.
    const auto pedido = pedidoRegistrado(gerenciador);
    if (!pedido || (*pedido != 0 && !(lida.responde(u"CRT"_s) && lida.confere(*pedido))))
        return false;
    largaPedido(gerenciador);
    return true;
}

bool TrocaArquivos::retiraPedidoNaoEnviado(int gerenciador, qint64 pedido)
{
    const QString pasta = gerenciadores()[size_t(gerenciador)].pasta;
    for (const QString& arquivo : {u"REQ\\IntPos.tmp"_s, u"REQ\\IntPos.001"_s}) {
        const QString caminho = platform::mapPath(pasta + arquivo);
        try {
            if (!existe(caminho))
                continue;
            const QStringList linhas = leLinhas(caminho);
            // A record that cannot be read takes any card request there for its own.
            if (valorDe(linhas, u"000-000") != u"CRT" ||
                (pedido != 0 && valorDe(linhas, u"001-000") != QString::number(pedido)))
                continue;
            if (!retiraDaFila(caminho, u"TEFVerificaArquivosPendentes. Retornado: "_s))
                continue;
        } catch (const platform::Error& error) {
            falha(u"TEFVerificaArquivosPendentes. Retornado: "_s, error.message());
            continue;
        }
        largaPedido(gerenciador);
        return true;
    }
    return false;
}

bool TrocaArquivos::liquidaPedidoAnterior()
{
    const int gerenciador = indice;
    const auto pedido = pedidoRegistrado(gerenciador);
    if (!pedido || retiraPedidoNaoEnviado(gerenciador, *pedido))
        return true;
    // The manager took a card request of an exchange that has ended, a closing left or a station restarted, and
    // nobody has read its answer: any other request would take that answer's place. It is awaited, and undone.
    divergente_[size_t(gerenciador)] = false;
    QElapsedTimer decorrido;
    decorrido.start();
    const qint64 limite = qint64(config_.limiteRespostaSegundos) * 1000;
    try {
        for (;;) {
            if (!existe(aguardaArquivo(u"RESP\\IntPos.001"_s, limite - decorrido.elapsed()))) {
                // A whole answer's wait: the manager holds nothing of it any more.
                largaPedido(gerenciador);
                avisaRespostaAtrasada(gerenciador);
                return false;
            }
            const Resposta lida = leResposta(leDepoisDeUmSegundo(respostaDe(gerenciador)));
            // Its status came after its wait: the next request must read its own.
            platform::removeFile(arquivoGerenciador(u"RESP\\IntPos.Sts"_s));
            const bool doPedido = respostaDoPedidoChegou(gerenciador, lida);
            if (!liquidaRespostaAvulsa(lida)) {
                // Its undoing was not taken: the answer stays, and the next request waits for it again.
                if (doPedido)
                    registraPedido(gerenciador, *pedido);
                avisaRespostaAtrasada(gerenciador);
                return false;
            }
            if (doPedido)
                return true;
        }
    } catch (const platform::Error& error) {
        falha(u"TEFVerificaOperacaoPendente. Retornado: "_s, error.message());
        return false;
    }
}

bool TrocaArquivos::TEFFechaOperacao()
{
    const bool ok = TEFGravaOperacao(u"CNF"_s);
    if (ok && existe(arquivoTrabalho(u"TEF.Imp"_s))) {
        try {
            platform::removeFile(arquivoTrabalho(u"TEF.Imp"_s));
            if (!arquivoCopia.isEmpty())
                platform::removeFile(platform::mapPath(arquivoCopia));
        } catch (const platform::Error& error) {
            host_.GravaLog(u"004 - ERRO TEF: Erro na função TEFFechaOperacao "_s + error.message());
        }
    }
    return ok;
}

std::optional<QString> TrocaArquivos::TEFNaoConfirmaOperacao()
{
    if (!tomaPendente(true))
        return std::nullopt;
    const Resposta lida = resposta_;
    const auto avisa = [&] {
        if (lida.rede.isEmpty() || lida.nsu.isEmpty())
            return;
        QString texto =
            u"Última transação TEF foi cancelada.\r\nRede: "_s + lida.rede + u"\r\nNSU: "_s + lida.nsu + u"\r\n"_s;
        if (!lida.valor.isEmpty())
            texto +=
                u"Valor: "_s +
                platform::formatDecimal(
                    Currency::fromRaw(platform::parseInteger(lida.valor).value_or(0) * (Currency::scale / 100)), 2);
        host_.MensagemSimples(texto);
    };
    // An approval still pending ("P1") is undone as one given: left alone, it would wait at the manager for ever,
    // and its answer in the place of the next request's.
    if (!lida.aprova()) {
        avisa();
        TEFConfirmaOperacao();
        return std::nullopt;
    }
    // An approval is told cancelled once the manager has taken its NCN.
    if (!TEFGravaOperacao(u"NCN"_s))
        return std::nullopt;
    avisa();
    return lida.nsu;
}

bool TrocaArquivos::TEFCancelaCartao(const CartaoRegistrado& cartao, const QString& data, const QString& hora)
{
    if (!gerenciadorInstalado(cartao.gerenciador))
        return false;
    novoPedido(cartao.gerenciador, {.documento = cartao.documento,
                                    .valor = cartao.valor,
                                    .rede = cartao.rede,
                                    .nsu = cartao.nsu,
                                    .data = data,
                                    .hora = hora});
    if (!TEFAtivaGerenciador() || !TEFGravaOperacao(u"CNC"_s)) {
        // A refused cancellation leaves an answer only when it was approved with a voucher.
        return false;
    }
    // The cancellation's answer stays until its own CNF: confirm it before the next one reads it.
    return TEFGravaOperacao(u"CNF"_s);
}

bool TrocaArquivos::TEFVerificaArquivosPendentes()
{
    try {
        QStringList pastas = {pasta_};
        for (int gerenciador = TefDial; gerenciador <= HiperTef; ++gerenciador) {
            if (const auto pedido = pedidoRegistrado(gerenciador))
                retiraPedidoNaoEnviado(gerenciador, *pedido);
            pastas += gerenciadores()[size_t(gerenciador)].pasta;
        }
        for (const QString& pasta : pastas) {
            if (!QFileInfo(platform::mapPath(pasta)).isDir())
                continue;
            for (const QString& arquivo : {u"REQ\\IntPos.Tmp"_s, u"REQ\\IntPos.001"_s, u"RESP\\IntPos.Sts"_s})
                platform::removeFile(platform::mapPath(pasta + arquivo));
        }
        for (const QString& arquivo : {u"TEF.Imp"_s, u"MULTIPLOS.TMP"_s, u"TEFParc.Txt"_s})
            platform::removeFile(arquivoTrabalho(arquivo));
        apagaPadrao(platform::mapPath(pastaTrabalho.toString()), u"*.TMP"_s);
        return true;
    } catch (const platform::Error& error) {
        falha(u"TEFVerificaArquivosPendentes. Retornado: "_s, error.message());
        return false;
    }
}

std::optional<Pendencia> TrocaArquivos::TEFVerificaOperacaoPendente()
{
    TEFVerificaArquivosPendentes();
    try {
        // Nothing of this exchange waits yet: the answer is looked for in every manager's folder.
        retido_.reset();
        resposta_ = {};
        if (!tomaPendente(false))
            return std::nullopt;
        return liquida(indice, resposta_);
    } catch (const platform::Error& error) {
        falha(u"TEFVerificaOperacaoPendente. Retornado: "_s, error.message());
        return std::nullopt;
    }
}

Pendencia TrocaArquivos::liquida(int gerenciador, const Resposta& lida)
{
    respostaDoPedidoChegou(gerenciador, lida);
    Pendencia pendencia{.nsu = lida.nsu, .rede = lida.rede, .operacao = lida.operacao};
    const auto registro = cartaoRegistrado(lida.nsu, gerenciador);
    selecionaPasta(gerenciador);
    TEFLimpaCampos();
    retido_ = gerenciador;
    resposta_ = lida;
    if (registro && registro->cnfEnviado) {
        // Its CNF was written before the interruption: the manager may not have taken it.
        pendencia.confirmada = TEFFechaOperacao();
        return pendencia;
    }
    pendencia.desfeita = TEFNaoConfirmaOperacao().has_value();
    return pendencia;
}

} // namespace tef::dialup
