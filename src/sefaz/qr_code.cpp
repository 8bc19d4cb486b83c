/*
 * Builds the address that an NFC-e's QR code holds, from a handful of fields copied out of the
 * document. qrCodeText picks between two layouts: named parameters joined by & for versions 0 and
 * 1, and bare values joined by | for version 2. In both, the parameters are joined first and
 * hashed together with the CSC, and the hash goes last, so any change to their order or format
 * changes the hash too.
 */
#include "sefaz/qr_code.h"

#include "nfe/access_key.h"
#include "nfe/document.h"
#include "platform/encoding.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "sefaz/configuration.h"
#include "sefaz/errors.h"

namespace sefaz {
namespace {

/// São Paulo, Paraná and Mato Grosso do Sul want it in lower case.
QString hexOf(const QString& text, int cUF)
{
    // The characters of the text are encoded as they stand, so a base64 digest is not decoded
    // first: "ab=" gives 61623d in the lower-case states.
    const QString hex = platform::toHex(text.toLatin1());
    return cUF == 35 || cUF == 41 || cUF == 50 ? hex.toLower() : hex;
}

// The CSC enters the hashed text but is not part of the address; only its identifier is written
// there.
QString hashOf(const QString& parameters, const TGeralConfNFe& settings)
{
    return platform::toHex(platform::sha1((parameters + settings.CSC()).toUtf8()));
}

QString queryStringForm(const QString& address, const QrCodeFields& note, const TConfiguracoesNFe& settings)
{
    const QString emission = settings.WebServices.TimeZoneConf.withOffset(nfe::CUFToUF(note.cUF), note.dhEmi);
    QStringList parts{u"chNFe="_s + platform::SomenteNumeros(note.key), u"nVersao=100"_s,
                      u"tpAmb="_s + nfe::TpAmbToStr(note.tpAmb)};
    // An unidentified buyer leaves the parameter out altogether, rather than giving it an empty
    // value.
    if (!platform::isBlank(note.recipient))
        parts << u"cDest="_s + note.recipient.trimmed();
    parts << u"dhEmi="_s + hexOf(emission, note.cUF) << u"vNF="_s + platform::formatPlain(note.vNF, 2)
          << u"vICMS="_s + platform::formatPlain(note.vICMS, 2) << u"digVal="_s + hexOf(note.digest, note.cUF)
          << u"cIdToken="_s + platform::IntToStrZero(settings.Geral.IdCSC().toInt(), 6);
    // The hash covers exactly this text, without the address, which may bring a query of its own
    // and then needs & instead of ?.
    const QString parameters = parts.join(u'&');
    return address + (address.contains(u'?') ? u'&' : u'?') + parameters + u"&cHashQRCode="_s +
           hashOf(parameters, settings.Geral);
}

QString barredForm(const QString& address, const QrCodeFields& note, const TGeralConfNFe& settings)
{
    constexpr int offLine = 9;
    QStringList parts{platform::SomenteNumeros(note.key), u"2"_s, nfe::TpAmbToStr(note.tpAmb)};
    // A note issued off line, told by the emission type inside its key, also carries the day, the
    // total and the digest. Otherwise the parameters are just key|2|tpAmb|id, followed by the
    // hash.
    if (nfe::ExtrairTipoEmissaoChaveAcesso(note.key) == offLine)
        parts << note.dhEmi.format(u"dd") << platform::formatPlain(note.vNF, 2) << hexOf(note.digest, note.cUF);
    // Going through a number drops the leading zeros: 000001 is written as 1 here, while the older
    // form pads it to six digits.
    parts << QString::number(settings.IdCSC().toInt());
    const QString parameters = parts.join(u'|');
    return (address.contains(u"?p=") ? address : address + u"?p="_s) + parameters + u'|' + hashOf(parameters, settings);
}

} // namespace

// A foreign buyer's identifier takes the place of a blank CNPJ or CPF.
QrCodeFields QrCodeFields::of(const nfe::TNFe& note)
{
    return {.cUF = note.ide.cUF,
            .tpAmb = note.ide.tpAmb,
            .key = note.infNFe.Id,
            .recipient = platform::orIfBlank(note.dest.CNPJCPF, note.dest.idEstrangeiro),
            .dhEmi = note.ide.dEmi,
            .vNF = note.total.ICMSTot.vNF,
            .vICMS = note.total.ICMSTot.vICMS,
            .digest = note.Signature.DigestValue,
            .version = note.infNFe.GetVersao()};
}

// Layouts up to 3.10 give 0 whatever the settings say; the configured version counts only for
// later ones.
int qrCodeVersion(const TConfiguracoesNFe& settings, double layoutVersion)
{
    if (nfe::DblToVersaoDF(layoutVersion) <= nfe::ve310)
        return 0;
    return settings.Geral.VersaoQRCode == nfe::veqr200 ? 2 : 1;
}

QString qrCodeText(const QString& address, const QrCodeFields& note, const TConfiguracoesNFe& settings)
{
    if (settings.Geral.CSC().isEmpty())
        throw EPdvNFeException(u"O CSC (Código de Segurança do Contribuinte) não foi informado. Sem ele não é possível "
                               "gerar o QR Code da NFC-e."_s);
    return qrCodeVersion(settings, note.version) < 2 ? queryStringForm(address, note, settings)
                                                     : barredForm(address, note, settings.Geral);
}

} // namespace sefaz
