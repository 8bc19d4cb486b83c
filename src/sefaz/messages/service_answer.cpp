#include "sefaz/messages/service_answer.h"

#include "nfe/xml/group_reader.h"

namespace sefaz {

void ServiceAnswer::readFrom(const nfe::TLeitor& in)
{
    versao = in.rAtributo(u"versao");
    namesEnvironment = !in.rCampo<nfe::tcTexto>(u"tpAmb").isEmpty();
    in.read(u"tpAmb", tpAmb);
    in.read(u"verAplic", verAplic);
    in.read(u"cStat", cStat);
    in.read(u"xMotivo", xMotivo);
    in.read(u"cUF", cUF);
}

bool ServiceAnswer::read(const QString& xml, QStringView root, const std::function<void(nfe::TLeitor&)>& rest)
{
    nfe::TLeitor in(xml);
    if (!in.enter(1, root))
        return false;
    try {
        readFrom(in);
        rest(in);
        return true;
    } catch (const platform::ConversionError&) {
        return false;
    }
}

} // namespace sefaz
