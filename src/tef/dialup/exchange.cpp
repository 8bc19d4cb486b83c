// The exchange itself: a request written whole, the wait for its status and for its answer, and the operations that
// are made of those.
#include "tef/dialup/exchange.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace tef::dialup {
namespace {

const QString prefixo = u"004 - ERRO TEF: Erro na função "_s;

/// Keys of each operation's request, in the order in which they are written; 777 is the manager's marker.
const QStringList ordemChaves = {u"002-000"_s, u"003-000"_s, u"004-000"_s, u"777-777"_s, u"005-000"_s,
                                 u"006-000"_s, u"007-000"_s, u"008-000"_s, u"010-000"_s, u"012-000"_s,
                                 u"022-000"_s, u"023-000"_s, u"027-000"_s, u"033-000"_s, u"034-000"_s,
                                 u"035-000"_s, u"036-000"_s, u"037-000"_s, u"038-000"_s, u"039-000"_s};

QStringList chavesDa(const QString& operacao)
{
    static const QStringList cheque = {u"005-000"_s, u"006-000"_s, u"007-000"_s, u"008-000"_s,
                                       u"033-000"_s, u"034-000"_s, u"035-000"_s, u"036-000"_s,
                                       u"037-000"_s, u"038-000"_s, u"039-000"_s};
    if (operacao == u"CRT")
        return {u"002-000"_s, u"003-000"_s, u"004-000"_s, u"777-777"_s};
    if (operacao == u"CHQ")
        return QStringList{u"002-000"_s, u"003-000"_s} + cheque;
    if (operacao == u"CNC")
        return QStringList{u"002-000"_s, u"003-000"_s, u"010-000"_s, u"012-000"_s, u"022-000"_s, u"023-000"_s} + cheque;
    if (operacao == u"CNF" || operacao == u"NCN")
        return {u"002-000"_s, u"010-000"_s, u"012-000"_s, u"027-000"_s};
    return {};
}

/// The request's value of `chave`; the manager's marker is its own.
QString valorDoPedido(const Pedido& pedido, QStringView chave)
{
    const std::pair<QStringView, QString Pedido::*> campos[] = {
        {u"002-000", &Pedido::documento},
        {u"003-000", &Pedido::valor},
        {u"004-000", &Pedido::moeda},
        {u"006-000", &Pedido::tipoPessoa},
        {u"007-000", &Pedido::documentoPessoa},
        {u"010-000", &Pedido::rede},
        {u"012-000", &Pedido::nsu},
        {u"022-000", &Pedido::data},
        {u"023-000", &Pedido::hora},
        {u"027-000", &Pedido::controle},
    };
    for (const auto& [nome, membro] : campos) {
        if (chave == nome)
            return pedido.*membro;
    }
    return {};
}

bool comResposta(const QString& operacao)
{
    return operacao == u"ADM" || operacao == u"CHQ" || operacao == u"CRT" || operacao == u"CNC";
}

} // namespace

TrocaArquivos::TrocaArquivos(TrocaArquivosHost& host, ConfiguracaoTroca configuracao, const platform::Clock& clock,
                             QString* arquivoCopia)
    : arquivoCopia(arquivoCopia ? *arquivoCopia : copiaPropria_), host_(host), config_(configuracao), clock_(clock),
      pasta_(gerenciadores()[TefDial].pasta)
{
}

QString TrocaArquivos::arquivoGerenciador(const QString& relativo) const
{
    return platform::mapPath(pasta_ + relativo);
}

QString TrocaArquivos::arquivoTrabalho(const QString& nome)
{
    return platform::mapPath(pastaTrabalho.toString() + nome);
}

QString TrocaArquivos::respostaDe(int gerenciador) const
{
    return platform::mapPath(gerenciadores()[size_t(gerenciador)].pasta + u"RESP\\IntPos.001"_s);
}

void TrocaArquivos::selecionaPasta(int novo)
{
    if (novo >= 0 && novo < 3) {
        indice = novo;
        pasta_ = gerenciadores()[size_t(novo)].pasta;
    }
}

void TrocaArquivos::falha(const QString& rotina, const QString& texto)
{
    host_.GravaLog(prefixo + rotina + u"1 "_s + texto);
}

