/*
 * Builds the small shop that the delivery tests work in, and drives sales through the station's
 * modules. SetUp creates the database, has restart make the modules, and then inserts one
 * establishment, two products and a customer. The modules' callbacks write into the fixture's
 * lists, where a test reads what was logged or shown. The sale helpers act on the current sale,
 * while storedSales and stockOf read the database, so the two sides can be compared.
 */
#include "checkout.h"

#include "platform/paths.h"

using namespace data;

void Checkout::SetUp()
{
    // A derived fixture may have named a server's database before this runs, and that name must
    // stand.
    if (station.database.isEmpty())
        station.database = root.path(u"pdv.fdb"_s);
    createDatabase(platform::firebird::Address::parse(station.database), station.login);
    // The modules have to exist before the rows can be written, as dm is null until then.
    restart();
    dm->write([&](Transaction& transaction) {
        transaction.insert(Estabelecimento()
                               .set(ESR_CODIGO_EMPRESA, 1)
                               .set(ESR_CODIGO, u"01"_s)
                               .set(ESR_CNPJ, u"11.222.333/0001-81"_s)
                               .set(ESR_CUF, u"35"_s)
                               .set(ESR_CREGTRIB, u"3"_s));
        transaction.insert(product(rice, 10_brl));
        transaction.insert(product(shirt, 50_brl));
        transaction.insert(customer(u"000007"_s, u"MARIA"_s));
    });
    // A fatal failure in SetUp keeps the test's body from running, so a test starts online and
    // with nothing shown.
    ASSERT_EQ(local->VerificaConexao(), Connectivity::Online);
    ASSERT_THAT(shown, testing::IsEmpty());
}

void Checkout::restart()
{
    // The local module is built on *dm, so it goes before the assignment below destroys the old
    // TDM. The files, the clock and the collected messages stay as they were.
    local.reset();
    dm = std::make_unique<TDM>(Environment{
        .station = [this] { return station; },
        .clock = &clock,
        .log = [this](const QString& text) { logged += text; },
        .show = [this](const QString& text, const QString& details) { shown += text + u'|' + details; },
        .confirm = [this](const QString&, const QString&) { return answer; },
        .wait = [this](const QString& text) { waits += text; },
    });
    local = std::make_unique<TDMXML>(*dm);
}

QString Checkout::localPath(const QString& name) const
{
    // An empty name gives the folder itself.
    return platform::mapPath(u"C:\\Kelm\\Pdv\\Bd\\"_s + name);
}

Produto Checkout::product(const QString& code, Currency price)
{
    return Produto()
        .set(ITR_CODIGO_EMPRESA, 1)
        .set(ITR_CODIGO_ESTAB, u"01"_s)
        .set(ITR_CODIGO, code)
        .set(ITR_VLR_VENDA, price)
        .set(ITR_SALDO, 100_brl);
}

Cliente Checkout::customer(const QString& code, const QString& name)
{
    return Cliente().set(CLR_CODIGO, code).set(CLR_NOME, name).set(CLR_CORRENTISTA, u"s"_s);
}

void Checkout::openSale()
{
    current().begin(local->newHeader(current().nextNumber()));
}

void Checkout::sell(const QString& code, Currency quantity)
{
    current().saveItem(newItem(current().header(), local->product(code).value(), quantity));
}

void Checkout::openFullSale()
{
    // Makes eight rows: the header, two items, one GradeItemVenda, one instalment, one card and
    // two TEF transactions. The tests count on that number.
    openSale();
    sell(rice, 2_brl);
    current().saveItem(newItem(current().header(), local->product(shirt).value(), 1_brl),
                       GradeItemVenda().set(GIV_NUMERACAO, u"GG"_s).set(GIV_QTD, 1_brl));
    current().edit([&](RegistroVenda& sale) {
        sale.header.set(VEN_CODIGO_CLIENTE, u"000007"_s).set(VEN_VLR_PROMISSORIA, 30_brl);
        sale.instalments = {ParcelaVenda()
                                .set(PAR_TIPO, u"07"_s)
                                .set(PAR_NUMERO_DIAS, 30)
                                .set(PAR_DT_PARCELA, DateTime(2027, 4, 4))
                                .set(PAR_VLR_PARCELA, 30_brl)};
        sale.cards = {MultiploCartao().set(MCA_TIPO_CARTAO, u"1"_s).set(MCA_VALOR, 10_brl)};
        sale.tef = {TransacaoTEF().set(TEF_003_VLR_TOTAL, 4_brl).set(TEF_COMPROVANTE_1, u"VIA DO CLIENTE\nCRÉDITO"_s),
                    TransacaoTEF().set(TEF_003_VLR_TOTAL, 6_brl)};
    });
}

void Checkout::closeSale(Currency cash)
{
    current().saveHeader(Venda(current().header()).set(VEN_VLR_DINHEIRO, cash).set(VEN_VENDA_ENCERRADA, u"S"_s));
}

std::vector<RegistroVenda> Checkout::storedSales()
{
    Transaction transaction = dm->read();
    std::vector<RegistroVenda> sales;
    // The order by VEN_IDENTIFICADOR lets tests rely on the position of a sale in the result.
    for (const Venda& header : transaction.select<Venda>({}, {VEN_IDENTIFICADOR}))
        sales.push_back(Seleciona_Venda(transaction, header));
    return sales;
}

Currency Checkout::stockOf(const QString& code)
{
    return dm->read().sum(ITR_SALDO, ITR_CODIGO == code);
}
