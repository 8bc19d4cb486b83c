/*
 * Holds the station's current certificate and runs what depends on it: signing, schema validation
 * and HTTP exchanges. Callers go through certificate(), which loads on first use and again once
 * the configured source differs from the one it was loaded from. Errors that may mean an unplugged
 * token unload the certificate, so the next operation starts with a fresh load. Each exchange
 * leaves its outcome in response_, which Enviar, HTTPGet and download inspect afterwards. A
 * library setting of "none" makes the operations that need it throw.
 */
#include "sefaz/security/ssl.h"

#include "platform/documents.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QDateTime>

namespace sefaz {
namespace {

/// A downloaded certificate with more days left than this is not downloaded again.
constexpr int renewalDays = 15;

// All the values go into one arg call, so a %1 inside the address or the body is not taken for a
// placeholder.
QString failureText(const HttpResponse& response, const QString& url)
{
    return u"Erro Interno: %1\r\nErro HTTP: %2\r\nURL: %3\r\n%4\r\n%5"_s.arg(
        QString::number(response.error), QString::number(response.status), url, response.description,
        platform::decodeUtf8Or1252(response.body));
}

} // namespace

TDFeSSL::TDFeSSL(const SslLibraries& libraries, const ConnectionSettings& connection, TCertificadosConf& source,
                 const platform::Clock& clock)
    : libraries_(libraries), connection_(connection), source_(source), clock_(clock)
{
}

// The old certificate goes first, so a failed load leaves none in use instead of one that no
// longer matches the settings.
void TDFeSSL::CarregarCertificado()
{
    DescarregarCertificado();
    Certificate loaded = fromSource();
    // The description must be made before the certificate is moved away in the next statement.
    TDadosCertificado data = loaded.describe(clock_.utcOffset());
    loaded_ = {source_, std::move(loaded), std::move(data)};
}

void TDFeSSL::CarregarCertificadoSeNecessario()
{
    if (!CertificadoLido())
        CarregarCertificado();
}

// The source is compared with the copy saved at load time, so a changed setting is noticed at the
// next use without any notification.
bool TDFeSSL::CertificadoLido() const
{
    return loaded_ && loaded_->source == source_ && libraries_.SSLCryptLib() != TSSLCryptLib::cryNone;
}

// The reference points into loaded_, so it must not be kept across anything that may reload or
// unload.
const Certificate& TDFeSSL::certificate()
{
    CarregarCertificadoSeNecessario();
    return loaded_->certificate;
}

const TDadosCertificado& TDFeSSL::DadosCertificado()
{
    CarregarCertificadoSeNecessario();
    return loaded_->data;
}

QByteArray TDFeSSL::CertPFXData()
{
    if (certificate().pfx.isEmpty())
        throw EPdvDFeExceptionNoPrivateKey(u"Certificado não permite Exportar Chave Privada."_s);
    return certificate().pfx;
}

// The first source that is set wins: address, then bytes in memory, then file, and last the serial
// number searched in the store. A file path beside an address serves as the cache of the download.
Certificate TDFeSSL::fromSource()
{
    if (!source_.URLPFX().isEmpty() || !source_.DadosPFX().isEmpty() || !source_.ArquivoPFX().isEmpty()) {
        if (libraries_.SSLCryptLib() == TSSLCryptLib::cryNone)
            throw CertificateError(uR"("CarregarCertificadoDeDadosPFX" não implementado em: TDFeSSLCryptClass)"_s);
        if (!source_.URLPFX().isEmpty())
            return fromAddress();
        return source_.DadosPFX().isEmpty() ? fromFile() : Certificate::fromPfx(source_.DadosPFX(), source_.Senha());
    }
    if (source_.NumeroSerie().isEmpty())
        throw CertificateError(u"DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"_s);

    requireCrypt(u"CarregarCertificadoDeNumeroSerie"_s);
    try {
        return findCertificate(source_.Store, source_.NumeroSerie(), source_.Senha());
    } catch (const WrongPin&) {
        // Tokens commonly lock after a few wrong PINs, so the refused one is forgotten before the
        // error goes on, and the next load does not repeat it.
        source_.setSenha({});
        throw;
    }
}

Certificate TDFeSSL::fromFile() const
{
    const QString path = platform::mapPath(source_.ArquivoPFX());
    if (!QFileInfo::exists(path))
        throw CertificateError(u"Arquivo: "_s + source_.ArquivoPFX() + u" não encontrado"_s);
    try {
        return Certificate::fromPfx(platform::readFile(path), source_.Senha());
    } catch (const platform::FileError& error) {
        // An unreadable file is reported as a certificate problem, like the other failures of this
        // method.
        throw CertificateError(error.message());
    }
}

Certificate TDFeSSL::fromAddress()
{
    const QFileInfo cache(platform::mapPath(source_.ArquivoPFX()));
    QString currentCnpj;
    if (cache.isFile()) {
        const Certificate cached = fromFile();
        const TDadosCertificado data = cached.describe(clock_.utcOffset());
        const QDate today = clock_.today().date();
        // With 16 days left the cached file is used; with 15 it is downloaded again, unless the
        // file was already written today. That limits renewal to one successful download a day
        // while the server still offers the old certificate.
        if (today.daysTo(data.DataVenc.date()) > renewalDays || cache.lastModified().date() >= today)
            return cached;
        currentCnpj = data.CNPJ;
    }

    const Certificate fresh = download();
    // This check comes before the write, so another company's certificate cannot replace the
    // cached file. Without a cached document there is nothing to compare with.
    if (!currentCnpj.isEmpty() && fresh.describe(clock_.utcOffset()).CNPJ != currentCnpj)
        throw CertificateError(u"CNPJ do Certificado obtido de %1 é diferente do CNPJ atual"_s.arg(source_.URLPFX()));
    try {
        // The file holds the private key, hence the owner-only access. Without a configured path
        // the certificate stays in memory.
        if (!source_.ArquivoPFX().isEmpty())
            platform::writeFile(cache.filePath(), fresh.pfx, platform::FileAccess::OwnerOnly);
    } catch (const platform::FileError& error) {
        throw EPdvDFeException(error.message(), Failure::FileWrite);
    }
    return fresh;
}

Certificate TDFeSSL::download()
{
    const QString& url = source_.URLPFX();
    const QByteArray pfx = HTTPGet(url);
    // HTTPGet throws only when the exchange itself fails, so a refusal such as 404 has to be
    // caught here before its page is parsed as a PFX.
    if (!response_.accepted())
        throw CertificateError(
            u"Http erro %1, baixando Certificado de %2"_s.arg(QString::number(response_.status), url));
    try {
        return Certificate::fromPfx(pfx, source_.Senha());
    } catch (const CertificateError&) {
        // The reason is replaced by the address, so a wrong password also arrives as a plain
        // CertificateError.
        throw CertificateError(u"Certificado obtido de %1 é inválido"_s.arg(url));
    }
}

void TDFeSSL::ValidarCNPJCertificado(const QString& documentCnpj)
{
    const QString document = platform::SomenteNumeros(documentCnpj);
    // Only two companies can be compared; a CPF or a missing number on either side ends the check
    // without an error.
    if (document.size() != 14)
        return;
    const QString holder = platform::SomenteNumeros(CertCNPJ());
    if (holder.size() != 14)
        return;
    if (!platform::isValidCnpj(document))
        throw EPdvDFeException(u"Erro CNPJ Documento: CNPJ inválido."_s, Failure::InvalidDocument);
    // The first eight digits name the company and the next four the branch, so 11222333 0001 may
    // sign for 11222333 0002.
    if (document.left(8) != holder.left(8))
        throw CertificateError(u"O CNPJ do Documento é diferente do CNPJ do Certificado Digital"_s);
}

TListaCertificados TDFeSSL::LerCertificadosStore() const
{
    requireCrypt(u"LerCertificadosStore"_s);
    return sefaz::LerCertificadosStore(source_.Store, source_.Senha(), clock_);
}

// The handler may do the signing itself. A text it changed is returned as final, while an
// unchanged one means it declined, and the loaded certificate signs.
QString TDFeSSL::Assinar(const QString& xml, const SignatureTarget& target)
{
    if (AntesDeAssinar) {
        QString handled = xml;
        AntesDeAssinar(handled, target);
        if (handled != xml)
            return handled;
    }
    if (libraries_.SSLXmlSignLib() == TSSLXmlSignLib::xsNone)
        throw EPdvDFeException(u"TDFeSSLXmlSignClass.Assinar, não implementado"_s);
    try {
        return signXml(xml, target, certificate(), SSLDgst);
    } catch (const CertificateError&) {
        // A token that was unplugged works again only after a new login.
        DescarregarCertificado();
        throw;
    }
}

// Works from the XML alone and loads no certificate.
Verdict TDFeSSL::ValidarAssinatura(const QString& xml, const QString& infElement) const
{
    requireSigner(u"ValidarAssinatura"_s);
    return verifyXml(xml, infElement);
}

Verdict TDFeSSL::Validar(const QString& xml, const QString& schemaPath)
{
    if (schemaPath.isEmpty())
        throw EPdvDFeException(u"Arquivo de Schema não especificado"_s, Failure::SchemaMissing);
    const QString path = platform::mapPath(schemaPath);
    // The message shows the path as configured, not the mapped one that was tested.
    if (!QFileInfo::exists(path))
        throw EPdvDFeException(u"Arquivo \r\n"_s + schemaPath + u"\r\nNão encontrado"_s, Failure::SchemaMissing);
    requireSigner(u"Validar"_s);
    return validator_.validate(xml, path);
}

// Sends with the client certificate when UseCertificateHTTP is set, loading it if needed. A
// transport error always throws. A refused status throws only with validateStatus; without it the
// caller gets the body, such as the SOAP fault that comes with a 500.
QByteArray TDFeSSL::Enviar(HttpRequest request, bool validateStatus)
{
    response_ = {};
    if (request.mimeType.isEmpty())
        request.mimeType = u"application/soap+xml; charset=utf-8"_s;
    transfer(request, UseCertificateHTTP ? &certificate() : nullptr);
    if (!response_.error && (response_.accepted() || !validateStatus))
        return response_.body;

    // The handshake signs with the key, so this is also how a token that was unplugged shows.
    if (response_.error == SecureChannelError || response_.error == ClientKeyUnusable)
        DescarregarCertificado();

    QString text = failureText(response_, request.url);
    // With this setting the full details are replaced by a short text for a timeout, and only
    // prefixed for other errors.
    if (connection_.TimeOutPorThread) {
        text = response_.error == TimedOut ? u"Timeout - Não foi possível obter a resposta do servidor"_s
                                           : u"Erro na thread de envio: "_s + text;
    }
    throw EPdvDFeException(text, response_.failure());
}

// Sends no client certificate and allows plain HTTP. The status is left in response_ for the
// caller to judge.
QByteArray TDFeSSL::HTTPGet(const QString& url)
{
    transfer({.url = url, .allowsPlainHttp = true}, nullptr);
    if (response_.error) {
        // A status means that the answer had begun, so the failure came while reading it and not
        // while sending.
        const QString step =
            response_.status ? u"Falha ao Ler Dados da Resposta. "_s : u"Falha Enviando a Requisição. "_s;
        throw EPdvDFeException(step + response_.description, Failure::Transport);
    }
    return response_.body;
}

// The TLS sessions are kept beside the loaded certificate and go with it. A non-null client must
// therefore be the one in loaded_, as certificate() returns it.
void TDFeSSL::transfer(const HttpRequest& request, const Certificate* client)
{
    const bool isSwitchedOff = libraries_.SSLHttpLib() == TSSLHttpLib::httpNone;
    response_ =
        isSwitchedOff ? HttpResponse() : exchange(request, connection_, client, client ? &loaded_->sessions : nullptr);
}

// Throws a CertificateError, whereas requireSigner throws the general type, so callers that catch
// certificate failures see only this one.
void TDFeSSL::requireCrypt(const QString& operation) const
{
    if (libraries_.SSLCryptLib() == TSSLCryptLib::cryNone)
        throw CertificateError(quoted(operation) + u" não suportado em: TDFeSSLCryptClass"_s);
}

void TDFeSSL::requireSigner(const QString& operation) const
{
    if (libraries_.SSLXmlSignLib() == TSSLXmlSignLib::xsNone)
        throw EPdvDFeException(quoted(operation) + u" não suportado em: TDFeSSLXmlSignClass"_s);
}

} // namespace sefaz
