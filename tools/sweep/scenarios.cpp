#include "sweep/scenarios.h"

#include "data/schema/back_office.h"
#include "data/tdm.h"
#include "demo/rows.h"
#include "demo/stand_ins.h"
#include "dialup_manager/manager.h"
#include "platform/paths.h"
#include "station/settings.h"
#include "sweep/purchase.h"

namespace sweep {
namespace {

using authority::Fault;
using authority::Service;

/// The databases' setting and login of the shop in $ZOZ_ROOT, as its ZOZ.INI says, and its company and establishment:
/// for staging it.
data::StationValues shopValues()
{
    const station::ConfiguracaoPDV config = station::loadSettings().settings;
    return {.database = config.CaminhoBanco,
            .login = {config.UsuarioBanco, config.SenhaBanco},
            .company = demo::empresa,
            .establishment = demo::estabelecimento};
}

/// The authority does that to the first request of the service.
std::function<void(demo::StandIns&)> authorityFault(Service service, Fault::Kind kind, int cStat = 0)
{
    return [=](demo::StandIns& standIns) { standIns.authority.misbehave(service, {.kind = kind, .cStat = cStat}); };
}

/// The authority loses the first document's answer, and does that to the first request of the service.
std::function<void(demo::StandIns&)> answerLostAnd(Service service, Fault::Kind kind)
{
    return [=](demo::StandIns& standIns) {
        standIns.authority.misbehave(Service::Authorisation, {Fault::DropAnswer});
        standIns.authority.misbehave(service, {kind});
    };
}

/// The authority takes nothing of the first document, and does that to the first request of the service.
std::function<void(demo::StandIns&)> unheardAnd(Service service, Fault::Kind kind)
{
    return [=](demo::StandIns& standIns) {
        standIns.authority.misbehave(Service::Authorisation, {Fault::HttpError});
        standIns.authority.misbehave(service, {kind});
    };
}

std::function<void(demo::StandIns&)> deviceFault(sat_device::Fault fault)
{
    return [=](demo::StandIns& standIns) { standIns.device.misbehave(fault); };
}

/// The rest of the sale is paid by a card through the card network's library, whose dialogue the cashier answers.
void payByCard(demo::StandIns& standIns)
{
    station::ConfiguracaoPDV config = station::loadSettings().settings;
    config.TefDLL = true;
    station::saveSettings(config);
    standIns.network.set({.payments = {card_library::dialogue()}});
}

/// The rest of the sale is paid by a card through the dial-up managers, which the sweep installs and starts itself, so
/// that they outlive every run of the station and end with the sweep's shop. They approve whatever they are asked.
void payByDialUpCard(demo::StandIns&)
{
    station::ConfiguracaoPDV config = station::loadSettings().settings;
    config.TefDLL = false;
    config.TefIntervalo = 3;
    station::saveSettings(config);
    for (const QString& name : dialUpManagers) {
        const dialup_manager::Manager manager(platform::mapPath(u"C:\\"_s + name), name + u".EXE"_s);
        manager.install();
        manager.start();
    }
}

/// The SAT names each card's administrator by its code, which the back office gives the network that the managers
/// report.
void payByDialUpCardInSat(demo::StandIns& standIns)
{
    payByDialUpCard(standIns);
    const data::StationValues values = shopValues();
    data::TDM dm({.station = [&] { return values; }});
    data::AdmCartao network;
    network.set(ADC_CODIGO, u"90"_s).set(ADC_NOME, u"REDECARD"_s).set(ADC_ATIVO, u"S"_s).set(ADC_TIPO, u"CR"_s);
    network.set(ADC_CODIGO_SAT, u"999"_s).set(ADC_CNPJ_ADMINISTRADORA, u"11444777000161"_s);
    dm.write([&](data::Transaction& transaction) { transaction.insert(network); });
}

/// The first manager writes the status of its first card request after the station's interval has passed, and then
/// approves the request all the same.
void payByDialUpCardLate(demo::StandIns& standIns)
{
    payByDialUpCard(standIns);
    const dialup_manager::Manager manager(platform::mapPath(u"C:\\"_s + dialUpManagers.front()),
                                          dialUpManagers.front() + u".EXE"_s);
    manager.script({{.statusDelayMs = 4500}, {}});
}

/// The card library goes on 5 s after the charge of the first payment.
void payByLateCard(demo::StandIns& standIns)
{
    payByCard(standIns);
    card_library::Turn late = card_library::dialogue();
    late.delayAfterCharge = std::chrono::seconds(5);
    standIns.network.set({.payments = {late, card_library::dialogue()}});
}

/// The card library never returns from the first payment's charge.
void payByHungCard(demo::StandIns& standIns)
{
    payByCard(standIns);
    card_library::Turn hung = card_library::dialogue();
    hung.hangAfterCharge = true;
    standIns.network.set({.payments = {hung, card_library::dialogue()}});
}

/// The authority drops the answer of the cancellation that it registers, and its query service fails from then on.
void cancellationUnconfirmed(demo::StandIns& standIns)
{
    standIns.authority.misbehave(Service::Event, {Fault::DropAnswer});
    standIns.authority.misbehave(Service::Query, {Fault::HttpError}, 100);
}

/// A dial-up card sale, with that done to the stand-ins too.
std::function<void(demo::StandIns&)> dialUpCardSaleAnd(const std::function<void(demo::StandIns&)>& more)
{
    return [=](demo::StandIns& standIns) {
        payByDialUpCard(standIns);
        more(standIns);
    };
}

/// A card sale, with that done to the stand-ins too.
std::function<void(demo::StandIns&)> cardSaleAnd(const std::function<void(demo::StandIns&)>& more)
{
    return [=](demo::StandIns& standIns) {
        payByCard(standIns);
        more(standIns);
    };
}

/// The purchase as a pre-sale of the sweep's day, and the next customer's beside it, in the shop's central database.
void offerPreSale(demo::StandIns&)
{
    const data::StationValues values = shopValues();
    data::TDM dm({.station = [&] { return values; }});
    const Purchase& purchase = purchaseNamed(u"presale"_s);
    std::vector<demo::PreSaleLine> lines;
    for (const demo::Product& product : purchase::items)
        lines.push_back({product, 1_brl,
                         product.code == demo::produto::camiseta.code ? std::vector{std::pair(u"M"_s, 1_brl)}
                                                                      : std::vector<std::pair<QString, Currency>>{}});
    const Purchase& next = *purchase.nextSale();
    // The central database may be one of its own.
    dm.Seleciona_Caminho_Retaguarda();
    data::Transaction central = dm.beginCentral();
    const DateTime now = MorningClock({}, purchase.opensAt).now();
    demo::insertPreSale(central, now, {preSaleKey, *purchase.preSale, u"PRV"_s, u"N"_s, purchase::customer, lines, {}});
    demo::insertPreSale(
        central, now,
        {nextPreSaleKey, *next.preSale, u"PRV"_s, u"N"_s, purchase::customer, {{next.items.front(), 1_brl, {}}}, {}});
    central.commit();
}

/// An open order of the back office, under `key`, with a line for each product, whose items take the keys after it.
void insertOrder(data::Transaction& backOffice, qint64 key, const QString& comanda,
                 const std::vector<demo::Product>& products)
{
    Currency total;
    for (int order = 1; const demo::Product& product : products) {
        const qint64 line = key + order;
        data::ItemRetaguarda item;
        backOffice.insert(item.set(ITE_PK_ITEM, line)
                              .set(ITE_CODIGO_ALTERNATIVO, product.code)
                              .set(ITE_DESCRICAO, product.description));
        data::ItemPedidoRetaguarda row;
        backOffice.insert(row.set(IPV_PK_ITEMPREVENDA, line)
                              .set(IPV_CODIGO_EMPRESA_MASTER, demo::empresa)
                              .set(IPV_CODIGO_EMPRESA, 1)
                              .set(IPV_CODIGO_PREVENDA, key)
                              .set(IPV_CODIGO_ITEM, line)
                              .set(IPV_CODIGO_ITEMEMPRESA, 1)
                              .set(IPV_NRO_ORDEM, order++)
                              .set(IPV_ENTREGUE, u"S"_s)
                              .set(IPV_VLR_UNITARIO, product.price)
                              .set(IPV_QTD, 1_brl)
                              .set(IPV_VLR_TOTAL, product.price)
                              .set(IPV_CANCELADO, u"N"_s));
        total += product.price;
    }
    data::PedidoRetaguarda header;
    backOffice.insert(header.set(PVE_PK_PREVENDA, key)
                          .set(PVE_CODIGO_EMPRESA_MASTER, demo::empresa)
                          .set(PVE_CODIGO_EMPRESA, 1)
                          .set(PVE_CODIGO_CLIENTE, purchase::customer.code.toLongLong())
                          .set(PVE_CODIGO_VENDEDOR, 2)
                          .set(PVE_NUMERO, 5000 + key)
                          .set(PVE_DT_EMISSAO, MorningClock().now().dateOnly())
                          .set(PVE_HR_EMISSAO, DateTime(QTime(9, 45)))
                          .set(PVE_VLR_PRODUTO, total)
                          .set(PVE_VLR_SERVICO, {})
                          .set(PVE_VLR_DESCONTO, {})
                          .set(PVE_VLR_TOTAL, total)
                          .set(PVE_NOME_CLIENTE, purchase::customer.name)
                          .set(PVE_COMANDA, comanda)
                          .set(PVE_CORTESIA, u"N"_s));
}

/// The purchase as the open order of a comanda in the back office, with "Comanda" on, and the next customer's beside
/// it. It carries no grid: the cashier picks the shirt's size as the copy asks.
void offerComanda(demo::StandIns&)
{
    station::ConfiguracaoPDV config = station::loadSettings().settings;
    config.Comanda = true;
    station::saveSettings(config);
    const data::StationValues values = shopValues();
    data::TDM dm({.station = [&] { return values; }});
    dm.Seleciona_Caminho_Retaguarda();
    data::Transaction backOffice = dm.beginBackOffice();
    const Purchase& purchase = purchaseNamed(u"comanda"_s);
    insertOrder(backOffice, comandaOrder, *purchase.comanda, purchase.items);
    const Purchase& next = *purchase.nextSale();
    insertOrder(backOffice, nextComandaOrder, *next.comanda, next.items);
    backOffice.commit();
}

/// The faults that the authority has waiting, each for the next request of its service.
std::function<void(demo::StandIns&)> faults(std::vector<std::pair<Service, Fault>> waiting)
{
    return [=](demo::StandIns& standIns) {
        for (const auto& [service, fault] : waiting)
            standIns.authority.misbehave(service, fault);
    };
}

/// The authority, stopped while the sale was made, serves again with those faults waiting.
std::function<void(demo::StandIns&)> backWith(std::vector<std::pair<Service, Fault>> waiting)
{
    return [=](demo::StandIns& standIns) {
        standIns.authority.start();
        faults(waiting)(standIns);
    };
}

/// The sale's tickets are printed on the receipt printer.
void printTickets(demo::StandIns&)
{
    station::ConfiguracaoPDV config = station::loadSettings().settings;
    config.ImprimeEtiquetaCatracaNaImpressora = true;
    station::saveSettings(config);
}

void stopAuthority(demo::StandIns& standIns)
{
    standIns.authority.stop();
}

/// The station waits for the authority as little as its setting allows, [NFCe] "TimeOut": a held answer only has to
/// outlast it, whatever its length. The contingency pass keeps a wait of its own.
std::function<void(demo::StandIns&)> shortTimeOutAnd(const std::function<void(demo::StandIns&)>& more)
{
    return [=](demo::StandIns& standIns) {
        station::ConfiguracaoPDV config = station::loadSettings().settings;
        config.TimeOutNFCe = 10;
        station::saveSettings(config);
        more(standIns);
    };
}

/// The shares of the steps that the sweep tries, so that it ends within half an hour on eight cores. A held answer
/// waits for the station's time-out, [NFCe] "TimeOut".
constexpr int often = 8;
constexpr int slow = 32;

} // namespace

const std::vector<Scenario>& scenarios()
{
    static const std::vector<Scenario> all{
        {.name = u"authorised"_s},
        {.name = u"contingency"_s,
         .beginsAtClosing = true,
         .stage = [](demo::StandIns& standIns) { standIns.authority.stop(); },
         .afterSale = [](demo::StandIns& standIns) { standIns.authority.start(); }},
        {.name = u"lost-answer"_s,
         .beginsAtClosing = true,
         .stage = authorityFault(Service::Authorisation, Fault::DropAnswer)},
        {.name = u"held-answer"_s,
         .beginsAtClosing = true,
         .stage = shortTimeOutAnd(authorityFault(Service::Authorisation, Fault::HoldAnswer)),
         .every = slow},
        {.name = u"hang"_s,
         .beginsAtClosing = true,
         .stage = shortTimeOutAnd(authorityFault(Service::Authorisation, Fault::Hang)),
         .every = slow},
        {.name = u"http-error"_s,
         .beginsAtClosing = true,
         .stage = authorityFault(Service::Authorisation, Fault::HttpError),
         .every = often},
        {.name = u"garbage"_s,
         .beginsAtClosing = true,
         .stage = authorityFault(Service::Authorisation, Fault::Garbage),
         .every = often},
        {.name = u"lost-query"_s,
         .beginsAtClosing = true,
         .stage = answerLostAnd(Service::Query, Fault::DropAnswer),
         .every = often},
        {.name = u"lost-event"_s,
         .beginsAtClosing = true,
         .stage = answerLostAnd(Service::Event, Fault::DropAnswer),
         .every = often},
        {.name = u"held-event"_s,
         .beginsAtClosing = true,
         .stage = answerLostAnd(Service::Event, Fault::HoldAnswer),
         .every = slow},
        {.name = u"another-note"_s,
         .beginsAtClosing = true,
         .stage = authorityFault(Service::Authorisation, Fault::NamesAnotherNote),
         .every = often},
        {.name = u"refused"_s,
         .beginsAtClosing = true,
         .stage = authorityFault(Service::Authorisation, Fault::Refuse),
         .asksToRetry = true,
         .every = often},
        {.name = u"queued"_s,
         .beginsAtClosing = true,
         .stage = authorityFault(Service::Authorisation, Fault::Queue),
         .asksToRetry = true,
         .every = often},
        {.name = u"refused-query"_s,
         .beginsAtClosing = true,
         .stage = answerLostAnd(Service::Query, Fault::Refuse),
         .every = often},
        {.name = u"refused-event"_s,
         .beginsAtClosing = true,
         .stage = answerLostAnd(Service::Event, Fault::Refuse),
         .every = often},
        {.name = u"late-event"_s,
         .beginsAtClosing = true,
         .stage = answerLostAnd(Service::Event, Fault::Deny),
         .every = often},
        {.name = u"lost-voiding"_s,
         .beginsAtClosing = true,
         .stage = unheardAnd(Service::Voiding, Fault::DropAnswer),
         .every = often},
        {.name = u"denied"_s,
         .beginsAtClosing = true,
         .stage = authorityFault(Service::Authorisation, Fault::Deny),
         .isDenied = true,
         .every = often},
        {.name = u"refused-voiding"_s,
         .beginsAtClosing = true,
         .stage = unheardAnd(Service::Voiding, Fault::Refuse),
         .every = often},
        {.name = u"cancelled-item"_s, .every = often, .purchase = u"cancelled-item"_s},
        {.name = u"discount"_s, .beginsAtClosing = true, .every = often, .purchase = u"discount"_s},
        {.name = u"surcharge"_s, .beginsAtClosing = true, .every = often, .purchase = u"surcharge"_s},
        {.name = u"cheque"_s, .beginsAtClosing = true, .every = often, .purchase = u"cheque"_s},
        {.name = u"withdrawal"_s, .purchase = u"withdrawal"_s},
        {.name = u"cancelled-sale"_s, .every = often, .purchase = u"cancelled-sale"_s},
        {.name = u"across-midnight"_s, .every = often, .purchase = u"across-midnight"_s},
        {.name = u"sale-cancelled-at-payment"_s, .every = often, .purchase = u"sale-cancelled-at-payment"_s},
        {.name = u"pos-card"_s, .beginsAtClosing = true, .every = often, .purchase = u"pos-card"_s},
        {.name = u"courtesy"_s, .every = often, .purchase = u"courtesy"_s},
        {.name = u"sat"_s, .isSat = true},
        {.name = u"sat-pos-card"_s, .isSat = true, .beginsAtClosing = true, .every = often, .purchase = u"pos-card"_s},
        {.name = u"sat-courtesy"_s, .isSat = true, .every = often, .purchase = u"courtesy"_s},
        {.name = u"sat-cancelled-item"_s, .isSat = true, .every = often, .purchase = u"cancelled-item"_s},
        {.name = u"sat-cheque"_s, .isSat = true, .beginsAtClosing = true, .every = often, .purchase = u"cheque"_s},
        {.name = u"sat-withdrawal"_s, .isSat = true, .purchase = u"withdrawal"_s},
        {.name = u"sat-cancelled-sale"_s, .isSat = true, .every = often, .purchase = u"cancelled-sale"_s},
        {.name = u"sat-across-midnight"_s, .isSat = true, .every = often, .purchase = u"across-midnight"_s},
        {.name = u"sat-sale-cancelled-at-payment"_s,
         .isSat = true,
         .every = often,
         .purchase = u"sale-cancelled-at-payment"_s},
        {.name = u"sat-discount"_s, .isSat = true, .beginsAtClosing = true, .every = often, .purchase = u"discount"_s},
        {.name = u"sat-surcharge"_s,
         .isSat = true,
         .beginsAtClosing = true,
         .every = often,
         .purchase = u"surcharge"_s},
        {.name = u"sat-silent-after"_s,
         .isSat = true,
         .beginsAtClosing = true,
         .stage = deviceFault(sat_device::Fault::SilentAfterIssuing),
         .every = often},
        {.name = u"sat-silent-before"_s,
         .isSat = true,
         .beginsAtClosing = true,
         .stage = deviceFault(sat_device::Fault::SilentBeforeIssuing),
         .asksToRetry = true,
         .every = often},
        {.name = u"sat-late"_s,
         .isSat = true,
         .beginsAtClosing = true,
         .stage = deviceFault(sat_device::Fault::AnswersLate),
         .every = slow},
        {.name = u"history-sat-cancel"_s, .isSat = true, .cancelsInHistory = true, .purchase = u"history"_s},
        {.name = u"history-sat-cancel-silent-after"_s,
         .isSat = true,
         .afterSale = deviceFault(sat_device::Fault::SilentAfterIssuing),
         .every = often,
         .cancelsInHistory = true,
         .purchase = u"history"_s},
        {.name = u"history-sat-cancel-silent-before"_s,
         .isSat = true,
         .afterSale = deviceFault(sat_device::Fault::SilentBeforeIssuing),
         .asksToRetry = true,
         .every = often,
         .cancelsInHistory = true,
         .purchase = u"history"_s},
        {.name = u"history-sat-cancel-late"_s,
         .isSat = true,
         .afterSale = deviceFault(sat_device::Fault::AnswersLate),
         .every = slow,
         .cancelsInHistory = true,
         .purchase = u"history"_s},
        {.name = u"history-cancel"_s, .stage = printTickets, .cancelsInHistory = true, .purchase = u"admission"_s},
        {.name = u"history-cancel-lost-event"_s,
         .stage = printTickets,
         .afterSale = faults({{Service::Event, {Fault::DropAnswer}}}),
         .every = often,
         .cancelsInHistory = true,
         .purchase = u"admission"_s},
        {.name = u"history-cancel-held-event"_s,
         .stage = shortTimeOutAnd(printTickets),
         .afterSale = faults({{Service::Event, {Fault::HoldAnswer}}}),
         .every = slow,
         .cancelsInHistory = true,
         .purchase = u"admission"_s},
        {.name = u"history-cancel-lost-query"_s,
         .stage = printTickets,
         .afterSale = faults({{Service::Event, {Fault::DropAnswer}}, {Service::Query, {Fault::DropAnswer}}}),
         .asksToRetry = true,
         .every = often,
         .cancelsInHistory = true,
         .purchase = u"admission"_s},
        {.name = u"history-cancel-held-query"_s,
         .stage = shortTimeOutAnd(printTickets),
         .afterSale = faults({{Service::Event, {Fault::DropAnswer}}, {Service::Query, {Fault::HoldAnswer}}}),
         .asksToRetry = true,
         .every = slow,
         .cancelsInHistory = true,
         .purchase = u"admission"_s},
        {.name = u"history-cancel-refused-event"_s,
         .stage = printTickets,
         .afterSale = faults({{Service::Event, {Fault::Refuse}}}),
         .asksToRetry = true,
         .every = often,
         .cancelsInHistory = true,
         .purchase = u"admission"_s},
        // The query service fails from the cancellation's lost answer to the shift's end. Until the station takes a
        // duplicate event (573) as the cancellation still asked, the row goes back to authorised.
        {.name = u"history-cancel-query-down"_s,
         .stage = printTickets,
         .afterSale = cancellationUnconfirmed,
         .asksToRetry = true,
         .every = often,
         .cancelsInHistory = true,
         .purchase = u"admission"_s,
         .isQueryDown = true},
        {.name = u"history-cancel-late-event"_s,
         .stage = printTickets,
         .afterSale = faults({{Service::Event, {Fault::Deny}}}),
         .every = often,
         .cancelsInHistory = true,
         .purchase = u"admission"_s},
        {.name = u"history-cancel-another-note"_s,
         .stage = printTickets,
         .afterSale = faults({{Service::Event, {Fault::NamesAnotherNote}}}),
         .every = often,
         .cancelsInHistory = true,
         .purchase = u"admission"_s},
        {.name = u"history-void"_s,
         .beginsAtClosing = true,
         .stage = stopAuthority,
         .afterSale = backWith({}),
         .settlesInHistory = Settling::Voiding},
        {.name = u"history-void-lost-voiding"_s,
         .beginsAtClosing = true,
         .stage = stopAuthority,
         .afterSale = backWith({{Service::Voiding, {Fault::DropAnswer}}}),
         .asksToRetry = true,
         .every = often,
         .settlesInHistory = Settling::Voiding},
        {.name = u"history-void-held-voiding"_s,
         .beginsAtClosing = true,
         .stage = shortTimeOutAnd(stopAuthority),
         .afterSale = backWith({{Service::Voiding, {Fault::HoldAnswer}}}),
         .asksToRetry = true,
         .every = slow,
         .settlesInHistory = Settling::Voiding},
        {.name = u"history-void-refused-voiding"_s,
         .beginsAtClosing = true,
         .stage = stopAuthority,
         .afterSale = backWith({{Service::Voiding, {Fault::Refuse}}}),
         .asksToRetry = true,
         .every = often,
         .settlesInHistory = Settling::Voiding},
        {.name = u"history-void-another-note"_s,
         .beginsAtClosing = true,
         .stage = stopAuthority,
         .afterSale = backWith({{Service::Voiding, {Fault::NamesAnotherNote}}}),
         .asksToRetry = true,
         .every = often,
         .settlesInHistory = Settling::Voiding},
        {.name = u"history-cleanup"_s,
         .beginsAtClosing = true,
         .stage = authorityFault(Service::Authorisation, Fault::DropAnswer),
         .settlesInHistory = Settling::Automatic},
        {.name = u"history-cleanup-lost-query"_s,
         .beginsAtClosing = true,
         .stage = authorityFault(Service::Authorisation, Fault::DropAnswer),
         .afterSale = faults({{Service::Query, {Fault::DropAnswer}}}),
         .every = often,
         .settlesInHistory = Settling::Automatic},
        {.name = u"history-cleanup-held-query"_s,
         .beginsAtClosing = true,
         .stage = shortTimeOutAnd(authorityFault(Service::Authorisation, Fault::DropAnswer)),
         .afterSale = faults({{Service::Query, {Fault::HoldAnswer}}}),
         .every = slow,
         .settlesInHistory = Settling::Automatic},
        {.name = u"history-cleanup-refused-query"_s,
         .beginsAtClosing = true,
         .stage = authorityFault(Service::Authorisation, Fault::DropAnswer),
         .afterSale = faults({{Service::Query, {Fault::Refuse}}}),
         .every = often,
         .settlesInHistory = Settling::Automatic},
        {.name = u"history-cleanup-lost-event"_s,
         .beginsAtClosing = true,
         .stage = authorityFault(Service::Authorisation, Fault::DropAnswer),
         .afterSale = faults({{Service::Event, {Fault::DropAnswer}}}),
         .every = often,
         .settlesInHistory = Settling::Automatic},
        {.name = u"history-cleanup-held-event"_s,
         .beginsAtClosing = true,
         .stage = shortTimeOutAnd(authorityFault(Service::Authorisation, Fault::DropAnswer)),
         .afterSale = faults({{Service::Event, {Fault::HoldAnswer}}}),
         .every = slow,
         .settlesInHistory = Settling::Automatic},
        {.name = u"history-cleanup-refused-event"_s,
         .beginsAtClosing = true,
         .stage = authorityFault(Service::Authorisation, Fault::DropAnswer),
         .afterSale = faults({{Service::Event, {Fault::Refuse}}}),
         .every = often,
         .settlesInHistory = Settling::Automatic},
        {.name = u"history-cleanup-another-note"_s,
         .beginsAtClosing = true,
         .stage = authorityFault(Service::Authorisation, Fault::DropAnswer),
         .afterSale = faults({{Service::Event, {Fault::NamesAnotherNote}}}),
         .every = often,
         .settlesInHistory = Settling::Automatic},
        {.name = u"card"_s, .stage = payByCard, .purchase = u"card"_s, .cards = CardRoute::Library},
        {.name = u"card-lost-answer"_s,
         .beginsAtClosing = true,
         .stage = cardSaleAnd(authorityFault(Service::Authorisation, Fault::DropAnswer)),
         .purchase = u"card"_s,
         .cards = CardRoute::Library},
        {.name = u"sat-card"_s, .isSat = true, .stage = payByCard, .purchase = u"card"_s, .cards = CardRoute::Library},
        // Two cards share the amount, so that a kill may come between them.
        {.name = u"two-cards"_s,
         .stage = payByCard,
         .every = often,
         .purchase = u"two-cards"_s,
         .cards = CardRoute::Library},
        // A dial-up manager whose first status comes after "Intervalo Entre as Transacoes": the cashier presses F6
        // again, which must take the late answer rather than charge a second card.
        {.name = u"dialup-card-late-status"_s,
         .stage = payByDialUpCardLate,
         .every = often,
         .purchase = u"card"_s,
         .cards = CardRoute::DialUp},
        // The card library answers 5 s late after the charge, or never, so that the sweep ends the frozen station.
        {.name = u"card-late"_s,
         .stage = payByLateCard,
         .every = often,
         .purchase = u"card"_s,
         .cards = CardRoute::Library},
        {.name = u"card-hung"_s,
         .stage = payByHungCard,
         .every = often,
         .purchase = u"card"_s,
         .cards = CardRoute::Library,
         .killsWhenFrozen = true},
        {.name = u"presale"_s, .stage = offerPreSale, .purchase = u"presale"_s},
        {.name = u"comanda"_s, .stage = offerComanda, .purchase = u"comanda"_s},
        // A database down at the closing: once it is back, the same station must refuse the order as billed by its
        // sale, and the write-back must land by itself. A restart while the central database is still down must not
        // keep F6 from asking for the order again.
        {.name = u"comanda-central-down"_s,
         .stage = offerComanda,
         .every = often,
         .purchase = u"comanda"_s,
         .outage = Outage::Central},
        {.name = u"presale-central-down"_s,
         .stage = offerPreSale,
         .every = often,
         .purchase = u"presale"_s,
         .outage = Outage::Central},
        {.name = u"comanda-back-office-down"_s,
         .stage = offerComanda,
         .every = often,
         .purchase = u"comanda"_s,
         .outage = Outage::BackOffice},
        {.name = u"sat-presale"_s, .isSat = true, .stage = offerPreSale, .every = often, .purchase = u"presale"_s},
        // After a restart, the next dial-up card sale must not cancel the card of a sale whose document was issued.
        {.name = u"dialup-card"_s,
         .stage = payByDialUpCard,
         .every = often,
         .purchase = u"card"_s,
         .cards = CardRoute::DialUp},
        {.name = u"dialup-two-cards"_s,
         .stage = payByDialUpCard,
         .every = often,
         .purchase = u"two-cards"_s,
         .cards = CardRoute::DialUp},
        {.name = u"dialup-card-lost-answer"_s,
         .beginsAtClosing = true,
         .stage = dialUpCardSaleAnd(authorityFault(Service::Authorisation, Fault::DropAnswer)),
         .every = often,
         .purchase = u"card"_s,
         .cards = CardRoute::DialUp},
        {.name = u"sat-dialup-card"_s,
         .isSat = true,
         .stage = payByDialUpCardInSat,
         .every = often,
         .purchase = u"card"_s,
         .cards = CardRoute::DialUp},
    };
    return all;
}

} // namespace sweep
