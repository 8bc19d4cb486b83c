/*
 * Drives a card transaction as a dialogue with the CliSiTef library: IniciaFuncaoSiTef opens the
 * request, ContinuaFuncaoSiTef answers the library's commands round by round, and
 * FinalizaTransacaoSiTef confirms or undoes the result. The state of one round travels in a
 * Rodada, while the returned fields pile up in Resp, which is copied to a backup during the
 * dialogue so that the transaction outlives a crash. Flags set by returned fields, such as
 * naoConfirmar_ and reimpressaoPendente_, outlast the dialogue and steer the finalisation.
 * Payments end as pending responses in the owner, whereas administrative operations and
 * cancellations print their report at once.
 */
#include "platform/encoding.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "tef/component.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace tef {
namespace {

using enum TPdvTEFDOperacaoMensagem;

// The library returns this value while it wants another round; other results end the dialogue, and
// zero is the one treated as success.
constexpr int continuar = 10000;
/// The manager's password: it is never stored nor logged.
constexpr int campoSenhaGerente = 500;

// Field codes that may arrive several times in one transaction. guardarCampo numbers their
// occurrences, whereas a second value for a code outside this set overwrites the first.
bool repetido(int codigo)
{
    return codigo == 141 || codigo == 142 || (codigo >= 600 && codigo <= 607) || (codigo >= 611 && codigo <= 624);
}

QString comQuebras(QString texto)
{
    return texto.replace(u'@', u"\r\n"_s).replace(u"/n"_s, u"\r\n"_s);
}

// Commands answered with typed data, which chamarContinua therefore masks in the log. A new input
// command added to tratarCampo has to be added here too, or its answer is logged in clear text.
bool ehCampo(int comando)
{
    return comando == 30 || comando == 31 || comando == 34 || comando == 35 || comando == 41;
}

} // namespace

TPdvTEFDCliSiTef::TPdvTEFDCliSiTef(TPdvTEFD& owner) : TPdvTEFDClass(owner, u"CliSiTef"_s, gpCliSiTef) {}

bool TPdvTEFDCliSiTef::tratamentoRede() const
{
    return !owner_.Identificacao.SoftwareHouse.isEmpty() && !owner_.AutoEfetuarPagamento();
}

// Joins the additional parameters into one bracketed block and appends a second block with the two
// CNPJ numbers if both are filled in. The lines "A=1" and "B=2" give "[A=1;B=2]"; without lines
// the first block is left out altogether rather than sent as "[]".
QString TPdvTEFDCliSiTef::TextoParametros() const
{
    QStringList linhas;
    for (const QString& linha : ParametrosAdicionais)
        linhas += linha.trimmed();
    QString texto = linhas.join(u';');
    if (!texto.isEmpty())
        texto = u'[' + texto + u']';
    if (!CNPJEstabelecimento.isEmpty() && !CNPJSoftwareHouse.isEmpty())
        texto += u"[ParmsClient=1="_s + CNPJEstabelecimento + u";2="_s + CNPJSoftwareHouse + u']';
    return texto;
}

// With no fiscal document set, the time of day stands in as the number: at 14:05:09 it is
// "140509". Two calls can thus give different values, so later steps read the number kept in field
// 899-102 instead of calling this again.
QString TPdvTEFDCliSiTef::DocumentoFiscalAtual() const
{
    return DocumentoFiscal.isEmpty() ? owner_.clock().now().format(u"hhnnss") : DocumentoFiscal;
}

// The flag is raised by IniciaFuncaoSiTef and ContinuaFuncaoSiTef and lowered by
// FinalizaTransacaoSiTef, even when that call goes no further.
void TPdvTEFDCliSiTef::VerificarRequisicaoIniciada() const
{
    if (!requisicaoIniciada_)
        throw EPdvTEFDErro(u"Nenhuma Requisição Iniciada"_s);
}

