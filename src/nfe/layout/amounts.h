// The groups of an NF-e that are mostly amounts, as tables that its writer and its reader both follow.
#pragma once

#include "nfe/document.h"
#include "nfe/layout/format.h"

namespace nfe::layout {

// One row describes one XML element: where its value lives in the group, and how it is labelled
// and formatted. The template parameter ties a table to its group, so a row for TII cannot name a
// member of TICMS by mistake. Rows are filled by position, so a field inserted in the middle would
// shift the values of the rows below; add new ones at the end, with a default.
template <class Group>
struct Amount {
    // A pointer to a member, not a value: it is applied to a particular group as `group.*member`.
    // The same row can therefore read the amount from one group and store it in another. Only
    // Currency members fit, so text, dates and codes of a group need handling of their own.
    Currency Group::*member;
    // The id does not identify a row. In icmsAmounts, N15 labels both vBC and adRemICMS, and N27a
    // both vBCFCPSTRet and vICMSDeson. Tell rows apart by tag or by member.
    QStringView id, tag;
    // Mostly one of the shared formats, such as money or rate, so that a change to one of those
    // reaches each table that uses it.
    Format format;
    // Not unique either: pICMS and pDif carry the same words, as do vICMSOp and vICMS.
    QStringView description;
    double since = 0; ///< The first layout version that has it.
    // Comes after `since`, so a row that is optional in every layout must spell out the 0 before
    // it, as vTotTrib does with `0, true`.
    bool isOptional = false;
};

inline constexpr Format adRem{tcDec4, 1, 5};

/// Each tax situation writes its own choice of these.
inline constexpr Amount<TICMS> icmsAmounts[] = {
    {&TICMS::pRedBC, u"N14", u"pRedBC", rate, u"Percentual da Redução de BC"},
    {&TICMS::vBC, u"N15", u"vBC", money, u"Valor da BC do ICMS"},
    {&TICMS::pICMS, u"N16", u"pICMS", rate, u"Alíquota do imposto"},
    {&TICMS::vICMSOp, u"N16a", u"vICMSOp", money, u"Valor do ICMS"},
    {&TICMS::pDif, u"N16b", u"pDif", rate, u"Alíquota do imposto"},
    {&TICMS::vICMSDif, u"N16c", u"vICMSDif", money, u"Valor do ICMS"},
    {&TICMS::vICMS, u"N17", u"vICMS", money, u"Valor do ICMS"},
    {&TICMS::vBCFCP, u"N17a", u"vBCFCP", money, u"Valor da Base de Cálculo do FCP"},
    {&TICMS::pFCP, u"N17b", u"pFCP", rate, u"Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {&TICMS::vFCP, u"N17c", u"vFCP", money, u"Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {&TICMS::pFCPDif, u"N17d", u"pFCPDif", rate,
     u"Percentual do diferimento do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {&TICMS::vFCPDif, u"N17e", u"vFCPDif", money,
     u"Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP) diferido"},
    {&TICMS::vFCPEfet, u"N17f", u"vFCPEfet", money,
     u"Valor efetivo do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {&TICMS::pMVAST, u"N19", u"pMVAST", rate, u"Percentual da margem de valor Adicionado do ICMS ST"},
    {&TICMS::pRedBCST, u"N20", u"pRedBCST", rate, u"Percentual da Redução de BC do ICMS ST"},
    {&TICMS::vBCST, u"N21", u"vBCST", money, u"Valor da BC do ICMS ST"},
    {&TICMS::pICMSST, u"N22", u"pICMSST", rate, u"Alíquota do imposto do ICMS ST"},
    {&TICMS::vICMSST, u"N23", u"vICMSST", money, u"Valor do ICMS Substituição Tributaria"},
    {&TICMS::vBCFCPST, u"N23a", u"vBCFCPST", money, u"Valor da Base de Cálculo do FCP por Substituição Tributária"},
    {&TICMS::pFCPST, u"N23b", u"pFCPST", rate, u"Percentual do FCP retido por Substituição Tributária"},
    {&TICMS::vFCPST, u"N23d", u"vFCPST", money, u"Valor do FCP retido por Substituição Tributária"},
    {&TICMS::pBCOp, u"N25", u"pBCOp", rate, u"Percentual da BC operação própria"},
    {&TICMS::vBCSTRet, u"N26", u"vBCSTRet", money, u"Valor da BC do ICMS ST Retido"},
    {&TICMS::pST, u"N26a", u"pST", rate, u"Alíquota suportada pelo Consumidor Final"},
    {&TICMS::vICMSSubstituto, u"N26b", u"vICMSSubstituto", money, u"Valor do ICMS Substituto"},
    {&TICMS::vICMSSTRet, u"N27", u"vICMSSTRet", money, u"Valor do ICMS Substituição Tributaria Retido"},
    {&TICMS::vBCFCPSTRet, u"N27a", u"vBCFCPSTRet", money,
     u"Valor da Base de Cálculo do FCP por Substituição Tributária"},
    {&TICMS::pFCPSTRet, u"N27b", u"pFCPSTRet", rate,
     u"Percentual do FCP retido anteriormente por Substituição Tributária"},
    {&TICMS::vFCPSTRet, u"N27d", u"vFCPSTRet", money, u"Valor do FCP retido por Substituição Tributária"},
    {&TICMS::vICMSDeson, u"N27a", u"vICMSDeson", money, u"Valor do ICMS Desoneração"},
    {&TICMS::pCredSN, u"N29", u"pCredSN", rate, u"Alíquota aplicável de cálculo do crédito (Simples Nacional)."},
    {&TICMS::vCredICMSSN, u"N30", u"vCredICMSSN", money,
     u"Valor crédito do ICMS que pode ser aproveitado nos termos do art. 23 da LC 123 (Simples Nacional)"},
    {&TICMS::vBCSTDest, u"N31", u"vBCSTDest", money, u"BC do ICMS ST da UF de destino"},
    {&TICMS::vICMSSTDest, u"N32", u"vICMSSTDest", money, u"Valor do ICMS Substituição Tributaria da UF de Destino"},
    {&TICMS::vICMSSTDeson, u"N33a", u"vICMSSTDeson", money, u"Valor do ICMS- ST desonerado"},
    {&TICMS::pRedBCEfet, u"N34", u"pRedBCEfet", rate, u"Percentual de redução da base de cálculo efetiva"},
    {&TICMS::vBCEfet, u"N35", u"vBCEfet", money, u"Valor da base de cálculo efetiva"},
    {&TICMS::pICMSEfet, u"N36", u"pICMSEfet", rate, u"Alíquota do ICMS efetiva"},
    {&TICMS::vICMSEfet, u"N37", u"vICMSEfet", money, u"Valor do ICMS efetivo"},
    {&TICMS::adRemICMS, u"N15", u"adRemICMS", adRem, u"Alíquota ad rem do imposto"},
    {&TICMS::vICMSMono, u"N17", u"vICMSMono", money, u"Valor do ICMS próprio"},
    {&TICMS::adRemICMSReten, u"N15", u"adRemICMSReten", adRem, u"Alíquota ad rem do imposto com retenção"},
    {&TICMS::vICMSMonoReten, u"N17", u"vICMSMonoReten", money, u"Valor do ICMS com retenção"},
    {&TICMS::adRemICMSDif, u"N15", u"adRemICMSDif", adRem, u"Alíquota ad rem do imposto diferido"},
    {&TICMS::vICMSMonoDif, u"N17", u"vICMSMonoDif", money, u"Valor do ICMS diferido"},
    {&TICMS::adRemICMSRet, u"N15", u"adRemICMSRet", adRem, u"Alíquota ad rem do imposto retido anteriormente"},
    {&TICMS::vICMSMonoRet, u"N17", u"vICMSMonoRet", money, u"Valor do ICMS retido anteriormente"},
};

// The ICMS share of the buyer's state, with its poverty fund part. Only vBCFCPUFDest is tied to a
// layout: under 3.10 the table yields the other rows, and under 4.00 that one joins them in second
// place. The rows follow the order of the elements, which a schema sequence fixes, so a new one
// belongs at its place and not at the end.
inline constexpr Amount<TICMSUFDest> destinationShareAmounts[] = {
    {&TICMSUFDest::vBCUFDest, u"NA03", u"vBCUFDest", money, u"Valor da BC do ICMS na UF do destinatário"},
    {&TICMSUFDest::vBCFCPUFDest, u"NA04", u"vBCFCPUFDest", money, u"Valor da BC do FCP na UF do destinatário", 4},
    {&TICMSUFDest::pFCPUFDest, u"NA05", u"pFCPUFDest", rate,
     u"Alíquota do ICMS realtivo ao Fundo de Combate à Pobreza"},
    {&TICMSUFDest::pICMSUFDest, u"NA07", u"pICMSUFDest", rate, u"Alíquota interna da UF do destinatário"},
    {&TICMSUFDest::pICMSInter, u"NA09", u"pICMSInter", shortRate, u"Alíquota interestadual das UF envolvidas"},
    {&TICMSUFDest::pICMSInterPart, u"NA11", u"pICMSInterPart", rate,
     u"Percentual provisório de partilha entre os Estados"},
    {&TICMSUFDest::vFCPUFDest, u"NA13", u"vFCPUFDest", money, u"Valor do ICMS realtivo ao Fundo de Combate à Pobreza"},
    {&TICMSUFDest::vICMSUFDest, u"NA15", u"vICMSUFDest", money, u"Valor do ICMS de partilha para a UF do destinatário"},
    {&TICMSUFDest::vICMSUFRemet, u"NA17", u"vICMSUFRemet", money, u"Valor do ICMS de partilha para a UF do remetente"},
};

// The import tax of an item. None of the rows is optional or bound to a layout, so the four belong
// together wherever the group appears, zeros included.
inline constexpr Amount<TII> importTaxAmounts[] = {
    {&TII::vBC, u"P02", u"vBC", money, u"Valor da BC do ICMS"},
    {&TII::vDespAdu, u"P03", u"vDespAdu", money, u"Valor das despesas aduaneiras"},
    {&TII::vII, u"P04", u"vII", money, u"Valor do Imposto de Importação"},
    {&TII::vIOF, u"P05", u"vIOF", money, u"Valor do Imposto sobre operações Financeiras"},
};

// The service deductions of a single item, all optional and all starting with layout 3.10. The
// flat text lists the same five, in the same order, in its "@deductions" block with ":34", so the
// two must be changed together. The document's totals have a table of their own because their ids
// and their group type differ.
inline constexpr Amount<TISSQN> serviceDeductions[] = {
    {&TISSQN::vDeducao, u"U07", u"vDeducao", money, u"Valor da Dedução", 3.1, true},
    {&TISSQN::vOutro, u"U08", u"vOutro", money, u"Valor Outras Deduções", 3.1, true},
    {&TISSQN::vDescIncond, u"U09", u"vDescIncond", money, u"Valor Desconto Incondicionado", 3.1, true},
    {&TISSQN::vDescCond, u"U10", u"vDescCond", money, u"Valor Desconto Condicionado", 3.1, true},
    {&TISSQN::vISSRet, u"U12", u"vISSRet", money, u"Valor Retenção ISS", 3.1, true},
};

// Three different formats, since the row values differ in kind: a quantity, a value per unit and a
// sum of money. For example, 1,000 units at 0.10 make a vCIDE of 100.00. The table only describes
// the figures, so whoever fills the group has to keep them consistent.
inline constexpr Amount<TCIDE> cideAmounts[] = {
    {&TCIDE::qBCProd, u"L106", u"qBCProd", quantity, u"BC da CIDE"},
    {&TCIDE::vAliqProd, u"L107", u"vAliqProd", unitValue, u"Valor da alíquota (em reais)"},
    {&TCIDE::vCIDE, u"L108", u"vCIDE", money, u"Valor da CIDE"},
};

// Own ICMS first and withheld ICMS after it, each as a base followed by its tax. Tags such as
// vICMS also occur in other tables, so a tag has meaning only within its group.
inline constexpr Amount<TICMSComb> fuelIcmsAmounts[] = {
    {&TICMSComb::vBCICMS, u"L110", u"vBCICMS", money, u"BC do ICMS"},
    {&TICMSComb::vICMS, u"L111", u"vICMS", money, u"Valor do ICMS"},
    {&TICMSComb::vBCICMSST, u"L112", u"vBCICMSST", money, u"BC do ICMS ST retido"},
    {&TICMSComb::vICMSST, u"L113", u"vICMSST", money, u"Valor do ICMS Substituição Tributaria"},
};

// The base and the tax for the state of destination. The fields carry the suffix Dest in the
// struct and in the tag, which keeps them apart from the consumption pair below.
inline constexpr Amount<TICMSInter> fuelDestinationAmounts[] = {
    {&TICMSInter::vBCICMSSTDest, u"L115", u"vBCICMSSTDest", money, u"BC do ICMS ST da UF de destino"},
    {&TICMSInter::vICMSSTDest, u"L116", u"vICMSSTDest", money,
     u"Valor do ICMS Substituição Tributaria da UF de Destino"},
};

// Covers only the two amounts. UFcons is text and cannot be a row, so code that walks this table
// still has to deal with the state separately; in flat record L117 it follows the amounts.
inline constexpr Amount<TICMSCons> fuelConsumptionAmounts[] = {
    {&TICMSCons::vBCICMSSTCons, u"L118", u"vBCICMSSTCons", money, u"BC do ICMS ST da UF de consumo"},
    {&TICMSCons::vICMSSTCons, u"L119", u"vICMSSTCons", money,
     u"Valor do ICMS Substituição Tributaria da UF de Consumo"},
};

// The totals of the whole note, in element order, with each row's first layout beside it. Under
// 3.10, vICMSDeson is included while vFCP, vFCPST, vFCPSTRet, vIPIDevol and the three single-phase
// amounts are not, since these start with 4. Under 2.00 the 3.1 rows drop out as well. vTotTrib
// has no lower limit but is optional. A row placed out of order would put its element in the wrong
// place in the sequence.
inline constexpr Amount<TICMSTot> icmsTotals[] = {
    {&TICMSTot::vBC, u"W03", u"vBC", money, u"Valor da BC do ICMS"},
    {&TICMSTot::vICMS, u"W04", u"vICMS", money, u"Valor do ICMS"},
    {&TICMSTot::vICMSDeson, u"W04a", u"vICMSDeson", money, u"Valor do ICMS Desoneração", 3.1},
    {&TICMSTot::vFCPUFDest, u"W04c", u"vFCPUFDest", money, u"Valor do ICMS", 3.1, true},
    {&TICMSTot::vICMSUFDest, u"W04e", u"vICMSUFDest", money, u"Valor do ICMS", 3.1, true},
    {&TICMSTot::vICMSUFRemet, u"W04g", u"vICMSUFRemet", money, u"Valor do ICMS", 3.1, true},
    {&TICMSTot::vFCP, u"W04h", u"vFCP", money, u"Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)", 4},
    {&TICMSTot::vBCST, u"W05", u"vBCST", money, u"Valor da BC do ICMS ST"},
    {&TICMSTot::vST, u"W06", u"vST", money, u"Valor TOTAL Icms substituição Tributária"},
    {&TICMSTot::vFCPST, u"W06a", u"vFCPST", money, u"Valor do FCP retido por Substituição Tributária", 4},
    {&TICMSTot::vFCPSTRet, u"W06b", u"vFCPSTRet", money, u"Valor do FCP retido por Substituição Tributária", 4},
    {&TICMSTot::vICMSMono, u"W06c", u"vICMSMono", money, u"Valor do ICMS próprio", 4, true},
    {&TICMSTot::vICMSMonoReten, u"W06d", u"vICMSMonoReten", money, u"Valor do ICMS com retenção", 4, true},
    {&TICMSTot::vICMSMonoRet, u"W06e", u"vICMSMonoRet", money, u"Valor do ICMS retido anteriormente", 4, true},
    {&TICMSTot::vProd, u"W07", u"vProd", money, u"Valor Total Bruto dos Produtos ou Serviços"},
    {&TICMSTot::vFrete, u"W08", u"vFrete", money, u"Valor Total do Frete"},
    {&TICMSTot::vSeg, u"W09", u"vSeg", money, u"Valor Total do Seguro"},
    {&TICMSTot::vDesc, u"W10", u"vDesc", money, u"Valor do desconto"},
    {&TICMSTot::vII, u"W11", u"vII", money, u"Valor do Imposto de Importação"},
    {&TICMSTot::vIPI, u"W12", u"vIPI", money, u"Valor do Imposto sobre Produtos Industrializados"},
    {&TICMSTot::vIPIDevol, u"W12a", u"vIPIDevol", money, u"Valor do IPI Devolvido", 4},
    {&TICMSTot::vPIS, u"W13", u"vPIS", money, u"Valor do PIS"},
    {&TICMSTot::vCOFINS, u"W14", u"vCOFINS", money, u"Valor do COFINS"},
    {&TICMSTot::vOutro, u"W15", u"vOutro", money, u"Outras Despesas Acessórias"},
    {&TICMSTot::vNF, u"W16", u"vNF", money, u"Valor Total do DF-e"},
    {&TICMSTot::vTotTrib, u"W16a", u"vTotTrib", money, u"Valor Aproximado Total de Tributos", 0, true},
};

// The first part of the service totals, known to all layouts. It is kept apart from
// serviceDeductionTotals because dCompet, which is not an amount, stands between the two, as flat
// record W17 shows. Joining the tables would leave no place for it.
inline constexpr Amount<TISSQNtot> serviceTotals[] = {
    {&TISSQNtot::vServ, u"W18", u"vServ", money,
     u"Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço", 0, true},
    {&TISSQNtot::vBC, u"W19", u"vBC", money, u"Valor da BC do ICMS", 0, true},
    {&TISSQNtot::vISS, u"W20", u"vISS", money, u"Valor do Imposto sobre Serviço", 0, true},
    {&TISSQNtot::vPIS, u"W21", u"vPIS", money, u"Valor do PIS", 0, true},
    {&TISSQNtot::vCOFINS, u"W22", u"vCOFINS", money, u"Valor do COFINS", 0, true},
};

// Repeats the fields of serviceDeductions, but on the totals group and under the W22 ids. All of
// them start with layout 3.10, unlike the rows of serviceTotals.
inline constexpr Amount<TISSQNtot> serviceDeductionTotals[] = {
    {&TISSQNtot::vDeducao, u"W22b", u"vDeducao", money, u"Valor da Dedução", 3.1, true},
    {&TISSQNtot::vOutro, u"W22c", u"vOutro", money, u"Valor Outras Deduções", 3.1, true},
    {&TISSQNtot::vDescIncond, u"W22d", u"vDescIncond", money, u"Valor Desconto Incondicionado", 3.1, true},
    {&TISSQNtot::vDescCond, u"W22e", u"vDescCond", money, u"Valor Desconto Condicionado", 3.1, true},
    {&TISSQNtot::vISSRet, u"W22f", u"vISSRet", money, u"Valor Retenção ISS", 3.1, true},
};

// Taxes withheld from the payment, each row optional by itself. Income tax and social security
// have a base before their value, while PIS, COFINS and CSLL have the value alone.
inline constexpr Amount<TretTrib> withheldTotals[] = {
    {&TretTrib::vRetPIS, u"W24", u"vRetPIS", money, u"Valor Retido do PIS", 0, true},
    {&TretTrib::vRetCOFINS, u"W25", u"vRetCOFINS", money, u"Valor Retido do COFINS", 0, true},
    {&TretTrib::vRetCSLL, u"W26", u"vRetCSLL", money, u"Valor Retido da CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO", 0,
     true},
    {&TretTrib::vBCIRRF, u"W27", u"vBCIRRF", money, u"Base de Cálculo do IRRF", 0, true},
    {&TretTrib::vIRRF, u"W28", u"vIRRF", money, u"Valor do Imposto de Renda Retido na Fonte", 0, true},
    {&TretTrib::vBCRetPrev, u"W29", u"vBCRetPrev", money, u"Base de Cálculo da Retenção da Previdência Social", 0,
     true},
    {&TretTrib::vRetPrev, u"W30", u"vRetPrev", money, u"Valor da Retenção da Previdência Social", 0, true},
};

// ICMS withheld on the freight. The rate uses shortRate, as pICMSInter does, and not the rate
// format of the other percentages. CFOP and cMunFG belong to the same group but are no amounts, so
// they are not in this table.
inline constexpr Amount<TretTransp> freightTaxAmounts[] = {
    {&TretTransp::vServ, u"X12", u"vServ", money,
     u"Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço"},
    {&TretTransp::vBCRet, u"X13", u"vBCRet", money, u"BC da Retenção do ICMS"},
    {&TretTransp::pICMSRet, u"X14", u"pICMSRet", shortRate, u"Alíquota da Retenção"},
    {&TretTransp::vICMSRet, u"X15", u"vICMSRet", money, u"Valor do ICMS Retido"},
};

// Tells whether a group has anything worth writing. The compiler deduces the table's length, and
// it rejects a table made for another group. Zero and negative amounts do not count. Fields
// outside the table do not count either: a TICMSCons with UFcons filled in but both amounts at
// zero gives false.
template <class Group, size_t count>
bool anyPositive(const Group& group, const Amount<Group> (&amounts)[count])
{
    // Looks at neither `since` nor `isOptional`. A TICMSUFDest whose only amount is a vBCFCPUFDest
    // of 10.00 gives true even for layout 3.10, which does not have that element.
    return std::ranges::any_of(amounts, [&](const auto& amount) { return (group.*amount.member).isPositive(); });
}

} // namespace nfe::layout
