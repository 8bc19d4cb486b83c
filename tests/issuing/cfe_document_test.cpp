/*
 * Checks how a sale's rows become a CF-e document and how the message at the foot of the coupon is
 * put together. The sales are built in memory and passed through `filled`, so no till, device or
 * database takes part. The results are compared as a list of payments, as pieces of the generated
 * XML or as the text of a refusal. Most tests start from the same one-item sale and change the
 * columns that matter to them.
 */
#include "issuing/document_rules.h"
#include "issuing/message.h"
#include "issuing/sat/document.h"
#include "issuing/sat/issue.h"
#include "platform/number_format.h"
#include "sat/cfe/cfe.h"
#include "station/settings.h"
#include "support/support.h"

namespace {

using data::ItemVenda;
using data::RegistroVenda;

RegistroVenda saleOfOneItem()
{
    ItemVenda item;
    // The item carries both a CST (20) and a CSOSN (500), so that the regime of the issuer alone
    // decides which of them is written.
    item.set(ITV_CODIGO, u"7"_s).set(ITV_N06_ORIG, u"2"_s).set(ITV_N07_CST, u"20"_s).set(ITV_N10_CSOSN, u"500"_s);
    item.set(ITV_QTD, 1_brl).set(ITV_VLR_UNITARIO, 10_brl).set(ITV_VLR_TOTAL, 10_brl).set(ITV_N08_PICMS, 18_brl);
    return {.items = {item}};
}

sat::TCFe filled(const RegistroVenda& sale, const issuing::CFeOptions& options = {},
                 nfe::TRegTrib regime = nfe::RTSimplesNacional)
{
    sat::TCFe cfe;
    // Must be set before the filling, which chooses the tax groups by it.
    cfe.emit.cRegTrib = regime;
    issuing::fillCFe(cfe, sale, options);
    return cfe;
}

/// "03:30.00/7 01:50.00": the means, the value and the card's administrator.
QString paymentsOf(const RegistroVenda& sale, const issuing::CFeOptions& options = {})
{
    QStringList entries;
    // The document is held in a variable for the length of the loop. Looping straight over
    // `filled(...).pgto` would leave the loop with a reference into a destroyed temporary.
    for (const sat::TCFe cfe = filled(sale, options); const sat::TMPCollectionItem& payment : cfe.pgto) {
        entries << nfe::toCode(payment.cMP) + u':' + platform::formatPlain(payment.vMP, 2) +
                       (payment.cAdmC == 0 ? QString() : u"/%1"_s.arg(payment.cAdmC));
    }
    return entries.join(u' ');
}

TEST(CFeDocument, ListsThePaymentsInTheirOrder)
{
    RegistroVenda sale = saleOfOneItem();
    EXPECT_EQ(paymentsOf(sale), u"01:0.00"_s) << "a courtesy that is worth nothing";

    Currency value;
    // Each column gets one more than the one before, from 1.00 in cash to 9.00 in tickets, so that
    // an amount in the result tells which column it came from.
    for (const auto column : {VEN_VLR_DINHEIRO, VEN_VLR_VALE_FRETE, VEN_VLR_CARTAO_POS, VEN_VLR_CARTAO, VEN_VLR_CH_PRE,
                              VEN_VLR_CH_VISTA, VEN_VLR_BOLETO, VEN_VLR_PROMISSORIA, VEN_VLR_TICKET})
        sale.header.set(column, value += 1_brl);
    // `DV` makes both card amounts debit, code 04, and the administrator `012` loses its leading
    // zero.
    sale.header.set(VEN_VLR_CONTA_CORRENTE, 10_brl).set(VEN_OPERACAO_CARTAO, u"DV"_s).set(VEN_WA05_CADMC, u"012"_s);
    const QString credit = u"99:9.00 05:10.00 99:8.00 99:7.00 "_s, cash = u"13:2.00 01:1.00"_s;
    // The order differs from that of the columns: tickets and credit come first, then cheques and
    // cards, and the freight voucher and cash last.
    EXPECT_EQ(paymentsOf(sale), credit + u"02:6.00 02:5.00 04:4.00/12 04:3.00/12 "_s + cash);

    sale.cards = {data::MultiploCartao().set(MCA_DEBITO_CREDITO, u"CR"_s).set(MCA_VALOR, 7_brl)};
    sale.cards[0].set(MCA_OPERACAO_CARTAO, u"005"_s);
    // Three receipts of 3.50: a credit and a debit with status 0, and a credit with status 999,
    // which must not be listed.
    for (const auto& [kind, status] : {std::pair(u"CR"_s, u"0"_s), {u"CR"_s, u"999"_s}, {u"DP"_s, u"0"_s}}) {
        sale.tef.emplace_back().set(TEF_DEBITO_CREDITO, kind).set(TEF_009_STATUS, status);
        sale.tef.back().set(TEF_003_VLR_TOTAL, 3.5_brl).set(TEF_CODIGO_CARTAO_SAT, u"9"_s);
    }
    // The card rows replace the two card columns and move to the front. The cheques are merged as
    // well: 5.00 + 6.00 = 11.00. The TEF receipts play no part in this mode.
    EXPECT_EQ(paymentsOf(sale, {.dialUpTef = true}), u"03:7.00/5 "_s + credit + u"02:11.00 "_s + cash);
    // Here the receipts count instead of the card rows, and the cheques stay apart.
    EXPECT_EQ(paymentsOf(sale, {.tefDll = true}), u"03:3.50/9 04:3.50/9 "_s + credit + u"02:6.00 02:5.00 "_s + cash);
}

TEST(CFeDocument, WritesTheTaxGroupsOfTheRegime)
{
    RegistroVenda sale = saleOfOneItem();
    ItemVenda& item = sale.items[0];
    // The code chooses the group: 52 goes to `PISOutr`, while the single digit 9 is padded to 09
    // and goes to `COFINSNT`.
    item.set(ITV_Q07_CST_PIS, u"52"_s).set(ITV_S07_CST_COFINS, u"9"_s);
    item.set(ITV_R03_PPIS_PISST, 0.0165_brl).set(ITV_R02_VBC_PISST, 10_brl);
    const QString simples = filled(sale).GerarXML(true);
    EXPECT_THAT(simples, Has(u"<ICMSSN102><Orig>2</Orig><CSOSN>500</CSOSN>"_s));
    EXPECT_THAT(simples, Has(u"<PISOutr><CST>52</CST>"_s));
    EXPECT_THAT(simples, Has(u"<PISST><vBC>10.00</vBC><pPIS>0.0165</pPIS>"_s));
    EXPECT_THAT(simples, Has(u"<COFINSNT><CST>09</CST>"_s));
    // The same item under the normal regime: the CSOSN is ignored, and the CST is written with its
    // rate.
    EXPECT_THAT(filled(sale, {}, nfe::RTRegimeNormal).GerarXML(true), Has(u"<CST>20</CST><pICMS>18.00</pICMS>"_s));

    // With an ISSQN rate the item is taxed as a service, and no ICMS group may appear beside it.
    item.set(ITV_CODIGO, u"S1"_s)
        .clear(ITV_N10_CSOSN)
        .set(ITV_U04_VALIQ_ISSQN, 5_brl)
        .set(ITV_U09_CNATOP_ISSQN, u"1"_s);
    item.set(ITV_U08_CSERVTRIBMUN_ISSQN, u"1401"_s).set(ITV_U10_INDINCFISC_ISSQN, u"S"_s);
    const QString service = filled(sale).GerarXML(true);
    // The codes are brought to the form of the layout: 1401 is padded with zeros on the left, 1
    // becomes 01 and `S` becomes 1.
    EXPECT_THAT(service, Has(u"00001401</cServTribMun><cNatOp>01</cNatOp><indIncFisc>1<"_s));
    EXPECT_THAT(service, testing::Not(Has(u"<ICMS"_s)));
}

TEST(CFeDocument, RefusesWhatItCannotRead)
{
    // Each case breaks one thing in a sale that is otherwise accepted, and names a part of the
    // message that the operator should read.
    const struct {
        std::function<void(RegistroVenda&)> spoil;
        QString message;
    } cases[] = {
        {[](auto& sale) { sale.items[0].clear(ITV_N06_ORIG); }, u"Origem da Mercadoria inválida. "_s},
        {[](auto& sale) { sale.items[0].clear(ITV_N10_CSOSN); }, u"O CSOSN deve ser informado para o Item: 7"_s},
        {[](auto& sale) { sale.items[0].set(ITV_N10_CSOSN, u"1x"_s); }, u"CSOSN inválido, tag \"N10_CSOSN\" "_s},
        {[](auto& sale) { sale.items[0].set(ITV_U04_VALIQ_ISSQN, 5_brl).set(ITV_U06_CMUNFG_ISSQN, u"SP"_s); },
         u"Erro ao validar os dados do ISSQN "_s},
        {[](auto& sale) { sale.header.set(VEN_VLR_CARTAO, 10_brl); }, u"o Código do Cartão SAT deve ser informado"_s},
        {[](auto& sale) { sale.header.set(VEN_VLR_CARTAO_POS, 10_brl).set(VEN_WA05_CADMC, u"A"_s); },
         u"Código do Cartão SAT inválido"_s},
    };
    for (const auto& c : cases) {
        // Built anew for each case, or the first fault would hide the later ones.
        RegistroVenda sale = saleOfOneItem();
        c.spoil(sale);
        EXPECT_THAT(support::thrownMessage<issuing::Refusal>([&] { filled(sale); }), Has(c.message));
    }
}

TEST(CFeDocument, NamesTheCustomerAndTheDeliveryOnlyWithADocument)
{
    RegistroVenda sale = saleOfOneItem();
    sale.header.set(VEN_CODIGO_CLIENTE, u"000001"_s).set(VEN_NOME_CLIENTE, QString(60, u'A'));
    // Eighteen zeros count as no document. The name and the delivery address are then left out,
    // which shows in the empty `dest` followed directly by `det`.
    sale.header.set(VEN_ENTREGA_ENDERECO, u"RUA A"_s).set(VEN_CNPJ_CIC, QString(18, u'0'));
    EXPECT_THAT(filled(sale).GerarXML(true), Has(u"<dest></dest><det "_s));

    // The punctuation is stripped from the document. The name is cut so that it fits in 60
    // characters with the customer's code: `000001-` takes 7, which leaves 53 of the 60 letters.
    sale.header.set(VEN_CNPJ_CIC, u"529.982.247-25"_s);
    EXPECT_THAT(
        filled(sale).GerarXML(true),
        Has(u"<CPF>52998224725</CPF><xNome>000001-%1</xNome></dest><entrega><xLgr>RUA A<"_s.arg(QString(53, u'A'))));
}

TEST(CFeMessage, GivesTheAddressUnlessTheSaleHasAPlate)
{
    const station::ConfiguracaoPDV config;
    issuing::MessageParts parts{.config = config, .nomeOperador = u"JOAO"_s, .nomeVendedor = u"CARLA"_s};
    parts.header.set(VEN_CODIGO_CLIENTE, u"099000"_s).set(VEN_NOME_CLIENTE, u"ANA"_s);
    parts.header.set(VEN_ENDERECO_CLIENTE, u"RUA A"_s).set(VEN_CIDADE_CLIENTE, u"SANTOS"_s);
    parts.header.set(VEN_CODIGO_OPERADOR, u"01"_s).set(VEN_CODIGO_VENDEDOR, u"02"_s);
    EXPECT_EQ(issuing::cfeMessage(parts),
              u";CLIENTE : 099000-ANA;ENDERECO: RUA A;SANTOS;OPERADOR: 01-JOAO VENDEDOR: 02-CARLA;Volte Sempre"_s);

    // With a plate the address and the city are dropped, and the plate gets a line of its own
    // after the operator and the seller.
    parts.header.set(VEN_PLACA, u"ABC1D23"_s);
    EXPECT_EQ(issuing::cfeMessage(parts),
              u";CLIENTE : 099000-ANA;OPERADOR: 01-JOAO VENDEDOR: 02-CARLA;PLACA...: ABC1D23;Volte Sempre"_s);
}

} // namespace
