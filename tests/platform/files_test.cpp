/*
 * Checks path mapping, file writing, INI files, secrets and the syncing of folders, on real files
 * under a temporary root. The root stands in for the drives and the program's folder, so mapPath
 * and besideProgram lead into it. To see what reaches the disk, the program supplies its own
 * fsync, which notes the path and passes the call on. Only the hold test turns that record on, and
 * it empties the list between steps.
 */
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/secrets.h"
#include "support/support.h"

#include <QDateTime>

#include <dlfcn.h>
#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <mutex>

using namespace platform;

namespace {

/// What `fsync` was given, by path, once `isRecording`: from every thread, since a hold syncs its folders together.
std::atomic<bool> isRecording = false;
// Guards syncedPaths, which several threads may append to at the same time.
std::mutex syncedLock;
QStringList syncedPaths;

} // namespace

// Being defined in the program itself, this is found before the C library's function of the same
// name. It needs C linkage and a place outside the unnamed namespace, or calls from other files
// would not reach it.
extern "C" int fsync(int file)
{
    // RTLD_NEXT skips this definition; an ordinary lookup could find it again and recurse without
    // end. The static is set once, even when threads arrive together.
    static const auto next = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (isRecording) {
        const std::scoped_lock lock(syncedLock);
        syncedPaths.append(QString::fromStdString(support::fileNameOf(file)));
    }
    return next(file);
}

namespace {

struct Files : testing::Test {
    support::TemporaryRoot root;

    // Looks only at the read rights of group and others; write rights are not examined.
    static bool isOwnerOnly(const QString& path)
    {
        return !(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther));
    }
};

TEST_F(Files, DrivePathsMapUnderTheRootWhateverTheirCase)
{
    // The folders must exist first, as their real spelling decides the result: KELM\zoz\bd becomes
    // Kelm/ZOZ/BD, while Novo.txt, which does not exist, keeps the case it was given. Climbing
    // with .. stops at the root of the drive, and a path without a drive letter passes unchanged,
    // backslash included.
    makeFolder(mapPath(uR"(C:\Kelm\ZOZ\BD)"_s));
    const std::pair<QString, QString> cases[] = {
        {uR"(c:\KELM\zoz\bd\Novo.txt)"_s, root.path(u"Kelm/ZOZ/BD/Novo.txt"_s)},
        {u"C:/Kelm//ZOZ/"_s, besideProgram()},
        {uR"(C:\Kelm\..\..\..\etc)"_s, root.path(u"etc"_s)},
        {uR"(D:\..\Copias)"_s, root.path(u"drive-d/Copias"_s)},
        {u"/srv/Loja\\x"_s, u"/srv/Loja\\x"_s},
    };
    for (const auto& [path, mapped] : cases)
        EXPECT_EQ(mapPath(path), mapped);
}

TEST_F(Files, AWriteThatFailsLeavesTheOldContentAndNoLitter)
{
    const QString path = root.path(u"new/folder/venda.xml"_s);
    writeFile(path, "old");

    rlimit usual{};
    getrlimit(RLIMIT_FSIZE, &usual);
    // Only the soft limit is lowered, since an unprivileged process could not raise the hard one
    // again. At 100 bytes, the write of 1000 fails part of the way through.
    const rlimit small{100, usual.rlim_max};
    // By default this signal ends the process when the limit is passed; ignored, it lets the write
    // return an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const QString message = support::thrownMessage<FileError>([&] { writeFile(path, QByteArray(1000, 'x')); });
    setrlimit(RLIMIT_FSIZE, &usual);

    EXPECT_THAT(message, Has(path));
    EXPECT_EQ(readFile(path), "old"_ba);
    // Hidden files are listed too, because the temporary files of writeFile have names that begin
    // with a dot.
    EXPECT_EQ(QFileInfo(path).dir().entryList(QDir::Files | QDir::Hidden), QStringList{u"venda.xml"_s});
    EXPECT_THROW(writeFile(path + u"/below"_s, "x"), FileError);
}

TEST_F(Files, AMoveRefusesAnExistingTargetAndACopyKeepsItsTime)
{
    const QString a = root.path(u"a"_s), b = root.path(u"b"_s);
    writeFile(a, "a", FileAccess::OwnerOnly);
    writeFile(b, "b");
    EXPECT_THAT(support::thrownMessage([&] { moveFile(a, b); }), Has(u"já existe"_s));
    EXPECT_EQ(readFile(b), "b"_ba);

    const QDateTime earlier(QDate(2020, 1, 2), QTime(3, 4));
    QFile file(a);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly) && file.setFileTime(earlier, QFile::FileModificationTime));
    // Unlike the move, the copy replaces its target. It brings over the time and the owner-only
    // rights of the source, though b was written without asking for them.
    copyFile(a, b);
    EXPECT_EQ(readFile(b), "a"_ba);
    EXPECT_EQ(QFileInfo(b).lastModified(), earlier);
    EXPECT_TRUE(isOwnerOnly(b));
}

