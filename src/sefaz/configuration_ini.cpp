// The component's settings as INI keys: one table serves reading and writing.
#include "platform/encoding.h"
#include "platform/ini_file.h"
#include "platform/secrets.h"
#include "sefaz/configuration.h"

namespace sefaz {
namespace {

struct Key {
    QString name;
    /// Plain, even for a secret: only writing encrypts it, so that reading the settings writes nothing.
    QString value;
    std::function<void(const QString&)> take;
    bool isSecret = false;

    QString stored() const { return isSecret ? platform::protectSecret(value) : value; }
};

/// Booleans are "0" and "1", and enumerations their ordinals.
template <class Value>
Key key(QStringView name, const Value& value, const std::function<void(std::type_identity_t<Value>)>& set)
{
    if constexpr (std::is_same_v<Value, QString>) {
        return {name.toString(), value, set};
    } else {
        const auto take = [set](const QString& text) {
            bool isNumber = false;
            if (const int number = text.toInt(&isNumber); isNumber)
                set(static_cast<Value>(number));
        };
        return {name.toString(), QString::number(static_cast<int>(value)), take};
    }
}

template <class Value>
Key key(QStringView name, Value& member)
{
    return key<Value>(name, member, [&member](Value value) { member = value; });
}

Key secret(Key plain)
{
    return {plain.name, plain.value,
            [take = plain.take](const QString& stored) { take(platform::revealSecret(stored)); }, true};
}

using std::bind_front;

std::vector<Key> sharedKeys(TConfiguracoesNFe& settings)
{
    using Source = TCertificadosConf;
    using Zone = nfe::TTimeZoneConf;
    SslLibraries& ssl = settings.Geral;
    Source& source = settings.Certificados;
    Zone& zone = settings.WebServices.TimeZoneConf;
    const auto setPfx = [&](const QString& text) { source.setDadosPFX(QByteArray::fromBase64(text.toLatin1())); };
    return {
        key(u"SSLCryptLib", ssl.SSLCryptLib(), bind_front(&SslLibraries::setSSLCryptLib, &ssl)),
        key(u"SSLHttpLib", ssl.SSLHttpLib(), bind_front(&SslLibraries::setSSLHttpLib, &ssl)),
        key(u"SSLXmlSignLib", ssl.SSLXmlSignLib(), bind_front(&SslLibraries::setSSLXmlSignLib, &ssl)),
        key(u"UF", settings.WebServices.UF(), bind_front(&TWebServicesConf::setUF, &settings.WebServices)),
        key(u"TimeZone.Modo", zone.ModoDeteccao(), bind_front(&Zone::setModoDeteccao, &zone)),
        key(u"TimeZone.Str", zone.TimeZoneStr(), bind_front(&Zone::setTimeZoneStr, &zone)),
        key(u"ArquivoPFX", source.ArquivoPFX(), bind_front(&Source::setArquivoPFX, &source)),
        secret(key(u"DadosPFX", platform::toBase64(source.DadosPFX()), setPfx)),
        key(u"URLPFX", source.URLPFX(), bind_front(&Source::setURLPFX, &source)),
        key(u"NumeroSerie", source.NumeroSerie(), bind_front(&Source::setNumeroSerie, &source)),
        secret(key(u"Senha", source.Senha(), bind_front(&Source::setSenha, &source))),
        key(u"VerificarValidade", source.VerificarValidade),
    };
}

std::vector<Key> proxyKeys(ConnectionSettings& connection)
{
    return {key(u"Servidor", connection.ProxyHost), key(u"Porta", connection.ProxyPort),
            key(u"Usuario", connection.ProxyUser), secret(key(u"Senha", connection.ProxyPass))};
}

std::vector<Key> generalKeys(TGeralConfNFe& general)
{
    return {
        key(u"FormaEmissao", general.FormaEmissao),
        key(u"SalvarGer", general.Salvar),
        key(u"ExibirErroSchema", general.ExibirErroSchema),
        key(u"FormatoAlerta", general.FormatoAlerta(), bind_front(&TGeralConfNFe::setFormatoAlerta, &general)),
        key(u"RetirarAcentos", general.RetirarAcentos),
        key(u"RetirarEspacos", general.RetirarEspacos),
        key(u"IdentarXML", general.IdentarXML),
        key(u"ValidarDigest", general.ValidarDigest),
        key(u"ModeloDF", general.ModeloDF),
        key(u"VersaoDF", general.VersaoDF),
        key(u"AtualizarXMLCancelado", general.AtualizarXMLCancelado),
        key(u"IdCSC", general.IdCSC(), bind_front(&TGeralConfNFe::setIdCSC, &general)),
        secret(key(u"CSC", general.CSC(), bind_front(&TGeralConfNFe::setCSC, &general))),
        key(u"VersaoQRCode", general.VersaoQRCode),
        key(u"CamposFatObrigatorios", general.CamposFatObrigatorios),
        key(u"TagNT2018005", general.ForcarGerarTagRejeicao938),
        key(u"ForcarGerarTagRejeicao906", general.ForcarGerarTagRejeicao906),
    };
}

std::vector<Key> serviceKeys(TWebServicesConf& services)
{
    return {
        key(u"Ambiente", services.Ambiente),
        key(u"Visualizar", services.Visualizar),
        key(u"SalvarWS", services.Salvar),
        key(u"AguardarConsultaRet", services.AguardarConsultaRet),
        key(u"Tentativas", services.Tentativas(), bind_front(&TWebServicesConf::setTentativas, &services)),
        key(u"IntervaloTentativas", services.IntervaloTentativas(),
            bind_front(&TWebServicesConf::setIntervaloTentativas, &services)),
        key(u"AjustaAguardaConsultaRet", services.AjustaAguardaConsultaRet),
        key(u"Timeout", services.TimeOut),
        key(u"TimeoutPorThread", services.TimeOutPorThread),
        key(u"SSLType", services.SSLType),
        key(u"QuebradeLinha", services.QuebradeLinha),
    };
}

std::vector<Key> fileKeys(TArquivosConfNFe& files)
{
    return {
        key(u"PathSalvar", files.PathSalvar(), bind_front(&TArquivosConfNFe::setPathSalvar, &files)),
        key(u"PathSchemas", files.PathSchemas(), bind_front(&TArquivosConfNFe::setPathSchemas, &files)),
        key(u"IniServicos", files.IniServicos),
        key(u"SalvarArq", files.Salvar),
        key(u"AdicionarLiteral", files.AdicionarLiteral),
        key(u"SepararPorCNPJ", files.SepararPorCNPJ),
        key(u"SepararPorIE", files.SepararPorIE),
        key(u"SepararPorModelo", files.SepararPorModelo),
        key(u"SepararPorAno", files.SepararPorAno),
        key(u"SepararPorMes", files.SepararPorMes(), bind_front(&TArquivosConfNFe::setSepararPorMes, &files)),
        key(u"SepararPorDia", files.SepararPorDia(), bind_front(&TArquivosConfNFe::setSepararPorDia, &files)),
        key(u"Download.PathDownload", files.DownloadDFe.PathDownload),
        key(u"Download.SepararPorNome", files.DownloadDFe.SepararPorNome),
        key(u"EmissaoPathNFe", files.EmissaoPathNFe),
        key(u"SalvarEvento", files.SalvarEvento),
        key(u"SalvarApenasNFeProcessadas", files.SalvarApenasNFeProcessadas),
        key(u"NormatizarMunicipios", files.NormatizarMunicipios),
        key(u"PathNFe", files.PathNFe),
        key(u"PathInu", files.PathInu),
        key(u"PathEvento", files.PathEvento),
        key(u"PathArquivoMunicipios", files.PathArquivoMunicipios),
    };
}

void forEachKey(TConfiguracoesNFe& settings, const std::function<void(const QString& section, const Key&)>& visit)
{
    const std::pair<QString, std::vector<Key>> groups[] = {
        {u"DFe"_s, sharedKeys(settings)},
        {u"Proxy"_s, proxyKeys(settings.WebServices)},
        {settings.SecaoINI, generalKeys(settings.Geral)},
        {settings.SecaoINI, serviceKeys(settings.WebServices)},
        {settings.SecaoINI, fileKeys(settings.Arquivos)},
        {settings.SecaoINI, {key(u"IdCSRT", settings.RespTec.IdCSRT), secret(key(u"CSRT", settings.RespTec.CSRT))}},
    };
    for (const auto& [section, keys] : groups) {
        if (section.isEmpty())
            continue;
        for (const Key& entry : keys)
            visit(section, entry);
    }
}

} // namespace

void TConfiguracoesNFe::LerIni(const platform::IniFile& ini)
{
    forEachKey(*this, [&](const QString& section, const Key& entry) {
        if (const auto text = ini.find(section, entry.name))
            entry.take(*text);
    });
}

void TConfiguracoesNFe::GravarIni(platform::IniFile& ini) const
{
    TConfiguracoesNFe copy = *this;
    forEachKey(copy,
               [&](const QString& section, const Key& entry) { ini.setValue(section, entry.name, entry.stored()); });
}

} // namespace sefaz
