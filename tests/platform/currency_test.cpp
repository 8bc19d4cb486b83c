/*
 * Checks money arithmetic and its text forms against tables of literal cases. Amounts are whole
 * counts of ten-thousandths in 64 bits, so the cases gather around ties at the third decimal and
 * around the largest amount. Arithmetic that does not fit throws, while text that cannot be read
 * gives nullopt.
 */
#include "platform/currency.h"
#include "platform/number_format.h"
#include "support/support.h"

using namespace platform;

namespace {

// The raw value counts ten-thousandths, so this is 922337203685477.5807.
constexpr Currency largest = Currency::fromRaw(std::numeric_limits<std::int64_t>::max());

TEST(Currency, RoundsByEachRuleAndSymmetrically)
{
    const struct {
        Currency value, abnt, halfAway, truncated;
    } cases[] = {
        {0.125_brl, 0.12_brl, 0.13_brl, 0.12_brl},  {0.135_brl, 0.14_brl, 0.14_brl, 0.13_brl},
        {0.1251_brl, 0.13_brl, 0.13_brl, 0.12_brl}, {0.1249_brl, 0.12_brl, 0.12_brl, 0.12_brl},
        {9.995_brl, 10_brl, 10_brl, 9.99_brl},
    };
    for (const auto& c : cases) {
        // Results must mirror around zero: -0.125 gives -0.12, -0.13 and -0.12 by the three rules.
        // A truncation that rounded down would give -0.13 for the last.
        for (const int sign : {1, -1}) {
            // A tie goes to the even neighbour: 0.125 falls to 0.12 and 0.135 rises to 0.14, but
            // 0.1251 is no tie and rises to 0.13.
            EXPECT_EQ(Arredonda(c.value * sign), c.abnt * sign);
            EXPECT_EQ((c.value * sign).rounded(2, Rounding::HalfAway), c.halfAway * sign);
            EXPECT_EQ((c.value * sign).rounded(2, Rounding::Truncate), c.truncated * sign);
        }
    }
}

TEST(Currency, RoundsAProductOnlyOnce)
{
    // 0.12502 would become 0.1250 and then 0.12.
    EXPECT_EQ((0.329_brl).times(0.38_brl, 2), 0.13_brl);
    EXPECT_EQ((9.99_brl).percent(10_brl, 2), 1_brl);
    EXPECT_EQ((12.34_brl).dividedBy(24.68_brl, 3), 0.5_brl);
    // The product passes 64 bits long before the division brings it back, so the intermediate
    // value has to be wider.
    EXPECT_EQ(largest.share(largest, largest), largest);
}

TEST(Currency, RefusesWhatDoesNotFit)
{
    EXPECT_THROW(largest + 0.0001_brl, OverflowError);
    EXPECT_THROW(-largest - 1_brl, OverflowError);
    EXPECT_THROW(largest * 2, OverflowError);
    EXPECT_THROW(largest.times(1.0001_brl), OverflowError);
    EXPECT_THROW(Currency(1'000'000'000'000'000), OverflowError);
    EXPECT_THROW(Currency::fromDouble(1e300), OverflowError);
    // NaN compares false with both limits, so a check that only looks for values beyond them would
    // let it through to an undefined integer conversion.
    EXPECT_THROW(Currency::fromDouble(std::nan("")), OverflowError);
    EXPECT_THROW((1_brl).dividedBy(0_brl), Error);
}

TEST(Currency, ParsesWhatPeopleAndFilesWrite)
{
    // A point groups thousands and a comma starts the decimals, so 1.000 is one thousand. A fifth
    // decimal is rounded: 0,00005 becomes 0.0001.
    const std::pair<QStringView, Currency> typed[] = {
        {u"1.234,56", 1234.56_brl}, {u" 20 ", 20_brl},    {u",5", 0.5_brl},         {u"-R$ 3", -3_brl},
        {u"R$ -3,", -3_brl},        {u"1.000", 1000_brl}, {u"0,00005", 0.0001_brl}, {u"922337203685477,5807", largest}};
    for (const auto& [text, value] : typed)
        EXPECT_EQ(Currency::parse(text), value) << text.toString();
    // The point in 1.5 and 0.500 cannot group thousands, so both are refused, not guessed at. The
    // amount ending in 5808 is one raw unit too large and must give nullopt, not an exception.
    for (const QString& text : {u""_s, u","_s, u"-"_s, u"1.5"_s, u"0.500"_s, u"1,2,3"_s, u"1 2"_s, u"1e3"_s, u"٣"_s,
                                u"922337203685477,5808"_s, QString(500, u'9')})
        EXPECT_EQ(Currency::parse(text), std::nullopt) << text;

    EXPECT_EQ(Currency::parsePlain(u"-92233720368547.7501"), -92233720368547.7501_brl);
    EXPECT_EQ(Currency::parsePlain(u"1,5"), std::nullopt);
    EXPECT_EQ(Currency::fromDouble(1.00005), 1.0001_brl);
}

TEST(NumberFormat, FollowsTheMask)
{
    // In a mask the comma asks for grouping and the point marks the decimals; the text shows them
    // swapped. Sections after a semicolon serve negative and zero amounts, and the choice follows
    // rounding: -0.001 gives 0,00 without a sign.
    const struct {
        Currency value;
        QStringView mask, text;
    } cases[] = {
        {1234567.895_brl, u"#,###,##0.00", u"1.234.567,90"},
        {0.125_brl, u"0.00", u"0,13"},
        {999.999_brl, u",0.00", u"1.000,00"},
        {0.5_brl, u"#######.00", u",50"},
        {12.5_brl, u"###.##", u"12,5"},
        {7_brl, u"000.##", u"007"},
        {-5_brl, u"R$ ,0.00", u"-R$ 5,00"},
        {-5_brl, u"R$ ,0.00;R$ -,0.00", u"R$ -5,00"},
        {-0.001_brl, u"0.00;-0.00", u"0,00"},
        {5_brl, u"+,0.00 %", u"+5,00 %"},
        {0_brl, u"0.00;;nada", u"nada"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.mask), c.text.toString());
    EXPECT_EQ(formatDecimal(1234.5_brl, 0), u"1.235"_s);
}

TEST(NumberFormat, PlainTextRoundsTheDecimalDigitsNotTheBinaryOnes)
{
    EXPECT_EQ(formatPlain(0.125, 2), u"0.13"_s);
    // The nearest double to 1.005 lies slightly below it, so rounding the binary value would give
    // 1.00.
    EXPECT_EQ(formatPlain(1.005, 2), u"1.01"_s);
    EXPECT_EQ(formatPlain(1234567.89, 10), u"1234567.8900000000"_s);
    // An amount that rounds to zero loses its minus sign. The last case rounds up to a value
    // beyond the range of Currency, so the rounding cannot pass through a Currency.
    const struct {
        Currency value;
        int decimals;
        QStringView text;
    } amounts[] = {
        {-0.004_brl, 2, u"0.00"},
        {-99.5_brl, 0, u"-100"},
        {-0.4_brl, 0, u"0"},
        {1.2345_brl, 2, u"1.23"},
        {1.235_brl, 2, u"1.24"},
        {-1.235_brl, 2, u"-1.24"},
        {0_brl, 2, u"0.00"},
        {1.2345_brl, 10, u"1.2345000000"},
        {19.999_brl, 2, u"20.00"},
        {-0.0001_brl, 4, u"-0.0001"},
        {922337203685477.5807_brl, 4, u"922337203685477.5807"},
        {-922337203685477.5807_brl, 3, u"-922337203685477.581"},
    };
    for (const auto& c : amounts)
        EXPECT_EQ(formatPlain(c.value, c.decimals), c.text.toString()) << c.value.raw() << ' ' << c.decimals;
    EXPECT_EQ(ValorComPonto(-0.5_brl), u"-0.5"_s);
    EXPECT_EQ(ValorComPonto(1200_brl), u"1200"_s);
}

} // namespace
