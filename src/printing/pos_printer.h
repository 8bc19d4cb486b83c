// The receipt printer and its cash drawer: takes text in the tag language and sends the model's bytes to the port.
// docs/printing.md lists the tags. For one thread only.
#pragma once

#include "platform/clock.h"
#include "printing/printer_settings.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Port;
}

namespace printing {

struct Question;
struct TPdvPosPrinterClass;

/// What the text sent so far has left in force.
struct PrinterState {
    bool Inicializada = false; ///< The line spacing and the code page have been sent.
    Alignment Alinhamento = Alignment::Left;
    FontStyles EstiloFonte;
    bool EmModoPagina = false;
};

/// Its own refusals are `EPosPrinterException`; those of the port are `platform::PortError`.
class TPdvPosPrinter : public PrinterSettings {
public:
    explicit TPdvPosPrinter(const platform::Clock& clock = platform::systemClock());
    ~TPdvPosPrinter();

    TPdvPosPrinterModelo Modelo() const { return modelo_; }
    /// Deactivates first. A number outside the list behaves as `ppTexto`.
    void setModelo(TPdvPosPrinterModelo modelo);
    const TPdvPosPrinterClass& commandSet() const { return *model_; }
    const QStringList& TagsNaoSuportadas() const;
    /// Whether the model honours a tag, such as "<mp>".
    bool supports(QStringView tag) const { return !TagsNaoSuportadas().contains(tag); }

    bool Ativo() const { return ativo_; }
    /// Opens the port. Does nothing when already active.
    void Ativar();
    void Desativar();
    const PrinterState& state() const { return state_; }

    const QStringList& Buffer() const { return buffer_; }
    void addToBuffer(const QString& line);
    /// Prints the buffer, which is emptied whatever happens, with `texto` continuing its last line.
    void Imprimir(const QString& texto = {}, bool PulaLinha = false, bool DecodificarTags = true,
                  bool CodificarPagina = true, int Copias = 1);
    void ImprimirLinha(const QString& texto);
    /// `ImprimirLinha` for each.
    void printLines(const QStringList& lines);
    /// A finished receipt through the buffer, as one transmission for each copy.
    void printReceipt(const QStringList& lines, int copies);
    /// Prints the buffer, then sends the bytes as they are.
    void ImprimirCmd(const QByteArray& comando);
    /// Waits half a second for the drawer to come out.
    void AbrirGaveta(int numero = 1);

    TPdvPosPrinterStatus LerStatusImpressora(int tentativas = 1);
    /// "name=value" lines.
    QStringList LerInfoImpressora();
    /// "Guilhotina", "Cheque", "Autenticacao" or " MICR": 1 or 0, or -1 on a port that cannot be read.
    /// The printer is asked once for each activation.
    int capability(const QString& name);
    /// For the command sets, while the port is open: sends bytes, or a request whose answer it reads.
    void transmit(const QByteArray& bytes);
    QByteArray exchange(const Question& question);

    /// In the font now in force.
    int Colunas() const;
    int ColunasFonteCondensada() const;
    int ColunasFonteExpandida() const;
    /// In dots.
    int CalcularAlturaTexto(int linhas) const;
    /// An estimate in dots. Refuses 600 characters or more.
    static int CalcularAlturaQRCode(const QString& dados);
    /// The tags that set a page-mode region.
    QString ConfigurarRegiaoModoPagina(int esquerda, int topo, int altura, int largura,
                                       TPdvPosDirecao direcao = dirEsquerdaParaDireita) const;

    void RegistrarLog(const QString& texto, bool comHora = true) const;

    /// Sees each log line first; returning true keeps it out of `ArqLOG`.
    std::function<bool(const QString& line)> OnGravarLog;
    /// Told when the activation finds a known printer of another model behind a USB port, and takes its model.
    std::function<void(TPdvPosPrinterModelo)> OnModeloDetectado;
    /// Sees each transmission first; returning true takes the place of the write.
    std::function<bool(const QByteArray& bytes)> OnEnviarStringDevice;

private:
    void requireReady();
    void followUsbDevice();
    QByteArray translate(const QString& text, bool decodeTags, bool convertPage);
    void EnviarStringDevice(QByteArray bytes);
    void prependInitialisation(QByteArray& bytes);
    void openPort();
    void closePort();
    void whileOpen(const std::function<void()>& action);
    void logBlock(const QString& event, const QStringList& details = {}) const;
    bool isLogging() const { return OnGravarLog || !ArqLOG.isEmpty(); }

    const platform::Clock& clock_;
    TPdvPosPrinterModelo modelo_ = ppTexto;
    std::unique_ptr<TPdvPosPrinterClass> model_;
    std::unique_ptr<platform::Port> port_;
    bool ativo_ = false;
    PrinterState state_;
    QStringList buffer_;
    std::optional<QStringList> information_;
};

} // namespace printing
