/*
 * Checks how a sale becomes the fiscal document sent to the authority. The fixture keeps a minimal
 * valid sale in memory, and its tests change a few fields, fill the document and look at single
 * parts or at the refusal. The whole-document tests close sales at a till, so the result must also
 * pass the schema and the simulated authority. The last test covers the free message text, which
 * is built from its own set of parts.
 */
#include "issuing/document_rules.h"
#include "issuing/nfce/closing.h"
#include "issuing/nfce/document.h"
#include "shop/scripted_prompts.h"
#include "station/session.h"
#include "station/settings.h"
#include "support/support.h"
#include "till.h"

namespace {

/// A sale of one item that costs nothing, of an emitter under the normal regime.
struct NFCeDocument : testing::Test {
    // Sets just what filling needs to succeed, so that a test can blame a refusal on the one field
    // it spoils.
    NFCeDocument()
    {
        header.set(VEN_NUMERO, u"000007"_s).set(VEN_SERIE, u"001"_s).set(VEN_DT_EMISSAO, {2027, 3, 5});
        header.set(VEN_TPEMIS, 1).set(VEN_B10_TPAMB, 2);
        item.set(ITV_CODIGO, u"42"_s).set(ITV_CODIGO_IMP, u"0001"_s).set(ITV_N06_ORIG, u"0"_s);
    }

    nfe::TNFe filled()
    {
        // Builds a new document on each call, so changes to the sale take effect at the next one,
        // and any question is asked again.
        nfe::TNFe document;
        issuing::fillNFCe(document, sources);
        return document;
    }

    // Knows code 02 alone, a credit administrator. Other codes give nothing, which lets the tests
    // try an unknown card.
    static std::optional<data::AdmCartao> administrator(const QString& code)
    {
        data::AdmCartao row;
        row.set(ADC_TIPO, u"CR"_s).set(ADC_TBAND, u"2"_s).set(ADC_CNPJ_ADMINISTRADORA, u"11444777000161"_s);
        return code == u"02" ? std::optional(row) : std::nullopt;
    }

    // Turns each payment into one short line: means, amount in whole units, card brand,
    // integration, the first four digits of the administrator's CNPJ, and authorisation code.
    // Absent parts leave extra spaces that are collapsed, so a cash payment of 1 reads "01 1".
    QStringList payments()
    {
        QStringList lines;
        for (const nfe::TpagCollectionItem& entry : filled().pag) {
            lines << QStringList{nfe::toCode(entry.tPag),  QString::number(entry.vPag.units()),
                                 nfe::toCode(entry.tBand), nfe::toCode(entry.tpIntegra),
                                 entry.CNPJ.left(4),       entry.cAut}
                         .join(u' ')
                         .simplified();
        }
        return lines;
    }

    station::ConfiguracaoPDV config;
    station::Emitente emitente{.CodigoUF = u"35"_s,
                               .UF = u"SP"_s,
                               .CodigoMunicipio = u"3550308"_s,
                               .CEP = u"12345678"_s,
                               .RegimeTributario = 3};
    shop::ScriptedPrompts prompts;
    // Declared after the settings, emitter and prompts it refers to, since members are initialised
    // in the order of their declaration.
    issuing::NFCeSources sources{.sale = {.items = {data::ItemVenda()}},
                                 .config = config,
                                 .emitente = emitente,
                                 .prompts = prompts,
                                 .administrator = administrator};
    data::Venda& header = sources.sale.header;
    // Refers into the vector of items. Adding an item may move them, so this reference must not be
    // used after that.
    data::ItemVenda& item = sources.sale.items.front();
};

} // namespace

