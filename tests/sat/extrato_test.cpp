/*
 * Checks the printed receipt at two levels. Most tests build the lines of a sale or cancellation
 * with saleLines or cancellationLines and compare the tagged text, without printing. The others
 * call ImprimirExtrato, which drives the printer, and look at the bytes collected in sent. The
 * receipt works through a pointer to the fixture's printer, so changing the model or the column
 * count between calls changes the next layout.
 */
#include "documents.h"
#include "printing/pos_printer.h"
#include "printing/text_layout.h"
#include "sat/extrato.h"
#include "servers/devices.h"
#include "support/support.h"

namespace sat {
namespace {

using testing::Not;

struct Extrato : testing::Test {
    support::TemporaryRoot root;
    // Declared before the receipt, which points to it and so is destroyed first.
    printing::TPdvPosPrinter printer;
    TPdvSATExtratoESCPOS receipt;
    TCFe cfe = issuedSale();
    QByteArray sent;

    Extrato()
    {
        printer.setModelo(printing::ppEscPosEpson);
        printer.Porta = root.path(u"printer.txt"_s);
        // Collects what the printer sends, so a test can examine the bytes without a real printer.
        printer.OnEnviarStringDevice = [this](const QByteArray& bytes) {
            sent += bytes;
            return true;
        };
        receipt.PosPrinter = &printer;
    }