// Loads the library, completes the parameters, configures the connection and settles what an
// earlier run left pending. A second call is a no-op once all of that has succeeded.
void TPdvTEFDCliSiTef::Inicializar()
{
    if (inicializado_)
        return;
    API.Carregar();

    // Returns the index of the line that gives this key a value, or -1. Case and surrounding
    // blanks in the key are ignored, and a line such as "PortaPinPad=" counts as absent because
    // its value is empty.
    const auto valorDe = [&](QStringView nome) -> qsizetype {
        for (qsizetype i = 0; i < ParametrosAdicionais.size(); ++i) {
            if (ParametrosAdicionais[i].section(u'=', 0, 0).trimmed().compare(nome, Qt::CaseInsensitive) == 0 &&
                !ParametrosAdicionais[i].section(u'=', 1).trimmed().isEmpty())
                return i;
        }
        return -1;
    };
    if (PortaPinPad > 0) {
        // The property wins over the list: with PortaPinPad at 3, an existing "PortaPinPad=1" is
        // replaced in place, so the key is not sent with two values. At zero or below, the list is
        // left as it is.
        const QString linha = u"PortaPinPad="_s + QString::number(PortaPinPad);
        if (const qsizetype i = valorDe(u"PortaPinPad"); i >= 0)
            ParametrosAdicionais[i] = linha;
        else
            ParametrosAdicionais += linha;
    }
    // A value supplied in the parameters takes precedence over the derived one. The name is cut or
    // padded to exactly eight characters, so "Loja" becomes "Loja", four blanks and "10"; as the
    // blanks sit before the "10", the trimming in TextoParametros does not remove them.
    if (valorDe(u"VersaoAutomacaoCielo") < 0 && tratamentoRede())
        ParametrosAdicionais +=
            u"VersaoAutomacaoCielo="_s + owner_.Identificacao.SoftwareHouse.left(8).leftJustified(8, u' ') + u"10"_s;

    const QString parametros = TextoParametros();
    GravaLog(u"*** ConfiguraIntSiTefInterativoEx. EnderecoIP: "_s + EnderecoIP + u" CodigoLoja: "_s + CodigoLoja +
             u" NumeroTerminal: "_s + NumeroTerminal + u" Resultado: 0"_s + u" ParametrosAdicionais: "_s + parametros);
    const int resultado = API.ConfiguraIntSiTefInterativoEx(EnderecoIP, CodigoLoja, NumeroTerminal, parametros);
    // An empty text means that the configuration was accepted.
    if (const QString texto = TPdvTEFCliSiTefAPI::TextoConfiguracao(resultado); !texto.isEmpty())
        throw EPdvTEFDErro(texto);
    GravaLog(Nome() + u" Inicializado CliSiTEF"_s);
    TratarTransacoesPendentes();
    // Set last, so that a failure while settling pending transactions leaves the class
    // uninitialised and a later call runs the whole sequence again.
    inicializado_ = true;
}

void TPdvTEFDCliSiTef::DesInicializar()
{
    API.Descarregar();
    TPdvTEFDClass::DesInicializar();
}

// Opens a request and returns the library's first result; the caller goes on to
// ContinuaFuncaoSiTef if that is 10000. An empty documento falls back to DocumentoFiscalAtual.
int TPdvTEFDCliSiTef::IniciaFuncaoSiTef(int modalidade, const QString& operacao, const QString& restricoes,
                                        const QString& documento, Currency valor)
{
    if (!API.Inicializada())
        throw EPdvTEFDErro(u"CliSiTEF não inicializado"_s);
    const QString doc = platform::SomenteNumeros(documento.isEmpty() ? DocumentoFiscalAtual() : documento);
    // emTransacao_ is up while ContinuaFuncaoSiTef runs, so a host callback that tries to start a
    // second operation in the middle of a dialogue is refused here, before any state is touched.
    if (emTransacao_)
        throw EPdvTEFDErro(u"Requisição anterior não concluida"_s);
    QString restricao = restricoes;
    // Only the CRT and CHQ operations receive this restriction, and a caller that already included
    // it does not get it twice.
    if ((operacao == u"CRT" || operacao == u"CHQ") && !restricao.contains(u"{TipoTratamento=4}") && tratamentoRede())
        restricao += u"{TipoTratamento=4}"_s;

    requisicaoIniciada_ = true;
    const DateTime quando = DataHoraFiscal.isZero() ? owner_.clock().now() : DataHoraFiscal;
    const QString data = quando.format(u"yyyymmdd");
    const QString hora = quando.format(u"hhnnss");
    const QString valorTexto = platform::formatDecimal(valor);
    // A new request may reuse a document number, so the record of finalised documents starts
    // afresh; otherwise FinalizaTransacaoSiTef would skip the new transaction as already done.
    documentosFinalizados_.clear();
    GravaLog(u"*** IniciaFuncaoSiTefInterativo. Modalidade: "_s + QString::number(modalidade) + u" Valor: "_s +
             valorTexto + u" Documento: "_s + doc + u" Data: "_s + data + u" Hora: "_s + hora + u" Operador: "_s +
             Operador + u" Restricoes: "_s + restricao);
    const int resultado = API.IniciaFuncaoSiTefInterativo(modalidade, valorTexto, doc, data, hora, Operador, restricao);

    Resp.Clear();
    ++contador_;
    // These entries must come after Resp.Clear, which would wipe them. Entry 899-102 is the one
    // encerrarDialogo reads back to know which document to undo.
    Resp.Conteudo.escreve(899, 100, operacao);
    Resp.Conteudo.escreve(899, 101, QString::number(contador_));
    Resp.Conteudo.escreve(899, 102, doc);
    Resp.Conteudo.escreve(899, 103, QString::number(valor.times(Currency(100), 0).units()));
    Resp.GP = gpCliSiTef;
    return resultado;
}

