/*
 * Checks how a sale gets its customer, delivery and observations. The dialog tests drive the
 * screen by keys and compare the sale's header, in memory or as stored, with what was typed or
 * registered. The CustomerRows tests call the rules behind the dialogs directly on rows made by
 * hand, without a station. Both kinds depend on the same defaults: where no customer is identified
 * the sale belongs to the final consumer, and address parts that were not given come from the
 * shop's own data.
 */
#include "lane/lane.h"
#include "sale/customer/address.h"
#include "sale/customer/customer_dialog.h"
#include "sale/customer/dependant_dialog.h"
#include "sale/customer/rules.h"
#include "sale/details/delivery_dialog.h"
#include "sale/details/observations_dialog.h"
#include "station/settings.h"

namespace {

using namespace demo::cliente;
using namespace demo::produto;

class Customer : public testing::Test, public lane::Lane {
protected:
    void openDialog()
    {
        cashier.press(Qt::Key_F4);
        cashier.expectWindow<sale::Tfrm_InformaCliente>();
    }
    // Types the code and confirms at once with F8. Whatever opens next, such as the choice of a
    // dependant, is left to the calling test.
    void identify(const demo::Customer& customer)
    {
        openDialog();
        cashier.type(customer.code);
        cashier.press(Qt::Key_F8);
    }
};

TEST_F(Customer, ARegisteredOneFillsTheSaleAndOnlyAManagerReplacesIt)
{
    change(CLR_CODIGO == padaria.code,
           {CLR_MENSAGEM.to(u"ENTREGAR NOS FUNDOS"_s), CLR_ACEITA_PLACA_NAO_CADASTRADA.to(u"N"_s)});
    startSale();
    openDialog();
    for (const auto& [code, message] :
         {std::pair(u"ABC"_s, u"Código do Cliente inválido."_s), {u"77"_s, u"Cliente não cadastrado"_s}}) {
        cashier.enter(code);
        cashier.expectMessage(message);
    }
    cashier.enter(padaria.code);
    EXPECT_EQ(cashier.focused(), u"edt_Endereco"_s);
    cashier.snapshot(u"sale_customer"_s);
    // Confirming needs a plate because this customer accepts registered ones only. An empty plate
    // and an unknown one are refused with different messages, and the dialog stays open for the
    // next attempt.
    cashier.press(Qt::Key_F8);
    cashier.expectMessage(u"A Placa deve ser informada."_s);
    cashier.enter(u"zzz9999"_s);
    cashier.expectMessage(u"Placa não Cadastrada."_s);
    cashier.type(placa);
    cashier.press(Qt::Key_F8);

    const data::Venda stored = storedSale().header;
    EXPECT_EQ(stored[VEN_NOME_CLIENTE], padaria.name);
    EXPECT_EQ(stored[VEN_CNPJ_CIC], padaria.document);
    EXPECT_EQ(stored[VEN_PERC_DESCONTO], 5_brl);
    EXPECT_EQ(stored[VEN_PLACA], placa);
    EXPECT_EQ(cashier.text(u"lbl_Mensagem1"_s), u"000002-ENTREGAR NOS FUNDOS"_s);

    cashier.press(Qt::Key_F4);
    cashier.expectMessage(u"O Cliente já foi informado."_s);
    giveManagerPassword();
    cashier.expectWindow<sale::Tfrm_InformaCliente>();
    // Clearing the dialog and confirming hands the sale back to the final consumer. The document
    // and the 5% discount of the former customer must go too.
    cashier.press(Qt::Key_Delete);
    cashier.press(Qt::Key_F8);
    EXPECT_EQ(header()[VEN_NOME_CLIENTE], u"CONSUMIDOR FINAL"_s);
    EXPECT_EQ(header()[VEN_CNPJ_CIC], QString());
    EXPECT_EQ(header()[VEN_PERC_DESCONTO], 0_brl);
}

TEST_F(Customer, ARegisteredTextLongerThanItsFieldIsNotCut)
{
    change(CLR_CODIGO == padaria.code,
           {CLR_INSCRICAO_ESTADUAL.to(u"110.042.490.114"_s), CLR_ENDERECO_NUMERO.to(u"KM 1205"_s)});
    startSale();
    identify(padaria);
    EXPECT_EQ(header()[VEN_INSC_RG], u"110.042.490.114"_s);
    EXPECT_EQ(header()[VEN_ENDERECO_NUMERO], u"KM 1205"_s);
}

TEST_F(Customer, AFinalConsumerMayGiveANameADocumentAndAnAddress)
{
    startSale();
    openDialog();
    cashier.press(Qt::Key_Return);
    cashier.enter(u"rita"_s);
    cashier.enter(u"a"_s);
    cashier.fill(u"edt_Fone"_s, u"12345"_s);
    cashier.fill(u"edt_Email"_s, u"rita@loja.example"_s);
    cashier.fill(u"edt_CEP"_s, u"123"_s);
    // The check digits for 529982247 are 25, so the ending 26 makes this CPF invalid.
    cashier.fill(u"edt_CpfCnpj"_s, u"52998224726"_s);
    cashier.press(Qt::Key_F8);
    cashier.expectMessage(u"CPF/CNPJ inválido."_s);
    // No field is named here: a refusal puts the focus on the field at issue, and what is typed
    // replaces its content. The document is checked before the CEP.
    cashier.type(ana.document);
    cashier.press(Qt::Key_F8);
    cashier.expectMessage(u"O CEP deve conter 08 caracteres"_s);
    cashier.type(u"03104-000"_s);
    cashier.press(Qt::Key_F8);

    // Typed values are normalised: names go to capitals, the one-letter street gets a full stop,
    // the phone a leading zero, and the CEP loses its hyphen. House number, state and city were
    // never typed and are filled in, the number with 0.
    const std::pair<data::Column<data::Venda, QString>, QString> expected[] = {
        {VEN_NOME_CLIENTE, u"RITA"_s},        {VEN_ENDERECO_CLIENTE, u"A."_s},
        {VEN_ENDERECO_NUMERO, u"0"_s},        {VEN_ENDERECO_FONE, u"012345"_s},
        {VEN_ENDERECO_CEP, u"03104000"_s},    {VEN_ENDERECO_UF, u"SP"_s},
        {VEN_CNPJ_CIC, ana.document},         {VEN_ENDERECO_CODIGO_MUNICIPIO, u"3550308"_s},
        {VEN_CIDADE_CLIENTE, u"SÃO PAULO"_s}, {VEN_EMAIL_CLIENTE, u"rita@loja.example"_s}};
    for (const auto& [column, text] : expected)
        EXPECT_EQ(header()[column], text);
}

TEST_F(Customer, ADependantGivesTheExactPasswordAndTheCustomerACostCentre)
{
    g.config.InformaCentroCusto = true;
    startSale();
    identify(carlos);
    cashier.expectWindow<sale::Tfrm_ConDependente>();
    // F7 leaves the dependant dialog without a choice, but confirming the customer opens it again,
    // so the step cannot be skipped that way.
    cashier.press(Qt::Key_F7);
    cashier.press(Qt::Key_F8);
    cashier.expectWindow<sale::Tfrm_ConDependente>();
    cashier.press(Qt::Key_Return);
    // The same password in capitals must fail, since the comparison respects case.
    cashier.type(dependente.password.toUpper());
    cashier.snapshot(u"sale_dependant"_s);
    cashier.press(Qt::Key_F8);
    cashier.expectMessage(u"Senha inválida."_s);
    cashier.type(dependente.password);
    cashier.press(Qt::Key_F8);
    cashier.expectInput(u"Centro de Custo"_s, u" OBRA 7 "_s);

    EXPECT_EQ(header()[VEN_NOME_DEPENDENTE], dependente.name);
    EXPECT_EQ(header()[VEN_CENTRO_CUSTO_TERCEIRO], u"OBRA 7"_s);
}

TEST_F(Customer, ABlockedOneFoundByTheLookupNeedsTheManager)
{
    startSale();
    openDialog();
    cashier.press(Qt::Key_F2);
    cashier.expectWindow(u"Procurar Clientes"_s);
    cashier.enter(u"BRUNO"_s);
    cashier.press(Qt::Key_F8);
    cashier.expectMessage(u"Cliente Bloqueado."_s);
    // Without the manager's password the sale keeps the final consumer's code. The customer found
    // stays in the dialog, so F8 can try again.
    withholdManagerPassword();
    EXPECT_EQ(header()[VEN_CODIGO_CLIENTE], u"099000"_s);
    cashier.press(Qt::Key_F8);
    cashier.expectMessage(u"Cliente Bloqueado."_s);
    giveManagerPassword();
    EXPECT_EQ(header()[VEN_CODIGO_CLIENTE], bloqueado.code);
}

TEST_F(Customer, TheLimitIsExactAndItsReleaseLastsOneSale)
{
    changeEstablishment({ESR_VERIFICA_LIMITE_CLIENTE.to(u"S"_s)});
    changeProduct(leite, {ITR_VLR_VENDA.to(0.01_brl)});
    // Ten units at 10,00 reach the limit exactly, and the check still passes. The first extra cent
    // needs the manager; the second is covered by that release, giving 100,02. Each round ends by
    // cancelling the sale, so the second one shows that the release did not carry over.
    for (int round = 0; round < 2; ++round) {
        startSale();
        identify(ana);
        typeQuantity(u"10"_s);
        scan(arroz);
        cashier.start([&] { EXPECT_TRUE(sale::VerificaLimiteCredito(g, *sale::LocalizaCliente(g, u"1"_s))); });
        scan(leite);
        cashier.expectMessage(u"O Cliente não possui saldo disponível."_s);
        giveManagerPassword();
        scan(leite);
        EXPECT_EQ(total(), u"100,02"_s);

        cashier.press(Qt::Key_F9);
        giveManagerPassword();
        cashier.expectQuestion(u"será Cancelada"_s, true);
        cashier.expectMessage(u"com sucesso"_s);
    }
}

station::ParametrosEstabelecimento ownShop()
{
    station::ParametrosEstabelecimento shop;
    shop.UF = u"SP"_s;
    shop.CodigoMunicipio = u"3550308"_s;
    shop.CEP = u"01001000"_s;
    return shop;
}

TEST(CustomerRows, ANewCustomerBringsItsDataTheSameOneItsDiscountAndTheFinalConsumerNeither)
{
    const data::Cliente customer = data::Cliente()
                                       .set(CLR_CODIGO, u"000002"_s)
                                       .set(CLR_NOME, u"PADARIA"_s)
                                       .set(CLR_ENDERECO, u"RUA A"_s)
                                       .set(CLR_CNPJ_CIC, u"11.222.333/0001-81"_s)
                                       .set(CLR_PERC_DESCONTO, 5_brl);
    data::Venda header;
    header.set(VEN_CODIGO_CLIENTE, u"2"_s).set(VEN_CNPJ_CIC, u"11144477735"_s).set(VEN_NOME_DEPENDENTE, u"ZE"_s);
    data::Venda kept = header;
    // Both headers start out equal and differ only in the last argument. With true the document
    // already in the sale is kept; with false the registered one replaces it, reduced to digits.
    // The dependant is dropped.
    sale::takeRegisteredCustomer(kept, customer, true);
    EXPECT_EQ(kept[VEN_NOME_CLIENTE] + kept[VEN_ENDERECO_CLIENTE], u"PADARIARUA A"_s);
    EXPECT_EQ(kept[VEN_CNPJ_CIC], u"11144477735"_s);
    EXPECT_EQ(kept[VEN_NOME_DEPENDENTE], QString());
    sale::takeRegisteredCustomer(header, customer, false);
    EXPECT_EQ(header[VEN_CNPJ_CIC], u"11222333000181"_s);

    // Taking the customer who is already in the sale restores the discount but leaves the address
    // as it was changed.
    header.set(VEN_ENDERECO_CLIENTE, u"RUA B"_s).set(VEN_PERC_DESCONTO, {});
    sale::takeRegisteredCustomer(header, customer, false);
    EXPECT_EQ(header[VEN_ENDERECO_CLIENTE], u"RUA B"_s);
    EXPECT_EQ(header[VEN_PERC_DESCONTO], 5_brl);

    // The former customer's document and discount go with it.
    sale::takeFinalConsumer(header, ownShop(), false);
    EXPECT_EQ(header[VEN_CODIGO_CLIENTE] + header[VEN_NOME_CLIENTE], u"099000CONSUMIDOR FINAL"_s);
    EXPECT_EQ(header[VEN_CNPJ_CIC] + header[VEN_ENDERECO_CLIENTE], QString());
    EXPECT_EQ(header[VEN_PERC_DESCONTO], 0_brl);
    EXPECT_EQ(header[VEN_ENDERECO_CEP], u"01001000"_s);

    // With false a typed name and CEP survive; with true they give way to CONSUMIDOR FINAL and the
    // shop's CEP.
    header.set(VEN_NOME_CLIENTE, u"RITA"_s).set(VEN_ENDERECO_CEP, u"03104000"_s);
    data::Venda named = header;
    sale::takeFinalConsumer(named, ownShop(), false);
    EXPECT_EQ(named[VEN_NOME_CLIENTE] + named[VEN_ENDERECO_CEP], u"RITA03104000"_s);
    sale::takeFinalConsumer(header, ownShop(), true);
    EXPECT_EQ(header[VEN_NOME_CLIENTE] + header[VEN_ENDERECO_CEP], u"CONSUMIDOR FINAL01001000"_s);
}

TEST(CustomerRows, TakeAListedCityOrTheShopsOwn)
{
    const std::vector<data::Cidade> cities = {
        data::Cidade().set(CII_CODIGO_CIDADE, u"3547809"_s).set(CII_NOME, u"SANTO ANDRÉ"_s),
        data::Cidade().set(CII_CODIGO_CIDADE, u"3550308"_s).set(CII_NOME, u"SÃO PAULO"_s)};
    const sale::City own{u"3550308"_s, u"SAO PAULO (LOJA)"_s};
    data::Venda header;
    // Shows the result as code and name, or as kept when no city comes back and the header should
    // stay. A listed code wins, even with spaces around it. An unlisted one falls back to the
    // shop's code, with the name from the list if it is there and the shop's own name otherwise. A
    // header that already holds the code and a name is kept, listed or not.
    const auto cityOf = [&](const QString& typed, std::span<const data::Cidade> listed) {
        const auto city = sale::cityFor(header, typed, listed, own);
        return city ? city->code + u' ' + city->name : u"kept"_s;
    };
    EXPECT_EQ(cityOf(u" 3547809 "_s, cities), u"3547809 SANTO ANDRÉ"_s);
    EXPECT_EQ(cityOf(u"9999999"_s, cities), u"3550308 SÃO PAULO"_s);
    EXPECT_EQ(cityOf({}, {}), u"3550308 SAO PAULO (LOJA)"_s);
    header.set(VEN_ENDERECO_CODIGO_MUNICIPIO, u"4106902"_s).set(VEN_CIDADE_CLIENTE, u"CURITIBA"_s);
    EXPECT_EQ(cityOf(u"4106902"_s, cities), u"kept"_s);
}

TEST(CustomerRows, NeedAnAddressOnlyWhenSomeoneIsNamed)
{
    const data::Cliente anonymous = data::Cliente().set(CLR_CODIGO, data::finalConsumerCode);
    data::Venda header;
    // The short CEP does not matter while the sale is in the final consumer's name. Once RITA is
    // named, the same CEP is refused.
    header.set(VEN_NOME_CLIENTE, data::finalConsumerName).set(VEN_ENDERECO_CEP, u"123"_s);
    EXPECT_EQ(sale::completeClosingAddress(header, anonymous, ownShop()), std::nullopt);
    header.set(VEN_NOME_CLIENTE, u"RITA"_s);
    EXPECT_TRUE(sale::completeClosingAddress(header, anonymous, ownShop()).value_or(sale::AddressFault{}).isInCep);

    // Each row gives the field, the customer's code and the expected refusal. The value tested is
    // a single space, which counts as empty. A name is required even under the final consumer's
    // code, while the CEP is not.
    const std::tuple<sale::CustomerField, QString, std::optional<QString>> fields[] = {
        {sale::CustomerField::Name, data::finalConsumerCode, u"O Nome do Cliente deve ser informado."_s},
        {sale::CustomerField::District, u"000002"_s, u"O Bairro do Cliente deve ser informado."_s},
        {sale::CustomerField::Cep, data::finalConsumerCode, std::nullopt},
    };
    for (const auto& [field, code, refusal] : fields)
        EXPECT_EQ(sale::customerFieldRefusal(field, u" "_s, code), refusal) << code;
    EXPECT_EQ(sale::plateRefusal(data::Cliente().set(CLR_ACEITA_PLACA_NAO_CADASTRADA, u"N"_s), {}),
              u"A Placa deve ser informada."_s);
}

using SaleDetails = Customer;

TEST_F(SaleDetails, ObservationsAreKeptOrEmptied)
{
    sell(arroz);
    // F12 stores the text and F9 empties it. The second round begins with the observation of the
    // first already stored, so F9 must really clear it. The second typed line goes to
    // VEN_OBSERVACAO2.
    for (const Qt::Key key : {Qt::Key_F12, Qt::Key_F9}) {
        cashier.start([&] { sale::Tfrm_Observacoes_Cupom(g).exec(); });
        cashier.expectWindow<sale::Tfrm_Observacoes_Cupom>();
        cashier.type(u"Portaria 2\nApto 31"_s);
        cashier.snapshot(u"sale_observations"_s);
        cashier.press(key);
        EXPECT_EQ(storedSale().header[VEN_OBSERVACAO2], key == Qt::Key_F12 ? u"Apto 31"_s : QString());
    }
}

TEST_F(SaleDetails, ADeliveryNeedsADateAndGetsItsCityCode)
{
    sell(montagem);
    sell(arroz);
    sell(feijao);
    store(data::Cidade()
              .set(CII_CODIGO_CIDADE, u"3547809"_s)
              .set(CII_CODIGO_UF, u"35"_s)
              .set(CII_NOME, u"SANTO ANDRÉ"_s));
    const auto open = [&] {
        cashier.start([&] { sale::Tfrm_Controle_Entrega(g).exec(); });
        cashier.expectWindow<sale::Tfrm_Controle_Entrega>();
        cashier.press(Qt::Key_F4);
    };
    open();
    cashier.press(Qt::Key_F12);
    cashier.expectMessage(u"A Data Prevista para Entrega deve ser informada."_s);
    // One day before the sale, which is dated 05/03/2027. The day of the sale itself is accepted
    // further down.
    cashier.type(u"04032027"_s);
    cashier.press(Qt::Key_F12);
    cashier.expectMessage(u"igual ou posterior a Data da Venda."_s);
    // Each line break moves on to the next field. The city is typed without its accent and must
    // still find SANTO ANDRÉ, stored above, to get the code 3547809.
    cashier.fill(u"edt_Data"_s, u"05032027\nrua das flores\n12\ncentro\nsanto andre\nxx\n"_s);
    cashier.expectMessage(u"UF Inválida"_s);
    // The refused state stays as typed, the caret after it.
    cashier.press(Qt::CTRL | Qt::Key_A);
    cashier.fill(u"edt_UF"_s, u"sp"_s);
    cashier.snapshot(u"sale_delivery"_s);
    cashier.press(Qt::Key_F12);

    data::RegistroVenda stored = storedSale();
    EXPECT_EQ(stored.header[VEN_ENTREGA_ENDERECO], u"RUA DAS FLORES"_s);
    EXPECT_EQ(stored.header[VEN_ENTREGA_CODIGO_MUNICIPIO], u"3547809"_s);
    EXPECT_EQ(stored.header[VEN_ENTREGA_CODIGO_PAIS], u"1058"_s);
    EXPECT_EQ(stored.items[0][ITV_ENTREGUE] + stored.items[1][ITV_ENTREGUE] + stored.items[2][ITV_ENTREGUE], u"SNS"_s);

    // Opening presses F4 once more, and this time F12 needs no date: the delivery address and date
    // stored before are emptied.
    open();
    cashier.press(Qt::Key_F12);
    stored = storedSale();
    EXPECT_EQ(stored.header[VEN_ENTREGA_ENDERECO], QString());
    EXPECT_TRUE(stored.header[VEN_DT_PREVISTA_ENTREGA].isZero());
}

} // namespace
