/*
 * Sells items through the sale screen as a cashier would: codes, quantities and keys go in, and
 * the messages, windows and password prompts they raise are answered in the order in which they
 * come. What counts afterwards is the listed rows, the total, the log or the stored sale. One
 * fixture runs the lane in NFC-e mode, one in SAT mode, and one with a scale and a serial reader
 * on pseudo-terminals. Settings in g.config are often changed while the sale is open. Tests with
 * devices wait for a condition, since a port delivers its bytes in its own time.
 */
#include "cashier/cashier.h"
#include "lane/lane.h"
#include "sale/customer/customer_dialog.h"
#include "sale/items/item_dialogs.h"

#include <QFile>

namespace {

using namespace demo::produto;
using testing::ElementsAre;
using testing::IsEmpty;

class ItemEntry : public testing::Test, public lane::Lane {
protected:
    using Lane::Lane;

    /// A refusal of the registration is summed up by a second message.
    void expectNotRegistered(const QString& reason)
    {
        cashier.expectMessage(reason);
        cashier.expectMessage(u"Não foi possível imprimir o Item"_s);
    }
};

class SatItemEntry : public ItemEntry {
protected:
    SatItemEntry() : ItemEntry(shop::satMode) {}
};

TEST_F(ItemEntry, TheFirstCodeOpensTheSaleWithItsQuantity)
{
    openScreen();
    typeQuantity(u"2"_s);
    cashier.enter(demo::produto::caixaRefrigerante);
    cashier.expectMessage(u"AMBIENTE DE HOMOLOGAÇÃO"_s);
    cashier.enter(u"1"_s);

    // The box barcode stands for twelve bottles: 2 x 12 = 24 at 7,00 gives 168,00. The next code
    // sells a single piece, so the typed 2 served one entry and was then reset.
    EXPECT_THAT(listed(), ElementsAre(u"0001 - 0000000005-REFRIGERANTE DE COLA 2L- UN 24,000 x 7,00 168,00"_s,
                                      u"0002 - 0000000001-ARROZ TIPO 1 1KG- UN 1,000 x 10,00 10,00"_s));
    EXPECT_EQ(total(), u"178,00"_s);
    EXPECT_EQ(cashier.text(u"lbl_DescricaoItem"_s), arroz.description);
    EXPECT_EQ(cashier.focused(), u"msk_CodigoItem"_s);
    const data::ItemVenda stored = storedSale().items.at(1);
    EXPECT_EQ(stored[ITV_VLR_TOTAL], 10_brl);
    EXPECT_EQ(stored[ITV_TOTALIZADOR_PARCIAL], u"01T1800"_s);
}

TEST_F(ItemEntry, AScannersBurstSellsExactlyItsCodes)
{
    startSale();
    const demo::Product products[] = {arroz, feijao, cafe, leite, refrigerante};
    QString burst;
    // Typed in one go, with a line feed as the Enter after each barcode. Keys that arrive while an
    // item is being registered must neither get lost nor run into the next code. Ten rounds of
    // five products at 49,39 make 493,90.
    for (int n = 0; n < 50; ++n)
        burst += products[n % 5].barcode + u'\n';
    cashier.type(burst);

    const auto stored = storedSale().items;
    ASSERT_EQ(stored.size(), 50);
    for (size_t n = 0; n < stored.size(); ++n)
        EXPECT_EQ(stored[n][ITV_CODIGO], products[n % 5].code);
    EXPECT_EQ(total(), u"493,90"_s);
    EXPECT_EQ(cashier.focused(), u"msk_CodigoItem"_s);
}

TEST_F(ItemEntry, BadInputIsRefusedAndLeavesTheSaleAsItWas)
{
    startSale();
    scan(arroz);
    const data::RegistroVenda before = storedSale();

    for (const auto& [code, message] : {std::pair(u"999"_s, u"Produto não cadastrado"_s),
                                        {u"S9"_s, u"Serviço não cadastrado"_s},
                                        {inativo.barcode, u"não está Ativo"_s},
                                        {u"2999999015004"_s, u"Produto Pesável não Encontrado"_s}}) {
        cashier.enter(code);
        cashier.expectMessage(message);
    }
    // The same label ends in 3 when it is good, so the 9 fails as a check digit. A manager could
    // still release it, hence the password prompt that has to be turned down.
    cashier.enter(u"2123456015009"_s);
    cashier.expectMessage(u"Código de Barras inválido."_s);
    withholdManagerPassword();

    for (const QString& quantity : {u"0"_s, u"-2"_s}) {
        typeQuantity(quantity);
        cashier.expectMessage(u"A Quantidade deve ser informada."_s);
        cashier.press(Qt::Key_Return);
    }
    // The limit itself is refused: a quantity must stay below 10.000. This one shows up when the
    // item is registered, so the second message follows as well.
    typeQuantity(u"10000"_s);
    scan(feijao);
    expectNotRegistered(u"A Quantidade deve ser menor que: 10.000,00"_s);
    typeQuantity(u"1,5"_s);
    scan(feijao);
    cashier.expectMessage(u"unidade fracionária"_s);
    cashier.type(u"2"_s);
    cashier.press(Qt::SHIFT | Qt::Key_Return);
    cashier.press(Qt::Key_Return);
    // Compares the complete record, so a refusal that changed the header or left a half-made row
    // would show.
    EXPECT_EQ(storedSale(), before);

    // One more piece at 8,50 on top of 10,00. A leftover quantity of 2 would give 27,00.
    scan(feijao);
    EXPECT_EQ(total(), u"18,50"_s);
}

TEST_F(ItemEntry, ARefusedItemLeavesNothingForTheNext)
{
    changeEstablishment({ESR_VLR_MAXIMO_CUPOM.to(20_brl)});
    startSale();
    // Both pass the limit of 20,00 by themselves: the box costs 12 x 7,00 = 84,00 and the pizza
    // 22,00.
    for (const QString& code : {caixaRefrigerante, pizza.barcode}) {
        cashier.enter(code);
        cashier.expectMessage(u"ultrapassa o valor máximo"_s);
        withholdManagerPassword();
        expectNotRegistered(u"Inclusão do Item não permitida"_s);
    }
    // 7,00 + 9,00 = 16,00. The box's twelve would have made the bottle 84,00, and a remembered
    // pizza would have sold the juice for one cent.
    cashier.enter(u"5"_s);
    scan(suco);
    EXPECT_EQ(total(), u"16,00"_s) << "one bottle, and a juice that no pizza has earned";

    // 16,00 + 10,00 passes the limit and needs the manager. The release still holds for the next
    // scan, which goes to 36,00 without a prompt.
    scan(arroz);
    cashier.expectMessage(u"ultrapassa o valor máximo"_s);
    giveManagerPassword();
    scan(arroz);
    EXPECT_EQ(total(), u"36,00"_s);
    EXPECT_THAT(log(), testing::Contains(Has(u"031 - Liberou a Venda com valor superior"_s)));
}

TEST_F(ItemEntry, ALabelGivesTheWeightOrThePrice)
{
    startSale();
    cashier.enter(u"2123456015003"_s);
    // With T the five digits before the check digit are a price, no longer a weight: 01234 is
    // 12,34, and 12,34 / 24,68 gives 0,500 kg. The first label was read as 01500, or 1,500 kg.
    g.config.TipoImpressaoBalanca = u"T"_s;
    cashier.enter(u"2123456012347"_s);
    EXPECT_THAT(listed(), ElementsAre(Has(u"QUEIJO MUÇARELA KG- 2123456015003 KG 1,500 x 24,68 37,02"_s),
                                      Has(u"0,500 x 24,68 12,34"_s)));
    EXPECT_EQ(items()[1][ITV_TIPO_LEITURA_CODIGO_BARRAS], u"T"_s);

    // Changed with the sale open and the product already sold twice: the next label must see the
    // new state, so nothing from the earlier lookups may be reused.
    changeProduct(queijo, {ITR_ATIVO.to(u"N"_s)});
    cashier.enter(u"2123456012347"_s);
    cashier.expectMessage(u"não está Ativo"_s);
    EXPECT_EQ(items().size(), 2);
}

TEST_F(ItemEntry, OnlyAManagerSellsAWeighedProductWithoutAGoodLabel)
{
    startSale();
    cashier.enter(u"6"_s);
    cashier.expectMessage(u"Código de Barras encontrado: 2123456000000"_s);
    giveManagerPassword();
    cashier.enter(u"2123456015009"_s);
    cashier.expectMessage(u"Código de Barras inválido."_s);
    giveManagerPassword();
    // The typed code sells 1 kg for 24,68, and the bad label still sells the 1,5 kg it carries for
    // 37,02. Each release leaves its own entry in the log.
    EXPECT_EQ(total(), u"61,70"_s);
    EXPECT_THAT(log(), testing::IsSupersetOf({Has(u"036 - Gerente Liberou"_s), Has(u"035 - Gerente Liberou"_s)}));
}

TEST_F(ItemEntry, PromotionsSellForOneCentOrTakeTheChildOffItsParent)
{
    startSale();
    for (const demo::Product& product : {sabonete, sabonete, sabonete, sabonete, pizza, suco, suco, pizza})
        scan(product);
    // The third soap costs one cent. The first pizza earns one juice, so the first juice costs one
    // cent and the second its full 9,00. The second pizza then earns that juice after the fact and
    // takes its price off itself: 22,00 - 9,00 = 13,00.
    EXPECT_THAT(listed(),
                ElementsAre(Has(u"5,00 5,00"_s), Has(u"5,00 5,00"_s), Has(u"** - UN 1,000 x 5,00 desconto 4,99 0,01"_s),
                            Has(u"5,00 5,00"_s), Has(u"22,00 22,00"_s), Has(u"9,00 desconto 8,99 0,01"_s),
                            Has(u"9,00 9,00"_s), Has(u"22,00 desconto 9,00 13,00"_s)));
    // Two items sold for one cent, the third soap and the first juice.
    EXPECT_EQ(g.venda.AcumuladoUmCentavo, 0.02_brl);

    // The third row is the one-cent soap, which cannot be taken out of its promotion.
    askToCancelItem(u"3"_s);
    cashier.expectMessage(u"pertence a uma Promoção"_s);
    typeQuantity(u"2"_s);
    scan(sabonete);
    expectNotRegistered(u"não pode ser maior que ( 1 )"_s);
}

TEST_F(ItemEntry, StockNeedsItsOwnReleaseForEachItem)
{
    startSale();
    typeQuantity(u"5"_s);
    scan(azeite);
    // An empty number cancels nothing, so the first five bottles stay in the sale.
    askToCancelItem({});
    scan(azeite);
    cashier.expectMessage(u"ultrapassa o saldo do produto"_s);
    giveManagerPassword();
    // Unlike the release of the sale's limit, this one covers a single item, and the next bottle
    // asks again. The total of 192,00 is six bottles at 32,00: five plus the released one.
    scan(azeite);
    cashier.expectMessage(u"ultrapassa o saldo do produto"_s);
    withholdManagerPassword();
    cashier.expectMessage(u"Não foi possível imprimir o Item"_s);
    EXPECT_EQ(total(), u"192,00"_s);
}

TEST_F(ItemEntry, AGridComesFromTheBarcodeOrFromItsDialog)
{
    // A barcode can stand for several pieces. The grid row has to carry the same quantity, 3, as
    // checked below.
    change(COB_CODIGO_EAN == camiseta.barcode, {COB_QTD_CAIXA.to(3_brl)});
    startSale();
    scan(camiseta);
    cashier.enter(u"8"_s);
    cashier.expectWindow<sale::Tfrm_Grade>();
    // F8 confirms the dialog. It stays open after each refusal, and what is typed next replaces
    // the old entry: h followed by g is read as g, and matches G.
    cashier.press(Qt::Key_F8);
    cashier.expectMessage(u"A Númeração deve ser informada."_s);
    cashier.type(u"h"_s);
    cashier.snapshot(u"sale_grid"_s);
    cashier.press(Qt::Key_F8);
    cashier.expectMessage(u"Númeração não encontrada."_s);
    cashier.type(u"g"_s);
    cashier.press(Qt::Key_F8);

    const data::RegistroVenda stored = storedSale();
    // The barcode already names its size, so no dialog comes up for it. The two ways write the
    // size into the description in different letter case, and both spellings are checked.
    EXPECT_EQ(stored.items.at(0)[ITV_DESCRICAO], u"CAMISETA BÁSICA .Grade: M"_s);
    EXPECT_EQ(stored.items.at(1)[ITV_DESCRICAO], u"CAMISETA BÁSICA .GRADE: G"_s);
    EXPECT_EQ(stored.grid.at(0)[GIV_QTD], 3_brl);
    EXPECT_EQ(stored.grid.at(1)[GIV_NUMERACAO], u"G"_s);
}

TEST_F(ItemEntry, AProductMayAskForConfirmationASerialNumberOrItsPrice)
{
    g.config.ValidarNumeroSerie = true;
    g.config.CodigoServico = montagem.code;
    startSale();
    scan(cerveja);
    // The question is answered with no, so the beer is missing from the list below.
    cashier.expectQuestion(u"MENORES DE 18 ANOS"_s, false);
    scan(liquidificador);
    cashier.expectInput(u"Digite o Número de Série"_s, QString(25, u'7'));
    cashier.expectMessage(u"mais de 25 caracteres"_s);
    // ValidarNumeroSerie has the number typed twice. B2 against A1 refuses the item, and the
    // second round, with A1 both times, sells it.
    for (const QString& again : {u"B2"_s, u"A1"_s}) {
        scan(liquidificador);
        cashier.expectInput(u"Digite o Número de Série"_s, u"A1"_s);
        cashier.expectInput(u"Confirme o Número de Série"_s, again);
        if (again != u"A1")
            cashier.expectMessage(u"Segunda Digitação:  B2"_s);
    }
    // CodigoServico names this service, so its price is asked instead of taken from the catalogue.
    // F7 refuses an empty value and leaves the window open.
    scan(montagem);
    cashier.expectWindow<sale::Tfrm_Valor>();
    cashier.press(Qt::Key_F7);
    cashier.expectMessage(u"O Valor deve ser informado."_s);
    cashier.type(u"42,5"_s);
    cashier.snapshot(u"sale_value"_s);
    cashier.press(Qt::Key_F7);

    EXPECT_THAT(listed(), ElementsAre(Has(u"LIQUIDIFICADOR 550W A1- UN"_s), Has(u"1,000 x 42,50 42,50"_s)));
    // The blender's A1 must not carry over to the service sold after it.
    EXPECT_EQ(items().at(1)[ITV_NUMERO_SERIE], QString());
}

TEST_F(ItemEntry, AReferenceAsksOnlyWhenProductsShareIt)
{
    g.config.TrabalhaComReferencia = true;
    changeProduct(cafe, {ITR_REFERENCIA.to(u"CF"_s)});
    change(ITR_CODIGO == feijao.code || ITR_CODIGO == leite.code, {ITR_REFERENCIA.to(u"1"_s)});
    startSale();
    // A single product has this reference, so it is sold without a window, and lower case matches
    // as well.
    cashier.enter(u"cf"_s);
    // Two products share reference 1. Down and Return take the second of them, the milk. Escape
    // turns both down, and the 1 then counts as a product code, which sells the rice.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        cashier.enter(u"1"_s);
        cashier.expectWindow<sale::Tfrm_ConProdutoReferencia>();
        cashier.press(Qt::Key_Down);
        cashier.snapshot(u"sale_reference"_s);
        cashier.press(key);
    }
    EXPECT_THAT(listed(), ElementsAre(Has(cafe.code), Has(leite.code), Has(arroz.code)));
}

