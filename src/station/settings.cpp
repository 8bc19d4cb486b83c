/*
 * Moves the station's settings between ZOZ.INI and a `ConfiguracaoPDV` by walking
 * `settingsCatalogue()`. Loading starts from an object already at its defaults, lays each stored
 * value over it and reports those that are refused; saving reads the file again and sets the keys
 * on top of what it holds. Secrets are decrypted on the way in and encrypted on the way out. The
 * mail and serial settings are also turned here into the structures that the platform layer takes.
 */
#include "station/settings.h"

#include "platform/ini_file.h"
#include "platform/mail.h"
#include "platform/paths.h"
#include "platform/port.h"
#include "platform/secrets.h"
#include "station/settings/catalogue.h"

namespace station {
namespace {

using platform::SerialSettings;

/// Nothing when the secret was altered or belongs to another station.
std::optional<QString> reveal(const QString& stored)
{
    try {
        return platform::revealSecret(stored);
    } catch (const platform::SecretError&) {
        return {};
    }
}

// An empty value counts as not filled in, unless the setting is free text: it gives true and the
// default stays, with no problem reported. So an empty `Port` keeps its default, while an empty
// `Host` is assigned as empty.
bool load(const Setting& setting, const QString& stored, ConfiguracaoPDV& settings)
{
    const auto text = setting.kind == Setting::Kind::Secret ? reveal(stored) : stored;
    if (!text)
        return false;
    const bool isFreeText = setting.choices.empty() && std::holds_alternative<QString*>(setting.member(settings));
    return (text->isEmpty() && !isFreeText) || setting.assign(settings, *text);
}

/// A secret that this station cannot read stays in the file until another is typed: its key may yet be restored.
bool needsWriting(const QString& secret, const QString& stored)
{
    // Plain text in the file fails the first test, so the next save encrypts it even if it did not
    // change. An unreadable secret compares as empty, which equals a setting left empty, and so
    // its stored text survives.
    return !platform::isProtectedSecret(stored) || reveal(stored).value_or(QString()) != secret;
}

QString explanation(const Setting& setting)
{
    QStringList choices;
    for (const Setting::Choice& choice : setting.choices)
        choices << choice.text + u" = "_s + choice.caption;
    QString text = u"; "_s + setting.help + u'\n';
    if (!choices.isEmpty())
        text += u";   "_s + choices.join(u", ") + u'\n';
    if (!setting.origin.isEmpty())
        text += u";   "_s + setting.origin + u'\n';
    return text;
}

/// The ordinals are those of the settings; -1 keeps the default.
SerialSettings serialSettings(int baud, int dataBits, int parity, int stopBits, int handshake)
{
    // Only the three enums are raised from -1 to 0; `baud` and `dataBits` pass on as they are, -1
    // included.
    return {.baud = baud,
            .dataBits = dataBits,
            .parity = SerialSettings::Parity(std::max(parity, 0)),
            .stopBits = SerialSettings::StopBits(std::max(stopBits, 0)),
            .handshake = SerialSettings::Handshake(std::max(handshake, 0))};
}

} // namespace

ConfiguracaoPDV::ConfiguracaoPDV()
{
    // The result of `assign` is not looked at, so a default must be a text that its own setting
    // accepts; otherwise the member stays at its zero value.
    for (const Setting& setting : settingsCatalogue())
        setting.assign(*this, setting.defaultText);
}

platform::MailAccount ConfiguracaoPDV::mailAccount(const ContaEmail& conta) const
{
    using enum platform::MailSecurity;
    constexpr int implicitTlsPort = 465;
    // With both options on, port 465 gives `ImplicitTls` and 587 gives `StartTls`. `ConexaoSegura`
    // alone gives `ImplicitTls` on any port, `RequerAutenticacao` alone gives `StartTls` even on
    // 465, and neither gives `None`.
    const bool implicitTls = conta.ConexaoSegura && (!conta.RequerAutenticacao || conta.Port == implicitTlsPort);
    platform::MailAccount account;
    account.host = conta.Host;
    account.port = conta.Port;
    account.user = conta.User;
    account.password = conta.Pass;
    account.security = implicitTls ? ImplicitTls : conta.RequerAutenticacao ? StartTls : None;
    account.trustedCertificates = platform::mapPath(EmailArquivoAutoridades);
    return account;
}

SerialSettings ConfiguracaoPDV::serialDoLeitor() const
{
    auto serial = serialSettings(LeitorVelocidade, LeitorData, LeitorParidade, LeitorStop, LeitorHandShake);
    // A handshake set to 0 or more wins. The two flow flags count only at -1, and hardware comes
    // before software when both are on.
    if (LeitorHandShake < 0 && LeitorHardFlow)
        serial.handshake = SerialSettings::Handshake::RtsCts;
    else if (LeitorHandShake < 0 && LeitorSoftFlow)
        serial.handshake = SerialSettings::Handshake::XonXoff;
    return serial;
}

SerialSettings ConfiguracaoPDV::serialDaBalanca() const
{
    return serialSettings(BalancaBaud, BalancaData, BalancaParity, BalancaStop, BalancaHandShake);
}

QString settingsPath()
{
    return platform::besideProgram(u"ZOZ.INI"_s);
}

LoadedSettings loadSettings(const QString& path)
{
    const auto file = platform::IniFile::load(path);
    LoadedSettings loaded;
    for (const Setting& setting : settingsCatalogue()) {
        // A key that the file lacks keeps the default from the constructor; `fallbackText` serves
        // only a value that was refused.
        const auto stored = file.find(setting.section, setting.key);
        if (!stored || load(setting, *stored, loaded.settings))
            continue;
        setting.assign(loaded.settings, setting.fallbackText);
        loaded.problems << u"022 - AVISO: Valor inválido no ZOZ.INI em [%1] \"%2\". Será usado \"%3\"."_s.arg(
            setting.section, setting.key, setting.fallbackText);
    }
    // Done after the loop, so that the file's own value for `PermiteAgruparCartoes` cannot undo
    // it. Saving these settings then writes the implied value too.
    if (loaded.settings.PermiteMultiplosCartoes)
        loaded.settings.PermiteAgruparCartoes = true;
    return loaded;
}

void saveSettings(const ConfiguracaoPDV& settings, const QString& path)
{
    // Read anew because `needsWriting` compares each secret with the stored one, and because
    // undeclared keys would be lost from an object started empty.
    auto file = platform::IniFile::load(path);
    for (const Setting& setting : settingsCatalogue()) {
        const QString text = setting.text(settings);
        if (setting.kind != Setting::Kind::Secret)
            file.setValue(setting.section, setting.key, text);
        else if (needsWriting(text, file.value(setting.section, setting.key)))
            file.setValue(setting.section, setting.key, platform::protectSecret(text));
    }
    file.save(path);
}

QString exampleSettings()
{
    // Keeps the order in which sections first appear, which `QHash` does not. Settings of one
    // section declared far apart still end up under a single heading.
    QStringList sections;
    QHash<QString, QString> bodies;
    for (const Setting& setting : settingsCatalogue()) {
        if (!sections.contains(setting.section))
            sections << setting.section;
        bodies[setting.section] += explanation(setting) + setting.key + u'=' + setting.exampleText + u'\n';
    }
    QString text = u"; Configurações do ZOZ. Copie este arquivo para Kelm/ZOZ/ZOZ.INI, sob a raiz da estação.\n"
                   "; Sim e não valem S e N, ou 1 e 0. O ZOZ cifra as senhas quando grava este arquivo.\n"_s;
    for (const QString& section : sections)
        text += u"\n["_s + section + u"]\n"_s + bodies[section];
    return text;
}

} // namespace station
