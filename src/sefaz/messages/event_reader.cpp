// The answer to an event batch, and a stored procEventoNFe.
#include "nfe/xml/group_reader.h"
#include "nfe/xml/xml_text.h"
#include "sefaz/messages/event.h"
#include "sefaz/xml_fragments.h"

namespace sefaz {
namespace {

using namespace nfe;

/// From a detEvento cut at level 3.
void readDetail(TLeitor& in, TDetEvento& detail)
{
    const std::pair<QStringView, QString&> texts[] = {
        {u"descEvento", detail.descEvento},
        {u"xCorrecao", detail.xCorrecao},
        {u"xCondUso", detail.xCondUso},
        {u"nProt", detail.nProt},
        {u"xJust", detail.xJust},
        {u"verAplic", detail.verAplic},
        {u"IE", detail.IE},
        {u"nDoc", detail.nDoc},
        {u"xNome", detail.xNome},
        {u"hashComprovante", detail.hashComprovante},
        {u"nProtEvento", detail.nProtEvento},
    };
    for (const auto& [tag, field] : texts)
        in.read(tag, field);
    in.read(u"cOrgaoAutor", detail.cOrgaoAutor);
    in.read(u"tpAutor", detail.tpAutor);
    detail.dhEmi = in.rCampo<tcDataHora>(u"dhEmi");
    in.read(u"tpNF", detail.tpNF);
    detail.dhEntrega = in.rCampo<tcDataHora>(u"dhEntrega");
    in.read(u"latGPS", detail.latGPS);
    in.read(u"longGPS", detail.longGPS);
    detail.dhHashComprovante = in.rCampo<tcDataHora>(u"dhHashComprovante");
    in.read(u"tpAutorizacao", detail.tpAutorizacao);
    in.read(u"vNF", detail.vNF);
    in.read(u"vICMS", detail.vICMS);
    in.read(u"vST", detail.vST);
    if (in.enter(4, u"dest"))
        detail.dest = {in.rCampo<tcTexto>(u"UF"), in.rCampoCNPJCPF(), in.rCampo<tcTexto>(u"idEstrangeiro")};
    in.forEach(4, u"autXML", [&] { detail.autXML << in.rCampoCNPJCPF(); });
}

/// From an infEvento cut at level 2.
void readRequest(TLeitor& in, TInfEvento& event)
{
    event.ID = in.rAtributo(u"Id=");
    in.read(u"cOrgao", event.cOrgao);
    in.read(u"tpAmb", event.tpAmb);
    event.CNPJ = in.rCampoCNPJCPF(u"chNFe");
    in.read(u"chNFe", event.chNFe);
    event.dhEvento = in.rCampo<tcDataHora>(u"dhEvento");
    event.dhEventoOffset = in.rOffset(u"dhEvento");
    event.tpEvento = StrToTpEventoNFe(in.rCampo<tcTexto>(u"tpEvento"));
    in.read(u"nSeqEvento", event.nSeqEvento);
    in.read(u"verEvento", event.VersaoEvento);
    if (in.enter(3, u"detEvento"))
        readDetail(in, event.detEvento);
}

} // namespace

void TRetInfEvento::readFrom(const TLeitor& in)
{
    XML = nfe::withDeclaration(in.Grupo);
    Id = in.rAtributo(u"Id=");
    in.read(u"tpAmb", tpAmb);
    in.read(u"verAplic", verAplic);
    in.read(u"cOrgao", cOrgao);
    in.read(u"cStat", cStat);
    in.read(u"xMotivo", xMotivo);
    in.read(u"chNFe", chNFe);
    tpEvento = StrToTpEventoNFe(in.rCampo<tcTexto>(u"tpEvento"));
    in.read(u"xEvento", xEvento);
    in.read(u"nSeqEvento", nSeqEvento);
    in.read(u"CNPJDest", CNPJDest);
    if (CNPJDest.isEmpty())
        in.read(u"CPFDest", CNPJDest);
    in.read(u"emailDest", emailDest);
    in.read(u"cOrgaoAutor", cOrgaoAutor);
    dhRegEvento = in.rCampo<tcDataHora>(u"dhRegEvento");
    dhRegEventoOffset = in.rOffset(u"dhRegEvento");
    in.read(u"nProt", nProt);
    for (const QString& pending : elementsNamed(in.Grupo, u"chNFePend"_s))
        chNFePend << contentOf(pending, u"chNFePend"_s).trimmed();
}

bool TRetEventoNFe::LerXml(QString xml)
{
    *this = TRetEventoNFe();
    XML = std::move(xml);
    TLeitor in(XML);
    try {
        const bool hasRequest = in.enter(1, u"evento");
        if (hasRequest) {
            Signature.readFrom(in.Grupo);
            if (in.enter(2, u"infEvento"))
                readRequest(in, InfEvento);
        }
        if (!in.enter(1, u"retEnvEvento") && !in.enter(1, u"retEvento"))
            return hasRequest;
        readFrom(in);
        idLote = in.rCampo<tcInteiro64>(u"idLote");
        in.read(u"cOrgao", cOrgao);
        in.forEach(2, u"infEvento", [&] { retEvento.emplace_back().readFrom(in); });
        return true;
    } catch (const platform::ConversionError&) {
        return false;
    }
}

} // namespace sefaz