TEST_F(ItemEntry, EscChoosesBetweenShortBarcodesAndProductCodes)
{
    g.config.CodigoBarrasMenorQue8 = true;
    change(COB_CODIGO_EAN == cafe.barcode, {COB_CODIGO_EAN.to(u"1"_s)});
    startSale();
    // Product 2 exists, but with this setting a short code is first taken as a barcode, and no
    // barcode reads 2.
    cashier.enter(u"2"_s);
    cashier.expectMessage(u"Código de Barras não Encontrado."_s);
    cashier.enter(u"1"_s);
    // Escape switches to product codes for one entry: the same 1 sells the coffee as a barcode and
    // then the rice as a code. The type is back at B afterwards.
    cashier.press(Qt::Key_Escape);
    EXPECT_EQ(cashier.text(u"lbl_CodigoItem"_s), u"&Produto"_s);
    cashier.enter(u"1"_s);
    EXPECT_THAT(listed(), ElementsAre(Has(cafe.code), Has(arroz.code)));
    EXPECT_EQ(cashier.text(u"msk_Tipo_Codigo"_s), u"B"_s);
}

TEST_F(ItemEntry, AMixSellsItsComponentsAndEqualItemsMayShareARow)
{
    g.config.AgruparItens = true;
    change(MIX_CODIGO_ITEM == feijao.code, {MIX_VLR_UNITARIO.to(8_brl)});
    startSale();
    scan(arroz);
    typeQuantity(u"2"_s);
    scan(cesta);

    // Each basket holds one rice and two beans. Two baskets raise the rice row from 1 to 3, and
    // bring 4 beans at 8,00 = 32,00.
    const auto stored = storedSale().items;
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0][ITV_QTD], 3_brl);
    EXPECT_EQ(stored[1][ITV_VLR_TOTAL], 32_brl);
    askToCancelItem(u"1"_s);
    cashier.expectQuestion(u"será Cancelado"_s, true);
    // A grouped row asks a second time before it is cancelled. The no keeps it, so the total
    // remains 30,00 + 32,00.
    cashier.expectQuestion(u"Agrupar Itens esta Ativada"_s, false);
    EXPECT_EQ(total(), u"62,00"_s);
}

