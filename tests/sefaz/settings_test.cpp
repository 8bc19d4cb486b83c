/*
 * Checks how settings take effect without contacting a server: back ends, folder paths, the INI
 * round trip, the table of service addresses and the QR code text. Most tests change the fixture's
 * settings and compare the derived result with a literal one. The INI test writes the settings
 * out, reads them into a fresh object and compares both, and depends on a station key file beside
 * the program that it removes and puts back on the way.
 */
#include "issuer.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "support/locations.h"

namespace sefaz {
namespace {

using Settings = Issuer;

TEST_F(Settings, ARefusedBackEndLeavesTheOthersAsTheyWere)
{
    EXPECT_THROW(settings.Geral.setSSLLib(TSSLLib::libCapicom), EPdvDFeException);
    EXPECT_THROW(settings.Geral.setSSLXmlSignLib(TSSLXmlSignLib::xsXmlSec), EPdvDFeException);
    EXPECT_EQ(settings.Geral.SSLLib(), TSSLLib::libWinCrypt);
    // Changing one back end alone means the set no longer matches a named library, hence
    // libCustom.
    settings.Geral.setSSLHttpLib(TSSLHttpLib::httpWinINet);
    EXPECT_EQ(settings.Geral.SSLLib(), TSSLLib::libCustom);
}

TEST_F(Settings, FolderLevelsAreFixedByTheFirstUse)
{
    TArquivosConfNFe& folders = settings.Arquivos;
    const auto under = [&](const QString& levels) { return root.path(u"RETORNO/11222333000181/"_s + levels); };
    // CNPJ and date are given, so December 2023 decides the folder. The next call gives neither
    // and falls back to the shop's CNPJ and March 2024.
    EXPECT_EQ(folders.GetPathNFe({u"11.222.333/0001-81"_s, {}, {2023, 12, 31}}, 55), under(u"202312/NFe/"_s));
    EXPECT_EQ(folders.GetPathEvento(nfe::teCancelamento), under(u"202403/Evento/Cancelamento/"_s));

    // Switching this off after paths were made does not remove the CNPJ level. The date flags do
    // take effect: 202403 becomes 2024/03/05.
    folders.SepararPorCNPJ = false;
    folders.SepararPorAno = true;
    folders.setSepararPorDia(true);
    EXPECT_EQ(folders.GetPathInu(), under(u"2024/03/05/Inu/"_s));
    // Asking for the path has also created the folder.
    EXPECT_TRUE(QFileInfo(under(u"2024/03/05/Inu"_s)).isDir());
}

TEST_F(Settings, ComeBackFromAnIniThatShowsNoSecret)
{
    settings.WebServices.ProxyPass = u"segredo do proxy"_s;
    settings.WebServices.setUF(u"MG"_s);
    // An unknown state is ignored and MG stays, which the code 31 confirms after reading.
    settings.WebServices.setUF(u"XX"_s);
    settings.WebServices.TimeZoneConf.setModoDeteccao(nfe::tzManual);
    settings.WebServices.TimeZoneConf.setTimeZoneStr(u"-04:00"_s);
    settings.Certificados.setSenha(u"segredo do PFX"_s);
    settings.RespTec = {2, u"segredo do CSRT"_s};
    platform::IniFile ini;
    settings.GravarIni(ini);
    // The text is searched for the secrets as typed and for encoded forms, including the start of
    // the PFX in Base64.
    for (const QString& secret : {u"segredo"_s, u"c2VncmVk"_s, settings.Geral.CSC(),
                                  platform::toBase64(settings.Certificados.DadosPFX()).left(40)})
        EXPECT_FALSE(ini.toText().contains(secret)) << secret;

    // Reading makes no station key, and sets none aside, though the settings that read hold passwords.
    const QString key = platform::besideProgram(u"ESTACAO.KEY"_s);
    // The INI was written with this key. The loop overwrites and deletes the file, so its content
    // is saved here and restored before the INI is read.
    const QByteArray stationKey = platform::readFile(key);
    // Two states of the key file: absent, and with content too short for a key. Both must be
    // unchanged after reading.
    for (const QByteArray& content : {QByteArray(), "curta"_ba}) {
        platform::removeFile(key);
        if (!content.isEmpty())
            platform::writeFile(key, content);
        TConfiguracoesNFe holding;
        holding.Certificados.setSenha(u"segredo"_s);
        holding.WebServices.ProxyPass = u"segredo"_s;
        // This INI holds no secrets, so reading it gives no reason to touch the key.
        holding.LerIni(platform::IniFile(u"[DFe]\nUF=MG\n"_s));
        EXPECT_EQ(QFileInfo::exists(key) ? platform::readFile(key) : QByteArray(), content);
        EXPECT_FALSE(QFileInfo::exists(key + u".BAD"_s));
    }
    platform::writeFile(key, stationKey, platform::FileAccess::OwnerOnly);

    // Zero attempts is not accepted and reads back as 5; the id 7 is padded to 000007.
    ini.setValue(u"NFe"_s, u"Tentativas"_s, u"0"_s);
    ini.setValue(u"NFe"_s, u"IdCSC"_s, u"7"_s);
    TConfiguracoesNFe read;
    read.LerIni(ini);
    EXPECT_EQ(read.Certificados.DadosPFX(), settings.Certificados.DadosPFX());
    EXPECT_EQ(read.Certificados.Senha(), u"segredo do PFX"_s);
    EXPECT_EQ(read.Geral.CSC(), settings.Geral.CSC());
    EXPECT_EQ(read.Geral.SSLLib(), TSSLLib::libWinCrypt);
    EXPECT_EQ(read.Geral.IdCSC(), u"000007"_s);
    EXPECT_EQ(read.WebServices.UFCodigo(), 31);
    EXPECT_EQ(read.WebServices.Tentativas(), 5);
    EXPECT_EQ(read.WebServices.TimeZoneConf.TimeZoneStr(), u"-04:00"_s);
    EXPECT_EQ(read.RespTec.CSRT, u"segredo do CSRT"_s);
    EXPECT_TRUE(read.Arquivos.SepararPorMes());
}

using Table = Issuer;

TEST_F(Table, ServesEveryStateInBothEnvironments)
{
    const ServicesTable table = ServicesTable::load(settings);
    const QStringList entries = u"NfeStatusServico NfeAutorizacao NfeRetAutorizacao NfeConsultaProtocolo "
                                "NfeInutilizacao RecepcaoEvento"_s.split(u' ');
    // The state codes between 11 and 53 have gaps, for which CUFToUF gives an empty text.
    for (int cUF = 11; cUF <= 53; ++cUF) {
        const QString state = nfe::CUFToUF(cUF);
        if (state.isEmpty())
            continue;
        for (const auto tpAmb : {nfe::taProducao, nfe::taHomologacao}) {
            for (const QString& entry : entries) {
                EXPECT_TRUE(table.find({u"NFCe"_s, state, tpAmb, entry, 4}).URL.startsWith(u"https://"));
                EXPECT_TRUE(table.find({u"NFe"_s, state, tpAmb, entry, 4}).URL.startsWith(u"https://"));
            }
            EXPECT_NO_THROW(component.GetURLConsultaNFCe(cUF, tpAmb, 4));
            EXPECT_NO_THROW(component.GetURLQRCode({.cUF = cUF, .tpAmb = tpAmb}));
        }
    }
    // One state can be served from two places: AC's authorisation goes to a shared server, while
    // its QR code address is its own. entries[1] is NfeAutorizacao, so the order of the list
    // matters.
    EXPECT_THAT(table.find({u"NFCe"_s, u"AC"_s, nfe::taProducao, entries[1], 4}).URL, Has(u"//nfce.svrs."_s));
    EXPECT_THAT(table.find({u"NFCe"_s, u"AC"_s, nfe::taProducao, u"URL-QRCode"_s, 2}).URL, Has(u".ac.gov.br"_s));
}

TEST_F(Table, TakesTheNearestLowerVersionAndSaysWhatItLacks)
{
    // Sections are named by model, place and environment, and keys by service and version. Usar
    // redirects to another section, and SoapAction names the section that holds the actions.
    settings.WebServices.Params = u"[M_A_H]\nS=bare\ns_3.10=old\nS_4.00=\nS_5.00=new\nSoapAction=X\n[X]\nS_2.0=act\n"
                                  "[M_B_H]\nUsar=M_B_H\n[M_C_H]\nS_4.00=\n[M_D_H]\nUsar=M_Z_H\n"_s;
    const ServicesTable table = ServicesTable::load(settings);
    const auto find = [&](const QString& place, double version) {
        return table.find({u"M"_s, place, nfe::taHomologacao, u"S"_s, version});
    };
    // For version 4 the empty 4.00 entry is skipped and 5.00 is too high, so 3.10 is taken,
    // whatever the case of its key. The action comes from 2.0 in section X by the same rule.
    EXPECT_EQ(find(u"A"_s, 4).URL, u"old"_s);
    EXPECT_EQ(find(u"A"_s, 4).version, 3.1);
    EXPECT_EQ(find(u"A"_s, 4).SoapAction, u"act"_s);
    // No numbered entry is as low as 2, which leaves the one without a version.
    EXPECT_EQ(find(u"A"_s, 2).URL, u"bare"_s);

    // B redirects to itself, C has nothing but an empty address, and D redirects to a section that
    // does not exist.
    const std::pair<QString, QString> cases[] = {
        {u"B"_s, uR"(Redirecionamento circular detectado: Sessão "M_B_H")"_s},
        {u"C"_s, uR"(URL para o serviço "S" não encontrada na sessão "M_C_H")"_s},
        {u"D"_s, uR"(Sessão "M_Z_H", não encontrada)"_s},
    };
    for (const auto& [place, text] : cases)
        EXPECT_EQ(failureOf([&] { find(place, 4); }).message(), text + uR"( no arquivo "PdvNFeServicos")"_s);
}

using QrCode = Issuer;

TEST_F(QrCode, HasTheFormOfItsVersionAndEmissionType)
{
    const QString online = u"31240311222333000181650010000001231050320245"_s;
    // Position 34, counted from zero, follows state, month, CNPJ, model, series and number
    // (2+4+14+2+3+9) and holds the emission type; 9 is offline.
    const QString offline = QString(online).replace(34, 1, u'9');
    // The offline form adds the day, the total and the digest to the online one. The digest
    // appears as the hex of its Base64 text, so jk= becomes 6A6B3D, in lower case for state 35.
    // Version 3.1 gives the older form with named parameters.
    const struct {
        int cUF;
        QString key;
        double version;
        QString parameters, form;
    } cases[] = {
        {31, online, 4, online + u"|2|2|1"_s, u"U?p=%1|%2"_s},
        {31, offline, 4, offline + u"|2|2|05|19.80|6A6B3D|1"_s, u"U?p=%1|%2"_s},
        {35, offline, 4, offline + u"|2|2|05|19.80|6a6b3d|1"_s, u"U?p=%1|%2"_s},
        {31, online, 3.1,
         u"chNFe=%1&nVersao=100&tpAmb=2&cDest=52998224725&dhEmi=%2&vNF=19.80&vICMS=3.56&digVal=6A6B3D&cIdToken=000001"_s
             .arg(online, platform::toHex("2024-03-05T10:20:30-03:00")),
         u"U?%1&cHashQRCode=%2"_s},
    };
    for (const auto& c : cases) {
        const QrCodeFields note{c.cUF,     nfe::taHomologacao, u"NFe"_s + c.key, u"52998224725"_s, clock.now(),
                                19.80_brl, 3.56_brl,           u"jk="_s,         c.version};
        // The CSC is appended directly to the parameters, hashed with them, and does not itself
        // appear in the text.
        const QString hash = platform::toHex(platform::sha1((c.parameters + settings.Geral.CSC()).toLatin1()));
        EXPECT_EQ(qrCodeText(u"U"_s, note, settings), c.form.arg(c.parameters, hash));
    }
}

TEST_F(QrCode, IsTheOneThatOtherSoftwareMade)
{
    SKIP_WITHOUT_FISCAL_DATA();
    component.NotasFiscais.LoadFromFile(support::fiscalDataPath(u"samples/nfe/made-nfce-fuel-qr2-online.xml"_s));
    const nfe::TNFe& note = component.NotasFiscais.Items(0).NFe;
    // The hash is compared too, so this holds only while the configured CSC is the one the sample
    // was made with.
    EXPECT_EQ(component.GetURLQRCode(QrCodeFields::of(note)), note.infNFeSupl.qrCode);
}

TEST_F(QrCode, IsNotMadeWithoutACsc)
{
    // A blank CSC counts as none. Signing then throws before it leaves XML in the note or a file
    // on disk.
    settings.Geral.setCSC(u" "_s);
    NotaFiscal& note = addNote();
    EXPECT_THAT(failureOf([&] { note.Assinar(); }).message(), Has(u"CSC"_s));
    EXPECT_EQ(note.XMLDocumento(), QString());
    EXPECT_EQ(files(), QStringList());
}

} // namespace
} // namespace sefaz
