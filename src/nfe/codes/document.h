// The codes of a document's header, products, transport and observations.
#pragma once

#include "nfe/codes/lookup.h"

namespace nfe {

/// When a writer adds the Signature group.
enum class TTagAssinatura : std::uint8_t { taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada };
using enum TTagAssinatura;

/// In which environments a writer adds optional elements that some states demand.
enum class TForcarGeracaoTag : std::uint8_t { fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre };
using enum TForcarGeracaoTag;

/// Whether a printout formats an item's numbers by a count of decimals or by a mask.
enum class TDetFormato : std::uint8_t { tdetInteger, tdetMascara };
using enum TDetFormato;

// The values start at 0 and the codes at 1, so a cast does not give the code: taHomologacao has
// the value 1 and is written as 2.
enum class TTipoAmbiente : std::uint8_t { taProducao, taHomologacao };
using enum TTipoAmbiente;
// Stands in the namespace of the enumeration so that the templates of lookup.h find it by
// argument-dependent lookup. It is what satisfies the Coded concept; without it, calls to the two
// converters below would not compile.
CodeTable<TTipoAmbiente> codesOf(TTipoAmbiente);
// An object and not a function, so it can be handed to a template as it stands. Being inline, it
// has one definition however many source files include the header.
inline constexpr ToCode<TTipoAmbiente> TpAmbToStr;
// A caller that passes no ok cannot tell an unknown code from a real one: both 1 and x give
// taProducao.
inline constexpr FromCode<TTipoAmbiente> StrToTpAmb;

// The table pairs members with codes by name, so a position here carries no code. A member added
// without an entry in the table is written as an empty string.
enum class TTipoEmissao : std::uint8_t {
    teNormal,
    teContingencia,
    teSCAN,
    teDPEC,
    teFSDA,
    teSVCAN,
    teSVCRS,
    teSVCSP,
    teOffLine
};
using enum TTipoEmissao;
CodeTable<TTipoEmissao> codesOf(TTipoEmissao);
inline constexpr ToCode<TTipoEmissao> TpEmisToStr;
inline constexpr FromCode<TTipoEmissao> StrToTpEmis;

// Value and code happen to agree here, from tiSemGeracao at 0 to tiMsgEletronica at 5.
// TTipoEmissao shows that this cannot be relied on: teOffLine has the value 8 and the code 9.
enum class TTipoImpressao : std::uint8_t {
    tiSemGeracao,
    tiRetrato,
    tiPaisagem,
    tiSimplificado,
    tiNFCe,
    tiMsgEletronica
};
using enum TTipoImpressao;
CodeTable<TTipoImpressao> codesOf(TTipoImpressao);
inline constexpr ToCode<TTipoImpressao> TpImpToStr;
inline constexpr FromCode<TTipoImpressao> StrToTpImp;

// The using declaration puts the members straight into the namespace, so their names must differ
// from those of the other enumerations. ipOutras here and ipOutros in TIndProc differ by one
// letter.
enum class TIndPag : std::uint8_t { ipVista, ipPrazo, ipOutras, ipNenhum };
using enum TIndPag;
CodeTable<TIndPag> codesOf(TIndPag);
inline constexpr ToCode<TIndPag> IndPagToStr;
// A caller that wants ipNenhum for an unknown code has to test ok and assign it, as the result is
// ipVista.
inline constexpr FromCode<TIndPag> StrToIndPag;

enum class TTpNF : std::uint8_t { tnEntrada, tnSaida };
using enum TTpNF;
CodeTable<TTpNF> codesOf(TTpNF);
inline constexpr ToCode<TTpNF> TpNFToStr;
inline constexpr FromCode<TTpNF> StrToTpNF;

enum class TIdDest : std::uint8_t { doInterna, doInterestadual, doExterior };
using enum TIdDest;
CodeTable<TIdDest> codesOf(TIdDest);
inline constexpr ToCode<TIdDest> IdDestToStr;
inline constexpr FromCode<TIdDest> StrToIdDest;

enum class TFinNFe : std::uint8_t { fiNormal, fiComplementar, fiAjuste, fiDevolucao };
using enum TFinNFe;
CodeTable<TFinNFe> codesOf(TFinNFe);
inline constexpr ToCode<TFinNFe> FinNFeToStr;
// An unknown code gives fiNormal, the same as the code 1, so a caller to whom the difference
// matters has to pass ok.
inline constexpr FromCode<TFinNFe> StrToFinNFe;

enum class TIndFinal : std::uint8_t { cfNao, cfConsumidorFinal };
using enum TIndFinal;
CodeTable<TIndFinal> codesOf(TIndFinal);
inline constexpr ToCode<TIndFinal> IndFinalToStr;
inline constexpr FromCode<TIndFinal> StrToIndFinal;

enum class TIndPres : std::uint8_t {
    pcNao,
    pcPresencial,
    pcInternet,
    pcTeleatendimento,
    pcEntregaDomicilio,
    pcPresencialForaEstabelecimento,
    // Has the value 6 but the code 9.
    pcOutros
};
using enum TIndPres;
CodeTable<TIndPres> codesOf(TIndPres);
inline constexpr ToCode<TIndPres> IndPresToStr;
inline constexpr FromCode<TIndPres> StrToIndPres;

// iiNenhum holds the value 0, so the codes trail the values by one: iiComIntermediador has the
// value 2 and is written as 1.
enum class TIndIntermed : std::uint8_t { iiNenhum, iiSemIntermediador, iiComIntermediador };
using enum TIndIntermed;
CodeTable<TIndIntermed> codesOf(TIndIntermed);
inline constexpr ToCode<TIndIntermed> IndIntermedToStr;
inline constexpr FromCode<TIndIntermed> StrToIndIntermed;

enum class TProcEmi : std::uint8_t {
    peAplicativoContribuinte,
    peAvulsaFisco,
    peAvulsaContribuinte,
    peContribuinteAplicativoFisco
};
using enum TProcEmi;
CodeTable<TProcEmi> codesOf(TProcEmi);
inline constexpr ToCode<TProcEmi> ProcEmiToStr;
inline constexpr FromCode<TProcEmi> StrToProcEmi;

// The codes of the last three members join a digit and a letter, so no arithmetic on the value
// gives them.
enum class TModRefECF : std::uint8_t { ecfNenhum, ecf2B, ecf2C, ecf2D };
using enum TModRefECF;
CodeTable<TModRefECF> codesOf(TModRefECF);
inline constexpr ToCode<TModRefECF> ModRefECFToStr;
inline constexpr FromCode<TModRefECF> StrToModRefECF;

// The codes are 1, 2 and 9, so the last member breaks the step of one that the first two suggest.
enum class TIndIEDest : std::uint8_t { inContribuinte, inIsento, inNaoContribuinte };
using enum TIndIEDest;
CodeTable<TIndIEDest> codesOf(TIndIEDest);
inline constexpr ToCode<TIndIEDest> IndIEDestToStr;
inline constexpr FromCode<TIndIEDest> StrToIndIEDest;

// A value-initialised variable is ieRelevante, since ieNenhum comes last. Code that means ieNenhum
// has to set it.
enum class TIndEscala : std::uint8_t { ieRelevante, ieNaoRelevante, ieNenhum };
using enum TIndEscala;
CodeTable<TIndEscala> codesOf(TIndEscala);
inline constexpr ToCode<TIndEscala> IndEscalaToStr;
inline constexpr FromCode<TIndEscala> StrToIndEscala;

// Value and code are crossed: itSomaTotalNFe has the value 0 and the code 1, itNaoSomaTotalNFe the
// value 1 and the code 0. A cast would give the code of the other member.
enum class TIndTot : std::uint8_t { itSomaTotalNFe, itNaoSomaTotalNFe };
using enum TIndTot;
CodeTable<TIndTot> codesOf(TIndTot);
inline constexpr ToCode<TIndTot> IndTotToStr;
inline constexpr FromCode<TIndTot> StrToIndTot;

enum class TTpViaTransp : std::uint8_t {
    tvMaritima,
    tvFluvial,
    tvLacustre,
    tvAerea,
    tvPostal,
    tvFerroviaria,
    tvRodoviaria,
    tvConduto,
    tvMeiosProprios,
    // From here on the codes have two digits: the value 9 is written as 10.
    tvEntradaSaidaFicta,
    tvCourier,
    tvEmMaos,
    tvPorReboque
};
using enum TTpViaTransp;
CodeTable<TTpViaTransp> codesOf(TTpViaTransp);
inline constexpr ToCode<TTpViaTransp> TpViaTranspToStr;
inline constexpr FromCode<TTpViaTransp> StrToTpViaTransp;

enum class TTpIntermedio : std::uint8_t { tinContaPropria, tinContaOrdem, tinEncomenda };
using enum TTpIntermedio;
CodeTable<TTpIntermedio> codesOf(TTpIntermedio);
inline constexpr ToCode<TTpIntermedio> TpIntermedioToStr;
inline constexpr FromCode<TTpIntermedio> StrToTpIntermedio;

// toOutros comes last with the value 3 but has the code 0, while the other codes are one above
// their values.
enum class TTpOpVeiculo : std::uint8_t { toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros };
using enum TTpOpVeiculo;
CodeTable<TTpOpVeiculo> codesOf(TTpOpVeiculo);
inline constexpr ToCode<TTpOpVeiculo> TpOpVeiculoToStr;
inline constexpr FromCode<TTpOpVeiculo> StrToTpOpVeiculo;

enum class TCondVeic : std::uint8_t { cvAcabado, cvInacabado, cvSemiAcabado };
using enum TCondVeic;
CodeTable<TCondVeic> codesOf(TCondVeic);
inline constexpr ToCode<TCondVeic> CondVeicToStr;
inline constexpr FromCode<TCondVeic> StrToCondVeic;

enum class TTpArma : std::uint8_t { arUsoPermitido, arUsoRestrito };
using enum TTpArma;
CodeTable<TTpArma> codesOf(TTpArma);
inline constexpr ToCode<TTpArma> TpArmaToStr;
inline constexpr FromCode<TTpArma> StrToTpArma;

enum class TIndImport : std::uint8_t { imNacional, imImportado };
using enum TIndImport;
CodeTable<TIndImport> codesOf(TIndImport);
inline constexpr ToCode<TIndImport> IndImportToStr;
inline constexpr FromCode<TIndImport> StrToIndImport;

// Written as the letters A and T, and read from either case.
enum class TIndRegra : std::uint8_t { irgArredondamento, irgTruncamento };
using enum TIndRegra;
CodeTable<TIndRegra> codesOf(TIndRegra);
inline constexpr ToCode<TIndRegra> IndRegraToStr;
inline constexpr FromCode<TIndRegra> StrToIndRegra;

enum class TModFrete : std::uint8_t {
    mfContaEmitente,
    mfContaDestinatario,
    mfContaTerceiros,
    mfProprioRemetente,
    mfProprioDestinatario,
    // Has the value 5 but the code 9.
    mfSemFrete
};
using enum TModFrete;
CodeTable<TModFrete> codesOf(TModFrete);
inline constexpr ToCode<TModFrete> ModFreteToStr;
inline constexpr FromCode<TModFrete> StrToModFrete;

// Value and code agree up to ipSecexRFB at 3, and then ipOutros has the value 4 and the code 9.
enum class TIndProc : std::uint8_t { ipSEFAZ, ipJusticaFederal, ipJusticaEstadual, ipSecexRFB, ipOutros };
using enum TIndProc;
CodeTable<TIndProc> codesOf(TIndProc);
inline constexpr ToCode<TIndProc> IndProcToStr;
inline constexpr FromCode<TIndProc> StrToIndProc;

enum class TTpAto : std::uint8_t { atNenhum, atTermoAcordo, atRegimeEspecial, atAutorizacaoEspecifica };
using enum TTpAto;
CodeTable<TTpAto> codesOf(TTpAto);
inline constexpr ToCode<TTpAto> TpAtoToStr;
// Needs the text as it was read: a code turned into a number and back loses its zero, and 8 does
// not match 08.
inline constexpr FromCode<TTpAto> StrToTpAto;

} // namespace nfe
