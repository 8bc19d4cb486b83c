// The CF-e (model 59): the sale data that the program fills, and the signed coupon that the device makes of it.
#pragma once

#include "nfe/codes/payment.h"
#include "nfe/codes/taxes.h"
#include "sat/cfe/document.h"

namespace sat {

struct TInfCFe {
    Currency versao;         ///< Of the signed coupon.
    Currency versaoDadosEnt; ///< Of the sale data.
    int versaoSB = 0;
    QString Id; ///< The 44-digit access key, without "CFe".
};

struct Tide : Identification {
    nfe::TTipoAmbiente tpAmb = nfe::taHomologacao;
};

struct TEmit : Issuer {
    nfe::TRegTrib cRegTrib = nfe::RTSimplesNacional; ///< Chooses between an item's CST and its CSOSN.
    nfe::TRegTribISSQN cRegTribISSQN = nfe::RTISSNenhum;
    nfe::TIndRatISSQN indRatISSQN = nfe::irSim;
};

struct TDest {
    QString CNPJCPF, xNome;
};

struct TEntrega {
    QString xLgr, nro, xCpl, xBairro, xMun, UF;
};

struct TobsFiscoDetCollectionItem {
    QString xCampoDet, xTextoDet;
};

struct TProd {
    QString cProd, cEAN;
    bool ItemCombustivel = false; ///< Fuel has a price of three decimals, and its value is truncated.
    QString xProd, NCM, CEST, CFOP, uCom;
    Currency qCom;
    double vUnCom = 0;
    Currency vProd;
    nfe::TIndRegra indRegra = nfe::irgArredondamento; ///< Writing sets it from `ItemCombustivel`.
    Currency vDesc, vOutro, vItem, vRatDesc, vRatAcr;
    nfe::Collection<TobsFiscoDetCollectionItem> obsFiscoDet;
};

struct TICMS {
    nfe::TOrig Orig{};
    nfe::TCSTIcms CST{};
    nfe::TCSOSN CSOSN{};
    Currency pICMS, vICMS;
};

struct TPISST {
    Currency vBC, pPIS, qBCProd, vAliqProd, vPIS;
};

struct TPIS : TPISST {
    nfe::TCSTPis CST{};
};

struct TCOFINSST {
    Currency vBC, pCOFINS, qBCProd, vAliqProd, vCOFINS;
};

struct TCOFINS : TCOFINSST {
    nfe::TCSTCofins CST{};
};

struct TISSQN {
    Currency vDeducISSQN, vBC, vAliq, vISSQN;
    int cMunFG = 0;
    QString cListServ, cServTribMun;
    int cNatOp = 0; ///< Above zero, the item is a service and carries no ICMS.
    nfe::TIndIncentivo indIncFisc = nfe::iiNao;
};

struct TImposto {
    Currency vItem12741;
    TICMS ICMS;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
};

struct TDetCollectionItem {
    int nItem = 0;
    TProd prod;
    TImposto imposto;
    QString infAdProd;
};
using TDetCollection = nfe::Collection<TDetCollectionItem>;

struct TICMSTot {
    Currency vICMS, vProd, vDesc, vPIS, vCOFINS, vPISST, vCOFINSST, vOutro;
};

struct TISSQNtot {
    Currency vBC, vISS, vPIS, vCOFINS, vPISST, vCOFINSST;
};

struct TDescAcrEntr {
    Currency vDescSubtot, vAcresSubtot;
};

struct TTotal {
    TICMSTot ICMSTot;
    Currency vCFe;
    TISSQNtot ISSQNtot;
    TDescAcrEntr DescAcrEntr;
    Currency vCFeLei12741;
};

struct TMPCollectionItem {
    nfe::TCodigoMP cMP{};
    Currency vMP;
    int cAdmC = 0;
};

struct TMPCollection : nfe::Collection<TMPCollectionItem> {
    Currency vTroco;
};

struct TInfAdic {
    QString infCpl;
    TobsFiscoCollection obsFisco; ///< Where the notes stand up to layout 0.07.
};

/// `SetXMLString` replaces the content by that of a signed coupon, but adds sale data to what is there.
class TCFe final : public XmlDocument {
public:
    TInfCFe infCFe;
    Tide ide;
    TEmit emit;
    TDest dest;
    TEntrega entrega;
    TDetCollection det;
    TTotal total;
    TMPCollection pgto;
    TInfAdic infAdic;
    TobsFiscoCollection obsFisco; ///< After reading, the tax authority's notes of any layout.

    bool AjustarTagNro = true; ///< Street number 5 is written as 005.

    void Clear();
    /// Keeps the versions, the issuer and the register for the next sale.
    void ClearSessao();

    /// The text has an XML declaration.
    QString GerarXML(bool ApenasTagsAplicacao) override;
    /// Clears first, so a missing file (`FileError`) or one that holds no coupon leaves `infCFe.Id` empty.
    void LoadFromFile(const QString& path);

private:
    void read(const QString& xml) override;
};

} // namespace sat
