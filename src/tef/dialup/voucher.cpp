// The vouchers built from the managers' answers, the several cards' file, the archive of the answers and the
// clean-up of the working files.
#include "platform/files.h"
#include "platform/number_format.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "tef/dialup/exchange.h"

#include <QFileInfo>

namespace tef::dialup {

bool TrocaArquivos::TEFConfirmaOperacao()
{
    // Takes the pending answer if none is held yet, and warns the operator when there is none. The
    // lines then come from resposta_ and not from the manager's file.
    if (!tomaPendente(true))
        return false;
    try {
        // From the answer as first read, whatever the manager has made of its file since.
        const QStringList& comprovante = resposta_.comprovante;
        const QString imp = arquivoTrabalho(u"TEF.Imp"_s);
        // An answer without a voucher removes TEF.Imp, otherwise the previous operation's voucher
        // would be printed for this one.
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
        // The held card's manager; with none held, the first that holds an answer.
        const std::vector<int> candidatos =
            retido_ ? std::vector<int>{*retido_} : std::vector<int>{int(TefDisc), int(TefDial), int(HiperTef)};
        // Only the first candidate whose answer exists is archived; the return at the end of the
        // loop body leaves the rest alone.
        for (const int candidato : candidatos) {
            const Gerenciador& gerenciador = gerenciadores()[size_t(candidato)];
            const QString resposta = platform::mapPath(gerenciador.pasta + u"Resp\\IntPos.001"_s);
            if (!existe(resposta))
                continue;
            const QString arquivo = pastaTrabalho.toString() + gerenciador.nome + u'\\';
            // The dated copy is made first and the numbered one is taken from it, so the two agree
            // even if the manager changes its file in between.
            const QString datada = platform::mapPath(arquivo + carimbo() + u".TMP"_s);
            platform::copyFile(resposta, datada);
            // The name used when 001 to 009 are all taken. With 001 and 002 present the loop picks
            // 003. If 010 exists too, no numbered copy is made and the dated one remains.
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
            // An existing .BAC is kept. When imprimeComprovante has managed to write its own from
            // TEF.Imp, that one stays.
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
        // Without an NSU there is no name for the card's own copy, so only the gathered file
        // receives the voucher.
        const QString nsu = nomeSeguro(resposta_.nsu);
        if (!nsu.isEmpty())
            platform::copyFile(imp, arquivoTrabalho(nsu + u".TMP"_s));
        const QString multiplos = arquivoTrabalho(u"MULTIPLOS.TMP"_s);
        // The file is read whole and written back with the new voucher at its end, so the cards
        // stand in the order of their payment. Each call appends, so calling twice for one card
        // would print it twice.
        QByteArray todos = existe(multiplos) ? platform::readFile(multiplos) : QByteArray();
        todos += comprovante;
        platform::writeFile(multiplos, todos);
    } catch (const platform::Error& error) {
        host_.GravaLog(u"004 - ERRO TEF: Erro na função MontarArquivoTEFMultiplos: "_s + error.message());
    }
}

bool TrocaArquivos::imprimeComprovante(bool vendaCartao, int linhasTEF, Currency restante)
{
    // Set before the copying because the later steps, the retry and the clean-up all find the copy
    // through this member. It holds the unmapped path and is mapped at each use.
    arquivoCopia = pastaTrabalho.toString() + carimbo() + u".TMP"_s;
    const QString imp = arquivoTrabalho(u"TEF.Imp"_s);
    try {
        // An operation without a voucher gets an empty TEF.Imp, so that the copies below have a
        // source.
        if (!QFileInfo::exists(imp))
            platform::writeFile(imp, {});
        platform::copyFile(imp, platform::mapPath(arquivoCopia));
        platform::copyFile(imp, platform::mapPath(arquivoCopia + u".BAC"_s));
    } catch (const platform::Error& error) {
        host_.GravaLog(u"004 - ERRO TEF: "_s + error.message());
    }
    TEFArquivaResposta(arquivoCopia);
    MontarArquivoTEFMultiplos();
    // While part of the sale is still unpaid nothing is printed. The voucher already sits in
    // MULTIPLOS.TMP and goes out with the last card's.
    if (!restante.isZero())
        return true;
    // From here on the retry prints the gathered file too, since imprimeCopia reads whatever
    // arquivoCopia names.
    if (linhasTEF > 1)
        arquivoCopia = pastaTrabalho.toString() + u"MULTIPLOS.TMP"_s;
    return imprimeCopia(vendaCartao);
}

bool TrocaArquivos::imprimeCopia(bool vendaCartao)
{
    const QString imp = arquivoTrabalho(u"TEF.Imp"_s);
    // Any setting other than one or two copies is replaced by two, in the configuration itself.
    if (config_.viasComprovante != 1 && config_.viasComprovante != 2)
        config_.viasComprovante = 2;
    host_.Passo(u"Finalizando a Venda..."_s);
    // Without voucher lines nothing prints, and nothing can fail to.
    if (linhasComprovante_ == 0)
        return true;
    host_.Passo(resposta_.operacao == u"CRT" ? u"Imprimindo Comprovante de Crédito ou Débito..."_s
                                             : u"Imprimindo Relatório Gerencial..."_s);
    QStringList linhas;
    try {
        const QString copia = platform::mapPath(arquivoCopia);
        // The copy may be missing because its writing failed earlier; it is made again from
        // TEF.Imp.
        if (!existe(copia))
            platform::copyFile(imp, copia);
        linhas = leLinhas(copia);
    } catch (const platform::Error& error) {
        host_.GravaLog(u"004 - ERRO TEF: "_s + error.message());
    }
    // The card voucher goes in blocks of 16 lines, at most 21 of them.
    if (vendaCartao && linhas.size() > 16 * 21)
        linhas = linhas.mid(0, 16 * 21);
    const bool impresso = host_.ImprimeComprovante(linhas, config_.viasComprovante);
    host_.Passo(u"Imprimindo Comprovante TEF..."_s);
    // The working files stay after a failed print, because another attempt reads its lines from
    // them.
    if (!impresso)
        return false;
    TEFExcluirArquviosTemp();
    return true;
}

bool TrocaArquivos::TEFImprimeComprovante(bool vendaCartao, int linhasTEF, Currency restante)
{
    if (imprimeComprovante(vendaCartao, linhasTEF, restante))
        return true;
    // A card's voucher that did not print is printed again for as long as the operator asks, with the vouchers of
    // the sale's other cards that it gathered: they were archived and gathered once.
    while (vendaCartao && host_.TentaImprimirNovamente()) {
        if (imprimeCopia(vendaCartao))
            return true;
    }
    // Reached when the operator gives up, or at once after a failed print that is not a card
    // sale's.
    return false;
}

void TrocaArquivos::TEFExcluirArquviosTemp()
{
    try {
        // This takes the dated copies, the cards' own copies and MULTIPLOS.TMP. TEF.Imp and the
        // .reg and .req records do not match the pattern and survive.
        apagaPadrao(platform::mapPath(pastaTrabalho.toString()), u"*.TMP"_s);
        for (const Gerenciador& gerenciador : gerenciadores()) {
            const QString pasta = arquivoTrabalho(gerenciador.nome);
            apagaPadrao(pasta, u"*.001"_s);
            apagaPadrao(pasta, u"*.tmp"_s);
            // The numbered archive copies go as well, so the next answer archived starts again at
            // IntPos.001.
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

} // namespace tef::dialup
