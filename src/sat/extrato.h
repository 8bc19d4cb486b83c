// The SAT receipt on the receipt printer: of a sale, in summary without its items, or of a cancellation.
#pragma once

#include "printing/report.h"

#include <QStringList>

#include <functional>

namespace printing {
class TPdvPosPrinter;
}

namespace sat {

class TCFe;
class TCFeCanc;

enum class TAutoSimNao { rAuto, rSim, rNao };

class TPdvSATExtratoESCPOS : public printing::TPdvDFeReport {
public:
    /// Not owned.
    printing::TPdvPosPrinter* PosPrinter = nullptr;

    bool ImprimeQRCode = true;
    bool ImprimeMsgOlhoNoImposto = true;
    bool ImprimeCPFNaoInformado = true;
    QString MsgAppQRCode = u"Consulte o QR Code pelo aplicativo  \"De olho na nota\", "
                           "disponível na AppStore (Apple) e PlayStore (Android)"_s;
    bool ImprimeEmUmaLinha = true;
    bool ImprimeDescAcrescItem = true;
    bool ImprimeCodigoEan = false;
    /// Beside the texts, on a printer that has a page mode.
    bool ImprimeQRCodeLateral = true;
    bool ImprimeLogoLateral = true;
    /// The barcode of the access key in one piece or in two.
    TAutoSimNao ImprimeChaveEmUmaLinha = TAutoSimNao::rAuto;

    /// The printer gets a receipt only when it is complete, so a failure leaves nothing in its buffer.
    void ImprimirExtrato(const TCFe& cfe)
    {
        print([&] { return saleLines(cfe, false); });
    }
    void ImprimirExtratoResumido(const TCFe& cfe)
    {
        print([&] { return saleLines(cfe, true); });
    }
    void ImprimirExtratoCancelamento(const TCFe& cfe, const TCFeCanc& cfeCanc)
    {
        print([&] { return cancellationLines(cfe, cfeCanc); });
    }

    /// The receipts as tag text, laid out for `PosPrinter`.
    QStringList saleLines(const TCFe& cfe, bool resumido) const;
    QStringList cancellationLines(const TCFe& cfe, const TCFeCanc& cfeCanc) const;

protected:
    QString SubpastaPDF(const QString& pasta) const override { return pasta + u"SAT"_s; }

private:
    printing::TPdvPosPrinter& printer() const;
    void print(const std::function<QStringList()>& layOut);
};

} // namespace sat
