#include "sweep/scenarios.h"

#include "demo/stand_ins.h"
#include "station/settings.h"

namespace sweep {
namespace {

using authority::Fault;
using authority::Service;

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

/// A card sale, with that done to the stand-ins too.
std::function<void(demo::StandIns&)> cardSaleAnd(const std::function<void(demo::StandIns&)>& more)
{
    return [=](demo::StandIns& standIns) {
        payByCard(standIns);
        more(standIns);
    };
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
         .stage = authorityFault(Service::Authorisation, Fault::HoldAnswer),
         .every = slow},
        {.name = u"hang"_s,
         .beginsAtClosing = true,
         .stage = authorityFault(Service::Authorisation, Fault::Hang),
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
        // A comanda whose sale the start or the query finds issued is released without being written back to the
        // back office, so that F6 bills it again; in SAT mode too.
        {.name = u"courtesy"_s, .every = often, .isSampled = false, .purchase = u"courtesy"_s},
        {.name = u"sat"_s, .isSat = true},
        {.name = u"sat-pos-card"_s, .isSat = true, .beginsAtClosing = true, .every = often, .purchase = u"pos-card"_s},
        {.name = u"sat-courtesy"_s, .isSat = true, .every = often, .isSampled = false, .purchase = u"courtesy"_s},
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
        {.name = u"history-sat-cancel"_s, .isSat = true, .cancelsInHistory = true},
        {.name = u"history-sat-cancel-silent-after"_s,
         .isSat = true,
         .afterSale = deviceFault(sat_device::Fault::SilentAfterIssuing),
         .every = often,
         .cancelsInHistory = true},
        {.name = u"history-sat-cancel-silent-before"_s,
         .isSat = true,
         .afterSale = deviceFault(sat_device::Fault::SilentBeforeIssuing),
         .asksToRetry = true,
         .every = often,
         .cancelsInHistory = true},
        {.name = u"history-sat-cancel-late"_s,
         .isSat = true,
         .afterSale = deviceFault(sat_device::Fault::AnswersLate),
         .every = slow,
         .cancelsInHistory = true},
        {.name = u"history-cancel"_s, .stage = printTickets, .cancelsInHistory = true, .purchase = u"admission"_s},
        {.name = u"history-cancel-lost-event"_s,
         .stage = printTickets,
         .afterSale = faults({{Service::Event, {Fault::DropAnswer}}}),
         .every = often,
         .cancelsInHistory = true,
         .purchase = u"admission"_s},
        {.name = u"history-cancel-held-event"_s,
         .stage = printTickets,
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
         .stage = printTickets,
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
         .stage = stopAuthority,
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
         .stage = authorityFault(Service::Authorisation, Fault::DropAnswer),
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
         .stage = authorityFault(Service::Authorisation, Fault::DropAnswer),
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
        {.name = u"card"_s, .stage = payByCard},
        {.name = u"card-lost-answer"_s,
         .beginsAtClosing = true,
         .stage = cardSaleAnd(authorityFault(Service::Authorisation, Fault::DropAnswer))},
        {.name = u"sat-card"_s, .isSat = true, .stage = payByCard},
    };
    return all;
}

} // namespace sweep
