#include "shop/shop.h"

#include "data/sale/rules.h"
#include "demo/station_log.h"
#include "issuing/fiscal_modes.h"
#include "paper/paper.h"
#include "receipts/tef_voucher.h"
#include "servers/firebird_server.h"
#include "station/access.h"
#include "station/start.h"

namespace shop {
namespace {

std::unique_ptr<demo::StandIns> openShop(demo::ShopOptions options, const servers::FirebirdServer* server,
                                         const platform::Clock& clock)
{
    if (server) {
        options.server = server->address({}).server;
        options.login = server->login();
    }
    demo::createShop(options);
    return std::make_unique<demo::StandIns>(clock);
}

// Throws instead of recording a test failure, so a constructor whose station does not come up
// leaves no half-started Shop to test. `step` finishes the sentence.
void require(bool succeeded, const char* step)
{
    if (!succeeded)
        throw std::runtime_error(std::string("The shop's station failed to ") + step);
}

} // namespace

// Members are built in the order the class declares them: server, options_, standIns_, station_,
// then the references into them. `server` must come before options_, which moves from the
// parameter that `server` reads.
Shop::Shop(Options options)
    : server(options.onServer ? std::make_unique<servers::FirebirdServer>() : nullptr), options_(std::move(options)),
      standIns_(openShop(options_.shop, server.get(), peersClock)), authority(standIns_->authority),
      printer(standIns_->printer), device(standIns_->device), network(standIns_->network),
      g(station_.emplace(prompts, clock, *options_.random))
{
    start();
}

Shop::~Shop()
{
    // The windows that the prompts were forwarded to may be gone by now.
    prompts.forwardTo(nullptr);
}

void Shop::start()
{
    // Before the first return, so a Closed station has these too. They belong to the station
    // object, hence a restart installs them again.
    issuing::installFiscalModes(g);
    receipts::installTefPrinting(g);
    if (options_.stage == Stage::Closed)
        return;
    require(station::IniciaEstacao(g), "start");
    if (options_.stage == Stage::Started)
        return;
    const station::Identidade who{QString::number(demo::empresa), demo::estabelecimento, options_.user.code};
    require(station::Login(g, who, options_.user.password), "log in");
    require(station::VerificaVendedor(g, demo::funcionario::operador.code, station::TipoVendedor::Operador),
            "find its operator");
    if (g.sessao.SAT)
        g.sessao.Identificador = device.switches().serial;
    require(g.DMXML.vendaAtual.XML_Venda_Ler(), "read its sale");
}

void Shop::advance(DateTime::Duration span)
{
    // The clock moves first: peersClock is built on it, so the device gets the new time with any
    // skew included.
    clock.advance(span);
    standIns_->setDeviceClock(peersClock.now());
}

void Shop::restart()
{
    // The optional holds the new station where the old one was, so the reference `g` stays good.
    station_.emplace(prompts, clock, *options_.random);
    start();
}

void Shop::writeMasters(const std::function<void(data::Transaction&)>& write)
{
    g.DM.write(write);
    EXPECT_EQ(g.DMXML.VerificaConexao(), data::Connectivity::Online);
    if (g.sessao.isLoggedIn())
        station::LerParametrosEstabelecimento(g);
}

void Shop::store(const data::Record& row)
{
    writeMasters([&](data::Transaction& database) { database.store(row); });
}

data::ItemVenda Shop::sell(const demo::Product& product, Currency quantity)
{
    data::VendaAtual& sale = g.DMXML.vendaAtual;
    // A second call adds to the same sale. A new sale's number goes to g.venda as well as to the
    // header, so the two agree.
    if (!sale.isOpen()) {
        g.venda.NumeroCupom = sale.nextNumber();
        sale.begin(g.DMXML.newHeader(g.venda.NumeroCupom));
    }
    return sale.saveItem(data::newItem(sale.header(), g.DMXML.product(product.code).value(), quantity));
}

QStringList Shop::log()
{
    return demo::logTexts(g);
}

QString Shop::takePrinted()
{
    return paper::toText(printer.take());
}

} // namespace shop
