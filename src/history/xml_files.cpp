#include "history/xml_files.h"

#include "data/tdm.h"
#include "history/guards.h"
#include "issuing/mail.h"
#include "issuing/nfce/answer.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "sefaz/component.h"
#include "station/tg.h"

#include <QFile>

namespace history {

using namespace data;
using station::TG;

QString CaminhoXMLNFCe(TG& g, const Venda& row)
{
    const QString key = row[VEN_A05_ID].trimmed();
    QString path = row[VEN_CAMINHO_XML_RECEBIDO].trimmed();
    if (!path.isEmpty()) {
        if (!QFile::exists(platform::mapPath(path)))
            path.replace(u"NFe"_s + key, key, Qt::CaseInsensitive);
        return path;
    }
    if (key.isEmpty())
        return {};
    return u"%1/%2/%3/NFCe/%4-nfe.xml"_s.arg(platform::mapPath(g.NFe.Configuracoes.Arquivos.PathNFe),
                                             platform::SomenteNumeros(row[VEN_C02_CNPJ]),
                                             g.clock.today().format(u"yyyymm"), platform::SomenteNumeros(key));
}

QString SelecionarXMLNFCe(TG& g, const Venda& row)
{
    // No sale to read it from: the operator picks the file, which the batch then holds.
    if (row[VEN_NUMERO].trimmed().isEmpty()) {
        const std::optional<QString> picked = g.prompts.pickFile(
            u"Selecione a NFC-e"_s, platform::mapPath(g.NFe.Configuracoes.Arquivos.PathNFe),
            u"Arquivos NFCE (*-nfe.XML *-nfe.xml);;Arquivos XML (*.XML *.xml);;Todos os Arquivos (*)"_s);
        if (!picked)
            return {};
        g.NFe.NotasFiscais.Clear();
        g.NFe.NotasFiscais.LoadFromFile(*picked);
        return *picked;
    }
    QByteArray xml = row[VEN_XML_RECEBIDO];
    if (xml.trimmed().isEmpty() && !row[VEN_CAMINHO_XML_GERADO].trimmed().isEmpty())
        xml = row[VEN_XML_GERADO];
    if (xml.trimmed().isEmpty())
        return {};
    const QString folder = platform::mapPath(g.NFe.Configuracoes.Arquivos.PathNFe) + u"/CFe_EXTRAIDO_BD"_s;
    const QString path = folder + u'/' + fileKeyOf(g, row) + u".xml"_s;
    platform::makeFolder(folder);
    platform::writeFile(path, xml);
    return path;
}

QString fileKeyOf(TG& g, const Venda& row)
{
    try {
        return issuing::keyAsFileName(row);
    } catch (const issuing::InvalidKey& error) {
        g.prompts.ExibeMensagemSimples(error.message());
        throw Abort();
    }
}

Venda EnviarEmailNFCe(TG& g, Historico&, const Venda& selected)
{
    exige(Operacao::EnviarEmail, selected, g.prompts);
    const Venda row = g.DM.read().find(selected.sameKey()).value_or(selected);
    exige(Operacao::EnviarEmail, row, g.prompts);
    QString path = CaminhoXMLNFCe(g, row);
    if (path.isEmpty()) {
        g.prompts.ExibeMensagemSimples(u"XML não encontrado no caminho: "_s + path);
        throw Abort();
    }
    if (!QFile::exists(platform::mapPath(path)))
        path = platform::orIfBlank(SelecionarXMLNFCe(g, row), path);
    const std::optional<QString> address = g.prompts.input(u"ZOZ NFC-e"_s, u"Informe o e-mail do cliente: "_s);
    if (!address || address->trimmed().isEmpty())
        throw Abort();
    issuing::EnviaEmailNFCe(g, {path, address->trimmed(), row[VEN_C03_XNOME], row[VEN_C02_CNPJ], row[VEN_A06_CHCANC]});
    return row;
}

} // namespace history
