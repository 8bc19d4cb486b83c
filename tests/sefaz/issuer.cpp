#include "issuer.h"

#include "platform/files.h"

#include <QDirIterator>

namespace sefaz {

void configure(TPdvNFe& component)
{
    const authority::ClientCertificate shop;
    TConfiguracoesNFe& settings = component.Configuracoes;
    settings.Geral.setSSLLib(TSSLLib::libWinCrypt);
    settings.Geral.ModeloDF = nfe::moNFCe;
    settings.Geral.setIdCSC(u"000001"_s);
    // The same CSC as the authority's, since the QR code's hash depends on it.
    settings.Geral.setCSC(authority::Options().csc);
    settings.Certificados.setDadosPFX(shop.pfx());
    settings.Certificados.setSenha(shop.password);
    // Keeps hardware tokens out of the search; the token tests restore the default.
    settings.Certificados.Store.tokenModule.clear();

    TArquivosConfNFe& files = settings.Arquivos;
    files.setPathSchemas(authority::schemasInUse().folder);
    files.setPathSalvar(uR"(C:\ENVIO)"_s);
    files.PathNFe = files.PathInu = files.PathEvento = uR"(C:\RETORNO\)"_s;
    files.SepararPorCNPJ = files.AdicionarLiteral = files.EmissaoPathNFe = true;
    files.setSepararPorMes(true);
}

void connect(TPdvNFe& component, const authority::Authority& server)
{
    component.Configuracoes.Arquivos.IniServicos = server.servicesTable();
    component.Configuracoes.WebServices.PathAC = server.caFolder();
    component.Configuracoes.WebServices.TimeOut = 30'000;
}

// Exceptions of other types pass through and fail the test. If nothing is thrown, the failure is
// recorded and an empty one returned, so the caller's remaining checks still run.
EPdvDFeException failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EPdvDFeException& failure) {
        return failure;
    }
    ADD_FAILURE() << "nothing was thrown";
    return EPdvDFeException({});
}

// The reference is good until the batch is cleared.
NotaFiscal& Issuer::addNote(int number)
{
    NotaFiscal& note = component.NotasFiscais.Add();
    sample_note::fill(note.NFe, number);
    return note;
}

void Issuer::answerWith(const QString& xml)
{
    const QString soap =
        xml.contains(u"Envelope") ? xml : u"<s:Body><ns2:nfeResultMsg>%1</ns2:nfeResultMsg></s:Body>"_s.arg(xml);
    // Replaces the transport. The text is captured by value because the callback outlives this
    // call.
    component.OnTransmit = [this, soap](const HttpRequest& request) {
        sent.push_back(request);
        return HttpResponse{.status = 200, .body = soap.toUtf8()};
    };
}

QStringList Issuer::files() const
{
    QStringList names;
    for (QDirIterator file(root.path(), QDir::Files, QDirIterator::Subdirectories); file.hasNext();)
        names << QDir(root.path()).relativeFilePath(file.next());
    // Directory order is unspecified; sorting lets tests compare whole lists.
    names.sort();
    return names;
}

QString Issuer::textOf(const QString& file) const
{
    // filePath() leaves an absolute path as it is, so a note's NomeArq works as well as a relative
    // name.
    return QString::fromUtf8(platform::readFile(QDir(root.path()).filePath(file)));
}

// Clearing ends references to earlier notes. If the send throws, the new note stays in the batch
// for the test to look at.
NotaFiscal& OnlineIssuer::authorise(int number)
{
    component.NotasFiscais.Clear();
    NotaFiscal& note = addNote(number);
    component.Enviar(QString::number(number));
    return note;
}

} // namespace sefaz
