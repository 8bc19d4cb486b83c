/*
 * Checks a message, builds its headers and MIME body, and hands it to libcurl to be sent over
 * SMTP. sendMail runs the whole path: addressesIn splits and checks the sender and recipients,
 * headersOf and bodyOf build the content, and useAccount sets server, encryption and login before
 * curl_easy_perform does the transfer. Input that fails a check throws MailError before a
 * connection is opened. libcurl keeps pointers to the lists, the body and the error buffer, so
 * they must live until the transfer is over.
 */
#include "platform/mail.h"

#include "platform/curl.h"
#include "platform/text.h"

#include <QDateTime>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

namespace platform {
namespace {

void requireOneLine(const QString& text, QStringView what)
{
    // A line break inside a value would end the header and let the rest pass as another one.
    if (text.contains(u'\r') || text.contains(u'\n'))
        throw MailError(u"O %1 do e-mail não pode conter quebra de linha."_s.arg(what));
}

QByteArrayList addressesIn(const QStringList& entries)
{
    static const QRegularExpression separator(u"[;,]"_s);
    static const QRegularExpression wellFormed(uR"(^[^\x00-\x20<>@]+@[^\x00-\x20<>@]+$)"_s);
    QByteArrayList addresses;
    for (const QString& entry : entries) {
        requireOneLine(entry, u"endereço");
        for (const QString& part : entry.split(separator)) {
            // Skips what a doubled or trailing separator leaves behind.
            if (isBlank(part))
                continue;
            // Just bare addresses pass; a name with the address in angle brackets is refused, as
            // the brackets are added below.
            if (!wellFormed.match(part.trimmed()).hasMatch())
                throw MailError(u"Endereço de e-mail inválido: "_s + part.trimmed());
            addresses += '<' + part.trimmed().toUtf8() + '>';
        }
    }
    return addresses;
}

/// RFC 2047 words, short enough for their line and never splitting a character.
QByteArray encodedWords(const QString& text)
{
    // Eleven characters take at most 44 bytes in UTF-8, which Base64 makes 60; with the 12 of the
    // frame that is 72, under the 75 that RFC 2047 allows. Twelve characters could reach 76.
    constexpr qsizetype charactersPerWord = 11;
    const QList<uint> characters = text.toUcs4();
    QByteArrayList words;
    for (qsizetype start = 0; start < characters.size(); start += charactersPerWord) {
        const QString piece = QString::fromUcs4(reinterpret_cast<const char32_t*>(&characters[start]),
                                                std::min(charactersPerWord, characters.size() - start));
        words += "=?UTF-8?B?" + piece.toUtf8().toBase64() + "?=";
    }
    return words.join("\r\n ");
}

/// A quoted string where that is enough, since readers disagree on the blanks between encoded words in a name.
QByteArray displayName(QString name)
{
    if (std::ranges::any_of(name, [](QChar c) { return c < u' ' || c > u'~'; }))
        return "=?UTF-8?B?" + name.toUtf8().toBase64() + "?=";
    // The backslashes go first, or those put before the quotes would be doubled in turn.
    return '"' + name.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s).toLatin1() + '"';
}

QByteArrayList headersOf(const MailMessage& message, const QByteArray& sender)
{
    requireOneLine(message.subject, u"assunto");
    requireOneLine(message.fromName, u"remetente");
    // The sender is already in angle brackets, so the part from its @ onwards also closes the
    // Message-ID.
    QByteArrayList headers = {
        "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1(),
        "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::Id128) + sender.mid(sender.indexOf('@')),
        "From: " + displayName(message.fromName) + ' ' + sender,
        "Subject: " + encodedWords(message.subject),
    };
    // Bcc gets no header, or the other recipients would see it; sendMail adds those addresses to
    // the envelope alone.
    for (const auto& [name, entries] :
         {std::pair("To: ", message.to), {"Cc: ", message.cc}, {"Reply-To: ", message.replyTo}}) {
        if (const auto addresses = addressesIn(entries); !addresses.isEmpty())
            headers += name + addresses.join(",\r\n ");
    }
    return headers;
}

curl_mimepart* addPart(curl_mime* mime, const QByteArray& type, const QByteArray& content)
{
    curl_mimepart* part = curl_mime_addpart(mime);
    // libcurl copies content and type, so the callers may pass temporaries.
    curl_mime_data(part, content.constData(), content.size());
    curl_mime_type(part, type.constData());
    curl_mime_encoder(part, "base64");
    return part;
}

curl::Mime bodyOf(const MailMessage& message, CURL* handle)
{
    curl::Mime body(curl_mime_init(handle));
    curl_mime* texts = body.get();
    if (!message.html.isEmpty()) {
        texts = curl_mime_init(handle);
        curl_mimepart* alternatives = curl_mime_addpart(body.get());
        // From here on the inner part belongs to body and is freed with it.
        curl_mime_subparts(alternatives, texts);
        curl_mime_type(alternatives, "multipart/alternative");
    }
    // Plain text precedes HTML because a reader takes the last alternative that it can show.
    addPart(texts, "text/plain; charset=UTF-8", message.text.toUtf8());
    if (!message.html.isEmpty())
        addPart(texts, "text/html; charset=UTF-8", message.html.toUtf8());
    for (const MailAttachment& attachment : message.attachments) {
        // The extension decides, not the content; an unknown one gives application/octet-stream.
        const auto type = QMimeDatabase().mimeTypeForFile(attachment.name, QMimeDatabase::MatchExtension);
        curl_mime_filename(addPart(body.get(), type.name().toLatin1(), attachment.content),
                           attachment.name.toUtf8().constData());
    }
    return body;
}

void useAccount(CURL* handle, const MailAccount& account)
{
    const bool implicitTls = account.security == MailSecurity::ImplicitTls;
    const int usualPort = implicitTls ? 465 : account.security == MailSecurity::StartTls ? 587 : 25;
    QUrl url;
    url.setScheme(implicitTls ? u"smtps"_s : u"smtp"_s);
    url.setHost(account.host.trimmed());
    url.setPort(account.port != 0 ? account.port : usualPort);
    // QUrl turns a port outside its range, such as 70000, into -1, and a host with characters that
    // do not belong there into an invalid URL.
    if (!url.isValid() || url.host().isEmpty() || url.port() < 0)
        throw MailError(u"Servidor ou porta de e-mail inválido: %1"_s.arg(account.host));

    curl_easy_setopt(handle, CURLOPT_URL, url.toEncoded().constData());
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, long(account.timeout.count()));
    // CURLUSESSL_ALL makes the transfer fail when the server offers no encryption, rather than go
    // on in plain text.
    curl_easy_setopt(handle, CURLOPT_USE_SSL,
                     long(account.security == MailSecurity::None ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    if (!account.trustedCertificates.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, account.trustedCertificates.toUtf8().constData());
    if (!account.user.isEmpty()) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, account.user.toUtf8().constData());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, account.password.toUtf8().constData());
    }
}

