/*
 * Sends mail to a test server and compares what arrives with what was given. The account comes
 * from the server itself, so a test gets a failure by altering one setting of a copy. Messages are
 * refused as a whole: whenever sendMail throws, the server must have received nothing.
 */
#include "platform/mail.h"
#include "servers/mail_server.h"
#include "support/support.h"

using namespace platform;

namespace {

MailMessage note()
{
    return {.from = u"caixa@loja.example"_s, .to = {u"cliente@casa.example"_s}, .subject = u"Nota"_s, .text = u"Olá"_s};
}

TEST(Mail, ArrivesWholeOverEitherKindOfTls)
{
    // One entry of the recipients holds two addresses, which have to be split. The subject is long
    // and accented, so its encoded form takes several pieces, none of which may cut a character in
    // half. A line with a single point would end the message in SMTP unless it is escaped, and the
    // attachment has zero bytes and bare line feeds that must survive.
    const MailMessage sent{u"caixa@loja.example"_s,
                           u"Loja São João"_s,
                           {u"a@casa.example; b@casa.example"_s},
                           {u"c@casa.example"_s},
                           {u"oculto@casa.example"_s},
                           {u"sac@loja.example"_s},
                           u"NFC-e em contingência: atenção à emissão de número 123, série 1, do caixa 001"_s,
                           u"Olá\r\n.\r\nfim"_s,
                           u"<b>Olá</b>"_s,
                           {{u"nota.pdf"_s, "\0\xff\n.\n"_ba}}};
    for (const auto security : {MailSecurity::StartTls, MailSecurity::ImplicitTls}) {
        const servers::MailServer server(security);
        sendMail(server.account(), sent);

        const MailMessage got = server.received().at(0);
        EXPECT_EQ(got.to, (QStringList{u"a@casa.example"_s, u"b@casa.example"_s}));
        EXPECT_EQ(std::tie(got.cc, got.bcc, got.replyTo), std::tie(sent.cc, sent.bcc, sent.replyTo));
        EXPECT_EQ(std::tie(got.fromName, got.subject, got.text, got.html),
                  std::tie(sent.fromName, sent.subject, sent.text, sent.html));
        EXPECT_EQ(got.attachments.at(0).name, sent.attachments[0].name);
        EXPECT_EQ(got.attachments.at(0).content, sent.attachments[0].content);
    }
}

TEST(Mail, NothingIsSentWhenAnythingIsWrong)
{
    using Fault = std::function<void(MailAccount&, MailMessage&)>;
    // The changed host reaches the same server, but under a name its certificate is not valid for.
    // A line break in the subject or an address would begin a header or command of its own, and a
    // lone carriage return counts as one.
    const std::pair<Fault, QString> cases[] = {
        {[](auto& account, auto&) { account.trustedCertificates.clear(); }, u"não é confiável"_s},
        {[](auto& account, auto&) { account.host = u"localhost"_s; }, u"não é confiável"_s},
        {[](auto& account, auto&) { account.password += u'x'; }, u"senha recusados"_s},
        {[](auto&, auto& message) { message.subject = u"a\nBcc: x@y.example"_s; }, u"quebra de linha"_s},
        {[](auto&, auto& message) { message.cc = QStringList{u"a@b.example\rDATA"_s}; }, u"quebra de linha"_s},
        {[](auto&, auto& message) { message.to = QStringList{u"sem arroba"_s}; }, u"inválido"_s},
    };
    const servers::MailServer server;
    for (const auto& [fault, reason] : cases) {
        // Account and message are made anew for each case, so that one fault never hides the next.
        MailAccount account = server.account();
        MailMessage message = note();
        fault(account, message);
        EXPECT_THAT(support::thrownMessage<MailError>([&] { sendMail(account, message); }), Has(reason));
    }
    // One server serves all the cases, so this single check covers them together.
    EXPECT_TRUE(server.received().empty());
}

TEST(Mail, AServerWithoutTlsIsUsedOnlyWhenAskedFor)
{
    const servers::MailServer server(MailSecurity::None);
    MailAccount account = server.account();
    // The server offers no TLS, so sending must stop here and not fall back to an open connection,
    // which would show the password.
    account.security = MailSecurity::StartTls;
    EXPECT_THROW(sendMail(account, note()), MailError);
    sendMail(server.account(), note());
    // Exactly one: the refused attempt left nothing behind.
    EXPECT_EQ(server.received().size(), 1);
}

} // namespace
