/*
 * Turns an NFC-e into a titled A4 report and sends it to the printer, a PDF file or a stream. All
 * three ways build the same `BandReport` through `report`, so they show the same content and
 * margins.
 */
#include "printing/danfe/a4_danfe.h"

#include "nfe/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "printing/danfe/a4_layout.h"

namespace printing {

BandReport TPdvNFeDANFCeFortesA4::report(const nfe::TNFe* document) const
{
    // A null document is accepted only with a component attached, from which `documentOrFirst` can
    // choose.
    if (!document && !PdvNFe())
        throw nfe::EPdvNFeException(u"Componente PdvNFe não atribuído"_s);
    const nfe::TNFe& chosen = documentOrFirst(document);
    QString title = NomeDocumento();
    if (title.isEmpty())
        title = platform::SomenteNumeros(chosen.infNFe.Id) + (DocumentoCancelado() ? u"-cancelado"_s : QString()) +
                u"-nfe.xml"_s;
    const QMarginsF margins(MargemEsquerda, MargemSuperior, MargemDireita, MargemInferior);
    return {title, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins, QPageLayout::Millimeter),
            a4BandWidth, a4Bands(*this, chosen)};
}

void TPdvNFeDANFCeFortesA4::ImprimirDANFE(const nfe::TNFe* document)
{
    // `NovaEscala` is divided by 96, so 48 gives 0.5. Without `AlterarEscalaPadrao` the scale
    // passed is 0.
    print(report(document),
          {Impressora, NumCopias(), MostraPreview, AlterarEscalaPadrao ? NovaEscala / 96.0 : 0, pagePrompts});
}

QString TPdvNFeDANFCeFortesA4::ImprimirDANFEPDF(const nfe::TNFe* document)
{
    // Cleared first and set only after the file is written, so an exception in between leaves no
    // old name behind.
    pdfFile_.clear();
    const BandReport page = report(document);
    // Cuts at the last dot: "123-nfe.xml" becomes "123-nfe.pdf". A title without a dot is kept
    // whole, as `left` does with -1.
    const QString file = PathPDF() + page.title.left(page.title.lastIndexOf(u'.')) + u".pdf"_s;
    platform::writeFile(file, toPdf(page, MostraStatus ? pagePrompts : nullptr));
    return pdfFile_ = file;
}

void TPdvNFeDANFCeFortesA4::ImprimirDANFEPDF(QIODevice& stream, const nfe::TNFe* document)
{
    const QByteArray pdf = toPdf(report(document), MostraStatus ? pagePrompts : nullptr);
    if (stream.write(pdf) != pdf.size())
        throw PageError(u"Não foi possível gravar o PDF: "_s + stream.errorString());
}

} // namespace printing
