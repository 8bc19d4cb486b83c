/*
 * Turns tagged receipt text into the selected model's bytes, sends them to the port and reads the
 * printer's answers. `Imprimir` joins its text to the buffer, then goes through `requireReady`,
 * `translate` and `EnviarStringDevice` to `transmit`; questions go through `exchange`, inside
 * `whileOpen`. `ativo_` and `port_` are separate: with `ControlePorta` the printer stays active
 * while its port is closed between transmissions. `state_` carries fonts, alignment and
 * initialisation from one text to the next, so the order of calls matters.
 */
#include "printing/pos_printer.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/port.h"
#include "platform/text.h"
#include "platform/usb_devices.h"
#include "printing/escpos/bytes.h"
#include "printing/escpos/command_set.h"
#include "printing/escpos/enquiries.h"
#include "printing/escpos/tag_set.h"
#include "printing/escpos/usb_printers.h"
#include "printing/text_layout.h"

#include <QScopeGuard>

#include <thread>

using namespace std::chrono_literals;
using platform::PortKind;

namespace printing {
namespace {

// The names must stand in the order of the ordinals: 3 among the models gives ppEscDaruma, while
// 99 lies beyond the list and comes out as the text 99.
QString nameAt(const QString& names, int ordinal)
{
    return names.split(u' ').value(ordinal, QString::number(ordinal));
}

QString nameOf(TPdvPosPrinterModelo model)
{
    return nameAt(u"ppTexto ppEscPosEpson ppEscBematech ppEscDaruma ppEscVox ppEscDiebold ppEscEpsonP2 ppCustomPos "
                  "ppEscPosStar ppEscZJiang ppEscGPrinter ppEscDatecs ppEscSunmi ppExterno"_s,
                  model);
}

QString nameOf(TPdvPosTipoStatus flag)
{
    return nameAt(u"stErro stApenasEscrita stPoucoPapel stSemPapel stGavetaAberta stImprimindo stOffLine stTampaAberta "
                  "stErroLeitura stSlip stMICR stAguardandoSlip stTOF stBOF"_s,
                  flag);
}

QString nameOf(PortKind kind)
{
    return nameAt(u"Nenhum Serial TCP Fila Paralela USB Bluetooth Biblioteca Arquivo"_s, int(kind));
}

QString yesOrNo(bool value)
{
    return value ? u"SIM"_s : u"NAO"_s;
}

/// The makers' own USB libraries exist only for Windows.
void refuseVendorLibrary(const QString& port)
{
    const QString brand = port.section(u':', 1).trimmed().toUpper();
    throw EPosPrinterException(brand.isEmpty() ? u"Nenhuma biblioteca de modo USB encontrada"_s
                                               : u"Marca "_s + brand + u", não tem suporte em modo USB"_s);
}

// Collects pieces until the wanted length, the terminator or a silence. `timeout` starts anew for
// each piece, so a whole answer may take longer than it.
QByteArray readAnswer(platform::Port& port, const Question& question, std::chrono::milliseconds timeout)
{
    // A device that never stops talking must not hold the checkout.
    constexpr qsizetype longestAnswer = 1024;
    const qsizetype wanted = question.length > 0 ? question.length : longestAnswer;
    QByteArray answer;
    while (answer.size() < wanted) {
        const QByteArray piece = port.readAvailable(timeout);
        if (piece.isEmpty())
            break;
        answer += piece;
        if (!question.terminator.isEmpty() && answer.contains(question.terminator))
            return answer.left(answer.indexOf(question.terminator));
    }
    // Without a terminator a short answer is returned as far as it came, and a long one is cut: 3
    // bytes for a length of 1 leave the first. If an expected terminator never came, the part
    // received is dropped.
    return question.terminator.isEmpty() ? answer.left(wanted) : QByteArray();
}

} // namespace

// The command set must agree with the initial `modelo_`, because `setModelo` returns early on an
// equal model.
TPdvPosPrinter::TPdvPosPrinter(const platform::Clock& clock)
    : clock_(clock), model_(std::make_unique<TPdvPosPrinterClass>(commandSetOf(ppTexto)))
{
}

// Defined here because the header only declares `Port` and `TPdvPosPrinterClass`, which
// `unique_ptr` needs complete to delete them.
TPdvPosPrinter::~TPdvPosPrinter() = default;

void TPdvPosPrinter::setModelo(TPdvPosPrinterModelo modelo)
{
    if (modelo == modelo_)
        return;
    if (modelo == ppExterno)
        throw EPosPrinterException(u"Nenhum Modelo Externo atribuído"_s);
    // The port was opened and configured for the old command set, so it closes before the set is
    // replaced. The new set is assigned in place, which keeps references from `commandSet()`
    // valid.
    Desativar();
    RegistrarLog(u"SetModelo("_s + nameOf(modelo) + u')');
    *model_ = commandSetOf(modelo);
    modelo_ = modelo;
}

const QStringList& TPdvPosPrinter::TagsNaoSuportadas() const
{
    return model_->TagsNaoSuportadas;
}

void TPdvPosPrinter::Ativar()
{
    if (ativo_)
        return;
    const PortKind kind = platform::portKind(Porta);
    QStringList details = {u"  - Modelo.: "_s + model_->Nome,
                           u"  - TimeOut: %1 milissegundos"_s.arg(Device.TimeOut.count()), u"  - Porta..: "_s + Porta,
                           u"  - Tipo...: "_s + nameOf(kind)};
    if (kind == PortKind::Serial)
        details << u"  - Params.: "_s + platform::SerialSettings::parse(Device.ParamsString).toText();
    // Logged before the detection below, so the block names the model set until then; a detected
    // one follows in its own SetModelo line.
    logBlock(u"ATIVAR"_s, details);
    if (kind == PortKind::VendorHook)
        refuseVendorLibrary(Porta);
    // Must precede the opening, as it may replace the command set whose `ConfigurarNaAtivacao`
    // runs below. `ativo_` is still false, so the `Desativar` inside `setModelo` does nothing.
    if (kind == PortKind::Serial || kind == PortKind::Usb)
        followUsbDevice();

    // If opening or configuring throws, the port is dropped; otherwise it would stay open with
    // `ativo_` false, and `Desativar` would not close it.
    auto closeOnFailure = qScopeGuard([this] { port_.reset(); });
    openPort();
    if (model_->ConfigurarNaAtivacao)
        model_->ConfigurarNaAtivacao(*this, *model_);
    closeOnFailure.dismiss();
    ativo_ = true;
    // Nothing is assumed about a new connection: the next transmission carries the initialisation,
    // and `capability` asks the printer again.
    state_.Inicializada = false;
    information_.reset();
}

// Keeps the model when no USB device is found or its ids are unknown. Ids with a known model
// switch to it; ids known without one are refused unless the device has a printer interface.
void TPdvPosPrinter::followUsbDevice()
{
    const auto device = platform::usbDeviceBehind(Porta, Device.ArvoreDispositivos);
    if (!device)
        return;
    RegistrarLog(u"Dispositivo USB %1:%2"_s.arg(uint(device->vendor), 4, 16, QChar(u'0'))
                     .arg(uint(device->product), 4, 16, QChar(u'0')));
    const auto known = knownUsbDevice(device->vendor, device->product);
    const std::optional<TPdvPosPrinterModelo> model = known ? known->modelo : std::nullopt;
    // A printer's interface makes it a printer, whatever else its ids are known for: of no model known, then.
    if (known && !model && !device->hasPrinterInterface())
        throw EPosPrinterException(u"Porta: "_s + Porta + u" não está conectada a uma Impressora"_s);
    // The callback comes after the switch, and only for a real change, so it already finds the new
    // model in force.
    if (model && *model != modelo_) {
        setModelo(*model);
        if (OnModeloDetectado)
            OnModeloDetectado(modelo_);
    }
}

void TPdvPosPrinter::Desativar()
{
    if (!ativo_)
        return;
    logBlock(u"DESATIVAR"_s);
    port_.reset();
    ativo_ = false;
    state_.Inicializada = false;
    information_.reset();
}

// Does nothing on an open port, so the sending paths call it freely, whether or not
// `ControlePorta` or a failure closed the port before.
void TPdvPosPrinter::openPort()
{
    if (port_)
        return;
    RegistrarLog(u"Ativando a porta: "_s + Porta);
    port_ = platform::Port::open(Porta, Device.TimeOutEnvio, platform::SerialSettings::parse(Device.ParamsString));
}

// `ativo_` stays set, and the next transmission reopens the port. On a serial port `Inicializada`
// survives too, so the initialisation is not repeated there.
void TPdvPosPrinter::closePort()
{
    if (!port_)
        return;
    port_.reset();
    // Between two connections another program may have used the printer.
    if (platform::portKind(Porta) != PortKind::Serial)
        state_.Inicializada = false;
    RegistrarLog(u"Desativando a porta: "_s + Porta);
}

void TPdvPosPrinter::addToBuffer(const QString& line)
{
    buffer_ << line;
    // With `LinhasBuffer` at 10, the eleventh line prints all eleven; at zero the lines wait for
    // another call that prints.
    if (LinhasBuffer > 0 && buffer_.size() > LinhasBuffer) {
        RegistrarLog(u"Esvaziando Buffer: %1 linhas"_s.arg(buffer_.size()));
        Imprimir();
    }
}

void TPdvPosPrinter::requireReady()
{
    // With `ControlePorta` a print may activate the printer by itself; without it `Ativar` must
    // have been called before.
    if (!ativo_ && !ControlePorta)
        throw EPosPrinterException(u"Não está Ativo"_s);
    Ativar();
    if (!VerificarImpressora)
        return;
    const TPdvPosPrinterStatus status = LerStatusImpressora(1);
    // The first match names the trouble, so an open cover is reported ahead of missing paper.
    // `stApenasEscrita` and `stErroLeitura` are not in this list and do not stop the print.
    for (const auto& [flag, trouble] : {std::pair(stTampaAberta, u"com Tampa Aberta"_s),
                                        {stSemPapel, u"Sem Papel"_s},
                                        {stOffLine, u"Desligada"_s},
                                        {stErro, u"em Erro"_s}}) {
        if (status.contains(flag))
            throw EPosPrinterException(u"Impressora "_s + trouble);
    }
}

void TPdvPosPrinter::Imprimir(const QString& texto, bool PulaLinha, bool DecodificarTags, bool CodificarPagina,
                              int Copias)
{
    // The buffer is taken before `requireReady` can throw, so refused lines do not turn up in a
    // later print. Lines `a` and `b` with the text `c` become `a` and `bc`.
    QString text = std::exchange(buffer_, {}).join(u'\n') + texto;
    requireReady();
    if (isLogging()) {
        RegistrarLog(u"Imprimir, Copias:%1, DecodificarTags:%2, TraduzirTags:%3"_s.arg(
            QString::number(Copias), yesOrNo(DecodificarTags), yesOrNo(TraduzirTags)));
        RegistrarLog(readable(withoutLiteralMarks(text).toUtf8()));
    }
    text = platform::withLineFeeds(text);
    if (PulaLinha)
        text += u'\n';
    // Translated once for all copies, so the tags act on `state_` a single time. The
    // initialisation is not part of these bytes; it is added to a copy when its transmission needs
    // it.
    const QByteArray bytes = translate(text, DecodificarTags, CodificarPagina);
    for (int copy = 0; copy < Copias; ++copy)
        EnviarStringDevice(bytes);
}

QByteArray TPdvPosPrinter::translate(const QString& text, bool decodeTags, bool convertPage)
{
    TPdvTagProcessor processor{printerTags(), decodeTags && TraduzirTags, IgnorarTags};
    // Literal marks must last until here, where tags have already been told from text. Line feeds
    // are replaced after the conversion, since the model's command is raw bytes that no code page
    // may alter.
    processor.OnTraduzirTexto = [&](const QString& plain) {
        return toCodePage(withoutLiteralMarks(plain), convertPage ? PaginaDeCodigo : pc1252)
            .replace('\n', model_->Cmd.PulaLinha);
    };
    processor.OnTraduzirTag = [this](const QString& tag) {
        // A single tag that the model lacks yields nothing, whereas a block below loses its effect
        // but keeps its content.
        if (!supports(tag))
            return QByteArray();
        const QByteArray bytes = TraduzirTag(*this, state_, tag);
        if (isLogging())
            RegistrarLog(u"TraduzirTag(%1) -> %2"_s.arg(tag, readable(bytes)));
        return bytes;
    };
    processor.OnTraduzirTagBloco = [this](const QString& tag, const QByteArray& content) {
        if (!supports(tag))
            return content;
        const QByteArray bytes = TraduzirTagBloco(*this, tag, content);
        if (isLogging())
            RegistrarLog(u"TraduzirTagBloco(%1, %2) -> %3"_s.arg(tag, readable(content), readable(bytes)));
        return bytes;
    };
    // Nothing of a text that fails is sent, so its tags must leave nothing in force.
    auto undo = qScopeGuard([this, before = state_] { state_ = before; });
    const QByteArray bytes = processor.TraduzirTexto(text);
    undo.dismiss();
    return bytes;
}

void TPdvPosPrinter::ImprimirLinha(const QString& texto)
{
    Imprimir(texto, true);
}

// Each line is a print of its own and passes `requireReady` again, so `VerificarImpressora` costs
// a status reading for each line.
void TPdvPosPrinter::printLines(const QStringList& lines)
{
    for (const QString& line : lines)
        ImprimirLinha(line);
}

void TPdvPosPrinter::printReceipt(const QStringList& lines, int copies)
{
    // Not through `addToBuffer`, which could print part of the receipt early and leave that part
    // out of the further copies. Lines already waiting come first, on each copy.
    buffer_ += lines;
    Imprimir({}, false, true, true, copies);
}

void TPdvPosPrinter::ImprimirCmd(const QByteArray& comando)
{
    // Queued text must reach the printer first, or a command such as a cut would overtake it.
    if (!buffer_.isEmpty())
        Imprimir();
    EnviarStringDevice(comando);
}

void TPdvPosPrinter::AbrirGaveta(int numero)
{
    RegistrarLog(u"AbrirGaveta"_s);
    ImprimirCmd(build(model_->ComandoAbrirGaveta, *this, numero));
    std::this_thread::sleep_for(500ms);
}

void TPdvPosPrinter::prependInitialisation(QByteArray& bytes)
{
    const QByteArray initialisation = model_->ComandoInicializacao(*this);
    if (!bytes.contains(initialisation)) {
        // A `Zera` command sent alone goes out unchanged and leaves `Inicializada` false, so the
        // initialisation comes with the next transmission.
        if (bytes == model_->Cmd.Zera)
            return;
        RegistrarLog(u"EnviarStringDevice - Inicializando: "_s + readable(initialisation));
        bytes.prepend(initialisation);
    }
    state_.Inicializada = true;
}

// Takes the bytes by value because the initialisation may be put in front of them; the caller's
// own stay fit for the next copy.
void TPdvPosPrinter::EnviarStringDevice(QByteArray bytes)
{
    if (bytes.isEmpty())
        return;
    try {
        openPort();
        if (!state_.Inicializada)
            prependInitialisation(bytes);
        // The handler sees the final bytes, initialisation included, and the port is already open
        // even if it takes over the write.
        const bool handled = OnEnviarStringDevice && OnEnviarStringDevice(bytes);
        if (isLogging())
            RegistrarLog((handled ? u"OnEnviarStringDevice("_s : u"EnviarStringDevice("_s) + readable(bytes) + u')');
        if (!handled)
            transmit(bytes);
    } catch (...) {
        // The printer may come back switched off and on: the next text reconnects and initialises it.
        port_.reset();
        state_.Inicializada = false;
        throw;
    }
    if (ControlePorta)
        closePort();
}

void TPdvPosPrinter::transmit(const QByteArray& bytes)
{
    openPort();
    port_->write(bytes, Device.TimeOutEnvio);
}

QByteArray TPdvPosPrinter::exchange(const Question& question)
{
    openPort();
    // Leftovers of an earlier answer would otherwise be read as the start of this one.
    port_->discardInput();
    RegistrarLog(u"TX -> "_s + readable(question.request));
    transmit(question.request);
    const bool overNetwork = platform::portKind(Porta) == PortKind::Tcp;
    // Over TCP the wait for each piece is at least 1500 ms: the default of 300 is raised, while
    // 2000 stays.
    const QByteArray answer = readAnswer(*port_, question, std::max(Device.TimeOut, overNetwork ? 1500ms : 0ms));
    RegistrarLog(u"RX <- "_s + readable(answer));
    return answer;
}

void TPdvPosPrinter::whileOpen(const std::function<void()>& action)
{
    // Remembers the activity from before `Ativar`, so a printer that was inactive ends inactive,
    // after a failure as well, and an active one stays active.
    const auto restore = [this, wasActive = ativo_] {
        if (!wasActive)
            Desativar();
        if (ControlePorta)
            closePort();
    };
    try {
        Ativar();
        openPort();
        action();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

TPdvPosPrinterStatus TPdvPosPrinter::LerStatusImpressora(int tentativas)
{
    // Zero or less still reads once. With 3 there are up to three reads, repeated only while
    // `stErro` is reported, and the flags of the last one count.
    tentativas = std::max(tentativas, 1);
    RegistrarLog(u"LerStatusImpressora( %1 )"_s.arg(tentativas));
    TPdvPosPrinterStatus status;
    if (platform::isReadable(platform::portKind(Porta))) {
        // A failure to activate or open leaves as an exception; one inside the model's own reading
        // becomes `stErroLeitura`.
        whileOpen([&] {
            do {
                status.clear();
                try {
                    if (model_->LerStatus)
                        model_->LerStatus(*this, status);
                } catch (const platform::Error&) {
                    status.insert(stErroLeitura);
                }
            } while (status.contains(stErro) && --tentativas > 0);
        });
        // Flips the flag: a reported open drawer is erased, and when there was nothing to erase
        // the flag is inserted.
        if (ConfigGaveta.SinalInvertido && status.erase(stGavetaAberta) == 0)
            status.insert(stGavetaAberta);
    } else {
        status = {stApenasEscrita};
    }
    QString names = u"   "_s;
    for (const TPdvPosTipoStatus flag : status)
        names += nameOf(flag) + u", "_s;
    RegistrarLog(names);
    return status;
}

QStringList TPdvPosPrinter::LerInfoImpressora()
{
    RegistrarLog(u"LerInfoImpressora"_s);
    if (const PortKind kind = platform::portKind(Porta); !platform::isReadable(kind))
        throw EPosPrinterException(u"Leitura de Informações não disponível na porta: "_s + nameOf(kind));
    QStringList information;
    whileOpen([&] {
        if (model_->LerInfo)
            information = model_->LerInfo(*this);
        RegistrarLog(u"   "_s + readable(information.join(u'\n').toLatin1()));
    });
    return information;
}

int TPdvPosPrinter::capability(const QString& name)
{
    if (!platform::isReadable(platform::portKind(Porta)))
        return -1;
    // Stored only after the reading returns, because on an inactive printer `whileOpen` ends in
    // `Desativar`, which clears `information_`. A value that is no number counts as 0.
    if (!information_)
        information_ = LerInfoImpressora();
    return enquiries::valueOf(*information_, name).toInt();
}

int TPdvPosPrinter::Colunas() const
{
    // Condensed wins when both styles are in force.
    if (state_.EstiloFonte.contains(FontStyle::Condensed))
        return ColunasFonteCondensada();
    return state_.EstiloFonte.contains(FontStyle::Expanded) ? ColunasFonteExpandida() : ColunasFonteNormal;
}

int TPdvPosPrinter::ColunasFonteCondensada() const
{
    return int(ColunasFonteNormal / model_->RazaoColunaFonte.Condensada);
}

// Fractions of a column are dropped; 48 normal columns at a ratio of 2 give 24.
int TPdvPosPrinter::ColunasFonteExpandida() const
{
    return int(ColunasFonteNormal / model_->RazaoColunaFonte.Expandida);
}

int TPdvPosPrinter::CalcularAlturaTexto(int linhas) const
{
    // Zero spacing counts as 60 dots, and each line gets 2 more: 3 lines take 186 dots, or 96 at a
    // spacing of 30.
    return linhas * ((EspacoEntreLinhas == 0 ? 60 : int(EspacoEntreLinhas)) + 2);
}

int TPdvPosPrinter::CalcularAlturaQRCode(const QString& dados)
{
    // The first length that no longer fits each symbol size, from 21 modules up in steps of 4.
    static constexpr std::array limits = {20, 38, 61, 90, 122, 154, 178, 221, 262, 311, 366, 419, 483, 528, 600};
    // A text of 19 characters is below 20 and gets 21 modules, so (21 + 10) * 8 = 248 dots; 20
    // characters move on to 25 modules and 280 dots.
    const auto limit = std::ranges::upper_bound(limits, dados.size());
    if (limit == limits.end())
        throw EPosPrinterException(u"QRCode muito grande"_s);
    const int modules = 21 + 4 * int(limit - limits.begin());
    return (modules + 10) * 8;
}

QString TPdvPosPrinter::ConfigurarRegiaoModoPagina(int esquerda, int topo, int altura, int largura,
                                                   TPdvPosDirecao direcao) const
{
    const auto block = [](QStringView name, int value) {
        return u"<mp_%1>%2</mp_%1>"_s.arg(name, QString::number(value));
    };
    return block(u"direcao", direcao) + block(u"esquerda", esquerda) + block(u"topo", topo) + block(u"altura", altura) +
           block(u"largura", largura) + block(u"espaco", EspacoEntreLinhas) + u"</mp_configurar>"_s;
}

void TPdvPosPrinter::RegistrarLog(const QString& texto, bool comHora) const
{
    // The handler is asked even when `ArqLOG` is empty, so logging works without a file.
    if ((OnGravarLog && OnGravarLog(texto)) || ArqLOG.isEmpty())
        return;
    const QString stamp = comHora ? u"-- "_s + clock_.now().format(u"dd/mm hh:nn:ss:zzz") + u" - "_s : QString();
    platform::appendToFile(platform::mapPath(ArqLOG), QString(stamp + texto + u'\n').toUtf8());
}

void TPdvPosPrinter::logBlock(const QString& event, const QStringList& details) const
{
    const QString rule(80, u'-');
    const QStringList head = {QString(), rule, event + u" - "_s + clock_.now().format(u"dd/mm/yy hh:nn:ss:zzz")};
    // One entry without a stamp, as its heading carries the time; a handler receives the whole
    // block in one call.
    RegistrarLog((head + details << rule << QString()).join(u'\n'), false);
}

} // namespace printing
