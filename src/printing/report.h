// What the printouts of all fiscal documents share: copies, the PDF's name, margins, footer and decimals.
#pragma once

#include "platform/currency.h"
#include "printing/bounded.h"

namespace printing {

class PagePrompts;

enum TDetFormato { tdetInteger, tdetMascara };

struct TCasasDecimais {
    TDetFormato Formato = tdetInteger; ///< Whether the counts or the masks hold.
    Bounded<0, 4> qCom = 2;
    Bounded<0, 10> vUnCom = 2;
    QString MaskqCom = u",0.00"_s;
    QString MaskvUnCom = u",0.00"_s;
};

class TPdvDFeReport {
public:
    virtual ~TPdvDFeReport() = default;

    QString Impressora; ///< Of page layouts; empty for the default printer.
    bool MostraPreview = true;
    bool MostraStatus = true;
    /// Where a page layout shows its preview and its progress; the program sets them. Without them, neither shows.
    PagePrompts* pagePrompts = nullptr;
    bool UsaSeparadorPathPDF = false; ///< Each PDF goes in the subfolder of its document.
    QString Logo;                     ///< A picture file's name, or the picture's bytes as Latin-1 or Base64.
    QString Sistema = u"ZOZ"_s;       ///< Footer texts.
    QString Site;
    /// In millimetres.
    double MargemInferior = 8;
    double MargemSuperior = 8;
    double MargemEsquerda = 6;
    double MargemDireita = 5.1;
    /// Shows the preview at `NovaEscala` pixels an inch.
    bool AlterarEscalaPadrao = false;
    int NovaEscala = 96;
    TCasasDecimais CasasDecimais;

    int NumCopias() const { return copies_; }
    /// A negative number is ignored.
    void setNumCopias(int copies);

    /// The native folder for the PDF of the current document, ending in "/"; by default "pdf" beside the program.
    QString PathPDF() const;
    /// A file name at its end goes to `NomeDocumento`. A blank value changes nothing.
    void setPathPDF(const QString& path);
    const QString& NomeDocumento() const { return documentName_; }
    /// A folder at its start goes to `PathPDF`, and a name without extension gets ".pdf". A blank value changes
    /// nothing.
    void setNomeDocumento(const QString& name);

    /// A whole quantity has no decimals unless they are forced.
    QString TextoQuantidade(bool forcarDecimais, Currency quantidade) const;
    QString TextoValorUnitario(double valor) const;
    QString TextoValorUnitario(Currency valor) const { return TextoValorUnitario(valor.toDouble()); }

protected:
    /// The folder under `pasta`, which ends in "/", for the current document.
    virtual QString SubpastaPDF(const QString& pasta) const { return pasta; }

private:
    int copies_ = 1;
    QString folder_;
    QString documentName_;
};

} // namespace printing
