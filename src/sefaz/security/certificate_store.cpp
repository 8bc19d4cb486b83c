/*
 * Finds certificates among the PFX files of a folder and on the tokens, either to list them or to
 * pick one by serial number. Both public functions read the whole folder first through readFolder,
 * which notes a file that fails and goes on with the next. The notes end up in the list or in the
 * error of a failed search.
 */
#include "sefaz/security/certificate_store.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "sefaz/security/tokens.h"

namespace sefaz {
namespace {

struct Folder {
    std::vector<Certificate> certificates;
    QStringList unopened;
    bool refusedPassword = false;
};

Certificate openFile(const QString& path, const QString& password)
{
    const QByteArray pfx = platform::readFile(path);
    try {
        return Certificate::fromPfx(pfx, password);
    } catch (const WrongPassword&) {
        // The file may have no password although one is configured. If the empty one fails as
        // well, that second error is what the caller sees.
        return Certificate::fromPfx(pfx, {});
    }
}

Folder readFolder(const QString& path, const QString& password)
{
    Folder folder;
    for (const QFileInfo& file : QDir(platform::mapPath(path)).entryInfoList({u"*.pfx"_s, u"*.p12"_s}, QDir::Files)) {
        try {
            folder.certificates.push_back(openFile(file.filePath(), password));
        } catch (const platform::Error& error) {
            folder.unopened << file.fileName() + u": "_s + error.message();
            // Remembered apart from the texts, because it decides the type of the exception
            // findCertificate throws.
            folder.refusedPassword |= dynamic_cast<const WrongPassword*>(&error) != nullptr;
        }
    }
    return folder;
}

} // namespace

TListaCertificados LerCertificadosStore(const CertificateStore& store, const QString& password,
                                        const platform::Clock& clock)
{
    const Folder folder = readFolder(store.folder, password);
    TListaCertificados list{.unopened = folder.unopened};
    // Files come before tokens in the list, the same order findCertificate searches in.
    for (const auto& certificates : {folder.certificates, tokenCertificates(store.tokenModule)}) {
        for (const Certificate& certificate : certificates)
            list.Items.push_back(certificate.describe(clock.utcOffset()));
    }
    return list;
}

Certificate findCertificate(const CertificateStore& store, const QString& serial, const QString& password)
{
    const Folder folder = readFolder(store.folder, password);
    for (const Certificate& certificate : folder.certificates) {
        // The first match wins, so a token is not opened when a file already has the serial.
        if (certificate.hasSerial(serial))
            return certificate;
    }
    if (auto certificate = openTokenCertificate(store.tokenModule, serial, password))
        return std::move(*certificate);

    const QStringList lines{u"Certificado Série: "_s + quoted(serial) + u", não encontrado!"_s,
                            u"Pasta de certificados: "_s + platform::mapPath(store.folder)};
    const QString message = (lines + folder.unopened).join(lineBreak);
    if (folder.refusedPassword)
        throw WrongPassword(message);
    throw CertificateError(message);
}

} // namespace sefaz
