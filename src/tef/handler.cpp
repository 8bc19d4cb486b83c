/*
 * Gives the handlers of the card component their common base: logging, payment checks, report
 * printing and the settling of transactions left pending. Each answer is held in Resp and can be
 * saved as a numbered backup file, which stands for a transaction not yet settled.
 * ImprimirRelatorio writes that backup before printing when so configured, and the result of the
 * printing decides between CNF and NCN. TratarTransacoesPendentes later reads the backups that
 * remain, groups them by document and lets the host choose to confirm, undo or keep each group.
 * Confirming and undoing both load the saved answer into Resp before each request, so Resp does
 * not keep its earlier content across them.
 */
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "tef/component.h"

#include <QFileInfo>

namespace tef {
namespace {

// The total number of calls that tentar makes, the first one included.
constexpr int tentativas = 3;

QString descricao(const TPdvTEFDResp& resposta)
{
    return u"NSU: %1 Valor: %2"_s.arg(resposta.NSU.trimmed(), platform::formatDecimal(resposta.ValorTotal));
}

} // namespace

// The counter starts at the seconds elapsed since midnight, so a start at 10:00:00 gives 36000. A
// restart later on the same day therefore begins at a higher number than the earlier start did.
TPdvTEFDClass::TPdvTEFDClass(TPdvTEFD& owner, QString nome, int gp)
    : owner_(owner), contador_(owner.clock().now().time().msecsSinceStartOfDay() / 1000), nome_(std::move(nome)),
      gp_(gp)
{
}

void TPdvTEFDClass::DesInicializar()
{
    inicializado_ = false;
    GravaLog(nome_ + u" DesInicializado"_s);
}

void TPdvTEFDClass::GravaLog(const QString& texto) const
{
    // The host receives every text; the file gets it only when ArqLOG is set.
    owner_.host().GravaLog(texto);
    if (ArqLOG.isEmpty())
        return;
    const QString linha = u"-- "_s + owner_.clock().now().format(u"dd/mm hh:nn:ss:zzz") + u" - "_s + texto + u"\r\n"_s;
    try {
        log_.append(ArqLOG, platform::encode(linha, platform::CodePage::Windows1252));
    } catch (const platform::Error&) {
        // A log that cannot be written must not stop a card payment.
    }
}

void TPdvTEFDClass::VerificarInicializado() const
{
    if (!inicializado_)
        throw EPdvTEFDGPNaoInicializado(u"Gerenciador Padrão: %1 não foi inicializado"_s.arg(nome_));
}

void TPdvTEFDClass::apagar(const QString& arquivo) const
{
    if (arquivo.isEmpty())
        return;
    try {
        platform::removeFile(arquivo);
    } catch (const platform::Error&) {
    }
    // Success is judged by the file being gone, not by the removal's own result. A file that was
    // already absent passes, and one that remains raises EPdvTEFArquivo, which tentar can retry.
    if (QFileInfo::exists(arquivo))
        throw EPdvTEFArquivo(u"Erro ao apagar o arquivo:\r\n"_s + arquivo);
}

QString TPdvTEFDClass::CopiarResposta()
{
    const QString pasta = owner_.PathBackup();
    QString arquivo;
    // Takes the first free number, starting at 001, so a gap left by a settled transaction is
    // filled again. With 001 and 003 present the new file is 002.
    for (int numero = 1;; ++numero) {
        arquivo = QDir(pasta).filePath(u"Pdv_%1_%2.tef"_s.arg(nome_, platform::IntToStrZero(numero, 3)));
        if (!QFileInfo::exists(arquivo))
            break;
    }
    GravaLog(nome_ + u" CopiarResposta: "_s + Resp.Cabecalho + u" - "_s + QString::number(Resp.Identificador) +
             u" Arq: "_s + arquivo);
    Resp.Conteudo.gravar(arquivo);
    // ImprimirRelatorio relies on this path to know that a backup exists and to find it after
    // printing.
    Resp.ArqBackup = arquivo.trimmed();
    return Resp.ArqBackup;
}

QStringList TPdvTEFDClass::ArquivosBackup() const
{
    const QDir pasta(owner_.PathBackup());
    QStringList arquivos;
    // The handler's name in the pattern keeps out backups saved under other names. The zero-padded
    // numbers make the name order follow the numeric order.
    for (const QString& nome : pasta.entryList({u"Pdv_%1_*.tef"_s.arg(nome_)}, QDir::Files, QDir::Name))
        arquivos += pasta.filePath(nome);
    return arquivos;
}

void TPdvTEFDClass::VerificarValorPagamento(Currency valor)
{
    // Tested after rounding, so a positive amount that rounds to zero is refused as well.
    if (!platform::Arredonda(valor).isPositive())
        throw EPdvTEFDErro(u"Valor inválido"_s);
    const QChar estado = owner_.EstadoECF();
    if (estado != u'N' && estado != u'P' && estado != u'V')
        throw EPdvTEFDErro(u"ECF deve estar em Estado de \"Venda\", \"Pagamento\" ou \"Não Fiscal\""_s);
    TPdvTEFDRespostasPendentes& pendentes = owner_.RespostasPendentes();
    // Refreshed from the printer's totals before SaldoRestante is asked, so that the limit below
    // rests on the sale as it is now.
    pendentes.SaldoAPagar =
        owner_.InfoECFNumero(TPdvTEFDInfoECF::ineSubTotal) - owner_.InfoECFNumero(TPdvTEFDInfoECF::ineTotalAPagar);
    const Currency saldo = pendentes.SaldoRestante();
    if (owner_.TrocoMaximo.isPositive()) {
        // With 50.00 left to pay and 20.00 of change allowed, 70.01 still passes because the
        // excess is not above one cent, while 70.02 is refused. Without change allowed there is no
        // such tolerance, and 50.01 is refused.
        if (valor - (saldo + owner_.TrocoMaximo) > 0.01_brl)
            throw EPdvTEFDErro(u"Operação TEF permite Troco Máximo de R$ "_s +
                               platform::formatNumber(owner_.TrocoMaximo, u"0.00"));
    } else if (valor > saldo) {
        throw EPdvTEFDErro(u"Operação TEF deve ser limitada ao Saldo restante a Pagar"_s);
    }
    const int maximo = owner_.NumeroMaximoCartoes();
    // A maximum of zero means no limit. With a maximum of 3, three answers already pending refuse
    // the fourth payment.
    if (owner_.MultiplosCartoes() && maximo > 0 && static_cast<int>(pendentes.size()) >= maximo)
        throw EPdvTEFDErro(u"Multiplos Cartões Limitado a %1 operações."_s.arg(maximo));
}

void TPdvTEFDClass::imprimirViasGerencial()
{
    using enum TPdvTEFDOperacaoMensagem;
    bool abriu = false;
    for (int via = 1; via <= NumVias; ++via) {
        // Copy 1 uses the first image and each later one the second, so with NumVias at 3 the
        // second image is printed twice.
        const QStringList& imagem = via == 1 ? Resp.ImagemComprovante1aVia : Resp.ImagemComprovante2aVia;
        if (imagem.isEmpty())
            continue;
        // The report is opened at the first copy that has lines, which need not be copy 1. Opening
        // it again for a later copy would split the report, so later copies only advance the paper
        // and show the message.
        if (!abriu) {
            owner_.ComandarECF(TPdvTEFDOperacaoECF::opeAbreGerencial);
            abriu = true;
        } else {
            owner_.ComandarECF(TPdvTEFDOperacaoECF::opePulaLinhas);
            owner_.DoExibeMsg(opmDestaqueVia, u"Destaque a %1ª Via"_s.arg(via));
        }
        owner_.ECFImprimeVia(TPdvTEFDTipoRelatorio::trGerencial, via, imagem);
    }
    owner_.ComandarECF(TPdvTEFDOperacaoECF::opeFechaGerencial);
}

bool TPdvTEFDClass::tentarImprimirRelatorio()
{
    using enum TPdvTEFDOperacaoMensagem;
    for (;;) {
        bool mostrou = false;
        try {
            // The printer must be in state L before a report can start. On a retry this also
            // clears what the failed attempt left open.
            if (const QChar estado = owner_.EstadoECF(); estado != u'L')
                owner_.LiberarECF(estado, TPdvTEFD::CupomAberto::Cancelar);
            const DateTime inicio = owner_.clock().now();
            if (!Resp.TextoOperador.isEmpty())
                owner_.DoExibeMsg(opmExibirMsgOperador, Resp.TextoOperador);
            if (!Resp.TextoCliente.isEmpty())
                owner_.DoExibeMsg(opmExibirMsgCliente, Resp.TextoCliente);
            mostrou = !Resp.TextoOperador.isEmpty() || !Resp.TextoCliente.isEmpty();
            imprimirViasGerencial();
            // The messages stay up for more than four seconds counted from before they were shown,
            // printing time included. A report that took three seconds is followed by about one
            // more second of waiting.
            while (mostrou && owner_.clock().now() - inicio <= std::chrono::seconds(4))
                owner_.dormir();
        } catch (const EPdvTEFDECF&) {
            // The messages are taken down before the question is asked. A yes starts the whole
            // report again from its first copy; a no returns false, which leads the caller to undo
            // the transaction.
            if (mostrou) {
                owner_.DoExibeMsg(opmRemoverMsgOperador, {});
                owner_.DoExibeMsg(opmRemoverMsgCliente, {});
            }
            if (owner_.DoExibeMsg(opmYesNo, u"Erro na impressão.\r\nDeseja tentar novamente ?"_s) == mrYes)
                continue;
            return false;
        }
        if (mostrou) {
            owner_.DoExibeMsg(opmRemoverMsgOperador, {});
            owner_.DoExibeMsg(opmRemoverMsgCliente, {});
        }
        return true;
    }
}

void TPdvTEFDClass::ImprimirRelatorio()
{
    if (!Resp.TemComprovante)
        return;
    VerificarRequisicaoIniciada();
    GravaLog(nome_ + u" ImprimirRelatorio: "_s + Resp.Cabecalho);
    // The backup is written before the printer is touched, so an interruption during printing
    // leaves a file that TratarTransacoesPendentes can find.
    if (CopiarAntesDeImprimir)
        CopiarResposta();
    // The earlier state is kept and put back at the end, so input that the caller had already
    // locked stays locked.
    const bool bloqueados = owner_.MouseTecladoBloqueados();
    owner_.BloquearMouseTeclado(true);
    const bool impresso = tentarImprimirRelatorio();
    while (!Resp.ArqBackup.isEmpty() && QFileInfo::exists(Resp.ArqBackup)) {
        try {
            if (impresso)
                CNF(Resp.Rede, Resp.NSU, Resp.DocumentoVinculado, Resp.Finalizacao);
            else
                NCN(Resp.Rede, Resp.NSU, Resp.DocumentoVinculado, Resp.ValorTotal, Resp.Finalizacao);
        } catch (const EPdvTEFErro&) {
        }
        apagar(Resp.ArqBackup);
    }
    owner_.BloquearMouseTeclado(bloqueados);
    // Raised last, after the transaction was dealt with and the input state restored.
    if (!impresso)
        throw EPdvTEFDECF(u"Impressão de Relatório Falhou"_s);
}

// Runs the step up to three times and returns true at the first run that raises nothing. Each
// retry repeats the step from its start, so a step must bear being run again after a partial
// success. Only EPdvTEFErro and its descendants are retried; other exceptions pass through. The
// last failure is logged and shown, and gives false.
bool TPdvTEFDClass::tentar(const TPdvTEFDResp& resposta, const std::function<void()>& passo)
{
    for (int tentativa = 1;; ++tentativa) {
        try {
            passo();
            return true;
        } catch (const EPdvTEFErro& error) {
            if (tentativa < tentativas)
                continue;
            const QString texto = u"Não foi possível concluir a transação TEF pendente. %1\r\n%2\r\nO arquivo de "
                                  u"backup foi mantido."_s.arg(descricao(resposta), error.message());
            GravaLog(texto);
            owner_.DoExibeMsg(TPdvTEFDOperacaoMensagem::opmOK, texto);
            return false;
        }
    }
}

void TPdvTEFDClass::TratarTransacoesPendentes()
{
    // The cards of one document are settled together: the library finishes a document at once.
    std::vector<std::pair<TPdvTEFDocumentoPendente, QStringList>> documentos;
    for (const QString& arquivo : ArquivosBackup()) {
        TPdvTEFDResp resposta;
        try {
            // A backup that cannot be read is logged and left on disk. It belongs to no group, so
            // the host is not asked about it.
            resposta.LeArquivo(arquivo, owner_.clock().today().date());
        } catch (const EPdvTEFErro& error) {
            GravaLog(error.message());
            continue;
        }
        const QString documento = resposta.DocumentoVinculado.trimmed();
        // Groups keep the order in which their documents first appear. Files for documents 7, 8
        // and 7 give two groups, the first with two files. Answers with an empty document number
        // share one group.
        auto grupo = std::find_if(documentos.begin(), documentos.end(),
                                  [&](const auto& d) { return d.first.documento == documento; });
        if (grupo == documentos.end())
            grupo = documentos.insert(documentos.end(), {TPdvTEFDocumentoPendente{documento, {}}, {}});
        grupo->first.cartoes.push_back({resposta.NSU.trimmed(), resposta.ValorRequisitado, resposta.CNFEnviado});
        grupo->second += arquivo;
    }
    for (const auto& [pendente, arquivos] : documentos) {
        switch (owner_.host().DestinoPendente(pendente)) {
        case TPdvTEFDDestino::Confirmar:
            ConfirmarBackupsPendentes(arquivos);
            break;
        case TPdvTEFDDestino::Desfazer:
            CancelarTransacoesPendentesClass(arquivos);
            break;
        // The backups are left untouched, so the next run offers the same document to the host
        // again.
        case TPdvTEFDDestino::Manter:
            GravaLog(Nome() + u" Mantidas as transações pendentes do documento "_s + pendente.documento);
            break;
        }
    }
}

void TPdvTEFDClass::ConfirmarBackupsPendentes(const QStringList& arquivos)
{
    TPdvTEFDRespostasPendentes& pendentes = owner_.RespostasPendentes();
    pendentes.itens.clear();
    QString nsus;
    for (const QString& arquivo : arquivos) {
        if (!QFileInfo::exists(arquivo))
            continue;
        try {
            Resp.LeArquivo(arquivo, owner_.clock().today().date());
        } catch (const EPdvTEFErro&) {
            continue;
        }
        // Copied because Resp may change while the request runs. The step restores it from this
        // copy on every attempt.
        const TPdvTEFDResp resposta = Resp;
        if (!tentar(resposta, [&] {
                Resp = resposta;
                CNF(resposta.Rede, resposta.NSU, resposta.DocumentoVinculado, resposta.Finalizacao);
                // The backup goes only after CNF has returned without an error. Should the
                // deletion fail, the retry sends the CNF again too.
                apagar(arquivo);
            }))
            continue;
        // Only answers whose confirmation and deletion both succeeded are passed to the host and
        // counted for the message.
        pendentes.itens.push_back(resposta);
        if (!resposta.NSU.trimmed().isEmpty())
            nsus += u"NSU: "_s + resposta.NSU.trimmed() + u"\r\n"_s;
    }
    if (!pendentes.empty())
        owner_.host().DepoisConfirmarTransacoes(pendentes.itens);
    // Remembered before the list is emptied: with nothing confirmed, the operator gets no message.
    const bool houve = !pendentes.empty();
    pendentes.itens.clear();
    if (houve)
        owner_.DoExibeMsg(TPdvTEFDOperacaoMensagem::opmOK,
                          u"Transação TEF efetuada.\r\nFavor reimprimir último Cupom.\r\n%1\r\n(Para Cielo utilizar "
                          u"os 6 últimos dígitos.)"_s.arg(nsus));
}

void TPdvTEFDClass::CancelarTransacoesPendentesClass(const QStringList& arquivos)
{
    GravaLog(nome_ + u" CancelarTransacoesPendentesClass "_s);
    // Administrative and unconfirmed ones first, confirmed payments last.
    std::vector<std::pair<TPdvTEFDResp, QString>> lidos;
    for (const QString& arquivo : arquivos) {
        TPdvTEFDResp resposta;
        try {
            resposta.LeArquivo(arquivo, owner_.clock().today().date());
        } catch (const EPdvTEFErro&) {
            continue;
        }
        lidos.emplace_back(std::move(resposta), arquivo);
    }
    // The order within each part is kept. A confirmed CRT, an ADM and an unconfirmed CRT become
    // the ADM, the unconfirmed CRT and then the confirmed one.
    std::stable_partition(lidos.begin(), lidos.end(), [](const auto& lido) {
        return u"CNC,ADM"_s.contains(lido.first.Cabecalho) || !lido.first.CNFEnviado;
    });

    // Documents whose NCN has gone through. One NCN serves all the unconfirmed cards of a
    // document: with two cards on document 15 the first sends it, and the second only has its
    // backup removed.
    QStringList desfeitos;
    for (auto& [resposta, arquivo] : lidos) {
        if (!QFileInfo::exists(arquivo))
            continue;
        // A CHQ answer is undone by NCN even when its CNF was sent; the other confirmed ones need
        // a cancellation of their own.
        const bool confirmada = resposta.CNFEnviado && resposta.Cabecalho != u"CHQ";
        const QString documento = resposta.DocumentoVinculado.trimmed();
        // The host is told of every confirmed transaction, but of unconfirmed ones only until
        // their document has been undone.
        if (confirmada || !desfeitos.contains(documento)) {
            // A failure in the host's own handling must not stop the undoing, so whatever standard
            // exception it raises is dropped.
            try {
                owner_.host().AntesCancelarTransacao(resposta);
            } catch (const std::exception&) {
            }
        }
        if (confirmada) {
            // Final already: undoing its document leaves it standing, so it is never taken for a duplicate.
            if (cancelarConfirmada(resposta))
                tentar(resposta, [&] { apagar(arquivo); });
            continue;
        }
        tentar(resposta, [&] {
            Resp = resposta;
            if (!desfeitos.contains(documento)) {
                NCN(resposta.Rede, resposta.NSU, resposta.DocumentoVinculado, resposta.ValorTotal,
                    resposta.Finalizacao);
                // Noted between the NCN and the deletion: if only the deletion fails, the retry
                // does not send the NCN a second time.
                desfeitos += documento;
            }
            apagar(arquivo);
        });
    }
}

bool TPdvTEFDClass::cancelarConfirmada(const TPdvTEFDResp& resposta)
{
    // Unlike tentar, this has no fixed limit: the operator decides after each failure whether to
    // go on.
    for (;;) {
        // Stays empty when CNC returns false without raising an error, so the log line then
        // carries no reason.
        QString motivo;
        try {
            Resp = resposta;
            if (CNC())
                return true;
        } catch (const EPdvTEFErro& error) {
            motivo = error.message();
        }
        GravaLog(nome_ + u" CNC nao efetuado. "_s + descricao(resposta) + u' ' + motivo);
        if (owner_.DoExibeMsg(TPdvTEFDOperacaoMensagem::opmYesNo,
                              u"Não foi possível Cancelar a Transação TEF.\r\nDeseja tentar novamente ?"_s) == mrYes)
            continue;
        const QString texto = u"A transação TEF confirmada não foi cancelada. %1\r\nO arquivo de backup foi "
                              u"mantido."_s.arg(descricao(resposta));
        GravaLog(texto);
        owner_.DoExibeMsg(TPdvTEFDOperacaoMensagem::opmOK, texto);
        // False makes the caller keep the backup, so the transaction comes up again in the next
        // handling of pending ones.
        return false;
    }
}

bool TPdvTEFDClass::CNC()
{
    // The arguments are taken from a copy, so a change to Resp during the call cannot alter them.
    const TPdvTEFDResp resposta = Resp;
    return CNC(resposta.Rede, resposta.NSU, resposta.CodigoAutorizacao, resposta.ValorTotal,
               resposta.DataHoraComprovante);
}

} // namespace tef
