// `recordCFe` and `renumberSale`: what the sale keeps of the device's answer.
#include "data/sale/document_changes.h"
#include "issuing/sat/document.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "sat/cfe/cfe.h"

namespace issuing {
namespace {

using data::ItemVenda;
using data::Venda;
using platform::IntToStrZero;

// The environment and the regime are stored as 0 and 1, unlike those of an NFC-e: the back office reads them so.

void recordIdentification(Venda& header, const sat::TInfCFe& info, const sat::Tide& ide)
{
    // One issue moment fills two text columns: 5 March 2024 at 14:07:30 is kept as "05032024" and
    // "1407", so the seconds are lost here. Whatever is not `taProducao` counts as 1.
    header.set(VEN_A02_VERSAO, platform::formatPlain(info.versao, 2))
        .set(VEN_A04_VERSAOSB, IntToStrZero(info.versaoSB, 6))
        .set(VEN_A05_ID, info.Id)
        .set(VEN_B02_CUF, ide.cUF)
        .set(VEN_B03_CNF, ide.cNF)
        .set(VEN_B04_MOD, QString::number(ide.mod))
        .set(VEN_B05_NSERIESAT, QString::number(ide.nserieSAT))
        .set(VEN_B06_NCFE, QString::number(ide.nCFe))
        .set(VEN_B07_DEMI, ide.DataHoraEmissao.format(u"ddmmyyyy"))
        .set(VEN_B08_HEMI, ide.DataHoraEmissao.format(u"hhnn"))
        .set(VEN_B09_CDV, ide.cDV)
        .set(VEN_B10_TPAMB, ide.tpAmb == nfe::taProducao ? 0 : 1)
        .set(VEN_B13_ASSINATURAQRCODE, ide.assinaturaQRCODE);
}

// The postal code arrives as a number, which has lost any leading zero, so it is padded back to
// eight digits: 1310100 becomes "01310100". For the regime, only `RTSimplesNacional` gives 0, and
// whatever else the emitter holds falls to 1.
void recordEmitter(Venda& header, const sat::TEmit& emit)
{
    header.set(VEN_C03_XNOME, emit.xNome)
        .set(VEN_C04_XFANT, emit.xFant)
        .set(VEN_C06_XLGR, emit.enderEmit.xLgr)
        .set(VEN_C07_NRO, emit.enderEmit.nro)
        .set(VEN_C08_XCPL, emit.enderEmit.xCpl)
        .set(VEN_C09_BAIRRO, emit.enderEmit.xBairro)
        .set(VEN_C10_XMUN, emit.enderEmit.xMun)
        .set(VEN_C11_CEP, IntToStrZero(emit.enderEmit.CEP, 8))
        .set(VEN_C14_CREGTRIB, emit.cRegTrib == nfe::RTSimplesNacional ? 0 : 1);
}

// Goods and services keep separate columns, W03 to W10 and W13 to W18, and are not added together
// here. The document's total `vCFe` is written twice, to `VEN_W11_VCFE` and to `VEN_VLR_TOTAL_IF`,
// so a change to one must cover the other.
void recordTotals(Venda& header, const sat::TTotal& total)
{
    const sat::TICMSTot& goods = total.ICMSTot;
    const sat::TISSQNtot& services = total.ISSQNtot;
    header.set(VEN_W03_VICMS, goods.vICMS)
        .set(VEN_W04_VPROD, goods.vProd)
        .set(VEN_W05_VDESC, goods.vDesc)
        .set(VEN_W06_VPIS, goods.vPIS)
        .set(VEN_W07_VCOFINS, goods.vCOFINS)
        .set(VEN_W08_VPISST, goods.vPISST)
        .set(VEN_W09_VCOFINSST, goods.vCOFINSST)
        .set(VEN_W10_VOUTRO, goods.vOutro)
        .set(VEN_W11_VCFE, total.vCFe)
        .set(VEN_W13_VBC, services.vBC)
        .set(VEN_W14_VISS, services.vISS)
        .set(VEN_W15_VPIS, services.vPIS)
        .set(VEN_W16_VCOFINS, services.vCOFINS)
        .set(VEN_W17_VPISST, services.vPISST)
        .set(VEN_W18_VCOFINSST, services.vCOFINSST)
        .set(VEN_QTD_REGISTRO_VENDA_IF, 0)
        .set(VEN_VLR_TOTAL_IF, total.vCFe);
}

/// The sale's own share columns are left to `RateiaDescontoAcrescimo`, which takes filled ones for its work done.
void recordItem(ItemVenda& item, const sat::TDetCollectionItem& det)
{
    const sat::TImposto& taxes = det.imposto;
    item.set(ITV_I10_VPROD, det.prod.vProd)
        .set(ITV_I14_VITEM, det.prod.vItem)
        .set(ITV_I15_VRATDESC, det.prod.vRatDesc)
        .set(ITV_I16_VRATACR, det.prod.vRatAcr)
        .set(ITV_N09_VICMS, taxes.ICMS.vICMS)
        .set(ITV_Q10_VPIS, taxes.PIS.vPIS)
        .set(ITV_R06_VPIS_PISST, taxes.PISST.vPIS)
        .set(ITV_S10_VCOFINS, taxes.COFINS.vCOFINS)
        .set(ITV_T06_VCOFINS_COFINSST, taxes.COFINSST.vCOFINS)
        .set(ITV_U03_VBC_ISSQN, taxes.ISSQN.vBC)
        .set(ITV_U05_VISSQN, taxes.ISSQN.vISSQN);
}

} // namespace

// The header takes the device's figures first, then each line of the answer is brought to its row
// in `sale.items`. Only the objects in memory are changed in this function.
void recordCFe(data::RegistroVenda& sale, const sat::TCFe& cfe)
{
    recordIdentification(sale.header, cfe.infCFe, cfe.ide);
    recordEmitter(sale.header, cfe.emit);
    recordTotals(sale.header, cfe.total);
    sale.header.set(VEN_WA06_VTROCO, cfe.pgto.vTroco)
        .set(VEN_CAMINHO_XML_RECEBIDO, cfe.NomeArquivo)
        .set(VEN_XML_RECEBIDO, cfe.XMLOriginal);
    data::changes::issuedBySat(sale.header);

    for (const sat::TDetCollectionItem& det : cfe.det) {
        const QString order = IntToStrZero(det.nItem, 4);
        // A row must agree in both position and product code: `nItem` 7 is looked up as "0007"
        // together with `cProd`. The position alone could put one product's taxes on another's
        // row.
        const auto item = std::ranges::find_if(sale.items, [&](const ItemVenda& row) {
            return row[ITV_CODIGO_IMP] == order && row[ITV_CODIGO] == det.prod.cProd;
        });
        // A line of the answer without such a row is passed over, and the remaining lines are
        // still recorded.
        if (item != sale.items.end())
            recordItem(*item, det);
    }
}

void renumberSale(data::RegistroVenda& sale, const QString& number)
{
    // The old number must be read before the header takes the new one, because the instalments are
    // recognised by it.
    const std::optional<qint64> former = platform::parseInteger(sale.header[VEN_NUMERO]);
    for (data::ParcelaVenda& instalment : sale.instalments) {
        // Types "02" and "03" keep their number even when it happens to equal the sale's. When
        // sale 120 becomes 125, an instalment of type "01" that holds 120 changes to 125, one of
        // type "02" that holds 120 stays, and one of type "01" that holds 98 stays too.
        const bool isCheque = instalment[PAR_TIPO] == u"02" || instalment[PAR_TIPO] == u"03";
        if (!isCheque && instalment[PAR_NUMERO_CH] == former)
            instalment.set(PAR_NUMERO_CH, platform::toInteger(number));
    }
    sale.header.set(VEN_NUMERO, number);
}

} // namespace issuing
