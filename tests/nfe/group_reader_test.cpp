/*
 * Reads small XML texts through TLeitor and the free text functions, and pins down how tolerant
 * each is. Groups are cut out level by level: a call for level 2 searches what level 1 holds, and
 * fields and attributes are then read from the group cut last. Numbers that make no sense read as
 * zero, whereas malformed dates and logical values throw.
 */
#include "nfe/error.h"
#include "nfe/xml/group_reader.h"
#include "nfe/xml/xml_text.h"
#include "support/support.h"

namespace nfe {
namespace {

// Wraps the content in a single v element, so that a test can read it as field v without entering
// a group first.
TLeitor holding(QStringView content)
{
    return TLeitor(u"<v>%1</v>"_s.arg(content));
}

TEST(GroupReader, DecodesEachReferenceOnce)
{
    // The first row shows the single pass: "&amp;lt;" becomes "&lt;" and must not go on to become
    // "<". References that are unknown, unfinished, zero or half of a surrogate pair stay as
    // written, and so does everything inside CDATA.
    const std::pair<QStringView, QStringView> cases[] = {
        {u" &amp;lt; &lt;&gt;&quot;&apos;&#39; ", u"&lt; <>\"''"},
        {u"&#x00E7;&#231;&ccedil;&Atilde;&uuml;&#x1F600;", u"çççÃü😀"},
        {u"a & b &#x &#xZZ; &#0; &#xD800; &nbsp; &; &#x41", u"a & b &#x &#xZZ; &#0; &#xD800; &nbsp; &; &#x41"},
        {u"<![CDATA[a&amp;b]]>", u"a&amp;b"},
    };
    for (const auto& [text, decoded] : cases)
        EXPECT_EQ(DecodificarTextoXML(text), decoded.toString());
}

TEST(GroupReader, CutsGroupsLevelByLevel)
{
    TLeitor in(u"<r><g n='1'><a>1</a></g><g\n n=\"2&amp;\"><A x=\"y\"> Dois </A><stop><b>3</b></stop><c/></g></r>"_s);
    ASSERT_TRUE(in.enter(1, u"r"));
    // Group names must match in case, though the field read below as a is found in the element A.
    EXPECT_FALSE(in.enter(2, u"G"));
    // There are only two g groups, so the third gives an empty text; the next call still finds the
    // first, because level 1 is untouched.
    EXPECT_EQ(in.rExtrai(2, u"g", {}, 3), QString());
    EXPECT_EQ(in.rExtrai(2, u"g"), u"<g n='1'><a>1</a></g>"_s);
    EXPECT_EQ(in.rAtributo(u"n"), u"1"_s);

    in.rExtrai(2, u"g", {}, 2);
    EXPECT_EQ(in.rAtributo(u"n="), u"2&"_s);
    // The second name ends the search: a stands before stop and is found, while b stands inside it
    // and is found only without that limit.
    EXPECT_EQ(in.rCampo<tcTexto>(u"a", u"stop"), u"Dois"_s);
    EXPECT_EQ(in.rCampo<tcTexto>(u"b"), u"3"_s);
    EXPECT_EQ(in.rCampo<tcTexto>(u"b", u"stop"), QString());
    EXPECT_EQ(in.rCampo<tcTexto>(u"c"), QString());
    EXPECT_THROW(in.rExtrai(11, u"g"), platform::Error);
}

TEST(GroupReader, ReadsNumbersLeniently)
{
    // Point and comma both serve as decimal mark, and a point before a comma separates thousands.
    // The last text loses its tail because Currency keeps four places.
    for (const QStringView text : {u"1234.50", u"1234,50", u"1.234,50", u"1234.5000000001"})
        EXPECT_EQ(holding(text).rCampo<tcDec2>(u"v"), 1234.5_brl) << text.toString();
    for (const QStringView text : {u"", u"x", u"99999999999999999999999"})
        EXPECT_EQ(holding(text).rCampo<tcDec2>(u"v"), Currency()) << text.toString();
    EXPECT_EQ(holding(u"0,1234567891").rCampo<tcDec10>(u"v"), 0.1234567891);
    // The hyphen is dropped and the digits on both sides join into one number.
    EXPECT_EQ(holding(u"01001-000").rCampo<tcInteiro>(u"v"), 1001000);
    // The value is beyond a 32-bit int and gives 0, not a truncated number.
    EXPECT_EQ(holding(u"12345678901").rCampo<tcInteiro>(u"v"), 0);

    TLeitor counted = holding(u"5");
    // Digits without a mark now count in the smallest unit of the type: 5 with three places is
    // 0.005.
    counted.FloatIsIntString = true;
    EXPECT_EQ(counted.rCampo<tcDec3>(u"v"), 0.005_brl);
}

TEST(GroupReader, ReadsMomentsAsWrittenAndRefusesMalformedOnes)
{
    const DateTime moment(2019, 3, 1, 10, 20);
    for (const QStringView text : {u"2019-03-01T10:20:00-02:00", u"01/03/2019 10:20", u"01/03/201910:20:00"})
        EXPECT_EQ(holding(text).rCampo<tcDataHora>(u"v"), moment);
    EXPECT_EQ(holding(u"20190301102000").rCampo<tcDataHoraCompacta>(u"v"), moment);
    // The offset stays beside the clock time, for whoever must compare two clocks.
    const std::pair<QStringView, Offset> offsets[] = {
        {u"2019-03-01T10:20:00-02:00", std::chrono::hours(-2)},
        {u"2019-03-01T10:20:00+05:30", std::chrono::minutes(330)},
        {u"2019-03-01T10:20:00Z", std::chrono::minutes(0)},
        {u"2019-03-01T10:20:00", std::nullopt},
        {u"01/03/2019 10:20:00-03:00", std::nullopt},
        {u"2019-03-01T10:20:00-3", std::nullopt},
    };
    // An offset is reported only when it is complete and follows the ISO form. Z is a known offset
    // of zero, which differs from having none.
    for (const auto& [text, offset] : offsets)
        EXPECT_EQ(holding(text).rOffset(u"v"), offset) << text.toString();
    // 10:20 at three hours behind is 13:20 at offset zero; without a known offset the moment comes
    // back unchanged.
    EXPECT_EQ(inOffset(moment, std::chrono::hours(-3), std::chrono::hours(0)), DateTime(2019, 3, 1, 13, 20));
    EXPECT_EQ(inOffset(moment, std::nullopt, std::chrono::hours(0)), moment);
    EXPECT_EQ(holding(u"102000").rCampo<tcHoraCompacta>(u"v"), moment.timeOnly());
    EXPECT_EQ(holding(u"").rCampo<tcData>(u"v"), DateTime());
    for (const QStringView text : {u"2019", u"2019-02-30", u"ontem"})
        EXPECT_THROW(holding(text).rCampo<tcData>(u"v"), platform::ConversionError);
    EXPECT_EQ(support::thrownMessage([] { holding(u"x").rCampo<tcLogico>(u"v"); }),
              u"Tag <V> com conteúdo inválido. x"_s);
}

TEST(XmlText, FindsTheIdAndAddsTheNamespace)
{
    EXPECT_EQ(ExtraiURI(u"<a Id=\"1\"><b Id=\"2\">", u"b"), u"2"_s);
    EXPECT_EQ(ExtraiURI(u"<a Id=\"1\">", u"b"), QString());
    EXPECT_EQ(support::thrownMessage<EPdvDFeException>([] { ExtraiURI(u"<a Id=\"1>"); }),
              u"Não encontrei inicio do URI: aspas final"_s);

    // The group is cut out of its parent and the declaration put back in front. The inner ab
    // begins with the same letter and must not be taken for a.
    EXPECT_EQ(InserirNameSpace(u"<?xml?><r><a v=\"1\"><ab/></a></r>", u"a", u"n"),
              u"<?xml?><a xmlns=\"n\"><ab/></a>"_s);
    EXPECT_EQ(InserirNameSpace(u"<r><a xmlns=\"m\">x</a></r>", u"a", u"n"), u"<a xmlns=\"m\">x</a>"_s);
    // Without the group the result is empty, not a lone declaration.
    EXPECT_EQ(InserirNameSpace(u"<?xml?><r/>", u"a", u"n"), QString());
}

} // namespace
} // namespace nfe
