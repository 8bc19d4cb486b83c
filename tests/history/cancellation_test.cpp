/*
 * Checks how cancelling a released note moves its row, the stock, the cash and the authority
 * together. The fixture sells one note and notes stock and cash; a test then scripts faults and
 * prompts before the call that meets them. The central rule is the mark of a cancellation asked:
 * it stays on the row while the fate of an event is unknown, and a query or a protocol typed by
 * hand settles it. What the sale booked is given back once, when the cancellation is recorded, and
 * not before.
 */
#include "authorised_sale.h"
#include "data/sale/document_changes.h"
#include "data/sale/document_state.h"
#include "history/cancellation.h"
#include "history/consultation.h"
#include "history/manual_records.h"
#include "issuing/nfce/answer.h"
#include "issuing/nfce/setup.h"
#include "platform/paths.h"
#include "sefaz/component.h"
#include "shop/shop.h"

#include <QDir>
#include <QFileInfo>

namespace {

using authority::Fault;
using authority::NumberState;
using authority::Service;
using data::Venda;
using testing::Not;

/// An authorised sale of one `arroz`, 000123, paid in cash and released.
class Cancelling : public testing::Test, public shop::Shop {
protected:
    history::Historico historico;

    void SetUp() override
    {
        // With this off, a cancellation needs only the question and the reason scripted. The tests
        // that press F9 after restart() turn it off again.
        g.config.SenhaCancelamentoVenda = false;
        sellAuthorised(*this, 123);
        // Empties what the sale itself printed, so that a later takePrinted() holds only what the
        // cancellation prints.
        takePrinted();
        // Taken after the release, so both figures already include the sale: giving it back must
        // raise the stock by 1 and lower the cash by what was paid.
        cash = g.DMXML.moveCash();
        stock = stockOfArroz();
    }

    // Reads the stored row anew on each call, so a check after a cancellation sees what was
    // written; value() throws if there is no such sale.
    Venda row() { return g.DM.read().find(VEN_NUMERO == u"000123"_s).value(); }
    Currency stockOfArroz() { return g.DM.read().find(ITR_CODIGO == demo::produto::arroz.code).value()[ITR_SALDO]; }
    NumberState atAuthority() { return authority.stateOf(1, 123); }

    void expectCancelling()
    {
        prompts.expectQuestion(u"A NFC-e número: 000123-001 será Cancelada. Confirma ?"_s, station::Answer::Yes);
        prompts.expectInput(u"WebServices Cancelamento"_s, u"cliente desistiu da compra"_s);
    }

    void expectGivenBackOnce()
    {
        // Giving back twice would show here as stock + 2 and as double the cash taken out. The
        // last check wants the mark of a pending cancellation gone from the row.
        EXPECT_EQ(stockOfArroz(), stock + 1_brl);
        EXPECT_EQ(g.DMXML.moveCash(), cash - row()[VEN_VLR_DINHEIRO]);
        EXPECT_TRUE(row()[VEN_DEVOLUCAO].isEmpty());
    }

    /// The query service answers HTTP 500 until `authority.behave()`.
    void queryDown()
    {
        // `always` keeps the fault up; one set without it is spent on a single request, which is
        // why a retry in the same test can get a real answer.
        authority.misbehave(Service::Query, Fault{.kind = Fault::HttpError}, authority::Authority::always);
    }

    void expectAsSold()
    {
        EXPECT_EQ(stockOfArroz(), stock);
        EXPECT_EQ(g.DMXML.moveCash(), cash);
    }

    /// A first F9 whose event the authority registers and whose answer is lost, the query down.
    void cancelWithTheAnswerLost()
    {
        // The authority registers the event, but neither its answer nor a query can tell the
        // station so: the note is cancelled there and only marked as asked here. queryDown() must
        // come first, or the query would record the cancellation at once.
        authority.misbehave(Service::Event, Fault{.kind = Fault::DropAnswer});
        expectCancelling();
        prompts.expectPlainMessage(u""_s);
        prompts.expectMessage(u"Falha durante a tentativa de Cancelamento."_s);
        EXPECT_FALSE(history::CancelarNFCe(g, historico, row()));
        ASSERT_EQ(atAuthority(), NumberState::Cancelled);
        ASSERT_EQ(data::documentState(row()), data::DocumentState::CancellationAsked);
    }

