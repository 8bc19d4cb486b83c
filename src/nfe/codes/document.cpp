/*
 * Supplies the tables that tie the enumerations of document.h to their XML codes, through one
 * codesOf overload for each enumeration converted there. The converters in lookup.h pick the
 * overload by the type of the argument, whose value goes unused, and search the returned table
 * from its end, both to write and to read. The tables are static constants, so there is nothing to
 * set up and the spans stay valid. The order of entries matters, because the first one is also the
 * member that an unknown code is read as.
 */
#include "nfe/codes/document.h"

namespace nfe {

CodeTable<TTipoAmbiente> codesOf(TTipoAmbiente)
{
    // A code such as 3, or no code at all, comes back as taProducao, and only the ok flag tells
    // that from a real 1.
    static constexpr Code<TTipoAmbiente> table[] = {{taProducao, u"1"}, {taHomologacao, u"2"}};
    // The array becomes a span that points at it without copying it. That is why it has to be
    // static: an automatic array would be gone by the time the caller reads the span.
    return table;
}

CodeTable<TTipoEmissao> codesOf(TTipoEmissao)
{
    static constexpr Code<TTipoEmissao> table[] = {{teNormal, u"1"}, {teContingencia, u"2"}, {teSCAN, u"3"},
                                                   {teDPEC, u"4"},   {teFSDA, u"5"},         {teSVCAN, u"6"},
                                                   {teSVCRS, u"7"},  {teSVCSP, u"8"},        {teOffLine, u"9"}};
    return table;
}

CodeTable<TTipoImpressao> codesOf(TTipoImpressao)
{
    static constexpr Code<TTipoImpressao> table[] = {{tiSemGeracao, u"0"}, {tiRetrato, u"1"},
                                                     {tiPaisagem, u"2"},   {tiSimplificado, u"3"},
                                                     {tiNFCe, u"4"},       {tiMsgEletronica, u"5"}};
    return table;
}

CodeTable<TIndPag> codesOf(TIndPag)
{
    // ipNenhum is last, so an unknown code such as 7 is read as ipVista and not as ipNenhum.
    static constexpr Code<TIndPag> table[] = {{ipVista, u"0"}, {ipPrazo, u"1"}, {ipOutras, u"2"}, {ipNenhum, u""}};
    return table;
}

CodeTable<TTpNF> codesOf(TTpNF)
{
    static constexpr Code<TTpNF> table[] = {{tnEntrada, u"0"}, {tnSaida, u"1"}};
    return table;
}

CodeTable<TIdDest> codesOf(TIdDest)
{
    static constexpr Code<TIdDest> table[] = {{doInterna, u"1"}, {doInterestadual, u"2"}, {doExterior, u"3"}};
    return table;
}

CodeTable<TFinNFe> codesOf(TFinNFe)
{
    static constexpr Code<TFinNFe> table[] = {
        {fiNormal, u"1"}, {fiComplementar, u"2"}, {fiAjuste, u"3"}, {fiDevolucao, u"4"}};
    return table;
}

CodeTable<TIndFinal> codesOf(TIndFinal)
{
    static constexpr Code<TIndFinal> table[] = {{cfNao, u"0"}, {cfConsumidorFinal, u"1"}};
    return table;
}

CodeTable<TIndPres> codesOf(TIndPres)
{
    // The codes jump from 5 to 9, so 6, 7 and 8 are unknown and read as pcNao.
    static constexpr Code<TIndPres> table[] = {{pcNao, u"0"},
                                               {pcPresencial, u"1"},
                                               {pcInternet, u"2"},
                                               {pcTeleatendimento, u"3"},
                                               {pcEntregaDomicilio, u"4"},
                                               {pcPresencialForaEstabelecimento, u"5"},
                                               {pcOutros, u"9"}};
    return table;
}

CodeTable<TIndIntermed> codesOf(TIndIntermed)
{
    // iiNenhum leads its table, so here, unlike in TIndPag, an unknown code such as 5 is read as
    // the Nenhum member.
    static constexpr Code<TIndIntermed> table[] = {
        {iiNenhum, u""}, {iiSemIntermediador, u"0"}, {iiComIntermediador, u"1"}};
    return table;
}

CodeTable<TProcEmi> codesOf(TProcEmi)
{
    static constexpr Code<TProcEmi> table[] = {{peAplicativoContribuinte, u"0"},
                                               {peAvulsaFisco, u"1"},
                                               {peAvulsaContribuinte, u"2"},
                                               {peContribuinteAplicativoFisco, u"3"}};
    return table;
}

CodeTable<TModRefECF> codesOf(TModRefECF)
{
    // Case is ignored on reading, so 2b gives ecf2B, while writing gives the capital letter.
    static constexpr Code<TModRefECF> table[] = {{ecfNenhum, u""}, {ecf2B, u"2B"}, {ecf2C, u"2C"}, {ecf2D, u"2D"}};
    return table;
}

CodeTable<TIndIEDest> codesOf(TIndIEDest)
{
    static constexpr Code<TIndIEDest> table[] = {{inContribuinte, u"1"}, {inIsento, u"2"}, {inNaoContribuinte, u"9"}};
    return table;
}

CodeTable<TIndEscala> codesOf(TIndEscala)
{
    static constexpr Code<TIndEscala> table[] = {{ieRelevante, u"S"}, {ieNaoRelevante, u"N"}, {ieNenhum, u""}};
    return table;
}

CodeTable<TIndTot> codesOf(TIndTot)
{
    // The entries run in the opposite order to the enumeration. An unknown code therefore gives
    // itNaoSomaTotalNFe, while a value-initialised TIndTot is itSomaTotalNFe.
    static constexpr Code<TIndTot> table[] = {{itNaoSomaTotalNFe, u"0"}, {itSomaTotalNFe, u"1"}};
    return table;
}

CodeTable<TTpViaTransp> codesOf(TTpViaTransp)
{
    // Codes are compared whole, so 1 is not taken for the start of 10. For the same reason 01 does
    // not match 1: it gives tvMaritima only as the fallback, with ok false.
    static constexpr Code<TTpViaTransp> table[] = {{tvMaritima, u"1"},      {tvFluvial, u"2"},
                                                   {tvLacustre, u"3"},      {tvAerea, u"4"},
                                                   {tvPostal, u"5"},        {tvFerroviaria, u"6"},
                                                   {tvRodoviaria, u"7"},    {tvConduto, u"8"},
                                                   {tvMeiosProprios, u"9"}, {tvEntradaSaidaFicta, u"10"},
                                                   {tvCourier, u"11"},      {tvEmMaos, u"12"},
                                                   {tvPorReboque, u"13"}};
    return table;
}

CodeTable<TTpIntermedio> codesOf(TTpIntermedio)
{
    static constexpr Code<TTpIntermedio> table[] = {
        {tinContaPropria, u"1"}, {tinContaOrdem, u"2"}, {tinEncomenda, u"3"}};
    return table;
}

CodeTable<TTpOpVeiculo> codesOf(TTpOpVeiculo)
{
    // Sorting these by code would put toOutros first and make it the fallback in place of
    // toVendaConcessionaria.
    static constexpr Code<TTpOpVeiculo> table[] = {
        {toVendaConcessionaria, u"1"}, {toFaturamentoDireto, u"2"}, {toVendaDireta, u"3"}, {toOutros, u"0"}};
    return table;
}

CodeTable<TCondVeic> codesOf(TCondVeic)
{
    static constexpr Code<TCondVeic> table[] = {{cvAcabado, u"1"}, {cvInacabado, u"2"}, {cvSemiAcabado, u"3"}};
    return table;
}

CodeTable<TTpArma> codesOf(TTpArma)
{
    static constexpr Code<TTpArma> table[] = {{arUsoPermitido, u"0"}, {arUsoRestrito, u"1"}};
    return table;
}

CodeTable<TIndImport> codesOf(TIndImport)
{
    static constexpr Code<TIndImport> table[] = {{imNacional, u"0"}, {imImportado, u"1"}};
    return table;
}

CodeTable<TIndRegra> codesOf(TIndRegra)
{
    static constexpr Code<TIndRegra> table[] = {{irgArredondamento, u"A"}, {irgTruncamento, u"T"}};
    return table;
}

CodeTable<TModFrete> codesOf(TModFrete)
{
    // A missing code is read as mfContaEmitente and not as mfSemFrete, which takes an explicit 9.
    static constexpr Code<TModFrete> table[] = {{mfContaEmitente, u"0"},       {mfContaDestinatario, u"1"},
                                                {mfContaTerceiros, u"2"},      {mfProprioRemetente, u"3"},
                                                {mfProprioDestinatario, u"4"}, {mfSemFrete, u"9"}};
    return table;
}

CodeTable<TIndProc> codesOf(TIndProc)
{
    // The codes 4 to 8 have no entry and read as ipSEFAZ, with ok false.
    static constexpr Code<TIndProc> table[] = {
        {ipSEFAZ, u"0"}, {ipJusticaFederal, u"1"}, {ipJusticaEstadual, u"2"}, {ipSecexRFB, u"3"}, {ipOutros, u"9"}};
    return table;
}

CodeTable<TTpAto> codesOf(TTpAto)
{
    // The leading zero is part of the code: 08 gives atTermoAcordo, while 8 is unknown and gives
    // atNenhum with ok false.
    static constexpr Code<TTpAto> table[] = {
        {atNenhum, u""}, {atTermoAcordo, u"08"}, {atRegimeEspecial, u"10"}, {atAutorizacaoEspecifica, u"12"}};
    return table;
}

} // namespace nfe
