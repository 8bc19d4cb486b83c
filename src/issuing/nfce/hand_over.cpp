/*
 * Prints, mails and tickets an NFC-e that has already been recorded. `Issue` calls these functions
 * after its save, and they read the signed note from `g.NFe` and the sale from
 * `g.DMXML.vendaAtual`, so both must still hold the same sale. Printing and mailing errors end in
 * the log or in a message here, because they must not undo the issue.
 */
#include "issuing/nfce/hand_over.h"

#include "data/tdmxml.h"
#include "issuing/closing.h"
#include "issuing/mail.h"
#include "platform/text.h"
#include "printing/danfe/a4_danfe.h"
#include "printing/danfe/escpos_danfe.h"
#include "receipts/debit_receipts.h"
#include "receipts/printer_setup.h"
#include "receipts/tickets.h"
#include "sefaz/component.h"
#include "station/access.h"
#include "station/log.h"
#include "station/tg.h"

namespace issuing {

namespace {

// Sets the printer up before each job. An exception from the setup or from `print` is logged with
// the coupon number and goes no further, and the keyboard is released on that path whatever the
// layout.
void printLogging(station::TG& g, const QString& logPrefix, const std::function<void()>& print)
{
    try {
        receipts::ConfiguraImpressora(g);
        if (g.config.UsarFortes)
            station::DestravarTecladoGeral(g);
        print();
    } catch (const std::exception& error) {
        station::DestravarTecladoGeral(g);
        station::GravaLog(g, logPrefix + g.venda.NumeroCupom + u' ' + messageOf(error));
    }
}

void printDebitReceipts(station::TG& g, const data::Venda& header)
{
    if (!platform::isBlank(header[VEN_CODIGO_OPERADOR]))
        station::VerificaVendedor(g, header[VEN_CODIGO_OPERADOR], station::TipoVendedor::Operador);
    // One or the other: a sale that owes on account prints its account debit, and any other prints
    // the receipt file named by the sale's number.
    if (receipts::owesOnAccount(header))
        receipts::printAccountDebit(g);
    else
        receipts::printReceiptFile(g, header[VEN_NUMERO]);
}

} // namespace

void printReceipt(station::TG& g)
{
    printLogging(g, u"001 - ERRO:   Ao imprimir a NFC-e: "_s, [&] {
        g.NFe.NotasFiscais.Imprimir();
        if (g.config.UsarFortes) {
            // The name must be set before `ImprimirPDF`, and comes from the note's key, so each
            // note gets a PDF of its own.
            g.DANFCeA4.setNomeDocumento(g.NFe.NotasFiscais.Items(0).NumID() + u"-nfe.pdf"_s);
            g.NFe.NotasFiscais.ImprimirPDF();
        }
    });
}

void printOfflineReceipts(station::TG& g)
{
    station::DestravarTecladoGeral(g);
    printLogging(g, u"012 - ERRO no CF-e:  Erro ao Imprimir a NFC-e: "_s, [&] {
        // The flag belongs to the shared printer component and stays on the consumer's copy after
        // the loop.
        for (const bool isForConsumer : {false, true}) {
            g.DANFeESCPOS.ViaDoConsumidor = isForConsumer;
            g.NFe.NotasFiscais.Imprimir();
        }
    });
}

void mailToCustomer(station::TG& g)
{
    const data::Venda header = g.DMXML.vendaAtual.header();
    QString address = header[VEN_EMAIL_CLIENTE];
    // The operator is asked only when the sale has no address and the setting is on. A dismissed
    // question gives an empty text, and the mail is then skipped without a message.
    if (address.isEmpty() && g.config.EnviarEmailVenda)
        address = g.prompts.input(u"ZOZ NFC-e"_s, u"Informe o e-mail do Cliente: "_s).value_or(QString());
    if (platform::isBlank(address))
        return;

    try {
        const nfe::TEmit& emitter = g.NFe.NotasFiscais.Items(0).NFe.emit;
        // The XML is passed by the path stored in the sale's row. A `false` result is shown to the
        // operator, while an exception is only logged.
        if (!EnviaEmailNFCe(
                g, {header[VEN_CAMINHO_XML_RECEBIDO], address, emitter.xNome, emitter.CNPJCPF, header[VEN_A06_CHCANC]}))
            g.prompts.ExibeMensagemSimples(u"E-mail não enviado"_s);
    } catch (const std::exception& error) {
        station::GravaLog(g, u"012 - ERRO no CF-e:  Erro ao enviar e-mail para o cliente: "_s + address +
                                 messageOf(error));
    }
}

void printReceiptsAndTickets(station::TG& g, bool hasDebitReceipts, bool admissions)
{
    if (g.config.UsarFortes)
        return;
    printAfterIssue(g, [&] {
        // Without debit receipts, product tickets or admissions to sell, there is nothing to print
        // and the printer is left alone.
        if (!hasDebitReceipts && !g.config.ImprimeTicketProduto && !(admissions && g.config.vendeIngressos()))
            return;
        // From the sale: in homologation the document's first item has a notice for its name.
        const data::RegistroVenda sale = g.DMXML.vendaAtual.sale();
        std::vector<receipts::SoldItem> items;
        for (const data::ItemVenda& item : sale.liveItems())
            items.push_back({item[ITV_CODIGO], item[ITV_DESCRICAO], item[ITV_QTD], item[ITV_VLR_UNITARIO]});

        // With `admissions` false no numbers are drawn, and `printTickets` receives an empty set.
        const receipts::NumberedAdmissions numbered =
            admissions ? receipts::numberAdmissions(g, items) : receipts::NumberedAdmissions();
        receipts::ConfiguraImpressora(g);
        if (hasDebitReceipts)
            printDebitReceipts(g, sale.header);
        receipts::printTickets(g, items, g.venda.Vendedor.Nome, numbered);
    });
}

} // namespace issuing
