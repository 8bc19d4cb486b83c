// The three managers: their table, whether each is installed, the activation of one, and the identification counter
// that numbers their requests.
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/text.h"
#include "tef/dialup/exchange.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace tef::dialup {
namespace {

/// The counter file's one record: a 32-bit little-endian integer.
quint32 valorDoContador(const QByteArray& lido)
{
    quint32 valor = 0;
    // The first byte read is the lowest: 01 02 00 00 gives 0x0201, which is 513. A short or empty
    // read leaves the missing bytes at zero, so an empty file counts as 0. Callers pass at most
    // four bytes, which keeps the shift below 32.
    for (int i = 0; i < lido.size(); ++i)
        valor |= quint32(quint8(lido[i])) << (8 * i);
    return valor;
}

} // namespace

const std::array<Gerenciador, 3>& gerenciadores()
{
    // A row's position is the manager's index. TefDial, TefDisc and HiperTef serve as subscripts
    // here, and card records store the same number on disk, so reordering the rows would tie
    // existing records to another manager.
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
    // Only the folder is tested, not the program inside it. The index must be 0 to 2, because the
    // array subscript checks nothing.
    return QFileInfo(platform::mapPath(gerenciadores()[size_t(indice)].pasta)).isDir();
}

bool algumGerenciadorInstalado()
{
    return gerenciadorInstalado(TefDial) || gerenciadorInstalado(TefDisc) || gerenciadorInstalado(HiperTef);
}

bool TrocaArquivos::TEFVerificaTEFParam()
{
    const QString contador = arquivoTrabalho(u"TEFParam.dat"_s);
    try {
        // Only a missing counter is created, with four zero bytes, so the first number issued from
        // it is 1. An existing one is left as it stands.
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
    // The failure was already reported through falha there, so the empty result is enough here.
    if (!TEFVerificaTEFParam())
        return std::nullopt;
    const QString contador = arquivoTrabalho(u"TEFParam.dat"_s);
    QFile arquivo(contador);
    if (!arquivo.open(QIODevice::ReadWrite)) {
        falha(u"TEFProximoNSU. Retornado: "_s, arquivo.errorString());
        return std::nullopt;
    }
    // The sum is unsigned and wraps: after 0xFFFFFFFF comes 0.
    const quint32 valor = valorDoContador(arquivo.read(4)) + 1;
    QByteArray escrito(4, '\0');
    // Lowest byte first, the order in which valorDoContador reads it: 258 is written as 02 01 00
    // 00.
    for (int i = 0; i < 4; ++i)
        escrito[i] = char((valor >> (8 * i)) & 0xff);
    // In place and synced: after a power cut the next request must not reuse an identification.
    if (!arquivo.seek(0) || arquivo.write(escrito) != 4 || !arquivo.flush() || ::fsync(arquivo.handle()) != 0) {
        falha(u"TEFProximoNSU. Retornado: "_s, arquivo.errorString());
        return std::nullopt;
    }
    return qint64(qint32(valor));
}

std::optional<qint64> TrocaArquivos::identificacaoDaOperacao()
{
    // Managers without avancaContador reuse the number the counter already holds. For them a file
    // that cannot be opened gives 0, not an empty result.
    if (gerenciadores()[size_t(indice)].avancaContador)
        return TEFProximoNSU();
    // The last identification of any manager's request, in this process or before a restart: the counter's.
    qint64 identificacao = 0;
    QFile arquivo(arquivoTrabalho(u"TEFParam.dat"_s));
    if (arquivo.open(QIODevice::ReadOnly))
        identificacao = qint32(valorDoContador(arquivo.read(4)));
    return identificacao;
}

void TrocaArquivos::AguardaIntervaloTEF()
{
    int segundos = config_.intervaloSegundos;
    // Only 3, 5 and 7 seconds are accepted. Anything else, such as 4 or 0, becomes 10 and is
    // stored back in the configuration, so the wait is then 10000 ms.
    if (segundos != 3 && segundos != 5 && segundos != 7) {
        segundos = 10;
        config_.intervaloSegundos = 10;
    }
    host_.Aguarda(segundos * 1000);
}

bool TrocaArquivos::ativa(int alvo)
{
    const Gerenciador& gerenciador = gerenciadores()[size_t(alvo)];
    selecionaPasta(alvo);
    // A manager without a Resp folder counts as active and no ATV is written. Its folder has been
    // selected by then all the same.
    if (!QFileInfo(platform::mapPath(gerenciador.pasta + u"Resp"_s)).isDir())
        return true;
    // Removed before the ATV is written, so that a status left by an earlier request is not there
    // to be read as this one's.
    platform::removeFile(arquivoGerenciador(u"Resp\\Intpos.Sts"_s));
    const bool ativo = TEFGravaOperacao(u"ATV"_s);
    // The interval is waited out whether or not the ATV succeeded.
    AguardaIntervaloTEF();
    if (ativo)
        return true;
    host_.MensagemSimples(gerenciador.mensagemAtivacao);
    try {
        const QString programa = platform::mapPath(gerenciador.programa);
        // The program starts in its own folder and runs on independently. True here means that the
        // start raised no error, not that the manager has answered.
        platform::startDetached(programa, {}, QFileInfo(programa).absolutePath());
        return true;
    } catch (const platform::Error&) {
        host_.MensagemSimples(u"Gerenciador Padrão NÃO foi ativado..."_s);
        return false;
    }
}

bool TrocaArquivos::TEFAtivaGerenciador()
{
    if (config_.biblioteca)
        return host_.VerificaGPTEFDLL();
    bool ok = false;
    try {
        platform::makeFolder(platform::mapPath(pastaTrabalho.toString()));
        for (const Gerenciador& gerenciador : gerenciadores())
            platform::makeFolder(arquivoTrabalho(gerenciador.nome));
        // An earlier card request is settled before the ATV goes out; if that fails, ativa is not
        // called and the activation fails.
        ok = liquidaPedidoAnterior() && ativa(indice);
    } catch (const platform::Error& error) {
        host_.GravaLog(u"004 - ERRO TEF: "_s + error.message());
        ok = false;
    }
    return ok;
}

} // namespace tef::dialup
