/*
 * Joins a signed NF-e with the authority's protNFe into one nfeProc document. When neither part is
 * given, the document is loaded first and its access key extracted, and then the protocol comes
 * from a receipt answer, a situation answer or the object's own fields. The steps share the object
 * itself: they fill its key, protocol number and XML texts, and report trouble as alerts in its
 * Gerador. An empty alert list is the condition for writing, so a step that fails needs no other
 * signal.
 */
#include "nfe/protocol.h"

#include "nfe/access_key.h"
#include "nfe/validation.h"
#include "nfe/xml/group_reader.h"
#include "nfe/xml/xml_text.h"
#include "platform/text.h"

#include <QFileInfo>

namespace nfe {
namespace {

constexpr QStringView fileNotFound = u"Arquivo não encontrado";

// An empty path, a folder or a missing file ends in an alert and an empty optional, so callers can
// simply stop without adding an alert of their own.
std::optional<TLeitor> load(const QString& path, TGerador& alerts, QStringView id, QStringView subject)
{
    if (!QFileInfo(path).isFile()) {
        alerts.wAlerta(id, subject, subject, fileNotFound);
        return {};
    }
    TLeitor file;
    file.CarregarArquivo(path);
    return file;
}

void alertNoKey(TGerador& alerts)
{
    alerts.wAlerta(u"XR01", u"ID/NFE", u"Numero da chave da NFe", ERR_MSG_VAZIO);
}

void alertNoProtocol(TGerador& alerts)
{
    alerts.wAlerta(u"XR01", u"PROTOCOLO/NFe", u"Numero do protocolo", ERR_MSG_VAZIO);
}

// Both values go in with one arg call, which replaces the markers in a single pass, so a "%1"
// inside the elements is left as it is.
QString protNFe(const QString& version, const QString& id, const QString& elements)
{
    return u"<protNFe %1><infProt %2>%3</infProt></protNFe>"_s.arg(xmlAttribute(u"versao", version),
                                                                   xmlAttribute(u"Id", id), elements);
}

// A receipt can answer for a whole batch, so the protNFe is picked by access key; gather must have
// set chNFe before. If the answer has no protNFe at all, nothing is reported here and GerarXML
// adds the alert.
QString fromReceipt(TProcNFe& proc)
{
    auto answer = load(proc.ArquivoRecibo, proc.Gerador, u"XR06", u"PROTOCOLO");
    if (!answer)
        return {};
    QString found;
    answer->forEach(1, u"protNFe", [&] {
        // The loop goes on after a match, so this keeps the first one and stops later groups from
        // adding alerts.
        if (!found.isEmpty())
            return;
        const QString number = answer->rCampo<tcTexto>(u"nProt");
        if (number.isEmpty() || answer->rCampo<tcTexto>(u"chNFe") != proc.chNFe) {
            alertNoProtocol(proc.Gerador);
            return;
        }
        proc.nProt = number;
        found = answer->Grupo;
        // Documents of the same batch that came earlier have each raised an alert. If ours is the
        // third, two are dropped here; left in place, they would make GerarXML refuse.
        proc.Gerador.ListaDeAlertas.clear();
    });
    return found;
}

QString fromSituation(TProcNFe& proc)
{
    const auto answer = load(proc.ArquivoSituacao, proc.Gerador, u"XR06", u"SITUAÇÃO");
    if (!answer)
        return {};
    const auto valueIn = [](const QString& text, QStringView name) {
        return textBetween(text, u"<%1>"_s.arg(name), u"</%1>"_s.arg(name));
    };
    const QString& whole = answer->Arquivo;
    const int status = valueIn(whole, u"cStat").toInt();
    const bool isCancelled = status == 101 || status == 151 || status == 155;
    // A cancelled document has its number and time taken from the cancellation, any other from the
    // authorisation. The opening marks lack the closing bracket so that they also match a tag with
    // attributes.
    const QString section =
        isCancelled ? textBetween(whole, u"<infCanc", u"</infCanc>") : textBetween(whole, u"<infProt", u"</infProt>");
    proc.nProt = valueIn(section, u"nProt");
    if (platform::isBlank(proc.nProt)) {
        alertNoProtocol(proc.Gerador);
        return {};
    }

    QString elements;
    for (const QStringView name :
         {u"tpAmb", u"verAplic", u"chNFe", u"dhRecbto", u"nProt", u"digVal", u"cStat", u"xMotivo", u"cMsg", u"xMsg"}) {
        // With status 101, dhRecbto and nProt are those of infCanc, while the other eight elements
        // are still looked up in the whole answer.
        const bool inSection = name == u"dhRecbto" || name == u"nProt";
        elements += u"<%1>%2</%1>"_s.arg(name, valueIn(inSection ? section : whole, name));
    }
    return protNFe(proc.versao, u"ID"_s + proc.nProt, elements);
}

QString fromFields(TProcNFe& proc, const TTimeZoneConf& zone)
{
    if (proc.chNFe.isEmpty() && proc.nProt.isEmpty()) {
        proc.Gerador.wAlerta(u"XR06", u"RECIBO/SITUAÇÃO", u"RECIBO/SITUAÇÃO", fileNotFound);
        return {};
    }
    // An authority's application version starts with its state, unless it is a substitute ("SV…").
    const QString uf =
        proc.verAplic.startsWith(u"SV") ? CodigoParaUF(ExtrairUFChaveAcesso(proc.chNFe)) : proc.verAplic.left(2);
    // Versions are compared as text, which orders them correctly while each has one digit before
    // the point: "4.00" gets an offset, "2.00" gets none.
    const QString offset = proc.versao >= u"3.10" ? zone.FusoHorarioDaUF(uf, proc.dhRecbto) : QString();
    // A number that already carries "ID" is not given a second one.
    const QString id = proc.nProt.contains(u"ID") ? proc.nProt : u"ID"_s + proc.nProt;
    return protNFe(proc.versao, id, proc.elements(offset, true));
}

void gather(TProcNFe& proc, const TTimeZoneConf& zone)
{
    if (const auto document = load(proc.ArquivoNFe, proc.Gerador, u"XR04", u"NFE"))
        proc.XMLNFe = document->Arquivo;
    // Replaces any chNFe set by the caller. It has to happen before the protocol is sought, since
    // fromReceipt compares against this key and fromFields may take the state from it.
    proc.chNFe = textBetween(proc.XMLNFe, u"Id=\"NFe", u"\"");
    if (platform::isBlank(proc.chNFe))
        alertNoKey(proc.Gerador);

    // Name at most one answer file. With both named no branch runs, the protocol stays empty and
    // GerarXML returns false.
    if (proc.ArquivoRecibo.isEmpty() && proc.ArquivoSituacao.isEmpty())
        proc.XMLProtocolo = fromFields(proc, zone);
    else if (proc.ArquivoSituacao.isEmpty())
        proc.XMLProtocolo = fromReceipt(proc);
    else if (proc.ArquivoRecibo.isEmpty())
        proc.XMLProtocolo = fromSituation(proc);
}

} // namespace

void TProcNFe::readFrom(const TLeitor& in)
{
    in.read(u"tpAmb", tpAmb);
    in.read(u"verAplic", verAplic);
    in.read(u"chNFe", chNFe);
    // The tag is read twice, once for the date and time and once for the offset behind them,
    // because the two are kept in separate fields.
    dhRecbto = in.rCampo<tcDataHora>(u"dhRecbto");
    dhRecbtoOffset = in.rOffset(u"dhRecbto");
    in.read(u"nProt", nProt);
    in.read(u"digVal", digVal);
    in.read(u"cStat", cStat);
    in.read(u"xMotivo", xMotivo);
    in.read(u"cMsg", cMsg);
    in.read(u"xMsg", xMsg);
}

// The offset is added straight to the ISO text, so "T10:00:00" with "-03:00" ends as
// "T10:00:00-03:00". An empty offset leaves a local time.
QString TProcNFe::elements(QStringView offset, bool withMessage) const
{
    QString xml = xmlElement(u"tpAmb", TpAmbToStr(tpAmb)) + xmlElement(u"verAplic", verAplic) +
                  xmlElement(u"chNFe", chNFe) + xmlElement(u"dhRecbto", DataHoraToISO(dhRecbto).append(offset)) +
                  xmlElement(u"nProt", nProt) + xmlElement(u"digVal", digVal) +
                  xmlElement(u"cStat", QString::number(cStat)) + xmlElement(u"xMotivo", xMotivo);
    if (withMessage)
        xml += xmlElement(u"cMsg", QString::number(cMsg)) + xmlElement(u"xMsg", xMsg);
    return xml;
}

bool TProcNFe::GerarXML(const TTimeZoneConf& zone)
{
    Gerador.restart();
    // Gathering needs both texts to be empty. If just one was given, the other is not looked for
    // and its absence is reported below.
    if (XMLNFe.isEmpty() && XMLProtocolo.isEmpty())
        gather(*this, zone);
    // Keeps what lies between the two marks, which are put back when the text is written. A
    // declaration or wrapper around the NFe is dropped this way, so it does not end up inside
    // nfeProc.
    const QString document = textBetween(XMLNFe, u"<NFe xmlns", u"</NFe>");
    // Asked only while there are no alerts, so that a file that failed to load is not reported
    // again as a missing key or protocol.
    if (Gerador.ListaDeAlertas.isEmpty() && document.isEmpty())
        alertNoKey(Gerador);
    if (Gerador.ListaDeAlertas.isEmpty() && XMLProtocolo.isEmpty())
        alertNoProtocol(Gerador);
    if (!Gerador.ListaDeAlertas.isEmpty())
        return false;

    // wGrupo adds the angle brackets itself, so the declaration's own are cut off first.
    Gerador.wGrupo(xmlDeclaration.sliced(1).chopped(1), {}, false);
    Gerador.wGrupo(u"nfeProc %1 %2"_s.arg(xmlAttribute(u"versao", versao), xmlAttribute(u"xmlns", nfeNamespace)));
    Gerador.wTextoLivre(u"<NFe xmlns%1</NFe>%2"_s.arg(document, XMLProtocolo));
    Gerador.wGrupo(u"/nfeProc");
    return true;
}

} // namespace nfe