TEST_F(Files, IniKeepsWhatItDoesNotKnow)
{
    const QString path = root.path(u"ZOZ.INI"_s);
    // The bytes are Latin-1, not UTF-8. The literal is broken before ES because E is a hexadecimal
    // digit and would be read as part of the escape \xd5.
    writeFile(path, "; loja 1\r\n[CONFIGURA\xc7\xd5"
                    "ES]\r\nValor M\xe1ximo = 10\r\nvalor m\xe1ximo=99\r\nlixo\r\n\r\n"
                    "; caminhos\r\n[CONFIGURACOES]\r\nPasta=C:\\Kelm\\novo;a=b\r\n[sem fim\r\n=\r\n");
    IniFile ini = IniFile::load(path);
    // Names match whatever their case, accented letters included, and the first of two equal keys
    // wins. An accent still counts: CONFIGURACOES is a different section.
    EXPECT_EQ(ini.value(u"configurações"_s, u"VALOR MÁXIMO"_s), u"10"_s);
    EXPECT_EQ(ini.find(u"CONFIGURACOES"_s, u"Valor Máximo"_s), std::nullopt);

    ini.setValue(u"CONFIGURAÇÕES"_s, u"valor máximo"_s, u"20"_s);
    // The line break becomes a blank; written as it is, the rest of the value would open a section
    // [SAT] when the file is next read.
    ini.setValue(u"CONFIGURAÇÕES"_s, u"Nova"_s, u"x\n[SAT]"_s);
    ini.setValue(u"NFCe"_s, u"TimeOut"_s, u"15"_s);
    ini.save(path);
    // A changed key keeps its spelling and place, a new key follows the last key of its section,
    // and a new section goes to the end. Comments and lines that make no sense stay where they
    // were.
    EXPECT_EQ(QString::fromUtf8(readFile(path)),
              u"; loja 1\n[CONFIGURAÇÕES]\nValor Máximo=20\nvalor máximo=99\nNova=x [SAT]\nlixo\n\n; caminhos\n"
              "[CONFIGURACOES]\nPasta=C:\\Kelm\\novo;a=b\n[sem fim\n=\n\n[NFCe]\nTimeOut=15\n"_s);
    EXPECT_EQ(IniFile::load(path).value(u"CONFIGURACOES"_s, u"Pasta"_s), uR"(C:\Kelm\novo;a=b)"_s);
    EXPECT_TRUE(isOwnerOnly(path));
}

TEST_F(Files, IniIsReadWhicheverEditorLastSavedIt)
{
    const QString path = root.path(u"ZOZ.INI"_s);
    const QString marked = u"\uFEFF[Ação]\r\nNome=João\r\n"_s;
    // UTF-8 with a byte order mark, a file that mixes a UTF-8 line with a Latin-1 one, and UTF-16.
    // The second can only be read if the encoding is not settled once for the whole file.
    for (const QByteArray& bytes : {marked.toUtf8(), "[Ação]\nNome=Jo\xe3o\n"_ba,
                                    QByteArray(reinterpret_cast<const char*>(marked.utf16()), marked.size() * 2)}) {
        writeFile(path, bytes);
        EXPECT_EQ(IniFile::load(path).toText(), u"[Ação]\nNome=João\n"_s);
    }
}

TEST_F(Files, ASecretOpensOnlyUnalteredAndOnItsOwnStation)
{
    const QString stored = protectSecret(u"senha ç"_s);
    // Equal secrets are stored differently each time, so stored texts cannot be compared to find
    // equal passwords.
    EXPECT_NE(stored, protectSecret(u"senha ç"_s));
    EXPECT_EQ(revealSecret(stored), u"senha ç"_s);
    // Text that protectSecret did not produce comes back as it is, so a value typed by hand still
    // works.
    EXPECT_EQ(revealSecret(u"typed in"_s), u"typed in"_s);
    EXPECT_TRUE(isOwnerOnly(besideProgram(u"ESTACAO.KEY"_s)));

    QString altered = stored;
    altered[20] = altered[20] == u'A' ? u'B' : u'A';
    EXPECT_THROW(revealSecret(altered), SecretError);
    EXPECT_THROW(revealSecret(stored.left(12)), SecretError);

    // The newer root takes over as the current one and has no key yet. The secret is tried there
    // before and after protectSecret has made another key.
    const support::TemporaryRoot otherStation;
    EXPECT_THROW(revealSecret(stored), SecretError);
    protectSecret(u"x"_s);
    EXPECT_THROW(revealSecret(stored), SecretError);

    // A key file of the wrong length must not block new secrets for good.
    writeFile(besideProgram(u"ESTACAO.KEY"_s), "cut short");
    EXPECT_EQ(revealSecret(protectSecret(u"typed again"_s)), u"typed again"_s);
}

