/*
 * Gives the layouts of NF-e and NFC-e printouts their default operations and the texts that the
 * settings decide. An operation that a layout does not override throws, while the cancelled print
 * sets a mark and runs the ordinary one. Whatever needs the batch, the clock or a consultation
 * address goes through the linked component, whose presence is checked on the way. The text
 * methods change no state, so a layout may call them in any order.
 */
#include "printing/danfe/danfe.h"

#include "nfe/error.h"
#include "platform/text.h"
#include "sefaz/component.h"

namespace printing {
void TPdvDFeDANFeReport::refuseOperation(QStringView operation) const
{
    throw nfe::EPdvNFeException(u"%1 não implementado em: %2"_s.arg(operation, layoutName_));
}

void TPdvDFeDANFeReport::ImprimirDANFE(const nfe::TNFe*)
{
    refuseOperation(u"ImprimirDANFE");
}

void TPdvDFeDANFeReport::ImprimirDANFECancelado(const nfe::TNFe* document)
{
    // The mark holds until the virtual ImprimirDANFE returns or throws, so the layout can read
    // DocumentoCancelado while it prints.
    const CancelledMark mark(*this);
    ImprimirDANFE(document);
}

void TPdvDFeDANFeReport::ImprimirDANFEResumido(const nfe::TNFe*)
{
    refuseOperation(u"ImprimirDANFEResumido");
}

void TPdvDFeDANFeReport::ImprimirEVENTO(const nfe::TNFe*)
{
    refuseOperation(u"ImprimirEVENTO");
}

void TPdvDFeDANFeReport::ImprimirINUTILIZACAO(const nfe::TNFe*)
{
    refuseOperation(u"ImprimirINUTILIZACAO");
}

QString TPdvDFeDANFeReport::ImprimirDANFEPDF(const nfe::TNFe*)
{
    refuseOperation(u"ImprimirDANFEPDF");
}

sefaz::TPdvNFe& TPdvDFeDANFeReport::component() const
{
    if (!PdvNFe())
        throw nfe::EPdvNFeException(u"Componente PdvNFe não atribuído"_s);
    return *PdvNFe();
}

const nfe::TNFe& TPdvDFeDANFeReport::documentOrFirst(const nfe::TNFe* document) const
{
    // A given document needs no component; with null, component() throws when none is linked.
    return document ? *document : component().NotasFiscais.Items(0).NFe;
}

QString TPdvDFeDANFeReport::SubpastaPDF(const QString& pasta) const
{
    // Checked before component() is called, which would throw: without a batch there is no model
    // or date to build a subfolder from.
    if (!PdvNFe() || PdvNFe()->NotasFiscais.empty())
        return pasta;
    sefaz::TPdvNFe& linked = component();
    const nfe::TNFe& document = documentOrFirst(nullptr);
    sefaz::TArquivosConfNFe& files = linked.Configuracoes.Arquivos;
    const int model = document.ide.mod;
    const QString modelName = model == 55 ? u"NFe"_s : model == 65 ? u"NFCe"_s : linked.GetNomeModeloDFe();
    const DateTime date = files.EmissaoPathNFe ? document.ide.dEmi : linked.clock.now();
    return files.GetPath(pasta, files.AdicionarLiteral ? modelName : QString(),
                         {document.emit.CNPJCPF, document.emit.IE, date}, modelName);
}

QString TPdvDFeDANFeReport::consultationAddress(const nfe::TNFe& document) const
{
    if (!document.infNFeSupl.urlChave.isEmpty())
        return document.infNFeSupl.urlChave;
    return component().GetURLConsultaNFCe(document.ide.cUF, document.ide.tpAmb, document.infNFe.GetVersao());
}

QString TPdvDFeDANFeReport::freshQrCodeText(const nfe::TNFe& document) const
{
    return component().GetURLQRCode(sefaz::QrCodeFields::of(document));
}

QString TPdvDFeDANFeReport::SeparadorDetalhes() const
{
    return QuebraLinhaEmDetalhamentos ? u"\r\n"_s : u" - "_s;
}

QString TPdvDFeDANFeReport::CodigoImpresso(const QString& cEAN, const QString& cProd) const
{
    const QString ean = cEAN.trimmed();
    // Both codes are trimmed before use. A cEAN that is blank or reads SEM GTIN, the mark of a
    // product without a GTIN, gives way to cProd even when the setting asks for the EAN.
    return ImprimeCodigoEan && !ean.isEmpty() && ean != u"SEM GTIN" ? ean : cProd.trimmed();
}

QString TPdvDFeDANFeReport::itemDescription(const nfe::TDetCollectionItem& item) const
{
    return item.prod.xProd + TextoInfAdProd(item) + TextoPedidoItem(item);
}

QString TPdvDFeDANFeReport::TextoInfAdProd(const nfe::TDetCollectionItem& item) const
{
    if (ExibeInforAdicProduto != infDescricao || platform::isBlank(item.infAdProd))
        return {};
    // The leading semicolon becomes a separator too: with line breaks off, "A;B" gives " - A - B",
    // ready to follow the product's name.
    return QString(u';' + item.infAdProd.trimmed()).replace(u';', SeparadorDetalhes());
}

QString TPdvDFeDANFeReport::TextoPedidoItem(const nfe::TDetCollectionItem& item) const
{
    // One of the two fields is enough to print both labels.
    if (!ImprimeXPedNItemPed || (item.prod.xPed.isEmpty() && item.prod.nItemPed.isEmpty()))
        return {};
    return u";N.Pedido = %1  N.Item = %2"_s.arg(item.prod.xPed, item.prod.nItemPed).replace(u';', SeparadorDetalhes());
}

DateTime authorisedAt(const nfe::TNFe& document)
{
    const nfe::TProcNFe& answer = document.procNFe;
    return nfe::inOffset(answer.dhRecbto, answer.dhRecbtoOffset, document.ide.dhEmiOffset);
}

bool isCpf(const QString& CNPJCPF)
{
    return CNPJCPF.trimmed().size() < 12;
}

QString TPdvNFeDANFCEClass::DescricaoPagamento(const nfe::TpagCollectionItem& payment) const
{
    const bool isCard = payment.tPag == nfe::fpCartaoCredito || payment.tPag == nfe::fpCartaoDebito;
    // Brand and authorisation belong to cards; a card payment that is not integrated needs its
    // authorisation code filled in to show them.
    const bool hasDetails = isCard && (payment.tpIntegra == nfe::tipIntegrado || !payment.cAut.isEmpty());
    QString text;
    if (DescricaoPagamentos.contains(icaTipo))
        text += nfe::FormaPagamentoToDescricao(payment.tPag, payment.xPag) + u' ';
    if (DescricaoPagamentos.contains(icaBandeira))
        text += (hasDetails ? nfe::BandeiraCartaoToDescricao(payment.tBand) : QString()) + u' ';
    if (DescricaoPagamentos.contains(icaAutorizacao) && hasDetails)
        text += u"- Aut: "_s + payment.cAut;
    return text;
}

Currency TPdvNFeDANFCEClass::change(const nfe::TNFe& document) const
{
    // A zero in the document counts as no change, so TrocoInformado takes over.
    return document.pag.vTroco.isPositive() ? document.pag.vTroco : TrocoInformado;
}

} // namespace printing
