/*
 * Creates the demo shop under the station's root, preferably by copying a ready template and
 * otherwise by building the databases from nothing. createShop first obtains the data, then
 * applies what the options change in it, saves the settings and writes the marker. A template
 * carries the same marker and also the day of its pre-sales, so that a copy made on a later day
 * can be brought up to date. The databases are always built with default options; differences are
 * written over them afterwards.
 */
#include "demo/shop.h"

#include "back_office/back_office.h"
#include "data/schema/pre_sales.h"
#include "data/schema/upgrade.h"
#include "data/tdmxml.h"
#include "demo/rows.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "station/settings.h"
#include "station/start.h"

#include <QDirIterator>

namespace demo {
namespace {

using platform::firebird::Address;

// Must stay above largeTemplate, which is built from it: constants of one source file are
// initialised in the order they are written.
const QString smallTemplate = QString::fromUtf8(ZOZ_DEMO_TEMPLATE);
/// Made when first asked for. It lies inside the other, so the build discards it whenever the code has changed.
const QString largeTemplate = smallTemplate + u"/large"_s;

/// Names the computer that the shop has as its register. It is written last.
QString markerIn(const QString& root)
{
    return root + u"/loja-de-demonstracao.txt"_s;
}

/// The day of the demo's pre-sales in a template, which the lookup offers only on that day and the next.
QString preSalesDayIn(const QString& root)
{
    return root + u"/pre-sales-day.txt"_s;
}

// The exact bytes stored in the day file, which copyTemplate compares as they are.
QByteArray today()
{
    return QDate::currentDate().toString(Qt::ISODate).toUtf8();
}

void mark(const QString& root)
{
    platform::writeFile(markerIn(root), station::computerName().toUtf8());
}

// The marker goes last because copyTemplate looks for it first: a template interrupted before this
// point has none and is not used.
void markTemplate(const QString& folder)
{
    platform::writeFile(preSalesDayIn(folder), today());
    mark(folder);
}

// Without a server the path is passed on unmapped. With one, the result is the server, a colon and
// the mapped path, since the server opens the file by its real location.
QString databaseSetting(const QString& server, const QString& path)
{
    return server.isEmpty() ? path : server + u':' + platform::mapPath(path);
}

QString databaseSetting(const ShopOptions& options, const QString& path)
{
    return databaseSetting(options.server, path);
}

// True when the databases of the small template already fit the options. The fields sat and
// cardLibrary are left out because they reach only the settings, and centralServer because it
// counts only with centralApart. A new option that alters the databases has to be tested here, or
// applyOptions will skip it.
bool isPlain(const ShopOptions& options)
{
    return options.taxRegime == ShopOptions().taxRegime && options.server.isEmpty() && !options.centralApart &&
           options.backOfficeServer.isEmpty() && options.generatedProducts == 0 && options.generatedCustomers == 0;
}

/// Runs `write` on the shop's database, then brings the local tables level with it.
void writeMasters(const ShopOptions& options, const std::function<void(data::Transaction&)>& write)
{
    const data::StationValues values{.database = databaseSetting(options, bancoLocal),
                                     .login = options.login,
                                     .company = empresa,
                                     .establishment = estabelecimento};
    // Gathers what the data module would show to a user, so that it ends up in the exception's
    // text.
    QStringList failures;
    data::TDM dm({.station = [&] { return values; },
                  .show = [&](const QString& text, const QString& details) { failures << text << details; }});
    dm.write(write);
    // The masters have to be written before this call, which brings the local tables level with
    // them. Any message shown counts as a failure, even when the connection is reported as online.
    if (data::TDMXML(dm).VerificaConexao() != data::Connectivity::Online || !failures.isEmpty())
        throw platform::Error(u"Não foi possível gerar as tabelas locais. "_s + failures.join(u' '));
}

// Builds both databases with the default options, whatever shop was asked for, so the result can
// serve as a template. The pre-sales go into the station's own database, which also acts as the
// central one unless centralApart is set.
void createDatabases()
{
    const ShopOptions embedded;
    for (const QString& path : {bancoLocal, bancoRetaguarda})
        platform::makeFolder(QFileInfo(platform::mapPath(path)).path());

    back_office::createDatabase(Address::parse(bancoRetaguarda), embedded.login);
    data::Database backOffice;
    auto transaction = backOffice.begin(bancoRetaguarda, embedded.login, platform::firebird::Access::ReadWrite);
    insertBackOffice(transaction);
    insertComandas(transaction, DateTime(QDate::currentDate()));
    transaction.commit();

    data::createDatabase(Address::parse(bancoLocal), embedded.login);
    writeMasters(embedded, [](data::Transaction& database) {
        insertShop(database);
        insertPeople(database);
        insertCatalogue(database);
        insertPreSales(database, DateTime(QDate::currentDate()));
    });
}

// Copies only the files below Kelm, with their relative paths. The marker and the day file lie
// outside it, so a copy does not count as finished until it is marked itself. QFile::copy does not
// overwrite, so a file already in the target makes this throw.
void copyData(const QDir& source, const QDir& root)
{
    for (QDirIterator files(source.filePath(u"Kelm"_s), QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        const QString copy = root.filePath(source.relativeFilePath(files.next()));
        // Not synced, unlike `platform::copyFile`: hundreds of tests do this, and none outlives a power cut.
        if (!root.mkpath(QFileInfo(copy).path()) || !QFile::copy(files.filePath(), copy))
            throw platform::FileError(u"Não foi possível criar o arquivo "_s + copy);
    }
}

/// A shop made from a template of another day has the demo's pre-sales of its own day.
void bringPreSalesToToday()
{
    const DateTime day = DateTime(QDate::currentDate()).dateOnly();
    data::Database database;
    auto central = database.begin(bancoLocal, ShopOptions().login, platform::firebird::Access::ReadWrite);
    // The empty conditions reach every row, and all three tables change in one transaction because
    // items and grids repeat the date of their header.
    central.update<data::PreVenda>({}, {PRE_DT_EMISSAO.to(day)});
    central.update<data::ItemPreVenda>({}, {ITP_DT_EMISSAO.to(day)});
    central.update<data::GradeItemPreVenda>({}, {GIP_DT_EMISSAO.to(day)});
    central.commit();
}

/// False when there is none, or it was made on another computer.
bool copyTemplate(const QString& folder)
{
    const QString marker = markerIn(folder);
    if (!QFileInfo::exists(marker) || platform::readFile(marker) != station::computerName().toUtf8())
        return false;
    copyData(folder, platform::stationRoot());
    // The template keeps its old date; only the copy is changed.
    const QString day = preSalesDayIn(folder);
    if (!QFileInfo::exists(day) || platform::readFile(day) != today())
        bringPreSalesToToday();
    return true;
}

// Clears the folder first, both because copyData cannot overwrite and so that an old marker is
// gone while the files are being replaced.
void keepAsTemplate(const QString& folder)
{
    QDir(folder).removeRecursively();
    copyData(platform::stationRoot(), folder);
    markTemplate(folder);
}

void applyOptions(const ShopOptions& options)
{
    if (isPlain(options))
        return;
    // A copy of the station's database, pre-sales and all, made while nothing has it open.
    if (options.centralApart)
        platform::copyFile(platform::mapPath(bancoLocal), platform::mapPath(bancoCentral));
    // Comes after the copy, so the generated rows and the new paths go into the station's database
    // and not into the separate central one.
    writeMasters(options, [&](data::Transaction& database) {
        const DatabaseSettings settings = databaseSettings(options);
        database.update<data::Estabelecimento>({}, {ESR_CREGTRIB.to(QString::number(options.taxRegime))});
        database.update<data::Empresa>({}, {EMP_CAMINHO_BD_PDV_CENTRALIZADO.to(settings.central),
                                            EMP_CAMINHO_BD_RETAGUARDA.to(settings.backOffice)});
        insertGeneratedProducts(database, options.generatedProducts);
        insertGeneratedCustomers(database, options.generatedCustomers);
    });
}

void createData(const ShopOptions& options)
{
    const bool isLarge = options.generatedProducts == largeShop.generatedProducts &&
                         options.generatedCustomers == largeShop.generatedCustomers &&
                         options.taxRegime == largeShop.taxRegime && options.server.isEmpty();
    if (isLarge && copyTemplate(largeTemplate))
        return;
    // Without a usable small template the databases are made on the spot, which gives the same
    // starting point for the options.
    if (!copyTemplate(smallTemplate))
        createDatabases();
    applyOptions(options);
    // Kept only after the options are applied, so that the generated rows are part of the
    // template.
    if (isLarge)
        keepAsTemplate(largeTemplate);
}

// Only fills the structure; createShop saves it. Mail hosts and logins, the printer and the
// certificate folders are left for useMailServer and StandIns to set later.
station::ConfiguracaoPDV settingsFor(const ShopOptions& options)
{
    station::ConfiguracaoPDV config;
    config.CaminhoBanco = databaseSetting(options, bancoLocal);
    config.UsuarioBanco = options.login.user;
    config.SenhaBanco = options.login.password;
    config.CodigoEmpresa = QString::number(empresa);
    config.CodigoEstabelecimento = estabelecimento;
    config.TokenLauncher = tokenLauncher;
    config.SAT = options.sat;
    config.TefDLL = options.cardLibrary;
    config.Ambiente = config.homologacao;
    config.EmitCNPJ = cnpj;
    config.EmitIE = inscricaoEstadual;
    config.SwHCNPJ = config.SATTesteSwHCNPJ;
    config.SwHAssinatura = config.SATTesteAssinatura;
    config.UsarFortes = false;
    config.ValeFrete = false;
    // How full the disk of a developer's machine is says nothing about the program.
    config.VerificarEspacoLivre = false;
    for (station::ContaEmail* account : {&config.Email, &config.EmailCertificado, &config.EmailContingencia}) {
        account->User = u"caixa@boacompra.example"_s;
        account->CopiaOculta = u"gerencia@boacompra.example"_s;
    }
    return config;
}

} // namespace

// A database uses its own server if one is named, otherwise the general one, otherwise the
// embedded engine. When centralApart is false, the central setting equals the station's and
// centralServer is ignored.
DatabaseSettings databaseSettings(const ShopOptions& options)
{
    const auto serverOf = [&](const QString& own) { return own.isEmpty() ? options.server : own; };
    return {.station = databaseSetting(options, bancoLocal),
            .central = options.centralApart ? databaseSetting(serverOf(options.centralServer), bancoCentral)
                                            : databaseSetting(options, bancoLocal),
            .backOffice = databaseSetting(serverOf(options.backOfficeServer), bancoRetaguarda)};
}

void createShop(const ShopOptions& options)
{
    // Checked before anything is written, so a refused root stays as it was.
    if (QFileInfo::exists(platform::besideProgram()))
        throw platform::Error(u"Já existe uma estação em %1. Escolha outra pasta."_s.arg(platform::stationRoot()));
    createData(options);
    station::saveSettings(settingsFor(options));
    // Written last, so a creation that failed midway is not taken for a demo shop by isDemoRoot.
    mark(platform::stationRoot());
}

bool isDemoRoot()
{
    return QFileInfo::exists(markerIn(platform::stationRoot()));
}

// Makes no settings file, as createShop writes one for each shop from its options.
void createTemplate()
{
    createDatabases();
    markTemplate(platform::stationRoot());
}

} // namespace demo
