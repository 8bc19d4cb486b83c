#include "printing/danfe/danfe.h"

#include "nfe/error.h"
#include "platform/documents.h"
#include "platform/text.h"
#include "printing/text_layout.h"
#include "sefaz/component.h"

namespace printing {
namespace {

QString observations(const nfe::Collection<nfe::TobsItem>& entries)
{
    QStringList texts;
    for (const nfe::TobsItem& entry : entries)
        texts << entry.xCampo + u": "_s + entry.xTexto;
    return texts.isEmpty() ? QString() : texts.join(u';') + u"; "_s;
}

} // namespace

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

QString TPdvDFeDANFeReport::ImprimirDANFEResumidoPDF(const nfe::TNFe*)
{
    refuseOperation(u"ImprimirDANFEResumidoPDF");
}

QString TPdvDFeDANFeReport::ImprimirEVENTOPDF(const nfe::TNFe*)
{
    refuseOperation(u"ImprimirEVENTOPDF");
}

QString TPdvDFeDANFeReport::ImprimirINUTILIZACAOPDF(const nfe::TNFe*)
{
    refuseOperation(u"ImprimirINUTILIZACAOPDF");
}

sefaz::TPdvNFe& TPdvDFeDANFeReport::component() const
{
    if (!PdvNFe())
        throw nfe::EPdvNFeException(u"Componente PdvNFe não atribuído"_s);
    return *PdvNFe();
}

const nfe::TNFe& TPdvDFeDANFeReport::documentOrFirst(const nfe::TNFe* document) const
{
    return document ? *document : component().NotasFiscais.Items(0).NFe;
}

QString TPdvDFeDANFeReport::SubpastaPDF(const QString& pasta) const
{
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
    return ImprimeCodigoEan && !ean.isEmpty() && ean != u"SEM GTIN" ? ean : cProd.trimmed();
}

QString TPdvDFeDANFeReport::NomeImpresso(const QString& xNome, const QString& xFant) const
{
    return ImprimeNomeFantasia && !xFant.isEmpty() ? xFant : xNome;
}

QString TPdvDFeDANFeReport::itemDescription(const nfe::TDetCollectionItem& item) const
{
    return item.prod.xProd + TextoInfAdProd(item) + TextoPedidoItem(item);
}

QString TPdvDFeDANFeReport::TextoInfAdProd(const nfe::TDetCollectionItem& item) const
{
    if (ExibeInforAdicProduto != infDescricao || platform::isBlank(item.infAdProd))
        return {};
    return QString(u';' + item.infAdProd.trimmed()).replace(u';', SeparadorDetalhes());
}

QString TPdvDFeDANFeReport::TextoPedidoItem(const nfe::TDetCollectionItem& item) const
{
    if (!ImprimeXPedNItemPed || (item.prod.xPed.isEmpty() && item.prod.nItemPed.isEmpty()))
        return {};
    return u";N.Pedido = %1  N.Item = %2"_s.arg(item.prod.xPed, item.prod.nItemPed).replace(u';', SeparadorDetalhes());
}

QString TPdvDFeDANFeReport::TextoQuantidades(Currency primeira, Currency segunda) const
{
    return JuntarEmDuasLinhas(TextoQuantidade(true, primeira),
                              segunda.isPositive() ? TextoQuantidade(true, segunda) : QString());
}

QString TPdvDFeDANFeReport::TextoValoresUnitarios(double primeiro, double segundo) const
{
    return JuntarEmDuasLinhas(TextoValorUnitario(primeiro), segundo > 0 ? TextoValorUnitario(segundo) : QString());
}

QString TPdvDFeDANFeReport::TextoValorTotalItem(Currency vProd, Currency vDesc) const
{
    return FormatarValorBR(ImprimeTotalLiquido ? vProd - vDesc : vProd);
}

QString TPdvDFeDANFeReport::TextoTributosItem(Currency valor) const
{
    return FormatarValorBR(ExibeTotalTributosItem ? valor : Currency());
}

QString TPdvDFeDANFeReport::TextoObsCont(const nfe::TNFe& document) const
{
    return ImprimeInfContr ? observations(document.infAdic.obsCont) : QString();
}

QString JuntarEmDuasLinhas(const QString& a, const QString& b)
{
    return platform::isBlank(b) ? a.trimmed() : a.trimmed() + u"\r\n"_s + b.trimmed();
}

QString TextoDocumentoRotulado(const QString& numero)
{
    if (numero.isEmpty())
        return {};
    return (numero.size() == 14 ? u" CNPJ: "_s : u" CPF: "_s) + platform::formatCpfCnpj(numero);
}

QString TextoInfAdFisco(const nfe::TNFe& document)
{
    const QString& text = document.infAdic.infAdFisco;
    return text.isEmpty() || text.endsWith(u';') || document.infAdic.infCpl.isEmpty() ? text : text + u"; "_s;
}

QString TextoObsFisco(const nfe::TNFe& document)
{
    return observations(document.infAdic.obsFisco);
}

QString TextoProcRef(const nfe::TNFe& document)
{
    if (document.infAdic.procRef.empty())
        return {};
    const nfe::TprocRefCollectionItem& last = document.infAdic.procRef.back();
    return u"PROCESSO OU ATO CONCESSÓRIO Nº: %1 - ORIGEM: %2; "_s.arg(last.nProc,
                                                                      nfe::IndProcToDescricao(last.indProc));
}

QString TextoSituacaoTributaria(bool usaCST, nfe::TCSOSN csosn, nfe::TCSTIcms cst)
{
    return usaCST ? nfe::CSTICMSToStr(cst) : nfe::CSOSNToStr(csosn);
}

bool isCpf(const QString& CNPJCPF)
{
    return CNPJCPF.trimmed().size() < 12;
}

QString TPdvNFeDANFCEClass::DescricaoPagamento(const nfe::TpagCollectionItem& payment) const
{
    const bool isCard = payment.tPag == nfe::fpCartaoCredito || payment.tPag == nfe::fpCartaoDebito;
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
    return document.pag.vTroco.isPositive() ? document.pag.vTroco : TrocoInformado;
}

} // namespace printing
