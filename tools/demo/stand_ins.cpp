/*
 * Connects the demo shop to simulated surroundings by starting them and writing their ports, paths
 * and codes into the station's settings. StandIns and the second useMailServer load the saved
 * settings, change their own fields and save the rest unchanged, so the shop has to exist first.
 * The dial-up managers are separate: they are installed in folders and need no settings here.
 */
#include "demo/stand_ins.h"

#include "platform/files.h"
#include "platform/mail.h"
#include "platform/paths.h"
#include "station/settings.h"

#include <QFileInfo>

namespace demo {
namespace {

authority::Options authorityOptions(const platform::Clock& clock)
{
    authority::Options options;
    options.folder = platform::stationRoot() + u"/authority"_s;
    // Reads the clock anew at each call and holds it by reference, so the clock must outlive the
    // authority.
    options.now = [&clock] {
        const DateTime now = clock.now();
        const auto offset = std::chrono::seconds(clock.utcOffset());
        return QDateTime(now.date(), now.time(), Qt::OffsetFromUTC, static_cast<int>(offset.count()));
    };
    return options;
}

/// The station validates against the same files as the authority, wherever those are today.
void linkSchemas(const QString& schemas)
{
    const QString link = platform::besideProgram(u"SCHEMA"_s);
    // Only a link is replaced. A real file or folder of that name is left alone, and creating the
    // link then fails with the exception below.
    if (QFileInfo(link).isSymLink())
        QFile::remove(link);
    // The path is made absolute because a relative target would be resolved from the link's own
    // folder.
    if (!QFile::link(QFileInfo(schemas).absoluteFilePath(), link))
        throw platform::FileError(u"Não foi possível criar o atalho "_s + link);
}

dialup_manager::Manager managerNamed(const QString& name)
{
    return dialup_manager::Manager(platform::mapPath(u"C:\\"_s + name), name + u".EXE"_s);
}

} // namespace

StandIns::StandIns(const platform::Clock& clock)
    : authority(authorityOptions(clock)), printer(servers::Device::Link::Tcp)
{
    // The user's proxy cannot reach this computer's loopback.
    qputenv("no_proxy", "localhost,127.0.0.1");
    linkSchemas(authority.options().schemaFolder);
    // Compares identity: any clock object other than the system's stops the device at the present
    // moment. The device does not follow that clock later, so a test that moves it must call
    // setDeviceClock again.
    if (&clock != &platform::systemClock())
        setDeviceClock(clock.now());

    station::ConfiguracaoPDV config = station::loadSettings().settings;
    config.PastaCertificados = authority.certificateFolder();
    config.PastaAutoridades = authority.caFolder();
    config.TabelaServicos = authority.servicesTable();
    config.PosPrinterPorta = printer.portName();
    config.PosPrinterModelo = 1;
    config.PosPrinterPaginaDeCodigo = 2;

    // Activation code and serial are read from the device itself, so that the station and the
    // device agree.
    const sat_device::Switches switches = device.switches();
    config.SATNomeDLL = sat_device::libraryPath();
    config.SATCodigoAtivacao = switches.activationCode;
    config.SATTesteSeries = switches.serial;
    config.TefBiblioteca = card_library::libraryPath();
    config.TefIdLoja = u"00000000"_s;
    config.TefIdTerminal = u"00000001"_s;
    station::saveSettings(config);
}

void StandIns::setDeviceClock(DateTime now) const
{
    device.change([now](sat_device::Switches& switches) { switches.stoppedClock = QDateTime(now.date(), now.time()); });
}

DialUpManagers::DialUpManagers(bool start)
    : managers_{managerNamed(u"TEF_DIAL"_s), managerNamed(u"TEF_DISC"_s), managerNamed(u"HIPERTEF"_s)}
{
    for (const auto& manager : managers_) {
        manager.install();
        if (start)
            manager.start();
    }
}

DialUpManagers::~DialUpManagers()
{
    // Stops all three, including those that were installed but not started.
    for (const auto& manager : managers_)
        manager.stop();
}

void useMailServer(station::ConfiguracaoPDV& config, const platform::MailAccount& server)
{
    config.EmailArquivoAutoridades = server.trustedCertificates;
    for (station::ContaEmail* account : {&config.Email, &config.EmailCertificado, &config.EmailContingencia}) {
        account->Host = server.host;
        account->Port = server.port;
        account->User = server.user;
        account->Pass = server.password;
        // The two flags exclude each other: ImplicitTls sets only this one, StartTls only the
        // next, and any other mode neither.
        account->ConexaoSegura = server.security == platform::MailSecurity::ImplicitTls;
        account->RequerAutenticacao = server.security == platform::MailSecurity::StartTls;
    }
}

void useMailServer(const platform::MailAccount& server)
{
    station::ConfiguracaoPDV config = station::loadSettings().settings;
    useMailServer(config, server);
    station::saveSettings(config);
}

} // namespace demo
