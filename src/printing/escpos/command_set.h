// The command set of a printer model: its fixed commands, and the routines that build those with parameters.
// A new one is the plain text model; models.cpp derives the others from it.
#pragma once

#include "printing/images.h"
#include "printing/printer_settings.h"

#include <functional>
#include <map>

namespace printing {

class TPdvPosPrinter;

struct TPdvPosComandos {
    struct Switch {
        QByteArray Liga, Desliga;
    };

    QByteArray Beep;
    QByteArray AlinhamentoEsquerda, AlinhamentoCentro, AlinhamentoDireita;
    QByteArray CorteParcial, CorteTotal;
    QByteArray EspacoPadrao;
    QByteArray DefineEspaco; ///< One byte with the spacing follows.
    QByteArray FonteNormal;
    std::map<FontStyle, Switch> Estilos;
    QByteArray LigaModoPagina, DesligaModoPagina, ImprimePagina;
    QByteArray PulaLinha = "\n"_ba;
    QByteArray Zera;

    QByteArray style(FontStyle, bool on) const;
};

/// A font has the normal font's columns divided by its ratio.
struct TPdvPosRazaoColunaFonte {
    double Condensada = 0.75;
    double Expandida = 2.0;
};

/// A request to the printer and how its answer ends. An answer that does not come in time is empty.
struct Question {
    QByteArray request;
    int length = 0;             ///< So many bytes,
    QByteArray terminator = {}; ///< or up to this; with neither, whatever comes until the time-out.
};

struct TPdvPosPrinterClass {
    template <class... Arguments>
    using Builder = std::function<QByteArray(const TPdvPosPrinter&, Arguments...)>;

    QString Nome = u"Texto"_s;
    TPdvPosComandos Cmd;
    TPdvPosRazaoColunaFonte RazaoColunaFonte;
    QStringList TagsNaoSuportadas;
    /// Goes before the line spacing and the code page in the initialisation.
    QByteArray preamble;
    std::map<TPdvPosPaginaCodigo, QByteArray> codePages;

    // Left empty, the style comes from `Cmd`, a code prints as text, and the others give nothing.
    Builder<FontStyle, bool> ComandoEstiloFonte;
    Builder<const QString&, const QByteArray&> ComandoCodigoBarras;
    Builder<const QByteArray&> ComandoQRCode;
    Builder<int> ComandoAbrirGaveta;
    Builder<> ComandoRegiaoModoPagina;
    Builder<int, int> ComandoPosicaoModoPagina;
    Builder<const Raster&> ComandoImagemRaster;
    Builder<> ComandoImprimirLogo;
    Builder<const Raster&> GravarLogoRasterStr;
    Builder<> ApagarLogo;

    std::function<void(TPdvPosPrinter&, TPdvPosPrinterClass&)> ConfigurarNaAtivacao;
    /// Throws when the printer does not answer; the flags read until then stay.
    std::function<void(TPdvPosPrinter&, TPdvPosPrinterStatus&)> LerStatus;
    std::function<QStringList(TPdvPosPrinter&)> LerInfo;

    QByteArray ComandoEspacoLinhas(int espaco) const;
    QByteArray ComandoPularLinhas(int linhas) const;
    QByteArray ComandoInicializacao(const PrinterSettings&) const;
};

TPdvPosPrinterClass commandSetOf(TPdvPosPrinterModelo);

/// What a builder gives, or nothing when the model has none.
template <class... Arguments>
QByteArray build(const TPdvPosPrinterClass::Builder<Arguments...>& builder, const TPdvPosPrinter& printer,
                 const std::type_identity_t<Arguments>&... arguments)
{
    return builder ? builder(printer, arguments...) : QByteArray();
}

} // namespace printing
