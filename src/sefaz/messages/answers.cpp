#include "sefaz/messages/answers.h"

#include "nfe/xml/group_reader.h"
#include "platform/one_of.h"

namespace sefaz {
namespace {

using nfe::tcDataHora;
using nfe::TLeitor;
using platform::isOneOf;

/// From a protNFe cut at level 1.
void readProtocol(TLeitor& in, TProtDFe& protocol)
{
    protocol.XMLProtocolo = in.Grupo;
    protocol.versao = in.rAtributo(u"versao");
    if (in.enter(2, u"infProt")) {
        protocol.Id = in.rAtributo(u"Id=");
        protocol.readFrom(in);
    }
}

} // namespace

bool TRetConsStatServ::LerXml(const QString& xml)
{
    *this = {};
    return read(xml, u"retConsStatServ", [&](TLeitor& in) {
        dhRecbto = in.rCampo<tcDataHora>(u"dhRecbto");
        dhRecbtoOffset = in.rOffset(u"dhRecbto");
        in.read(u"tMed", tMed);
        dhRetorno = in.rCampo<tcDataHora>(u"dhRetorno");
        in.read(u"xObs", xObs);
    });
}

bool TretEnvNFe::LerXml(const QString& xml)
{
    *this = {};
    return read(xml, u"retEnviNFe", [&](TLeitor& in) {
        in.read(u"nRec", infRec.nRec);
        infRec.dhRecbto = in.rCampo<tcDataHora>(u"dhRecbto");
        in.read(u"tMed", infRec.tMed);
    });
}

bool TRetConsReciDFe::LerXml(const QString& xml)
{
    *this = {};
    return read(xml, u"retConsReciNFe", [&](TLeitor& in) {
        in.read(u"nRec", nRec);
        in.read(u"cMsg", cMsg);
        in.read(u"xMsg", xMsg);
        if (cStat == 104)
            in.forEach(1, u"protNFe", [&] { readProtocol(in, ProtDFe.emplace_back()); });
    });
}

bool TRetConsSitNFe::LerXml(const QString& xml, QStringView root)
{
    *this = TRetConsSitNFe();
    bool eventsRead = true;
    const bool wasRead = read(xml, root, [&](TLeitor& in) {
        in.read(u"nRec", nRec);
        dhRecbto = in.rCampo<tcDataHora>(u"dhRecbto");
        in.read(u"chNFe", chNFe);
        if (isOneOf(cStat, {100, 101, 104, 110, 150, 151, 155, 301, 302, 303}) && in.enter(1, u"protNFe"))
            readProtocol(in, protNFe);
        if (isOneOf(cStat, {101, 151, 155}) && in.enter(1, u"infCanc")) {
            retCancNFe.readFrom(in);
            in.read(u"chNFe", retCancNFe.chNFe);
            retCancNFe.dhRecbto = in.rCampo<tcDataHora>(u"dhRecbto");
            in.read(u"nProt", retCancNFe.nProt);
        }
        in.forEach(1, u"procEventoNFe", [&] { eventsRead &= procEventoNFe.emplace_back().LerXml(in.Grupo); });
    });
    return wasRead && eventsRead;
}

} // namespace sefaz