    Currency cash, stock;
};

// Expected when the event is refused because the authority has a cancellation already and the
// query that should confirm it fails.
const QString registeredBefore = u"Falha durante a tentativa de Cancelamento.\r\nA SEFAZ já tem um cancelamento "
                                 "registrado para a NFC-e 000123-001, mas não respondeu à consulta. Repita a Consulta "
                                 "ou o Cancelamento (F9) para concluí-lo."_s;

TEST_F(Cancelling, RecordsTheEventAndGivesBackWhatTheSaleBooked)
{
    expectCancelling();
    prompts.expectPlainMessage(u"NFC-e Cancelada com Sucesso. Protocolo do Cancelamento: "_s);
    const std::optional<Venda> recorded = history::CancelarNFCe(g, historico, row());
    ASSERT_TRUE(recorded);
    EXPECT_EQ(atAuthority(), NumberState::Cancelled);
    EXPECT_EQ(data::documentState(row()), data::DocumentState::Cancelled);
    // 135 comes from the event's own answer; a cancellation learnt from a query is stored with 101
    // instead.
    EXPECT_EQ(row()[VEN_STATUS_NFCE], u"135"_s);
    EXPECT_FALSE(row()[VEN_NR_PROTOCOLO].isEmpty()) << "the authorisation stays";
    EXPECT_TRUE(row()[VEN_XML_CANCELADO].contains("procEventoNFe"));
    EXPECT_EQ(row()[VEN_MOTIVO_CANCELAMENTO], u"cliente desistiu da compra"_s);
    EXPECT_EQ(g.JustificativaNFCe, u"cliente desistiu da compra"_s);
    expectGivenBackOnce();
    EXPECT_TRUE(takePrinted().contains(u"** NFC-e 000123-001 CANCELADA **"_s));
    const QFileInfo received(platform::mapPath(row()[VEN_CAMINHO_XML_RECEBIDO]));
    // The pattern matches the copy, named as the received file with `-` and more after it, and not
    // the file itself.
    EXPECT_EQ(received.dir().entryList({received.fileName() + u"-*"_s}).size(), 1)
        << "the received XML is copied as it stood";

    // A second F9 on the cancelled note ends with the message and an Abort, and must not give
    // stock and cash back again.
    prompts.expectMessage(u"NFC-e já Cancelada."_s);
    EXPECT_THROW(history::CancelarNFCe(g, historico, row()), Abort);
    expectGivenBackOnce();
}

TEST_F(Cancelling, TheReceiptPrintsTheCustomersNameAndTheReasonAsTheyRead)
{
    // Written like printer commands that open the drawer and cut the paper: in typed text they
    // must come out as letters.
    const QString hostile = u"</abre_gaveta></corte>"_s;
    data::changeStored(g.DM, row(), [&](Venda& sold) { sold.set(VEN_NOME_CLIENTE, hostile); });
    prompts.expectQuestion(u"A NFC-e número: 000123-001 será Cancelada. Confirma ?"_s, station::Answer::Yes);
    prompts.expectInput(u"WebServices Cancelamento"_s, hostile + u" desistiu da compra"_s);
    prompts.expectPlainMessage(u"NFC-e Cancelada com Sucesso."_s);
    ASSERT_TRUE(history::CancelarNFCe(g, historico, row()));

    const QString printed = takePrinted();
    EXPECT_THAT(printed, Has(u"Cliente.........: "_s + hostile.toUpper()));
    // The reason is cut to 30 characters: the tags take 22, which leaves 8 for ` DESISTI`, and the
    // rest is dropped.
    EXPECT_THAT(printed, Has(u"Motivo..........: "_s + hostile.toUpper() + u" DESISTI\n"_s));
    EXPECT_THAT(printed, Not(Has(u"[drawer"_s)));
    // The one cut is the receipt's own; a second would mean that the tag in the text was obeyed.
    EXPECT_EQ(printed.count(u"cut]"_s), 1) << printed;
}

TEST_F(Cancelling, ANoteCancelledSinceItWasListedIsRefusedAndNothingIsSentOrWritten)
{
    // `listed` stays as it was read, still authorised, while the stored row is cancelled behind
    // it. cancelWithEvent() has to judge by the stored row.
    const Venda listed = row();
    data::changeStored(g.DM, listed,
                       [](Venda& other) { data::changes::cancelled(other, u"135270000000077"_s, 135, {}); });
    const Venda cancelled = row();
    prompts.expectMessage(u"NFC-e já Cancelada."_s);
    EXPECT_THROW(history::cancelWithEvent(g, historico, listed, u"cliente desistiu da compra"_s), Abort);
    // In a batch the refusal is thrown as data::StateRefusal with no message scripted, where a
    // single cancellation shows the message and aborts.
    historico.lote = true;
    EXPECT_THROW(history::cancelWithEvent(g, historico, listed, u"cliente desistiu da compra"_s), data::StateRefusal);
    EXPECT_EQ(row(), cancelled);
    EXPECT_TRUE(authority.requests(Service::Event).empty());
    expectAsSold();
}

TEST_F(Cancelling, AStationThatTheShopDoesNotKnowCancelsNothing)
{
    // With no record left under this machine's code, the cancellation stops before an event is
    // sent and the note remains authorised.
    change<data::ImpFiscal>({}, {IMP_CODIGO.to(u"OUTRA MAQUINA"_s)});
    prompts.expectMessage(u"não Cadastrado para essa máquina"_s);
    EXPECT_THROW(history::CancelarNFCe(g, historico, row()), Abort);
    EXPECT_TRUE(authority.requests(Service::Event).empty());
    EXPECT_EQ(data::documentState(row()), data::DocumentState::Authorised);
}

TEST_F(Cancelling, ALateCancellationCountsAndItsQueryTellsItApart)
{
    // Deny makes the authority register the event with status 155 instead of 135. It is still a
    // cancellation, so what the sale booked is given back.
    authority.misbehave(Service::Event, Fault{.kind = Fault::Deny});
    expectCancelling();
    prompts.expectPlainMessage(u"Status: 155"_s);
    ASSERT_TRUE(history::CancelarNFCe(g, historico, row()));
    EXPECT_EQ(row()[VEN_STATUS_NFCE], u"155"_s);
    expectGivenBackOnce();

    issuing::ConfiguraNFCe(g);
    const issuing::Answer query = issuing::queryDocument(g.NFe, row()[VEN_A05_ID]);
    EXPECT_EQ(query.outcome, issuing::Outcome::Cancelled);
    // A query answers 151 for this note, where one cancelled in time answers 101; both must be
    // read as cancelled.
    EXPECT_EQ(query.cStat, 151);
}

TEST_F(Cancelling, ARefusedEventLeavesTheSaleAsItWas)
{
    // Past the authority's half hour for a cancellation.
    advance(std::chrono::minutes(31));
    expectCancelling();
    prompts.expectPlainMessage(u"Motivo: 501-Rejeição: Prazo de cancelamento superior ao previsto na Legislação"_s);
    prompts.expectMessage(u"Falha durante a tentativa de Cancelamento."_s);
    EXPECT_FALSE(history::CancelarNFCe(g, historico, row()));
    EXPECT_EQ(atAuthority(), NumberState::Authorised);
    // The refusal is definite and the query still finds the note authorised, so no mark stays
    // behind.
    EXPECT_EQ(data::documentState(row()), data::DocumentState::Authorised);
    EXPECT_EQ(stockOfArroz(), stock);
    EXPECT_EQ(g.DMXML.moveCash(), cash);
}

TEST_F(Cancelling, AnEventWhoseAnswerWasLostIsFoundByTheQuery)
{
    // Only the event's answer is lost. The query that follows is answered, so the same F9 still
    // ends in success.
    authority.misbehave(Service::Event, Fault{.kind = Fault::DropAnswer});
    expectCancelling();
    prompts.expectPlainMessage(u"NFC-e Cancelada com Sucesso. Protocolo do Cancelamento: "_s);
    const std::optional<Venda> recorded = history::CancelarNFCe(g, historico, row());
    ASSERT_TRUE(recorded);
    EXPECT_EQ(atAuthority(), NumberState::Cancelled);
    EXPECT_EQ(data::documentState(row()), data::DocumentState::Cancelled);
    EXPECT_EQ(row()[VEN_STATUS_NFCE], u"101"_s) << "the query's own status";
    expectGivenBackOnce();
}

TEST_F(Cancelling, ACancellationAskedBeforeACrashIsRecordedByTheNextF9)
{
    authority.misbehave(Service::Event, Fault{.kind = Fault::DropAnswer});
    // With the query's answer lost too, the first F9 can't know the outcome: it leaves the mark
    // and gives nothing back yet.
    authority.misbehave(Service::Query, Fault{.kind = Fault::DropAnswer});
    expectCancelling();
    prompts.expectPlainMessage(u""_s);
    prompts.expectMessage(u"Falha durante a tentativa de Cancelamento."_s);
    EXPECT_FALSE(history::CancelarNFCe(g, historico, row()));
    EXPECT_EQ(atAuthority(), NumberState::Cancelled);
    EXPECT_EQ(data::documentState(row()), data::DocumentState::CancellationAsked);
    EXPECT_EQ(stockOfArroz(), stock);

    restart();
    g.config.SenhaCancelamentoVenda = false;
    // No question and no reason are scripted: the mark makes F9 ask the authority first, and the
    // answer completes the cancellation without a new event.
    prompts.expectPlainMessage(u"NFC-e Cancelada com Sucesso. Protocolo do Cancelamento: "_s);
    const std::optional<Venda> recorded = history::CancelarNFCe(g, historico, row());
    ASSERT_TRUE(recorded);
    EXPECT_EQ(data::documentState(row()), data::DocumentState::Cancelled);
    EXPECT_EQ(authority.requests(Service::Event).size(), 1U) << "no second event";
    expectGivenBackOnce();
}

TEST_F(Cancelling, ARetrysDuplicateEventKeepsTheCancellationUntilAQueryRecordsIt)
{
    queryDown();
    cancelWithTheAnswerLost();

    // The query still fails, so this F9 asks again and sends a second event, which the authority
    // refuses as a duplicate of the first. That is no reason to withdraw the mark.
    expectCancelling();
    prompts.expectPlainMessage(u"Motivo: 573-Rejeição: Duplicidade de Evento"_s);
    prompts.expectMessage(registeredBefore);
    EXPECT_FALSE(history::CancelarNFCe(g, historico, row()));
    EXPECT_EQ(authority.requests(Service::Event).back().cStat, 573);
    EXPECT_EQ(data::documentState(row()), data::DocumentState::CancellationAsked);
    expectAsSold();

    restart();
    authority.behave();
    prompts.expectPlainMessage(u"NFC-e cancelada, protocolo: "_s);
    // A consultation settles the mark as well as F9 does: it stores the authority's protocol,
    // gives back what the sale booked and prints the receipt.
    history::ConsultarNFCe(g, historico, row());
    EXPECT_EQ(data::documentState(row()), data::DocumentState::Cancelled);
    EXPECT_EQ(row()[VEN_STATUS_NFCE], u"101"_s);
    EXPECT_EQ(row()[VEN_A06_CHCANC], authority.documents().at(0).cancellationProtocol);
    expectGivenBackOnce();
    EXPECT_TRUE(takePrinted().contains(u"** NFC-e 000123-001 CANCELADA **"_s));

    // Asked again, the consultation only reports: the row is cancelled already, so nothing is
    // booked or printed twice.
    prompts.expectPlainMessage(u"NFC-e cancelada, protocolo: "_s);
    history::ConsultarNFCe(g, historico, row());
    expectGivenBackOnce();
    EXPECT_TRUE(takePrinted().isEmpty());
}

TEST_F(Cancelling, AnEventRefusedAsCancelledAlreadyKeepsTheMarkUntilAQueryTellsOtherwise)
{
    const QString noMessage = u"Operation aborted"_s;
    // No case registers the event. When the query answers, it finds the note authorised and the
    // mark goes, whatever the event said. With the query down the event decides: 573, 218 and 580
    // are taken as a cancellation that exists already, so the mark stays; 501 is a plain refusal,
    // so it goes; an HTTP error tells nothing, so it stays.
    const struct {
        Fault event;
        bool isQueryDown;
        data::DocumentState left;
        QString reason, failure;
    } cases[] = {
        {{.kind = Fault::Refuse, .cStat = 573},
         true,
         data::DocumentState::CancellationAsked,
         u"Motivo: 573-"_s,
         registeredBefore},
        {{.kind = Fault::Refuse, .cStat = 218},
         true,
         data::DocumentState::CancellationAsked,
         u"Motivo: 218-"_s,
         registeredBefore},
        {{.kind = Fault::Refuse, .cStat = 580},
         true,
         data::DocumentState::CancellationAsked,
         u"Motivo: 580-"_s,
         registeredBefore},
        {{.kind = Fault::Refuse, .cStat = 501}, true, data::DocumentState::Authorised, u"Motivo: 501-"_s, noMessage},
        {{.kind = Fault::HttpError}, true, data::DocumentState::CancellationAsked, u""_s, noMessage},
        {{.kind = Fault::Refuse, .cStat = 573}, false, data::DocumentState::Authorised, u"Motivo: 573-"_s, noMessage},
        {{.kind = Fault::Refuse, .cStat = 218}, false, data::DocumentState::Authorised, u"Motivo: 218-"_s, noMessage},
        {{.kind = Fault::Refuse, .cStat = 580}, false, data::DocumentState::Authorised, u"Motivo: 580-"_s, noMessage},
        {{.kind = Fault::Refuse, .cStat = 501}, false, data::DocumentState::Authorised, u"Motivo: 501-"_s, noMessage},
        {{.kind = Fault::HttpError}, false, data::DocumentState::Authorised, u""_s, noMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event.cStat);
        SCOPED_TRACE(c.isQueryDown);
        // Ends the lasting query fault that the case before may have set.
        authority.behave();
        // Clears the mark that a case may have left; with it the next one would be a retry, which
        // follows other rules.
        g.DM.write([](data::Transaction& t) { t.update(VEN_NUMERO == u"000123"_s, {VEN_DEVOLUCAO.to(QString())}); });
        authority.misbehave(Service::Event, c.event);
        if (c.isQueryDown)
            queryDown();
        expectCancelling();
        prompts.expectPlainMessage(c.reason);
        prompts.expectMessage(c.failure);
        EXPECT_FALSE(history::CancelarNFCe(g, historico, row()));
        prompts.verify();
        EXPECT_EQ(data::documentState(row()), c.left);
        EXPECT_EQ(atAuthority(), NumberState::Authorised);
        expectAsSold();
    }
}

TEST_F(Cancelling, ARetryWhoseQueryFailedKeepsTheMarkWhateverItsEventsAnswer)
{
    queryDown();
    cancelWithTheAnswerLost();

    // On an unmarked note a 501 with the query down withdraws the mark. Here the mark comes from
    // an earlier event of unknown fate, and the refusal of the second says nothing about the
    // first.
    authority.misbehave(Service::Event, Fault{.kind = Fault::Refuse, .cStat = 501});
    expectCancelling();
    prompts.expectPlainMessage(u"Motivo: 501-"_s);
    prompts.expectMessage(u"Falha durante a tentativa de Cancelamento."_s);
    EXPECT_FALSE(history::CancelarNFCe(g, historico, row()));
    EXPECT_EQ(data::documentState(row()), data::DocumentState::CancellationAsked);
    expectAsSold();

    restart();
    g.config.SenhaCancelamentoVenda = false;
    authority.behave();
    prompts.expectPlainMessage(u"NFC-e Cancelada com Sucesso. Protocolo do Cancelamento: "_s);
    ASSERT_TRUE(history::CancelarNFCe(g, historico, row()));
    EXPECT_EQ(data::documentState(row()), data::DocumentState::Cancelled);
    EXPECT_EQ(row()[VEN_STATUS_NFCE], u"101"_s);
    // The lost event and the refused one; the last F9 sent none, since its query found the note
    // cancelled.
    EXPECT_EQ(authority.requests(Service::Event).size(), 2U);
    expectGivenBackOnce();
    EXPECT_TRUE(takePrinted().contains(u"** NFC-e 000123-001 CANCELADA **"_s));
}

TEST_F(Cancelling, ACancellationAskedAndThenTypedByHandGivesBackWhatTheSaleBookedOnce)
{
    queryDown();
    cancelWithTheAnswerLost();

    // The manager reads the protocol on the authority's portal.
    prompts.expectQuestion(u"A NFC-e número: 000123-001 será Cancelada no ZOZ. Confirma ?"_s, station::Answer::Yes);
    prompts.expectInput(u"Justificativa"_s, u"cancelada no portal da sefaz"_s);
    prompts.expectInput(u"Informe o Protocolo de Cancelamento retornado pela SEFAZ"_s, u"135270000000777"_s);
    prompts.expectPlainMessage(u"Falha: "_s);
    prompts.expectPlainMessage(u"NFC-e Cancelada no ZOZ com Sucesso. Protocolo do Cancelamento: 135270000000777"_s);
    // The typed protocol settles the mark while the query is still down, so stock and cash are
    // given back here, without an answer from the authority.
    history::InformarProtocoloCancelamento(g, historico, row());
    EXPECT_EQ(data::documentState(row()), data::DocumentState::Cancelled);
    EXPECT_EQ(row()[VEN_A06_CHCANC], u"135270000000777"_s);
    expectGivenBackOnce();

    restart();
    g.config.SenhaCancelamentoVenda = false;
    authority.behave();
    // The authority answers again and holds the note cancelled, but F9 stops at the stored state,
    // so nothing is given back a second time.
    prompts.expectMessage(u"NFC-e já Cancelada."_s);
    EXPECT_THROW(history::CancelarNFCe(g, historico, row()), Abort);
    expectGivenBackOnce();
}

TEST_F(Cancelling, AQueryThatFindsTheNoteAuthorisedWithdrawsTheMark)
{
    queryDown();
    // Unlike a dropped answer, this fault keeps the event from being registered: the row is marked
    // while the authority still holds the note authorised.
    authority.misbehave(Service::Event, Fault{.kind = Fault::HttpError});
    expectCancelling();
    prompts.expectPlainMessage(u""_s);
    prompts.expectMessage(u"Falha durante a tentativa de Cancelamento."_s);
    EXPECT_FALSE(history::CancelarNFCe(g, historico, row()));
    ASSERT_EQ(data::documentState(row()), data::DocumentState::CancellationAsked);

    authority.behave();
    prompts.expectPlainMessage(u"NFC-e autorizada, protocolo: "_s);
    history::ConsultarNFCe(g, historico, row());
    // The mark goes, and stock and cash need no correction, since nothing is given back while an
    // event is in doubt.
    EXPECT_EQ(data::documentState(row()), data::DocumentState::Authorised);
    expectAsSold();
}

} // namespace
