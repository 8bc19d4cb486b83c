// The NFC-e's receipt as an A4 page: printed, previewed or written as a PDF.
#pragma once

#include "printing/danfe/danfe.h"

class QIODevice;

namespace printing {

struct BandReport;

/// A page that cannot be made or printed throws `PageError`.
class TPdvNFeDANFCeFortesA4 : public TPdvNFeDANFCEClass {
public:
    TPdvNFeDANFCeFortesA4() : TPdvNFeDANFCEClass(u"TPdvNFeDANFCeFortesA4"_s) {}

    void ImprimirDANFE(const nfe::TNFe* document) override;
    QString ImprimirDANFEPDF(const nfe::TNFe* document) override;
    void ImprimirDANFEPDF(QIODevice& stream, const nfe::TNFe* document);
    /// The page has no summary form.
    void ImprimirDANFEResumido(const nfe::TNFe* document) override { ImprimirDANFE(document); }

    /// The file of the last PDF; empty when that one failed.
    const QString& ArquivoPDF() const { return pdfFile_; }

private:
    BandReport report(const nfe::TNFe* document) const;

    QString pdfFile_;
};

} // namespace printing
