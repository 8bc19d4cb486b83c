// Reads the exchange's files: a manager's answer, each "NNN-NNN = value" line trimmed, into one typed answer, its
// status file, and our own records' lines; and writes and removes those files for the exchange.
#include "tef/dialup/answer.h"

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/text.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace tef::dialup {
namespace {

/// A line's value from `posicao` (1-based) to its end, trimmed.
QString TEFValorCampo(const QString& linha, int posicao)
{
    return linha.mid(posicao - 1).trimmed();
}

/// Trimmed, less one leading and one trailing double quote.
QString TEFRetiraAspas(const QString& texto)
{
    QString limpo = texto.trimmed();
    if (limpo.startsWith(u'"'))
        limpo.remove(0, 1);
    if (limpo.endsWith(u'"'))
        limpo.chop(1);
    return limpo;
}

/// The key of a line already trimmed: its first seven characters, or three for 019, 020, 021 and 029.
QString chaveDaLinha(const QString& linha)
{
    const QString tres = linha.left(3);
    if (tres == u"019" || tres == u"020" || tres == u"021" || tres == u"029")
        return tres;
    return linha.left(7);
}

} // namespace

bool Resposta::responde(const QString& operacaoPedido) const
{
    return !vazia && primeira == u"000-000 = "_s + operacaoPedido;
}

bool Resposta::aprova() const
{
    return status == u"0" || status == u"P1";
}

bool Resposta::nadaAConfirmar() const
{
    return (status == u"0" && contagem == u"0") || !aprova();
}

bool Resposta::semNsu(const QString& operacaoPedido) const
{
    return operacaoPedido == u"CRT" && aprova() && nsu.isEmpty();
}

bool Resposta::consulta(bool tefDial) const
{
    return status == u"0" && (tipo == u"72" || tipo == u"70" || (tefDial && tipo == u"71"));
}

Resposta leResposta(const QStringList& linhas)
{
    Resposta r;
    r.vazia = linhas.isEmpty();
    if (r.vazia)
        return r;
    // The destination of each key of the answer; the others are read without effect.
    const std::pair<QStringView, QString Resposta::*> campos[] = {
        {u"000-000", &Resposta::operacao},
        {u"002-000", &Resposta::documento},
        {u"003-000", &Resposta::valor},
        {u"004-000", &Resposta::moeda},
        {u"005-000", &Resposta::cmc7},
        {u"006-000", &Resposta::tipoPessoa},
        {u"007-000", &Resposta::documentoPessoa},
        {u"008-000", &Resposta::dataCheque},
        {u"009-000", &Resposta::status},
        {u"010-000", &Resposta::rede},
        {u"011-000", &Resposta::tipo},
        {u"012-000", &Resposta::nsu},
        {u"013-000", &Resposta::autorizacao},
        {u"017-000", &Resposta::tipoFinanciamento},
        {u"018-000", &Resposta::parcelas},
        {u"022-000", &Resposta::data},
        {u"023-000", &Resposta::hora},
        {u"027-000", &Resposta::controle},
        {u"028-000", &Resposta::contagem},
        {u"030-000", &Resposta::textoOperador},
        {u"033-000", &Resposta::banco},
        {u"034-000", &Resposta::agencia},
        {u"035-000", &Resposta::digitoAgencia},
        {u"036-000", &Resposta::conta},
        {u"037-000", &Resposta::digitoConta},
        {u"038-000", &Resposta::numeroCheque},
        {u"039-000", &Resposta::digitoCheque},
        {u"040-000", &Resposta::administradora},
        {u"707-000", &Resposta::valorOriginal},
        {u"708-000", &Resposta::troco},
        {u"709-000", &Resposta::desconto},
    };
    r.primeira = linhas[0].trimmed();
    if (linhas.size() > 1 && linhas[1].trimmed().startsWith(u"001-000"))
        r.identificacao = TEFValorCampo(linhas[1].trimmed(), 11);
    for (const QString& bruta : linhas) {
        const QString linha = bruta.trimmed();
        const QString chave = chaveDaLinha(linha);
        const QString valor = TEFValorCampo(linha, 11);
        if (chave == u"029") {
            r.comprovante += TEFRetiraAspas(valor);
            continue;
        }
        for (const auto& [nome, membro] : campos) {
            if (chave == nome) {
                r.*membro = valor;
                break;
            }
        }
    }
    r.linhasComprovante = int(platform::parseInteger(r.contagem).value_or(0));
    return r;
}

bool Status::confirma(const QString& operacao, qint64 identificacaoPedido) const
{
    return !vazio && primeira == u"000-000 = "_s + operacao &&
           (!identificacao || *identificacao == QString::number(identificacaoPedido));
}

Status leStatus(const QStringList& linhas)
{
    Status status;
    status.vazio = linhas.isEmpty();
    if (status.vazio)
        return status;
    status.primeira = linhas[0].trimmed();
    if (linhas.size() > 1 && linhas[1].trimmed().startsWith(u"001-000"))
        status.identificacao = TEFValorCampo(linhas[1].trimmed(), 11);
    return status;
}

QString valorDe(const QStringList& linhas, QStringView chave)
{
    QString valor;
    for (const QString& linha : linhas) {
        const QString limpa = linha.trimmed();
        if (limpa.left(7) == chave)
            valor = TEFValorCampo(limpa, 11);
    }
    return valor;
}

QStringList linhasDe(const QByteArray& bytes)
{
    QStringList linhas;
    const QString texto = platform::decode(bytes, platform::CodePage::Windows1252);
    for (QString linha : texto.split(u'\n')) {
        if (linha.endsWith(u'\r'))
            linha.chop(1);
        linhas += linha;
    }
    while (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

QStringList leLinhas(const QString& mapeado)
{
    return linhasDe(platform::readFile(mapeado));
}

QByteArray textoArquivo(const QStringList& linhas)
{
    QString texto;
    for (const QString& linha : linhas)
        texto += linha + u"\r\n"_s;
    return platform::encode(texto, platform::CodePage::Windows1252);
}

bool existe(const QString& mapeado)
{
    return QFileInfo(mapeado).isFile();
}

void apagaPadrao(const QString& pasta, const QString& padrao)
{
    const QRegularExpression nome(QRegularExpression::wildcardToRegularExpression(padrao),
                                  QRegularExpression::CaseInsensitiveOption);
    for (const QFileInfo& entrada : QDir(pasta).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (nome.match(entrada.fileName()).hasMatch())
            platform::removeFile(entrada.absoluteFilePath());
    }
}

QString nomeSeguro(const QString& texto)
{
    QString seguro;
    for (const QChar c : texto) {
        if (c.unicode() < 0x80 && c.isLetterOrNumber())
            seguro += c;
    }
    return seguro;
}

} // namespace tef::dialup
