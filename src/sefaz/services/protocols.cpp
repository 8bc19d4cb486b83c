/*
 * Checks a protocol against a document, attaches it, and saves the result. A caller runs
 * checkDigest before copyProtocol and wrapWithProtocol, so that a mismatch throws while the
 * document is unchanged, and saveProcessed last, since it writes the XML that wrapping produced.
 */
#include "sefaz/services/protocols.h"

#include "nfe/xml/xml_text.h"
#include "platform/number_format.h"
#include "sefaz/component.h"

namespace sefaz {

void checkDigest(const NotaFiscal& note, const TProtDFe& protocol, const TConfiguracoesNFe& settings,
                 Qt::CaseSensitivity sensitivity)
{
    // A protocol without a digest passes; callers that need proof must test for that themselves.
    if (settings.Geral.ValidarDigest && !protocol.digVal.isEmpty() &&
        protocol.digVal.compare(note.NFe.Signature.DigestValue, sensitivity) != 0) {
        throw EPdvNFeException(u"DigestValue do documento %1 não confere."_s.arg(note.NumID()), Failure::DigestMismatch,
                               protocol.cStat);
    }
}

void copyProtocol(NotaFiscal& note, const TProtDFe& protocol)
{
    note.NFe.procNFe = protocol;
    // wrapWithProtocol gets this XML as an argument.
    note.NFe.procNFe.XMLProtocolo.clear();
}

void wrapWithProtocol(NotaFiscal& note, const QString& protocolXml, const QString& version)
{
    // A document with no XML yet is generated first.
    const QString& xml = note.XMLDocumento().isEmpty() ? note.GerarXML() : note.XMLDocumento();
    nfe::TProcNFe wrapper{.versao = version,
                          .XMLNFe = nfe::InserirNameSpace(xml, u"NFe", nfe::nfeNamespace),
                          .XMLProtocolo = protocolXml};
    if (!wrapper.GerarXML() || wrapper.Gerador.ArquivoFormatoXML.isEmpty())
        throw EPdvNFeException(u"NFe não encontrada no XML"_s, Failure::InvalidDocument);
    note.setXMLDocumento(wrapper.Gerador.ArquivoFormatoXML);
}

void saveProcessed(NotaFiscal& note, TPdvNFe& component)
{
    if (!component.Configuracoes.Arquivos.Salvar)
        return;
    // Asked before writing. A file already under its standard name is written once; one under
    // another name is rewritten there and also saved under the standard name.
    const bool hasOwnFile = QFileInfo::exists(note.NomeArq);
    if (hasOwnFile)
        component.Gravar(note.NomeArq, note.XMLDocumento());
    if (!hasOwnFile || note.CalcularNomeArquivoCompleto() != note.NomeArq)
        note.GravarXML();
}

void describeForIntegrator(const NotaFiscal& note, IntegratorRequest& request)
{
    request.Parametros.insert({
        {u"versaoDados"_s, FormatarVersao(note.NFe.infNFe.GetVersao())},
        {u"NumeroNFCe"_s, note.NumID()},
        {u"DataHoraNFCeGerado"_s, note.NFe.ide.dEmi.format(u"yyyymmddhhnnss")},
        {u"ValorNFCe"_s, platform::formatPlain(note.NFe.total.ICMSTot.vNF, 2)},
    });
}

} // namespace sefaz
