/*
 * Runs a Python mail server as a child process and turns the records it writes back into
 * MailMessage values. The constructor makes the certificate, unpacks the script from the
 * resources, starts it and learns its port from its first output. The temporary folder is the
 * meeting point: the certificate and key go in for the script, and received() reads the script's
 * record file from it at each call.
 */
#include "servers/mail_server.h"

#include "platform/files.h"
#include "platform/process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace servers {

using namespace platform;

namespace {

// Makes a self-signed pair, so the certificate is its own authority and a client can be given that
// same file to trust. -nodes leaves the key without a passphrase, which nobody would be there to
// type; the alternative name carries the address that clients compare with the host.
void makeCertificate(const QString& certificate, const QString& key)
{
    // Split at each space, so no argument in this text may contain one; the two paths are added
    // afterwards and may.
    QStringList arguments = u"req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj /CN=127.0.0.1 "
                            "-addext subjectAltName=IP:127.0.0.1"_s.split(u' ');
    const auto result = runProcess(u"openssl"_s, arguments << u"-out"_s << certificate << u"-keyout"_s << key);
    if (result.exitCode != 0)
        throw Error(u"could not make the mail server's certificate: "_s + QString::fromUtf8(result.errors));
}

// A key that the record lacks gives an empty string or list, not an error. The values are given by
// position, so their order must follow MailMessage's fields.
MailMessage messageFrom(const QJsonObject& record)
{
    const auto text = [&](QStringView key) { return record[key].toString(); };
    const auto list = [&](QStringView key) { return record[key].toVariant().toStringList(); };
    MailMessage message{text(u"from"),    text(u"fromName"), list(u"to"),   list(u"cc"),  list(u"bcc"),
                        list(u"replyTo"), text(u"subject"),  text(u"text"), text(u"html")};
    for (const QJsonValue attachment : record[u"attachments"].toArray()) {
        message.attachments.push_back(
            {attachment[u"name"].toString(), QByteArray::fromBase64(attachment[u"content"].toString().toLatin1())});
    }
    return message;
}

} // namespace

// The account's certificate path is built from folder_, which therefore has to be declared before
// account_. The port is filled in last, once the script has told it.
MailServer::MailServer(MailSecurity security)
    : account_{.host = u"127.0.0.1"_s,
               .user = u"caixa@loja.example"_s,
               .password = QUuid::createUuid().toString(QUuid::Id128),
               .security = security,
               .trustedCertificates = folder_.filePath(u"certificate.pem"_s)}
{
    makeCertificate(account_.trustedCertificates, folder_.filePath(u"key.pem"_s));
    const QString script = folder_.filePath(u"server.py"_s);
    QFile::copy(u":/servers/mail_server.py"_s, script);
    // Indexed by the value of MailSecurity, so the order must match its enumerators: a value of 1
    // picks "starttls".
    const QStringList modes = {u"none"_s, u"starttls"_s, u"tls"_s};
    // Debian's own interpreter, which is the one that has Debian's aiosmtpd.
    process_.start(u"/usr/bin/python3"_s,
                   {script, folder_.path(), modes[static_cast<int>(security)], account_.user, account_.password});
    // The script's first output is its port, as in "40125" and a line end, so having something to
    // read also means that it is up. The wait fails as well if the script exits first.
    if (!process_.waitForReadyRead(60'000))
        throw Error(u"the mail server did not start: "_s + QString::fromUtf8(process_.readAllStandardError()));
    account_.port = process_.readAll().trimmed().toInt();
}

MailServer::~MailServer()
{
    process_.kill();
    process_.waitForFinished();
}

std::vector<MailMessage> MailServer::received() const
{
    const QString path = folder_.filePath(u"received.jsonl"_s);
    std::vector<MailMessage> messages;
    if (QFile::exists(path)) {
        // Each line is one message. Trimming drops the last line end, which would otherwise split
        // off an empty line and add a blank message.
        for (const QByteArray& line : readFile(path).trimmed().split('\n'))
            messages.push_back(messageFrom(QJsonDocument::fromJson(line).object()));
    }
    return messages;
}

} // namespace servers