// Stores one returned or typed field in Resp. An ordinary code uses sequence 0, and a repeatable
// one takes the first free sequence from 1 upwards: if 141-1 and 141-2 are filled, the next value
// goes to 141-3. A blank entry counts as free.
void TPdvTEFDCliSiTef::guardarCampo(int codigo, const QString& valor)
{
    if (codigo == campoSenhaGerente)
        return;
    int sequencia = 0;
    if (repetido(codigo)) {
        sequencia = 1;
        while (!Resp.Conteudo.le(codigo, sequencia).trimmed().isEmpty())
            ++sequencia;
    }
    Resp.Conteudo.escreve(codigo, sequencia,
                          valor.isEmpty() ? QString()
                                          : valor::escapar(platform::encode(valor, platform::CodePage::Windows1252)));
}

void TPdvTEFDCliSiTef::removerMensagens()
{
    owner_.DoExibeMsg(opmRemoverMsgOperador, {});
    owner_.DoExibeMsg(opmRemoverMsgCliente, {});
}

// Extends the inherited copy by replacing the temporary backup of the same dialogue: several
// fields can each trigger a copy, and just the latest one should remain. If the new copy has the
// same name as the old one, nothing is deleted.
QString TPdvTEFDCliSiTef::CopiarResposta()
{
    const QString anterior = arqBackupTemporario_;
    const QString arquivo = TPdvTEFDClass::CopiarResposta();
    // The previous backup goes only once its successor is on disk.
    if (!anterior.isEmpty() && anterior != arquivo) {
        // A previous backup that has already gone is not an error.
        if (QFileInfo::exists(anterior)) {
            try {
                apagar(anterior);
            } catch (const EPdvTEFArquivo&) {
                throw EPdvTEFArquivo(u"Não foi possivel apagar o arquivo \"%1\" de backup!"_s.arg(anterior));
            }
        }
        // The new name is not stored here; guardarRetorno assigns the returned value to the field,
        // while ProcessarRespostaPagamento ignores it.
        arqBackupTemporario_.clear();
    }
    return arquivo;
}

// Deletes the dialogue's backup unless Resp still names that file, and then forgets it in either
// case.
void TPdvTEFDCliSiTef::apagarBackupTemporario()
{
    if (!arqBackupTemporario_.isEmpty() && arqBackupTemporario_ != Resp.ArqBackup) {
        apagar(arqBackupTemporario_);
    }
    arqBackupTemporario_.clear();
}

// Lets the host interrupt while the library waits. The code is the command number as text. An
// interruption under "52" also sets cancelouPorConsulta_, which makes encerrarDialogo undo the
// transaction; under "23" the library is merely told to stop.
void TPdvTEFDCliSiTef::consultarCancelamento(Rodada& rodada, const QString& codigo)
{
    rodada.interromper = false;
    owner_.host().AguardaResp(codigo, 0, rodada.interromper);
    if (rodada.interromper) {
        rodada.continua = -1;
        if (codigo == u"52")
            cancelouPorConsulta_ = true;
    }
}

// The dialogue runs with mouse and keyboard blocked, so they are released just for the time the
// host collects the field.
void TPdvTEFDCliSiTef::obterCampo(Rodada& rodada, TPdvTEFDCliSiTefOperacaoCampo tipo)
{
    owner_.BloquearMouseTeclado(false);
    owner_.host().ObtemCampo(rodada.mensagem, rodada.minimo, rodada.maximo, rodada.codigoCampo, tipo, rodada.resposta,
                             rodada.digitado, rodada.voltar);
    owner_.BloquearMouseTeclado(true);
}