QString TrocaArquivos::carimbo() const
{
    return clock_.now().format(u"ddhhnnss");
}

void TrocaArquivos::novoPedido(int gerenciador, Pedido pedido)
{
    selecionaPasta(gerenciador);
    TEFLimpaCampos();
    pedido_ = std::move(pedido);
    resposta_ = {};
    retido_ = indice;
}

void TrocaArquivos::TEFLimpaCampos()
{
    linhasComprovanteSalvas_ = linhasComprovante_;
    linhasComprovante_ = 0;
    pedido_ = {};
    selecionaPasta(indice);
}

bool TrocaArquivos::TEFCriaArquivoREQIntPos001()
{
    try {
        // The manager's folder is its installation: it is never made here.
        if (!QFileInfo(platform::mapPath(pasta_)).isDir())
            throw platform::FileError(u"Pasta do gerenciador %1 não encontrada."_s.arg(pasta_));
        platform::writeFile(arquivoGerenciador(u"REQ\\IntPos.tmp"_s), {});
        return true;
    } catch (const platform::Error& error) {
        falha(u"TEFCriaArquivoREQIntPos001. Retornado: "_s, error.message());
        return false;
    }
}

QStringList TrocaArquivos::linhasDaOperacao(const QString& operacao, qint64 identificacao) const
{
    const Gerenciador& gerenciador = gerenciadores()[size_t(indice)];
    QStringList linhas = {u"000-000 = "_s + operacao, u"001-000 = "_s + QString::number(identificacao)};
    const QStringList daOperacao = chavesDa(operacao);
    for (const QString& chave : ordemChaves) {
        if (!daOperacao.contains(chave))
            continue;
        const QString valor = chave == u"777-777" ? gerenciador.marcador : valorDoPedido(pedido_, chave);
        if (chave == u"777-777" ? !valor.isEmpty() : !valor.trimmed().isEmpty())
            linhas += chave + u" = "_s + valor;
    }
    linhas += u"999-999 = 0"_s;
    return linhas;
}

bool TrocaArquivos::TEFGravaOperacao(const QString& operacao)
{
    const bool liquidacao = operacao == u"CNF" || operacao == u"NCN";
    QString respostaLida;
    if (liquidacao && tomaPendente(true)) {
        // It carries the pending answer's document, network, NSU and control code, as first read.
        respostaLida = respostaDe(indice);
        pedido_.documento = resposta_.documento;
        pedido_.rede = resposta_.rede;
        pedido_.nsu = resposta_.nsu;
        pedido_.controle = resposta_.controle;
    }
    if (!TEFCriaArquivoREQIntPos001())
        return false;
    const auto identificacao = identificacaoDaOperacao();
    if (!identificacao)
        return false;
    ultimaIdentificacao_[size_t(indice)] = *identificacao;
    if (comResposta(operacao)) {
        resposta_ = {};
        retido_ = indice;
    }
    const QString rascunho = arquivoGerenciador(u"REQ\\IntPos.tmp"_s);
    const bool cartao = operacao == u"CRT";
    try {
        // Whole in "IntPos.tmp", and a card request in our records too, before the manager can see it; then moved
        // into place at once, refused while an earlier request is still there.
        platform::writeFile(rascunho, textoArquivo(linhasDaOperacao(operacao, *identificacao)));
        if (cartao)
            registraPedido(indice, *identificacao);
        platform::moveFile(rascunho, arquivoGerenciador(u"REQ\\IntPos.001"_s), platform::IfExists::Refuse);
    } catch (const platform::Error& error) {
        falha(u"TEFGravaOperacao Retornado: "_s, error.message());
        if (cartao && existe(rascunho))
            largaPedido(indice);
        return false;
    }
    if (!TEFVerificaIntPosSts(operacao, *identificacao))
        return false;
    if (!respostaLida.isEmpty()) {
        // Only now that the manager has taken the CNF or NCN.
        try {
            platform::removeFile(respostaLida);
            retido_.reset();
        } catch (const platform::Error& error) {
            falha(u"TEFGravaOperacao Retornado: "_s, error.message());
        }
    }
    if (comResposta(operacao))
        return TEFVerificaIntPos001(operacao, *identificacao);
    return true;
}

