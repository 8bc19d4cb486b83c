/*
 * Gives the note its access key, then writes its XML tree into the generator: infNFe, the QR code
 * group, the signature and, for an authorised note, the protocol inside an nfeProc wrapper. The
 * key comes first because the Id, the check digit, the CSRT hash and the signature's reference are
 * derived from it. The helpers share one Output, which ties together the document, the generator,
 * the options and the time zone settings. Writing also changes the document, so the caller's note
 * differs afterwards.
 */
#include "nfe/document_writer.h"

#include "nfe/access_key.h"
#include "nfe/layout/flat_text.h"
#include "nfe/writer/output.h"
#include "nfe/xml/xml_text.h"
#include "platform/number_format.h"

namespace nfe {
namespace {

using writer::Output;

// A CNPJ in avulsa takes the place of the issuer's in the key, and the issuer's serves when that
// one is blank. The check digit and the code are read back from the finished key, so that the ide
// group agrees with the Id.
QString assignKey(TNFe& document, const platform::Random& random)
{
    TIde& ide = document.ide;
    const QString key = GerarChaveAcesso({.cUF = ide.cUF,
                                          .dEmi = ide.dEmi,
                                          .CNPJCPF = platform::orIfBlank(document.avulsa.CNPJ, document.emit.CNPJCPF),
                                          .serie = ide.serie,
                                          .nNF = ide.nNF,
                                          .tpEmis = TpEmisToStr(ide.tpEmis).toInt(),
                                          .cNF = ide.cNF,
                                          .mod = ide.mod},
                                         random);
    document.infNFe.Id = u"NFe"_s + key;
    ide.cDV = ExtrairDigitoChaveAcesso(key);
    // A plain 0 would have the next writing draw a code, and so change the key.
    const int code = ExtrairCodigoChaveAcesso(key);
    ide.cNF = code == 0 ? codigoZero : code;
    return key;
}

/// A version 1 text joins its parameters with "&", and the authority expects it in a CDATA section.
QString qrCodeContent(const QString& qrCode)
{
    const QString text = dropForbiddenCharacters(qrCode);
    // A text with "?p=" is escaped instead, and so is one with "]]>", which would end a CDATA
    // section too early.
    return text.contains(u"?p=") || text.contains(u"]]>") ? escapeXml(text) : u"<![CDATA[%1]]>"_s.arg(text);
}

void GerarInfNFeSupl(Output& out)
{
    const auto& [qrCode, urlChave] = out.document.infNFeSupl;
    if (qrCode.isEmpty())
        return;
    out.group(u"infNFeSupl", u"ZX01", [&] {
        out.gerador.wCampo(tcTexto, u"ZX02", u"qrCode", 100, 600, 1, qrCodeContent(qrCode),
                           u"Texto com o QR-Code impresso no DANFE NFC-e.", false);
        if (out.since(4))
            out.gerador.wCampo(tcTexto, u"ZX03", u"urlChave", 21, 85, 1, escapeXml(urlChave),
                               u"URL de consulta por chave de acesso a ser impressa no DANFE NFC-e", false);
    });
}

void GerarAssinatura(Output& out)
{
    TSignature& signature = out.document.Signature;
    if (!signature.isWanted(out.options.GerarTagAssinatura))
        return;
    // The reference has to name the Id of infNFe, so the key must be in the document before this
    // runs.
    signature.URI = u'#' + out.document.infNFe.Id;
    signature.appendTo(out.gerador);
}

void GerarProtNFe(Output& out)
{
    const TProcNFe& protocol = out.document.procNFe;
    // Before layout 3.10 the offset stays empty.
    const QString offset = out.since(3.1) ? out.zone.FusoHorarioDaUF(out.issuerState(), protocol.dhRecbto) : QString();
    // Either the code or the text is enough for the message to count as present.
    const bool hasMessage = protocol.cMsg > 0 || !protocol.xMsg.isEmpty();
    out.gerador.wTextoLivre(u"<protNFe %1><infProt>%2</infProt></protNFe>"_s.arg(
        out.document.infNFe.VersaoStr(), protocol.elements(offset, hasMessage)));
}

} // namespace

TNFeW::TNFeW(TNFe& document, const platform::Clock& clock, const platform::Random& random)
    : NFe(document), TimeZoneConf(clock), clock_(clock), random_(random)
{
    Gerador.TagsForaDoNivel = u"|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|"_s;
    Gerador.Opcoes.QuebraLinha = u";"_s;
}

bool TNFeW::GerarXml()
{
    const QString key = assignKey(NFe, random_);
    const QString versionAttribute = NFe.infNFe.VersaoStr();
    const QString namespaceAttribute = xmlAttribute(u"xmlns", nfeNamespace);
    Gerador.restart();
    // About what a note takes, so that the text is not copied over and over as it grows.
    Gerador.ArquivoFormatoXML.reserve(4096 + 800 * qsizetype(NFe.det.size()));
    // The two decimals matter: LayOutTXT knows "4.00" but answers "4" with an empty list.
    Gerador.LayoutArquivoTXT =
        Opcoes.GerarTXTSimultaneamente ? LayOutTXT(platform::formatPlain(NFe.infNFe.GetVersao(), 2)) : QStringList();

    Output out{NFe, Gerador, Opcoes, TimeZoneConf, clock_};
    // The receipt prints the authority's times in the offset that the document gives its own.
    NFe.ide.dhEmiOffset =
        out.since(3) ? offsetOf(TimeZoneConf.FusoHorarioDaUF(out.issuerState(), NFe.ide.dEmi)) : std::nullopt;
    const bool isAuthorised = !NFe.procNFe.nProt.isEmpty();
    if (isAuthorised)
        Gerador.wGrupo(u"nfeProc %1 %2"_s.arg(versionAttribute, namespaceAttribute));
    out.group(u"NFe "_s + namespaceAttribute, {}, [&] {
        out.group(u"infNFe %1 %2"_s.arg(versionAttribute, xmlAttribute(u"Id", NFe.infNFe.Id)), {}, [&] {
            GerarCabecalho(out);
            GerarDet(out);
            GerarRodape(out, IdCSRT, IdCSRT == 0 || CSRT.isEmpty() ? QString() : CalcularHashCSRT(CSRT, key));
        });
        // The schema wants infNFe, infNFeSupl and Signature in this order.
        GerarInfNFeSupl(out);
        GerarAssinatura(out);
    });
    // nfeProc was opened by hand, not by out.group, so it must be closed under the same condition.
    if (isAuthorised) {
        GerarProtNFe(out);
        Gerador.wGrupo(u"/nfeProc");
    }
    Gerador.FinalizarTXT(NFe.infNFe.Id);
    return Gerador.ListaDeAlertas.isEmpty();
}

// Assigns no key, since a new one would no longer match the signed text. Without a QR code it
// writes nothing.
void TNFeW::GerarSuplemento()
{
    Gerador.restart();
    Output out{NFe, Gerador, Opcoes, TimeZoneConf, clock_};
    GerarInfNFeSupl(out);
}

} // namespace nfe
