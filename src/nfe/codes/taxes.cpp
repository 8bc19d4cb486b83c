/*
 * Holds the code tables for the tax enums: regimes, origin of goods, tax situations, calculation
 * bases and indicators. The overloads of codesOf give the general table of an enum, and TCSTIcms
 * has a second one in readCodesOf because its general codes are ambiguous. Three more functions
 * map ICMS situations to coarser group texts through private tables, where several members may
 * share a result. An empty text in a table is a real entry that stands for a member, not a gap.
 */
#include "nfe/codes/taxes.h"

namespace nfe {

// Both the empty text and "3" belong to crtRegimeNormal, so a regime that was left blank counts as
// normal. Two texts for one member also mean that reading a code and writing it again need not
// give the same text.
CodeTable<TCRT> codesOf(TCRT)
{
    static constexpr Code<TCRT> table[] = {
        {crtRegimeNormal, u""}, {crtSimplesNacional, u"1"}, {crtSimplesExcessoReceita, u"2"}, {crtRegimeNormal, u"3"}};
    return table;
}

// "0" and "3" both belong to RTRegimeNormal, and "2" has no entry, although TCRT does have a
// member for that code. The two enums are not interchangeable.
CodeTable<TRegTrib> codesOf(TRegTrib)
{
    static constexpr Code<TRegTrib> table[] = {
        {RTRegimeNormal, u"0"}, {RTSimplesNacional, u"1"}, {RTRegimeNormal, u"3"}};
    return table;
}

CodeTable<TRegTribISSQN> codesOf(TRegTribISSQN)
{
    static constexpr Code<TRegTribISSQN> table[] = {{RTISSNenhum, u"0"},      {RTISSMicroempresaMunicipal, u"1"},
                                                    {RTISSEstimativa, u"2"},  {RTISSSociedadeProfissionais, u"3"},
                                                    {RTISSCooperativa, u"4"}, {RTISSMEI, u"5"},
                                                    {RTISSMEEPP, u"6"}};
    return table;
}

// Letters, not the digits that TIndIncentivo uses for its own yes and no.
CodeTable<TIndRatISSQN> codesOf(TIndRatISSQN)
{
    static constexpr Code<TIndRatISSQN> table[] = {{irSim, u"S"}, {irNao, u"N"}};
    return table;
}

// oeVazio, the empty text, is distinct from oe0, whose code is "0". Treating a blank origin as
// zero would merge the two.
CodeTable<TOrig> codesOf(TOrig)
{
    static constexpr Code<TOrig> table[] = {{oe0, u"0"}, {oe1, u"1"}, {oe2, u"2"},   {oe3, u"3"},
                                            {oe4, u"4"}, {oe5, u"5"}, {oe6, u"6"},   {oe7, u"7"},
                                            {oe8, u"8"}, {oe9, u"9"}, {oeVazio, u""}};
    return table;
}

// Several members share a code: "90" stands for cst90, cstICMSOutraUF and cstPart90, and "10",
// "41" and "60" for two members each. The text alone cannot tell them apart.
CodeTable<TCSTIcms> codesOf(TCSTIcms)
{
    static constexpr Code<TCSTIcms> table[] = {
        {cstVazio, u""},         {cst00, u"00"},     {cst10, u"10"},     {cst20, u"20"},     {cst30, u"30"},
        {cst40, u"40"},          {cst41, u"41"},     {cst45, u"45"},     {cst50, u"50"},     {cst51, u"51"},
        {cst60, u"60"},          {cst70, u"70"},     {cst80, u"80"},     {cst81, u"81"},     {cst90, u"90"},
        {cstICMSOutraUF, u"90"}, {cstICMSSN, u"SN"}, {cstPart10, u"10"}, {cstPart90, u"90"}, {cstRep41, u"41"},
        {cstRep60, u"60"},       {cst02, u"02"},     {cst15, u"15"},     {cst53, u"53"},     {cst61, u"61"}};
    return table;
}

// Here no two members share a text. A suffix or another number separates those that collide in
// codesOf: cstPart10 is "10part" and cstICMSOutraUF is "91", so a plain "10" can only mean cst10.
// A new member belongs in both tables.
CodeTable<TCSTIcms> readCodesOf(TCSTIcms)
{
    static constexpr Code<TCSTIcms> table[] = {
        {cstVazio, u""},      {cst00, u"00"},         {cst10, u"10"},         {cst20, u"20"},
        {cst30, u"30"},       {cst40, u"40"},         {cst41, u"41"},         {cst45, u"45"},
        {cst50, u"50"},       {cst51, u"51"},         {cst60, u"60"},         {cst70, u"70"},
        {cst80, u"80"},       {cst81, u"81"},         {cst90, u"90"},         {cstICMSOutraUF, u"91"},
        {cstICMSSN, u"SN"},   {cstPart10, u"10part"}, {cstPart90, u"90part"}, {cstRep41, u"41rep"},
        {cstRep60, u"60rep"}, {cst02, u"02"},         {cst15, u"15"},         {cst53, u"53"},
        {cst61, u"61"}};
    return table;
}

// The result is a group identifier that can look like a tax code but is not one: cst00 gives "02",
// while cst02 gives "13". Members may share a group, as cst40, cst41 and cst50 do with "06". Those
// without an entry, such as cstVazio and cstICMSSN, give an empty text.
QString CSTICMSToStrID(TCSTIcms member)
{
    static constexpr Code<TCSTIcms> table[] = {
        {cst00, u"02"},     {cst10, u"03"},     {cst20, u"04"}, {cst30, u"05"},      {cst40, u"06"},
        {cst41, u"06"},     {cst50, u"06"},     {cst51, u"07"}, {cst60, u"08"},      {cst70, u"09"},
        {cst80, u"10"},     {cst81, u"11"},     {cst90, u"12"}, {cstPart10, u"10a"}, {cstPart90, u"10a"},
        {cstRep41, u"10b"}, {cstRep60, u"10b"}, {cst02, u"13"}, {cst15, u"14"},      {cst53, u"15"},
        {cst61, u"16"}};
    return EnumeradoToStr<TCSTIcms>(member, table);
}

CodeTable<TCSOSN> codesOf(TCSOSN)
{
    static constexpr Code<TCSOSN> table[] = {{csosnVazio, u""},  {csosn101, u"101"}, {csosn102, u"102"},
                                             {csosn103, u"103"}, {csosn201, u"201"}, {csosn202, u"202"},
                                             {csosn203, u"203"}, {csosn300, u"300"}, {csosn400, u"400"},
                                             {csosn500, u"500"}, {csosn900, u"900"}};
    return table;
}

// Reduces a code to the one that represents its group: 103, 300 and 400 become "102", and 203
// becomes "202". csosnVazio has no group and gives an empty text.
QString CSOSNToStrGrupo(TCSOSN member)
{
    static constexpr Code<TCSOSN> table[] = {
        {csosn101, u"101"}, {csosn102, u"102"}, {csosn103, u"102"}, {csosn201, u"201"}, {csosn202, u"202"},
        {csosn203, u"202"}, {csosn300, u"102"}, {csosn400, u"102"}, {csosn500, u"500"}, {csosn900, u"900"}};
    return EnumeradoToStr<TCSOSN>(member, table);
}

// Uses the same grouping as CSOSNToStrGrupo, so 102, 103, 300 and 400 all give "10d". Move a
// member in one table and it must move in the other.
QString CSOSNToStrID(TCSOSN member)
{
    static constexpr Code<TCSOSN> table[] = {
        {csosn101, u"10c"}, {csosn102, u"10d"}, {csosn103, u"10d"}, {csosn201, u"10e"}, {csosn202, u"10f"},
        {csosn203, u"10f"}, {csosn300, u"10d"}, {csosn400, u"10d"}, {csosn500, u"10g"}, {csosn900, u"10h"}};
    return EnumeradoToStr<TCSOSN>(member, table);
}

CodeTable<TModBC> codesOf(TModBC)
{
    static constexpr Code<TModBC> table[] = {{dbiMargemValorAgregado, u"0"},
                                             {dbiPauta, u"1"},
                                             {dbiPrecoTabelado, u"2"},
                                             {dbiValorOperacao, u"3"},
                                             {dbiNenhum, u""}};
    return table;
}

// The digits differ from those of TModBC even for like-named members: the Pauta member is "1"
// there and "5" here. Never carry a code from one enum to the other.
CodeTable<TModBCST> codesOf(TModBCST)
{
    static constexpr Code<TModBCST> table[] = {
        {dbisPrecoTabelado, u"0"},       {dbisListaNegativa, u"1"}, {dbisListaPositiva, u"2"}, {dbisListaNeutra, u"3"},
        {dbisMargemValorAgregado, u"4"}, {dbisPauta, u"5"},         {dbisValorOperacao, u"6"}, {dbisNenhum, u""}};
    return table;
}

// The codes jump from 12 to 16 and then to 90, so they cannot be computed from the enumerator's
// position.
CodeTable<TMotDesICMS> codesOf(TMotDesICMS)
{
    static constexpr Code<TMotDesICMS> table[] = {{mdi1, u"1"},   {mdi2, u"2"},   {mdi3, u"3"},    {mdi4, u"4"},
                                                  {mdi5, u"5"},   {mdi6, u"6"},   {mdi7, u"7"},    {mdi8, u"8"},
                                                  {mdi9, u"9"},   {mdi10, u"10"}, {mdi11, u"11"},  {mdi12, u"12"},
                                                  {mdi16, u"16"}, {mdi90, u"90"}, {mdiNenhum, u""}};
    return table;
}

// There is no entry for empty text, unlike in TCSTIcms, so a blank situation matches no member.
CodeTable<TCSTIpi> codesOf(TCSTIpi)
{
    static constexpr Code<TCSTIpi> table[] = {
        {ipi00, u"00"}, {ipi49, u"49"}, {ipi50, u"50"}, {ipi99, u"99"}, {ipi01, u"01"}, {ipi02, u"02"}, {ipi03, u"03"},
        {ipi04, u"04"}, {ipi05, u"05"}, {ipi51, u"51"}, {ipi52, u"52"}, {ipi53, u"53"}, {ipi54, u"54"}, {ipi55, u"55"}};
    return table;
}

// The codes run in blocks with gaps, for example from 09 to 49 and from 75 to 98, and keep their
// leading zero.
CodeTable<TCSTPis> codesOf(TCSTPis)
{
    static constexpr Code<TCSTPis> table[] = {
        {pis01, u"01"}, {pis02, u"02"}, {pis03, u"03"}, {pis04, u"04"}, {pis05, u"05"}, {pis06, u"06"}, {pis07, u"07"},
        {pis08, u"08"}, {pis09, u"09"}, {pis49, u"49"}, {pis50, u"50"}, {pis51, u"51"}, {pis52, u"52"}, {pis53, u"53"},
        {pis54, u"54"}, {pis55, u"55"}, {pis56, u"56"}, {pis60, u"60"}, {pis61, u"61"}, {pis62, u"62"}, {pis63, u"63"},
        {pis64, u"64"}, {pis65, u"65"}, {pis66, u"66"}, {pis67, u"67"}, {pis70, u"70"}, {pis71, u"71"}, {pis72, u"72"},
        {pis73, u"73"}, {pis74, u"74"}, {pis75, u"75"}, {pis98, u"98"}, {pis99, u"99"}};
    return table;
}

// Has the same set of codes as TCSTPis, but the enums are separate types, so a change to the list
// has to be made in both.
CodeTable<TCSTCofins> codesOf(TCSTCofins)
{
    static constexpr Code<TCSTCofins> table[] = {
        {cof01, u"01"}, {cof02, u"02"}, {cof03, u"03"}, {cof04, u"04"}, {cof05, u"05"}, {cof06, u"06"}, {cof07, u"07"},
        {cof08, u"08"}, {cof09, u"09"}, {cof49, u"49"}, {cof50, u"50"}, {cof51, u"51"}, {cof52, u"52"}, {cof53, u"53"},
        {cof54, u"54"}, {cof55, u"55"}, {cof56, u"56"}, {cof60, u"60"}, {cof61, u"61"}, {cof62, u"62"}, {cof63, u"63"},
        {cof64, u"64"}, {cof65, u"65"}, {cof66, u"66"}, {cof67, u"67"}, {cof70, u"70"}, {cof71, u"71"}, {cof72, u"72"},
        {cof73, u"73"}, {cof74, u"74"}, {cof75, u"75"}, {cof98, u"98"}, {cof99, u"99"}};
    return table;
}

// Three states: ispNenhum means that nothing was given, which is not the same as the explicit "0"
// of ispNaoCompoe.
CodeTable<TIndSomaPISST> codesOf(TIndSomaPISST)
{
    static constexpr Code<TIndSomaPISST> table[] = {{ispNenhum, u""}, {ispNaoCompoe, u"0"}, {ispCompoe, u"1"}};
    return table;
}

CodeTable<TIndSomaCOFINSST> codesOf(TIndSomaCOFINSST)
{
    static constexpr Code<TIndSomaCOFINSST> table[] = {{iscNenhum, u""}, {iscNaoCompoe, u"0"}, {iscCompoe, u"1"}};
    return table;
}

CodeTable<TISSQNcSitTrib> codesOf(TISSQNcSitTrib)
{
    static constexpr Code<TISSQNcSitTrib> table[] = {
        {istVazio, u""}, {istNormal, u"N"}, {istRetida, u"R"}, {istSubstituta, u"S"}, {istIsenta, u"I"}};
    return table;
}

CodeTable<TIndISS> codesOf(TIndISS)
{
    static constexpr Code<TIndISS> table[] = {
        {iisExigivel, u"1"},           {iisNaoIncidencia, u"2"}, {iisIsencao, u"3"},
        {iisExportacao, u"4"},         {iisImunidade, u"5"},     {iisExigSuspDecisaoJudicial, u"6"},
        {iisExigSuspProcessoAdm, u"7"}};
    return table;
}

// No is "2", not "0", so the code must not be read as a boolean number.
CodeTable<TIndIncentivo> codesOf(TIndIncentivo)
{
    static constexpr Code<TIndIncentivo> table[] = {{iiSim, u"1"}, {iiNao, u"2"}};
    return table;
}

} // namespace nfe