TEST_F(NFCeDocument, RefusesWhatItCannotRead)
{
    // Each case spoils one thing and gives part of the message it must cause. Some are wrong only
    // in combination: regime 1 calls for a CSOSN, CST 40 for a reason for the relief, and an ISSQN
    // rate for the other ISSQN fields.
    const std::pair<std::function<void()>, QString> cases[] = {
        {[&] { emitente.CodigoMunicipio.clear(); }, u"deve ser informado no Varesso. [Ide.cMunFG]"_s},
        {[&] { emitente.CodigoUF = u"SP"_s; }, u"não foi informado corretamente"_s},
        {[&] { emitente.CEP = u"12.345678"_s; }, u"CEP do Emitente inválido."_s},
        {[&] { emitente.RegimeTributario = 4; }, u"Regime Tributário inválido. Deve"_s},
        {[&] { emitente.RegimeTributario = 1; }, u"O CSOSN deve ser informado para o Item: 42"_s},
        {[&] { header.set(VEN_TPEMIS, 2); }, u"[Ide.tpEmis]"_s},
        {[&] { header.set(VEN_B10_TPAMB, 0); }, u"[Ide.tpAmb]"_s},
        {[&] { header.set(VEN_SERIE, u"P1"_s); }, u"[Ide.serie]"_s},
        {[&] { item.set(ITV_N06_ORIG, u"X"_s); }, u"Origem da Mercadoria inválida."_s},
        {[&] { item.set(ITV_N07_CST, u"X"_s); }, u"CST inválido"_s},
        {[&] { item.set(ITV_Q07_CST_PIS, u"X"_s); }, u"PIS inválido"_s},
        {[&] { item.set(ITV_N07_CST, u"40"_s); }, u"o Motivo da Desoneração do ICMS deve ser informado."_s},
        {[&] { item.set(ITV_U04_VALIQ_ISSQN, 5_brl); }, u"Erro ao validar os dados do ISSQN "_s},
    };
    config.Estabelecimento.ValidaDesoneracao = true;
    // Holds copies, not references. They are assigned back before each case, through the header
    // and item references into the sale itself, so that one case's damage does not cause the next
    // refusal.
    const std::tuple sound(emitente, header, item);
    for (const auto& [spoil, message] : cases) {
        std::tie(emitente, header, item) = sound;
        spoil();
        EXPECT_THAT(support::thrownMessage<issuing::Refusal>([&] { filled(); }), Has(message));
    }
}

TEST_F(NFCeDocument, MapsTaxCodesAndFallsBackOnThoseOutsideTheTables)
{
    EXPECT_EQ(issuing::cstIcmsOf(u"45"_s), nfe::cst45);
    // Of three digits the last two count, so 060 gives 60. A code outside the table, such as 61,
    // becomes 00.
    EXPECT_EQ(issuing::cstIcmsOf(u"060"_s), nfe::cst60);
    EXPECT_EQ(issuing::cstIcmsOf(u"90"_s), nfe::cst90);
    EXPECT_EQ(issuing::cstIcmsOf(u"61"_s), nfe::cst00);
    EXPECT_EQ(issuing::csosnOf(u"203"_s), nfe::csosn203);
    EXPECT_EQ(issuing::origemOf(u"9"_s), nfe::oe0);

    config.Estabelecimento.ValidaDesoneracao = true;
    item.set(ITV_N07_CST, u"41"_s).set(ITV_DESONERACAO_ICMS_MOTIVO, u"16"_s);
    // The single digit 9 is read as 09, and below the service code 705 becomes 07.05, padded to
    // four digits and split by a point.
    item.set(ITV_Q07_CST_PIS, u"52"_s).set(ITV_S07_CST_COFINS, u"9"_s);
    item.set(ITV_U04_VALIQ_ISSQN, 5_brl).set(ITV_U06_CMUNFG_ISSQN, u"3550308"_s).set(ITV_U07_CLISTSERV_ISSQN, u"705"_s);
    const nfe::TImposto taxes = filled().det.front().imposto;
    EXPECT_EQ(std::tuple(taxes.ICMS.motDesICMS, taxes.PIS.CST, taxes.COFINS.CST, taxes.ISSQN.cListServ),
              std::tuple(nfe::mdi16, nfe::pis52, nfe::cof09, u"07.05"_s));
}

