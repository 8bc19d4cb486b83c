/*
 * Pins how codes turn into enum members and back, above all where a lookup fails, two entries
 * compete or the answer depends on the kind of document.
 */
#include "nfe/codes/document.h"
#include "nfe/codes/payment.h"
#include "nfe/codes/services.h"
#include "nfe/codes/taxes.h"
#include "support/support.h"

namespace nfe {
namespace {

template <class Enum>
void expectRead(QStringView code, Enum member, bool isKnown)
{
    // Starting from the opposite of the expected flag makes a lookup that leaves it untouched
    // fail.
    bool ok = !isKnown;
    EXPECT_EQ(fromCode<Enum>(code, &ok), member) << code.toString();
    EXPECT_EQ(ok, isKnown) << code.toString();
}

TEST(Codes, AnUnknownCodeGivesTheFirstEntry)
{
    expectRead(u"3", taProducao, false);
    expectRead(u" 9", teNormal, false);
    expectRead(u"06", fpDinheiro, false);
    expectRead(u"28", bcVisa, false);
    expectRead(u"", itNaoSomaTotalNFe, false);
    expectRead(u"4", crtRegimeNormal, false);
    expectRead(u"99", cstVazio, false);
    expectRead(u"2d", ecf2D, true);
    expectRead(u"", bcNenhuma, true);
    EXPECT_EQ(TpEventoToStr(TTpEvento(71)), QString());
}

TEST(Codes, TheLastDuplicateWins)
{
    EXPECT_EQ(CRTToStr(crtRegimeNormal), u"3"_s);
    EXPECT_EQ(ServicoToLayOut(u"recepcaoevento"), ltRecepcaoEventoAN);
}

TEST(Codes, SharedIcmsCodesReadAsThePlainSituation)
{
    // cstPart90 does not survive the round trip: the code it is written as reads back as cst90,
    // while the longer 90part reads as cstPart90.
    EXPECT_EQ(StrToCSTICMS(CSTICMSToStr(cstPart90)), cst90);
    EXPECT_EQ(StrToCSTICMS(u"90part"), cstPart90);
    EXPECT_EQ(StrToCSTICMS(u"91"), cstICMSOutraUF);
}

TEST(Codes, EventsAreReadByTheKindOfDocument)
{
    bool ok = true;
    EXPECT_EQ(StrToTpEventoDFe(u"110112", u"nfe", &ok), teCancelamentoPorSubstituicao);
    EXPECT_EQ(StrToTpEventoDFe(u"110112", u"CTe", &ok), teNaoMapeado);
    EXPECT_TRUE(ok);
}

TEST(Codes, VersionsSchemasAndPrintedNames)
{
    EXPECT_EQ(DblToVersaoDF(0), ve200);
    // 3.05 lies between two layouts and takes the lower one.
    EXPECT_EQ(DblToVersaoDF(3.05), ve300);
    EXPECT_EQ(DblToVersaoDF(3.1), ve310);
    EXPECT_EQ(StrToSchemaDFe(u"RESNFE_v1.01.xsd"), schresNFe);
    // The prefix sch is added even when the name already has one, so SCHresNFe is sought as
    // schSCHresNFe.
    EXPECT_EQ(support::thrownMessage([] { StrToSchemaDFe(u"SCHresNFe"); }),
              u"\"schSCHresNFe\" não é um valor TSchemaDFe válido."_s);
    EXPECT_EQ(FormaPagamentoToDescricao(fpOutro, u"Convênio"_s), u"Convênio"_s);
    EXPECT_EQ(FormaPagamentoToDescricao(fpDinheiro, u"Convênio"_s), u"Dinheiro"_s);
}

} // namespace
} // namespace nfe
