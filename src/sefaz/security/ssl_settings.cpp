/*
 * Translates one library name into a choice for each of three back-ends and back, and keeps the
 * sources of a certificate from contradicting one another. The `presets` table serves both
 * directions: `setSSLLib` hands a row to the single setters, and `SSLLib` looks for the row that
 * the current choices form. The certificate setters share `replaces`, whose answer decides whether
 * the other sources are emptied.
 */
#include "sefaz/security/ssl_settings.h"

#include "sefaz/errors.h"

#include <QRandomGenerator>

namespace sefaz {
namespace {

using enum TSSLLib;
using enum TSSLCryptLib;
using enum TSSLHttpLib;
using enum TSSLXmlSignLib;

constexpr struct {
    TSSLLib name;
    TSSLCryptLib crypt;
    TSSLHttpLib http;
    TSSLXmlSignLib xmlSign;
} presets[] = {
    {libNone, cryNone, httpNone, xsNone},
    {libOpenSSL, cryOpenSSL, httpOpenSSL, xsLibXml2},
    {libCapicom, cryCapicom, httpWinINet, xsMsXmlCapicom},
    {libCapicomSoap, cryCapicom, httpIndy, xsMsXmlCapicom},
    {libWinCrypt, cryWinCrypt, httpWinHttp, xsLibXml2},
};

// The pad must be at least as long as the bytes. Applying the same pad twice gives the first bytes
// back, so this both scrambles and restores.
QByteArray exclusiveOr(QByteArray bytes, const QByteArray& pad)
{
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ pad[i]);
    return bytes;
}

/// Stores the value and tells whether it is a new source.
template <class Text>
bool replaces(Text& source, const Text& value)
{
    // The same value again, or an empty one, gives false, so the other sources stay.
    return std::exchange(source, value) != value && !value.isEmpty();
}

} // namespace

TSSLLib SslLibraries::SSLLib() const
{
    for (const auto& preset : presets) {
        if (preset.crypt == crypt_ && preset.http == http_ && preset.xmlSign == xmlSign_)
            return preset.name;
    }
    // A mixture that forms no row, such as `cryOpenSSL` with `httpIndy`, is custom.
    return libCustom;
}

void SslLibraries::setSSLLib(TSSLLib name)
{
    for (const auto& preset : presets) {
        if (preset.name == name) {
            // The crypt library goes first: its setter refuses both Capicom presets, which so
            // throw before the other two choices change. `libCustom` has no row and changes
            // nothing.
            setSSLCryptLib(preset.crypt);
            setSSLHttpLib(preset.http);
            setSSLXmlSignLib(preset.xmlSign);
        }
    }
}

void SslLibraries::setSSLCryptLib(TSSLCryptLib library)
{
    if (library == cryCapicom)
        throw EPdvDFeException(u"Suporte a libCapicom foi desativado nesta compilação"_s);
    crypt_ = library;
}

void SslLibraries::setSSLXmlSignLib(TSSLXmlSignLib library)
{
    if (library == xsXmlSec)
        throw EPdvDFeException(uR"(Suporte a "xsXmlSec" foi desativado nesta compilação)"_s);
    if (library == xsMsXmlCapicom)
        throw EPdvDFeException(uR"(Suporte a "xsMsXmlCapicom" disponível apenas em MSWINDOWS)"_s);
    xmlSign_ = library;
}

ScrambledText::ScrambledText(const QString& plain)
{
    const QByteArray bytes = plain.toUtf8();
    pad_.resize(bytes.size());
    // The bounds give 1 to 255. A zero would leave its byte readable.
    for (char& byte : pad_)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(1, 256));
    scrambled_ = exclusiveOr(bytes, pad_);
}

QString ScrambledText::plain() const
{
    return QString::fromUtf8(exclusiveOr(scrambled_, pad_));
}

void TCertificadosConf::setArquivoPFX(const QString& path)
{
    // The URL stays, since this file may be the cache of its download.
    if (replaces(arquivoPFX_, path)) {
        numeroSerie_.clear();
        dadosPFX_.clear();
    }
}

void TCertificadosConf::setDadosPFX(const QByteArray& pfx)
{
    if (replaces(dadosPFX_, pfx))
        arquivoPFX_ = urlPFX_ = numeroSerie_ = QString();
}

void TCertificadosConf::setURLPFX(const QString& url)
{
    if (replaces(urlPFX_, url)) {
        numeroSerie_.clear();
        dadosPFX_.clear();
    }
}

void TCertificadosConf::setNumeroSerie(const QString& serial)
{
    // Normalised before it is compared: ` 0a 1b ` is kept as `0A1B`.
    if (replaces(numeroSerie_, serial.trimmed().remove(u' ').toUpper())) {
        arquivoPFX_ = urlPFX_ = QString();
        dadosPFX_.clear();
    }
}

} // namespace sefaz
