/*
 * Checks the layout of receipt text before it reaches a printer: wrapping, columns, Brazilian
 * number formats, item lines and the QR code beside text. The rule running through these cases is
 * that labels may shrink but amounts stay whole, even if the line then exceeds its width. The
 * report's PDF path and quantity texts close the set.
 */
#include "platform/paths.h"
#include "printing/pos_printer.h"
#include "printing/receipt_blocks.h"
#include "printing/report.h"
#include "printing/text_layout.h"
#include "support/support.h"

namespace printing {
namespace {

struct Case {
    QString text;
    int width;
    QString laidOut;
};

TEST(TextLayout, WrapsAtBlanksAndNeverInsideATag)
{
    // The blank at a break stays on the upper line, beyond the width if need be. The characters of
    // a tag count towards the width, but a tag longer than the line is kept whole. Width 0 turns
    // wrapping off.
    const Case cases[] = {
        {u"um dois tres"_s, 7, u"um dois \ntres"_s},
        {u"um dois   tres"_s, 6, u"um \ndois   \ntres"_s},
        {u"abcdefgh\r\n\r\nij"_s, 3, u"abc\ndef\ngh\n\nij"_s},
        {u"<n>abcde</n>"_s, 10, u"<n>abcde\n</n>"_s},
        {u"</linha_simples>ab"_s, 4, u"</linha_simples>\nab"_s},
        {u"um dois"_s, 0, u"um dois"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuebrarLinhas(c.text, c.width), c.laidOut);
}

TEST(TextLayout, SpreadsColumnsAndShortensOnlyLabels)
{
    // Spare blanks go to the right-hand gaps first: A B C D in 9 columns has 5 blanks for 3 gaps,
    // shared 1, 2, 2. When space is short, runs of blanks shrink first, then the label, while an
    // amount at the end of a column is kept. A literal bar does not separate columns.
    const Case cases[] = {
        {u"A|B"_s, 10, u"A        B"_s},
        {u" A|B|C|D "_s, 9, u"A B  C  D"_s},
        {u"sem coluna"_s, 12, u"sem coluna  "_s},
        {u"sem coluna"_s, 5, u"sem c"_s},
        {u"Valor aproximado R$|<n>1.234,56</n>"_s, 22, u"Valor  <n>1.234,56</n>"_s},
        {u"Desconto           -1,00|9,00"_s, 20, u"Desconto  -1,00 9,00"_s},
        {u"2|PACOTE X 1.000,00|2.000,00"_s, 23, u"2 PAC 1.000,00 2.000,00"_s},
        {u"Total|123.456,78"_s, 5, u" 123.456,78"_s},
        {literal(u"a|b"_s) + u"|1"_s, 6, u"a|b  1"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withoutLiteralMarks(JustificarColunas(c.text, c.width)), c.laidOut);
}

TEST(TextLayout, PunctuatesBrazilianNumbers)
{
    EXPECT_EQ(FormatarCEP(1310100), u"01310-100");
    // A short number is read as the five-digit prefix, padded on the left, with 000 as the suffix.
    EXPECT_EQ(FormatarCEP(1310), u"01310-000");
    EXPECT_EQ(FormatarFone(u"11934567890"_s), u"(11)93456-7890");
    EXPECT_EQ(FormatarFone(u"08001234567"_s), u"0800 123 4567");
    EXPECT_EQ(FormatarIE(u"110042490114"_s, u"SP"_s), u"110.042.490.114");
    EXPECT_EQ(FormatarIE(u"ISENTO"_s, u"SP"_s), u"ISENTO");
    EXPECT_EQ(FormatarIE(u"123"_s, u"SP"_s), u"123");
    // The result has exactly the asked length, so digits beyond it are cut from the left.
    EXPECT_EQ(ZerosEsquerda(1002, 3), u"002");
}

TEST(ReceiptBlocks, AnItemFillsItsLineAndKeepsItsAmounts)
{
    ItemLine item{u"001"_s, u"77"_s, u"ARROZ TIPO 1\r\nLOTE 5"_s, u"2"_s, u"UN"_s, u"5,00"_s, u"10,00"_s};
    // The amounts take 17 of 40 columns and the codes 7, leaving 16 for the description and its
    // gap. The second description line is indented by those 7.
    EXPECT_EQ(itemOnOneLine(item, 40), u"001 77 ARROZ TIPO 1    2 UN X 5,00 10,00\n       LOTE 5");
    item.description = u"ARROZ"_s;
    EXPECT_EQ(itemOnOneLine(item, 20), u"001 77  2 UN X 5,00 10,00");
    EXPECT_EQ(itemOnTwoLines(item, 24).join(u'\n'), u"001 77 ARROZ\n2    UN X 5,00     10,00");
    EXPECT_EQ(itemOnTwoLines(item, 17).last(), u"2 UN X 5,00 10,00");
    EXPECT_EQ(itemOnTwoLines(item, 48).last(), u"2               UN     X 5,00              10,00");
}

TEST(ReceiptBlocks, TheQrCodeIsCentredBesideTheText)
{
    const TPdvPosPrinter printer;
    const QStringList lines = lateralQrCode(printer, QString(89, u'x'), u"a\n"_s.repeated(10), 270);
    // 49 is the margin that centres 172 dots in 270, and 49 + 221 = 270 is where the text region
    // begins.
    EXPECT_TRUE(lines[0].startsWith(u"<mp>"_s + printer.ConfigurarRegiaoModoPagina(49, 0, 620, 221))) << lines[0];
    EXPECT_TRUE(lines[1].startsWith(printer.ConfigurarRegiaoModoPagina(270, 0, 620, 325))) << lines[1];
}

TEST(Report, SplitsThePdfsPathAndFormatsQuantities)
{
    const support::TemporaryRoot root;
    TPdvDFeReport report;
    EXPECT_EQ(report.PathPDF(), platform::besideProgram(u"pdf"_s) + u'/');
    report.setPathPDF(u"C:\\Docs\\nota.pdf"_s);
    // A blank path is ignored, so the folder and file name split from the previous one remain.
    report.setPathPDF(u" "_s);
    EXPECT_EQ(report.PathPDF() + report.NomeDocumento(), root.path(u"Docs/nota.pdf"_s));
    report.setNomeDocumento(u"NFCe_12-1"_s);
    EXPECT_EQ(report.NomeDocumento(), u"NFCe_12-1.pdf");

    EXPECT_EQ(report.TextoQuantidade(false, 2_brl), u"2");
    EXPECT_EQ(report.TextoQuantidade(true, 2_brl), u"2,00");
    // Seven decimals are asked for, but the text shows four.
    report.CasasDecimais.qCom = 7;
    EXPECT_EQ(report.TextoQuantidade(false, 1234.5_brl), u"1.234,5000");
}

} // namespace
} // namespace printing
