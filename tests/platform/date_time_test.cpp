/*
 * Checks how a moment is built, split, written by a mask and read back. A value without a date
 * falls on day zero, 30/12/1899, which is why times alone compare equal to moments of that day.
 */
#include "platform/date_time.h"
#include "support/support.h"

using namespace std::chrono_literals;

namespace {

const DateTime moment(2027, 3, 5, 8, 7, 6, 54);

TEST(DateTime, ZeroIsTheEndOf1899AndEarlierDaysStillSplitRight)
{
    EXPECT_EQ(DateTime().date(), QDate(1899, 12, 30));
    EXPECT_EQ(moment.timeOnly(), DateTime(1899, 12, 30, 8, 7, 6, 54));
    // One hour before zero is a negative value; cutting it toward zero would leave it on the 30th.
    EXPECT_EQ((DateTime() - 1h).format(u"dd/mm/yyyy hh:nn"), u"29/12/1899 23:00"_s);
    EXPECT_THROW(DateTime(2027, 2, 29), platform::ConversionError);
}

TEST(DateTime, FormatsByMaskWithMinutesAfterAnHour)
{
    // After an hour, mm means minutes: ddmmyyyyhhmm writes 03 for the first mm and 07 for the
    // second.
    const std::pair<QStringView, QStringView> cases[] = {{u"dd/mm/yyy, hh:mm:ss", u"05/03/2027, 08:07:06"},
                                                         {u"ddmmyyyyhhmm", u"050320270807"},
                                                         {u"DD/MM/YYYY - hh:nn:ss", u"05/03/2027 - 08:07:06"},
                                                         {u"dd/mm/yy hh:nn:ss:zzz", u"05/03/27 08:07:06:054"},
                                                         {u"YYMM", u"2703"},
                                                         {u"yyyy-mm-ddThh:nn", u"2027-03-05T08:07"}};
    for (const auto& [mask, text] : cases)
        EXPECT_EQ(moment.format(mask), text.toString());
}

TEST(DateTime, ParsesOnlyMomentsThatExist)
{
    EXPECT_EQ(DateTime::parse(u"5/3/27 8:07"), DateTime(2027, 3, 5, 8, 7));
    EXPECT_EQ(DateTime::parse(u"23:59:59"), DateTime(QTime(23, 59, 59)));
    EXPECT_EQ(DateTime::parse(u"20270305080706", u"yyyymmddhhnnss"), moment - 54ms);
    // A mask without a day gives the first of the month.
    EXPECT_EQ(DateTime::parse(u"2702", u"yymm"), DateTime(2027, 2, 1));
    for (const QString& text : {u""_s, u"31/02/2027"_s, u"25:00"_s, u"05/03/202"_s, u"05/03/202708:00"_s, u"hoje"_s})
        EXPECT_EQ(DateTime::parse(text), std::nullopt) << text;
    // The whole text has to fit the mask. In the last one, a lenient number reader would take -3
    // as the month.
    for (const QString& text : {u"2027-03"_s, u"2027/03/05"_s, u"2027-03-05x"_s, u"2027--3-05"_s})
        EXPECT_EQ(DateTime::parse(text, u"yyyy-mm-dd"), std::nullopt) << text;
}

} // namespace
