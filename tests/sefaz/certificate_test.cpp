/*
 * Loads the signing certificate from its different sources, PFX data, a file, a folder of PFX
 * files and a hardware token, and checks what is read, reported and kept. Settings choose the
 * source and the SSL object loads it on demand, keeping it until a relevant setting changes. The
 * token tests build a software token in the test's root before they use it, and they also sign and
 * send notes with it.
 */
#include "issuer.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QProcess>

#include <libp11.h>

namespace sefaz {
namespace {

using authority::ClientCertificate;
using Certificates = Issuer;

void install(const TConfiguracoesNFe& settings, const QString& name, const QByteArray& pfx)
{
    // The folder setting holds a configured path, which mapPath turns into the real one under the
    // root.
    platform::writeFile(platform::mapPath(settings.Certificados.Store.folder) + u'/' + name, pfx);
}

TEST_F(Certificates, AreFoundInTheFolderBySerialNumberAlsoWithLegacyCiphers)
{
    install(settings, u"a.pfx"_s, ClientCertificate().pfx());
    // The capital extension must be found too, and the old ciphers must still open.
    install(settings, u"b.PFX"_s,
            ClientCertificate{.name = u"FILIAL"_s, .serial = u"9ABC"_s, .legacyCiphers = true}.pfx());
    // This password differs from the configured one, so the file cannot be opened. It must neither
    // stop the search nor vanish from the listing: it ends up in unopened with its reason.
    install(settings, u"c.pfx"_s, ClientCertificate{.serial = u"77"_s, .password = u"outra"_s}.pfx());
    // Spaces, leading zeros and case do not count: this is compared as 9ABC.
    settings.Certificados.setNumeroSerie(u" 00 9a bc "_s);

    const TDadosCertificado data = component.SSL.DadosCertificado();
    EXPECT_EQ(data.RazaoSocial, u"FILIAL"_s);
    EXPECT_EQ(data.CNPJ, sample_note::issuer);
    EXPECT_EQ(data.DataVenc, DateTime(2049, 12, 31, 9));
    EXPECT_EQ(data.Tipo, KeyStorage::Software);

    const TListaCertificados list = component.SSL.LerCertificadosStore();
    EXPECT_EQ(list.Items.size(), 2u);
    EXPECT_EQ(list.unopened, QStringList{u"c.pfx: PFXDataToCertContextWinApi: Senha informada está errada"_s});
}

TEST_F(Certificates, SayWhyTheyDoNotLoad)
{
    TCertificadosConf& source = settings.Certificados;
    // The cases build on each other. Setting one source drops the former one, which is why
    // emptying the serial number at the end leaves no source at all instead of falling back to the
    // path or the data set before.
    const std::pair<std::function<void()>, QString> cases[] = {
        {[&] { source.setSenha(u"errada"_s); }, u"Senha informada está errada"_s},
        {[&] { source.setDadosPFX("not a PFX"); }, u"DadosPFX informado não são válidos"_s},
        {[&] { source.setArquivoPFX(uR"(C:\x.pfx)"_s); }, uR"(Arquivo: C:\x.pfx não encontrado)"_s},
        {[&] { source.setNumeroSerie(u"ab"_s); }, uR"(Certificado Série: "AB", não encontrado!)"_s},
        {[&] { source.setNumeroSerie({}); }, u"DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"_s},
    };
    // A certificate is loaded first, so that the first change has something to discard.
    component.SSL.CarregarCertificado();
    for (const auto& [change, reason] : cases) {
        change();
        const auto failure = failureOf([&] { component.SSL.CertDataVenc(); });
        EXPECT_THAT(failure.message(), Has(reason));
        EXPECT_EQ(failure.kind, Failure::ClientCertificate);
        EXPECT_FALSE(component.SSL.CertificadoLido());
    }
}

TEST_F(Certificates, AreReadOnceUntilTheirSettingsChange)
{
    platform::writeFile(root.path(u"loja.pfx"_s), ClientCertificate().pfx());
    settings.Certificados.setArquivoPFX(uR"(C:\loja.pfx)"_s);
    component.SSL.CarregarCertificadoSeNecessario();
    platform::removeFile(root.path(u"loja.pfx"_s));
    // The same password again is no change, so the loaded certificate stays. With the file gone,
    // signing can succeed from memory alone.
    settings.Certificados.setSenha(ClientCertificate().password);
    EXPECT_NO_THROW(addNote().Assinar());
}

TEST_F(Certificates, SignOnlyForTheirOwnCompany)
{
    // Without a valid number in the common name, the CNPJ comes from the extension.
    settings.Certificados.setDadosPFX(ClientCertificate{.name = u"LOJA: MATRIZ DO CENTRO"_s}.pfx());
    // The first eight digits decide: branch 0002 of 11222333 passes, 11444777 does not.
    // Punctuation is ignored, and an eleven-digit CPF is not held against the certificate's CNPJ.
    EXPECT_NO_THROW(component.SSL.ValidarCNPJCertificado(u"11.222.333/0002-62"_s));
    EXPECT_NO_THROW(component.SSL.ValidarCNPJCertificado(u"52998224725"_s));
    EXPECT_EQ(failureOf([&] { component.SSL.ValidarCNPJCertificado(u"11444777000161"_s); }).message(),
              u"O CNPJ do Documento é diferente do CNPJ do Certificado Digital"_s);
}

// Puts the shop's certificate on a fresh software token and selects it by serial number, so that
// the PFX data from configure() is no longer the source.
class Token : public OnlineIssuer {
protected:
    static constexpr const char* module = "/usr/lib/softhsm/libsofthsm2.so";