TEST_F(ItemEntry, SharingARowLosesNoSerialNumber)
{
    g.config.AgruparItens = true;
    startSale();
    for (const QString& serial : {u"A1"_s, u"B2"_s}) {
        scan(liquidificador);
        cashier.expectInput(u"Digite o Número de Série"_s, serial);
    }
    // Grouping is on and the product is the same, yet the rows stay apart, because a merged row
    // would have room for just one of the serial numbers.
    EXPECT_EQ(items().front()[ITV_NUMERO_SERIE], u"A1"_s);
    EXPECT_EQ(items().back()[ITV_NUMERO_SERIE], u"B2"_s);
}

TEST_F(ItemEntry, TheFocusMayRestOnTheQuantity)
{
    startSale();
    // In both modes the focus goes to the quantity after a sale. They differ after the cancel
    // prompt: mode 2 returns to the quantity, mode 3 to the code. After the customer window both
    // go to the code.
    for (const auto& [mode, afterAKey] : {std::pair(2, u"curedt_Qtd"_s), {3, u"msk_CodigoItem"_s}}) {
        g.config.FocoTelaVenda = mode;
        scan(arroz);
        EXPECT_EQ(cashier.focused(), u"curedt_Qtd"_s);
        cashier.enter(u"2"_s);
        scan(arroz);
        askToCancelItem({});
        EXPECT_EQ(cashier.focused(), afterAKey);
        cashier.press(Qt::Key_F4);
        cashier.expectWindow<sale::Tfrm_InformaCliente>();
        cashier.press(Qt::Key_F8);
        EXPECT_EQ(cashier.focused(), u"msk_CodigoItem"_s);
    }
    // Each pass sells one piece and then two, 30,00 in all. The empty cancel requests take nothing
    // away.
    EXPECT_EQ(total(), u"60,00"_s);
}

