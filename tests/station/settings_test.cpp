/*
 * Checks the station's settings file against the catalogue that declares each setting. The tests
 * write a text, load it into a ConfiguracaoPDV together with a list of problems, and look at the
 * values; or they save a configuration and look at the text. Several loop over the whole
 * catalogue, so a new setting is covered as soon as it is declared. The mail test needs no file,
 * and the last one compares the documented example with what the program generates.
 */
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/mail.h"
#include "platform/secrets.h"
#include "station/settings/catalogue.h"
#include "support/locations.h"
#include "support/support.h"

#include <QSet>

using namespace station;
using testing::ElementsAre;
using testing::Not;

namespace {

// The root is temporary, so the settings file written here is the test's own. load() replaces the
// whole file, and saved() returns its raw text, secrets in their protected form.
struct Settings : testing::Test {
    support::TemporaryRoot root;

    LoadedSettings load(const QString& text)
    {
        platform::writeFile(settingsPath(), text.toUtf8());
        return loadSettings();
    }
    QString saved() { return QString::fromUtf8(platform::readFile(settingsPath())); }
};

/// Some value of the setting other than the one that it has.
QString anotherValue(const Setting& setting, const ConfiguracaoPDV& config)
{
    // Integers go up by one, or down by one at their maximum: with a maximum of 30, 30 gives 29.
    // Free text holds a non-ASCII letter and the characters that mean something in an INI file,
    // and ends in the key, so that two mixed-up settings show. The comparison with Q serves as the
    // index 0 or 1: a setting that stands at Q gets the second choice, any other the first. A list
    // whose default is its first choice, other than Q, would get its own value back.
    const QString current = setting.text(config);
    if (setting.kind == Setting::Kind::YesNo)
        return setting.isOn(config) ? u"N"_s : u"S"_s;
    if (setting.kind == Setting::Kind::Integer)
        return QString::number(current.toInt() + (current.toInt() < setting.maximum ? 1 : -1));
    if (setting.kind == Setting::Kind::Amount)
        return u"1.234,56"_s;
    return setting.choices.empty() ? u"segredo ç=; de "_s + setting.key : setting.choices[current == u"Q"].text;
}

} // namespace

TEST_F(Settings, EveryDeclarationHasItsOwnKeyAndADefaultThatItAccepts)
{
    QSet<QString> keys;
    ConfiguracaoPDV config;
    // The set drops duplicates, so equal sizes prove that each section and key occurs once, even
    // when capitals are ignored.
    for (const Setting& setting : settingsCatalogue()) {
        EXPECT_EQ(setting.text(config), setting.defaultText) << setting.key;
        keys << (setting.section + u'/' + setting.key).toCaseFolded();
    }
    EXPECT_EQ(keys.size(), settingsCatalogue().size());
}

TEST_F(Settings, EveryValueSurvivesTheFileAndNoSecretIsReadableInIt)
{
    // Lays down what the save has to leave alone: a technician's comment and a key that the
    // catalogue does not declare. The loaded values are not used.
    load(u"; do técnico\n[TEF]\nTEF DLL=S\n[SAT]\nOutra Chave=C:\\x\n"_s);
    ConfiguracaoPDV config;
    for (const Setting& setting : settingsCatalogue())
        ASSERT_TRUE(setting.assign(config, anotherValue(setting, config))) << setting.key;
    // These two belong to the establishment, not to the settings file, and their text must not
    // turn up in it.
    config.Estabelecimento.TokenCSC = config.Estabelecimento.SenhaCertificado = u"do estabelecimento"_s;
    saveSettings(config);

    const auto [loaded, problems] = loadSettings();
    EXPECT_EQ(problems, QStringList());
    const auto file = platform::IniFile::load(settingsPath());
    for (const Setting& setting : settingsCatalogue()) {
        EXPECT_EQ(setting.text(loaded), setting.text(config)) << setting.key;
        // Judged by the key as well as by the kind, so a password declared as plain Text fails
        // here unless the file holds it protected.
        const bool isPassword = setting.key.contains(u"senha", Qt::CaseInsensitive) || setting.key == u"Pass";
        if (setting.kind == Setting::Kind::Secret || (isPassword && setting.kind == Setting::Kind::Text)) {
            EXPECT_TRUE(platform::isProtectedSecret(file.value(setting.section, setting.key))) << setting.key;
        }
    }
    EXPECT_THAT(saved(), Has(u"; do técnico\n[TEF]\nTEF DLL=S\n"_s));
    EXPECT_THAT(saved(), Has(u"Outra Chave=C:\\x"_s));
    EXPECT_THAT(saved(), Not(Has(u"do estabelecimento"_s)));
    EXPECT_FALSE(QFile::permissions(settingsPath()) & (QFile::ReadGroup | QFile::ReadOther));
}

