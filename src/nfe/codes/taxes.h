// The codes of tax regimes, tax situations and tax bases.
#pragma once

#include "nfe/codes/lookup.h"

namespace nfe {

// The underlying numbers are positions counted from 0, not the written codes, so text goes through
// CRTToStr and StrToCRT and not through a cast.
enum class TCRT : std::uint8_t { crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal };
using enum TCRT;
// The argument's type picks the overload, and each enum in this header has its own codesOf.
// Because `using enum` puts the members straight into nfe, two enums there cannot share a member
// name; hence pairs such as dbiPauta and dbisPauta.
CodeTable<TCRT> codesOf(TCRT);
inline constexpr ToCode<TCRT> CRTToStr;
inline constexpr FromCode<TCRT> StrToCRT;

enum class TRegTrib : std::uint8_t { RTSimplesNacional, RTRegimeNormal };
using enum TRegTrib;
CodeTable<TRegTrib> codesOf(TRegTrib);
inline constexpr ToCode<TRegTrib> RegTribToStr;
inline constexpr FromCode<TRegTrib> StrToRegTrib;

// The none member stands last, so {} gives RTISSMicroempresaMunicipal (0), and RTISSNenhum (6) has
// to be set by name.
enum class TRegTribISSQN : std::uint8_t {
    RTISSMicroempresaMunicipal,
    RTISSEstimativa,
    RTISSSociedadeProfissionais,
    RTISSCooperativa,
    RTISSMEI,
    RTISSMEEPP,
    RTISSNenhum
};
using enum TRegTribISSQN;
CodeTable<TRegTribISSQN> codesOf(TRegTribISSQN);
inline constexpr ToCode<TRegTribISSQN> RegTribISSQNToStr;
inline constexpr FromCode<TRegTribISSQN> StrToRegTribISSQN;

// Yes comes first, so {} means irSim and a cast from bool would turn false into yes.
enum class TIndRatISSQN : std::uint8_t { irSim, irNao };
using enum TIndRatISSQN;
CodeTable<TIndRatISSQN> codesOf(TIndRatISSQN);
inline constexpr ToCode<TIndRatISSQN> IndRatISSQNToStr;
inline constexpr FromCode<TIndRatISSQN> StrToIndRatISSQN;

// For oe0 to oe9 the position equals the digit in the name, and oeVazio follows at 10. Inserting a
// member earlier would break that match. {} gives oe0, not oeVazio.
enum class TOrig : std::uint8_t { oe0, oe1, oe2, oe3, oe4, oe5, oe6, oe7, oe8, oe9, oeVazio };
using enum TOrig;
CodeTable<TOrig> codesOf(TOrig);
inline constexpr ToCode<TOrig> OrigToStr;
inline constexpr FromCode<TOrig> StrToOrig;

// Positions do not follow the numbers in the names: cst20 is 2, yet cst02 is 21 because it stands
// near the end. Neither < nor a cast from a number is meaningful here. {} is cst00, while
// cstVazio, at 17, must be assigned.
enum class TCSTIcms : std::uint8_t {
    cst00,
    cst10,
    cst20,
    cst30,
    cst40,
    cst41,
    cst45,
    cst50,
    cst51,
    cst60,
    cst70,
    cst80,
    cst81,
    cst90,
    // The Part and Rep members are variants of a plain member listed above, as cstPart10 is of
    // cst10. A test for the plain member alone does not catch its variant.
    cstPart10,
    cstPart90,
    cstRep41,
    cstVazio,
    cstICMSOutraUF,
    cstICMSSN,
    cstRep60,
    cst02,
    cst15,
    cst53,
    cst61
};
using enum TCSTIcms;
CodeTable<TCSTIcms> codesOf(TCSTIcms);
inline constexpr ToCode<TCSTIcms> CSTICMSToStr;
inline constexpr FromCode<TCSTIcms> StrToCSTICMS;
/// Reading tells apart the members that share a code: "10part", "90part", "41rep", "60rep" and "91".
CodeTable<TCSTIcms> readCodesOf(TCSTIcms);
/// What follows "N" in the layout id of the situation's group.
QString CSTICMSToStrID(TCSTIcms);

// Here the empty member comes first, so {} means no code, unlike in TCSTIcms, where {} is a real
// situation.
enum class TCSOSN : std::uint8_t {
    csosnVazio,
    csosn101,
    csosn102,
    csosn103,
    csosn201,
    csosn202,
    csosn203,
    csosn300,
    csosn400,
    csosn500,
    csosn900
};
using enum TCSOSN;
CodeTable<TCSOSN> codesOf(TCSOSN);
inline constexpr ToCode<TCSOSN> CSOSNToStr;
inline constexpr FromCode<TCSOSN> StrToCSOSN;
/// What follows "ICMSSN" in the name of the code's group.
QString CSOSNToStrGrupo(TCSOSN);
/// What follows "N" in the layout id of that group.
QString CSOSNToStrID(TCSOSN);

enum class TModBC : std::uint8_t { dbiMargemValorAgregado, dbiPauta, dbiPrecoTabelado, dbiValorOperacao, dbiNenhum };
using enum TModBC;
CodeTable<TModBC> codesOf(TModBC);
inline constexpr ToCode<TModBC> ModBCToStr;
inline constexpr FromCode<TModBC> StrToModBC;

// The same notion has another number than in TModBC: the margin is 0 there and 4 here, pauta is 1
// there and 5 here. Convert member by member, not by a cast.
enum class TModBCST : std::uint8_t {
    dbisPrecoTabelado,
    dbisListaNegativa,
    dbisListaPositiva,
    dbisListaNeutra,
    dbisMargemValorAgregado,
    dbisPauta,
    dbisValorOperacao,
    // Fixed at the top of std::uint8_t, so it keeps its value when members are added before it. A
    // member after it would need a value of its own, because 256 does not fit.
    dbisNenhum = 255
};
using enum TModBCST;
CodeTable<TModBCST> codesOf(TModBCST);
inline constexpr ToCode<TModBCST> ModBCSTToStr;
inline constexpr FromCode<TModBCST> StrToModBCST;

// Positions lag behind the names: mdi1 is 0, mdi12 is 11, mdi16 is 12 and mdi90 is 13. {}
// therefore means mdi1, and absence must be assigned as mdiNenhum.
enum class TMotDesICMS : std::uint8_t {
    mdi1,
    mdi2,
    mdi3,
    mdi4,
    mdi5,
    mdi6,
    mdi7,
    mdi8,
    mdi9,
    mdi10,
    mdi11,
    mdi12,
    mdi16,
    mdi90,
    mdiNenhum = 255
};
using enum TMotDesICMS;
CodeTable<TMotDesICMS> codesOf(TMotDesICMS);
inline constexpr ToCode<TMotDesICMS> MotDesICMSToStr;
inline constexpr FromCode<TMotDesICMS> StrToMotDesICMS;

// The list is not in numeric order: ipi99 is 3 and ipi01 is 4, so comparing members with < does
// not compare their numbers.
enum class TCSTIpi : std::uint8_t {
    ipi00,
    ipi49,
    ipi50,
    ipi99,
    ipi01,
    ipi02,
    ipi03,
    ipi04,
    ipi05,
    ipi51,
    ipi52,
    ipi53,
    ipi54,
    ipi55
};
using enum TCSTIpi;
CodeTable<TCSTIpi> codesOf(TCSTIpi);
inline constexpr ToCode<TCSTIpi> CSTIPIToStr;
inline constexpr FromCode<TCSTIpi> StrToCSTIPI;

// Members ascend with their numbers but with gaps, so < orders them correctly while a cast does
// not give the number: pis01 is 0, pis49 is 9 and pis99 is 32.
enum class TCSTPis : std::uint8_t {
    pis01,
    pis02,
    pis03,
    pis04,
    pis05,
    pis06,
    pis07,
    pis08,
    pis09,
    pis49,
    pis50,
    pis51,
    pis52,
    pis53,
    pis54,
    pis55,
    pis56,
    pis60,
    pis61,
    pis62,
    pis63,
    pis64,
    pis65,
    pis66,
    pis67,
    pis70,
    pis71,
    pis72,
    pis73,
    pis74,
    pis75,
    pis98,
    pis99
};
using enum TCSTPis;
CodeTable<TCSTPis> codesOf(TCSTPis);
inline constexpr ToCode<TCSTPis> CSTPISToStr;
inline constexpr FromCode<TCSTPis> StrToCSTPIS;

// Lists the same numbers in the same order as TCSTPis, so pis49 and cof49 are both at 9. Changing
// one list alone would end that match.
enum class TCSTCofins : std::uint8_t {
    cof01,
    cof02,
    cof03,
    cof04,
    cof05,
    cof06,
    cof07,
    cof08,
    cof09,
    cof49,
    cof50,
    cof51,
    cof52,
    cof53,
    cof54,
    cof55,
    cof56,
    cof60,
    cof61,
    cof62,
    cof63,
    cof64,
    cof65,
    cof66,
    cof67,
    cof70,
    cof71,
    cof72,
    cof73,
    cof74,
    cof75,
    cof98,
    cof99
};
using enum TCSTCofins;
CodeTable<TCSTCofins> codesOf(TCSTCofins);
inline constexpr ToCode<TCSTCofins> CSTCOFINSToStr;
inline constexpr FromCode<TCSTCofins> StrToCSTCOFINS;

// Three states keep a missing indicator apart from ispNaoCompoe; the missing one is 0 and so the
// start value.
enum class TIndSomaPISST : std::uint8_t { ispNenhum, ispNaoCompoe, ispCompoe };
using enum TIndSomaPISST;
CodeTable<TIndSomaPISST> codesOf(TIndSomaPISST);
inline constexpr ToCode<TIndSomaPISST> IndSomaPISSTToStr;
inline constexpr FromCode<TIndSomaPISST> StrToIndSomaPISST;

enum class TIndSomaCOFINSST : std::uint8_t { iscNenhum, iscNaoCompoe, iscCompoe };
using enum TIndSomaCOFINSST;
CodeTable<TIndSomaCOFINSST> codesOf(TIndSomaCOFINSST);
inline constexpr ToCode<TIndSomaCOFINSST> IndSomaCOFINSSTToStr;
inline constexpr FromCode<TIndSomaCOFINSST> StrToIndSomaCOFINSST;

enum class TISSQNcSitTrib : std::uint8_t { istVazio, istNormal, istRetida, istSubstituta, istIsenta };
using enum TISSQNcSitTrib;
CodeTable<TISSQNcSitTrib> codesOf(TISSQNcSitTrib);
inline constexpr ToCode<TISSQNcSitTrib> ISSQNcSitTribToStr;
inline constexpr FromCode<TISSQNcSitTrib> StrToISSQNcSitTrib;

// No member stands for absence, so {} already says iisExigivel.
enum class TIndISS : std::uint8_t {
    iisExigivel,
    iisNaoIncidencia,
    iisIsencao,
    iisExportacao,
    iisImunidade,
    iisExigSuspDecisaoJudicial,
    iisExigSuspProcessoAdm
};
using enum TIndISS;
CodeTable<TIndISS> codesOf(TIndISS);
inline constexpr ToCode<TIndISS> IndISSToStr;
inline constexpr FromCode<TIndISS> StrToIndISS;

enum class TIndIncentivo : std::uint8_t { iiSim, iiNao };
using enum TIndIncentivo;
CodeTable<TIndIncentivo> codesOf(TIndIncentivo);
inline constexpr ToCode<TIndIncentivo> IndIncentivoToStr;
inline constexpr FromCode<TIndIncentivo> StrToIndIncentivo;

} // namespace nfe
