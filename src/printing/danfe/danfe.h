// What every printout of an NF-e or NFC-e has: its operations, its settings and the texts that they decide.
#pragma once

#include "nfe/document.h"
#include "printing/report.h"
#include "sefaz/printout.h"

#include <set>

namespace printing {

enum TTributos { trbNenhum, trbNormal, trbSeparadamente };
/// An item's additional information goes nowhere, after its description, or on a line of its own.
enum TinfAdcProd { infNenhum, infDescricao, infSeparadamente };
enum TDescricaoPagamento { icaTipo, icaBandeira, icaAutorizacao };

/// A null document stands for the first of the linked component's batch. An operation that a layout does not provide
/// throws `nfe::EPdvNFeException`, as its other refusals do.
class TPdvDFeDANFeReport : public TPdvDFeReport, public sefaz::Printout {
public:
    nfe::TTipoImpressao TipoDANFE = nfe::tiRetrato;
    bool QuebraLinhaEmDetalhamentos = true;
    TTributos ImprimeTributos = trbNormal;
    TinfAdcProd ExibeInforAdicProduto = infDescricao;
    bool ImprimeCodigoEan = false;
    bool ImprimeInfContr = true;
    bool ImprimeNomeFantasia = false;
    bool ImprimeXPedNItemPed = false;
    /// The sale's approximate taxes, and the table that they come from.
    Currency TributosFederais, TributosEstaduais, TributosMunicipais;
    QString OrigemTributos, ChaveOrigemTributos;

    /// While it lives, what is printed shows as cancelled. The mark cannot be left on for the next sale.
    class [[nodiscard]] CancelledMark {
    public:
        explicit CancelledMark(TPdvDFeDANFeReport& report, bool cancelled = true)
            : flag_(report.cancelled_), before_(std::exchange(flag_, cancelled))
        {
        }
        ~CancelledMark() { flag_ = before_; }
        CancelledMark(const CancelledMark&) = delete;
        CancelledMark& operator=(const CancelledMark&) = delete;

    private:
        bool& flag_;
        bool before_;
    };
    bool DocumentoCancelado() const { return cancelled_; }

    nfe::TTipoImpressao printKind() const override { return TipoDANFE; }
    void ImprimirDANFE(const nfe::TNFe* document) override;
    virtual void ImprimirDANFECancelado(const nfe::TNFe* document);
    virtual void ImprimirDANFEResumido(const nfe::TNFe* document);
    virtual void ImprimirEVENTO(const nfe::TNFe* document);
    virtual void ImprimirINUTILIZACAO(const nfe::TNFe* document);
    /// Gives the full name of the file written.
    QString ImprimirDANFEPDF(const nfe::TNFe* document) override;

    Currency approximateTaxes() const { return TributosFederais + TributosEstaduais + TributosMunicipais; }
    QString SeparadorDetalhes() const;
    QString CodigoImpresso(const QString& cEAN, const QString& cProd) const;
    /// The product's name with its additional information and its order, as the settings ask.
    QString itemDescription(const nfe::TDetCollectionItem& item) const;
    QString TextoInfAdProd(const nfe::TDetCollectionItem& item) const;
    QString TextoPedidoItem(const nfe::TDetCollectionItem& item) const;

    /// The document's own address for the consultation by key, else its state's.
    QString consultationAddress(const nfe::TNFe& document) const;
    /// Built anew by the linked component.
    QString freshQrCodeText(const nfe::TNFe& document) const;

protected:
    explicit TPdvDFeDANFeReport(QString layoutName) : layoutName_(std::move(layoutName)) {}

    sefaz::TPdvNFe& component() const;
    const nfe::TNFe& documentOrFirst(const nfe::TNFe* document) const;
    QString SubpastaPDF(const QString& pasta) const override;

private:
    [[noreturn]] void refuseOperation(QStringView operation) const;

    QString layoutName_;
    bool cancelled_ = false;
};

/// A consumer's number: as a CPF when it has fewer than 12 characters.
bool isCpf(const QString& CNPJCPF);

/// The authorisation's time as a clock in the offset of the document's emission shows it, so that a receipt keeps to
/// one clock whatever the authority's is. As the protocol gives it when either offset is unknown.
DateTime authorisedAt(const nfe::TNFe& document);

/// The consumer's receipt.
class TPdvNFeDANFCEClass : public TPdvDFeDANFeReport {
public:
    int LarguraBobina = 302;
    bool ImprimeDescAcrescItem = true;
    bool ImprimeItens = true;
    bool ImprimeEmUmaLinha = false;
    /// These two need a printer with page mode.
    bool ImprimeQRCodeLateral = false;
    bool ImprimeLogoLateral = false;
    std::set<TDescricaoPagamento> DescricaoPagamentos = {icaTipo, icaBandeira};
    bool ViaDoConsumidor = false;
    /// Printed when the document carries no change.
    Currency TrocoInformado;

    QString DescricaoPagamento(const nfe::TpagCollectionItem& payment) const;
    Currency change(const nfe::TNFe& document) const;

protected:
    using TPdvDFeDANFeReport::TPdvDFeDANFeReport;
};

} // namespace printing
