#include "platform/encoding.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "tef/component.h"

#include <QFileInfo>

namespace tef {
namespace {

using enum TPdvTEFDOperacaoMensagem;

constexpr int continuar = 10000;
/// The manager's password: it is never stored nor logged.
constexpr int campoSenhaGerente = 500;

bool repetido(int codigo)
{
    return codigo == 141 || codigo == 142 || (codigo >= 600 && codigo <= 607) || (codigo >= 611 && codigo <= 624);
}

QString comQuebras(QString texto)
{
    return texto.replace(u'@', u"\r\n"_s).replace(u"/n"_s, u"\r\n"_s);
}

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

QString TPdvTEFDCliSiTef::DocumentoFiscalAtual() const
{
    return DocumentoFiscal.isEmpty() ? owner_.clock().now().format(u"hhnnss") : DocumentoFiscal;
}

void TPdvTEFDCliSiTef::VerificarRequisicaoIniciada() const
{
    if (!requisicaoIniciada_)
        throw EPdvTEFDErro(u"Nenhuma Requisição Iniciada"_s);
}

void TPdvTEFDCliSiTef::Inicializar()
{
    if (inicializado_)
        return;
    API.Carregar();

    const auto valorDe = [&](QStringView nome) -> qsizetype {
        for (qsizetype i = 0; i < ParametrosAdicionais.size(); ++i) {
            if (ParametrosAdicionais[i].section(u'=', 0, 0).trimmed().compare(nome, Qt::CaseInsensitive) == 0 &&
                !ParametrosAdicionais[i].section(u'=', 1).trimmed().isEmpty())
                return i;
        }
        return -1;
    };
    if (PortaPinPad > 0) {
        const QString linha = u"PortaPinPad="_s + QString::number(PortaPinPad);
        if (const qsizetype i = valorDe(u"PortaPinPad"); i >= 0)
            ParametrosAdicionais[i] = linha;
        else
            ParametrosAdicionais += linha;
    }
    if (valorDe(u"VersaoAutomacaoCielo") < 0 && tratamentoRede())
        ParametrosAdicionais +=
            u"VersaoAutomacaoCielo="_s + owner_.Identificacao.SoftwareHouse.left(8).leftJustified(8, u' ') + u"10"_s;

    const QString parametros = TextoParametros();
    GravaLog(u"*** ConfiguraIntSiTefInterativoEx. EnderecoIP: "_s + EnderecoIP + u" CodigoLoja: "_s + CodigoLoja +
             u" NumeroTerminal: "_s + NumeroTerminal + u" Resultado: 0"_s + u" ParametrosAdicionais: "_s + parametros);
    const int resultado = API.ConfiguraIntSiTefInterativoEx(EnderecoIP, CodigoLoja, NumeroTerminal, parametros);
    if (const QString texto = TPdvTEFCliSiTefAPI::TextoConfiguracao(resultado); !texto.isEmpty())
        throw EPdvTEFDErro(texto);
    GravaLog(Nome() + u" Inicializado CliSiTEF"_s);
    TratarTransacoesPendentes();
    inicializado_ = true;
}

void TPdvTEFDCliSiTef::DesInicializar()
{
    API.Descarregar();
    TPdvTEFDClass::DesInicializar();
}

int TPdvTEFDCliSiTef::IniciaFuncaoSiTef(int modalidade, const QString& operacao, const QString& restricoes,
                                        const QString& documento, Currency valor)
{
    if (!API.Inicializada())
        throw EPdvTEFDErro(u"CliSiTEF não inicializado"_s);
    const QString doc = platform::SomenteNumeros(documento.isEmpty() ? DocumentoFiscalAtual() : documento);
    if (emTransacao_)
        throw EPdvTEFDErro(u"Requisição anterior não concluida"_s);
    QString restricao = restricoes;
    if ((operacao == u"CRT" || operacao == u"CHQ") && !restricao.contains(u"{TipoTratamento=4}") && tratamentoRede())
        restricao += u"{TipoTratamento=4}"_s;

    requisicaoIniciada_ = true;
    const DateTime quando = DataHoraFiscal.isZero() ? owner_.clock().now() : DataHoraFiscal;
    const QString data = quando.format(u"yyyymmdd");
    const QString hora = quando.format(u"hhnnss");
    const QString valorTexto = platform::formatDecimal(valor);
    documentosFinalizados_.clear();
    GravaLog(u"*** IniciaFuncaoSiTefInterativo. Modalidade: "_s + QString::number(modalidade) + u" Valor: "_s +
             valorTexto + u" Documento: "_s + doc + u" Data: "_s + data + u" Hora: "_s + hora + u" Operador: "_s +
             Operador + u" Restricoes: "_s + restricao);
    const int resultado = API.IniciaFuncaoSiTefInterativo(modalidade, valorTexto, doc, data, hora, Operador, restricao);

    Resp.Clear();
    ++contador_;
    Resp.Conteudo.escreve(899, 100, operacao);
    Resp.Conteudo.escreve(899, 101, QString::number(contador_));
    Resp.Conteudo.escreve(899, 102, doc);
    Resp.Conteudo.escreve(899, 103, QString::number(valor.times(Currency(100), 0).units()));
    Resp.GP = gpCliSiTef;
    return resultado;
}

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

QString TPdvTEFDCliSiTef::CopiarResposta()
{
    const QString anterior = arqBackupTemporario_;
    const QString arquivo = TPdvTEFDClass::CopiarResposta();
    // The previous backup goes only once its successor is on disk.
    if (!anterior.isEmpty() && anterior != arquivo) {
        if (QFileInfo::exists(anterior)) {
            try {
                apagar(anterior);
            } catch (const EPdvTEFArquivo&) {
                throw EPdvTEFArquivo(u"Não foi possivel apagar o arquivo \"%1\" de backup!"_s.arg(anterior));
            }
        }
        arqBackupTemporario_.clear();
    }
    return arquivo;
}

void TPdvTEFDCliSiTef::apagarBackupTemporario()
{
    if (!arqBackupTemporario_.isEmpty() && arqBackupTemporario_ != Resp.ArqBackup) {
        apagar(arqBackupTemporario_);
    }
    arqBackupTemporario_.clear();
}

void TPdvTEFDCliSiTef::tratarComando(int comando, int codigoCampo, int minimo, int maximo, const QString& mensagem,
                                     QString& resposta, bool& digitado, bool& voltar, bool& interromper, int& continua)
{
    const auto consultarCancelamento = [&](const QString& codigo) {
        interromper = false;
        owner_.host().AguardaResp(codigo, 0, interromper);
        if (interromper) {
            continua = -1;
            if (codigo == u"52")
                cancelouPorConsulta_ = true;
        }
    };
    const auto campo = [&](TPdvTEFDCliSiTefOperacaoCampo tipo) {
        owner_.BloquearMouseTeclado(false);
        owner_.host().ObtemCampo(mensagem, minimo, maximo, codigoCampo, tipo, resposta, digitado, voltar);
        owner_.BloquearMouseTeclado(true);
    };

    switch (comando) {
    case 0:
        if (codigoCampo == 15 || codigoCampo == 25 || codigoCampo == 29)
            guardarCampo(codigoCampo, u"True"_s);
        else
            guardarCampo(codigoCampo, mensagem);
        if (codigoCampo == 1 || codigoCampo == 133 || codigoCampo == 952)
            arqBackupTemporario_ = CopiarResposta();
        else if (codigoCampo >= 56 && codigoCampo <= 58)
            naoConfirmar_ = true;
        else if (codigoCampo == 107)
            aguardaCliente_ = true;
        else if (codigoCampo == 110)
            reimpressaoPendente_ = true;
        break;
    case 1:
        owner_.DoExibeMsg(opmExibirMsgOperador, comQuebras(mensagem), codigoCampo == 5005);
        break;
    case 2:
        owner_.DoExibeMsg(opmExibirMsgCliente, comQuebras(mensagem), codigoCampo == 5005);
        break;
    case 3:
        owner_.DoExibeMsg(opmExibirMsgOperador, comQuebras(mensagem), codigoCampo == 5005);
        owner_.DoExibeMsg(opmExibirMsgCliente, comQuebras(mensagem), codigoCampo == 5005);
        if (aguardaCliente_)
            consultarCancelamento(u"52"_s);
        break;
    case 4:
        titulo_ = mensagem;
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
        const bool sim = owner_.DoExibeMsg(opmYesNo, mensagem.isEmpty() ? u"CONFIRMA ?"_s : mensagem) == mrYes;
        resposta = sim ? u"0"_s : u"1"_s;
        if (codigoCampo == 5013 && !sim)
            interromper = false;
        break;
    }
    case 21: {
        const QStringList opcoes = mensagem.split(u';', Qt::SkipEmptyParts);
        int selecionado = -1;
        owner_.BloquearMouseTeclado(false);
        owner_.host().ExibeMenu(titulo_, opcoes, selecionado, voltar);
        owner_.BloquearMouseTeclado(true);
        if (!voltar) {
            if (selecionado >= 0 && selecionado < opcoes.size())
                resposta = opcoes[selecionado].section(u':', 0, 0);
            else
                digitado = false;
        }
        break;
    }
    case 22:
        owner_.DoExibeMsg(opmOK, mensagem.isEmpty() ? u"PRESSIONE <ENTER>"_s : mensagem);
        break;
    case 23:
        consultarCancelamento(u"23"_s);
        break;
    case 30:
        campo(TPdvTEFDCliSiTefOperacaoCampo::tcString);
        guardarCampo(codigoCampo, resposta);
        break;
    case 31:
        campo(TPdvTEFDCliSiTefOperacaoCampo::tcCMC7);
        break;
    case 34: {
        campo(TPdvTEFDCliSiTefOperacaoCampo::tcDouble);
        QString numero = resposta.trimmed();
        numero.replace(u'.', u',');
        const qsizetype virgula = numero.lastIndexOf(u',');
        if (virgula >= 0)
            numero = numero.left(virgula).remove(u',') + u',' + numero.mid(virgula + 1);
        resposta = platform::formatDecimal(Currency::parse(numero).value_or(Currency()));
        guardarCampo(codigoCampo, resposta);
        break;
    }
    case 35:
        campo(TPdvTEFDCliSiTefOperacaoCampo::tcBarCode);
        guardarCampo(codigoCampo, resposta);
        break;
    case 41:
        campo(TPdvTEFDCliSiTefOperacaoCampo::tcStringMask);
        guardarCampo(codigoCampo, resposta);
        break;
    case 50:
        owner_.ExibirQRCode(comQuebras(mensagem));
        break;
    case 51:
        owner_.ExibirQRCode({});
        break;
    case 52:
        consultarCancelamento(u"52"_s);
        break;
    default:
        break;
    }
}

int TPdvTEFDCliSiTef::ContinuaFuncaoSiTef()
{
    QString resposta;
    int continua = 0;
    titulo_.clear();
    requisicaoIniciada_ = true;
    reimpressaoPendente_ = naoConfirmar_ = cancelouPorConsulta_ = aguardaCliente_ = false;
    bool interromper = false;
    arqBackupTemporario_.clear();
    emTransacao_ = true;
    owner_.BloquearMouseTeclado(true);

    // A failure inside a round is not the library's: it is told to stop, and what it approved is undone.
    std::exception_ptr falha;
    int resultado = 0;
    int comando = 0;
    bool respostaDigitada = false;
    do {
        const QString registrada = respostaDigitada ? QString(resposta.size(), u'*') : resposta;
        GravaLog(u"ContinuaFuncaoSiTefInterativo, Chamando: Continua = "_s + QString::number(continua) +
                 u" Buffer = "_s + registrada);
        int tipoCampo = 0;
        short minimo = 0;
        short maximo = 0;
        QString buffer = resposta;
        resultado = API.ContinuaFuncaoSiTefInterativo(comando, tipoCampo, minimo, maximo, buffer, continua);
        continua = 0;
        QString mensagem = buffer;
        while (mensagem.endsWith(u' '))
            mensagem.chop(1);
        resposta.clear();
        respostaDigitada = false;
        bool voltar = false;
        bool digitado = true;
        GravaLog(u"ContinuaFuncaoSiTefInterativo, Retornos: STS = "_s + QString::number(resultado) +
                 u" ProximoComando = "_s + QString::number(comando) + u" TipoCampo = "_s + QString::number(tipoCampo) +
                 u" Buffer = "_s + mensagem + u" Tam.Min = "_s + QString::number(minimo) + u" Tam.Max = "_s +
                 QString::number(maximo));
        if (resultado != continuar) {
            GravaLog(u"*** ContinuaFuncaoSiTefInterativo, Finalizando: STS = "_s + QString::number(resultado));
            break;
        }
        if (falha) {
            continua = -1;
            continue;
        }
        try {
            if (tipoCampo > 0)
                resposta = respostasPreDefinidas_.value(tipoCampo);
            tratarComando(comando, tipoCampo, minimo, maximo, mensagem, resposta, digitado, voltar, interromper,
                          continua);
            respostaDigitada = ehCampo(comando);
            if (voltar)
                continua = 1;
            else if (!digitado || interromper)
                continua = -1;
            if (voltar || !digitado)
                removerMensagens();
        } catch (...) {
            falha = std::current_exception();
            resposta.clear();
            continua = -1;
        }
    } while (resultado == continuar);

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
        falhaFinal = std::current_exception();
    }
    owner_.BloquearMouseTeclado(false);
    if (LogDebug)
        GravaLog(Resp.Conteudo.texto());
    Resp.ConteudoToProperty(owner_.clock().today().date());
    emTransacao_ = false;
    if (falha) {
        try {
            std::rethrow_exception(falha);
        } catch (const platform::Error& error) {
            throw EPdvTEFDErro(u"A transação TEF foi desfeita.\r\n"_s + error.message());
        }
    }
    if (falhaFinal)
        std::rethrow_exception(falhaFinal);
    return cancelouPorConsulta_ && resultado == 0 ? -2 : resultado;
}