QString TrocaArquivos::aguardaArquivo(const QString& relativo, qint64 milissegundos)
{
    QElapsedTimer decorrido;
    decorrido.start();
    QString arquivo = arquivoGerenciador(relativo);
    while (!existe(arquivo) && decorrido.elapsed() <= milissegundos) {
        host_.Aguarda(100);
        arquivo = arquivoGerenciador(relativo);
    }
    return arquivo;
}

QStringList TrocaArquivos::leDepoisDeUmSegundo(const QString& arquivo)
{
    // The manager may still hold the file open.
    host_.Aguarda(1000);
    try {
        return leLinhas(arquivo);
    } catch (const platform::Error&) {
        host_.Aguarda(2000);
        return leLinhas(arquivo);
    }
}

bool TrocaArquivos::TEFVerificaIntPosSts(const QString& operacao, qint64 identificacao)
{
    bool ok = false;
    try {
        QString status = aguardaArquivo(u"RESP\\IntPos.Sts"_s, qint64(config_.intervaloSegundos) * 1000);
        // A missing status is read as an empty one.
        if (!existe(status))
            platform::writeFile(status, {});
        status = arquivoGerenciador(u"RESP\\IntPos.Sts"_s);
        ok = leStatus(leDepoisDeUmSegundo(status)).confirma(operacao, identificacao);
        platform::removeFile(status);
    } catch (const platform::Error& error) {
        falha(u"TEFVerificaIntPosSts Retornado: "_s, error.message());
        ok = false;
    }
    if (ok)
        return true;
    const bool retirado = retiraPedidoNaoTomado();
    // A request that the manager never took holds nothing; a card request that it took may yet be approved, and no
    // new request may take its place.
    if (retirado && comResposta(operacao))
        retido_.reset();
    if (retirado && operacao == u"CRT")
        largaPedido(indice);
    if (!retirado && operacao == u"CRT")
        aguardaRespostaAtrasada(indice);
    return false;
}

bool TrocaArquivos::retiraPedidoNaoTomado()
{
    return retiraDaFila(arquivoGerenciador(u"REQ\\IntPos.001"_s), u"TEFVerificaIntPosSts Retornado: "_s);
}

bool TrocaArquivos::retiraDaFila(const QString& pedido, const QString& rotina)
{
    // Only a removal that finds it there shows that the manager never took it.
    if (!QFile::remove(pedido))
        return false;
    try {
        platform::syncToDisk(QFileInfo(pedido).absolutePath());
    } catch (const platform::Error& error) {
        falha(rotina, error.message());
    }
    return true;
}

void TrocaArquivos::aguardaRespostaAtrasada(int gerenciador)
{
    divergente_[size_t(gerenciador)] = true;
    avisaRespostaAtrasada(gerenciador);
}

void TrocaArquivos::avisaRespostaAtrasada(int gerenciador)
{
    host_.MensagemSimples(u"O Gerenciador %1 não respondeu a tempo. A resposta será verificada na próxima "
                          u"operação."_s.arg(gerenciadores()[size_t(gerenciador)].nome));
}

bool TrocaArquivos::avaliaResposta001(const QString& resposta)
{
    const QString& textoOperador = resposta_.textoOperador;
    if (!textoOperador.isEmpty()) {
        // As the managers have it, the count is compared as text.
        if (resposta_.contagem > u"0"_s) {
            host_.ExibeMensagemTEF({textoOperador, {}, {}, {}});
        } else {
            host_.Aviso(textoOperador);
        }
    }
    if (resposta_.nadaAConfirmar()) {
        platform::removeFile(resposta);
        return false;
    }
    return true;
}

