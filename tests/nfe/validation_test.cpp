/*
 * Checks the access key, the validators of codes and registration numbers, and the time zone rules
 * against fixed values. Whatever could vary from run to run is passed in: the random draws, the
 * current date and the clock. Many refused values differ from an accepted one by a single digit,
 * so that it is the check digit that decides.
 */
#include "documents.h"
#include "nfe/access_key.h"

namespace nfe::tests {
namespace {

// Together with the defaults these fields give saleKey: 35, 2703, the CNPJ without its
// punctuation, 65, 001, 000000123, 1, the code 05032027 and the check digit 8.
AccessKeyFields saleFields(int cNF)
{
    return {.cUF = 35,
            .dEmi = {2027, 3, 5},
            .CNPJCPF = u"11.222.333/0001-81"_s,
            .serie = 1,
            .nNF = 123,
            .cNF = cNF,
            .mod = 65};
}

TEST(AccessKey, DrawsAnAllowedCodeOnlyWhenNoneIsGiven)
{
    // The first four draws must be refused: a repeated digit, two runs of consecutive digits and
    // the document number 123 itself. The fifth gives saleKey.
    const support::FixedRandom random({77777777, 1234567, 89012345, 123, 5032027});
    EXPECT_EQ(GerarChaveAcesso(saleFields(5032027), random), saleKey);
    // A code given by the caller is kept even if a draw of that kind would be refused. It fills
    // the eight places from index 35.
    EXPECT_EQ(GerarChaveAcesso(saleFields(11111111), random).mid(35, 8), u"11111111"_s);
    EXPECT_EQ(GerarChaveAcesso(saleFields(codigoZero), random).mid(35, 8), u"00000000"_s);
    // Must be asked before the next call, where -1 makes the function draw.
    EXPECT_EQ(random.draws(), 0);
    EXPECT_EQ(GerarChaveAcesso(saleFields(-1), random), saleKey);
}

TEST(AccessKey, IsCheckedAndTakenApart)
{
    EXPECT_TRUE(ValidarChave(u"NFe"_s + saleKey));
    EXPECT_FALSE(ValidarChave(saleKey.chopped(1) + u'7'));
    EXPECT_FALSE(ValidarChave(saleKey.chopped(1)));
    EXPECT_EQ(FormatarChaveAcesso(saleKey), u"3527 0311 2223 3300 0181 6500 1000 0001 2310 5032 0278"_s);

    AccessKeyFields person = saleFields(1);
    // A CPF in place of the CNPJ is accepted with series 920 but not with series 1.
    person.CNPJCPF = u"52998224725"_s;
    EXPECT_FALSE(ValidarChave(GerarChaveAcesso(person)));
    person.serie = 920;
    EXPECT_TRUE(ValidarChave(GerarChaveAcesso(person)));

    // Model 59 divides the key differently: nine digits of series, 900004019, six of number,
    // 000036, and six of code, 053994.
    const QStringView satKey = u"35150908723218000186599000040190000360539948";
    EXPECT_EQ(ExtrairSerieChaveAcesso(satKey), 900004019);
    EXPECT_EQ(ExtrairCodigoChaveAcesso(satKey), 53994);
}

TEST(Validation, CodesOfPlacesAndServices)
{
    // 2201919 is valid although the usual weighted sum, 2+4+0+2+9+2 = 19, would end it in 1;
    // 2201911 is therefore among the refused codes below.
    for (const int code : {3550308, 5300108, 4314902, 2201919, 9999999})
        EXPECT_TRUE(ValidarMunicipio(code)) << code;
    for (const int code : {3550309, 2201911, 3500006, 9950308, 355030, 0, -3550308})
        EXPECT_FALSE(ValidarMunicipio(code)) << code;
    EXPECT_EQ(CodigoParaUF(91), u"DF"_s);
    EXPECT_EQ(CUFToUF(91), QString());
    // The answer has three values, so it must not be used as a plain bool: -1 would count as true.
    EXPECT_EQ(ValidarCodigoPais(639), 1);
    EXPECT_EQ(ValidarCodigoPais(19), 0);
    EXPECT_EQ(ValidarCodigoPais(1059), -1);

    int services = 0;
    // The range starts below zero and runs on to 4999, so codes outside the list must be refused
    // without trouble.
    for (int code = -100; code < 5000; ++code)
        services += ValidarCodigoListaServicos(code);
    EXPECT_EQ(services, 193);
}

TEST(Validation, RegistrationNumbers)
{
    const DateTime today(2027, 3, 5);
    EXPECT_TRUE(ValidarISUF(u"100698107"));
    EXPECT_FALSE(ValidarISUF(u"100698108"));
    EXPECT_TRUE(ValidarNumeroDrawback(u"2027/000001-1", today));
    EXPECT_FALSE(ValidarNumeroDrawback(u"2027/000001-1", {2030, 1, 1}));
    EXPECT_TRUE(ValidarNRE(u"260000001001", today));
    EXPECT_FALSE(ValidarNRE(u"270000001000", today));
    EXPECT_TRUE(ValidarRECOPI(u"00000000000000000388"));
    EXPECT_FALSE(ValidarRECOPI(u"00000000000000000387"));
}

TEST(TimeZone, FollowsTheStateAndItsFormerSummerTime)
{
    // The rows stand on both sides of each change: 3 and 4 November 2018, or midnight and one
    // o'clock on 26 February 2012. BA keeps -03:00 in January 2018 while MT moves from -04:00 to
    // -03:00, and from late 2019 SP has no summer time.
    const struct {
        QStringView uf;
        DateTime moment;
        QStringView offset;
    } cases[] = {
        {u"SP", {2019, 1, 20}, u"-02:00"}, {u"SP", {2020, 1, 20}, u"-03:00"},    {u"SP", {2019, 12, 1}, u"-03:00"},
        {u"SP", {2018, 11, 3}, u"-03:00"}, {u"", {2018, 11, 4}, u"-02:00"},      {u"SP", {2017, 10, 15}, u"-02:00"},
        {u"SP", {2012, 2, 26}, u"-02:00"}, {u"SP", {2012, 2, 26, 1}, u"-03:00"}, {u"BA", {2018, 1, 15}, u"-03:00"},
        {u"MT", {2018, 1, 15}, u"-03:00"}, {u"MT", {2018, 3, 15}, u"-04:00"},    {u"AC", {2018, 1, 15}, u"-05:00"},
    };
    TTimeZoneConf zone;
    zone.setModoDeteccao(tzPorUF);
    for (const auto& c : cases)
        EXPECT_EQ(zone.FusoHorarioDaUF(c.uf, c.moment), c.offset.toString()) << c.moment;
}

TEST(TimeZone, AManualOffsetIsCheckedAndKeptOnRefusal)
{
    const support::FixedClock clock({2027, 3, 5});
    TTimeZoneConf zone(clock);
    // Outside the manual mode the given offset is not taken; switching to that mode then starts
    // from -03:00.
    zone.setTimeZoneStr(u"-04:00"_s);
    EXPECT_EQ(zone.TimeZoneStr(), QString());
    zone.setModoDeteccao(tzManual);
    EXPECT_EQ(zone.TimeZoneStr(), u"-03:00"_s);
    zone.setTimeZoneStr(u"-04:00"_s);

    const std::pair<QString, QString> refusals[] = {{u"-3:00"_s, u"Tamanho"_s},
                                                    {u"003:00"_s, u"Primeiro"_s},
                                                    {u"-03.00"_s, u"Quarto"_s},
                                                    {u"+15:00"_s, u"Hora"_s},
                                                    {u"-03:60"_s, u"Minuto deve estar entre 0 a 59. Ex: -03:00"_s}};
    for (const auto& refusal : refusals)
        EXPECT_THAT(support::thrownMessage([&] { zone.setTimeZoneStr(refusal.first); }), Has(refusal.second));
    // Five refusals have left -04:00 in place, and in manual mode it overrides the state, since SP
    // would give -03:00.
    EXPECT_EQ(zone.FusoHorarioDaUF(u"SP", {}), u"-04:00"_s);
}

} // namespace
} // namespace nfe::tests
