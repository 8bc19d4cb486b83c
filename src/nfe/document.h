// An NF-e or NFC-e in memory. Fields are named after their XML elements; nothing here checks or adds up.
#pragma once

#include "nfe/codes/payment.h"
#include "nfe/item.h"
#include "nfe/protocol.h"
#include "nfe/signature.h"
#include "nfe/validation.h"

namespace nfe {

struct TInfNFe {
    QString Id; ///< "NFe" and the access key, set by the writer.
    double Versao = 0;

    // Any version not above zero, including the 0 of a new document, counts as 2. Versao itself
    // stays unchanged, so code that uses the field directly still sees the 0.
    double GetVersao() const { return Versao > 0 ? Versao : 2; }
    /// versao="4.00"
    QString VersaoStr() const;
};

struct TRefNF {
    int cUF = 0;
    QString AAMM, CNPJ;
    int mod = 0, serie = 0, nNF = 0;
};

struct TRefNFP {
    int cUF = 0;
    QString AAMM, CNPJCPF, IE;
    int mod = 0, serie = 0, nNF = 0;
};

struct TRefECF {
    TModRefECF mod{};
    QString nECF, nCOO;
};

// Holds one reference of any kind. No field says which kind it is, so a user has to look at which
// part is filled.
struct TNFrefCollectionItem {
    QString refNFe, refNFeSig, refCTe;
    TRefNF refNF;
    TRefNFP refNFP;
    TRefECF refECF;
};

struct TIde {
    int cUF = 0;
    int cNF = 0; ///< 0 has the writer draw one, and `codigoZero` stands for 00000000.
    QString natOp;
    TIndPag indPag{};
    int mod = 0, serie = 0, nNF = 0;
    DateTime dEmi, dSaiEnt; ///< With their times from layout 3.00 on.
    /// What follows dhEmi, as read or as last written.
    Offset dhEmiOffset;
    // The reader fills this only below layout 3.00, where the time of departure is an element of
    // its own.
    DateTime hSaiEnt;
    TTpNF tpNF{};
    TIdDest idDest{};
    int cMunFG = 0;
    Collection<TNFrefCollectionItem> NFref;
    TTipoImpressao tpImp{};
    TTipoEmissao tpEmis{};
    int cDV = 0;
    TTipoAmbiente tpAmb{};
    TFinNFe finNFe{};
    TIndFinal indFinal{};
    TIndPres indPres{};
    TIndIntermed indIntermed{};
    TProcEmi procEmi{};
    QString verProc;
    DateTime dhCont;
    QString xJust;
};

// Must stay an aggregate with cPais declared before xPais, because TenderEmit sets these two by
// designated initialisers, which require both.
struct TEndereco {
    QString xLgr, nro, xCpl, xBairro;
    int cMun = 0;
    QString xMun, UF;
    // As numbers these lose leading zeros: a CEP of 01310100 is held as 1310100 and needs padding
    // to eight digits when shown.
    int CEP = 0, cPais = 0;
    QString xPais, fone;
};

/// The address of the issuer or the recipient: in Brazil unless changed.
struct TenderEmit : TEndereco {
    TenderEmit() : TEndereco{.cPais = codigoBrasil, .xPais = u"BRASIL"_s} {}
};
using TenderDest = TenderEmit;

// Built on TEndereco and not on TenderEmit, so the country starts at 0 and empty instead of
// Brazil. TEntrega is the same type under another name, so overloads cannot tell the two apart.
struct TRetirada : TEndereco {
    QString CNPJCPF, xNome, email, IE;
};
using TEntrega = TRetirada;

struct TEmit {
    QString CNPJCPF, xNome, xFant;
    TenderEmit enderEmit;
    QString IE, IEST, IM, CNAE;
    // Set by name because {} would give crtSimplesNacional.
    TCRT CRT = crtRegimeNormal;
};

struct TAvulsa {
    QString CNPJ, xOrgao, matr, xAgente, fone, UF, nDAR;
    DateTime dEmi;
    Currency vDAR;
    QString repEmi;
    DateTime dPag;
};

struct TDest {
    QString CNPJCPF, idEstrangeiro, xNome;
    TenderDest enderDest;
    // Below layout 3.00 the reader does not look for this in a dest group, so the start value
    // remains. With no dest group at all it sets inNaoContribuinte.
    TIndIEDest indIEDest{};
    QString IE, ISUF, IM, email;
};

struct TautXMLCollectionItem {
    QString CNPJCPF;
};

struct TICMSTot {
    Currency vBC, vICMS, vICMSDeson, vFCPUFDest, vICMSUFDest, vICMSUFRemet, vFCP;
    Currency vBCST, vST, vFCPST, vFCPSTRet, vICMSMono, vICMSMonoReten, vICMSMonoRet;
    Currency vProd, vFrete, vSeg, vDesc, vII, vIPI, vIPIDevol, vPIS, vCOFINS, vOutro, vNF, vTotTrib;
};

struct TISSQNtot {
    Currency vServ, vBC, vISS, vPIS, vCOFINS;
    // The reader looks for this and cRegTrib only from layout 3.00 on.
    DateTime dCompet;
    Currency vDeducao, vOutro, vDescIncond, vDescCond, vISSRet;
    TRegTribISSQN cRegTrib{};
};

struct TretTrib {
    Currency vRetPIS, vRetCOFINS, vRetCSLL, vBCIRRF, vIRRF, vBCRetPrev, vRetPrev;
};

struct TTotal {
    TICMSTot ICMSTot;
    TISSQNtot ISSQNtot;
    TretTrib retTrib;
};

struct TTransporta {
    QString CNPJCPF, xNome, IE, xEnder, xMun, UF;
};

struct TretTransp {
    Currency vServ, vBCRet, pICMSRet, vICMSRet;
    QString CFOP;
    int cMunFG = 0;
};

/// A vehicle or a trailer.
struct TveicTransp {
    QString placa, UF, RNTC;
};

struct TLacresCollectionItem {
    QString nLacre;
};

struct TVolCollectionItem {
    int qVol = 0;
    QString esp, marca, nVol;
    Currency pesoL, pesoB;
    Collection<TLacresCollectionItem> lacres;
};

struct TTransp {
    TModFrete modFrete{};
    TTransporta transporta;
    TretTransp retTransp;
    TveicTransp veicTransp;
    Collection<TVolCollectionItem> vol;
    Collection<TveicTransp> reboque;
    QString vagao, balsa;
};

struct TFat {
    QString nFat;
    Currency vOrig, vDesc, vLiq;
};

struct TDupCollectionItem {
    QString nDup;
    DateTime dVenc;
    Currency vDup;
};

struct TCobr {
    TFat fat;
    Collection<TDupCollectionItem> dup;
};

struct TpagCollectionItem {
    // Starts at none by name, unlike indPag in TIde, which starts at the zero value of the same
    // type.
    TIndPag indPag = ipNenhum;
    TFormaPagamento tPag{};
    QString xPag;
    Currency vPag;
    TTpIntegra tpIntegra{};
    QString CNPJ;
    TBandeiraCartao tBand = bcNenhuma;
    QString cAut;
};

// The payments are the list itself, and the change given back belongs to the whole list. clear()
// therefore removes the payments but leaves vTroco, and copying into a plain Collection drops it.
struct TpagCollection : Collection<TpagCollectionItem> {
    Currency vTroco;
};

struct TinfIntermed {
    QString CNPJ, idCadIntTran;
};

struct TprocRefCollectionItem {
    QString nProc;
    TIndProc indProc{};
    TTpAto tpAto{};
};

struct TInfAdic {
    QString infAdFisco, infCpl;
    Collection<TobsItem> obsCont, obsFisco;
    Collection<TprocRefCollectionItem> procRef;
};

struct TExporta {
    QString UFSaidaPais, xLocExporta, xLocDespacho;
    QString UFEmbarq, xLocEmbarq; ///< Before layout 3.10.
};

struct TCompra {
    QString xNEmp, xPed, xCont;
};

struct TForDiaCollectionItem {
    // The reader takes the day from an attribute, and text that is not a number gives 0.
    int dia = 0;
    Currency qtde;
};

struct TDeducCollectionItem {
    QString xDed;
    Currency vDed;
};

struct TCana {
    QString safra, ref;
    Collection<TForDiaCollectionItem> forDia;
    double qTotMes = 0, qTotAnt = 0, qTotGer = 0;
    Collection<TDeducCollectionItem> deduc;
    Currency vFor, vTotDed, vLiqFor;
};

struct TinfNFeSupl {
    QString qrCode, urlChave;
};

struct TinfRespTec {
    QString CNPJ, xContato, email, fone;
    int idCSRT = 0;
    QString hashCSRT;
};

// Every group is held by value, so a copy of the document is a full one. There are no presence
// flags: a group that was absent from the XML cannot be told from one whose fields are all at
// their defaults.
struct TNFe {
    TInfNFe infNFe;
    TIde ide;
    TEmit emit;
    TAvulsa avulsa;
    TDest dest;
    TRetirada retirada;
    TEntrega entrega;
    Collection<TautXMLCollectionItem> autXML;
    // References to items survive appending through New, but clear, as LerXml calls it before
    // filling the list, ends them all.
    Collection<TDetCollectionItem> det;
    TTotal total;
    TTransp transp;
    TCobr cobr;
    TpagCollection pag;
    TinfIntermed infIntermed;
    TInfAdic infAdic;
    TExporta exporta;
    TCompra compra;
    TCana cana;
    TinfRespTec infRespTec;
    TinfNFeSupl infNFeSupl;
    TSignature Signature;
    // The reader fills this only when the XML holds a protNFe group.
    TProcNFe procNFe;
};

} // namespace nfe