bool TrocaArquivos::TEFVerificaIntPos001(const QString& operacao, qint64 identificacao)
{
    ocupado_ = true;
    divergente_[size_t(indice)] = false;
    const int gerenciador = indice;
    // Only a card request's answer is awaited by the key's next press.
    const bool cartao = operacao == u"CRT";
    const auto atrasada = [&] {
        if (cartao)
            aguardaRespostaAtrasada(gerenciador);
        else
            avisaRespostaAtrasada(gerenciador);
    };
    retido_ = gerenciador;
    resposta_ = {};
    const QString nome = gerenciadores()[size_t(gerenciador)].nome;
    QElapsedTimer decorrido;
    decorrido.start();
    const qint64 limite = qint64(config_.limiteRespostaSegundos) * 1000;
    // Whether `lida` answers this request; one of another identification is noted as divergent.
    const auto daOperacao = [&](const Resposta& lida) {
        if (!lida.responde(operacao))
            return false;
        if (!lida.confere(identificacao)) {
            divergente_[size_t(gerenciador)] = cartao;
            return false;
        }
        return true;
    };
    bool ok = true;
    try {
        QString resposta;
        for (;;) {
            resposta = aguardaArquivo(u"RESP\\IntPos.001"_s, limite - decorrido.elapsed());
            if (!existe(resposta)) {
                // Its answer may yet come: the next press of this key, or the next opening, takes it.
                ocupado_ = false;
                atrasada();
                return false;
            }
            resposta = respostaDe(gerenciador);
            Resposta lida = leResposta(leDepoisDeUmSegundo(resposta));
            ok = daOperacao(lida);
            if (ok)
                respostaDoPedidoChegou(gerenciador, lida);
            if (ok && lida.semNsu(operacao)) {
                // The manager may still be writing it.
                lida = leResposta(leDepoisDeUmSegundo(resposta));
                ok = daOperacao(lida);
                if (ok && lida.semNsu(operacao)) {
                    resposta_ = lida;
                    linhasComprovante_ = lida.linhasComprovante;
                    TEFGravaOperacao(u"NCN"_s);
                    ocupado_ = false;
                    host_.MensagemSimples(
                        u"A resposta do Gerenciador %1 está incompleta. A transação TEF não foi aprovada."_s.arg(nome));
                    return false;
                }
            }
            if (ok) {
                // Read once: every later step takes its values from here.
                resposta_ = lida;
                linhasComprovante_ = lida.linhasComprovante;
            }
            if (lida.vazia && pedidoRegistrado(gerenciador) == identificacao) {
                // An empty answer is this request's, and goes below: nothing of it is left to wait for.
                largaPedido(gerenciador);
            }
            if (ok || lida.vazia)
                break;
            // Another request's answer: its approval is settled, and this request's answer is still awaited.
            divergente_[size_t(gerenciador)] = cartao;
            if (!liquidaRespostaAvulsa(lida)) {
                ocupado_ = false;
                atrasada();
                return false;
            }
        }
        divergente_[size_t(gerenciador)] = !ok && divergente_[size_t(gerenciador)];
        ok = avaliaResposta001(resposta) && ok;
    } catch (const platform::Error& error) {
        falha(u"TEFVerificaIntPos001 Retornado: "_s, error.message());
        ok = false;
    }
    ocupado_ = false;
    return ok;
}

bool TrocaArquivos::TEFModoAdministrativo()
{
    return TEFAtivaGerenciador() && TEFGravaOperacao(u"ADM"_s) && TEFConfirmaOperacao();
}

bool TrocaArquivos::TEFPedidoAutorizacaoCartao()
{
    return TEFAtivaGerenciador() && TEFGravaOperacao(u"CRT"_s);
}

bool TrocaArquivos::TEFPedidoAutorizacaoCheque()
{
    return TEFAtivaGerenciador() && TEFGravaOperacao(u"CHQ"_s);
}

bool TrocaArquivos::TEFVendaCartao()
{
    if (!divergente_[size_t(indice)])
        return TEFPedidoAutorizacaoCartao() && TEFConfirmaOperacao();
    // The answer to the last request is still awaited: no new request may take its place. Its status may have come
    // after its wait, before or while the answer comes: the NCN of a cut answer, another's settling and the
    // confirmation must each read their own.
    const auto semStatusAtrasado = [&] {
        try {
            platform::removeFile(arquivoGerenciador(u"RESP\\IntPos.Sts"_s));
        } catch (const platform::Error& error) {
            falha(u"TEFVendaCartao Retornado: "_s, error.message());
        }
    };
    semStatusAtrasado();
    const bool aprovado = TEFVerificaIntPos001(u"CRT"_s, ultimaIdentificacao_[size_t(indice)]);
    semStatusAtrasado();
    return aprovado && TEFConfirmaOperacao();
}

bool TrocaArquivos::TEFVendaCheque()
{
    return TEFPedidoAutorizacaoCheque() && TEFConfirmaOperacao();
}

} // namespace tef::dialup
