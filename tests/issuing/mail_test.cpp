/*
 * Checks the mail sent about sales, cancellations, the day's summary and an expiring certificate,
 * against a mail server run by the test. A sale is closed at the till, which may ask for an
 * address and send the document, and the messages received are then examined. Scripted prompts
 * stand for the operator, so each expected question or message is queued before the call that
 * raises it. The failing cases check that a sale stays issued when its mail cannot go out.
 */
#include "issuing/mail.h"
#include "platform/files.h"
#include "servers/mail_server.h"
#include "support/support.h"
#include "till.h"

using namespace std::chrono_literals;
using testing::ElementsAre;

namespace {

struct Mail : testing::Test, Till {
    Mail()
    {
        demo::useMailServer(g.config, smtp.account());
        g.config.Email.CopiaOculta = g.config.EmailCertificado.CopiaOculta = u"gerente@example.com"_s;
    }

    issuing::EnvioNFCe issuedTo(const QString& address)
    {
        // Reads the header when called, so the sale must already be closed and its received XML on
        // disk.
        return {header()[VEN_CAMINHO_XML_RECEBIDO], address, demo::nomeDaLoja, demo::cnpj};
    }

    servers::MailServer smtp;
};

} // namespace

TEST_F(Mail, TheCustomerGetsTheDocumentAndNothingOfItReachesTheNextMessage)
{
    g.config.EnviarEmailVenda = true;
    ringUp();
    // The leading space in the typed address must be gone from the recipient checked below.
    prompts.expectInput(u"Informe o e-mail do Cliente: "_s, u" ana@example.com"_s);
    ASSERT_TRUE(close());
    // Sent right after the customer's letter, to show that recipients, attachments and blind
    // copies do not carry over.
    issuing::ConfiguraEmail(g, {}, {}, u"Total do dia"_s).value().send();

    const std::vector<platform::MailMessage> received = smtp.received();
    ASSERT_EQ(received.size(), 2U);
    const platform::MailMessage &letter = received[0], &summary = received[1];
    const QString key = header()[VEN_A05_ID];
    EXPECT_THAT(letter.to, ElementsAre(u"ana@example.com"_s));
    EXPECT_EQ(letter.subject, u"NFC-e MERCADO BOA COMPRA LTDA "_s + key);
    EXPECT_THAT(letter.text, Has(u"À CONSUMIDOR FINAL."_s));
    EXPECT_THAT(letter.text, Has(u"Protocolo de Autorização: "_s + header()[VEN_NR_PROTOCOLO]));
    ASSERT_EQ(letter.attachments.size(), 2U);
    EXPECT_EQ(letter.attachments[0].content, header()[VEN_XML_RECEBIDO]);
    EXPECT_EQ(letter.attachments[1].name, key + u"-nfe.pdf"_s);
    EXPECT_TRUE(letter.attachments[1].content.startsWith("%PDF"));

    // The address configured as blind copy becomes the summary's recipient, and so its bcc is
    // empty.
    EXPECT_THAT(summary.to, ElementsAre(u"gerente@example.com"_s));
    EXPECT_TRUE(summary.attachments.empty() && summary.bcc.isEmpty());
    EXPECT_EQ(summary.fromName, u"**** RESUMO DE CAIXA ****"_s);
    EXPECT_EQ(summary.subject, u"CAIXA ZOZ - 001-%1-05/03/2027-10:00:00"_s.arg(g.sessao.Identificador));

    issuing::EnvioNFCe cancelled = issuedTo(u"ana@example.com"_s);
    // A filled cancellation field is enough to turn the same request into a notice of
    // cancellation.
    cancelled.cancelamento = u"135"_s;
    ASSERT_TRUE(issuing::EnviaEmailNFCe(g, cancelled));
    EXPECT_EQ(smtp.received().back().subject, u"NF-e CANCELADA **** NFC-e CANCELADA ****"_s);
}

TEST_F(Mail, WhatCannotBeSentIsSaidAndLeavesTheSaleIssued)
{
    ringUp();
    issuing::editHeader(g,
                        [](data::Venda& row) { row.set(VEN_EMAIL_CLIENTE, u"a@example.com\r\nBcc: b@example.com"_s); });
    prompts.expectPlainMessage({});
    prompts.expectPlainMessage(u"E-mail não enviado"_s);
    ASSERT_TRUE(close());

    // The operator gives no address, which ends the sending without an error.
    prompts.expectInput(u"e-mail de destino:"_s, std::nullopt);
    EXPECT_FALSE(issuing::EnviaEmailNFCe(g, issuedTo({})));

    // The XML as generated has no protocol yet, so putting it in place of the received file makes
    // the document unfit to send.
    platform::writeFile(header()[VEN_CAMINHO_XML_RECEBIDO], header()[VEN_XML_GERADO]);
    prompts.expectPlainMessage(u"XML sem o Número do Protocolo."_s);
    EXPECT_FALSE(issuing::EnviaEmailNFCe(g, issuedTo(u"ana@example.com"_s)));

    prompts.expectPlainMessage(u"Os dados do e-mail da NFC-e em Contingência devem ser informados ."_s);
    prompts.expectPlainMessage(u"Erro ao configurar e-mail da NFC-e em Contingência."_s);
    EXPECT_FALSE(issuing::ConfiguraEmailContingencia(g, {}, {}, u" "_s));

    g.config.Email.Pass.clear();
    prompts.expectPlainMessage(u"O e-mail de Saída não foi configurado."_s);
    // Missing account settings raise Abort, where the cases above return false.
    EXPECT_THROW(issuing::EnviaEmailNFCe(g, issuedTo(u"ana@example.com"_s)), Abort);
    EXPECT_TRUE(smtp.received().empty());
}

TEST_F(Mail, TheCertificatesExpiryIsWarnedOfAndMailedOnceItHasPassed)
{
    platform::writeFile(authority.pfxFile(),
                        authority::ClientCertificate{.notAfter = QDateTime({2027, 4, 14}, {12, 0}, Qt::UTC)}.pfx());
    EXPECT_EQ(issuing::VerificaValidadeCertificado(g, true), QString());

    advance(30 * 24h);
    prompts.expectPlainMessage(u"O Certificado Digital é Válido até: 14/04/2027"_s);
    EXPECT_EQ(issuing::VerificaValidadeCertificado(g, false), u"14/04/2027"_s);
    EXPECT_TRUE(smtp.received().empty());

    advance(11 * 24h);
    prompts.expectPlainMessage(u"CERTIFICADO DIGITAL VENCIDO."_s);
    prompts.expectPlainMessage(u"Válido até"_s);
    EXPECT_EQ(issuing::VerificaValidadeCertificado(g, true), u"14/04/2027"_s);
    EXPECT_THAT(smtp.received().at(0).text, Has(u"DATA DE VENCTO: 14/04/2027"_s));

    g.config.Estabelecimento.NumeroCertificado = u"AB"_s;
    prompts.expectPlainMessage(u" Verifique o Certificado."_s);
    // With a configured number that does not match, the result is a text naming that number and
    // not a date.
    EXPECT_THAT(issuing::VerificaValidadeCertificado(g, true), Has(u"AB"_s));
}