TEST_F(Settings, ReadsWhatPeopleTypeAndNamesTheKeyOfABadValue)
{
    // `read` is the value after loading, `isBad` whether a problem is reported. An empty entry
    // takes the default in silence, and an unusable one takes it with a report. TimeOut is moved
    // to the nearest limit without a report, 5 to 10 and 120 to 30. 99999999999 does not fit an
    // int. Other spellings are normalised: 1.250,5 loses its thousands point, and 0,08 gets a
    // decimal point.
    const struct {
        QString section, key, typed, read;
        bool isBad;
    } cases[] = {
        {u"CONFIGURAÇÕES"_s, u"Agrupar Itens"_s, u"s"_s, u"S"_s, false},
        {u"CONFIGURAÇÕES"_s, u"Atualiza Estoque"_s, {}, u"S"_s, false},
        {u"CONFIGURAÇÕES"_s, u"Atualiza Estoque"_s, u"talvez"_s, u"S"_s, true},
        {u"CONFIGURAÇÕES"_s, u"Mensagem Padrao"_s, {}, {}, false},
        {u"CONFIGURAÇÕES"_s, u"Valor Máximo do Troco"_s, u"1.250,5"_s, u"1250,5"_s, false},
        {u"CONFIGURAÇÕES"_s, u"Valor Máximo do Troco"_s, u"-1"_s, u"0"_s, true},
        {u"CONFIGURAÇÕES"_s, u"Numero de Casas Decimais para Quantidade"_s, u"0"_s, u"3"_s, true},
        {u"CONFIGURAÇÕES"_s, u"Foco da Tela de Venda"_s, u"x"_s, u"2"_s, true},
        {u"CONFIGURAÇÕES"_s, u"Permite Agrupar Cartoes"_s, u"N"_s, u"S"_s, false},
        {u"CONFIGURAÇÕES"_s, u"Tentativas"_s, u"99999999999"_s, u"2"_s, true},
        {u"BALANCA"_s, u"Tipo de Impressao da Balanca"_s, u"t"_s, u"T"_s, false},
        {u"NFCe"_s, u"TimeOut"_s, u"5"_s, u"10"_s, false},
        {u"NFCe"_s, u"TimeOut"_s, u"120"_s, u"30"_s, false},
        {u"NFCe"_s, u"Tempo Envio Automatico"_s, u"0"_s, u"30"_s, true},
        {u"Fortes"_s, u"UsarFortes"_s, u"N"_s, u"0"_s, false},
        {u"SAT"_s, u"versaoDadosEnt"_s, u"0,08"_s, u"0.08"_s, false},
        // A slip of the finger must not send a test station to production.
        {u"SAT"_s, u"Ambiente"_s, u"2w"_s, u"0"_s, true},
        {u"EMAIL"_s, u"Pass"_s, u"digitada"_s, u"digitada"_s, false},
    };
    for (const auto& c : cases) {
        const auto [config, problems] = load(u"[%1]\n%2=%3\n"_s.arg(c.section, c.key, c.typed));
        const auto setting = std::ranges::find_if(
            settingsCatalogue(), [&](const Setting& s) { return s.section == c.section && s.key == c.key; });
        EXPECT_EQ(setting->text(config), c.read) << c.key << '=' << c.typed;
        // The bool counts as a number: exactly one problem naming the key for a bad value, none
        // for a good one.
        EXPECT_EQ(problems.filter(c.key).size(), c.isBad) << c.key << '=' << c.typed;
    }
}

TEST_F(Settings, ASecretOfAnotherStationIsReportedAndKeptUntilReplaced)
{
    // The inner root lives only inside the lambda, so the secret is protected under a root that is
    // gone when the fixture's own loads it.
    const QString foreign = [] {
        const support::TemporaryRoot other;
        return platform::protectSecret(u"alheia"_s);
    }();
    auto [config, problems] = load(u"[PROXY]\nSenha="_s + foreign);
    EXPECT_EQ(config.ProxySenha, QString());
    EXPECT_THAT(problems, ElementsAre(Has(u"[PROXY] \"Senha\""_s)));

    // The setting is empty in memory, yet saving must not blank the entry: the text that could not
    // be read stays until a new value is set.
    saveSettings(config);
    EXPECT_THAT(saved(), Has(foreign));
    config.ProxySenha = u"nova"_s;
    saveSettings(config);
    EXPECT_EQ(loadSettings().settings.ProxySenha, u"nova"_s);
}

TEST_F(Settings, TheTwoMailSwitchesChooseTheSecurity)
{
    using enum platform::MailSecurity;
    // With both switches on, the port decides: 465 means TLS from the first byte, 587 an upgrade
    // by STARTTLS. With one switch on, that switch decides whatever the port, so 465 with only
    // `tls` is still StartTls.
    const struct {
        bool ssl, tls;
        int port;
        platform::MailSecurity security;
    } cases[] = {{true, true, 587, StartTls},
                 {true, true, 465, ImplicitTls},
                 {true, false, 2465, ImplicitTls},
                 {false, true, 465, StartTls},
                 {false, false, 25, None}};
    for (const auto& c : cases) {
        // RequerAutenticacao acts as the second security switch here, despite its name.
        const ContaEmail account{.Port = c.port, .ConexaoSegura = c.ssl, .RequerAutenticacao = c.tls};
        EXPECT_EQ(ConfiguracaoPDV().mailAccount(account).security, c.security) << c.port;
    }
}

TEST_F(Settings, TheExampleFileIsCurrentAndLoads)
{
    const QString example = QString::fromUtf8(platform::readFile(support::sourcePath(u"docs/ZOZ.example.ini"_s)));
    // Any change to the catalogue that alters the generated text fails here until the example is
    // written again. Comparing inside EXPECT_TRUE prints the command to run instead of both texts.
    EXPECT_TRUE(example == exampleSettings()) << "Run: build/bin/zoz_demo --example-settings > docs/ZOZ.example.ini";

    const auto [config, problems] = load(example);
    EXPECT_EQ(problems, QStringList());
    // The example shows an activation code, while a fresh configuration has none, so the sample
    // value is not a default.
    EXPECT_NE(config.SATCodigoAtivacao, QString());
    EXPECT_EQ(ConfiguracaoPDV().SATCodigoAtivacao, QString());
}
