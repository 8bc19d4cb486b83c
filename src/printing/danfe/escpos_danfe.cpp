/*
 * Sends the receipts built by the layout functions to the printer, in as many copies as NumCopias
 * gives. The printer is activated through readyPrinter before the lines are built, because they
 * are measured by its columns.
 */
#include "printing/danfe/escpos_danfe.h"

#include "nfe/error.h"
#include "printing/danfe/escpos_layout.h"
#include "printing/pos_printer.h"
#include "sefaz/component.h"

namespace printing {

using nfe::EPdvNFeException;

TPdvPosPrinter& TPdvNFeDANFeESCPOS::readyPrinter() const
{
    if (!PosPrinter)
        throw EPdvNFeException(u"Componente PosPrinter não associado"_s);
    PosPrinter->Ativar();
    return *PosPrinter;
}

void TPdvNFeDANFeESCPOS::GerarDANFCe(const nfe::TNFe* document, bool resumido)
{
    TPdvPosPrinter& printer = readyPrinter();
    printer.printReceipt(saleReceipt(*this, printer, documentOrFirst(document), resumido), NumCopias());
}

void TPdvNFeDANFeESCPOS::ImprimirDANFE(const nfe::TNFe* document)
{
    // The inherited cancelled print would come back here, but this class overrides it with the
    // event receipt, so the two do not call each other endlessly.
    if (DocumentoCancelado())
        ImprimirDANFECancelado(document);
    else
        GerarDANFCe(document, false);
}

void TPdvNFeDANFeESCPOS::ImprimirDANFEResumido(const nfe::TNFe* document)
{
    GerarDANFCe(document, true);
}

void TPdvNFeDANFeESCPOS::ImprimirDANFECancelado(const nfe::TNFe* document)
{
    if (!document && component().NotasFiscais.empty())
        throw EPdvNFeException(u"XML da NFe não informado, obrigatório para o modelo ESCPOS"_s);
    // Reached with a given document, since a null one has already made component() throw.
    if (!PdvNFe())
        throw EPdvNFeException(u"Arquivo de Evento não informado!"_s);
    TPdvPosPrinter& printer = readyPrinter();
    printer.printReceipt(eventReceipt(*this, printer, documentOrFirst(document), PdvNFe()->EventoNFe), NumCopias());
}

void TPdvNFeDANFeESCPOS::ImprimirINUTILIZACAO(const nfe::TNFe* document)
{
    // An empty batch leaves the document null, and the receipt then has no issuer.
    if (!document && !component().NotasFiscais.empty())
        document = &documentOrFirst(nullptr);
    if (!PdvNFe())
        throw EPdvNFeException(u"Objeto de inutilização não atribuído."_s);
    TPdvPosPrinter& printer = readyPrinter();
    printer.printReceipt(voidingReceipt(*this, printer, document, PdvNFe()->InutNFe.RetInutNFe), NumCopias());
}

} // namespace printing
