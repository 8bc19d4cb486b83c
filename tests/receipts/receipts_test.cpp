/*
 * Checks the text that receipts, vouchers, tickets, labels and the pre-coupon put on paper. The
 * first two tests call line builders directly with rows made by hand. The others run inside a
 * whole shop: a test sells items, adjusts the current sale or the settings, calls a printing
 * function and reads the result back, mostly through takePrinted. Settings must be changed before
 * the call that reads them. Built lines still carry printer commands, while printed text shows
 * their effect in brackets, such as [partial cut].
 */
#include "pages/pages.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "printing/pos_printer.h"
#include "receipts/common_lines.h"
#include "receipts/debit_receipts.h"
#include "receipts/pre_coupon.h"
#include "receipts/printer_setup.h"
#include "receipts/tef_voucher.h"
#include "receipts/tickets.h"
#include "servers/devices.h"
#include "shop/shop.h"

#include <QRegularExpression>

namespace receipts {
namespace {

using namespace demo::produto;
using testing::Contains;
using testing::Not;

// Customer text shaped like a printer command. Tests put it into names and messages and expect it
// back unchanged on paper, so data must never be obeyed as a command.
const QString hostile = u"</abre_gaveta>"_s;

data::ParcelaVenda instalment(const QString& kind, DateTime due, Currency value)
{
    return data::ParcelaVenda().set(PAR_TIPO, kind).set(PAR_DT_PARCELA, due).set(PAR_VLR_PARCELA, value);
}

TEST(EstablishmentHeading, NamesTheLocalSaleWhereItHasANumberKeyProtocolAndMoment)
{
    data::Estabelecimento shop;
    shop.set(ESR_DESCRICAO, u"LOJA"_s).set(ESR_CNPJ, u"11222333000181"_s).set(ESR_INSCRICAO_ESTADUAL, u"123"_s);
    data::Venda sale;
    // The moment of issue is split over two columns. The time column carries 30/12/1899, day zero
    // of a Delphi date, and the heading must join its 10:20:30 to the date of the other column.
    sale.set(VEN_NUMERO, u"000042"_s)
        .set(VEN_A05_ID, u"3527"_s)
        .set(VEN_NR_PROTOCOLO, u"135"_s)
        .set(VEN_DT_EMISSAO, DateTime(2027, 3, 5))
        .set(VEN_HR_EMISSAO, DateTime(1899, 12, 30, 10, 20, 30));

    const QStringList blank = establishmentHeading(shop, {}, {});
    EXPECT_EQ(blank.front(), u"</zera>"_s);
    EXPECT_EQ(blank.size(), 5);
    EXPECT_TRUE(blank.back().endsWith(u"IE:123 NFC-e:"_s)) << blank.back();

    // The title goes in at index 1 and pushes the NFC-e line from index 4 to index 5. Key,
    // protocol and moment follow from index 6, and with an empty sale those three lines are left
    // out altogether.
    const QStringList named = establishmentHeading(shop, sale, u"TITULO"_s);
    EXPECT_EQ(named[1], u"</ce><n><c>TITULO"_s);
    EXPECT_TRUE(named[5].endsWith(u" NFC-e:000042"_s)) << named[5];
    EXPECT_EQ(named.mid(6), (QStringList{u"</ce><n><c>Chave:3527"_s, u"</ce></n><c>Protocolo de Autorização:135"_s,
                                         u"</ce></n><c>Data de Autorização:05/03/2027 10:20:30"_s}));
}

TEST(DebitReceipts, FollowThePaymentsTheSettingsAndTheMode)
{
    data::RegistroVenda sale;
    sale.header.set(VEN_VLR_TICKET, 1_brl).set(VEN_VLR_BOLETO, 2_brl).set(VEN_VLR_CONTA_CORRENTE, 3_brl);
    const struct {
        bool sat, twoCopies, voucher, credit, courtesy;
        int receipts;
    } cases[] = {
        {false, true, true, true, false, 4},  {true, true, true, true, false, 6},   {true, false, true, true, true, 2},
        {true, false, false, true, false, 2}, {true, false, true, false, false, 1},
    };
    for (const auto& c : cases) {
        station::ConfiguracaoPDV config;
        config.ComprovanteDebito2Vias = c.twoCopies;
        config.ImprimeReciboVendaTicket = c.voucher;
        config.ImprimeReciboVendaCC = c.credit;
        config.InformaCpfCnpjAbertura = true;
        sale.header.set(VEN_CORTESIA, data::yesNo(c.courtesy));
        const QStringList lines = debitReceipts(sale, {}, config, c.sat);
        EXPECT_EQ(lines.count(u"</ce><n>ASSINATURA"_s), c.receipts);
        EXPECT_EQ(lines.count(u"</corte_parcial>"_s), c.sat ? c.receipts : 0);
        EXPECT_EQ(lines.count(u"</fa></ae></n>CPF/CNPJ: "_s), c.sat ? c.receipts : 0);
    }
}

class Receipts : public testing::Test, public shop::Shop {
protected:
    Receipts() { ConfiguraImpressora(g); }

