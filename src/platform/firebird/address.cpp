#include "platform/firebird/address.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QDir>
#include <QHostAddress>
#include <QSysInfo>

#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <mutex>

namespace platform::firebird {
namespace {

const QString installedEngine = u"/usr/lib/" ZOZ_LIBRARY_ARCHITECTURE "/firebird/3.0"_s;

void copyIfChanged(const QFileInfo& source, const QString& target)
{
    const QFileInfo original(source.canonicalFilePath());
    if (QFileInfo(target).lastModified() != original.lastModified())
        copyFile(original.filePath(), target);
}

/// Our file names are UTF-8. The engine converts them to the environment's character set, and would refuse every accent
/// where no locale is set.
void keepFileNamesInUtf8()
{
    if (std::setlocale(LC_CTYPE, "") && qstrcmp(nl_langinfo(CODESET), "UTF-8") == 0)
        return;
    qputenv("LC_ALL", "C.UTF-8");
    std::setlocale(LC_CTYPE, "");
}

void useOwnHome()
{
    // In the classic mode each attachment locks pages and not the file, so processes can share a database.
    const QString root = stationRoot();
    const QString home = root + u"/firebird"_s;
    makeEngineHome(home, u"ServerMode = Classic\n"_s);
    const QString lock = memoryLockFolder(root);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lock.isEmpty() ? home + u"/lock"_s : lock));
    qputenv("FIREBIRD", QFile::encodeName(home));
}

void endOnSignal(int signal, siginfo_t*, void*)
{
    std::_Exit(128 + signal);
}

/// The client library takes SIGTERM and SIGINT at the first attachment and hands them to a thread of its own, which
/// would leave the program running without a database; and a signal that comes while it starts that thread is lost, so
/// that the program no longer ends on any. A handler that it finds in place it calls from its own, and leaves the
/// signal to it: so the program ends on the signal as it would without the library. One that is ignored stays so.
void endOnSignals()
{
    struct sigaction action {};
    action.sa_sigaction = endOnSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT}) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
            !(current.sa_flags & SA_SIGINFO))
            ::sigaction(signal, &action, nullptr);
    }
}

/// The start of every name that `memoryLockFolder` gives, after its memory's folder.
const QString lockFolderPrefix = u"/zoz-firebird-"_s;

} // namespace

QString memoryLockFolder(const QString& root, const QString& memory)
{
    struct stat station {};
    if (::stat(QFile::encodeName(root).constData(), &station) != 0 || !S_ISDIR(station.st_mode))
        return {};
    // The device and the inode, because every spelling of the root must find the same lock table.
    const QString folder = memory + lockFolderPrefix +
                           u"%1-%2"_s.arg(qulonglong(station.st_dev), 0, 16).arg(qulonglong(station.st_ino), 0, 16);
    const QByteArray name = QFile::encodeName(folder);
    mode_t rights = station.st_mode & 0777;
    if (::mkdir(name.constData(), 0700) == 0) {
        // Without the root's group, only its owner may share it.
        if (::chown(name.constData(), station.st_uid, station.st_gid) != 0)
            rights &= 0700;
        ::chmod(name.constData(), rights);
    } else if (errno != EEXIST) {
        return {};
    }
    // Anyone may make a name there: a link, or a folder of another user's, would hand our lock table to them.
    struct stat found {};
    const bool isOurs = ::lstat(name.constData(), &found) == 0 && S_ISDIR(found.st_mode) &&
                        found.st_uid == station.st_uid && (found.st_mode & 0777 & ~mode_t(station.st_mode)) == 0;
    return isOurs ? folder : QString();
}

void removeMemoryLockFolder()
{
    if (const QString lock = qEnvironmentVariable("FIREBIRD_LOCK"); lock.startsWith(lockMemory + lockFolderPrefix))
        QDir(lock).removeRecursively();
}

Address Address::parse(const QString& setting)
{
    const QString text = setting.trimmed();
    // An IPv6 address comes in brackets, with colons of its own.
    const auto colon = text.indexOf(u':', text.startsWith(u'[') ? text.indexOf(u']') : 0);
    Address address{{}, text};
    if (colon > 0 && !text.startsWith(u'/') && !isDrivePath(text))
        address = {text.left(colon), text.mid(colon + 1)};
    if (address.isOnThisMachine())
        address.path = mapPath(address.path);
    return address;
}

bool Address::isOnThisMachine() const
{
    const QString host = server.section(u'/', 0, 0).remove(u'[').remove(u']');
    return isEmbedded() || equalsIgnoringCase(host, u"localhost") || QHostAddress(host).isLoopback() ||
           equalsIgnoringCase(host, QSysInfo::machineHostName());
}

QString Address::toText() const
{
    return isEmbedded() ? path : server + u':' + path;
}

void prepareEngine()
{
    static std::once_flag prepared;
    std::call_once(prepared, [] {
        keepFileNamesInUtf8();
        if (!qEnvironmentVariableIsSet("FIREBIRD"))
            useOwnHome();
        endOnSignals();
    });
}

void makeEngineHome(const QString& folder, const QString& settings)
{
    makeFolder(folder + u"/lock"_s);
    const QString settingsFile = folder + u"/firebird.conf"_s;
    if (!QFileInfo::exists(settingsFile) || readFile(settingsFile) != settings.toUtf8())
        writeFile(settingsFile, settings.toUtf8());

    for (const QString& name : {u"/plugins"_s, u"/plugins.conf"_s, u"/firebird.msg"_s}) {
        if (!QFile::link(installedEngine + name, folder + name) && !QFileInfo(folder + name).isSymLink())
            throw FileError(u"Não foi possível criar o atalho \"%1\"."_s.arg(folder + name));
    }
    // Through a link, the engine does not find its character sets.
    for (const QFileInfo& file : QDir(installedEngine + u"/intl"_s).entryInfoList(QDir::Files))
        copyIfChanged(file, folder + u"/intl/"_s + file.fileName());
}

} // namespace platform::firebird