TEST_F(NFCeDocument, AMedicineTakesOnlyItsOwnLot)
{
    // The spaces around the word must not hide the exemption, whose reason then goes into the
    // document.
    item.set(ITV_CPRODANVISA, u" isento "_s).set(ITV_MOTIVO_ISENCAO_ANVISA, u"RDC 1"_s);
    sources.sale.grid.emplace_back().set(GIV_CODIGO_IMP, u"0001"_s).set(GIV_NUMERACAO, u"LOTE 1"_s);
    // Copied before the vector grows. The copy gets code 0002, while the lot was entered for 0001,
    // so the second item must come out without one.
    data::ItemVenda second = item;
    sources.sale.items.push_back(second.set(ITV_CODIGO_IMP, u"0002"_s));

    const nfe::TNFe document = filled();
    EXPECT_EQ(document.det[0].prod.rastro.at(0).nLote, u"LOTE 1"_s);
    EXPECT_EQ(document.det[1].prod.med.at(0).xMotivoIsencao, u"RDC 1"_s);
    EXPECT_TRUE(document.det[1].prod.rastro.empty());
}

TEST_F(NFCeDocument, NamesTheCustomerAndLeavesOutAnAddressInAnotherState)
{
    // A document number of zeros counts as no customer.
    header.set(VEN_CNPJ_CIC, u"000000000000000000"_s);
    EXPECT_EQ(filled().dest.CNPJCPF, QString());

    header.set(VEN_CNPJ_CIC, u"52998224725"_s).set(VEN_CODIGO_CLIENTE, u"000001"_s).set(VEN_NOME_CLIENTE, u"ANA"_s);
    // The customer is in the emitter's state, so the address is included. Both the number 0 and
    // the two-letter district come out as SEM NUMERO, and the telephone is left out.
    header.set(VEN_ENDERECO_UF, u"SP"_s).set(VEN_ENDERECO_CLIENTE, u"RUA A"_s).set(VEN_ENDERECO_NUMERO, u"0"_s);
    header.set(VEN_ENDERECO_BAIRRO, u"SE"_s).set(VEN_ENDERECO_FONE, u"(11)3456-7890"_s);
    const nfe::TenderDest address = filled().dest.enderDest;
    EXPECT_EQ(std::tuple(address.xLgr, address.nro, address.xBairro, address.fone),
              std::tuple(u"RUA A"_s, u"SEM NUMERO"_s, u"SEM NUMERO"_s, QString()));

    header.set(VEN_ENDERECO_UF, u"MG"_s);
    // On Yes the document names the customer but drops the address. On No the filling is aborted.
    // The question comes back because the document is filled a second time.
    prompts.expectQuestion(u"\"SP\" está Diferente da UF do Cliente \"MG\""_s, station::Answer::Yes);
    const nfe::TDest recipient = filled().dest;
    EXPECT_EQ(std::tuple(recipient.xNome, recipient.enderDest.xLgr), std::tuple(u"000001-ANA"_s, QString()));
    prompts.expectQuestion(u"Confirma ?"_s, station::Answer::No);
    EXPECT_THROW(filled(), Abort);
}