TEST_F(ItemEntry, AdmissionsStopAtTheVenuesLimit)
{
    g.config.ImprimeEtiquetaCatraca = true;
    g.config.PermiteProdutoComIngresso = false;
    startSale();
    scan(arroz);
    cashier.expectMessage(u"não configurado para Venda de Ingresso"_s);
    // A hundred admissions in one row are still accepted, and the next single one is refused, so
    // it is pieces that count and not rows.
    typeQuantity(u"100"_s);
    scan(ingresso);
    scan(ingresso);
    cashier.expectMessage(u"Quantidade Máxima de Ingressos Atingida"_s);
    EXPECT_EQ(items().size(), 1);
}

TEST_F(ItemEntry, ASaleHoldsFiveHundredItems)
{
    sell(arroz);
    g.DMXML.vendaAtual.edit([](data::RegistroVenda& sale) {
        // Copies of the first row, numbered 0002 to 0499, bring the sale to 499 rows without as
        // many scans. The next scan is the 500th and is accepted, the one after it is refused.
        for (int number = 2; number < 500; ++number) {
            sale.items.push_back(sale.items.front());
            sale.items.back().set(ITV_CODIGO_IMP, u"%1"_s.arg(number, 4, 10, QChar(u'0')));
        }
    });
    takeOverSale();
    scan(feijao);
    scan(feijao);
    cashier.expectMessage(u"não poder ser maior que 500"_s);
    EXPECT_EQ(items().size(), 500);
}

