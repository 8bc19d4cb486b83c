/*
 * Coordinates the card client, the host application and the fiscal printer around a shared list of
 * pending responses. Approved cards wait in that list while the coupon is paid and closed and the
 * vouchers are printed; then they are confirmed, or cancelled if printing is given up. Printer
 * commands go through the host, and their failures become EPdvTEFDECF, the exception that the
 * printing and closing loops answer with an offer to retry. Backup files follow the list, so that
 * a restart can tell confirmed cards from open ones.
 */
#include "tef/component.h"

#include "platform/files.h"
#include "platform/number_format.h"
#include "platform/paths.h"

#include <QDir>

namespace tef {
namespace {

QString dinheiro(Currency valor)
{
    return platform::formatPlain(valor, 2);
}

} // namespace

// The enum value is the index into the table, so the entries must stay in the order of the enum; a
// new operation needs a name at the same position. The same holds for the other two tables below.
QString nome(TPdvTEFDOperacaoMensagem operacao)
{
    static const QString nomes[] = {u"opmOK"_s,
                                    u"opmYesNo"_s,
                                    u"opmExibirMsgOperador"_s,
                                    u"opmRemoverMsgOperador"_s,
                                    u"opmExibirMsgCliente"_s,
                                    u"opmRemoverMsgCliente"_s,
                                    u"opmDestaqueVia"_s};
    return nomes[static_cast<int>(operacao)];
}

QString nome(TPdvTEFDOperacaoECF operacao)
{
    static const QString nomes[] = {u"opeAbreGerencial"_s,    u"opeFechaGerencial"_s,   u"opePulaLinhas"_s,
                                    u"opeSubTotalizaCupom"_s, u"opeFechaCupom"_s,       u"opeFechaVinculado"_s,
                                    u"opeCancelaCupom"_s,     u"opeImprimePagamentos"_s};
    return nomes[static_cast<int>(operacao)];
}

QString nome(TPdvTEFDTipoRelatorio tipo)
{
    return tipo == TPdvTEFDTipoRelatorio::trGerencial ? u"trGerencial"_s : u"trVinculado"_s;
}

QString nome(TPdvTEFDInfoECF informacao)
{
    static const QString nomes[] = {u"ineSubTotal"_s, u"ineEstadoECF"_s, u"ineTotalAPagar"_s};
    return nomes[static_cast<int>(informacao)];
}

// The client receives a reference to an owner still under construction. Its constructor just
// passes that on, and must not call back into it.
TPdvTEFD::TPdvTEFD(TPdvTEFDHost& host, const platform::Clock& clock)
    : host_(host), clock_(clock), cliSiTef_(std::make_unique<TPdvTEFDCliSiTef>(*this))
{
}

TPdvTEFD::~TPdvTEFD() = default;

// Guards options that decide how pending cards are treated. Assigning the current value again is
// allowed even with cards pending; only a real change is refused.
void TPdvTEFD::exigirSemPendentes(bool atual, bool novo, QStringView propriedade) const
{
    if (atual != novo && !pendentes_.empty())
        throw EPdvTEFDErro(u"Existem Respostas Pendentes. Não é possível alterar \"%1\""_s.arg(propriedade));
}

void TPdvTEFD::setMultiplosCartoes(bool valor)
{
    exigirSemPendentes(multiplosCartoes_, valor, u"MultiplosCartoes");
    multiplosCartoes_ = valor;
}

void TPdvTEFD::setAutoEfetuarPagamento(bool valor)
{
    exigirSemPendentes(autoEfetuarPagamento_, valor, u"AutoEfetuarPagamento");
    autoEfetuarPagamento_ = valor;
}

void TPdvTEFD::setAutoFinalizarCupom(bool valor)
{
    exigirSemPendentes(autoFinalizarCupom_, valor, u"AutoFinalizarCupom");
    autoFinalizarCupom_ = valor;
}

void TPdvTEFD::setNumeroMaximoCartoes(int valor)
{
    // Negative numbers become zero.
    numeroMaximoCartoes_ = std::max(valor, 0);
}

// Passes the new value on if the client still holds the component's old one, so a number set on
// the client itself survives. With both at 2, setting 1 changes both; with the client at 3, it
// keeps 3. The comparison must therefore precede the assignment to numVias_.
void TPdvTEFD::setNumVias(int valor)
{
    if (cliSiTef_->NumVias == numVias_)
        cliSiTef_->NumVias = valor;
    numVias_ = valor;
}

void TPdvTEFD::setArqLOG(const QString& valor)
{
    // Same rule as in setNumVias: a log file chosen for the client itself is kept.
    if (cliSiTef_->ArqLOG == arqLOG_)
        cliSiTef_->ArqLOG = valor;
    arqLOG_ = valor;
}

// Accepts 10 to 500, both included, and throws outside that range, leaving the old value in place.
void TPdvTEFD::setEsperaSleep(int valor)
{
    if (valor == esperaSleep_)
        return;
    if (valor < 10)
        throw EPdvTEFDErro(u"Valor mínimo de EsperaSleep deve ser: 10"_s);
    if (valor > 500)
        throw EPdvTEFDErro(u"Valor máximo de EsperaSleep deve ser: 500"_s);
    esperaSleep_ = valor;
}

// An empty setting means the TEF folder beside the program, worked out on each call.
QString TPdvTEFD::PathBackup() const
{
    return pathBackup_.isEmpty() ? platform::besideProgram(u"TEF"_s) : pathBackup_;
}

// Refused once the client is initialised, since backups may already lie in the current folder.
// Surrounding blanks and trailing separators are removed, so "/dados/tef/" becomes "/dados/tef",
// but a lone "/" is kept as the root.
void TPdvTEFD::setPathBackup(const QString& valor)
{
    if (valor == pathBackup_)
        return;
    if (cliSiTef_->Inicializado())
        throw EPdvTEFDErro(u"PathBackup não pode ser modificado com o PdvTEFD Inicializado"_s);
    QString pasta = valor.trimmed();
    while (pasta.endsWith(u'\\') || (pasta.size() > 1 && pasta.endsWith(u'/')))
        pasta.chop(1);
    pathBackup_ = pasta;
}

// Prepares the backup folder before the client, because initialisation may have to settle
// transactions recorded there. Zero stands for the enabled client and does nothing if it is
// disabled; naming the client explicitly also enables it.
void TPdvTEFD::Inicializar(int gp)
{
    if (gp != gpCliSiTef && gp != 0)
        throw EPdvTEFDErro(u"Gerenciador Padrão não suportado: %1"_s.arg(gp));
    const QString pasta = PathBackup();
    try {
        platform::makeFolder(pasta);
    } catch (const platform::FileError&) {
    }
    // This check decides, not the attempt to create the folder: a creation error does not matter
    // as long as the folder exists.
    if (!QDir(pasta).exists())
        throw EPdvTEFDErro(u"Diretório de Backup não existente:\r\n"_s + pasta);
    if (gp == 0 && !cliSiTef_->Habilitado)
        return;
    try {
        cliSiTef_->Inicializar();
        cliSiTef_->Habilitado = true;
    } catch (...) {
        // Unloads what a failed start had already loaded before passing the error on.
        cliSiTef_->DesInicializar();
        throw;
    }
}

void TPdvTEFD::DesInicializar(int gp)
{
    // Zero skips a client that is not enabled; any other number shuts it down.
    if (gp != 0 || cliSiTef_->Habilitado)
        cliSiTef_->DesInicializar();
}

bool TPdvTEFD::Inicializado(int) const
{
    return cliSiTef_->Inicializado();
}

bool TPdvTEFD::ADM(int)
{
    return cliSiTef_->ADM();
}

bool TPdvTEFD::CRT(Currency valor, const QString& indice, const QString& documento, int moeda)
{
    return cliSiTef_->CRT(indice, documento, moeda, valor);
}

void TPdvTEFD::CNF(const QString& rede, const QString& nsu, const QString& documento, const QString& finalizacao)
{
    cliSiTef_->CNF(rede, nsu, documento, finalizacao);
}

// Keeps bloqueados_ in step with the host, because DoExibeMsg relies on it to decide whether a
// question must lift the block. Releasing also has the host clear the keyboard.
void TPdvTEFD::BloquearMouseTeclado(bool bloquear)
{
    bloqueados_ = bloquear;
    cliSiTef_->GravaLog(u"BloquearMouseTeclado: "_s + (bloquear ? u"SIM"_s : u"NAO"_s));
    host_.BloqueiaMouseTeclado(bloquear);
    if (!bloquear)
        LimparTeclado();
}

void TPdvTEFD::LimparTeclado()
{
    host_.LimpaTeclado();
}

void TPdvTEFD::RestaurarFocoAplicacao()
{
    host_.RestauraFocoAplicacao();
}

void TPdvTEFD::dormir()
{
    host_.Dorme(esperaSleep_);
}

// Shows a message through the host and returns its answer. Before that, it waits until an earlier
// final message has had its minimum time, and for questions it lifts an active block on the input,
// without which the operator could not answer.
int TPdvTEFD::DoExibeMsg(TPdvTEFDOperacaoMensagem operacao, const QString& mensagem, bool mensagemFinal)
{
    cliSiTef_->GravaLog(cliSiTef_->Nome() + u" DoExibeMsg: Oper: "_s + nome(operacao) + u" Mensagem: "_s + mensagem);
    const bool cliente = operacao == TPdvTEFDOperacaoMensagem::opmExibirMsgCliente;
    // opmExibirMsgCliente has its own time stamp; the other operations share the second one.
    DateTime& ultima = cliente ? ultimaMensagemCliente_ : ultimaMensagemOperador_;
    if (!ultima.isZero())
        AguardarTempoMinimoDeExibicao(ultima);
    const bool modal = operacao == TPdvTEFDOperacaoMensagem::opmOK || operacao == TPdvTEFDOperacaoMensagem::opmYesNo;
    if (modal || operacao == TPdvTEFDOperacaoMensagem::opmDestaqueVia)
        RestaurarFocoAplicacao();
    // Remembers whether the block was really on, so that a question asked with the input free does
    // not leave it blocked afterwards.
    const bool liberar = modal && bloqueados_;
    if (liberar)
        BloquearMouseTeclado(false);
    int resultado = 0;
    try {
        resultado = host_.ExibeMsg(operacao, mensagem);
    } catch (...) {
        // The block is restored on failure too, as the code around the call still counts on it.
        if (liberar)
            BloquearMouseTeclado(true);
        throw;
    }
    if (liberar)
        BloquearMouseTeclado(true);
    // A final message leaves its time for the next call to wait on; an ordinary message clears it,
    // so nothing waits.
    ultima = mensagemFinal ? clock_.now() : DateTime();
    return resultado;
}

// Waits until the given moment lies EsperaMinimaMensagemFinal seconds back. Elapsed time is cut to
// whole seconds, so with a minimum of 5, 4.9 seconds count as 4 and one more turn is made. Between
// checks, the host is informed and then put to sleep for esperaSleep_.
void TPdvTEFD::AguardarTempoMinimoDeExibicao(DateTime desde)
{
    for (;;) {
        const auto passados = std::chrono::duration_cast<std::chrono::seconds>(clock_.now() - desde).count();
        if (passados >= EsperaMinimaMensagemFinal)
            return;
        cliSiTef_->GravaLog(u" AguardarTempoMinimoDeExibicao: %1 segundos"_s.arg(
            platform::formatNumber(static_cast<double>(EsperaMinimaMensagemFinal - passados), u"##0.00")));
        bool interromper = false;
        host_.AguardaResp(u"TempoMinimoMensagemFinal"_s, static_cast<int>(passados), interromper);
        dormir();
    }
}

void TPdvTEFD::ExibirQRCode(const QString& dados)
{
    host_.ExibeQRCode(dados);
}

// Turns the host's answer into a result or an exception: positive is success, zero a failed
// command and negative a command the host does not handle. The other printer calls use the same
// convention.
int TPdvTEFD::ComandarECF(TPdvTEFDOperacaoECF operacao)
{
    cliSiTef_->GravaLog(u" ComandarECF: Oper: "_s + nome(operacao));
    const int resultado = host_.ComandaECF(operacao, Resp());
    if (resultado > 0)
        return resultado;
    const QString texto = resultado < 0 ? u"Operação [%1] não tratada em \"OnComandaECF\""_s.arg(nome(operacao))
                                        : u"Erro ao executar Operação: [%1]"_s.arg(nome(operacao));
    cliSiTef_->GravaLog(texto);
    throw EPdvTEFDECF(texto);
}

void TPdvTEFD::ECFSubtotaliza(Currency descontoAcrescimo)
{
    cliSiTef_->GravaLog(u" ECFSubtotaliza: DescAcres: "_s + dinheiro(descontoAcrescimo));
    const int resultado = host_.ComandaECFSubtotaliza(descontoAcrescimo);
    // A host without its own subtotal handling gets the general command instead, which carries no
    // discount or surcharge. For this call, a negative answer is thus not an error.
    if (resultado < 0) {
        ComandarECF(TPdvTEFDOperacaoECF::opeSubTotalizaCupom);
        return;
    }
    if (resultado < 1)
        throw EPdvTEFDECF(u"Erro ao executar \"OnComandaECFSubtotaliza\""_s);
    ComandarECF(TPdvTEFDOperacaoECF::opeImprimePagamentos);
}

// Failures are thrown as EPdvTEFDECF, which lets ProcessarRespostaPagamento offer a retry and
// FinalizarCupom repeat the closing.
void TPdvTEFD::ECFPagamento(const QString& indice, Currency valor)
{
    cliSiTef_->GravaLog(u" ECFPagamento: Indice: "_s + indice + u" Valor: "_s + dinheiro(valor));
    const int resultado = host_.ComandaECFPagamento(indice, valor);
    if (resultado < 0)
        throw EPdvTEFDECF(u"\"OnComandaECFPagamento\" não tratada"_s);
    if (resultado < 1)
        throw EPdvTEFDECF(u"Erro ao executar \"OnComandaECFPagamento\""_s);
}

void TPdvTEFD::ECFAbreVinculado(const QString& coo, const QString& indice, Currency valor)
{
    cliSiTef_->GravaLog(u" ECFAbreVinculado: COO: "_s + coo + u" Indice: "_s + indice + u" Valor: "_s +
                        dinheiro(valor));
    const int resultado = host_.ComandaECFAbreVinculado(coo, indice, valor);
    if (resultado < 0)
        throw EPdvTEFDECF(u"\"OnComandaECFAbreVinculado\" não tratado"_s);
    if (resultado < 1)
        throw EPdvTEFDECF(u"Erro ao executar \"OnComandaECFAbreVinculado\""_s);
}

int TPdvTEFD::ECFImprimeVia(TPdvTEFDTipoRelatorio tipo, int via, const QStringList& imagem)
{
    cliSiTef_->GravaLog(u" ECFImprimeVia: "_s + nome(tipo) + u" Via: "_s + QString::number(via));
    const int resultado = host_.ComandaECFImprimeVia(tipo, via, imagem);
    if (resultado > 0)
        return resultado;
    throw EPdvTEFDECF(resultado < 0 ? u"\"OnComandaECFImprimeVia\" não tratado"_s
                                    : u"Erro ao executar \"OnComandaECFImprimeVia\""_s);
}

// Asks until the host gives a non-empty answer. After an exception the operator decides:
// continuing asks again, while declining rethrows the text as EPdvTEFDECF, so callers handle it
// like any printer failure.
QString TPdvTEFD::InfoECF(TPdvTEFDInfoECF informacao)
{
    cliSiTef_->GravaLog(u"InfoECF: "_s + nome(informacao));
    QString resposta;
    while (resposta.isEmpty()) {
        try {
            resposta = host_.InfoECF(informacao);
        } catch (const std::exception& error) {
            cliSiTef_->GravaLog(cliSiTef_->Nome() + u"   Erro: "_s + messageOf(error));
            if (DoExibeMsg(TPdvTEFDOperacaoMensagem::opmYesNo, u"Impressora não responde.\r\nDeseja continuar ?"_s) !=
                mrYes)
                throw EPdvTEFDECF(messageOf(error));
        }
    }
    cliSiTef_->GravaLog(u"    Ret: "_s + resposta);
    return resposta;
}

// Tries the plain number format first and the general one second; an error is raised only if both
// fail. The result is rounded before it is compared or summed.
Currency TPdvTEFD::InfoECFNumero(TPdvTEFDInfoECF informacao)
{
    const QString resposta = InfoECF(informacao).trimmed();
    auto valor = Currency::parsePlain(resposta);
    if (!valor)
        valor = Currency::parse(resposta);
    if (!valor)
        throw EPdvTEFDErro(u"Erro na conversão do Valor Retornado de: OnInfoECF( %1)"_s.arg(nome(informacao)));
    return platform::Arredonda(*valor);
}

// Reduces the answer to its first letter in upper case, so "livre" gives "L". An empty answer or
// an unlisted letter is an error, which means that callers have to deal only with the eight
// letters of the list.
QChar TPdvTEFD::EstadoECF()
{
    const QString resposta = InfoECF(TPdvTEFDInfoECF::ineEstadoECF).trimmed();
    const QChar estado = resposta.isEmpty() ? u' ' : resposta.front().toUpper();
    if (!u"CGLNOPRV"_s.contains(estado) || estado == u' ')
        throw EPdvTEFDECF(u"Retorno de \"OnInfoEcf( ineEstadoECF, Retorno )\" deve ser:\r\n\"L\" = Livre\r\n\"V\" = "
                          u"Venda de Itens\r\n\"P\" - Pagamento (ou SubTotal efetuado)\r\n\"C\" ou \"R\" - CDC ou "
                          u"Cupom Vinculado\r\n\"G\" ou \"R\" - Relatório Gerencial\r\n\"N\" - Recebimento Não "
                          u"Fiscal\r\n\"O\" - Outro"_s);
    return estado;
}

// Confirms each pending card and then deletes its backup or marks it as confirmed. With
// apagarBackups false the list stays filled, because the vouchers are still to be printed from it.
void TPdvTEFD::ConfirmarTransacoesPendentes(bool apagarBackups)
{
    cliSiTef_->GravaLog(u"ConfirmarTransacoesPendentes"_s);
    std::vector<TPdvTEFDResp> mantidas;
    for (TPdvTEFDResp& resposta : pendentes_.itens) {
        const bool feito = cliSiTef_->tentar(resposta, [&] {
            // A card confirmed in an earlier pass is not sent again; just its backup is dealt
            // with.
            if (!resposta.CNFEnviado) {
                cliSiTef_->CNF(resposta.Rede, resposta.NSU, resposta.DocumentoVinculado, resposta.Finalizacao);
                resposta.setCNFEnviado(true);
            }
            if (apagarBackups) {
                cliSiTef_->apagar(resposta.ArqBackup);
            } else if (!resposta.ArqBackup.isEmpty()) {
                // The backup says that the card is confirmed, so a restart does not undo it.
                resposta.Conteudo.gravar(resposta.ArqBackup);
            }
        });
        if (!feito)
            mantidas.push_back(resposta);
    }
    if (!pendentes_.empty()) {
        try {
            // The host sees the list before it is emptied. If its callback throws, the list is
            // still cleared when the backups were to be deleted, as those cards have been handled.
            host_.DepoisConfirmarTransacoes(pendentes_.itens);
        } catch (...) {
            if (apagarBackups)
                pendentes_.itens.clear();
            throw;
        }
    }
    if (apagarBackups)
        pendentes_.itens.clear();
    // Raised at the end, so one card that fails does not keep the others from being confirmed or
    // the host from being told.
    if (!mantidas.empty())
        throw EPdvTEFDErro(u"Não foi possível confirmar %1 transação(ões) TEF. O backup foi mantido e será "
                           u"confirmado no próximo início."_s.arg(mantidas.size()));
}

// For cards that are already confirmed: deletes their backups and empties the list without
// contacting the library.
void TPdvTEFD::ApagarRespostasPendentes()
{
    cliSiTef_->GravaLog(u"ApagarRespostasPendentes"_s);
    for (const TPdvTEFDResp& resposta : pendentes_.itens)
        cliSiTef_->tentar(resposta, [&] { cliSiTef_->apagar(resposta.ArqBackup); });
    pendentes_.itens.clear();
}

// Hands the backup files of the pending cards to the client for undoing. The names are collected
// first, and the list is emptied whether or not the undo succeeds. A disabled client is still
// called if there are files to settle.
void TPdvTEFD::CancelarTransacoesPendentes()
{
    QStringList arquivos;
    for (const TPdvTEFDResp& resposta : pendentes_.itens) {
        if (!resposta.ArqBackup.isEmpty())
            arquivos += resposta.ArqBackup;
    }
    try {
        if (cliSiTef_->Habilitado || !arquivos.isEmpty())
            cliSiTef_->CancelarTransacoesPendentesClass(arquivos);
    } catch (...) {
        pendentes_.itens.clear();
        throw;
    }
    pendentes_.itens.clear();
}

// Combines the pending cards by payment index and order and adds up their amounts. Cards of 30 and
// 20 under index "02" and one of 10 under "03", all with order 0, give two groups of 50 and 10.
// The stable sort keeps groups of equal order in the sequence in which they arrived.
std::vector<TPdvTEFD::Grupo> TPdvTEFD::grupos() const
{
    std::vector<Grupo> lista;
    for (const TPdvTEFDResp& resposta : pendentes_.itens) {
        auto grupo = std::find_if(lista.begin(), lista.end(), [&](const Grupo& g) {
            return g.indice == resposta.IndiceFPG_ECF && g.ordem == resposta.OrdemPagamento;
        });
        if (grupo == lista.end())
            grupo = lista.insert(lista.end(), {resposta.IndiceFPG_ECF, resposta.OrdemPagamento, {}});
        grupo->valor += resposta.ValorTotal;
    }
    std::stable_sort(lista.begin(), lista.end(), [](const Grupo& a, const Grupo& b) { return a.ordem < b.ordem; });
    return lista;
}

// Closes whatever the printer has open and insists on state "L" afterwards. For an open sale, the
// cupom argument decides; with Deixar it is left open, so the final check throws.
void TPdvTEFD::LiberarECF(QChar estado, CupomAberto cupom)
{
    if (estado == u'C')
        ComandarECF(TPdvTEFDOperacaoECF::opeFechaVinculado);
    else if (estado == u'G' || estado == u'R')
        ComandarECF(TPdvTEFDOperacaoECF::opeFechaGerencial);
    else if (estado == u'N' || estado == u'P' || estado == u'V') {
        if (cupom == CupomAberto::Finalizar)
            FinalizarCupom(false);
        else if (cupom == CupomAberto::Cancelar)
            ComandarECF(TPdvTEFDOperacaoECF::opeCancelaCupom);
    }
    // The state is read again because an accepted command does not prove that the printer is free.
    if (EstadoECF() != u'L')
        throw EPdvTEFDECF(u"ECF não está LIVRE"_s);
}

// Without copies to print, both texts go into one message that the operator acknowledges, and
// false is returned as nothing stays on screen. With copies, the texts remain visible during
// printing, and true tells imprimirComprovante to remove them.
bool TPdvTEFD::exibirTextos(const TPdvTEFDResp& resposta, int vias)
{
    using enum TPdvTEFDOperacaoMensagem;
    if (vias == 0) {
        if (!resposta.TextoOperador.isEmpty() || !resposta.TextoCliente.isEmpty())
            DoExibeMsg(opmOK, resposta.TextoOperador + (resposta.TextoOperador.isEmpty() ? u""_s : u"\r\n\r\n"_s) +
                                  resposta.TextoCliente);
        return false;
    }
    if (!resposta.TextoOperador.isEmpty())
        DoExibeMsg(opmExibirMsgOperador, resposta.TextoOperador);
    if (!resposta.TextoCliente.isEmpty())
        DoExibeMsg(opmExibirMsgCliente, resposta.TextoCliente);
    return !resposta.TextoOperador.isEmpty() || !resposta.TextoCliente.isEmpty();
}

// Opens the right kind of report if it is not open yet and prints the copies. A management report
// is opened once and shared, while a linked coupon is opened once per payment order.
void TPdvTEFD::imprimirVias(Passagem& passagem, const TPdvTEFDResp& resposta, const Grupo* grupo, int vias,
                            bool ultimaDaLista)
{
    using enum TPdvTEFDOperacaoMensagem;
    if (passagem.modoRelatorio) {
        if (!passagem.gerencialAberto) {
            ComandarECF(TPdvTEFDOperacaoECF::opeAbreGerencial);
            passagem.gerencialAberto = passagem.aberto = true;
        }
    } else if (resposta.OrdemPagamento != passagem.ultimaAberta) {
        passagem.ultimaAberta = resposta.OrdemPagamento;
        // grupo is null just for passes that start in report mode, and those take the branch
        // above.
        ECFAbreVinculado(resposta.DocumentoVinculado, grupo->indice, grupo->valor);
        passagem.aberto = true;
    }
    const auto tipo = passagem.modoRelatorio ? TPdvTEFDTipoRelatorio::trGerencial : TPdvTEFDTipoRelatorio::trVinculado;
    for (int via = 1; via <= vias; ++via) {
        ECFImprimeVia(tipo, via, via == 1 ? resposta.ImagemComprovante1aVia : resposta.ImagemComprovante2aVia);
        // The operator tears off each copy except the very last: two cards with two copies each
        // give three prompts.
        if (via < vias || !ultimaDaLista) {
            ComandarECF(TPdvTEFDOperacaoECF::opePulaLinhas);
            DoExibeMsg(opmDestaqueVia, u"Destaque a %1ª Via"_s.arg(via));
        }
    }
}

void TPdvTEFD::imprimirComprovante(Passagem& passagem, const TPdvTEFDResp& resposta, const Grupo* grupo,
                                   bool ultimaDaLista)
{
    using enum TPdvTEFDOperacaoMensagem;
    // Taken before the texts appear, so the time spent printing counts towards their minimum
    // display time.
    const DateTime inicio = clock_.now();
    int vias = cliSiTef_->NumVias;
    // The order of these two tests matters: a missing second copy means one copy, but a missing
    // first copy means none, even if a second exists.
    if (resposta.ImagemComprovante2aVia.isEmpty())
        vias = 1;
    if (resposta.ImagemComprovante1aVia.isEmpty())
        vias = 0;
    const bool mostrou = exibirTextos(resposta, vias);
    if (vias > 0)
        imprimirVias(passagem, resposta, grupo, vias, ultimaDaLista);
    if (mostrou) {
        AguardarTempoMinimoDeExibicao(inicio);
        DoExibeMsg(opmRemoverMsgOperador, {});
        DoExibeMsg(opmRemoverMsgCliente, {});
    }
    if (ExibirMsgAutenticacao && !resposta.Autenticacao.isEmpty()) {
        passagem.nota = u"Favor anotar no verso do Cheque:\r\n"_s + resposta.Autenticacao;
        // Further vouchers would follow, so the note is shown now; the note of the last voucher is
        // kept instead of shown here.
        if (!ultimaDaLista) {
            DoExibeMsg(opmOK, passagem.nota);
            passagem.nota.clear();
        }
    }
}

// Makes one printing pass. In report mode all cards share one management report; otherwise each
// group gets its own coupon, closed before the next group opens another.
void TPdvTEFD::imprimirPassagem(bool modoRelatorio, QString& nota)
{
    Passagem passagem{.modoRelatorio = modoRelatorio, .nota = nota};
    if (modoRelatorio) {
        // After a failed pass, a report or linked coupon may still be open, and this closes it. An
        // open sale is not touched and makes the pass fail.
        LiberarECF(EstadoECF(), CupomAberto::Deixar);
        for (size_t i = 0; i < pendentes_.size(); ++i)
            imprimirComprovante(passagem, pendentes_.itens[i], nullptr, i + 1 == pendentes_.size());
        if (passagem.gerencialAberto)
            ComandarECF(TPdvTEFDOperacaoECF::opeFechaGerencial);
        return;
    }
    for (const Grupo& grupo : grupos()) {
        // Order 999 marks cards meant for a management report. As groups are sorted by order,
        // these come last, and the mode need not be switched back.
        if (grupo.ordem > 998)
            passagem.modoRelatorio = true;
        for (size_t i = 0; i < pendentes_.size(); ++i) {
            const TPdvTEFDResp& resposta = pendentes_.itens[i];
            if (resposta.OrdemPagamento == grupo.ordem && resposta.IndiceFPG_ECF == grupo.indice)
                imprimirComprovante(passagem, resposta, &grupo, i + 1 == pendentes_.size());
        }
        if (passagem.aberto) {
            ComandarECF(passagem.gerencialAberto ? TPdvTEFDOperacaoECF::opeFechaGerencial
                                                 : TPdvTEFDOperacaoECF::opeFechaVinculado);
            passagem.gerencialAberto = false;
            passagem.aberto = false;
        }
    }
}

// Repeats the pass until it succeeds or the operator declines, which returns false. Errors other
// than EPdvTEFDECF are not retried and reach the caller.
bool TPdvTEFD::imprimirComprovantes(QString& nota)
{
    using enum TPdvTEFDOperacaoMensagem;
    // After a failure the vouchers go again, all in one management report.
    bool modoRelatorio = false;
    for (;;) {
        try {
            imprimirPassagem(modoRelatorio, nota);
            return true;
        } catch (const EPdvTEFDECF&) {
            DoExibeMsg(opmRemoverMsgOperador, {});
            DoExibeMsg(opmRemoverMsgCliente, {});
            if (DoExibeMsg(opmYesNo, u"Erro na impressão.\r\nDeseja tentar novamente ?"_s) != mrYes)
                return false;
            modoRelatorio = true;
        }
    }
}

// Closes the coupon, prints the vouchers and settles the cards. The printer must be free before
// the first voucher, hence LiberarECF at the start. With ConfirmarAntesDosComprovantes the cards
// are confirmed before printing, and a printer failure can then no longer undo them.
void TPdvTEFD::ImprimirTransacoesPendentes()
{
    if (pendentes_.empty())
        return;
    using enum TPdvTEFDOperacaoMensagem;
    cliSiTef_->GravaLog(u"ImprimirTransacoesPendentes"_s);
    LiberarECF(EstadoECF(), CupomAberto::Finalizar);

    bool confirmadas = false;
    if (ConfirmarAntesDosComprovantes) {
        ConfirmarTransacoesPendentes(false);
        confirmadas = true;
    }

    BloquearMouseTeclado(true);
    QString nota;
    const bool impresso = imprimirComprovantes(nota);

    // A card already confirmed stays confirmed whatever the printer did: its sale was issued with it.
    const bool todasConfirmadas = std::all_of(pendentes_.itens.begin(), pendentes_.itens.end(),
                                              [](const TPdvTEFDResp& r) { return r.CNFEnviado; });
    try {
        if (impresso || ConfirmarAntesDosComprovantes || todasConfirmadas) {
            // Cards confirmed above merely lose their backups; sending them through
            // ConfirmarTransacoesPendentes again would also call the host's callback a second
            // time.
            if (confirmadas)
                ApagarRespostasPendentes();
            else
                ConfirmarTransacoesPendentes(true);
        } else {
            try {
                // An error here is swallowed because the cards must be cancelled even if the
                // printer does not respond.
                ComandarECF(TPdvTEFDOperacaoECF::opeCancelaCupom);
            } catch (const EPdvTEFErro&) {
            }
            CancelarTransacoesPendentes();
        }
    } catch (...) {
        BloquearMouseTeclado(false);
        throw;
    }
    BloquearMouseTeclado(false);
    if (!nota.isEmpty())
        DoExibeMsg(opmOK, nota);
    pendentes_.itens.clear();
}

// Registers the groups not yet paid on the coupon and numbers their cards. ordem enters as the
// highest number used and leaves updated: starting at 0, two new groups receive 1 and 2. Order 999
// is excluded from that maximum, since it marks a report and is no position.
void TPdvTEFD::registrarPagamentos(int& ordem)
{
    // grupos returns its own copy, so changing the orders of the cards inside the loop does not
    // disturb the iteration.
    for (const Grupo& grupo : grupos()) {
        if (grupo.ordem != 0) {
            ordem = std::max(ordem, grupo.ordem < 999 ? grupo.ordem : ordem);
            continue;
        }
        const int numero = ordem + 1;
        // Nothing is sent to the printer once its subtotal is no longer positive, but the cards
        // are numbered all the same.
        if (InfoECFNumero(TPdvTEFDInfoECF::ineSubTotal).isPositive() && grupo.valor.isPositive())
            ECFPagamento(grupo.indice, grupo.valor);
        bool usou = false;
        for (TPdvTEFDResp& resposta : pendentes_.itens) {
            if (resposta.IndiceFPG_ECF != grupo.indice || resposta.OrdemPagamento != 0)
                continue;
            if (CHQEmGerencial && resposta.Cabecalho == u"CHQ") {
                resposta.setOrdemPagamento(999);
            } else {
                resposta.setOrdemPagamento(numero);
                usou = true;
            }
        }
        // The number is used up only if a card took it; a group made up of CHQ responses sent to
        // the management report leaves no gap.
        if (usou)
            ordem = numero;
    }
}

// Returns true if levarCupomAoFim should stop without closing: the subtotal is still positive and
// either no total to pay is reported or printing the payments did not clear it. After the closing
// command it returns false, and the caller reads the state again.
bool TPdvTEFD::pagarEFechar(QChar estado, int& ordem)
{
    // With automatic payment, ProcessarRespostaPagamento has already registered the cards, and
    // registering them here would pay twice.
    if (estado == u'P' && !autoEfetuarPagamento_)
        registrarPagamentos(ordem);
    if (InfoECFNumero(TPdvTEFDInfoECF::ineSubTotal).isPositive()) {
        if (!InfoECFNumero(TPdvTEFDInfoECF::ineTotalAPagar).isPositive())
            return true;
        ComandarECF(TPdvTEFDOperacaoECF::opeImprimePagamentos);
        if (InfoECFNumero(TPdvTEFDInfoECF::ineSubTotal).isPositive())
            return true;
    }
    ComandarECF(TPdvTEFDOperacaoECF::opeFechaCupom);
    return false;
}

// Moves an open coupon step by step until the printer is free. For a fiscal coupon the state is
// read after each step: "V" is subtotalled, "P" is paid and closed, "L" ends the loop.
void TPdvTEFD::levarCupomAoFim()
{
    QChar estado = EstadoECF();
    // A non-fiscal coupon tells no state: it is taken through each step in turn.
    const bool naoFiscal = estado == u'N';
    const QString sequencia = u"VPN"_s;
    int passo = 0;
    int ordem = 0;
    while (estado != u'L') {
        if (naoFiscal)
            estado = passo < sequencia.size() ? sequencia[passo++] : u'N';
        try {
            if (estado == u'O')
                throw EPdvTEFDECF(u"Erro ao obter Estado do ECF"_s);
            if (estado == u'V')
                ECFSubtotaliza(pendentes_.TotalDesconto());
            else if (estado != u'P' && estado != u'N')
                throw EPdvTEFDErro(u"ECF deve estar em Venda ou Pagamento"_s);
            else if (pagarEFechar(estado, ordem))
                break;
        } catch (const EPdvTEFErro&) {
            // A non-fiscal coupon may not accept the V or P step, so their errors are passed over;
            // an error in the last step, or in any step of a fiscal coupon, counts.
            if (!naoFiscal || estado == u'N')
                throw;
        }
        if (naoFiscal && passo >= sequencia.size())
            break;
        if (!naoFiscal)
            estado = EstadoECF();
    }
}

// Closes the coupon and, after a printer error, repeats as long as the operator agrees. Declining
// cancels the coupon and the pending cards and returns normally, so a caller must look at the list
// to tell. With false, the input stays blocked for a caller that goes on to print.
void TPdvTEFD::FinalizarCupom(bool desbloquearNoTermino)
{
    using enum TPdvTEFDOperacaoMensagem;
    cliSiTef_->GravaLog(u"FinalizarCupom"_s + (desbloquearNoTermino ? u", DesbloquearMouseTecladoNoTermino"_s : u""_s));
    for (;;) {
        try {
            BloquearMouseTeclado(true);
            levarCupomAoFim();
            if (desbloquearNoTermino)
                BloquearMouseTeclado(false);
            // EPdvTEFDECF must be caught before the general handler, which offers no retry: it
            // cancels the pending cards and passes the error on.
            return;
        } catch (const EPdvTEFDECF&) {
            if (desbloquearNoTermino)
                BloquearMouseTeclado(false);
            if (DoExibeMsg(opmYesNo, u"Erro na impressão.\r\nDeseja tentar novamente ?"_s) == mrYes)
                continue;
            try {
                ComandarECF(TPdvTEFDOperacaoECF::opeCancelaCupom);
            } catch (const EPdvTEFErro&) {
            }
            // Runs even if the printer refused to cancel the coupon, so the cards are not left
            // open without a sale.
            CancelarTransacoesPendentes();
            return;
        } catch (...) {
            if (desbloquearNoTermino)
                BloquearMouseTeclado(false);
            CancelarTransacoesPendentes();
            throw;
        }
    }
}

} // namespace tef
