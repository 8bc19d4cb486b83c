/*
 * Keeps the CF-e and its cancellation together with the XML they came from or were written to.
 * Loading goes through `SetXMLBytes` to the class's own `read`, and writing through its
 * `GerarXML`; both leave the bytes in `XMLOriginal`. Those bytes are what `GetXMLString` and
 * `SaveToFile` hand out, so a field changed afterwards shows up only once `GerarXML` runs again or
 * the document is cleared.
 */
#include "sat/cfe/document.h"

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "sat/cfe/reader.h"
#include "sat/cfe/writer.h"
#include "sat/cfe/xml_text.h"

namespace sat {

void Identification::ClearSessao()
{
    cNF = nCFe = cDV = 0;
    DataHoraEmissao = {};
    assinaturaQRCODE.clear();
}

QString XmlDocument::GetXMLString()
{
    return XMLOriginal.isEmpty() ? GerarXML(false) : platform::decodeUtf8Or1252(XMLOriginal);
}

void XmlDocument::SetXMLBytes(const QByteArray& xml)
{
    // Reading may clear `XMLOriginal`, which may be the argument.
    QByteArray bytes = xml;
    read(platform::decodeUtf8Or1252(bytes));
    // Stored after reading, because a `Clear` inside `read` would empty it. When `read` throws,
    // the new bytes are not kept.
    XMLOriginal = std::move(bytes);
}

void XmlDocument::SaveToFile(const QString& path)
{
    // Called for its side effect: it fills `XMLOriginal`, which is written below.
    if (XMLOriginal.isEmpty())
        GerarXML(false);
    if (!path.isEmpty())
        platform::writeFile(platform::mapPath(path), XMLOriginal);
    NomeArquivo = path;
}

void XmlDocument::applyOptions(nfe::TGerador& gerador) const
{
    gerador.Opcoes.RetirarAcentos = RetirarAcentos;
    gerador.Opcoes.RetirarEspacos = RetirarEspacos;
    gerador.Opcoes.IdentarXML = IdentarXML;
    gerador.Opcoes.TamanhoIdentacao = TamanhoIdentacao;
}

void XmlDocument::forgetXml()
{
    signature.Clear();
    XMLOriginal.clear();
    NomeArquivo.clear();
}

void TCFe::Clear()
{
    infCFe = {};
    ide = {};
    emit = {};
    ClearSessao();
}

void TCFe::ClearSessao()
{
    forgetXml();
    ide.ClearSessao();
    dest = {};
    entrega = {};
    det = {};
    total = {};
    pgto = {};
    infAdic = {};
    obsFisco = {};
}

QString TCFe::GerarXML(bool ApenasTagsAplicacao)
{
    TCFeW writer(*this);
    applyOptions(writer.Gerador);
    writer.Opcoes.AjustarTagNro = AjustarTagNro;
    writer.GerarXml(ApenasTagsAplicacao);
    // The declaration is added before storing, so the bytes kept match the text returned.
    QString xml = declaredUtf8(writer.Gerador.ArquivoFormatoXML);
    XMLOriginal = xml.toUtf8();
    return xml;
}

void TCFe::LoadFromFile(const QString& path)
{
    // Clearing empties `NomeArquivo`, which may be the argument.
    QString name = path;
    Clear();
    SetXMLBytes(platform::readFile(platform::mapPath(name)));
    // Set last, since reading a signed coupon clears the document, and the name with it, a second
    // time.
    NomeArquivo = std::move(name);
}

void TCFe::read(const QString& xml)
{
    LerXml(xml, *this);
}

void TCFeCanc::Clear()
{
    // Members not named here return to their defaults; the date is read from the old value before
    // the assignment replaces it.
    infCFe = {.DataHoraEmissao = infCFe.DataHoraEmissao};
    ide = {};
    emit = {};
    ClearSessao();
}

void TCFeCanc::ClearSessao()
{
    forgetXml();
    ide.ClearSessao();
    dest = {};
    total = {};
    infAdic = {};
}

QString TCFeCanc::GerarXML(bool ApenasTagsAplicacao)
{
    TCFeCancW writer(*this);
    applyOptions(writer.Gerador);
    writer.GerarXml(ApenasTagsAplicacao);
    XMLOriginal = writer.Gerador.ArquivoFormatoXML.toUtf8();
    return writer.Gerador.ArquivoFormatoXML;
}

void TCFeCanc::read(const QString& xml)
{
    LerXml(xml, *this);
}

} // namespace sat