TEST_F(SatItemEntry, DiscountsAreValuesAndASilentDeviceSellsNothing)
{
    g.config.AgruparItens = true;
    change(MIX_CODIGO_ITEM == feijao.code, {MIX_VLR_UNITARIO.to(17_brl)});
    openScreen();
    scan(biscoito);
    scan(biscoito);
    ASSERT_EQ(items().size(), 1);
    // In SAT mode the unit price stays at 9,99 and the promotion is a discount of 1,00 for each of
    // the two pieces, added up in the shared row.
    EXPECT_EQ(items()[0][ITV_VLR_UNITARIO], 9.99_brl);
    EXPECT_EQ(items()[0][ITV_VLR_DESCONTO], 2_brl);

    // The rice is registered first, 17,98 + 10,00 = 27,98. The beans at 17,00 are twice their own
    // 8,50 and are refused, without undoing the rice.
    scan(cesta);
    expectNotRegistered(u"está o dobro do Vlr. do Produto"_s);
    EXPECT_EQ(total(), u"27,98"_s) << "the component before the refused one stays";

    device.change([](auto& switches) { switches.unplugged = true; });
    scan(arroz);
    cashier.expectMessage(u"SAT Desligado ou Não Responde"_s);
    EXPECT_EQ(total(), u"27,98"_s);
}