// Handles command 0, which delivers data and asks nothing. The field is stored first, so a backup
// triggered by the same field already contains it.
void TPdvTEFDCliSiTef::guardarRetorno(const Rodada& rodada)
{
    const int codigo = rodada.codigoCampo;
    // For these three codes the arrival of the field is the information, so "True" is stored in
    // place of the text.
    guardarCampo(codigo, codigo == 15 || codigo == 25 || codigo == 29 ? u"True"_s : rodada.mensagem);
    if (codigo == 1 || codigo == 133 || codigo == 952)
        arqBackupTemporario_ = CopiarResposta();
    else if (codigo >= 56 && codigo <= 58)
        naoConfirmar_ = true;
    else if (codigo == 107)
        aguardaCliente_ = true;
    else if (codigo == 110)
        reimpressaoPendente_ = true;
}

// Turns the host's choice into the key the library expects. With "1:Debito;2:Credito", index 1
// answers "2", the part before the colon. An index outside the list counts as nothing chosen,
// which responder turns into -1.
void TPdvTEFDCliSiTef::escolherNoMenu(Rodada& rodada)
{
    const QStringList opcoes = rodada.mensagem.split(u';', Qt::SkipEmptyParts);
    int selecionado = -1;
    owner_.BloquearMouseTeclado(false);
    owner_.host().ExibeMenu(titulo_, opcoes, selecionado, rodada.voltar);
    owner_.BloquearMouseTeclado(true);
    if (rodada.voltar)
        return;
    if (selecionado >= 0 && selecionado < opcoes.size())
        rodada.resposta = opcoes[selecionado].section(u':', 0, 0);
    else
        rodada.digitado = false;
}

// Normalises a typed amount so that the last separator is the decimal mark: "1.234,50" becomes
// "1,234,50" and then "1234,50". Text that still cannot be read becomes zero. The normalised form
// is both sent and stored.
void TPdvTEFDCliSiTef::obterValor(Rodada& rodada)
{
    obterCampo(rodada, TPdvTEFDCliSiTefOperacaoCampo::tcDouble);
    QString numero = rodada.resposta.trimmed();
    numero.replace(u'.', u',');
    const qsizetype virgula = numero.lastIndexOf(u',');
    if (virgula >= 0)
        numero = numero.left(virgula).remove(u',') + u',' + numero.mid(virgula + 1);
    rodada.resposta = platform::formatDecimal(Currency::parse(numero).value_or(Currency()));
    guardarCampo(rodada.codigoCampo, rodada.resposta);
}

// Command 1 addresses the operator, 2 the customer and 3 both, hence the two negated tests.
void TPdvTEFDCliSiTef::exibirMensagem(Rodada& rodada)
{
    const QString texto = comQuebras(rodada.mensagem);
    // Code 5005 is passed to DoExibeMsg as a final message, so the next message that shares its
    // time stamp waits until the minimum display time has passed.
    const bool semTempo = rodada.codigoCampo == 5005;
    if (rodada.comando != 2)
        owner_.DoExibeMsg(opmExibirMsgOperador, texto, semTempo);
    if (rodada.comando != 1)
        owner_.DoExibeMsg(opmExibirMsgCliente, texto, semTempo);
    if (rodada.comando == 3 && aguardaCliente_)
        consultarCancelamento(rodada, u"52"_s);
}