    void SetUp() override
    {
        platform::makeFolder(root.path(u"tokens"_s));
        platform::writeFile(root.path(u"softhsm.conf"_s),
                            QByteArray("directories.tokendir = " + root.path(u"tokens"_s).toUtf8() + '\n'));
        // Both the tool below and the module loaded into this process find the token folder
        // through this variable, so it must be set before either starts.
        qputenv("SOFTHSM2_CONF", root.path(u"softhsm.conf"_s).toUtf8());
        QProcess tool;
        tool.start(u"softhsm2-util"_s, u"--init-token --free --label loja --pin 4321 --so-pin 8765"_s.split(u' '));
        ASSERT_TRUE(tool.waitForFinished() && tool.exitCode() == 0);
        store(Certificate::fromPfx(shop.pfx(), shop.password));
        // Default store settings bring back the token module that configure() cleared.
        settings.Certificados.Store = {};
        settings.Certificados.setNumeroSerie(shop.serial);
    }

    // Returns void because the ASSERT macros leave a function with a plain return.
    static void store(const Certificate& certificate)
    {
        PKCS11_CTX* context = PKCS11_CTX_new();
        PKCS11_SLOT* readers = nullptr;
        unsigned count = 0;
        ASSERT_EQ(PKCS11_CTX_load(context, module), 0);
        ASSERT_EQ(PKCS11_enumerate_slots(context, &readers, &count), 0);
        // Writing objects needs a read-write session, which the 1 asks for, and then a user login.
        ASSERT_EQ(PKCS11_open_session(readers, 1), 0);
        ASSERT_EQ(PKCS11_login(readers, 0, "4321"), 0);
        // Key and certificate share an id, which is how they are recognised as a pair. Issuers get
        // the following ids, from 2 on.
        unsigned char id = 1;
        EXPECT_EQ(PKCS11_store_private_key(readers->token, certificate.key.get(), nullptr, &id, 1), 0);
        EXPECT_EQ(PKCS11_store_certificate(readers->token, certificate.x509.get(), nullptr, &id, 1, nullptr), 0);
        for (const auto& issuer : certificate.chain)
            EXPECT_EQ(PKCS11_store_certificate(readers->token, issuer.get(), nullptr, &++id, 1, nullptr), 0);
        // Slots go back before the module is unloaded, and the context is freed last.
        PKCS11_release_all_slots(context, readers, count);
        PKCS11_CTX_unload(context);
        PKCS11_CTX_free(context);
    }

    const ClientCertificate shop;
};

TEST_F(Token, SignsAndIdentifiesTheShopAlsoAfterAnotherComponentLetsItGo)
{
    // Listing works before the PIN is set. One item is expected even if store() also wrote issuer
    // certificates, which have no key.
    ASSERT_EQ(component.SSL.LerCertificadosStore().Items.size(), 1u);
    settings.Certificados.setSenha(u"4321"_s);
    EXPECT_EQ(component.SSL.DadosCertificado().Tipo, KeyStorage::Hardware);
    EXPECT_THROW(component.SSL.CertPFXData(), EPdvDFeExceptionNoPrivateKey);
    {
        // Opens and releases the same token. The first component must still be able to sign
        // afterwards.
        TPdvNFe other;
        other.Configuracoes.Assign(settings);
        other.SSL.CarregarCertificado();
    }
    EXPECT_EQ(authorise().cStat(), 100);
}

TEST_F(Token, AWrongPinIsForgottenAndTheRightOneStillWorks)
{
    settings.Certificados.setSenha(u"0000"_s);
    EXPECT_EQ(failureOf([&] { component.SSL.CarregarCertificado(); }).message(),
              u"O cartão não pode ser acessado porque o PIN errado foi apresentado."_s);
    // Hardware tokens commonly lock after a few wrong PINs, so a refused one is dropped and not
    // tried again by the next load.
    EXPECT_EQ(settings.Certificados.Senha(), QString());
    EXPECT_EQ(failureOf([&] { component.SSL.CarregarCertificado(); }).kind, Failure::ClientCertificate);

    settings.Certificados.setSenha(u"4321"_s);
    EXPECT_NO_THROW(addNote().Assinar());
}

} // namespace
} // namespace sefaz