class Devices : public ItemEntry {
protected:
    // The body may ask for the port names because base classes and members are complete by then.
    // The order of the members matters too: grams comes before the scale whose answer reads it.
    Devices()
    {
        g.config.UtilizaBalanca = true;
        g.config.BalancaPorta = scale.portName();
        g.config.LeitorLigadoNaSerial = true;
        g.config.LeitorPorta = reader.portName();
    }

    /// Negative for a scale that does not answer.
    std::atomic<int> grams = 1250;
    // Answers a request byte 05 with the weight in five digits between 02 and 03, so 1250 grams go
    // out as 01250. To other questions, or with negative grams, it stays silent.
    servers::Device scale{servers::Device::Link::PseudoTerminal, [this](const QByteArray& question) {
                              const QByteArray digits = QByteArray::number(grams).rightJustified(5, '0');
                              return grams < 0 || !question.contains('\x05') ? QByteArray() : '\x02' + digits + '\x03';
                          }};
    servers::Device reader{servers::Device::Link::PseudoTerminal};
};

TEST_F(Devices, TheScaleWeighsOnRequestAndForItsProducts)
{
    startSale();
    // The banana is weighed as it is scanned, 1,250 x 6,00 = 7,50. F1 puts a weight into the
    // quantity before the product is known. The rice takes the typed 2, not the weight on the
    // scale.
    scan(banana);
    grams = 500;
    cashier.press(Qt::Key_F1);
    EXPECT_EQ(cashier.text(u"pan_Quantidade"_s), u"0,500"_s);
    EXPECT_EQ(cashier.text(u"lbl_Mensagem1"_s), u"Peso: #2 0 0 5 0 0 #3 "_s);
    scan(queijo);
    typeQuantity(u"2"_s);
    scan(arroz);
    EXPECT_THAT(listed(), ElementsAre(Has(u"1,250 x 6,00 7,50"_s), Has(u"0,500 x 24,68"_s), Has(u"2,000 x 10,00"_s)));
}

TEST_F(Devices, ASilentScaleSellsNothing)
{
    grams = -1;
    // The scale will not answer, so the time-out decides how long the test waits for the error.
    g.config.BalancaTimeOut = 50;
    startSale();
    scan(banana);
    cashier.expectMessage(u"Coloque o produto sobre a Balança"_s);
    cashier.expectMessage(u"Erro ao ler a balança"_s);
    EXPECT_THAT(storedSale().items, IsEmpty());
}