// Carries out one command of the library. Handlers do not call the library themselves: they leave
// resposta, voltar, digitado and interromper in the round, and responder turns these into the next
// continuation code.
void TPdvTEFDCliSiTef::tratarComando(Rodada& rodada)
{
    switch (rodada.comando) {
    case 0:
        guardarRetorno(rodada);
        break;
    case 1:
    case 2:
    case 3:
        exibirMensagem(rodada);
        break;
    case 4:
        titulo_ = rodada.mensagem;
        break;
    case 11:
        owner_.DoExibeMsg(opmRemoverMsgOperador, {});
        break;
    case 12:
        owner_.DoExibeMsg(opmRemoverMsgCliente, {});
        break;
    case 13:
        removerMensagens();
        break;
    case 14:
        titulo_.clear();
        break;
    case 20: {
        const QString pergunta = rodada.mensagem.isEmpty() ? u"CONFIRMA ?"_s : rodada.mensagem;
        const bool sim = owner_.DoExibeMsg(opmYesNo, pergunta) == mrYes;
        // The library expects a menu-like answer: "0" for yes and "1" for no.
        rodada.resposta = sim ? u"0"_s : u"1"_s;
        // interromper is not reset between rounds, so an earlier interruption would keep sending
        // -1. Declining the question of field 5013 withdraws it and the dialogue goes on.
        if (rodada.codigoCampo == 5013 && !sim)
            rodada.interromper = false;
        break;
    }
    case 21:
        escolherNoMenu(rodada);
        break;
    case 22:
        owner_.DoExibeMsg(opmOK, rodada.mensagem.isEmpty() ? u"PRESSIONE <ENTER>"_s : rodada.mensagem);
        break;
    case 23:
    case 52:
        consultarCancelamento(rodada, QString::number(rodada.comando));
        break;
    default:
        tratarCampo(rodada);
        break;
    }
}

// Handles the commands that collect data or show a QR code. An unknown command falls through
// without action and is answered with whatever resposta holds.
void TPdvTEFDCliSiTef::tratarCampo(Rodada& rodada)
{
    using enum TPdvTEFDCliSiTefOperacaoCampo;
    switch (rodada.comando) {
    case 30:
    case 35:
    case 41:
        obterCampo(rodada, rodada.comando == 30 ? tcString : rodada.comando == 35 ? tcBarCode : tcStringMask);
        guardarCampo(rodada.codigoCampo, rodada.resposta);
        break;
    case 31:
        // This answer goes back to the library but, unlike the other typed fields, is not stored
        // in Resp.
        obterCampo(rodada, tcCMC7);
        break;
    case 34:
        obterValor(rodada);
        break;
    case 50:
        owner_.ExibirQRCode(comQuebras(rodada.mensagem));
        break;
    case 51:
        owner_.ExibirQRCode({});
        break;
    default:
        break;
    }
}

// Performs one exchange: sends the previous answer and resets the round for the next one. The call
// overwrites comando, so the masking decision has to be made beforehand, while comando still names
// the command being answered.
int TPdvTEFDCliSiTef::chamarContinua(Rodada& rodada)
{
    // What the operator typed into a field is not logged.
    const QString registrada = ehCampo(rodada.comando) ? QString(rodada.resposta.size(), u'*') : rodada.resposta;
    GravaLog(u"ContinuaFuncaoSiTefInterativo, Chamando: Continua = "_s + QString::number(rodada.continua) +
             u" Buffer = "_s + registrada);
    short minimo = 0;
    short maximo = 0;
    QString buffer = rodada.resposta;
    rodada.codigoCampo = 0;
    const int resultado =
        API.ContinuaFuncaoSiTefInterativo(rodada.comando, rodada.codigoCampo, minimo, maximo, buffer, rodada.continua);
    rodada.minimo = minimo;
    rodada.maximo = maximo;
    // Back to "go on"; a handler must ask again for a step back or a stop in the round where it
    // wants it.
    rodada.continua = 0;
    rodada.mensagem = buffer;
    // Trailing blanks are dropped, but leading ones stay.
    while (rodada.mensagem.endsWith(u' '))
        rodada.mensagem.chop(1);
    rodada.resposta.clear();
    rodada.voltar = false;
    rodada.digitado = true;
    GravaLog(u"ContinuaFuncaoSiTefInterativo, Retornos: STS = "_s + QString::number(resultado) +
             u" ProximoComando = "_s + QString::number(rodada.comando) + u" TipoCampo = "_s +
             QString::number(rodada.codigoCampo) + u" Buffer = "_s + rodada.mensagem + u" Tam.Min = "_s +
             QString::number(minimo) + u" Tam.Max = "_s + QString::number(maximo));
    return resultado;
}

// Answers one round. Going back is sent as 1 and takes precedence over stopping, sent as -1; if
// neither applies, the 0 set by chamarContinua stands.
void TPdvTEFDCliSiTef::responder(Rodada& rodada)
{
    // An answer known in advance is placed in resposta before the command is handled, so an input
    // field reaches the host already filled in. Codes without such an answer yield an empty text.
    if (rodada.codigoCampo > 0)
        rodada.resposta = respostasPreDefinidas_.value(rodada.codigoCampo);
    tratarComando(rodada);
    if (rodada.voltar)
        rodada.continua = 1;
    else if (!rodada.digitado || rodada.interromper)
        rodada.continua = -1;
    if (rodada.voltar || !rodada.digitado)
        removerMensagens();
}