    void edit(const std::function<void(data::RegistroVenda&)>& change) { g.DMXML.vendaAtual.edit(change); }
    SoldItem sold(const demo::Product& product, Currency quantity)
    {
        sell(product, quantity);
        return {product.code, product.description, quantity, product.price};
    }
    QString number() const { return g.DMXML.vendaAtual.header()[VEN_NUMERO]; }
};

TEST_F(Receipts, AVoucherAndABoletoBothComeOutOfTheCouponsFile)
{
    // 150 units at 10,00 come to 1.500,00, which the 100,00 and 1.400,00 set below cover exactly.
    // Before those payments exist there is nothing to write, and the call returns false.
    sell(arroz, 150_brl);
    EXPECT_FALSE(writeDebitReceipts(g, {}));
    edit([](data::RegistroVenda& sale) {
        sale.header.set(VEN_VLR_TICKET, 100_brl).set(VEN_VLR_BOLETO, 1400_brl);
        // The two rows of kind 08 add up to the 1.400,00 boleto. The 07 row between them must stay
        // out of the printed list.
        sale.instalments = {instalment(u"08"_s, {2027, 4, 5}, 1000_brl), instalment(u"07"_s, {2027, 4, 6}, 1_brl),
                            instalment(u"08"_s, {2027, 5, 5}, 400_brl)};
    });
    // The second text is taken out of the first, which leaves the semicolon in front of JOÃO. A
    // semicolon prints as a space and a line break, hence the nearly empty line expected before
    // the name.
    const Closing closing{u"Trib R$ 1;JOÃO "_s + hostile, u"Trib R$ 1"_s, u"VALE"_s};
    EXPECT_TRUE(writeDebitReceipts(g, closing));
    // Writing again must replace the file. Two signatures are expected below, one for the voucher
    // and one for the boleto; appending would give four.
    EXPECT_TRUE(writeDebitReceipts(g, closing));
    // The file holds one byte per character: Ã is the single byte C3, where UTF-8 would need two.
    EXPECT_THAT(platform::readFile(platform::mapPath(u"C:\\Kelm\\ZOZ\\BD\\RG_%1.TXT"_s.arg(number()))), Has("JO\xC3O"));

    printReceiptFile(g, number());
    const QString text = takePrinted();
    EXPECT_EQ(text.count(u"ASSINATURA"_s), 2) << text;
    EXPECT_THAT(text, Has(u"TIPO....: VALE \nVALOR...: 100,00\n"_s));
    EXPECT_THAT(text, Has(u"=\n \nJOÃO "_s));
    EXPECT_THAT(text, Has(hostile + u"\n \nVLR. ENTRADA: 100,00 \n"
                                    "PARCELAMENTO:     DATA              VALOR \n"
                                    "                  05/04/2027     1.000,00 \n"
                                    "                  05/05/2027       400,00\n"_s));
    EXPECT_THAT(text, Not(Has(u"Trib"_s)));
}

TEST_F(Receipts, TheCustomersCopyOfACardVoucherPrintsOnlyWhenTheCashierSaysSo)
{
    g.config.ImpressaoRapidaTEF = true;
    g.config.ConfirmaImpressaoTEF = true;
    g.config.TefNumeroVias = 2;
    prompts.expectQuestion(u"Deseja Imprimir a Via do Cliente ?"_s, station::Answer::No);
    // Refusing the customer's copy still returns true, so the result does not tell whether
    // anything was printed. The answer has to be queued before the call that asks.
    EXPECT_TRUE(ImprimeViaTEFTela(g, 1, {u"VIA CLIENTE RECUSADA"_s}));
    EXPECT_TRUE(ImprimeViaTEFTela(g, 2, {u"VIA ESTABELECIMENTO"_s}));
    prompts.expectQuestion(u"Deseja Imprimir a Via do Cliente ?"_s, station::Answer::Yes);
    EXPECT_TRUE(ImprimeViaTEFTela(g, 1, {u"VIA CLIENTE ACEITA"_s}));
    prompts.verify();
    QString text = takePrinted();
    EXPECT_THAT(text, Not(Has(u"RECUSADA"_s)));
    EXPECT_THAT(text, Has(u"VIA ESTABELECIMENTO"_s));
    EXPECT_THAT(text, Has(u"VIA CLIENTE ACEITA"_s));

    // With one copy set, the copy asked prints without a question.
    g.config.TefNumeroVias = 1;
    EXPECT_TRUE(ImprimeViaTEFTela(g, 1, {u"UNICA VIA"_s}));
    text = takePrinted();
    EXPECT_EQ(text.count(u"UNICA VIA"_s), 1) << text;
}

TEST_F(Receipts, ALineForAFileThatWasNeverCreatedIsLogged)
{
    // The same missing file ends in two ways: EscreveTXT logs the error and returns false, while
    // printReceiptFile lets the FileError reach its caller.
    EXPECT_FALSE(EscreveTXT(g, u"000009"_s, u"x"_s));
    EXPECT_THAT(log(), Contains(Has(u"001 - ERRO:  Erro na função EscreveTXT "_s)));
    EXPECT_THROW(printReceiptFile(g, u"000009"_s), platform::FileError);
}

TEST_F(Receipts, AnNfcesAccountDebitIsPrintedApart)
{
    sell(arroz);
    edit([](data::RegistroVenda& sale) {
        sale.header.set(VEN_NATUREZA_OP, u"03"_s).set(VEN_CODIGO_CLIENTE, u"000001"_s);
        sale.header.set(VEN_NOME_CLIENTE, hostile);
    });
    g.config.ComprovanteDebito2Vias = true;
    EXPECT_TRUE(writeDebitReceipts(g, {}));
    // A true result does not mean that the file has text. Here it exists but is empty, and the
    // account debit comes out through printAccountDebit, twice because two copies are set.
    EXPECT_EQ(platform::readFile(receiptFilePath(number())), "");
    printAccountDebit(g);
    const QString text = takePrinted();
    EXPECT_EQ(text.count(u"CLIENTE..: 000001-"_s + hostile), 2) << text;
    EXPECT_THAT(text, Has(u"OPERADOR.: 01-JOAO\n \n\nVALOR R$ 10,00\n"_s));
}

TEST_F(Receipts, AProductTicketForEachWholeUnit)
{
    changeProduct(feijao, {ITR_IMPRIMIR_TICKET.to(u"N"_s)});
    changeProduct(banana, {ITR_IMPRIMIR_TICKET.cleared()});
    // Tickets count whole units only: 2,5 bananas give two and 0,5 gives none. The beans are
    // switched off by N, whereas the cleared column of the bananas counts as permission, so two
    // tickets are expected in all.
    const std::vector items = {sold(feijao, 3_brl), sold(banana, 2.5_brl), sold(banana, 0.5_brl)};
    printTickets(g, items, {}, {});
    EXPECT_EQ(takePrinted(), u"");

    g.config.ImprimeTicketProduto = true;
    edit([](data::RegistroVenda& sale) { sale.header.set(VEN_CODIGO_VENDEDOR, u"02"_s); });
    printTickets(g, items, u"CARLA "_s, {});
    const QString text = takePrinted();
    EXPECT_EQ(text.count(u"[partial cut]"_s), 2) << text;
    EXPECT_EQ(text.count(u"\n01 BANANA PRATA KG\n"_s), 2);
    EXPECT_THAT(text, Has(u"Vendedor: 02-CARLA\nOperador: 01-JOAO\n"_s));
}

TEST_F(Receipts, EachAdmissionHasItsOwnNumber)
{
    g.config.ImprimeEtiquetaCatracaNaImpressora = true;
    // Three tickets per unit and two units sold make six admissions. The rice adds none.
    changeProduct(ingresso, {ITR_QTD_TICKET.to(3_brl)});
    const std::vector items = {sold(arroz, 1_brl), sold(ingresso, 2_brl)};
    printTickets(g, items, {}, numberAdmissions(g, items));
    const QString text = takePrinted();
    QSet<QString> numbers;
    // The back-reference accepts a ticket only if its barcode repeats the number printed above it.
    // Collecting the numbers in a set drops duplicates, so a size of six proves that they all
    // differ.
    for (const auto& match :
         QRegularExpression(uR"((\d+)\n\[barcode \1\]\n05/03/27 - 10:00 - OPERADOR: JOAO\n)"_s).globalMatch(text))
        numbers << match.captured(1);
    EXPECT_EQ(numbers.size(), 6) << text;
    EXPECT_EQ(text.count(u"[cut]"_s), 6);
    EXPECT_EQ(g.PosPrinter.EspacoEntreLinhas, 10);
    // Admissions leave the shared printer with a line spacing of 10, which lasts until the printer
    // is configured again.
    ConfiguraImpressora(g);
    EXPECT_EQ(g.PosPrinter.EspacoEntreLinhas, 0);
}

TEST_F(Receipts, AnAdmissionThatGotNoNumberIsNotPrinted)
{
    g.config.ImprimeEtiquetaCatracaNaImpressora = true;
    const SoldItem item = sold(ingresso, 2_brl);
    platform::removeFile(platform::mapPath(demo::bancoRetaguarda));
    prompts.allowMessage(u"Erro"_s);
    // Numbering and printing share one lambda, so the error may come from either. The empty output
    // then shows that no ticket was printed before it.
    EXPECT_THAT(support::thrownMessage([&] { printTickets(g, {item}, {}, numberAdmissions(g, {item})); }),
                Has(u"O ingresso não foi gerado"_s));
    EXPECT_EQ(takePrinted(), u"");
}

TEST_F(Receipts, TheLabelsBarcodeScansWithoutItsLeadingZeros)
{
    const QString file = g.config.EtiquetaImpressora = root.path(u"label.pdf"_s);
    printAdmissionLabel(g, {u"000123"_s, ingresso.description, u"20,00"_s, u"05/03/27 - 10:00"_s});
    const QStringList sheets = pages::texts(file);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_THAT(sheets[0], Has(u"INGRESSO ESPAÇO KI R$ 20,00 05/03/27 - 10:00-Op: JOAO Bilhete: 000123 Ingresso"_s));
    // The label shows 000123 to the reader, but its barcode carries 123.
    EXPECT_EQ(pages::scan(file, 1, u"admission_label"_s).trimmed(), "123");
    EXPECT_TRUE(platform::readFile(platform::besideProgram(u"Ingresso.bmp"_s)).startsWith("BM"));
}

TEST_F(Receipts, ThePreCouponListsWhatIsToBePaid)
{
    store(g.DMXML.establishment()->set(ESR_CODIGO, u"00"_s).set(ESR_CNPJ, u"45723174000110"_s));
    sell(cafe, 2_brl);
    // The cancelled item keeps its number, so the list goes from 0001 to 0003. What remains is 2 x
    // 18,90 = 37,80 plus 1,5 x 6,00 = 9,00, a subtotal of 46,80; less 1,80 that is the 45,00 paid
    // by card.
    g.DMXML.vendaAtual.saveItem(sell(feijao).set(ITV_CANCELADO, u"S"_s));
    sell(banana, 1.5_brl);
    edit([](data::RegistroVenda& sale) { sale.header.set(VEN_VLR_DESCONTO, 1.8_brl).set(VEN_VLR_CARTAO_POS, 45_brl); });
    ImprimePreCupom(g, u"MESA 4;"_s + hostile);
    const QString text = takePrinted();
    EXPECT_THAT(text, Has(demo::nomeDaLoja));
    EXPECT_THAT(text, Has(u"CNPJ:11.222.333/0001-81 IE:110042490114 Nº:"_s + number() + u'\n'));
    EXPECT_THAT(text, Has(u"0001 0000000003 CAFÉ TORRADO  2 UN X 18,90 37,80\n"
                          "0003 0000000007 BANANA PRAT 1,500 KG X 6,00 9,00\n"
                          "Subtotal                                   46,80\n"
                          "Descontos                                  -1,80\n"
                          "TOTAL R$                                   45,00\n"
                          "Cartão                                     45,00\n"_s));
    EXPECT_THAT(text, Has(u"MESA 4 \n"_s + hostile + u" OPERADOR: 01-JOAO\n"_s));
    EXPECT_TRUE(text.endsWith(number() + u" 05/03/2027 10:00:00\n[partial cut]\n"_s)) << text;
}

TEST_F(Receipts, APreCouponThatCannotBePrintedIsShownAndLogged)
{
    sell(arroz);
    // Must outlive the print call, because its port is the one the printer is set to. The failure
    // ends in a message and a log entry, not in an exception.
    const servers::HeldPort absentPrinter;
    g.config.PosPrinterPorta = absentPrinter.portName();
    prompts.expectMessage(u"Erro ao Imprimir o Pré Cupom: %1. Verifique as configurações"_s.arg(number()));
    ImprimePreCupom(g, {});
    EXPECT_THAT(log(), Contains(Has(u"012 - ERRO no CF-e:  Erro ao Imprimir o Pré Cupom "_s)));
}

} // namespace
} // namespace receipts