TEST_F(NFCeDocument, ListsThePaymentsInOrderWithTheBestCardDetailsAtHand)
{
    using testing::ElementsAre;
    header.set(VEN_VLR_DINHEIRO, 1_brl).set(VEN_VLR_CH_VISTA, 30_brl).set(VEN_VLR_CH_PRE, 20_brl);
    header.set(VEN_VLR_TICKET, 2_brl).set(VEN_VLR_BOLETO, 3_brl);
    // The order is fixed by kind and does not follow the order of setting: cash was set first and
    // comes last.
    EXPECT_THAT(payments(), ElementsAre(u"10 2"_s, u"15 3"_s, u"02 30"_s, u"02 20"_s, u"01 1"_s));
    sources.dialUpTef = true;
    // With dial-up TEF the two cheque amounts, 30 and 20, are joined in one line of 50.
    EXPECT_THAT(payments(), testing::Contains(u"02 50"_s));

    for (const auto column : {VEN_VLR_DINHEIRO, VEN_VLR_CH_VISTA, VEN_VLR_CH_PRE, VEN_VLR_TICKET, VEN_VLR_BOLETO})
        header.clear(column);
    header.set(VEN_VLR_CARTAO, 4_brl).set(VEN_VLR_CARTAO_POS, 5_brl).set(VEN_CODIGO_ADM_CARTAO, u"02"_s);
    // With no card details yet, the two card amounts add up to 4 + 5 = 9 under the header's
    // administrator, whose type CR makes it credit, 03.
    EXPECT_THAT(payments(), ElementsAre(u"03 9 02 2 1144"_s));

    data::MultiploCartao card;
    card.set(MCA_TIPO_CARTAO, u"02"_s).set(MCA_DEBITO_CREDITO, u"CR"_s).set(MCA_NR_AUTORIZACAO, u"A1"_s);
    sources.sale.cards.push_back(card.set(MCA_VALOR, 4_brl));
    // The same object is changed and added again, so it still has A1. Its administrator 77 is
    // unknown and its type is cleared, hence a line with 04 and brand 99 and without the code.
    sources.sale.cards.push_back(card.set(MCA_VALOR, 5_brl).set(MCA_TIPO_CARTAO, u"77"_s).clear(MCA_DEBITO_CREDITO));
    data::TransacaoTEF transaction;
    transaction.set(TEF_TIPO_CARTAO, u"02"_s).set(TEF_003_VLR_TOTAL, 9_brl).set(TEF_013_CODIGO_AUTORIZACAO, u"T1"_s);
    sources.sale.tef.push_back(transaction);
    // The transaction with status 999 must not be counted, or the total would be 18 and not 9.
    sources.sale.tef.push_back(transaction.set(TEF_009_STATUS, u"999"_s));
    EXPECT_THAT(payments(), ElementsAre(u"03 4 02 2 1144 A1"_s, u"04 5 99"_s));
    // The order of preference shows here: with TefDLL the transactions win over the card list,
    // without it the card list wins, and dial-up transactions are used once that list is empty.
    config.TefDLL = true;
    EXPECT_THAT(payments(), ElementsAre(u"04 9 02 1 1144 T1"_s));
    config.TefDLL = false;
    sources.sale.cards.clear();
    EXPECT_THAT(payments(), ElementsAre(u"04 9 02 1 1144 T1"_s)) << "a dial-up card, debit whatever its administrator";
}