// Runs the rounds until the library returns something other than 10000, then leaves the clean-up
// to encerrarDialogo. The flags and the temporary backup name are reset first, because they
// describe one dialogue and would otherwise leak into this one.
int TPdvTEFDCliSiTef::ContinuaFuncaoSiTef()
{
    titulo_.clear();
    requisicaoIniciada_ = true;
    reimpressaoPendente_ = naoConfirmar_ = cancelouPorConsulta_ = aguardaCliente_ = false;
    arqBackupTemporario_.clear();
    emTransacao_ = true;
    owner_.BloquearMouseTeclado(true);

    // A failure inside a round is not the library's: it is told to stop, and what it approved is undone.
    std::exception_ptr falha;
    Rodada rodada;
    int resultado = 0;
    while ((resultado = chamarContinua(rodada)) == continuar) {
        if (falha) {
            // chamarContinua sets continua back to 0 each time, so the stop must be repeated until
            // the library really ends. Its remaining commands are not carried out.
            rodada.continua = -1;
            continue;
        }
        try {
            responder(rodada);
        } catch (...) {
            falha = std::current_exception();
            rodada.resposta.clear();
            rodada.continua = -1;
        }
    }
    GravaLog(u"*** ContinuaFuncaoSiTefInterativo, Finalizando: STS = "_s + QString::number(resultado));
    return encerrarDialogo(falha, resultado);
}

// Closes the dialogue on success and failure. An exception in a round or a cancellation under "52"
// undoes the transaction and drops its pending entry; a plain error result just removes the
// temporary backup.
int TPdvTEFDCliSiTef::encerrarDialogo(const std::exception_ptr& falha, int resultado)
{
    const QString documento = Resp.Conteudo.le(899, 102).trimmed();
    std::exception_ptr falhaFinal;
    try {
        if (falha || cancelouPorConsulta_) {
            FinalizaTransacaoSiTef(false, documento);
            descartarDocumento(documento);
        }
        if (falha || cancelouPorConsulta_ || resultado != 0)
            apagarBackupTemporario();
    } catch (...) {
        // Held back so that the input is released, Resp gets its properties and emTransacao_ is
        // lowered even if the undo fails. Without that, the next request would be refused as still
        // running.
        falhaFinal = std::current_exception();
    }
    owner_.BloquearMouseTeclado(false);
    if (LogDebug)
        GravaLog(Resp.Conteudo.texto());
    Resp.ConteudoToProperty(owner_.clock().today().date());
    emTransacao_ = false;
    // The failure of the round takes precedence over one raised during the clean-up. Exceptions
    // other than platform::Error pass through this block unchanged.
    if (falha) {
        try {
            std::rethrow_exception(falha);
        } catch (const platform::Error& error) {
            throw EPdvTEFDErro(u"A transação TEF foi desfeita.\r\n"_s + error.message());
        }
    }
    if (falhaFinal)
        std::rethrow_exception(falhaFinal);
    // A cancelled transaction that the library reported as 0 must not look approved, so callers
    // receive the nonzero -2.
    return cancelouPorConsulta_ && resultado == 0 ? -2 : resultado;
}

void TPdvTEFDCliSiTef::descartarDocumento(const QString& documento)
{
    auto& itens = owner_.RespostasPendentes().itens;
    for (auto i = itens.begin(); i != itens.end();) {
        if (i->DocumentoVinculado.trimmed() == documento) {
            // The file is deleted before the entry is erased, so if deletion throws, the entry
            // still names the file.
            apagar(i->ArqBackup);
            i = itens.erase(i);
        } else {
            ++i;
        }
    }
}

