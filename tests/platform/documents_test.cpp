/*
 * Checks taxpayer numbers, product codes and state registrations by their check digits. Each table
 * holds valid numbers, and withDigitChanged turns them into invalid ones of the same length and
 * punctuation.
 */
#include "platform/documents.h"
#include "support/support.h"

using namespace platform;

namespace {

// Adds one to the digit and wraps 9 to 0, so the result always differs from the input. The
// position must hold a digit.
QString withDigitChanged(QString number, qsizetype position)
{
    number[position] = QChar(u'0' + (number[position].digitValue() + 1) % 10);
    return number;
}

TEST(Documents, CpfAndCnpj)
{
    for (const QString& number : {u"529.982.247-25"_s, u"11.222.333/0001-81"_s}) {
        EXPECT_TRUE(ValidaCPFCNPJ(number));
        EXPECT_EQ(formatCpfCnpj(number), number);
        EXPECT_FALSE(ValidaCPFCNPJ(withDigitChanged(number, number.size() - 1)));
        EXPECT_FALSE(ValidaCPFCNPJ(withDigitChanged(number, number.size() - 2)));
    }
    for (const QString& number : {u""_s, u"11111111111"_s, u"00000000000000"_s, u"5299822472"_s})
        EXPECT_FALSE(ValidaCPFCNPJ(number)) << number;
    // Fourteen zeros satisfy the check digits, so isValidCnpj accepts them; refusing repeated
    // digits is left to ValidaCPFCNPJ.
    EXPECT_TRUE(isValidCnpj(u"00000000000000"));
    EXPECT_FALSE(isValidCpf(u"5299822472a"));
}

TEST(Documents, Gtin)
{
    for (const QString& code : {u"96385074"_s, u"036000291452"_s, u"4006381333931"_s, u"10614141000415"_s}) {
        EXPECT_EQ(gtinError(code), QString());
        // One digit moved by one shifts the weighted sum by 1 or 3 modulo 10, never by 0, so the
        // check digit must disagree.
        EXPECT_THAT(gtinError(withDigitChanged(code, 3)), Has(u"dígito verificador"_s));
    }
    EXPECT_THAT(gtinError(u"123456789"), Has(u"8, 12, 13 ou 14"_s));
    EXPECT_THAT(gtinError(u""), Has(u"somente números"_s));
}

TEST(Documents, StateRegistrationsOfEveryState)
{
    // Each entry is the state's two letters followed by the registration. The blank that ends each
    // piece of the literal keeps split from joining two entries.
    const QStringList cases =
        u"AC0100482300112 AL240000048 AM999999990 AP030123459 BA12345663 BA61234557 BA100000306 CE060000015 "
        "DF0730000100109 ES999999990 GO109876547 MA120000385 MG0623079040081 MS283115947 MT00130000019 PA159999995 "
        "PB060000015 PE032141840 PE18100100000049 PI012345679 PR1234567850 RJ99999993 RN200400401 RN2000400400 "
        "RO00000000625213 RO101625213 RR240066281 RS2243658792 SC251040852 SE271234563 SP110.042.490.114 "
        "TO29010227836"_s.split(u' ');
    for (const QString& c : cases) {
        const QString uf = c.left(2), registration = c.mid(2);
        EXPECT_TRUE(ValidaUF(uf)) << c;
        EXPECT_TRUE(isValidStateRegistration(registration, uf)) << c;
        EXPECT_FALSE(isValidStateRegistration(withDigitChanged(registration, registration.size() - 1), uf)) << c;
        EXPECT_FALSE(isValidStateRegistration(u"1", uf)) << c;
    }
    // Here the check digit stands before the slash, so the loop's change to the last digit would
    // not make it invalid.
    EXPECT_TRUE(isValidStateRegistration(u"P-01100424.3/002", u"SP"));
    EXPECT_TRUE(isValidStateRegistration(u"Isento", u"SP"));
    EXPECT_FALSE(isValidStateRegistration(u"110042490114", u"XX"));
    EXPECT_FALSE(ValidaUF(u"C-"));
}

} // namespace
