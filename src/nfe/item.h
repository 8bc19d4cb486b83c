// One item of an NF-e or NFC-e: its product and its taxes. Fields are named after their XML elements.
#pragma once

#include "nfe/codes/document.h"
#include "nfe/codes/taxes.h"
#include "nfe/collection.h"
#include "platform/currency.h"
#include "platform/date_time.h"

namespace nfe {

struct TNVECollectionItem {
    QString NVE;
};

// An addition of an import declaration. It is held in the declaration's adi, so reaching one from
// an item takes two collections, DI and then adi.
struct TAdiCollectionItem {
    int nAdicao = 0, nSeqAdic = 0;
    QString cFabricante;
    Currency vDescDI;
    QString nDraw;
};

struct TDICollectionItem {
    QString nDI;
    DateTime dDI;
    QString xLocDesemb, UFDesemb;
    DateTime dDesemb;
    // The braces zero the enumeration, so an untouched field holds the enumerator whose value is
    // 0.
    TTpViaTransp tpViaTransp{};
    Currency vAFRMM;
    TTpIntermedio tpIntermedio{};
    QString CNPJ, UFTerceiro, cExportador;
    Collection<TAdiCollectionItem> adi;
};

// The flat text spreads these fields over two records, I50 for nDraw and I52 for the others.
struct TdetExportCollectionItem {
    QString nDraw, nRE, chNFe;
    Currency qExport;
};

// The batch fields shared by rastro and med. In the flat text, layouts 1 to 3 carry them in record
// K and layout 4 in I80.
struct TLote {
    QString nLote;
    Currency qLote;
    DateTime dFab, dVal;
};

struct TRastroCollectionItem : TLote {
    QString cAgreg;
};

/// From layout 4.00 on, the batch is written in `rastro` instead.
struct TmedCollectionItem : TLote {
    QString cProdANVISA, xMotivoIsencao;
    Currency vPMC;
};

// Weights, power and colour codes are text, so leading zeros survive. The int fields lose them,
// and any padding has to be added when they are written.
struct TveicProd {
    TTpOpVeiculo tpOp{};
    QString chassi, cCor, xCor, pot, cilin, pesoL, pesoB, nSerie, tpComb, nMotor, CMT, dist;
    int anoMod = 0, anoFab = 0;
    QString tpPint;
    int tpVeic = 0, espVeic = 0;
    QString VIN;
    TCondVeic condVeic{};
    QString cMod, cCorDENATRAN;
    int lota = 0, tpRest = 0;
};

struct TarmaCollectionItem {
    TTpArma tpArma{};
    QString nSerie, nCano, descr;
};

struct TCIDE {
    Currency qBCProd, vAliqProd, vCIDE;
};

struct TICMSComb {
    Currency vBCICMS, vICMS, vBCICMSST, vICMSST;
};

struct TICMSInter {
    Currency vBCICMSSTDest, vICMSSTDest;
};

// UFcons here and UFCons in TComb are two separate fields, told apart only by the case of one
// letter.
struct TICMSCons {
    Currency vBCICMSSTCons, vICMSSTCons;
    QString UFcons;
};

struct TorigCombCollectionItem {
    TIndImport indImport{};
    int cUFOrig = 0;
    Currency pOrig;
};

struct Tencerrante {
    int nBico = 0, nBomba = 0, nTanque = 0;
    Currency vEncIni, vEncFin, pBio;
    Collection<TorigCombCollectionItem> origComb;
};

// The nested groups are plain members and so exist even when unused. Whether one has content can
// only be told from its values.
struct TComb {
    int cProdANP = 0;
    Currency pMixGN;
    QString descANP;
    Currency pGLP, pGNn, pGNi, vPart;
    QString CODIF;
    Currency qTemp;
    QString UFCons;
    TCIDE CIDE;
    TICMSComb ICMSComb;
    TICMSInter ICMSInter;
    TICMSCons ICMSCons;
    Tencerrante encerrante;
};

struct TProd {
    QString cProd;
    int nItem = 0;
    QString cEAN, cBarra, xProd, NCM;
    Collection<TNVECollectionItem> NVE;
    QString CEST;
    TIndEscala indEscala = ieNenhum;
    QString CNPJFab, cBenef, EXTIPI, CFOP, uCom;
    Currency qCom;
    // The layout lets a unit price carry up to ten decimals. This is a double, while the item's
    // total in vProd is a Currency, so the product of quantity and price may need rounding to
    // agree with vProd.
    double vUnCom = 0;
    Currency vProd;
    QString cEANTrib, cBarraTrib, uTrib;
    Currency qTrib;
    double vUnTrib = 0;
    Currency vFrete, vSeg, vDesc, vOutro;
    TIndTot indTot{};
    Collection<TDICollectionItem> DI;
    QString xPed, nItemPed;
    Collection<TdetExportCollectionItem> detExport;
    Collection<TRastroCollectionItem> rastro;
    TveicProd veicProd;
    Collection<TmedCollectionItem> med;
    Collection<TarmaCollectionItem> arma;
    TComb comb;
    QString nRECOPI, nFCI;
};

/// Serves every ICMS group: the issuer's regime and the CST or CSOSN choose what is written.
struct TICMS {
    TOrig orig{};
    TCSTIcms CST{};
    TCSOSN CSOSN{};
    TModBC modBC{};
    Currency pRedBC, vBC, pICMS, vICMSOp, pDif, vICMSDif, vICMS, vBCFCP, pFCP, vFCP;
    TModBCST modBCST{};
    Currency pMVAST, pRedBCST, vBCST, pICMSST, vICMSST, vBCFCPST, pFCPST, vFCPST;
    QString UFST;
    Currency pBCOp, vBCSTRet, vICMSSTRet, vICMSDeson, vBCFCPSTRet, pFCPSTRet, vFCPSTRet, pST;
    TMotDesICMS motDesICMS{};
    Currency pCredSN, vCredICMSSN, vBCSTDest, vICMSSTDest, pRedBCEfet, vBCEfet, pICMSEfet, vICMSEfet, vICMSSTDeson;
    TMotDesICMS motDesICMSST{};
    Currency pFCPDif, vFCPDif, vFCPEfet, vICMSSubstituto;
    Currency adRemICMS, vICMSMono, adRemICMSReten, vICMSMonoReten, adRemICMSDif, vICMSMonoDif, adRemICMSRet,
        vICMSMonoRet;
};

// Its Currency members are addressed one by one from destinationShareAmounts, so a new amount
// needs a row there too.
struct TICMSUFDest {
    Currency vBCUFDest, vBCFCPUFDest, pFCPUFDest, pICMSUFDest, pICMSInter, pICMSInterPart;
    Currency vFCPUFDest, vICMSUFDest, vICMSUFRemet;
};

// Charged either on vBC at pIPI percent or on qUnid units at vUnid each: 200 units at 0.50 make a
// vIPI of 100.00. The struct holds both sets and does not calculate vIPI.
struct TIPI {
    QString clEnq, CNPJProd, cSelo;
    int qSelo = 0;
    QString cEnq;
    TCSTIpi CST{};
    Currency vBC, qUnid, vUnid, pIPI, vIPI;
};

struct TII {
    Currency vBC, vDespAdu, vII, vIOF;
};

/// PIS and COFINS are charged either on `vBC` at a rate, or on `qBCProd` units at `vAliqProd` each.
struct TBaseContribuicao {
    Currency vBC, qBCProd, vAliqProd;
};

struct TPIS : TBaseContribuicao {
    TCSTPis CST{};
    Currency pPIS, vPIS;
};

// Has no CST of its own, unlike TPIS, but carries an indicator that the flat text lists from
// layout 4 on.
struct TPISST : TBaseContribuicao {
    Currency pPIS, vPIS;
    TIndSomaPISST indSomaPISST{};
};

struct TCOFINS : TBaseContribuicao {
    TCSTCofins CST{};
    Currency pCOFINS, vCOFINS;
};

struct TCOFINSST : TBaseContribuicao {
    Currency pCOFINS, vCOFINS;
    TIndSomaCOFINSST indSomaCOFINSST{};
};

// The amounts from vDeducao to vISSRet are the rows of serviceDeductions, and a change to one of
// them must be made in both places.
struct TISSQN {
    Currency vBC, vAliq, vISSQN;
    int cMunFG = 0;
    QString cListServ;
    TISSQNcSitTrib cSitTrib{};
    Currency vDeducao, vOutro, vDescIncond, vDescCond, vISSRet;
    TIndISS indISS{};
    QString cServico;
    int cMun = 0, cPais = 0;
    QString nProcesso;
    TIndIncentivo indIncentivo{};
};

// Holds every tax side by side, including ICMS and ISSQN, and nothing here keeps an item from
// filling both.
struct TImposto {
    Currency vTotTrib;
    TICMS ICMS;
    TIPI IPI;
    TII II;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
    TICMSUFDest ICMSUFDest;
};

/// A named observation, of an item or of the document.
struct TobsItem {
    QString xCampo, xTexto;
};

// The two observations are single values, so an item holds at most one of each kind.
struct TDetCollectionItem {
    TProd prod;
    TImposto imposto;
    Currency pDevol, vIPIDevol;
    QString infAdProd;
    TobsItem obsCont, obsFisco;
};

} // namespace nfe