// Confirms or undoes a document at most once per request: a repeated document returns early, as
// does a transaction marked naoConfirmar_. After an undo, the operator is told what to do with the
// coupon.
void TPdvTEFDCliSiTef::FinalizaTransacaoSiTef(bool confirma, const QString& documento, const QString& parametros)
{
    respostasPreDefinidas_.clear();
    requisicaoIniciada_ = false;
    if (naoConfirmar_ || documentosFinalizados_.contains(documento))
        return;
    documentosFinalizados_ += documento;

    const DateTime agora = owner_.clock().now();
    DateTime quando;
    if (!DataHoraFiscal.isZero()) {
        // The fiscal date serves one finalisation and is emptied as it is read, so it cannot be
        // applied to a later one.
        quando = std::exchange(DataHoraFiscal, DateTime());
    } else {
        quando = Resp.DataHoraComprovante;
        // A voucher time from before midnight two days ago is replaced by the current time: on the
        // 10th, one from the 8th at 00:00 is kept and one from the 7th at 23:59 is not.
        if (quando < agora.dateOnly() - std::chrono::days(2))
            quando = agora;
    }
    const short valor = confirma || reimpressaoPendente_ ? 1 : 0;
    const QString data = quando.format(u"yyyymmdd");
    const QString hora = quando.format(u"hhnnss");
    GravaLog(u"*** FinalizaTransacaoSiTefInterativo. Confirma: "_s + (confirma ? u"SIM"_s : u"NAO"_s) +
             u" Documento: "_s + documento + u" Data: "_s + data + u" Hora: "_s + hora);
    API.FinalizaFuncaoSiTefInterativo(valor, documento, data, hora, parametros);

    if (confirma)
        return;
    if (reimpressaoPendente_) {
        owner_.DoExibeMsg(opmOK, u"Transação TEF efetuada.\r\nFavor reimprimir último Cupom.\r\n%1\r\n(Para Cielo "
                                 u"utilizar os 6 últimos dígitos.)"_s.arg(Resp.NSU));
        return;
    }
    // If the printer state cannot be obtained, the message for state "O" is shown, without the
    // request to retain the coupon; an unanswering printer must not interrupt the undo.
    QChar estado = u'O';
    try {
        estado = owner_.EstadoECF();
    } catch (const EPdvTEFErro&) {
    }
    owner_.DoExibeMsg(opmOK, estado == u'O' ? u"Transação não efetuada."_s
                                            : u"Transação não efetuada.\r\nFavor reter o Cupom"_s);
}

void TPdvTEFDCliSiTef::AvaliarErro(int resultado)
{
    if (!ExibirErroRetorno)
        return;
    if (const QString texto = TPdvTEFCliSiTefAPI::TextoErro(resultado); !texto.isEmpty())
        owner_.DoExibeMsg(opmOK, texto);
}

// Prints the report of an operation that is not a payment. The response sits in the pending list
// just while it is printed, and the list is emptied on failure too. A response without a voucher
// ends here.
void TPdvTEFDCliSiTef::ProcessarResposta()
{
    GravaLog(Nome() + u" ProcessarResposta: "_s + Resp.Cabecalho);
    if (!Resp.TemComprovante)
        return;
    auto& pendentes = owner_.RespostasPendentes();
    pendentes.itens.push_back(Resp);
    try {
        ImprimirRelatorio();
        owner_.host().DepoisConfirmarTransacoes(pendentes.itens);
    } catch (...) {
        pendentes.itens.clear();
        throw;
    }
    pendentes.itens.clear();
}

// Takes an approved card into the pending list and, if configured, pays and closes the coupon. The
// backup comes first: a card that cannot be recovered after a crash is not kept.
bool TPdvTEFDCliSiTef::ProcessarRespostaPagamento(const QString& indice, Currency valor)
{
    Resp.setIndiceFPG_ECF(indice);
    try {
        CopiarResposta();
    } catch (const EPdvTEFErro& error) {
        // Without its backup an approved card could outlive a crash unknown: it is undone at once.
        const QString documento = Resp.DocumentoVinculado.trimmed();
        FinalizaTransacaoSiTef(false, documento);
        descartarDocumento(documento);
        apagarBackupTemporario();
        throw EPdvTEFDErro(u"A transação TEF foi desfeita, porque não foi possível gravar o seu backup.\r\n"_s +
                           error.message());
    }
    Resp.ViaClienteReduzida = owner_.ImprimirViaClienteReduzida;
    auto& pendentes = owner_.RespostasPendentes();
    pendentes.itens.push_back(Resp);

    if (owner_.AutoEfetuarPagamento()) {
        for (;;) {
            try {
                owner_.ECFPagamento(indice, valor);
                pendentes.SaldoAPagar = platform::Arredonda(pendentes.SaldoAPagar - valor);
                // The card is already in the list, so the first one gets order 2. Being nonzero,
                // the order tells registrarPagamentos that this payment has been registered.
                pendentes.itens.back().setOrdemPagamento(static_cast<int>(pendentes.size()) + 1);
                break;
            } catch (const EPdvTEFDECF&) {
                if (owner_.DoExibeMsg(opmYesNo, u"Erro na impressão.\r\nDeseja tentar novamente ?"_s) == mrYes)
                    continue;
                try {
                    owner_.ComandarECF(TPdvTEFDOperacaoECF::opeCancelaCupom);
                } catch (const EPdvTEFErro&) {
                }
                owner_.CancelarTransacoesPendentes();
                return true;
            }
        }
    }
    // The coupon is closed once the cards cover the balance; until then, further payments may
    // follow.
    if (!pendentes.SaldoRestante().isPositive() && owner_.AutoFinalizarCupom()) {
        owner_.FinalizarCupom(false);
        owner_.ImprimirTransacoesPendentes();
    }
    return true;
}

