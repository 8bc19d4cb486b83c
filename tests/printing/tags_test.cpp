/*
 * Checks how tagged text becomes printer bytes. The first half covers the tag language itself:
 * parsing, blocks, literal data and code pages. The second half lists, model by model, the exact
 * commands for styles, bar codes, QR codes, logos and page mode, mostly through a table of Dialect
 * cases run by expectBytes. Each table case gets a new CapturedPrinter, so widths, styles and
 * settings from one case cannot leak into the next.
 */
#include "captured_printer.h"
#include "printing/escpos/bytes.h"
#include "printing/escpos/command_set.h"
#include "printing/escpos/tag_set.h"
#include "printing/text_layout.h"
#include "support/support.h"

#include <QImage>

namespace printing {
namespace {

TEST(TagLanguage, EveryInputYieldsAnOutput)
{
    // An opening tag without its end disappears. In the nested case the first </ce> closes the
    // outer block, so "ab" is centred in 6 columns, and the second </ce>, left alone, is the
    // alignment command ESC a 1. Blocks are cut to the line as well: abcdefgh becomes abcdef. The
    // rulers follow the font: 6 columns are 3 expanded and 8 condensed.
    const std::pair<QString, QByteArray> cases[] = {
        {u"x < y, a>b"_s, "x < y, a>b"},
        {u"<N>x</N>"_s, "\x1B\x45x\x1B\x46"},
        {u"5 <<n>x"_s, "5 <\x1B\x45x"},
        {u"Total <R$ 10>"_s, "Total <r$ 10>"},
        {u"<ce>abc"_s, "abc"},
        {u"<ce>a<ce>b</ce>c</ce>"_s, "  ab  c\x1B\x61\x01"},
        {u"<ad>ab</ad><ae>abcdefgh</ae>"_s, "    ababcdef"},
        {u"<ignorar_tags><N>x</n></ignorar_tags>"_s, "<N>x</n>"},
        {u"a\r\nb\rc</lf></cr>"_s, "a\nb\nc \n\r"},
        {u"<e></linha_simples></e><c></linha_dupla>"_s, "\x1B\x57\x01---\x1B\x57\x00\x1B\x0F========"_ba},
    };
    for (const auto& [text, bytes] : cases) {
        CapturedPrinter printer(ppEscBematech);
        printer.ColunasFonteNormal = 6;
        EXPECT_EQ(printer.bytesOf(text), bytes) << text;
    }
}

TEST(TagLanguage, EveryTagIsRegisteredInItsOrderWithItsHelpAndMeansSomething)
{
    // Ordem counts from 1 while the index counts from 0, so the last of 78 tags has Ordem 78.
    // Positions are part of the contract here: inserting a tag in the middle breaks these checks.
    const std::deque<TPdvTag>& tags = printerTags().Itens();
    ASSERT_EQ(tags.size(), 78U);
    EXPECT_EQ(tags.front().Descricao, u"Liga Expandido"_s);
    EXPECT_EQ(tags[33].TextoTag, u"<ad>"_s);
    EXPECT_TRUE(tags[33].TemConteudo);
    EXPECT_EQ(tags.back().Ordem, 78);
    EXPECT_EQ(tags.back().Descricao, u"Ignora todas as Tags contidas no Bloco"_s);
    EXPECT_EQ(printerTags().LocalizarTag(u"<QRCODE>"_s)->Descricao, u"Cod.Barras QrCode"_s)
        << "the first registration is found";
    // Two tags share this text. A lookup ignores case and returns the earlier one, so the order of
    // registration decides which description is seen.
    EXPECT_EQ(std::ranges::count(tags, u"<qrcode>"_s, &TPdvTag::TextoTag), 2);

    CapturedPrinter printer(ppEscPosEpson);
    for (const TPdvTag& tag : tags) {
        EXPECT_FALSE(tag.Descricao.isEmpty()) << tag.TextoTag;
        // A block tag is closed by reusing its own text: <ad> gives <ad>1</ad>. A tag without a
        // translation would show up literally in the output, which the next check rules out.
        const QString text = tag.TemConteudo ? tag.TextoTag + u"1</"_s + tag.TextoTag.mid(1) : tag.TextoTag;
        EXPECT_FALSE(printer.bytesOf(text).contains(tag.TextoTag.toLatin1())) << tag.TextoTag;
    }
}

TEST(TagLanguage, CanBeIgnoredOrLeftUntranslated)
{
    CapturedPrinter printer(ppEscPosEpson);
    printer.IgnorarTags = true;
    // Ignoring drops the outer tags, but the content of a block is copied as it stands, so the
    // inner <n> survives. With TraduzirTags off nothing is touched, not even the case of the
    // letters.
    EXPECT_EQ(printer.bytesOf(u"<n>x</n><ce><n>y</n></ce>"_s), "x<n>y</n>");
    printer.TraduzirTags = false;
    EXPECT_EQ(printer.bytesOf(u"<N>x"_s), "<N>x");
}

TEST(TagLanguage, DataValuesPrintAsTheyRead)
{
    // The value tries to open the drawer, print a file, leave an ignore block, split a column and
    // send ESC p. It must come out as text, with ESC turned into a blank. Its last character, <,
    // stands right before a real </n>, which still has to work.
    const QString hostile = u"</abre_gaveta><BMP>/etc/passwd</bmp></ignorar_tags>a|b\x1Bp\n<"_s;
    const QByteArray printed = "</abre_gaveta><BMP>/etc/passwd</bmp></ignorar_tags>a|b p\n<\x1B\x46";
    CapturedPrinter printer(ppEscBematech);
    // The marks replace characters one for one, so widths measured on marked text stay right.
    EXPECT_EQ(literal(hostile).size(), hostile.size());
    EXPECT_EQ(printer.bytesOf(literal(hostile) + u"</n>"_s), printed);
    EXPECT_EQ(printer.bytesOf(portableTagText(literal(hostile) + u"</n>"_s)), printed);
}

TEST(TagLanguage, TextIsConvertedToTheCodePageAndMeasuredInCharacters)
{
    // Three characters centred in 6 columns leave one blank before and two after. UTF-8 needs two
    // bytes for each accented letter, yet the padding stays the same because characters are
    // counted, not bytes. Without a code page the accents are dropped and the tab becomes a blank.
    const std::pair<TPdvPosPaginaCodigo, QByteArray> cases[] = {
        {pcNone, "20 63 61 20 20 20"_hex}, {pc850, "20 87 C6 09 20 20"_hex},        {pc860, "20 87 84 09 20 20"_hex},
        {pc1252, "20 E7 E3 09 20 20"_hex}, {pcUTF8, "20 C3 A7 C3 A3 09 20 20"_hex},
    };
    for (const auto& [page, bytes] : cases) {
        CapturedPrinter printer(ppTexto);
        printer.PaginaDeCodigo = page;
        printer.ColunasFonteNormal = 6;
        EXPECT_EQ(printer.bytesOf(u"<ce>çã\t</ce>"_s), bytes) << page;
    }
}

struct Dialect {
    TPdvPosPrinterModelo model;
    QString text;
    const char* expected; ///< Hexadecimal bytes, or a refusal.
};

void expectBytes(std::initializer_list<Dialect> cases)
{
    // Both sides are turned into spaced hexadecimal, so the blanks that group the expected bytes
    // do not matter and a failure can be read.
    for (const Dialect& c : cases)
        EXPECT_EQ(CapturedPrinter(c.model).bytesOf(c.text).toHex(' '), QByteArray::fromHex(c.expected).toHex(' '))
            << "model " << c.model << ": " << c.text;
}

TEST(Models, StylesCutsAndDrawers)
{
    // The first tag opens the default drawer and the second names drawer 2. Epson numbers them
    // from 0, so 2 is sent as 01. Vox, Star and Daruma send the same command for both.
    const QString drawer = u"</abre_gaveta><abre_gaveta>2</abre_gaveta>"_s;
    // ESC ! sets all styles in one byte, so each tag sends the sum: expanded 20, with bold 28, and
    // 08 once expanded ends. Inverse and italic are not part of that byte and are sent again after
    // it.
    expectBytes({
        {ppEscPosEpson, u"<e><n></e>"_s, "1B2120 1B2128 1B2108"},
        {ppEscPosEpson, u"<in><n><i></fb>"_s, "1D4201 1B2108 1D4201 1B4D01"},
        {ppEscDiebold, u"<i><c>"_s, "1B34 1B2101 1B34"},
        {ppCustomPos, u"<i><s></beep><mp></corte>"_s, "1B2140 1B21C0 1B69"},
        {ppEscSunmi, u"</fb></zera><a></logo>"_s, "1B2101 1B401B4D00 1B32 1C2E1B7402 1B2111"},
        {ppEscZJiang, u"</corte_total></beep>"_s, "1D5601 1B420103"},
        {ppEscEpsonP2, u"<ce>a</ce></corte></fn>"_s, "61 0F"},
        {ppEscBematech, u"</zera></corte_parcial>"_s, "1B40 1DF92000 1B32 1B7402 1B6D"},
        {ppEscPosEpson, drawer, "1B700032C8 1B700132C8"},
        {ppEscBematech, drawer, "1B76C8 1B80C8"},
        {ppEscVox, drawer, "1B766EC8 1B766EC8"},
        {ppEscPosStar, drawer, "1014010006 1014010006"},
        {ppEscDaruma, drawer, "1B70 1B70"},
    });
}

TEST(Models, Barcodes)
{
    // Code C packs digits in pairs, so 12345 becomes 01 23 45, or 01 17 2D; with the prefix {C
    // that makes the length 05. Width 9 is limited to 4, and a height that is no number falls back
    // to 0x32 = 50. Characters a symbology cannot hold are dropped, and a type the model lacks
    // prints its text.
    expectBytes({
        {ppEscPosEpson, u"<code128c>12345</code128c>"_s, "1D7702 1D6832 1D4800 1D6B49 05 7B43 01172D"},
        {ppEscPosEpson, u"<code128a>A</code128a>"_s, "1D7702 1D6832 1D4800 1D6B49 03 7B41 41"},
        {ppEscPosEpson,
         u"<barra_largura>9</barra_largura><barra_altura>x</barra_altura><barra_mostrar>1</barra_mostrar>"
         "<inter>1-23</inter>"_s,
         "1D7704 1D6832 1D4802 1D6B46 04 30313233"},
        {ppEscPosEpson, u"<std>1a</std><msi>1a</msi>"_s, "31 3161"},
        {ppEscBematech, u"<code128>12</code128><code128c>12</code128c>"_s, "1D7702 1D6832 1D4800 1D6B49 02 3132 3132"},
        {ppEscDaruma, u"<ean8>12</ean8>"_s, "1B62 02 02 32 00 30303030303132 00"},
        {ppEscDaruma, u"<code39>a-B_</code39>"_s, "1B62 06 02 32 00 2D42 00"},
    });
    // The length is a single byte, so the data stops at 255: two for {B and 253 digits. The first
    // 12 bytes are the width, height, text and type commands.
    const QByteArray longest =
        CapturedPrinter(ppEscPosEpson).bytesOf(u"<code128>%1</code128>"_s.arg(QString(300, u'7')));
    EXPECT_EQ(longest.mid(12), "\xFF{B" + QByteArray(253, '7'));
}

TEST(Models, QrCodes)
{
    const QString code = u"<qrcode>ab</qrcode>"_s;
    // In the GS ( k form the length covers three parameter bytes plus the data, so "ab" gives
    // 0500. Daruma counts its two parameters, giving 0400. Datecs limits the width 40 to 0E = 14.
    // A model without QR codes prints the content as text.
    expectBytes({
        {ppEscPosEpson, code,
         "1D286B0400314132 00 1D286B0300314304 1D286B0300314530 1D286B0500315030 6162 1D286B0300315130"},
        {ppEscSunmi, code,
         "1D286B0400314100 00 1D286B0300314304 1D286B0300314530 1D286B0500315030 6162 1D286B0300315130"},
        {ppCustomPos, code,
         "1D286B0300314100 1D286B0300314204 1D286B0300314500 1D286B0500315031 6162 1D286B0300315131"},
        {ppEscDiebold, u"</ce>"_s + code,
         "1B6101 1B286B0300314231 1B286B0300314304 1B286B0300314530 1B286B0500315030 6162 1B286B0300315130"},
        {ppEscDatecs, u"<qrcode_largura>40</qrcode_largura>"_s + code, "1D5300 1D5106 0E 01 0200 6162"},
        {ppEscZJiang, u"<qrcode_error>2</qrcode_error>"_s + code, "1B5A00 51 04 0200 6162"},
        {ppEscBematech, code, "1D6B51 00 08 0001 0200 6162"},
        {ppEscVox, code, "1D6F00 04 00 02 1D6B0B 4C 412C 6162 00"},
        {ppEscDaruma, code, "1B81 0400 04 00 6162"},
        {ppTexto, code, "6162"},
    });
}

TEST(Models, LogosPicturesAndPageMode)
{
    const QString legacy = u"<logo_kc1>49</logo_kc1><logo_kc2>0</logo_kc2><logo_fatory>2</logo_fatory></logo>"_s;
    // The region is built on a ppTexto printer but used on an Epson one, because it is tag text
    // and not yet commands. The third argument, 300 = 2C01, is sent last, as the height.
    const QString region = CapturedPrinter(ppTexto).ConfigurarRegiaoModoPagina(1, 2, 300, 4, dirTopoParaBaixo);
    // The Epson picture is 10 columns wide, padded to 16, and its short second row is filled with
    // blanks, giving 8040 and 4000. Bematech prints columns of 24 dots and restores the line
    // spacing with ESC 2 afterwards.
    expectBytes({
        {ppEscPosEpson, u"</logo>"_s, "1D284C0600 3045 2020 0101"},
        {ppEscPosEpson, legacy, "1C70 01 02"},
        {ppEscPosEpson, u"<logo_imprimir>0</logo_imprimir></logo>a"_s, "61"},
        {ppEscBematech, u"</logo>"_s, "1C70 01 00"},
        {ppEscDiebold, u"<logo_kc1>49</logo_kc1><logo_kc2>50</logo_kc2></logo>"_s, "1D3039 09"},
        {ppEscPosEpson, u"<bmp>1000000001\n01</bmp>"_s, "1D284C 0E00 307030010131 1000 0200 8040 4000 1D284C02003032"},
        {ppEscBematech, u"<bmp>11000000</bmp>"_s,
         "1B3310 1B2A21 0800 800000 800000 000000 000000 000000 000000 000000 000000 0A 1B32"},
        {ppEscPosEpson, u"<mp>"_s + region + u"<mp_pos>3,x</mp_pos></mp>"_s,
         "1B4C 1B5403 1B32 1B57 0100 0200 0400 2C01 1B240300 1D240000 1B0C 1B53"},
    });
}

TEST(Models, PrintAPictureFile)
{
    const support::TemporaryRoot root;
    QImage picture(3, 1, QImage::Format_RGB32);
    // Grey 200 prints as blank and grey 100 as a dot, so only the middle of three pixels is set:
    // binary 010 is 40. The path is trimmed, its drive maps to the temporary root, and the file is
    // found although its case differs.
    picture.fill(qRgb(200, 200, 200));
    picture.setPixel(1, 0, qRgb(100, 100, 100));
    picture.save(root.path(u"Logo.png"_s));
    EXPECT_THAT(CapturedPrinter(ppEscPosEpson).bytesOf(u"<bmp> C:\\logo.png </bmp>"_s), Has("31 0300 0100 40"_hex));
}

TEST(Models, RefuseWhatTheyCannotDoAndSendNothing)
{
    const Dialect cases[] = {
        {ppEscPosEpson, u"<logo_kc2>7</logo_kc2></logo>"_s, "KeyCode2 deve estar entre 32 a 126"},
        {ppEscDatecs, u"</logo>"_s, "EscDatecs apenas aceitas KeyCode1=1, KeyCode2=0"},
        {ppEscPosEpson, u"<bmp>/no/such.bmp</bmp>"_s, "Arquivo: /no/such.bmp não encontrado"},
    };
    for (const Dialect& c : cases) {
        CapturedPrinter printer(c.model);
        // The harmless text before the bad tag must not be sent either: the whole text is
        // translated before any output. The 48 columns show that <e> did not stay in force after
        // the failure.
        EXPECT_EQ(support::thrownMessage([&] { printer.Imprimir(u"</zera><e>a"_s + c.text); }),
                  QString::fromUtf8(c.expected));
        EXPECT_EQ(printer.sent, "");
        EXPECT_FALSE(printer.state().Inicializada);
        EXPECT_EQ(printer.Colunas(), 48);
    }
}

TEST(Models, StoreALogoOnlyUnderTheirKeys)
{
    const Raster dot{"80"_hex, 8, 1};
    CapturedPrinter epson(ppEscPosEpson), bematech(ppEscBematech);
    const auto store = [&](const TPdvPosPrinter& p) { return p.commandSet().GravarLogoRasterStr(p, dot); };
    // The length 0C00 covers the 12 bytes from 30 to the single picture byte 80.
    EXPECT_EQ(store(epson), "1D284C 0C00 304330 2020 01 0800 0100 31 80"_hex);
    EXPECT_EQ(support::thrownMessage([&] { store(bematech); }), u"Bematech apenas aceitas KeyCode1=1, KeyCode2=0");
    // This model stores logos in blocks of 8 by 8 dots, so the one-row picture is filled up with
    // seven zero bytes.
    bematech.ConfigLogo = {.KeyCode1 = 1, .KeyCode2 = 0};
    EXPECT_EQ(store(bematech), "1C7101 0100 0100 80 00000000000000"_hex);
}

} // namespace
} // namespace printing
