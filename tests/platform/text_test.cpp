/*
 * Pins down the text helpers, the code page conversions, and the Base64, SHA-1 and gzip functions
 * with literal inputs and results. Gzip output is also unpacked by the system's own tool, so an
 * error shared by gzip and gunzip would not go unnoticed.
 */
#include "platform/encoding.h"
#include "platform/process.h"
#include "platform/text.h"
#include "support/support.h"

using namespace platform;

namespace {

TEST(Text, PaddingNeverCuts)
{
    EXPECT_EQ(IntToStrZero(123, 6), u"000123"_s);
    EXPECT_EQ(IntToStrZero(1234, 2), u"1234"_s);
    EXPECT_EQ(PreencheZerosEsquerda(u" 7"_s, 3), u"007"_s);
    // Empty input stays empty instead of becoming "000".
    EXPECT_EQ(PreencheZerosEsquerda({}, 3), QString());
    EXPECT_EQ(PreencheEspacosEsquerda(u"pão "_s, 5), u"  pão"_s);
}

TEST(Text, Filters)
{
    // The Arabic digit is dropped, so only ASCII digits count.
    EXPECT_EQ(SomenteNumeros(u" 11.222/٣-81 "), u"1122281"_s);
    EXPECT_EQ(RemoveCaracteresEspeciais(u" 2° a;b \"€\" 1.5|x_y´ "_s), u"2 ab C 1.5|xy"_s);
    EXPECT_EQ(NormalizaCodigoNumerico(u"000-120"_s), u"120"_s);
    EXPECT_THROW(NormalizaCodigoNumerico(u"12a"_s), ConversionError);
    EXPECT_EQ(parseInteger(u"99999999999999999999"), std::nullopt);
    EXPECT_EQ(parseInteger(u" -12 "), -12);
    EXPECT_EQ(removeAccents(u"AÇÃO à 1º ü € ≠"_s), u"ACAO a 1o u € ≠"_s);
}

TEST(Encoding, CodePagesKeepControlBytesAndFallBackToThePlainLetter)
{
    // The emoji takes two UTF-16 units but must give a single question mark, 3f. Where a page
    // lacks ã, as 437 does, the plain a (61) replaces it.
    const QString text = u"çã€\x1a\x1c\x7f😀"_s;
    const std::pair<CodePage, QByteArray> cases[] = {{CodePage::Windows1252, "e7e3801a1c7f3f"},
                                                     {CodePage::Cp850, "87c63f1a1c7f3f"},
                                                     {CodePage::Cp860, "87843f1a1c7f3f"},
                                                     {CodePage::Cp437, "87613f1a1c7f3f"},
                                                     {CodePage::Cp852, "87613f1a1c7f3f"}};
    for (const auto& [page, hex] : cases)
        EXPECT_EQ(encode(text, page).toHex(), hex);
    // E7 followed by E3 is not valid UTF-8, so the whole text is read as Windows-1252, where 80 is
    // the euro sign.
    EXPECT_EQ(decodeUtf8Or1252("A\xe7\xe3o \x80"), u"Ação €"_s);
    EXPECT_EQ(decodeUtf8Or1252("\xef\xbb\xbf"
                               "Ação €"),
              u"Ação €"_s);
}

TEST(Encoding, Base64AndSha1)
{
    EXPECT_EQ(fromBase64(u"YW\r\nJj"), "abc"_ba);
    EXPECT_EQ(fromBase64(u"YW*j"), std::nullopt);
    EXPECT_EQ(toHex(sha1("abc")), u"A9993E364706816ABA3E25717850C26C9CD0D89D"_s);
}

TEST(Encoding, GzipAgreesWithTheToolAndRefusesDamageAndBombs)
{
    const QByteArray content = QByteArray("nota ").repeated(50'000);
    EXPECT_EQ(runProcess(u"gzip"_s, {u"-d"_s}, gzip(content)).output, content);
    // qCompress puts a four-byte length first; without it a bare zlib stream remains, which gunzip
    // must also accept.
    EXPECT_EQ(gunzip(qCompress(content).mid(4)), content);
    EXPECT_THROW(gunzip(gzip(content).chopped(5)), ConversionError);
    EXPECT_THROW(gunzip(""), ConversionError);
    // The content unpacks to 250,000 bytes, far over the limit of 1000.
    EXPECT_THROW(gunzip(gzip(content), 1000), ConversionError);
}

} // namespace