    // The lines carry marks around literal data; they are taken out here so that expectations can
    // be written as plain tagged text.
    static QString text(const QStringList& lines) { return printing::withoutLiteralMarks(lines.join(u'\n')); }
    QString sale() const { return text(receipt.saleLines(cfe, false)); }
};

TEST_F(Extrato, ASaleWithEverything)
{
    // With both side-by-side options off, the barcode and the QR code come one below the other, in
    // the order listed in expected.
    receipt.ImprimeQRCodeLateral = receipt.ImprimeLogoLateral = false;
    receipt.MsgAppQRCode = u"Consulte"_s;
    cfe.dest = {u"52998224725"_s, u"Maria"_s};
    cfe.entrega = {u"Rua A"_s, u"7"_s, {}, u"Centro"_s, u"Itu"_s, u"SP"_s};
    cfe.det[0].prod.vDesc = cfe.total.ICMSTot.vDesc = 4_brl;
    cfe.det[0].imposto.vItem12741 = cfe.total.vCFeLei12741 = 9.90_brl;
    // The amount is 1.5 x 3.999 = 5.9985 cut to 5.99. The totals are left as they were, and the
    // receipt still prints 1.234,50: it shows the document's own totals and does not add up the
    // items.
    cfe.det.push_back({2,
                       {.cProd = u"7"_s,
                        .ItemCombustivel = true,
                        .xProd = u"Etanol"_s,
                        .uCom = u"L"_s,
                        .qCom = 1.5_brl,
                        .vUnCom = 3.999,
                        .vProd = 5.99_brl}});
    cfe.total.DescAcrEntr.vAcresSubtot = 2_brl;
    // The semicolon becomes a line break on the receipt.
    cfe.infAdic.infCpl = u"Volte;sempre"_s;
    cfe.obsFisco.push_back({u"04.04"_s, u"Aviso"_s});
    // The same note stands in both lists, and must be printed once.
    cfe.infAdic.obsFisco = cfe.obsFisco;

    // Amounts are set flush right: 64 columns in the condensed font and 48 in the normal one, as
    // in "Dinheiro" (8), 32 spaces and "1.300,00" (8). The QR code joins key, time, total,
    // consumer and signature with bars.
    const QStringList expected{
        u"</zera></ce></logo>"_s,
        u"<n>Aurora</n>"_s,
        u"<c>Mercado Aurora Ltda"_s,
        u"Rua das Flores, 5 Centro Campinas-SP 13010-000"_s,
        u"</ce><c>CNPJ:11.222.333/0001-81 IE:111.072.115.110"_s,
        u"</ce><c><n>EXTRATO No. <e>000123</e> do CUPOM FISCAL ELETRÔNICO - SAT</n>"_s,
        u"</ae><c></linha_simples>"_s,
        u"CPF/CNPJ do Consumidor: 529.982.247-25"_s,
        u"Razão Social/Nome: Maria"_s,
        u"</linha_simples>"_s,
        u"</ae><c>#   COD   DESC   QTD   UN   VL UN R$   (VL TR R$)*    VL ITEM R$"_s,
        u"</linha_simples>"_s,
        u"</ae><c>001 42 Café  torrado               2 UN X 617,25 (9,90) 1.234,50"_s,
        u"</ae><c>desconto sobre item                                        -4,00"_s,
        u" "_s,
        u"</ae><c>002 7 Etanol                                 1,50 L X 3,999 5,99"_s,
        u"</ae><c> "_s,
        u"Total Bruto de Itens                                    1.234,50"_s,
        u"Total de descontos/acréscimos sobre item                   -4,00"_s,
        u"Acréscimo sobre subtotal                                   +2,00"_s,
        u"</ae></fn><e>TOTAL R$        1.234,50</e>"_s,
        u"</ae></fn> "_s,
        u"Dinheiro                                1.300,00"_s,
        u"Troco R$                                   65,50"_s,
        u"</ae><c> "_s,
        u"ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional"_s,
        u"04.04-Aviso"_s,
        u"</ae><c> "_s,
        u"<n>ENDEREÇO DE ENTREGA:</n> Rua A , 7 Centro Itu-SP"_s,
        u"</ae></fn> "_s,
        u"OBSERVAÇÕES DO CONTRIBUINTE"_s,
        u"<c>Volte\nsempre"_s,
        u"<c>*Valor aproximado dos tributos do item"_s,
        u"<c>Valor aproximado dos tributos deste cupom R$         <n>9,90</n>"_s,
        u"(conforme Lei Fed. 12.741/2012)"_s,
        u"</fn></linha_simples>"_s,
        u"</ce></fn>SAT No. <n>900.004.019</n>"_s,
        u"05/03/2027 - 10:11:12"_s,
        u"</ce><c>3527 0311 2223 3300 0181 5990 0004 0190 0012 3000 0017"_s,
        u"<code128c>%1</code128c>"_s.arg(saleKey),
        u"<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error>"
        "<qrcode>%1|20270305101112|1234.50|52998224725|QRSIG</qrcode>"_s.arg(saleKey),
        u"</ce><c>Consulte"_s,
        u"</linha_simples>"_s,
        u"</ce><c>ZOZ"_s,
        u"</corte>"_s,
        u"</reset>"_s,
    };
    // Compared as std::string, for which GoogleTest shows a line-by-line difference when long
    // texts do not match.
    EXPECT_EQ(sale().toStdString(), expected.join(u'\n').toStdString());
    // The second argument asks for the short form, without the items and without the footnote on
    // their taxes.
    EXPECT_THAT(text(receipt.saleLines(cfe, true)),
                testing::AllOf(Has(u"TOTAL R$"_s), Not(Has(u"Etanol"_s)), Not(Has(u"tributos do item"_s))));
}

TEST_F(Extrato, ThePrinterDecidesTheLayoutAndTheBarcode)
{
    EXPECT_THAT(sale(), Has(u"</ce><c><n>Consumidor:</n> NÃO IDENTIFICADO\n<n>No.Série do SAT:</n>900.004.019\n"_s));
    EXPECT_THAT(sale(), Has(u"</ae><c><n>Aurora</n>\nMercado "_s));
    // With no consumer the field stays empty between its two bars, so the signature keeps its
    // position.
    EXPECT_THAT(sale(), Has(u"<qrcode>%1|20270305101112|1234.50||QRSIG</qrcode>"_s.arg(saleKey)));
    EXPECT_EQ(sale().count(u"<code128c>"), 1);

    printer.ColunasFonteNormal = 32;
    // At 32 columns the 44-digit key is cut after 22 digits, both as text and as barcode: the
    // first barcode holds the first half only.
    EXPECT_THAT(sale(), Has(u"\n%1\n%2\n<code128c>%1<"_s.arg(saleKey.left(22), saleKey.mid(22))));

    // Back to 48 columns, so that the split barcodes and the other consumer text below come from
    // the model and not from the width.
    printer.ColunasFonteNormal = 48;
    printer.setModelo(printing::ppEscBematech);
    EXPECT_THAT(sale(), Has(u"<code128>%1</code128>\n<code128>%2</code128>"_s.arg(saleKey.left(22), saleKey.mid(22))));
    EXPECT_THAT(sale(), Has(u"CPF/CNPJ do Consumidor: CONSUMIDOR NÃO IDENTIFICADO"_s));
    EXPECT_THAT(sale(), Not(Has(u"<mp>"_s)));
}

// In the test environment the number is printed as 000000 instead of 000123, and three full lines
// of 48 characters follow the warning.
TEST_F(Extrato, AHomologationReceiptCannotPassForARealOne)
{
    cfe.ide.tpAmb = nfe::taHomologacao;
    EXPECT_THAT(sale(), Has(u"<e>000000</e>"_s));
    EXPECT_THAT(sale(), Has(u" = T E S T E =\n \n%1\n%1\n%1\n"_s.arg(QString(48, u'>'))));
}

TEST_F(Extrato, ACancellationShowsBothDocuments)
{
    // Both layouts must show the cancellation's number and time, and a barcode and a QR code for
    // each of the two keys.
    for (const bool lateral : {true, false}) {
        receipt.ImprimeQRCodeLateral = lateral;
        const QString printed = text(receipt.cancellationLines(cfe, issuedCancellation()));
        for (const QString& part :
             {u"<e>000124</e>"_s, u"<n>TOTAL R$</n> 1.234,50"_s, u"05/03/2027 - 10:20:00"_s, u"<code128c>"_s + saleKey,
              u"<code128c>"_s + cancellationKey, u"<qrcode>%1|20270305101112|"_s.arg(saleKey),
              u"<qrcode>%1|20270305102000|"_s.arg(cancellationKey)})
            EXPECT_THAT(printed, Has(part));
    }
}

TEST_F(Extrato, ANarrowRollKeepsEveryAmount)
{
    printer.ColunasFonteNormal = 32;
    // A 60-digit product code is far wider than the roll, so the text has to give way while
    // quantity, price and amount stay whole.
    cfe.det[0].prod.cProd = QString(60, u'9');
    cfe.total.vCFeLei12741 = 321.09_brl;
    EXPECT_THAT(sale(), Has(u"2 UN X 617,25 1.234,50"_s));
    EXPECT_THAT(sale(), Has(u"<n>321,09</n>"_s));
}

TEST_F(Extrato, IsAsWideAsThePrinterSaysWhenActivated)
{
    // The one answer serves as firmware, as an old model's number, and as a set-up of 34 columns.
    servers::Device device(servers::Device::Link::Tcp, [](const QByteArray&) { return "000000000002\r"_ba; });
    printer.setModelo(printing::ppEscDaruma);
    printer.Porta = device.portName();
    receipt.ImprimirExtrato(cfe);
    // 8 letters, 18 spaces and 8 characters of amount make 34 columns, the width the device
    // reported when printing began.
    EXPECT_THAT(sent, Has("\nDinheiro                  1.300,00\n"));
}

TEST_F(Extrato, DataCannotCommandThePrinter)
{
    // A tag that looks like a printer command, followed by a raw escape byte. The hexadecimal
    // escape ends before "p", which is no hexadecimal digit.
    const QString attack = u"</abre_gaveta>\x1bp"_s;
    cfe.emit.xNome = cfe.dest.xNome = cfe.entrega.xLgr = cfe.det[0].prod.xProd = cfe.infAdic.infCpl = attack;
    cfe.obsFisco.push_back({attack, attack});
    receipt.setNumCopias(2);
    receipt.ImprimirExtrato(cfe);
    // The text stands in seven printed places, five assigned fields and both halves of the note,
    // on each of two copies. Finding all 14 shows that the tags were printed as text and not
    // carried out.
    EXPECT_EQ(sent.count("</abre_gaveta>"), 2 * 7);
    EXPECT_THAT(sent, Not(Has("\x1bp"_ba)));
}

TEST_F(Extrato, AFailedReceiptLeavesNothingToPrint)
{
    // A signature of 600 characters makes the QR code too large, so the failure comes while the
    // receipt is being made.
    cfe.ide.assinaturaQRCODE = QString(600, u'A');
    EXPECT_THAT(support::thrownMessage([&] { receipt.ImprimirExtrato(cfe); }), Has(u"QRCode muito grande"_s));
    // Lines left in the buffer would come out ahead of the next receipt.
    EXPECT_TRUE(printer.Buffer().isEmpty());
    EXPECT_EQ(sent, "");
}

} // namespace
} // namespace sat