TEST_F(Devices, AMonitoredScaleFillsTheQuantity)
{
    g.config.MonitoraBalanca = true;
    startSale();
    // No key is pressed: the quantity follows the scale by itself, and falls back to 1,000 when
    // the scale is empty.
    cashier.waitUntil([&] { return cashier.text(u"curedt_Qtd"_s) == u"1,250"; });
    grams = 0;
    cashier.waitUntil([&] { return cashier.text(u"curedt_Qtd"_s) == u"1,000"; });
}

TEST_F(Devices, TheSerialReaderSellsButNotBehindADialog)
{
    startSale();
    // The second code arrives in two pieces. Its first five digits must wait for the rest, and the
    // line feed after the first code must not count as an entry of its own. Waiting for the first
    // item before sending the rest keeps the pieces apart.
    reader.send(arroz.barcode.toLatin1() + "\r\n" + feijao.barcode.left(5).toLatin1());
    cashier.waitUntil([&] { return items().size() == 1; });
    reader.send(feijao.barcode.mid(5).toLatin1() + '\r');
    cashier.waitUntil([&] { return items().size() == 2; });

    cashier.press(Qt::Key_F8);
    // Sent while the message is open, and dropped: the coffee is missing from the list, although
    // the milk sent afterwards is sold.
    reader.send(cafe.barcode.toLatin1() + '\r');
    cashier.expectMessage(u"A Venda deve ser Finalizada ou Cancelada."_s);
    reader.send(leite.barcode.toLatin1() + '\r');
    cashier.waitUntil([&] { return items().back()[ITV_CODIGO] == leite.code; });
    EXPECT_THAT(listed(), ElementsAre(Has(arroz.code), Has(feijao.code), Has(leite.code)));
}

TEST_F(Devices, AQueueKeepsScansBehindAMessageButNotBehindTheCustomer)
{
    g.config.LeitorFila = true;
    startSale();
    cashier.press(Qt::Key_F8);
    reader.send(cafe.barcode.toLatin1() + '\r');
    // The coffee was scanned behind this message. With the queue on it is kept and sold once the
    // message is closed.
    cashier.expectMessage(u"A Venda deve ser Finalizada ou Cancelada."_s);
    cashier.waitUntil([&] { return items().size() == 1; });

    cashier.press(Qt::Key_F4);
    cashier.expectWindow<sale::Tfrm_InformaCliente>();
    // Scanned behind the customer window, this code is lost even with the queue. Had it been kept,
    // the rice would stand before the milk in the list.
    reader.send(arroz.barcode.toLatin1() + '\r');
    cashier.press(Qt::Key_F8);
    reader.send(leite.barcode.toLatin1() + '\r');
    cashier.waitUntil([&] { return items().back()[ITV_CODIGO] == leite.code; });
    EXPECT_THAT(listed(), ElementsAre(Has(cafe.code), Has(leite.code)));
}

TEST_F(ItemEntry, AnUnpluggedReaderStopsNoPaymentAndWorksOnceItIsBack)
{
    g.config.LeitorLigadoNaSerial = true;
    g.config.LeitorPorta = root.path(u"leitor"_s);
    const auto isMissed = [&] { return cashier.text(u"lbl_Mensagem1"_s).contains(u"Leitor de Código de Barras"); };
    openScreen();
    EXPECT_TRUE(isMissed());
    // The first scan below opens the sale, and in this environment no HOMOLOGAÇÃO message has to
    // be answered.
    g.config.Ambiente = g.config.producao;

    for (const size_t count : {1, 2}) {
        {
            servers::Device reader(servers::Device::Link::PseudoTerminal);
            ASSERT_TRUE(QFile::link(reader.portName(), g.config.LeitorPorta));
            cashier.waitUntil([&] { return !isMissed(); });
            // The 789 is left unfinished when the reader goes away. On the second pass it must not
            // end up in front of the new barcode, which would then match no product.
            reader.send(arroz.barcode.toLatin1() + "\r789");
            cashier.waitUntil([&] { return items().size() == count; });
            QFile::remove(g.config.LeitorPorta);
        }
        cashier.waitUntil(isMissed);
    }
    cashier::openPayment(cashier);
    // One entry when the screen opens without a reader and one for each of the two losses. The
    // repeated tries in between add none.
    EXPECT_THAT(log(), testing::Contains(Has(u"Erro ao Inicializar Portal Serial"_s)).Times(3));
}

} // namespace
