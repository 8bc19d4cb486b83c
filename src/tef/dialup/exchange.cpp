#include "tef/dialup/exchange.h"

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/number_format.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/text.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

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

bool comResposta(const QString& operacao)
{
    return operacao == u"ADM" || operacao == u"CHQ" || operacao == u"CRT" || operacao == u"CNC";
}

bool existe(const QString& mapeado)
{
    return QFileInfo(mapeado).isFile();
}

/// The lines of a file of the exchange, without their line ends.
QStringList leLinhas(const QString& mapeado)
{
    QStringList linhas;
    const QString texto = platform::decode(platform::readFile(mapeado), platform::CodePage::Windows1252);
    for (QString linha : texto.split(u'\n')) {
        if (linha.endsWith(u'\r'))
            linha.chop(1);
        linhas += linha;
    }
    while (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

QByteArray textoArquivo(const QStringList& linhas)
{
    QString texto;
    for (const QString& linha : linhas)
        texto += linha + u"\r\n"_s;
    return platform::encode(texto, platform::CodePage::Windows1252);
}

/// The key of an answer's line: its first seven characters, or three for 019, 020, 021 and 029.
QString chaveDaLinha(const QString& linha)
{
    const QString tres = linha.left(3);
    if (tres == u"019" || tres == u"020" || tres == u"021" || tres == u"029")
        return tres;
    return linha.left(7);
}

/// Removes, in a mapped folder, every file whose name matches `padrao` in any case.
void apagaPadrao(const QString& pasta, const QString& padrao)
{
    const QRegularExpression nome(QRegularExpression::wildcardToRegularExpression(padrao),
                                  QRegularExpression::CaseInsensitiveOption);
    for (const QFileInfo& entrada : QDir(pasta).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (nome.match(entrada.fileName()).hasMatch())
            platform::removeFile(entrada.absoluteFilePath());
    }
}

/// Letters and digits only, so that an NSU never leaves its folder when it names a file.
QString nomeSeguro(const QString& texto)
{
    QString seguro;
    for (const QChar c : texto) {
        if (c.unicode() < 0x80 && c.isLetterOrNumber())
            seguro += c;
    }
    return seguro;
}

QString recordPrefix()
{
    return u"CartaoTEF_"_s;
}

} // namespace

const std::array<Gerenciador, 3>& gerenciadores()
{
    static const std::array<Gerenciador, 3> tabela = {{
        {u"TEF_DIAL"_s,
         u"C:\\TEF_DIAL\\"_s,
         u"C:\\TEF_DIAL\\TEF_DIAL.EXE"_s,
         {},
         true,
         u"Gerenciador Padrão não está ativo e será ativado automaticamente."_s},
        {u"TEF_DISC"_s, u"C:\\TEF_DISC\\"_s, u"C:\\TEF_DISC\\TEF_DISC.EXE"_s, u"TESTE TECBAN"_s, true,
         u"Gerenciador Padrão não está ativo e será ativado automaticamente"_s},
        {u"HIPERTEF"_s, u"C:\\HIPERTEF\\"_s, u"C:\\HIPERTEF\\HIPERTEF.EXE"_s, u"TESTE HIPERCARD"_s, false,
         u"Gerenciador Padrão não está ativo e será ativado automaticamente"_s},
    }};
    return tabela;
}

bool gerenciadorInstalado(int indice)
{
    return QFileInfo(platform::mapPath(gerenciadores()[size_t(indice)].pasta)).isDir();
}

bool algumGerenciadorInstalado()
{
    return gerenciadorInstalado(TefDial) || gerenciadorInstalado(TefDisc) || gerenciadorInstalado(HiperTef);
}

QString TEFValorCampo(const QString& linha, int posicao)
{
    return linha.mid(posicao - 1).trimmed();
}

QString TEFRetiraAspas(const QString& texto)
{
    QString limpo = texto.trimmed();
    if (limpo.startsWith(u'"'))
        limpo.remove(0, 1);
    if (limpo.endsWith(u'"'))
        limpo.chop(1);
    return limpo;
}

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

void TrocaArquivos::TEFLimpaCampos()
{
    linhasComprovanteSalvas = linhasComprovante;
    linhasComprovante = 0;
    campos.clear();
    selecionaPasta(indice);
}

bool TrocaArquivos::TEFVerificaTEFParam()
{
    const QString contador = arquivoTrabalho(u"TEFParam.dat"_s);
    try {
        if (!QFileInfo::exists(contador))
            platform::writeFile(contador, QByteArray(4, '\0'));
        return true;
    } catch (const platform::Error& error) {
        falha(u"TEFVerificaTEFParam. Retornado: "_s, error.message());
        return false;
    }
}

std::optional<qint64> TrocaArquivos::TEFProximoNSU()
{
    if (!TEFVerificaTEFParam())
        return std::nullopt;
    const QString contador = arquivoTrabalho(u"TEFParam.dat"_s);
    QFile arquivo(contador);
    if (!arquivo.open(QIODevice::ReadWrite)) {
        falha(u"TEFProximoNSU. Retornado: "_s, arquivo.errorString());
        return std::nullopt;
    }
    const QByteArray lido = arquivo.read(4);
    quint32 valor = 0;
    for (int i = 0; i < lido.size(); ++i)
        valor |= quint32(quint8(lido[i])) << (8 * i);
    ++valor;
    QByteArray escrito(4, '\0');
    for (int i = 0; i < 4; ++i)
        escrito[i] = char((valor >> (8 * i)) & 0xff);
    // In place and synced: after a power cut the next request must not reuse an identification.
    if (!arquivo.seek(0) || arquivo.write(escrito) != 4 || !arquivo.flush() || ::fsync(arquivo.handle()) != 0) {
        falha(u"TEFProximoNSU. Retornado: "_s, arquivo.errorString());
        return std::nullopt;
    }
    return qint64(qint32(valor));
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

QString TrocaArquivos::respostaPendente() const
{
    return arquivoGerenciador(u"RESP\\IntPos.001"_s);
}

bool TrocaArquivos::leCamposParaConfirmar(QString& respostaLida)
{
    if (!TEFVerificaTEFTmp(true))
        return true;
    respostaLida = respostaPendente();
    try {
        for (const QString& linha : leLinhas(respostaLida)) {
            const QString limpa = linha.trimmed();
            const QString chave = limpa.left(7);
            if (chave == u"002-000" || chave == u"010-000" || chave == u"012-000" || chave == u"027-000")
                campos[chave] = TEFValorCampo(limpa, 11);
        }
        return true;
    } catch (const platform::Error& error) {
        falha(u"TEFGravaOperacao Retornado: "_s, error.message());
        return false;
    }
}

std::optional<qint64> TrocaArquivos::identificacaoDaOperacao()
{
    if (gerenciadores()[size_t(indice)].avancaContador)
        return TEFProximoNSU();
    qint64 identificacao = ultimaIdentificacao[size_t(indice)];
    if (identificacao != 0)
        return identificacao;
    // After a restart the last identification is the counter's.
    QFile arquivo(arquivoTrabalho(u"TEFParam.dat"_s));
    if (arquivo.open(QIODevice::ReadOnly)) {
        const QByteArray lido = arquivo.read(4);
        quint32 valor = 0;
        for (int i = 0; i < lido.size(); ++i)
            valor |= quint32(quint8(lido[i])) << (8 * i);
        identificacao = qint32(valor);
    }
    return identificacao;
}

QStringList TrocaArquivos::linhasDaOperacao(const QString& operacao, qint64 identificacao) const
{
    const Gerenciador& gerenciador = gerenciadores()[size_t(indice)];
    QStringList linhas = {u"000-000 = "_s + operacao, u"001-000 = "_s + QString::number(identificacao)};
    const QStringList daOperacao = chavesDa(operacao);
    for (const QString& chave : ordemChaves) {
        if (!daOperacao.contains(chave))
            continue;
        const QString valor = chave == u"777-777" ? gerenciador.marcador : campos.value(chave);
        if (chave == u"777-777" ? !valor.isEmpty() : !valor.trimmed().isEmpty())
            linhas += chave + u" = "_s + valor;
    }
    linhas += u"999-999 = 0"_s;
    return linhas;
}

bool TrocaArquivos::TEFGravaOperacao(const QString& operacao)
{
    if (!TEFCriaArquivoREQIntPos001())
        return false;
    QString respostaLida;
    if ((operacao == u"CNF" || operacao == u"NCN") && !leCamposParaConfirmar(respostaLida))
        return false;
    const auto identificacao = identificacaoDaOperacao();
    if (!identificacao)
        return false;
    ultimaIdentificacao[size_t(indice)] = *identificacao;
    try {
        // Whole before the manager can see it; refused while an earlier request is still there.
        platform::writeFile(arquivoGerenciador(u"REQ\\IntPos.001"_s),
                            textoArquivo(linhasDaOperacao(operacao, *identificacao)), platform::FileAccess::Shared,
                            platform::IfExists::Refuse);
        platform::removeFile(arquivoGerenciador(u"REQ\\IntPos.tmp"_s));
    } catch (const platform::Error& error) {
        falha(u"TEFGravaOperacao Retornado: "_s, error.message());
        return false;
    }
    if (!TEFVerificaIntPosSts(operacao, *identificacao))
        return false;
    if (!respostaLida.isEmpty()) {
        // Only now that the manager has taken the CNF or NCN.
        try {
            platform::removeFile(respostaLida);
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
    host_.Ampulheta(true);
    bool ok = false;
    try {
        QString status = aguardaArquivo(u"RESP\\IntPos.Sts"_s, qint64(config_.intervaloSegundos) * 1000);
        // A missing status is read as an empty one.
        if (!existe(status))
            platform::writeFile(status, {});
        status = arquivoGerenciador(u"RESP\\IntPos.Sts"_s);
        const QStringList linhas = leDepoisDeUmSegundo(status);
        ok = !linhas.isEmpty() && linhas[0].trimmed() == u"000-000 = "_s + operacao;
        if (ok && linhas.size() > 1 && linhas[1].startsWith(u"001-000"))
            ok = TEFValorCampo(linhas[1], 11) == QString::number(identificacao);
        platform::removeFile(status);
    } catch (const platform::Error& error) {
        falha(u"TEFVerificaIntPosSts Retornado: "_s, error.message());
        ok = false;
    }
    host_.Ampulheta(false);
    if (ok)
        return true;
    const bool retirado = retiraPedidoNaoTomado();
    host_.HabilitaBotoesTEF();
    // A card request that the manager took may yet be approved: no new request may take its place.
    if (!retirado && operacao == u"CRT")
        aguardaRespostaAtrasada(indice);
    return false;
}

bool TrocaArquivos::retiraPedidoNaoTomado()
{
    const QString pedido = arquivoGerenciador(u"REQ\\IntPos.001"_s);
    if (!existe(pedido))
        return false;
    try {
        platform::removeFile(pedido);
        return true;
    } catch (const platform::Error& error) {
        falha(u"TEFVerificaIntPosSts Retornado: "_s, error.message());
        return false;
    }
}

void TrocaArquivos::aguardaRespostaAtrasada(int gerenciador)
{
    divergente[size_t(gerenciador)] = true;
    host_.MensagemSimples(u"O Gerenciador %1 não respondeu a tempo. A resposta será verificada na próxima "
                          u"operação."_s.arg(gerenciadores()[size_t(gerenciador)].nome));
}

bool TrocaArquivos::leResposta001(const QStringList& linhas, const QString& operacao, qint64 identificacao,
                                  int gerenciador)
{
    if (linhas.isEmpty() || linhas[0].trimmed() != u"000-000 = "_s + operacao)
        return false;
    if (linhas.size() > 1 && linhas[1].trimmed().startsWith(u"001-000") &&
        TEFValorCampo(linhas[1].trimmed(), 11) != QString::number(identificacao)) {
        divergente[size_t(gerenciador)] = true;
        return false;
    }
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QString linha = linhas[i].trimmed();
        const QString chave = chaveDaLinha(linha);
        if (chave.size() == 3)
            continue;
        QString valor = TEFValorCampo(linha, 11);
        campos[chave] = valor;
        if (chave == u"028-000")
            linhasComprovante = int(platform::parseInteger(valor).value_or(0));
    }
    return true;
}

bool TrocaArquivos::avaliaResposta001(const QString& resposta)
{
    const QString textoOperador = campo(u"030-000"_s);
    const QString contagem = campo(u"028-000"_s);
    if (!textoOperador.isEmpty()) {
        // As the managers have it, the count is compared as text.
        if (contagem > u"0"_s) {
            host_.ExibeMensagemTEF({textoOperador, {}, {}, {}});
        } else {
            host_.HabilitaBotoesTEF();
            host_.Aviso(textoOperador);
        }
    }
    const QString status = campo(u"009-000"_s);
    if ((status == u"0" && contagem == u"0") || (status != u"0" && status != u"P1")) {
        platform::removeFile(resposta);
        return false;
    }
    return true;
}

bool TrocaArquivos::semNsu(const QString& operacao) const
{
    const QString status = campo(u"009-000"_s);
    return operacao == u"CRT" && (status == u"0" || status == u"P1") && campo(u"012-000"_s).isEmpty();
}

bool TrocaArquivos::liquidaRespostaAvulsa(const QStringList& linhas)
{
    QString status;
    for (const QString& linha : linhas) {
        if (linha.trimmed().startsWith(u"009-000"))
            status = TEFValorCampo(linha.trimmed(), 11);
    }
    const QString resposta = respostaPendente();
    if (status != u"0" && status != u"P1") {
        // It approved nothing.
        platform::removeFile(resposta);
        return true;
    }
    // The settlement reads and writes the exchange's fields: this request's stay for its own answer.
    const QMap<QString, QString> pedido = campos;
    const int contagem = linhasComprovante, salvas = linhasComprovanteSalvas, atual = indice;
    const qint64 identificacao = ultimaIdentificacao[size_t(atual)];
    liquidaRespostaPendente();
    campos = pedido;
    linhasComprovante = contagem;
    linhasComprovanteSalvas = salvas;
    selecionaPasta(atual);
    ultimaIdentificacao[size_t(atual)] = identificacao;
    const QString restante = respostaPendente();
    return !existe(restante) || leLinhas(restante) != linhas;
}

bool TrocaArquivos::TEFVerificaIntPos001(const QString& operacao, qint64 identificacao)
{
    host_.Ampulheta(true);
    ocupado_ = true;
    divergente[size_t(indice)] = false;
    const int gerenciador = indice;
    const QString nome = gerenciadores()[size_t(gerenciador)].nome;
    QElapsedTimer decorrido;
    decorrido.start();
    const qint64 limite = qint64(config_.limiteRespostaSegundos) * 1000;
    const auto desiste = [&] {
        ocupado_ = false;
        host_.Ampulheta(false);
        host_.HabilitaBotoesTEF();
    };
    bool ok = true;
    try {
        QString resposta;
        for (;;) {
            resposta = aguardaArquivo(u"RESP\\IntPos.001"_s, limite - decorrido.elapsed());
            if (!existe(resposta)) {
                // Its answer may yet come: the next press of this key, or the next opening, takes it.
                desiste();
                aguardaRespostaAtrasada(gerenciador);
                return false;
            }
            resposta = respostaPendente();
            QStringList linhas = leDepoisDeUmSegundo(resposta);
            ok = leResposta001(linhas, operacao, identificacao, gerenciador);
            if (ok && semNsu(operacao)) {
                // The manager may still be writing it.
                linhas = leDepoisDeUmSegundo(resposta);
                ok = leResposta001(linhas, operacao, identificacao, gerenciador);
                if (ok && semNsu(operacao)) {
                    TEFGravaOperacao(u"NCN"_s);
                    desiste();
                    host_.MensagemSimples(
                        u"A resposta do Gerenciador %1 está incompleta. A transação TEF não foi aprovada."_s.arg(nome));
                    return false;
                }
            }
            if (ok || linhas.isEmpty())
                break;
            // Another request's answer: its approval is settled, and this request's answer is still awaited.
            divergente[size_t(gerenciador)] = true;
            if (!liquidaRespostaAvulsa(linhas)) {
                desiste();
                aguardaRespostaAtrasada(gerenciador);
                return false;
            }
            host_.Ampulheta(true);
        }
        divergente[size_t(gerenciador)] = !ok && divergente[size_t(gerenciador)];
        host_.Ampulheta(false);
        ok = avaliaResposta001(resposta) && ok;
    } catch (const platform::Error& error) {
        falha(u"TEFVerificaIntPos001 Retornado: "_s, error.message());
        ok = false;
    }
    ocupado_ = false;
    host_.Ampulheta(false);
    return ok;
}

bool TrocaArquivos::TEFVerificaTEFTmp(bool exibeMensagem)
{
    bool ok = false;
    try {
        // The current manager's answer first: a late one of another manager is that manager's key's.
        for (const int candidato : {indice, int(TefDial), int(HiperTef), int(TefDisc)}) {
            const QString resposta =
                platform::mapPath(gerenciadores()[size_t(candidato)].pasta + u"RESP\\IntPos.001"_s);
            if (existe(resposta)) {
                selecionaPasta(candidato);
                ok = QFileInfo(resposta).size() > 0;
                break;
            }
        }
    } catch (const platform::Error& error) {
        falha(u"TEFVerificaTEFTmp. Retornado: "_s, error.message());
        ok = false;
    }
    if (!ok && exibeMensagem) {
        host_.HabilitaBotoesTEF();
        host_.Aviso(u"Não existe nenhuma operação pendente"_s);
    }
    return ok;
}

void TrocaArquivos::AguardaIntervaloTEF()
{
    int segundos = config_.intervaloSegundos;
    if (segundos != 3 && segundos != 5 && segundos != 7) {
        segundos = 10;
        config_.intervaloSegundos = 10;
    }
    host_.Ampulheta(true);
    host_.Aguarda(segundos * 1000);
    host_.Ampulheta(false);
}

bool TrocaArquivos::ativa(int alvo)
{
    const Gerenciador& gerenciador = gerenciadores()[size_t(alvo)];
    selecionaPasta(alvo);
    if (!QFileInfo(platform::mapPath(gerenciador.pasta + u"Resp"_s)).isDir())
        return true;
    platform::removeFile(arquivoGerenciador(u"Resp\\Intpos.Sts"_s));
    const bool ativo = TEFGravaOperacao(u"ATV"_s);
    AguardaIntervaloTEF();
    if (ativo)
        return true;
    host_.Ampulheta(false);
    host_.HabilitaBotoesTEF();
    host_.MensagemSimples(gerenciador.mensagemAtivacao);
    try {
        const QString programa = platform::mapPath(gerenciador.programa);
        platform::startDetached(programa, {}, QFileInfo(programa).absolutePath());
        return true;
    } catch (const platform::Error&) {
        host_.Ampulheta(false);
        host_.HabilitaBotoesTEF();
        host_.MensagemSimples(u"Gerenciador Padrão NÃO foi ativado..."_s);
        return false;
    }
}

bool TrocaArquivos::TEFAtivaGerenciador()
{
    if (config_.biblioteca)
        return host_.VerificaGPTEFDLL();
    host_.Ampulheta(true);
    host_.DesabilitaBotoesTEF();
    bool ok = false;
    try {
        platform::makeFolder(platform::mapPath(pastaTrabalho.toString()));
        for (const Gerenciador& gerenciador : gerenciadores())
            platform::makeFolder(arquivoTrabalho(gerenciador.nome));
        ok = ativa(indice);
    } catch (const platform::Error& error) {
        host_.GravaLog(u"004 - ERRO TEF: "_s + error.message());
        ok = false;
    }
    host_.HabilitaBotoesTEF();
    host_.Ampulheta(false);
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
    if (!divergente[size_t(indice)])
        return TEFPedidoAutorizacaoCartao() && TEFConfirmaOperacao();
    // The answer to the last request is still awaited: no new request may take its place.
    const bool aprovado = TEFVerificaIntPos001(u"CRT"_s, ultimaIdentificacao[size_t(indice)]);
    // Its status may have come after its wait: the confirmation must read its own.
    try {
        platform::removeFile(arquivoGerenciador(u"RESP\\IntPos.Sts"_s));
    } catch (const platform::Error& error) {
        falha(u"TEFVendaCartao Retornado: "_s, error.message());
    }
    return aprovado && TEFConfirmaOperacao();
}

bool TrocaArquivos::TEFVendaCheque()
{
    return TEFPedidoAutorizacaoCheque() && TEFConfirmaOperacao();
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
    if (!TEFVerificaTEFTmp(true))
        return std::nullopt;
    QString nsu, valor, rede, status;
    try {
        for (const QString& linha : leLinhas(respostaPendente())) {
            const QString limpa = linha.trimmed();
            const QString chave = limpa.left(7);
            if (chave == u"012-000")
                nsu = TEFValorCampo(limpa, 11);
            else if (chave == u"003-000")
                valor = TEFValorCampo(limpa, 11);
            else if (chave == u"010-000")
                rede = TEFValorCampo(limpa, 11);
            else if (chave == u"009-000")
                status = TEFValorCampo(limpa, 11);
        }
    } catch (const platform::Error& error) {
        falha(u"TEFNaoConfirmaOperacao Retornado: "_s, error.message());
        return std::nullopt;
    }
    if (!rede.isEmpty() && !nsu.isEmpty()) {
        QString texto = u"Última transação TEF foi cancelada.\r\nRede: "_s + rede + u"\r\nNSU: "_s + nsu + u"\r\n"_s;
        if (!valor.isEmpty())
            texto += u"Valor: "_s +
                     platform::formatDecimal(
                         Currency::fromRaw(platform::parseInteger(valor).value_or(0) * (Currency::scale / 100)), 2);
        host_.MensagemSimples(texto);
    }
    if (status != u"0") {
        TEFConfirmaOperacao();
        return std::nullopt;
    }
    if (!TEFGravaOperacao(u"NCN"_s))
        return std::nullopt;
    return nsu;
}

bool TrocaArquivos::TEFCancelaCartao(const CartaoRegistrado& cartao, const QString& data, const QString& hora)
{
    if (!gerenciadorInstalado(cartao.gerenciador))
        return false;
    selecionaPasta(cartao.gerenciador);
    TEFLimpaCampos();
    campos[u"002-000"_s] = cartao.documento;
    campos[u"003-000"_s] = cartao.valor;
    campos[u"010-000"_s] = cartao.rede;
    campos[u"012-000"_s] = cartao.nsu;
    campos[u"022-000"_s] = data;
    campos[u"023-000"_s] = hora;
    if (!TEFAtivaGerenciador() || !TEFGravaOperacao(u"CNC"_s)) {
        // A refused cancellation leaves an answer only when it was approved with a voucher.
        return false;
    }
    // The cancellation's answer stays until its own CNF: confirm it before the next one reads it.
    selecionaPasta(cartao.gerenciador);
    return TEFGravaOperacao(u"CNF"_s);
}

bool TrocaArquivos::TEFVerificaArquivosPendentes()
{
    try {
        QStringList pastas = {pasta_};
        for (const Gerenciador& gerenciador : gerenciadores())
            pastas += gerenciador.pasta;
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
    return liquidaRespostaPendente();
}

std::optional<Pendencia> TrocaArquivos::liquidaRespostaPendente()
{
    if (!TEFVerificaTEFTmp(false))
        return std::nullopt;
    try {
        Pendencia pendencia;
        for (const QString& linha : leLinhas(respostaPendente())) {
            const QString limpa = linha.trimmed();
            if (limpa.startsWith(u"012-000"))
                pendencia.nsu = TEFValorCampo(limpa, 11);
            else if (limpa.startsWith(u"010-000"))
                pendencia.rede = TEFValorCampo(limpa, 11);
            else if (limpa.startsWith(u"000-000"))
                pendencia.operacao = TEFValorCampo(limpa, 11);
        }
        const auto registro = cartaoRegistrado(pendencia.nsu);
        if (registro && registro->gerenciador == indice && registro->cnfEnviado) {
            // Its CNF was written before the interruption: the manager may not have taken it.
            TEFLimpaCampos();
            pendencia.confirmada = TEFFechaOperacao();
            return pendencia;
        }
        TEFLimpaCampos();
        const auto desfeita = TEFNaoConfirmaOperacao();
        pendencia.desfeita = desfeita.has_value();
        return pendencia;
    } catch (const platform::Error& error) {
        falha(u"TEFVerificaOperacaoPendente. Retornado: "_s, error.message());
        return std::nullopt;
    }
}

// Vouchers, archive and temporary files.

bool TrocaArquivos::TEFConfirmaOperacao()
{
    if (!TEFVerificaTEFTmp(true))
        return false;
    try {
        QStringList comprovante;
        for (const QString& linha : leLinhas(respostaPendente())) {
            const QString limpa = linha.trimmed();
            if (limpa.startsWith(u"029"))
                comprovante += TEFRetiraAspas(TEFValorCampo(limpa, 11));
        }
        const QString imp = arquivoTrabalho(u"TEF.Imp"_s);
        if (comprovante.isEmpty())
            platform::removeFile(imp);
        else
            platform::writeFile(imp, textoArquivo(comprovante));
        return true;
    } catch (const platform::Error& error) {
        host_.GravaLog(u"004 - ERRO TEF: Erro na função TEFConfirmaOperacao "_s + error.message());
        return false;
    }
}

void TrocaArquivos::TEFArquivaResposta(const QString& copia)
{
    try {
        for (const int candidato : {int(TefDisc), int(TefDial), int(HiperTef)}) {
            const Gerenciador& gerenciador = gerenciadores()[size_t(candidato)];
            const QString resposta = platform::mapPath(gerenciador.pasta + u"Resp\\IntPos.001"_s);
            if (!existe(resposta))
                continue;
            const QString arquivo = pastaTrabalho.toString() + gerenciador.nome + u'\\';
            const QString datada = platform::mapPath(arquivo + carimbo() + u".TMP"_s);
            platform::copyFile(resposta, datada);
            QString numerada = platform::mapPath(arquivo + u"IntPos.010"_s);
            for (int n = 1; n <= 9; ++n) {
                const QString candidata = platform::mapPath(arquivo + u"IntPos."_s + platform::IntToStrZero(n, 3));
                if (!QFileInfo::exists(candidata)) {
                    numerada = candidata;
                    break;
                }
            }
            if (!QFileInfo::exists(numerada))
                platform::copyFile(datada, numerada, platform::IfExists::Refuse);
            if (!copia.isEmpty() && !QFileInfo::exists(platform::mapPath(copia + u".BAC"_s)))
                platform::copyFile(resposta, platform::mapPath(copia + u".BAC"_s), platform::IfExists::Refuse);
            return;
        }
    } catch (const platform::Error&) {
        // The archive is for the record only.
    }
}

void TrocaArquivos::MontarArquivoTEFMultiplos()
{
    const QString imp = arquivoTrabalho(u"TEF.Imp"_s);
    if (!existe(imp))
        return;
    try {
        const QByteArray comprovante = platform::readFile(imp);
        const QString nsu = nomeSeguro(campo(u"012-000"_s));
        if (!nsu.isEmpty())
            platform::copyFile(imp, arquivoTrabalho(nsu + u".TMP"_s));
        const QString multiplos = arquivoTrabalho(u"MULTIPLOS.TMP"_s);
        QByteArray todos = existe(multiplos) ? platform::readFile(multiplos) : QByteArray();
        todos += comprovante;
        platform::writeFile(multiplos, todos);
    } catch (const platform::Error& error) {
        host_.GravaLog(u"004 - ERRO TEF: Erro na função MontarArquivoTEFMultiplos: "_s + error.message());
    }
}

bool TrocaArquivos::imprimeComprovante(bool vendaCartao, int linhasTEF, Currency restante)
{
    arquivoCopia = pastaTrabalho.toString() + carimbo() + u".TMP"_s;
    const QString imp = arquivoTrabalho(u"TEF.Imp"_s);
    try {
        if (!QFileInfo::exists(imp))
            platform::writeFile(imp, {});
        platform::copyFile(imp, platform::mapPath(arquivoCopia));
        platform::copyFile(imp, platform::mapPath(arquivoCopia + u".BAC"_s));
    } catch (const platform::Error& error) {
        host_.GravaLog(u"004 - ERRO TEF: "_s + error.message());
    }
    TEFArquivaResposta(arquivoCopia);
    MontarArquivoTEFMultiplos();
    if (!restante.isZero())
        return true;
    if (linhasTEF > 1)
        arquivoCopia = pastaTrabalho.toString() + u"MULTIPLOS.TMP"_s;
    if (config_.viasComprovante != 1 && config_.viasComprovante != 2)
        config_.viasComprovante = 2;
    host_.Passo(u"Finalizando a Venda..."_s);
    if (linhasComprovante == 0) {
        host_.HabilitaBotoesTEF();
        return !vendaCartao || host_.VerificaVenda() == VerificacaoVenda::Segue;
    }
    if (vendaCartao && host_.VerificaVenda() != VerificacaoVenda::Segue)
        return false;
    host_.Passo(vendaCartao ? u"Imprimindo Comprovante de Crédito ou Débito..."_s
                            : u"Imprimindo Relatório Gerencial..."_s);
    QStringList linhas;
    try {
        const QString copia = platform::mapPath(arquivoCopia);
        if (!existe(copia))
            platform::copyFile(imp, copia);
        linhas = leLinhas(copia);
    } catch (const platform::Error& error) {
        host_.GravaLog(u"004 - ERRO TEF: "_s + error.message());
    }
    // The card voucher goes in blocks of 16 lines, at most 21 of them.
    if (vendaCartao && linhas.size() > 16 * 21)
        linhas = linhas.mid(0, 16 * 21);
    host_.Passo(u"Imprimindo Comprovante TEF..."_s);
    if (!host_.ImprimeComprovante(linhas, config_.viasComprovante))
        return false;
    TEFExcluirArquviosTemp();
    return true;
}

bool TrocaArquivos::TEFImprimeComprovante(bool vendaCartao, int linhasTEF, Currency restante)
{
    if (imprimeComprovante(vendaCartao, linhasTEF, restante))
        return true;
    host_.Ampulheta(false);
    host_.HabilitaBotoesTEF();
    if (!vendaCartao || host_.VerificaVenda() != VerificacaoVenda::TentaNovamente)
        return false;
    host_.DesabilitaBotoesTEF();
    return imprimeComprovante(vendaCartao, 1, {});
}

void TrocaArquivos::TEFExcluirArquviosTemp()
{
    try {
        apagaPadrao(platform::mapPath(pastaTrabalho.toString()), u"*.TMP"_s);
        for (const Gerenciador& gerenciador : gerenciadores()) {
            const QString pasta = arquivoTrabalho(gerenciador.nome);
            apagaPadrao(pasta, u"*.001"_s);
            apagaPadrao(pasta, u"*.tmp"_s);
            apagaPadrao(pasta, u"IntPos.*"_s);
        }
    } catch (const platform::Error& error) {
        host_.GravaLog(u"004 - ERRO TEF: Erro ao excluir arquivos temporários do TEF, TEFExcluirArquviosTemp - "_s +
                       error.message());
    }
}

void TrocaArquivos::apagaCopiaAnterior()
{
    if (arquivoCopia.isEmpty())
        return;
    try {
        platform::removeFile(platform::mapPath(arquivoCopia));
    } catch (const platform::Error& error) {
        host_.GravaLog(u"004 - ERRO TEF: "_s + error.message());
    }
}

// Our records of the approved cards: named so that the clean-up spares them.

namespace {

QString arquivoRegistro(const QString& nsu, int gerenciador)
{
    return TrocaArquivos::arquivoTrabalho(recordPrefix() + gerenciadores()[size_t(gerenciador)].nome + u'_' +
                                          nomeSeguro(nsu) + u".reg"_s);
}

void gravaRegistro(const CartaoRegistrado& cartao)
{
    const QStringList linhas = {u"000-000 = "_s + QString::number(cartao.gerenciador),
                                u"002-000 = "_s + cartao.documento,
                                u"003-000 = "_s + cartao.valor,
                                u"010-000 = "_s + cartao.rede,
                                u"012-000 = "_s + cartao.nsu,
                                u"022-000 = "_s + cartao.data,
                                u"023-000 = "_s + cartao.hora,
                                u"900-000 = "_s + (cartao.cnfEnviado ? u"S"_s : u"N"_s)};
    platform::writeFile(arquivoRegistro(cartao.nsu, cartao.gerenciador), textoArquivo(linhas));
}

} // namespace

void TrocaArquivos::registraCartao(const CartaoRegistrado& cartao)
{
    gravaRegistro(cartao);
}

void TrocaArquivos::marcaCnfEnviado(const QString& nsu, int gerenciador)
{
    for (CartaoRegistrado cartao : cartoesRegistrados()) {
        if (cartao.nsu == nsu && cartao.gerenciador == gerenciador) {
            cartao.cnfEnviado = true;
            gravaRegistro(cartao);
        }
    }
}

void TrocaArquivos::esqueceCartao(const QString& nsu, int gerenciador)
{
    platform::removeFile(arquivoRegistro(nsu, gerenciador));
}

Currency CartaoRegistrado::quantia() const
{
    const auto centavos = platform::parseInteger(valor.trimmed());
    return centavos ? Currency::fromRaw(*centavos * (Currency::scale / 100)) : Currency();
}

std::vector<CartaoRegistrado> TrocaArquivos::cartoesRegistrados()
{
    std::vector<CartaoRegistrado> cartoes;
    const QRegularExpression nome(QRegularExpression::wildcardToRegularExpression(recordPrefix() + u"*.reg"_s),
                                  QRegularExpression::CaseInsensitiveOption);
    for (const QFileInfo& entrada :
         QDir(platform::mapPath(pastaTrabalho.toString())).entryInfoList(QDir::Files, QDir::Name)) {
        if (!nome.match(entrada.fileName()).hasMatch())
            continue;
        CartaoRegistrado cartao;
        try {
            for (const QString& linha : leLinhas(entrada.absoluteFilePath())) {
                const QString chave = linha.left(7);
                const QString valor = TEFValorCampo(linha, 11);
                if (chave == u"000-000")
                    cartao.gerenciador = std::clamp(int(platform::parseInteger(valor).value_or(0)), 0, 2);
                else if (chave == u"002-000")
                    cartao.documento = valor;
                else if (chave == u"003-000")
                    cartao.valor = valor;
                else if (chave == u"010-000")
                    cartao.rede = valor;
                else if (chave == u"012-000")
                    cartao.nsu = valor;
                else if (chave == u"022-000")
                    cartao.data = valor;
                else if (chave == u"023-000")
                    cartao.hora = valor;
                else if (chave == u"900-000")
                    cartao.cnfEnviado = valor == u"S";
            }
        } catch (const platform::Error&) {
            continue;
        }
        cartoes.push_back(cartao);
    }
    return cartoes;
}

std::optional<CartaoRegistrado> TrocaArquivos::cartaoRegistrado(const QString& nsu) const
{
    for (const CartaoRegistrado& cartao : cartoesRegistrados()) {
        if (cartao.nsu == nsu && cartao.gerenciador == indice)
            return cartao;
    }
    return std::nullopt;
}

} // namespace tef::dialup