TEST(Secrets, PasswordHashesAreSaltedAndMalformedOnesMatchNothing)
{
    const QString hash = hashPassword(u"1234"_s);
    EXPECT_NE(hash, hashPassword(u"1234"_s));
    EXPECT_TRUE(matchesPasswordHash(u"1234"_s, hash));
    EXPECT_FALSE(matchesPasswordHash(u"12345"_s, hash));
    // The third text has its first three fields intact and the last one empty. A comparison over
    // the length of the stored field would compare nothing and accept any password.
    for (const QString& malformed : {u""_s, u"1234"_s, hash.section(u':', 0, 2) + u':', u"a:2000000000:YQ==:"_s})
        EXPECT_FALSE(matchesPasswordHash(u"1234"_s, malformed)) << malformed;
}

TEST_F(Files, WhatIsCreatedUnderOwnerOnlyCreationIsTheOwnersFromItsFirstByte)
{
    // Uses a plain QFile, so that the rights come from the process's mask alone and not from
    // writeFile. They are read while the file is still open and empty.
    const auto created = [&](const QString& name) {
        const QString path = root.path(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther);
    };
    {
        const OwnerOnlyCreation ownerOnly;
        EXPECT_EQ(created(u"during"_s), QFileDevice::Permissions());
    }
    EXPECT_NE(created(u"after"_s), QFileDevice::Permissions()) << "the usual mask is back";
}

TEST_F(Files, AHoldSyncsEachFileAtOnceAndEachFolderOnceAtItsEnd)
{
    const QString sent = root.path(u"ENVIO"_s), kept = root.path(u"RETORNO"_s);
    makeFolder(sent);
    makeFolder(kept);
    // Takes the paths noted so far and empties the list, so each check sees only its own step.
    // Sorting is needed because the folders are synced in no fixed order.
    const auto synced = [] {
        const std::scoped_lock lock(syncedLock);
        QStringList paths = std::exchange(syncedPaths, {});
        paths.sort();
        return paths;
    };
    // A file is synced under its temporary name, before it is renamed to its target; a folder's
    // path lacks that mark.
    const auto temporaryFiles = [](const QStringList& paths) {
        return std::ranges::count_if(paths, [](const QString& path) { return path.contains(u"/.zoz-"_s); });
    };
    isRecording = true;
    {
        HeldFolderSyncs held;
        writeFile(sent + u"/pedido.xml"_s, "a");
        writeFile(kept + u"/nota.xml"_s, "b");
        {
            // The end of an inner hold must leave its folders to the outer one, so RETORNO is
            // still missing from the list below.
            const HeldFolderSyncs nested;
            writeFile(kept + u"/nota.xml"_s, "c");
        }
        writeFile(sent + u"/resposta.xml"_s, "d");
        const QStringList whileHeld = synced();
        // Four writes give four file syncs. The second check, on the total, shows that no folder
        // was among them.
        EXPECT_EQ(temporaryFiles(whileHeld), 4);
        EXPECT_EQ(whileHeld.size(), 4) << whileHeld.join(u' ').toStdString();

        held.sync();
        // Each folder took two writes but is synced once.
        EXPECT_EQ(synced(), (QStringList{sent, kept}));
        writeFile(sent + u"/depois.xml"_s, "e");
        EXPECT_EQ(synced().size(), 2) << "after the hold's sync, a folder is synced with its file";
    }
    EXPECT_EQ(synced(), QStringList()) << "nothing was left for the end";
    {
        const HeldFolderSyncs held;
        writeFile(kept + u"/nota.xml"_s, "f");
    }
    EXPECT_EQ(synced().size(), 2) << "the end syncs what is still held";
    isRecording = false;
    EXPECT_EQ(readFile(kept + u"/nota.xml"_s), "f"_ba);

    const QString gone = root.path(u"apagada"_s);
    // The folder vanishes while its sync is pending, so the exception comes from the hold's
    // destructor. That destructor has to be declared as able to throw, or the program would end
    // there.
    EXPECT_THROW(
        {
            const HeldFolderSyncs held;
            writeFile(gone + u"/nota.xml"_s, "g");
            QDir(gone).removeRecursively();
        },
        FileError)
        << "a folder that cannot be synced is told of";
}

} // namespace