void TPdvTEFDCliSiTef::descartarDocumento(const QString& documento)
{
    auto& itens = owner_.RespostasPendentes().itens;
    for (auto i = itens.begin(); i != itens.end();) {
        if (i->DocumentoVinculado.trimmed() == documento) {
            apagar(i->ArqBackup);
            i = itens.erase(i);
        } else {
            ++i;
        }
    }
}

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
        quando = std::exchange(DataHoraFiscal, DateTime());
    } else {
        quando = Resp.DataHoraComprovante;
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
    if (!pendentes.SaldoRestante().isPositive() && owner_.AutoFinalizarCupom()) {
        owner_.FinalizarCupom(false);
        owner_.ImprimirTransacoesPendentes();
    }
    return true;
}

bool TPdvTEFDCliSiTef::ADM()
{
    int resultado = IniciaFuncaoSiTef(OperacaoADM, u"ADM"_s, Restricoes, {}, {});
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

void TPdvTEFDCliSiTef::CNF(const QString&, const QString&, const QString& documento, const QString& finalizacao)
{
    FinalizaTransacaoSiTef(true, documento.trimmed(), finalizacao);
}

void TPdvTEFDCliSiTef::NCN(const QString&, const QString&, const QString& documento, Currency,
                           const QString& finalizacao)
{
    FinalizaTransacaoSiTef(false, documento.trimmed(), finalizacao);
}

int TPdvTEFDCliSiTef::ObtemDadoPinPad(TPdvTEFDadoPinPad tipo, const QString& chaveAcesso, QString& dado,
                                      const QString& identificador)
{
    return API.ObtemDadoPinPad(tipo, chaveAcesso, identificador, dado);
}

} // namespace tef