TEST(NFCeWholeDocument, TheAuthorityTakesADeliveryPaidByCardWithRelief)
{
    Till till({.shop = {.taxRegime = 3}});
    till.changeEstablishment({ESR_NT_VALIDA_DESONERACAO.to(u"S"_s), ESR_DEDUZ_ICMSDESON_TOTALNF.to(u"S"_s),
                              ESR_ALIQUOTA_ICMS_UF.to(18_brl), ESR_CONTROLE_ENTREGAS.to(u"S"_s)});
    till.changeProduct(demo::produto::leite, {ITR_DESONERACAO_ICMS_MOTIVO.to(u"9"_s)});
    till.g.config.EnviarResponsavelTecnico = till.g.config.UtilizarHoraCertificado = true;
    // Entered with punctuation, as people type it. The document must carry the digits alone.
    till.g.config.RespTecCNPJ = u"11.444.777/0001-61"_s;
    till.g.config.RespTecContato = u"Suporte"_s;
    till.g.config.RespTecEmail = u"suporte@example.com"_s;
    till.g.config.RespTecFone = u"(11) 3456-7890"_s;
    till.sell(demo::produto::leite, 10_brl);
    issuing::editHeader(till.g, [](data::Venda& row) {
        // The whole total is put on the card, so the payments cover the sale without cash.
        row.set(VEN_VLR_CARTAO_POS, row[VEN_VLR_TOTAL]).set(VEN_CODIGO_ADM_CARTAO, demo::cartao::eloDebito.code);
        row.set(VEN_ENTREGA_ENDERECO, u"RUA B"_s).set(VEN_ENTREGA_NUMERO, u"5"_s).set(VEN_ENTREGA_UF, u"SP"_s);
        row.set(VEN_ENTREGA_BAIRRO, u"CENTRO"_s).set(VEN_ENTREGA_CIDADE, u"SAO PAULO"_s);
        row.set(VEN_ENTREGA_CODIGO_MUNICIPIO, u"3550308"_s).set(VEN_ENTREGA_CEP, u"01001-000"_s);
        row.set(VEN_B25B_IND_PRESENCA_COMPRADOR, 4).set(VEN_B25C_INDINTERMED, 0).set(VEN_CPF_TRANSP, u"39053344705"_s);
    });
    // A delivery address needs an identified customer. The first closing stops with this message,
    // and the same sale is closed again once the document number is filled in.
    till.prompts.expectPlainMessage(u"Para informar o Endereço de Entrega o CNPJ/CPF do Cliente"_s);
    EXPECT_FALSE(till.close());

    issuing::editHeader(till.g, [](data::Venda& row) { row.set(VEN_CNPJ_CIC, demo::cliente::ana.document); });
    ASSERT_TRUE(till.close());
    for (const auto& part :
         {u"<indPres>4</indPres><indIntermed>0<"_s, u"<transporta><CPF>39053344705"_s, u"<xLgr>RUA B"_s, u"<tBand>06"_s,
          u"<vNF>40.92<"_s, u"no valor de R$ 8,98 referente"_s, u"<infRespTec><CNPJ>11444777000161"_s})
        EXPECT_THAT(till.issuedXml(), Has(part));
    // Counted over both closings, the refused one and the one that succeeds.
    EXPECT_EQ(till.authority.requests(authority::Service::Status).size(), 1U);
}

TEST(NFCeWholeDocument, ADeductedReliefIsShownEvenWhereItIsNotRequired)
{
    Till till({.shop = {.taxRegime = 3}});
    // Relief is not required here but still deducted. The document must show the 8.98, since
    // otherwise its total of 40.92 would not follow from its items.
    till.changeEstablishment({ESR_NT_VALIDA_DESONERACAO.to(u"N"_s), ESR_DEDUZ_ICMSDESON_TOTALNF.to(u"S"_s),
                              ESR_ALIQUOTA_ICMS_UF.to(18_brl)});
    till.changeProduct(demo::produto::leite, {ITR_DESONERACAO_ICMS_MOTIVO.to(u"9"_s)});
    till.sell(demo::produto::leite, 10_brl);
    till.payCash();
    ASSERT_TRUE(till.close());
    EXPECT_THAT(till.issuedXml(), Has(u"<vICMSDeson>8.98</vICMSDeson><motDesICMS>9<"_s));
    EXPECT_EQ(till.authority.liveDocuments().at(0).vNF, u"40.92"_s);
}

TEST(NFCeWholeDocument, ASaleThatCostsNothingIsIssued)
{
    Till till;
    // The discount uses up the item's whole value, so the sale closes without any payment being
    // entered.
    till.sale().saveItem(till.sell(demo::produto::arroz).set(ITV_VLR_DESCONTO, 10_brl));
    ASSERT_TRUE(till.close());
    EXPECT_EQ(till.authority.liveDocuments().at(0).vNF, u"0.00"_s);
}

TEST(NFCeWholeDocument, PastedTypographyDoesNotBreakTheSchema)
{
    Till till;
    till.g.config.MensagemPadrao = u"Volte\tsempre…"_s;
    till.sell(demo::produto::arroz);
    // The dash becomes a hyphen, the accented capital a plain S, and the trademark sign goes,
    // along with the space left at the end. The check begins after the apostrophe and says nothing
    // about it.
    till.sale().saveItem(till.sell(demo::produto::cafe).set(ITV_DESCRICAO, u"D’ORO – Š™"_s));
    till.payCash();
    ASSERT_TRUE(till.close());
    EXPECT_THAT(till.issuedXml(), Has(u"ORO - S</xProd>"_s));
    EXPECT_THAT(till.issuedXml(), Has(u"Volte sempre.</infCpl>"_s));
}

