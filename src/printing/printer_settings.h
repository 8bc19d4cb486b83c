// What can be set on the receipt printer, and what it reports. The ordinals of the enumerations are stored in ZOZ.INI.
#pragma once

#include "platform/error.h"
#include "printing/bounded.h"

#include <chrono>
#include <set>

namespace printing {

class EPosPrinterException : public platform::Error {
    using Error::Error;
};

enum TPdvPosPrinterModelo : int {
    ppTexto,
    ppEscPosEpson,
    ppEscBematech,
    ppEscDaruma,
    ppEscVox,
    ppEscDiebold,
    ppEscEpsonP2,
    ppCustomPos,
    ppEscPosStar,
    ppEscZJiang,
    ppEscGPrinter,
    ppEscDatecs,
    ppEscSunmi,
    ppExterno,
};

enum TPdvPosPaginaCodigo : int { pcNone, pc437, pc850, pc852, pc860, pcUTF8, pc1252 };
enum TPdvPosTipoCorte { ctTotal, ctParcial };
enum TPdvPosDirecao { dirEsquerdaParaDireita, dirTopoParaBaixo, dirDireitaParaEsquerda, dirBaixoParaTopo };

enum TPdvPosTipoStatus {
    stErro,
    stApenasEscrita,
    stPoucoPapel,
    stSemPapel,
    stGavetaAberta,
    stImprimindo,
    stOffLine,
    stTampaAberta,
    stErroLeitura,
    stSlip,
    stMICR,
    stAguardandoSlip,
    stTOF,
    stBOF,
};
using TPdvPosPrinterStatus = std::set<TPdvPosTipoStatus>;

enum class Alignment { Left, Centre, Right };
enum class FontStyle { Condensed, Expanded, Bold, Underline, Inverted, Italic, FontB, DoubleHeight };
using FontStyles = std::set<FontStyle>;

using Byte = Bounded<0, 255>;

struct TPdvDevice {
    QString ParamsString;                   ///< See `platform::SerialSettings::parse`.
    std::chrono::milliseconds TimeOut{300}; ///< For an answer of the printer.
    /// For connecting, and for a printer that takes no more bytes. A busy one holds the line back while it prints.
    std::chrono::milliseconds TimeOutEnvio{3000};
    /// Where the system shows its devices, to find the USB device behind a serial or USB port.
    QString ArvoreDispositivos = QStringLiteral("/sys");
};

/// Zero is the model's default.
struct TPdvECFConfigBarras {
    bool MostrarCodigo = false;
    int LarguraLinha = 0;
    int Altura = 0;
};

struct TPdvConfigQRCode {
    Bounded<1, 2> Tipo = 2;
    Bounded<1, 16> LarguraModulo = 4;
    Bounded<0, 3> ErrorLevel = 0;
};

/// The logo stored in the printer.
struct TPdvConfigLogo {
    bool IgnorarLogo = false;
    Byte KeyCode1 = 32;
    Byte KeyCode2 = 32;
    Byte FatorX = 1;
    Byte FatorY = 1;
};

struct TPdvConfigGaveta {
    bool SinalInvertido = false;
    Byte TempoON = 50;
    Byte TempoOFF = 200;
};

/// A region of the page being composed in the printer's memory, in dots.
struct TPdvConfigModoPagina {
    int Largura = 0;
    int Altura = 0;
    int Esquerda = 0;
    int Topo = 0;
    TPdvPosDirecao Direcao = dirEsquerdaParaDireita;
    Byte EspacoEntreLinhas = 0;
};

struct PrinterSettings {
    QString Porta; ///< See `platform::PortKind`.
    TPdvDevice Device;
    TPdvPosPaginaCodigo PaginaDeCodigo = pc850;
    int ColunasFonteNormal = 48;
    Byte EspacoEntreLinhas = 0; ///< In dots; zero is the model's default.
    TPdvECFConfigBarras ConfigBarras;
    TPdvConfigQRCode ConfigQRCode;
    TPdvConfigLogo ConfigLogo;
    TPdvConfigGaveta ConfigGaveta;
    TPdvConfigModoPagina ConfigModoPagina;
    int LinhasEntreCupons = 0;
    bool CortaPapel = true; ///< When off, the cut tags only feed.
    TPdvPosTipoCorte TipoCorte = ctTotal;
    bool TraduzirTags = true;
    bool IgnorarTags = false;
    int LinhasBuffer = 0;             ///< Above zero, a buffer with more lines than this prints by itself.
    bool ControlePorta = false;       ///< The port is opened for each transmission and closed after it.
    bool VerificarImpressora = false; ///< Refuses to print while the printer reports trouble.
    QString ArqLOG;
};

} // namespace printing
