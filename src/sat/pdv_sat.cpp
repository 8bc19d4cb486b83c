/*
 * Runs the commands of the SAT device through one frame and turns the answers into state,
 * documents, files and log lines. `run` draws a session number, gets the text from an event or the
 * bound library, and parses it into `Resposta`, which the decode methods read to load `CFe` or
 * `CFeCanc`. When validation is on and an answer belongs to another session, `FinalizaComando`
 * asks for the right one through a nested `ConsultarNumeroSessao`. `Inicializar` has to come
 * before the commands, and a second command is refused while one waits. Receipts are printed from
 * the documents in memory.
 */
#include "sat/pdv_sat.h"

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/number_format.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "sat/cfe/xml_text.h"
#include "sat/extrato.h"

#include <QScopeGuard>

namespace sat {
namespace {

using platform::SomenteNumeros;

// Keeps session numbers within the six digits to which the name of a saved sale request pads them.
constexpr int sessionNumbers = 999'999;
// Zero-based positions in `Resposta.Campos`: the log is the sixth field, a document the seventh.
constexpr qsizetype logsField = 5;
constexpr qsizetype documentField = 6;

QString decodeAnswer(const QByteArray& answer, int paginaDeCodigo)
{
    using enum platform::CodePage;
    // Only these pages are decoded as configured. Any other value, also 0 and
    // `TPdvSATConfig::utf8`, goes to the fallback below, which handles both UTF-8 and
    // Windows-1252.
    for (const auto page : {Cp437, Cp850, Cp852, Cp860, Windows1252}) {
        if (static_cast<int>(page) == paginaDeCodigo)
            return platform::decode(answer, page);
    }
    return platform::decodeUtf8Or1252(answer);
}

QString requiredArgument(const QString& value, const QString& name)
{
    if (platform::isBlank(value))
        throw EPdvSATErro(u"Parâmetro: \"%1\" não informado"_s.arg(name));
    return value.trimmed();
}

// A missing field and invalid Base64 both give empty bytes; refusing them is left to
// `loadAccepted`, which insists on a key.
QByteArray documentOf(const TPdvSATResposta& resposta)
{
    return platform::fromBase64(resposta.Campos.value(documentField)).value_or(QByteArray());
}

/// Replaces `document` only by one that has a key.
template <class Document>
void loadAccepted(Document& document, const QByteArray& xml, const QString& what)
{
    // Parsing goes into a copy, so the caller's document stays as it was if the XML cannot be read
    // or has no key.
    Document received = document;
    received.Clear();
    received.SetXMLBytes(xml);
    // The key is judged by its digits, so an Id holding only a prefix counts as none.
    if (SomenteNumeros(received.infCFe.Id).isEmpty())
        throw EPdvSATErro(u"O SAT aceitou %1, mas a resposta não traz o documento emitido."_s.arg(what));
    document = std::move(received);
}

QString nativeFile(const QString& name)
{
    // A drive path or one starting with "/" is mapped; anything else, such as "logs/sat.txt", lies
    // beside the program.
    return platform::isDrivePath(name) || name.startsWith(u'/') ? platform::mapPath(name)
                                                                : platform::besideProgram(name);
}

} // namespace

void TPdvSATConfig::setEhUTF8(bool on)
{
    if (on)
        PaginaDeCodigo = utf8;
    else if (EhUTF8())
        PaginaDeCodigo = 0;
}

// The binding reads the session number and the activation code through these callbacks at the time
// of a call. So the number drawn by `IniciaComando` reaches the library without being passed
// along, and the event may be set after construction. The callbacks hold this object's address,
// and the clock and random source are kept by reference, so those two must outlive the object.
TPdvSAT::TPdvSAT(const platform::Clock& clock, const platform::Random& random)
    : clock_(clock), random_(random),
      binding_([this] { return numeroSessao_; },
               [this] { return OnGetcodigoDeAtivacao ? OnGetcodigoDeAtivacao() : QString(); })
{
}

void TPdvSAT::setModelo(TPdvSATModelo modelo)
{
    // Setting the current model again is accepted even while the library is bound.
    if (modelo == Modelo())
        return;
    if (inicializado_)
        throw EPdvSATErro(u"Não é possível mudar o Modelo com o SAT Inicializado"_s);
    if (modelo == TPdvSATModelo::mfe_Integrador_XML)
        throw EPdvSATErro(u"Componente PdvIntegrador não atribuido a PdvSAT"_s);
    binding_.Modelo = modelo;
}

void TPdvSAT::setNomeDLL(const QString& name)
{
    QString path = name.trimmed();
    // A folder is recognised only by its trailing separator: "C:\SAT\" becomes "C:\SAT\SAT.DLL",
    // while "C:\SAT" is taken as the library itself.
    if (path.isEmpty() || path.endsWith(u'\\') || path.endsWith(u'/'))
        path += u"SAT.DLL"_s;
    binding_.NomeDLL = path;
}

void TPdvSAT::Inicializar()
{
    if (inicializado_)
        return;
    if (Modelo() == TPdvSATModelo::satNenhum)
        throw EPdvSATErro(u"Modelo de SAT não definido"_s);
    binding_.Inicializar();
    // Must be set before the version query below, since `IniciaComando` refuses commands until
    // then. If that query throws, the library stays bound and `Inicializado` stays true.
    inicializado_ = true;
    aguardandoResposta_ = false;
    GravaLog(u"PdvSAT.Inicializado"_s);
    if (!Config.infCFe_versaoDadosEnt.isPositive())
        Config.infCFe_versaoDadosEnt = VerificarVersaoSAT();
}

void TPdvSAT::DesInicializar()
{
    if (!inicializado_)
        return;
    binding_.DesInicializar();
    inicializado_ = false;
    GravaLog(u"PdvSAT.DesInicializado"_s);
    // The device's state is dropped, but `CFe` and `CFeCanc` stay loaded and can still be printed.
    Status.Limpar();
    Resposta.Limpar();
    Rede.Limpar();
}

// The frame of every command.

QString TPdvSAT::run(const QString& comandoLog, const std::function<QString()>& obtainAnswer)
{
    // Stays outside the `try`: a command refused as busy must not reach `FinalizaComando`, which
    // would overwrite `Resposta` and clear the waiting flag of the command in progress.
    IniciaComando(comandoLog);
    QString answer;
    try {
        // Set while events and `BeforeSending` run, so a command started from inside one of them
        // is refused.
        aguardandoResposta_ = true;
        answer = obtainAnswer();
    } catch (...) {
        // An empty answer resets `Resposta` and releases the waiting flag. Without it the previous
        // command's result would seem to be this one's, and later commands would be refused as
        // busy.
        FinalizaComando({});
        throw;
    }
    FinalizaComando(answer);
    return answer;
}

// Both checks come before any change, so a refused command leaves the session in progress, and its
// number, untouched.
void TPdvSAT::IniciaComando(const QString& comandoLog)
{
    if (!inicializado_)
        throw EPdvSATErro(u"PdvSAT não foi inicializado corretamente"_s);
    if (aguardandoResposta_)
        throw EPdvSATErro(u"SAT ocupado!\r\nAguardando resposta da sessão %1"_s.arg(numeroSessao_));

    // Cleared for each command; `ConsultarNumeroSessao` sets it again once this has run.
    sessaoConsultada_ = 0;
    // Session 0 could not be told from a missing answer, nor be asked for again.
    numeroSessao_ = std::max(1, random_.below(sessionNumbers));
    GravaLog(u"NumeroSessao: %1 - Comando: "_s.arg(numeroSessao_) + comandoLog);
}

void TPdvSAT::FinalizaComando(const QString& answer)
{
    Resposta.LerRetorno(answer);
    // Has to be cleared before the nested `ConsultarNumeroSessao` below, which would otherwise be
    // refused as busy.
    aguardandoResposta_ = false;
    GravaLog(u"NumeroSessao: %1"_s.arg(numeroSessao_) + (answer.isEmpty() ? QString() : u" - Resposta:"_s + answer));

    // Nested queries each pass through here, and the guard runs only on leaving. The count
    // therefore grows along the chain of retries and is back at 0 when the outermost command ends,
    // also by an exception.
    const auto resetAttempts = qScopeGuard([this] { tentativasValidarSessao_ = 0; });
    if (!acceptSession()) {
        // In a nested retry the session wanted is still the first one, not the number under which
        // the last query was sent.
        const int lost = sessaoConsultada_ != 0 ? sessaoConsultada_ : numeroSessao_;
        GravaLog(u"   Consultando Sessao [%1], tentativa: %2"_s.arg(lost).arg(tentativasValidarSessao_));
        ConsultarNumeroSessao(lost);
    }
}

/// False when the answer is another session's and the right one is still worth asking for.
bool TPdvSAT::acceptSession()
{
    const int answered = Resposta.numeroSessao;
    if (answered == numeroSessao_) {
        // The count is above 0 only during an automatic recovery. There a nonexistent session is
        // an error, while a caller who asked through `ConsultarNumeroSessao` directly gets it as
        // an ordinary return code.
        const bool retrieving = sessaoConsultada_ > 0 && tentativasValidarSessao_ > 0;
        if (retrieving && Resposta.CodigoRetorno == retorno::sessaoInexistente)
            throw EPdvSATErro(u"ERRO: SAT nao respondeu a sessao [%1]"_s.arg(sessaoConsultada_));
        return true;
    }
    // A recovered answer may carry the number of the session asked for instead of the query's own.
    // For a command that is no session query this compares with 0, so a missing answer is accepted
    // here and starts no retry.
    if (answered == sessaoConsultada_) {
        if (sessaoConsultada_ > 0)
            GravaLog(u"   Sessao [%1] recuperada com sucesso"_s.arg(sessaoConsultada_));
        return true;
    }

    const QString mismatch =
        u"ERRO: Sessao retornada pelo SAT [%1], diferente da enviada [%2]."_s.arg(answered).arg(numeroSessao_);
    GravaLog(u"   "_s + mismatch);
    // Without validation the mismatch is only logged, and the other session's answer stays in
    // `Resposta`.
    if (!ValidarNumeroSessaoResposta)
        return true;
    // With a limit of 1, session 500 answered as 400 raises the count to 1 and 500 is asked for
    // again. If that query is also answered as 400, the count becomes 2 and this throws.
    if (++tentativasValidarSessao_ > NumeroTentativasValidarSessao)
        throw EPdvSATErro(mismatch);
    return false;
}

// The library call comes as a function so that it does not happen at all when the event supplies a
// text. Only the library's bytes are decoded; the event's text is used as it is.
QString TPdvSAT::ask(const AnswerEvent& event, const QString& dados, const std::function<QByteArray()>& library) const
{
    const QString answer = event ? event(dados) : QString();
    return answer.isEmpty() ? decodeAnswer(library(), Config.PaginaDeCodigo) : answer;
}

// Questions to the device.

QString TPdvSAT::AtivarSAT(int subComando, const QString& CNPJ, int cUF)
{
    const QString digits = SomenteNumeros(CNPJ);
    return run(u"AtivarSAT( %1, %2, %3 )"_s.arg(subComando).arg(digits).arg(cUF),
               [&] { return decodeAnswer(binding_.AtivarSAT(subComando, digits, cUF), Config.PaginaDeCodigo); });
}

QString TPdvSAT::ConsultarSAT()
{
    return run(u"ConsultarSAT"_s,
               [this] { return ask(OnConsultarSAT, {}, [this] { return binding_.ConsultarSAT(); }); });
}

QString TPdvSAT::ConsultarStatusOperacional()
{
    QString answer = run(u"ConsultarStatusOperacional"_s,
                         [this] { return decodeAnswer(binding_.ConsultarStatusOperacional(), Config.PaginaDeCodigo); });
    if (Resposta.CodigoRetorno == retorno::statusRespondido)
        readStatus(Resposta, Status, Rede);
    return answer;
}

Currency TPdvSAT::VerificarVersaoSAT(Currency desejada)
{
    ConsultarStatusOperacional();
    // `Status` may still hold an earlier answer, so the version in it is read only after this
    // query has succeeded.
    if (Resposta.CodigoRetorno != retorno::statusRespondido)
        throw EPdvSATErro(u"VerificarVersaoSAT: Erro ao ConsultarStatusOperacional"_s);
    // An unreadable version becomes zero and is caught by the next check.
    const Currency version = readVersion(Status.VER_LAYOUT).value_or(Currency());
    if (!version.isPositive())
        throw EPdvSATErro(u"VerificarVersaoSAT: Falha ao ler versão do SAT"_s);
    // With the default `desejada` of zero this cannot fail, as the version is positive by now.
    if (version < desejada)
        throw EPdvSATErro(
            u"VerificarVersaoSAT: SAT não suporta a versão [%1]"_s.arg(platform::formatDecimal(desejada)));
    return version;
}

QByteArray TPdvSAT::ExtrairLogs()
{
    run(u"ExtrairLogs"_s, [this] { return ask(OnExtrairLogs, {}, [this] { return binding_.ExtrairLogs(); }); });
    if (Resposta.CodigoRetorno != retorno::logsExtraidos) {
        throw EPdvSATErro(u"O SAT não entregou o log: %1 - "_s.arg(Resposta.CodigoRetorno) +
                          platform::orIfBlank(Resposta.MensagemRetorno, u"sem resposta"_s));
    }
    // An answer too short and a field that is not Base64 both end as `nullopt`, and so in the same
    // error.
    const auto log =
        Resposta.Campos.size() > logsField ? platform::fromBase64(Resposta.Campos[logsField]) : std::nullopt;
    if (!log)
        throw EPdvSATErro(u"A resposta do SAT não traz o log."_s);
    return *log;
}

void TPdvSAT::ExtrairLogs(const QString& nomeArquivo)
{
    // Checked first, so a blank name costs no command on the device.
    if (platform::isBlank(nomeArquivo))
        throw EPdvSATErro(u"Nome para Arquivo de Log não especificado"_s);
    // A device that refused writes no file, rather than an empty one that would pass for a log with nothing in it.
    platform::writeFile(nativeFile(nomeArquivo), ExtrairLogs());
}

// Sales and cancellations.

void TPdvSAT::InicializaCFe(TCFe& cfe) const
{
    cfe.Clear();
    // When the setting is zero, the version is known only after `Inicializar`, so a document
    // prepared earlier would carry zero.
    cfe.infCFe.versaoDadosEnt = Config.infCFe_versaoDadosEnt;
    cfe.ide.CNPJ = Config.ide_CNPJ;
    cfe.ide.tpAmb = Config.ide_tpAmb;
    cfe.ide.numeroCaixa = Config.ide_numeroCaixa;
    cfe.ide.signAC = OnGetsignAC ? OnGetsignAC() : QString();
    cfe.ide.mod = 59;
    cfe.emit.CNPJ = Config.emit_CNPJ;
    cfe.emit.IE = Config.emit_IE;
    cfe.emit.IM = Config.emit_IM;
    cfe.emit.cRegTrib = Config.emit_cRegTrib;
    cfe.emit.cRegTribISSQN = Config.emit_cRegTribISSQN;
    cfe.emit.indRatISSQN = Config.emit_indRatISSQN;
}

QString TPdvSAT::EnviarDadosVenda(const QString& dadosVenda, const BeforeSending& beforeSending)
{
    // A blank text throws here, before a session number is drawn.
    const QString dados = requiredArgument(dadosVenda, u"dadosVenda"_s);
    const QString xml = declaredUtf8(dados);
    QString answer = run(u"EnviarDadosVenda( %1 )"_s.arg(dados), [&] {
        // Written inside the command because the name needs its session number: on 5 March 2024 at
        // 14:07:09, session 1234 gives "AD20240305140709-001234-env.xml" with the default prefix.
        // A failed write throws, and nothing is sent.
        if (ConfigArquivos.SalvarEnvio) {
            const QString name = ConfigArquivos.PrefixoArqCFe + clock_.now().format(u"yyyymmddhhnnss") + u'-' +
                                 platform::IntToStrZero(numeroSessao_, 6);
            const QString file = CalcCFeNomeArq(ConfigArquivos.PastaEnvio(), name, u"-env"_s);
            platform::writeFile(file, xml.toUtf8());
            GravaLog(u"  Gravando XML Venda enviado: "_s + file);
        }
        // Comes after the file is written, so the caller does not record a session whose request
        // was stopped by a failed write.
        if (beforeSending)
            beforeSending(numeroSessao_);

        GravaLog(u"  Inicio do Envio"_s);
        const DateTime start = clock_.now();
        QString received = ask(OnEnviarDadosVenda, xml, [&] { return binding_.EnviarDadosVenda(xml); });
        const double seconds = std::chrono::duration<double>(clock_.now() - start).count();
        GravaLog(u"  Tempo de Processamento: %1 segundos"_s.arg(platform::formatNumber(seconds, u"##0.000")));
        return received;
    });
    // Works from `Resposta`, not from `answer`, because a recovery in `FinalizaComando` may have
    // replaced the first answer. If loading throws, `Resposta` stays and `outcomeOf` can still
    // report the sale as issued.
    decodeSale();
    return answer;
}

void TPdvSAT::CFeParaCFeCanc()
{
    // Whatever cancellation was loaded before is lost here, even if the device then refuses the
    // new one.
    CFeCanc.Clear();
    CFeCanc.infCFe.versao = CFe.infCFe.versao;
    CFeCanc.infCFe.chCanc = u"CFe"_s + CFe.infCFe.Id;
    CFeCanc.infCFe.DataHoraEmissao = CFe.ide.DataHoraEmissao;
    CFeCanc.ide.CNPJ = CFe.ide.CNPJ;
    CFeCanc.ide.signAC = CFe.ide.signAC;
    CFeCanc.ide.numeroCaixa = CFe.ide.numeroCaixa;
    CFeCanc.dest.CNPJCPF = CFe.dest.CNPJCPF;
}

QString TPdvSAT::CancelarUltimaVenda(const BeforeSending& beforeSending)
{
    CFeParaCFeCanc();
    return CancelarUltimaVenda(CFeCanc.infCFe.chCanc, CFeCanc.GerarXML(true), beforeSending);
}

QString TPdvSAT::CancelarUltimaVenda(const QString& chave, const QString& dadosCancelamento,
                                     const BeforeSending& beforeSending)
{
    const QString key = requiredArgument(chave, u"chave"_s);
    const QString xml = declaredUtf8(requiredArgument(dadosCancelamento, u"dadosCancelamento"_s));
    // This name comes from the key and not from the session, so the file can be written before the
    // command starts. If writing throws, no session number has been drawn.
    if (ConfigArquivos.SalvarEnvio) {
        const QString file = CalcCFeCancNomeArq(ConfigArquivos.PastaEnvio(), {}, u"-env"_s);
        platform::writeFile(file, xml.toUtf8());
        GravaLog(u"  Gravando XML Cancelamento enviado: "_s + file);
    }
    QString answer = run(u"CancelarUltimaVenda( %1, %2 )"_s.arg(chave, dadosCancelamento), [&] {
        if (beforeSending)
            beforeSending(numeroSessao_);
        return ask(OnCancelarUltimaVenda, xml, [&] { return binding_.CancelarUltimaVenda(key, xml); });
    });
    decodeCancellation();
    return answer;
}

QString TPdvSAT::ConsultarNumeroSessao(int cNumeroDeSessao)
{
    const QString number = QString::number(cNumeroDeSessao);
    QString answer = run(u"ConsultarNumeroSessao( %1 )"_s.arg(number), [&] {
        // Set inside the command, because `IniciaComando` has just reset it to 0.
        sessaoConsultada_ = cNumeroDeSessao;
        return ask(OnConsultarNumeroSessao, number, [&] { return binding_.ConsultarNumeroSessao(cNumeroDeSessao); });
    });
    // The answer may belong to either kind of document. Each decoder returns at once unless the
    // code is its own, so at most one of them loads anything.
    decodeSale();
    decodeCancellation();
    return answer;
}

// Relies on `Resposta` and the two session numbers, which the next command overwrites.
SessionOutcome TPdvSAT::outcomeOf(int sessao) const
{
    const int code = Resposta.CodigoRetorno;
    // The answer to a query may carry the query's own number or the number asked for; both count
    // as an answer about `sessao`.
    const bool answersQuery =
        sessaoConsultada_ == sessao && (Resposta.numeroSessao == numeroSessao_ || Resposta.numeroSessao == sessao);
    if (answersQuery && code == retorno::sessaoInexistente)
        return SessionOutcome::NotIssued;
    // From here on the code counts only if the answer carries the number of `sessao` itself.
    if (Resposta.numeroSessao != sessao)
        return SessionOutcome::Unknown;
    if (code == retorno::vendaEmitida || code == retorno::cancelamentoEmitido)
        return SessionOutcome::Issued;
    // Each command has its own thousand of codes, so a query that failed says nothing about the document.
    const bool refused = code > retorno::vendaEmitida && code < retorno::emOperacao;
    // Both bounds are exclusive, so a code outside them proves nothing about the document.
    return refused ? SessionOutcome::NotIssued : SessionOutcome::Unknown;
}

void TPdvSAT::decodeSale()
{
    if (Resposta.CodigoRetorno != retorno::vendaEmitida)
        return;
    loadAccepted(CFe, withDeclaration(documentOf(Resposta)), u"a venda"_s);
    // Saving follows loading because the file's name and folder come from the key, emitter and
    // date of the received sale.
    if (ConfigArquivos.SalvarCFe) {
        keepReceived(u"Venda"_s, [this] {
            CFe.SaveToFile(CalcCFeNomeArq(ConfigArquivos.PastaCFeVenda()));
            return CFe.NomeArquivo;
        });
    }
}

void TPdvSAT::decodeCancellation()
{
    if (Resposta.CodigoRetorno != retorno::cancelamentoEmitido)
        return;
    // Replaces the request data that `CFeParaCFeCanc` had put in `CFeCanc` with the document the
    // device issued.
    loadAccepted(CFeCanc, documentOf(Resposta), u"o cancelamento"_s);
    if (ConfigArquivos.SalvarCFeCanc) {
        keepReceived(u"Cancelamento"_s, [this] {
            CFeCanc.SaveToFile(CalcCFeCancNomeArq(ConfigArquivos.PastaCFeCancelamento()));
            return CFeCanc.NomeArquivo;
        });
    }
}

/// The device has already issued the document. Failing the command now would invite the operator to send it again.
void TPdvSAT::keepReceived(const QString& kind, const std::function<QString()>& save)
{
    try {
        // `save` runs while the text is being built, so this line is logged only once the file has
        // been written.
        GravaLog(u"  Gravando XML %1 recebido: %2"_s.arg(kind, save()));
    } catch (const platform::Error& error) {
        GravaLog(u"  ERRO ao gravar XML %1 recebido: %2"_s.arg(kind, error.message()));
    }
}

// Receipts.

TPdvSATExtratoESCPOS& TPdvSAT::extrato() const
{
    if (!Extrato)
        throw EPdvSATErro(u"Nenhum componente \"PdvSATExtrato\" associado"_s);
    return *Extrato;
}

const TCFe& TPdvSAT::loadedSale() const
{
    if (CFe.infCFe.Id.isEmpty())
        throw EPdvSATErro(u"Nenhum CFe carregado na memória"_s);
    return CFe;
}

void TPdvSAT::ImprimirExtrato()
{
    extrato().ImprimirExtrato(loadedSale());
}

void TPdvSAT::ImprimirExtratoResumido()
{
    extrato().ImprimirExtratoResumido(loadedSale());
}

void TPdvSAT::ImprimirExtratoCancelamento()
{
    TPdvSATExtratoESCPOS& receipt = extrato();
    // Both documents, and of one sale: a cancellation receipt with another sale's data, or with none, is a false
    // record.
    if (CFe.infCFe.Id.isEmpty() || CFeCanc.infCFe.Id.isEmpty())
        throw EPdvSATErro(u"Nenhum CFeCanc ou CFe carregado na memória"_s);
    // Compared by digits because `CFeParaCFeCanc` puts "CFe" before the key in `chCanc`.
    if (SomenteNumeros(CFeCanc.infCFe.chCanc) != SomenteNumeros(CFe.infCFe.Id))
        throw EPdvSATErro(u"O cancelamento carregado na memória é de outro CFe"_s);
    receipt.ImprimirExtratoCancelamento(CFe, CFeCanc);
}

// Files.

void TPdvSAT::GravaLog(const QString& text)
{
    try {
        // The event sees each line even when no log file is set; `ArqLOG` only decides whether it
        // is also written.
        const bool handled = OnGravarLog && OnGravarLog(text);
        if (handled || ArqLOG.isEmpty())
            return;
        const QString line = clock_.now().format(u"dd/mm/yy hh:nn:ss:zzz") + u" - "_s + text + u"\r\n"_s;
        platform::appendToFile(nativeFile(ArqLOG), line.toUtf8());
    } catch (const platform::FileError& error) {
        // A full disk must not come between the device and the sale.
        qWarning("%s", error.what());
    }
}

QString TPdvSAT::CalcPath(const QString& pasta, const QString& CNPJ, DateTime data) const
{
    // A document without an emitter falls back to the configured one, and a zero date to the
    // present, so the file still gets a full path.
    const QString emitter = platform::orIfBlank(SomenteNumeros(CNPJ), SomenteNumeros(Config.emit_CNPJ));
    return ConfigArquivos.CalcPath(pasta, emitter, data.isZero() ? clock_.now() : data);
}

QString TPdvSAT::fileIn(const QString& pasta, const QString& CNPJ, DateTime data, const QString& name) const
{
    const QString folder = CalcPath(pasta, CNPJ, data.dateOnly());
    platform::makeFolder(folder);
    // No separator is added, as the folder already ends in "/".
    return folder + name;
}

QString TPdvSAT::CalcCFeNomeArq(const QString& pasta, const QString& nome, const QString& sufixo,
                                const QString& extensao) const
{
    // The digits of the key follow the prefix: Id "3524" with the defaults gives "AD3524.xml".
    const QString name = platform::orIfBlank(nome, ConfigArquivos.PrefixoArqCFe + SomenteNumeros(CFe.infCFe.Id));
    return fileIn(pasta, CFe.emit.CNPJ, CFe.ide.DataHoraEmissao, name + sufixo + extensao);
}

QString TPdvSAT::CalcCFeCancNomeArq(const QString& pasta, const QString& nome, const QString& sufixo,
                                    const QString& extensao) const
{
    // A cancellation not yet issued has no Id, so its request is named by the key of the sale it
    // cancels; the received document is named by its own key.
    const QString key = SomenteNumeros(platform::orIfBlank(CFeCanc.infCFe.Id, CFeCanc.infCFe.chCanc));
    const QString name = platform::orIfBlank(nome, ConfigArquivos.PrefixoArqCFeCanc + key);
    return fileIn(pasta, CFeCanc.emit.CNPJ, CFeCanc.ide.DataHoraEmissao, name + sufixo + extensao);
}

} // namespace sat