TEST(NFCeMessage, HoldsThePiecesThatApplyInTheirOrder)
{
    station::ConfiguracaoPDV config;
    // The parts refer to the settings and do not copy them, so the changes made to them below
    // still reach the message. The space after the seller's name is trimmed in the result.
    issuing::MessageParts parts{.config = config, .nomeOperador = u"JOAO"_s, .nomeVendedor = u"CARLA "_s};
    data::Venda& header = parts.header;
    header.set(VEN_NOME_CLIENTE, u"CONSUMIDOR FINAL"_s).set(VEN_CODIGO_OPERADOR, u"01"_s);
    EXPECT_EQ(issuing::nfceMessage(parts), u"OPERADOR: 01-JOAO;Volte Sempre"_s);

    header.set(VEN_CODIGO_CLIENTE, u"000001"_s).set(VEN_NOME_CLIENTE, u"ANA"_s).set(VEN_CNPJ_CIC, u"52998224725"_s);
    header.set(VEN_ENDERECO_CLIENTE, QString(40, u'R')).set(VEN_ENDERECO_NUMERO, u"7"_s).set(VEN_ENDERECO_UF, u"SP"_s);
    // Customer data alone adds nothing. It appears below, once part of the sale is put on the
    // current account.
    EXPECT_EQ(issuing::nfceMessage(parts), u"OPERADOR: 01-JOAO;Volte Sempre"_s) << "identified, and not on credit";

    config.MensagemFiscal = u"FISCAL"_s;
    config.MensagemPromocaoUmCentavo = u"ECONOMIA "_s;
    config.ImprimeValeTicket = config.Estabelecimento.ControleEntregas = true;
    config.ImprimeReciboVendaCC = false;
    parts.umCentavo = 4.99_brl;
    parts.identificacaoInterna = u"X9"_s;
    header.set(VEN_VLR_CONTA_CORRENTE, 5_brl).set(VEN_VLR_TICKET, 5_brl).set(VEN_VLR_TROCO, 1.5_brl);
    header.set(VEN_NR_COMANDA, u"12"_s).set(VEN_OBSERVACAO2, u"OBS"_s).set(VEN_CODIGO_VENDEDOR, u"02"_s).set(VEN_KM, 9);
    header.set(VEN_ENTREGA_ENDERECO, u"RUA B"_s).set(VEN_ENTREGA_NUMERO, u"5"_s).set(VEN_ENTREGA_BAIRRO, u"SE"_s);
    // Forty characters are more than a line takes: 38 stay and two go on to the next line. The
    // customer's address above is split in the same way.
    header.set(VEN_ENTREGA_CIDADE, u"SP"_s).set(VEN_ENTREGA_REFERENCIA, QString(40, u'F'));
    header.set(VEN_NUMERO_PREVENDA, 31).set(VEN_TIPO_REGISTRO, u"DAV"_s);
    // Semicolons separate the lines. The change of 1.50 appears as a voucher, and the pre-sale
    // number 31 is padded to ten digits after its record type.
    EXPECT_EQ(
        issuing::nfceMessage(parts),
        u";FISCAL;ECONOMIA R$ 4,99;VALE: 1,50;CLIENTE : 000001-ANA;ENDERECO: %1;RR - 7 - SP"
        ";CPF/CNPJ: 52998224725 ;COMANDA.: 12;CPD     : X9 ATIV: 74;OBS; OPERADOR: 01-JOAO VENDEDOR: 02-CARLA"
        ";HODÔMETRO: 9;LOCAL...: RUA B, 5;          SE - SP;REF.....: %2;          FF;DAV: 0000000031"
        ";Volte Sempre;ASSINATURA: ------------------------------------;"_s.arg(QString(38, u'R'), QString(38, u'F')));
}
