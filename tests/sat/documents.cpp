/*
 * Builds the sale and the matching cancellation that the tests compare against or alter, with
 * totals, keys and dates that agree with one another.
 */
#include "documents.h"

namespace sat {

TCFe issuedSale()
{
    TCFe cfe;
    // The key repeats fields of ide: 35, then 2703, the issuer's CNPJ, 59, 900004019, 000123,
    // 000001 and the final 7. Change one and the other must follow.
    cfe.infCFe = {0.07_brl, 0.07_brl, 10000, saleKey};
    cfe.ide = {{35, 1, 59, 900004019, 123, DateTime(2027, 3, 5, 10, 11, 12), 7, u"16.716.114/0001-72"_s, u"AC"_s,
                u"QRSIG"_s, 1},
               nfe::taProducao};
    cfe.emit = {{u"11222333000181"_s,
                 u"Mercado Aurora Ltda"_s,
                 u"Aurora"_s,
                 {u"Rua das Flores"_s, u"5"_s, {}, u"Centro"_s, u"Campinas"_s, 13010000},
                 u"111.072.115.110"_s}};

    TDetCollectionItem& item = cfe.det.New();
    item.nItem = 1;
    // The double space and the dot in CFOP are deliberate input for the writer, which gives "Cafe
    // torrado" and 5102. The amount is 2 x 617.25 = 1234.50.
    item.prod = {.cProd = u"42"_s,
                 .xProd = u"Café  torrado"_s,
                 .CEST = u"1709600"_s,
                 .CFOP = u"5.102"_s,
                 .uCom = u"UN"_s,
                 .qCom = 2_brl,
                 .vUnCom = 617.25,
                 .vProd = 1234.50_brl,
                 .vItem = 1234.50_brl};
    item.imposto.ICMS.CSOSN = nfe::csosn102;
    item.imposto.PIS.CST = nfe::pis49;
    item.imposto.COFINS.CST = nfe::cof49;

    cfe.total.ICMSTot.vProd = cfe.total.vCFe = 1234.50_brl;
    cfe.pgto.New().vMP = 1300_brl;
    cfe.pgto.vTroco = 65.50_brl;
    return cfe;
}

TCFeCanc issuedCancellation()
{
    const TCFe sale = issuedSale();
    TCFeCanc cancellation;
    // chCanc carries the "CFe" prefix, Id does not. The time here is the sale's; the
    // cancellation's own is in ide.
    cancellation.infCFe = {0.07_brl, cancellationKey, u"CFe"_s + saleKey, sale.ide.DataHoraEmissao};
    cancellation.ide = sale.ide;
    cancellation.ide.nCFe = 124;
    cancellation.ide.DataHoraEmissao = DateTime(2027, 3, 5, 10, 20, 0);
    cancellation.emit = sale.emit;
    cancellation.total.vCFe = sale.total.vCFe;
    return cancellation;
}

} // namespace sat
