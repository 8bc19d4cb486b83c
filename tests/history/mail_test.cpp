/*
 * Mails stored notes through a local SMTP server that keeps what it receives, and checks the
 * recipient, the attachments and the cases where nothing may go out. The XML comes from the file
 * that the row names, from the text stored in the row when that file is gone, or from a file that
 * the operator picks when the row has no number.
 */
#include "authorised_sale.h"
#include "demo/shop.h"
#include "history/xml_files.h"
#include "platform/paths.h"
#include "servers/mail_server.h"

namespace {

using testing::ElementsAre;

struct Mailing : testing::Test, shop::Shop {
    // The body runs once the Shop base and smtp exist, so the configuration gets the account of a
    // live server.
    Mailing() { demo::useMailServer(g.config, smtp.account()); }

    servers::MailServer smtp;
    history::Historico historico;
};

TEST_F(Mailing, TheCustomerGetsTheXmlAndThePdfOfTheSelectedNote)
{
    sellAuthorised(*this, 123);
    const data::Venda row = g.DM.read().find(VEN_NUMERO == u"000123"_s).value();
    prompts.expectInput(u"Informe o e-mail do cliente: "_s, u"ana@example.com"_s);
    history::EnviarEmailNFCe(g, historico, row);
    const std::vector<platform::MailMessage> received = smtp.received();
    ASSERT_EQ(received.size(), 1U);
    EXPECT_THAT(received[0].to, ElementsAre(u"ana@example.com"_s));
    ASSERT_EQ(received[0].attachments.size(), 2U);
    EXPECT_EQ(received[0].attachments[0].content, row[VEN_XML_RECEBIDO]);
    EXPECT_TRUE(received[0].attachments[1].content.startsWith("%PDF"));

    // Without its file, the stored text is written out and sent.
    QFile::remove(platform::mapPath(row[VEN_CAMINHO_XML_RECEBIDO]));
    prompts.expectInput(u"Informe o e-mail do cliente: "_s, u"ana@example.com"_s);
    history::EnviarEmailNFCe(g, historico, row);
    // received() holds both messages, so the second one is at index 1.
    ASSERT_EQ(smtp.received().size(), 2U);
    EXPECT_EQ(smtp.received()[1].attachments[0].content, row[VEN_XML_RECEBIDO]);
}

TEST_F(Mailing, ARowWithoutItsNumberHasTheOperatorPickTheFile)
{
    sellAuthorised(*this, 123);
    const data::Venda stored = g.DM.read().find(VEN_NUMERO == u"000123"_s).value();
    const QString file = platform::mapPath(stored[VEN_CAMINHO_XML_RECEBIDO]);
    const QString moved = file + u".guardado.xml"_s;
    // Moved away from the path in the row, the file can be found only through the operator's
    // choice.
    ASSERT_TRUE(QFile::rename(file, moved));
    data::Venda row = stored;
    row.set(VEN_NUMERO, u" "_s);

    prompts.expectFile(u"Selecione a NFC-e"_s, moved);
    prompts.expectInput(u"Informe o e-mail do cliente: "_s, u"ana@example.com"_s);
    history::EnviarEmailNFCe(g, historico, row);
    ASSERT_EQ(smtp.received().size(), 1U);
    EXPECT_EQ(smtp.received()[0].attachments[0].content, stored[VEN_XML_RECEBIDO]);

    prompts.expectFile(u"Selecione a NFC-e"_s, std::nullopt);
    prompts.expectInput(u"Informe o e-mail do cliente: "_s, u"ana@example.com"_s);
    prompts.allowMessage(u"arquivo não encontrado"_s);
    // Aborting and returning are both accepted; what counts is that the server still has one
    // message.
    try {
        history::EnviarEmailNFCe(g, historico, row);
    } catch (const Abort&) {
    }
    EXPECT_EQ(smtp.received().size(), 1U) << "nothing picked, nothing sent";
}

TEST_F(Mailing, ANoteWithoutAnyProtocolIsNotMailed)
{
    sellAuthorised(*this, 123);
    data::Venda row = g.DM.read().find(VEN_NUMERO == u"000123"_s).value();
    prompts.expectMessage(u"E-mail não pode ser enviado."_s);
    // The row is refused before an address is asked for: no input is scripted.
    EXPECT_THROW(history::EnviarEmailNFCe(g, historico, row.set(VEN_NR_PROTOCOLO, {})), Abort);
    EXPECT_TRUE(smtp.received().empty());
}

} // namespace
