// The station's settings, from ZOZ.INI and from the logged establishment's row. A plain value: copy it for a thread
// or for a form. Each member is listed, with its key, default and meaning, in settings/declarations.inc.
#pragma once

#include "platform/currency.h"

#include <QStringList>

namespace platform {
struct MailAccount;
struct SerialSettings;
} // namespace platform

namespace station {

struct ContaEmail {
    QString Host;
    int Port = 0;
    QString User; ///< Also the sender's address.
    QString Pass;
    QString CopiaOculta; ///< Who receives the notices.
    bool ConexaoSegura = true;
    bool RequerAutenticacao = true;
    QString Assunto;
};

/// What only the establishment's row holds. None of it is ever written to ZOZ.INI.
struct ParametrosEstabelecimento {
    QString IdCSC;
    QString TokenCSC;
    QString NumeroCertificado;
    QString SenhaCertificado;
    QString CodigoUF;
    QString UF;
    QString CodigoMunicipio;
    QString CEP; ///< Without special characters.
    bool ControleEntregas = false;
    bool PermiteVendaPendente = false;
    bool ValidaDesoneracao = false;
    QString ProdutoGorjeta;
    Currency PercentualGorjeta;
};

struct ConfiguracaoPDV {
    /// Every setting at its default.
    ConfiguracaoPDV();

#define GROUP(title)
#define SETTING(Type, member, ...) Type member{};
#define MAIL_ACCOUNT(member, ...) ContaEmail member;
#include "station/settings/declarations.inc"
#undef GROUP
#undef SETTING
#undef MAIL_ACCOUNT

    ParametrosEstabelecimento Estabelecimento;

    static constexpr int producao = 1;
    static constexpr int homologacao = 2;

    bool emHomologacao() const
    {
        return Ambiente == homologacao;
    }
    bool vendeIngressos() const
    {
        return ImprimeEtiquetaCatraca || ImprimeEtiquetaCatracaNaImpressora;
    }
    /// One of the three accounts, ready for `platform::sendMail`.
    platform::MailAccount mailAccount(const ContaEmail&) const;
    platform::SerialSettings serialDoLeitor() const;
    platform::SerialSettings serialDaBalanca() const;
};

/// ZOZ.INI, beside the program.
QString settingsPath();

struct LoadedSettings {
    ConfiguracaoPDV settings;
    /// A line for the log about each value that was not understood and gave way to its default.
    QStringList problems;
};

/// A missing file gives the defaults; an unreadable one throws `platform::FileError`.
LoadedSettings loadSettings(const QString& path = settingsPath());

/// Writes the declared keys, secrets encrypted, and keeps everything else that the file holds.
void saveSettings(const ConfiguracaoPDV&, const QString& path = settingsPath());

/// A ZOZ.INI with every setting at its default, under a comment that explains it.
QString exampleSettings();

} // namespace station