QString reasonFor(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
        return u"o servidor não responde"_s;
    case CURLE_PEER_FAILED_VERIFICATION:
        return u"o certificado do servidor não é confiável"_s;
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
        return u"o servidor não aceitou a conexão segura"_s;
    case CURLE_LOGIN_DENIED:
        return u"usuário ou senha recusados"_s;
    default:
        return u"o servidor recusou a mensagem"_s;
    }
}

} // namespace

void sendMail(const MailAccount& account, const MailMessage& message)
{
    const QByteArrayList senders = addressesIn({message.from});
    const QByteArrayList recipients = addressesIn(message.to + message.cc + message.bcc);
    // Two addresses in the from field end here too, as well as none.
    if (senders.size() != 1)
        throw MailError(u"O remetente do e-mail deve ser informado."_s);
    if (recipients.isEmpty())
        throw MailError(u"O destinatário do e-mail deve ser informado."_s);

    const curl::List headers = curl::makeList(headersOf(message, senders.first()));
    const curl::List envelope = curl::makeList(recipients);
    char details[CURL_ERROR_SIZE] = "";
    // Locals go in reverse order: the body is freed before its handle, and the handle before the
    // lists and the buffer that it points to.
    const curl::Handle handle = curl::makeHandle();
    const curl::Mime body = bodyOf(message, handle.get());
    useAccount(handle.get(), account);
    curl_easy_setopt(handle.get(), CURLOPT_ERRORBUFFER, details);
    curl_easy_setopt(handle.get(), CURLOPT_MAIL_FROM, senders.first().constData());
    curl_easy_setopt(handle.get(), CURLOPT_MAIL_RCPT, envelope.get());
    curl_easy_setopt(handle.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle.get(), CURLOPT_MIMEPOST, body.get());
    // When libcurl leaves details empty, its general text for the code takes the place.
    if (const CURLcode code = curl_easy_perform(handle.get()); code != CURLE_OK) {
        throw MailError(u"Não foi possível enviar o e-mail: %1 (%2)."_s.arg(
            reasonFor(code), QString::fromUtf8(*details ? details : curl_easy_strerror(code))));
    }
}

} // namespace platform