// Shared path of ADM and CNC: open, continue, print the report and remove the temporary backup.
// Any nonzero result, including the -2 of a cancellation, ends in AvaliarErro and false.
bool TPdvTEFDCliSiTef::executarComRelatorio(int modalidade, const QString& operacao, const QString& restricoes,
                                            Currency valor, const QHash<int, QString>& respostas)
{
    respostasPreDefinidas_ = respostas;
    // The answers are for this operation only, whether or not it reaches its finalisation.
    const auto esquecer = qScopeGuard([this] { respostasPreDefinidas_.clear(); });
    int resultado = IniciaFuncaoSiTef(modalidade, operacao, restricoes, {}, valor);
    if (resultado == continuar)
        resultado = ContinuaFuncaoSiTef();
    if (resultado != 0) {
        AvaliarErro(resultado);
        return false;
    }
    ProcessarResposta();
    apagarBackupTemporario();
    return true;
}

bool TPdvTEFDCliSiTef::ADM()
{
    return executarComRelatorio(OperacaoADM, u"ADM"_s, Restricoes, {}, {});
}

// A zero amount skips the payment check. An empty documento falls back to DocumentoFiscal, and if
// that is empty as well, IniciaFuncaoSiTef uses the time of day.
bool TPdvTEFDCliSiTef::CRT(const QString& indice, const QString& documento, int, Currency valor)
{
    if (!valor.isZero())
        VerificarValorPagamento(valor);
    int resultado = IniciaFuncaoSiTef(OperacaoCRT, u"CRT"_s, Restricoes.isEmpty() ? u"[10]"_s : Restricoes,
                                      documento.isEmpty() ? DocumentoFiscal : documento, valor);
    if (resultado == continuar)
        resultado = ContinuaFuncaoSiTef();
    if (resultado != 0) {
        AvaliarErro(resultado);
        return false;
    }
    return ProcessarRespostaPagamento(indice, valor);
}

// The document is trimmed as in encerrarDialogo, so that the check for already finalised documents
// compares equal texts.
void TPdvTEFDCliSiTef::CNF(const QString&, const QString&, const QString& documento, const QString& finalizacao)
{
    FinalizaTransacaoSiTef(true, documento.trimmed(), finalizacao);
}

void TPdvTEFDCliSiTef::NCN(const QString&, const QString&, const QString& documento, Currency,
                           const QString& finalizacao)
{
    FinalizaTransacaoSiTef(false, documento.trimmed(), finalizacao);
}

// The original sale's data are prepared as answers by field code, so responder can fill them in
// when the library asks. The date is sent without separators: 5 March 2024 becomes "05032024".
bool TPdvTEFDCliSiTef::CNC(const QString&, const QString& nsu, const QString&, Currency valor, const DateTime& dataHora)
{
    const QString texto = platform::formatNumber(valor, u"0.00");
    return executarComRelatorio(
        OperacaoCNC, u"CNC"_s, Restricoes.isEmpty() ? u"[10]"_s : Restricoes, valor,
        {{146, texto}, {147, texto}, {515, dataHora.format(u"ddmmyyyy")}, {516, nsu.trimmed()}});
}

// Goes straight to the library, outside the cycle of request, rounds and finalisation.
int TPdvTEFDCliSiTef::ObtemDadoPinPad(TPdvTEFDadoPinPad tipo, const QString& chaveAcesso, QString& dado,
                                      const QString& identificador)
{
    return API.ObtemDadoPinPad(tipo, chaveAcesso, identificador, dado);
}

} // namespace tef
