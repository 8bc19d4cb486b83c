#include "dialup_station.h"
#include "platform/encoding.h"
#include "platform/files.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

#include <thread>

namespace tef::dialup {
namespace {

using dialup_manager::Answer;

// Tests name files by the Windows paths that the exchange uses; each direct access to the disk has
// to pass through here to land under the test's root.
QString mapped(const QString& path)
{
    return platform::mapPath(path);
}

// One file is spelled in several cases in these tests, as Resp\INTPOS.001 and RESP\IntPos.001, and
// the checks count on the mapping to lead both to it.
bool exists(const QString& path)
{
    return QFileInfo::exists(mapped(path));
}

// Empty lines are dropped, so a size taken from the result counts only lines with text, and the
// closing line break adds none.
QStringList linesOf(const QString& path)
{
    return platform::decode(platform::readFile(mapped(path)), platform::CodePage::Windows1252)
        .split(u"\r\n"_s, Qt::SkipEmptyParts);
}

// Writes what a manager would: Windows-1252 with a line break after the last line too. An empty
// list still gives a file with one line break, not an empty file.
void writeLines(const QString& path, const QStringList& lines)
{
    platform::writeFile(mapped(path),
                        platform::encode(lines.join(u"\r\n"_s) + u"\r\n"_s, platform::CodePage::Windows1252));
}

// The exchange is built on the root, the clock and the host, so it is declared last: members are
// made in this order and destroyed in the reverse one.
struct Dialup : testing::Test {
    support::TemporaryRoot root;
    support::FixedClock clock{DateTime(2026, 12, 28, 10, 20, 30)};
    RecordingHost host;
    // Three seconds for each wait keep the tests short, yet leave a manager that answers at once
    // ample time. Tests of a late answer use delays above this limit.
    TrocaArquivos troca{host, {.intervaloSegundos = 3, .limiteRespostaSegundos = 3, .viasComprovante = 2}, clock};

    void card(int manager, const QString& document = u"123"_s, const QString& value = u"1000"_s)
    {
        // Opens a new operation on the exchange; the request itself goes out with the call that
        // the test makes next.
        troca.novoPedido(manager, {.documento = document, .valor = value, .moeda = u"0"_s});
    }

    /// TEF_DIAL takes a card and answers it only after the exchange has given up waiting; back once it has.
    void chargeTefDialLate(const Managers& managers)
    {
        // 4500 ms lies beyond the three-second limit, so the sale returns false while its request
        // still counts as awaited.
        managers[TefDial].script({{.answerDelayMs = 4500}});
        card(TefDial);
        EXPECT_FALSE(troca.TEFVendaCartao());
        EXPECT_TRUE(troca.aguardaResposta(TefDial));
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The manager writes from its own process, so its file is polled for, with ten seconds as
        // the bound. Returning earlier would let a test run before the late answer exists.
        while (!exists(u"C:\\TEF_DIAL\\RESP\\IntPos.001"_s) && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
};

// One counter serves all managers. A card request is preceded by an activation, ATV, and both take
// a number, except with HIPERTEF, which repeats the last one given.
TEST_F(Dialup, RequestsCarryTheCounterAndTheMarkersOfTheirManager)
{
    Managers managers;
    card(TefDisc);
    ASSERT_TRUE(troca.TEFPedidoAutorizacaoCartao());
    const auto disc = managers[TefDisc].requests();
    ASSERT_EQ(disc.size(), 2u);
    EXPECT_EQ(disc[0].operation, u"ATV");
    EXPECT_EQ(disc[0].identification, u"1");
    EXPECT_EQ(disc[1].identification, u"2");
    const QStringList crt = disc[1].lines;
    // The manager's marker must come directly after the currency line, so its place is checked and
    // not just its presence.
    const qsizetype currency = crt.indexOf(u"004-000 = 0"_s);
    ASSERT_GE(currency, 0) << crt.join(u'|');
    EXPECT_EQ(crt.value(currency + 1), u"777-777 = TESTE TECBAN");
    EXPECT_EQ(crt.last(), u"999-999 = 0");

    // HIPERTEF repeats the last identification; a blank document is left out.
    card(HiperTef, u"  "_s);
    ASSERT_TRUE(troca.TEFPedidoAutorizacaoCartao());
    const auto hiper = managers[HiperTef].requests();
    ASSERT_EQ(hiper.size(), 2u);
    // TEF_DISC used 1 and 2, and HIPERTEF takes no new number, so both of its requests carry 2.
    EXPECT_EQ(hiper[0].identification, u"2");
    EXPECT_EQ(hiper[1].identification, u"2");
    EXPECT_THAT(hiper[1].lines, testing::Contains(u"777-777 = TESTE HIPERCARD"_s));
    for (const QString& line : hiper[1].lines)
        EXPECT_FALSE(line.startsWith(u"002-000")) << line;

    // HIPERTEF repeats the last identification of any manager's, not its own.
    card(TefDial);
    ASSERT_TRUE(troca.TEFPedidoAutorizacaoCartao());
    const QString last = managers[TefDial].requests().back().identification;
    // HIPERTEF left the counter at 2, so TEF_DIAL's activation took 3 and its card request 4,
    // which HIPERTEF then repeats.
    EXPECT_EQ(last, u"4");
    card(HiperTef);
    ASSERT_TRUE(troca.TEFPedidoAutorizacaoCartao());
    EXPECT_EQ(managers[HiperTef].requests().back().identification, last);

    // A new counter starts again at 1.
    platform::removeFile(TrocaArquivos::arquivoTrabalho(u"TEFParam.dat"_s));
    troca.novoPedido(TefDial);
    ASSERT_TRUE(troca.TEFAtivaGerenciador());
    EXPECT_EQ(managers[TefDial].requests().back().identification, u"1");
    // The counter file is made again by the first request that needs it, and stays at four bytes.
    EXPECT_EQ(QFileInfo(TrocaArquivos::arquivoTrabalho(u"TEFParam.dat"_s)).size(), 4);
}

TEST_F(Dialup, StatusAndAnswerAreCheckedAgainstTheRequest)
{
    Managers managers;
    const auto& dial = managers[TefDial];
    // For each answer: whether the operation succeeds, whether the answer file stays on disk, and
    // whether the request still counts as awaited. Only a reply that belongs to something else
    // leaves it awaited; a refusal or an approval without voucher lines settles it.
    const struct {
        const char* name;
        Answer answer;
        bool approved, answerKept, mismatch;
    } cases[] = {
        // The manager took the card request: its answer is left to the next press.
        {"status of another operation", {.statusOperation = u"ADM"_s}, false, true, true},
        {"approved without voucher lines", {.voucherLines = 0}, false, false, false},
        {"refused", {.status = u"5"_s}, false, false, false},
        {"P1", {.status = u"P1"_s}, true, true, false},
        {"another identification", {.otherIdentification = true}, false, false, true},
        {"approved", {}, true, true, false},
    };
    for (const auto& c : cases) {
        // An approved case leaves its answer in place, because nothing here confirms it; without
        // this the next case would find the old file.
        platform::removeFile(mapped(u"C:\\TEF_DIAL\\Resp\\INTPOS.001"_s));
        dial.script({c.answer});
        card(TefDial);
        EXPECT_EQ(troca.TEFGravaOperacao(u"CRT"_s), c.approved) << c.name;
        // The status file is used up whatever it said, or the next request could take it for its
        // own.
        EXPECT_FALSE(exists(u"C:\\TEF_DIAL\\RESP\\IntPos.Sts"_s)) << c.name;
        // The answer of a failed status is never read, so the manager's stays where it wrote it.
        if (c.answer.statusOperation.isEmpty()) {
            EXPECT_EQ(exists(u"C:\\TEF_DIAL\\RESP\\IntPos.001"_s), c.answerKept) << c.name;
        }
        EXPECT_EQ(troca.aguardaResposta(TefDial), c.mismatch) << c.name;
    }
    // These texts come from the last case, the plain approval, so that case must stay at the end
    // of the table.
    EXPECT_EQ(troca.resposta().textoOperador, u"TRANSACAO APROVADA");
    EXPECT_FALSE(host.shown.empty());

    // No status within the interval.
    dial.script({{.noStatus = true}});
    card(TefDial);
    // Silence is no refusal: the manager took the request and may still charge the card, so the
    // answer remains awaited.
    EXPECT_FALSE(troca.TEFGravaOperacao(u"CRT"_s));
    EXPECT_FALSE(exists(u"C:\\TEF_DIAL\\RESP\\IntPos.Sts"_s));
    EXPECT_TRUE(troca.aguardaResposta(TefDial));
}

TEST_F(Dialup, ACardRequestThatAnEndedExchangeLeftIsUndoneBeforeTheNextRequestReachesItsManager)
{
    Managers managers;
    const auto& dial = managers[TefDial];
    // The manager takes the card and answers only after the exchange gave up on its status; that exchange then
    // ends, as a killed station's or a closing's that was left, and the next one has only our records.
    dial.script({{.statusDelayMs = 4500, .answerDelayMs = 2000}, {}});
    card(TefDial);
    EXPECT_FALSE(troca.TEFVendaCartao());
    // A fresh exchange knows the first card only from the record on disk. Its limit of 20 seconds
    // has to outlast the rest of the delayed status and the two seconds before the answer.
    TrocaArquivos next{host, {.intervaloSegundos = 3, .limiteRespostaSegundos = 20, .viasComprovante = 2}, clock};
    // The late answer has not arrived yet, so there is nothing to settle, but the record of the
    // request must survive this look.
    EXPECT_FALSE(next.TEFVerificaOperacaoPendente().has_value());

    next.novoPedido(TefDial, {.documento = u"124"_s, .valor = u"2000"_s, .moeda = u"0"_s});
    // This one press first waits for the answer to document 123 and undoes it, and only then sends
    // document 124; the ledger shows the two in that order.
    EXPECT_TRUE(next.TEFVendaCartao());
    EXPECT_TRUE(next.TEFFechaOperacao());
    const auto ledger = dial.ledger();
    ASSERT_EQ(ledger.size(), 2u);
    EXPECT_EQ(ledger[0].document, u"123");
    EXPECT_EQ(ledger[0].state, u"desfeita");
    EXPECT_EQ(ledger[1].value, u"2000");
    EXPECT_EQ(ledger[1].state, u"confirmada");
    EXPECT_EQ(ledger[1].confirmations, 1);
    EXPECT_THAT(host.messages.join(u'|'), Has(u"Última transação TEF foi cancelada."_s));
    // Once the second sale is confirmed no request is outstanding, so nothing holds up the card
    // after it.
    EXPECT_FALSE(TrocaArquivos::pedidoRegistrado(TefDial).has_value());
}

TEST_F(Dialup, AnEarlierRequestsAnswerWhoseUndoingIsNotTakenIsToldAndStillHoldsTheManager)
{
    Managers managers;
    const auto& dial = managers[TefDial];
    chargeTefDialLate(managers);
    // The manager stops before the next exchange can undo that answer.
    dial.stop();
    host.messages.clear();
    TrocaArquivos next{host, {.intervaloSegundos = 3, .limiteRespostaSegundos = 20, .viasComprovante = 2}, clock};
    next.novoPedido(TefDial, {.documento = u"124"_s, .valor = u"2000"_s, .moeda = u"0"_s});
    // The undoing cannot be delivered to a stopped manager, so the new card must not go out
    // either; otherwise the customer could be charged for both.
    EXPECT_FALSE(next.TEFVendaCartao());
    // Nothing is told cancelled that was not.
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_THAT(host.messages[0], Has(u"O Gerenciador TEF_DIAL não respondeu a tempo."_s));
    // The record and the answer file both stay, since a later attempt at undoing the card needs
    // them. The ledger still shows it approved, which is why a message of cancellation would be
    // untrue.
    EXPECT_TRUE(TrocaArquivos::pedidoRegistrado(TefDial).has_value());
    EXPECT_TRUE(exists(u"C:\\TEF_DIAL\\RESP\\IntPos.001"_s));
    ASSERT_EQ(dial.ledger().size(), 1u);
    EXPECT_EQ(dial.ledger()[0].state, u"aprovada");
}

TEST_F(Dialup, ARecordedCardRequestThatNeverReachedItsManagerHoldsNothingUp)
{
    Managers managers;
    // A kill after our record of the request and before the request was moved into place.
    TrocaArquivos::registraPedido(TefDial, 7);
    // Request 7 is on record but stands only under its temporary name. No manager will answer it,
    // so waiting for it would hold up the next card for nothing.
    writeLines(u"C:\\TEF_DIAL\\REQ\\IntPos.tmp"_s, {u"000-000 = CRT"_s, u"001-000 = 7"_s, u"999-999 = 0"_s});
    card(TefDial);
    EXPECT_TRUE(troca.TEFVendaCartao());
    EXPECT_TRUE(troca.TEFFechaOperacao());
    EXPECT_THAT(host.messages, testing::IsEmpty());
    // A single entry shows that the leftover was neither charged nor sent along with the new card.
    ASSERT_EQ(managers[TefDial].ledger().size(), 1u);
    EXPECT_EQ(managers[TefDial].ledger()[0].state, u"confirmada");
    EXPECT_FALSE(TrocaArquivos::pedidoRegistrado(TefDial).has_value());
}

TEST_F(Dialup, ACancellationOrAnEmptyAnswerLeavesNothingForTheNextCardToWaitFor)
{
    Managers managers;
    const auto& dial = managers[TefDial];
    card(TefDial);
    ASSERT_TRUE(troca.TEFVendaCartao());
    ASSERT_TRUE(troca.TEFFechaOperacao());
    // A cancellation whose answer never comes.
    dial.script({{.noAnswer = true}, {.noAnswer = true}, {}});
    EXPECT_FALSE(troca.TEFCancelaCartao({TefDial, dial.ledger()[0].nsu, u"REDECARD"_s, u"123"_s, u"1000"_s, true},
                                        u"28122026"_s, u"102030"_s));
    EXPECT_THAT(host.messages.join(u'|'), Has(u"não respondeu a tempo"_s));
    // Unlike a card request, a cancellation that gets no answer is not awaited, so it cannot block
    // the next sale.
    EXPECT_FALSE(troca.aguardaResposta(TefDial));
    // A card answered by an empty file, which the manager leaves for a moment after its status.
    std::thread manager([] {
        // One second places the empty file after the status and well inside the three-second wait
        // for the answer.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        platform::writeFile(mapped(u"C:\\TEF_DIAL\\Resp\\INTPOS.001"_s), {});
    });
    card(TefDial);
    EXPECT_FALSE(troca.TEFVendaCartao());
    // The thread must be joined before the test leaves this scope: a std::thread destroyed while
    // still joinable ends the whole program. For that reason only an EXPECT, which does not
    // return, stands between its start and this line.
    manager.join();
    EXPECT_FALSE(TrocaArquivos::pedidoRegistrado(TefDial).has_value());
    // The next press sends a card request of its own, at once.
    host.messages.clear();
    card(TefDial);
    EXPECT_TRUE(troca.TEFVendaCartao());
    EXPECT_TRUE(troca.TEFFechaOperacao());
    EXPECT_THAT(host.messages, testing::IsEmpty());
    EXPECT_EQ(dial.ledger().back().state, u"confirmada");
    // The last request is the confirmation of a card that this press sent itself, not the remains
    // of the two operations before.
    EXPECT_EQ(dial.requests().back().operation, u"CNF");
}

TEST_F(Dialup, ALateAnswerIsTakenByTheNextPressWithoutANewRequest)
{
    Managers managers;
    const auto& dial = managers[TefDial];
    chargeTefDialLate(managers);
    EXPECT_THAT(host.messages.join(u'|'), Has(u"não respondeu a tempo"_s));
    // The count before the next TEF_DIAL press; if it is the same afterwards, no second charge was
    // sent.
    const size_t requests = dial.requests().size();

    // Another manager's key is not held up by it, nor does it confirm that answer once it has come.
    card(HiperTef);
    EXPECT_TRUE(troca.TEFVendaCartao());
    EXPECT_THAT(linesOf(u"C:\\RazuZADE\\TEF.Imp"_s), testing::Contains(u"HIPERCARD CRT"_s));
    EXPECT_TRUE(troca.TEFFechaOperacao());
    // Confirming HIPERTEF's card settles that card alone. TEF_DIAL's late approval must stay
    // "aprovada", since nobody has accepted it yet.
    EXPECT_EQ(managers[HiperTef].ledger().back().state, u"confirmada");
    EXPECT_EQ(dial.ledger().back().state, u"aprovada");

    card(TefDial);
    EXPECT_TRUE(troca.TEFVendaCartao());
    // The press takes the answer already waiting in the folder. A new request here would charge
    // the customer a second time.
    EXPECT_EQ(dial.requests().size(), requests);
    EXPECT_FALSE(troca.aguardaResposta(TefDial));
    EXPECT_EQ(troca.resposta().status, u"0");
    EXPECT_TRUE(exists(u"C:\\RazuZADE\\TEF.Imp"_s));
}

TEST_F(Dialup, AHeldCardIsConfirmedThroughItsManagerOnceItsAnswerIsGone)
{
    Managers managers;
    const auto& dial = managers[TefDial];
    chargeTefDialLate(managers);
    card(HiperTef);
    ASSERT_TRUE(troca.TEFVendaCartao());
    // Kept before the answer file is removed, to be compared with what the confirmation sends.
    const QString nsu = troca.resposta().nsu;
    // A hostile manager takes its approved answer away before the CNF.
    platform::removeFile(mapped(u"C:\\HIPERTEF\\Resp\\INTPOS.001"_s));

    // With its file gone, the confirmation must be built from the card that the exchange holds in
    // memory. Falling back on a file search would find TEF_DIAL's answer and confirm the wrong
    // card.
    EXPECT_TRUE(troca.TEFFechaOperacao());
    EXPECT_EQ(managers[HiperTef].requests().back().operation, u"CNF");
    EXPECT_THAT(managers[HiperTef].requests().back().lines, testing::Contains(u"012-000 = "_s + nsu));
    EXPECT_EQ(managers[HiperTef].ledger().back().state, u"confirmada");
    // TEF_DIAL's last request is still its card request, so it was sent neither a confirmation nor
    // an undoing.
    EXPECT_EQ(dial.requests().back().operation, u"CRT");
    EXPECT_EQ(dial.ledger().back().state, u"aprovada");
    EXPECT_TRUE(exists(u"C:\\TEF_DIAL\\RESP\\IntPos.001"_s));
    // The exchange lets go of the card once it is confirmed, so a later call cannot confirm it
    // again.
    EXPECT_FALSE(troca.retido());
}

TEST_F(Dialup, ARequestThatTheManagerNeverTookIsWithdrawn)
{
    Managers managers;
    const auto& dial = managers[TefDial];
    dial.stop();
    card(TefDial);
    EXPECT_FALSE(troca.TEFGravaOperacao(u"CRT"_s));
    // No manager took the request, so no answer can come. This differs from a running manager that
    // gives no status, whose request stays awaited.
    EXPECT_FALSE(troca.aguardaResposta(TefDial));
    // Left in the folder, the request would be charged as soon as the manager came back, with
    // nobody at the till expecting it.
    EXPECT_FALSE(exists(u"C:\\TEF_DIAL\\REQ\\IntPos.001"_s));
    EXPECT_THAT(host.messages, testing::IsEmpty());

    // Back up, the manager charges only the next press's card, which it takes at once.
    dial.start();
    card(TefDial);
    EXPECT_TRUE(troca.TEFVendaCartao());
    // One entry only: the withdrawn request was never charged after the restart.
    ASSERT_EQ(dial.ledger().size(), 1u);
    EXPECT_EQ(dial.ledger()[0].state, u"aprovada");
}

TEST_F(Dialup, AnAnswerToAnotherRequestIsUndoneAndThisOnesAwaited)
{
    Managers managers;
    const auto& dial = managers[TefDial];
    dial.script({{.otherIdentification = true}});
    card(TefDial);
    // The approval that came bears another identification. It is undone so that no charge is left
    // open, but it says nothing about this request, which therefore remains awaited.
    EXPECT_FALSE(troca.TEFVendaCartao());
    EXPECT_TRUE(troca.aguardaResposta(TefDial));
    ASSERT_EQ(dial.ledger().size(), 1u);
    EXPECT_EQ(dial.ledger()[0].state, u"desfeita");
    EXPECT_EQ(dial.requests().back().operation, u"NCN");
    EXPECT_FALSE(exists(u"C:\\TEF_DIAL\\RESP\\IntPos.001"_s));

    // The next press sends nothing: it waits for its own request's answer.
    const size_t requests = dial.requests().size();
    card(TefDial);
    EXPECT_FALSE(troca.TEFVendaCartao());
    // The number of requests does not change: the press waits out its limit for the first
    // request's answer and returns false again.
    EXPECT_EQ(dial.requests().size(), requests);
    EXPECT_TRUE(troca.aguardaResposta(TefDial));
}

TEST_F(Dialup, ACardAnswerCutBeforeItsNsuIsUndone)
{
    Managers managers;
    const auto& dial = managers[TefDial];
    dial.script({{.cut = true}});
    card(TefDial);
    // Without an NSU the card cannot be treated as approved, though the manager has it in its
    // ledger, so the exchange must send an NCN for it.
    EXPECT_FALSE(troca.TEFVendaCartao());
    EXPECT_THAT(host.messages,
                testing::Contains(u"A resposta do Gerenciador TEF_DIAL está incompleta. A transação TEF não foi "
                                  u"aprovada."_s));
    // All requests are searched, not only the last, because a confirmation sent before the undoing
    // would already have settled the charge.
    const auto taken = dial.requests();
    EXPECT_EQ(taken.back().operation, u"NCN");
    for (const auto& request : taken)
        EXPECT_NE(request.operation, u"CNF");
    ASSERT_EQ(dial.ledger().size(), 1u);
    EXPECT_EQ(dial.ledger()[0].state, u"desfeita");
    EXPECT_FALSE(exists(u"C:\\TEF_DIAL\\RESP\\IntPos.001"_s));
    EXPECT_FALSE(exists(u"C:\\RazuZADE\\TEF.Imp"_s));
}

TEST_F(Dialup, ConfirmationEchoesTheAnswerAndIsDeletedOnlyAfterItsStatus)
{
    Managers managers;
    const auto& dial = managers[TefDial];
    card(TefDial);
    ASSERT_TRUE(troca.TEFVendaCartao());
    // NSU and control code are copied before the confirmation, which must send back exactly these
    // values.
    const QString nsu = troca.resposta().nsu;
    const QString control = troca.resposta().controle;
    ASSERT_TRUE(troca.TEFFechaOperacao());
    const auto cnf = dial.requests().back();
    EXPECT_EQ(cnf.operation, u"CNF");
    EXPECT_THAT(cnf.lines, testing::IsSupersetOf({u"002-000 = 123"_s, u"010-000 = REDECARD"_s, u"012-000 = "_s + nsu,
                                                  u"027-000 = "_s + control}));
    // The answer goes only after the manager's status for the CNF; deleted earlier, it would be
    // lost to recovery if the CNF were never taken.
    EXPECT_FALSE(exists(u"C:\\TEF_DIAL\\RESP\\IntPos.001"_s));
    EXPECT_FALSE(exists(u"C:\\RazuZADE\\TEF.Imp"_s));
    ASSERT_EQ(dial.ledger().size(), 1u);
    EXPECT_EQ(dial.ledger()[0].state, u"confirmada");

    // A manager that does not take the CNF keeps its answer pending.
    card(TefDial);
    ASSERT_TRUE(troca.TEFVendaCartao());
    dial.stop();
    EXPECT_FALSE(troca.TEFFechaOperacao());
    // The answer left here is what TEFVerificaOperacaoPendente needs to settle the card later.
    EXPECT_TRUE(exists(u"C:\\TEF_DIAL\\RESP\\IntPos.001"_s));
}

TEST_F(Dialup, AnAnswerLeftPendingIsUndoneOrConfirmedAgainByOurRecord)
{
    Managers managers;
    const auto& dial = managers[TefDial];

    // An approval, or one still pending ("P1"), left by an interrupted operation is undone and its answer taken.
    for (const QString& status : {u"0"_s, u"P1"_s}) {
        SCOPED_TRACE(status.toStdString());
        dial.script({{.status = status}});
        host.messages.clear();
        card(TefDial);
        ASSERT_TRUE(troca.TEFVendaCartao());
        // No record of ours names this card, so no sale counts on it and the recovery undoes it,
        // "P1" just as much as "0".
        const auto undone = troca.TEFVerificaOperacaoPendente();
        ASSERT_TRUE(undone);
        EXPECT_TRUE(undone->desfeita);
        EXPECT_EQ(dial.ledger().back().state, u"desfeita");
        EXPECT_EQ(dial.requests().back().operation, u"NCN");
        EXPECT_THAT(host.messages.join(u'|'), Has(u"Última transação TEF foi cancelada.\r\nRede: REDECARD"_s));
        EXPECT_FALSE(exists(u"C:\\TEF_DIAL\\RESP\\IntPos.001"_s));
    }
    // Ends the "P1" turn of the loop, so that the next card gets a plain approval.
    dial.script({{}});

    card(TefDial);
    ASSERT_TRUE(troca.TEFVendaCartao());
    const QString nsu = troca.resposta().nsu;
    // The record with the same NSU and manager turns the decision round: the card belongs to a
    // sale, so the recovery confirms it.
    troca.registraCartao({TefDial, nsu, u"REDECARD"_s, u"123"_s, u"1000"_s, true});
    const auto confirmed = troca.TEFVerificaOperacaoPendente();
    ASSERT_TRUE(confirmed);
    EXPECT_TRUE(confirmed->confirmada);
    EXPECT_EQ(dial.ledger().back().state, u"confirmada");
    EXPECT_EQ(dial.ledger().back().confirmations, 1);
    // The clean-up spares our record.
    EXPECT_TRUE(troca.cartaoRegistrado(nsu, TefDial));

    // A refused answer only gets its voucher.
    writeLines(u"C:\\TEF_DIAL\\Resp\\IntPos.001"_s,
               {u"000-000 = CRT"_s, u"001-000 = 9"_s, u"009-000 = 5"_s, u"010-000 = REDECARD"_s, u"012-000 = 777"_s,
                u"029-001 = \"NAO AUTORIZADA\""_s});
    // A refused card was never charged, so the recovery has nothing to tell the manager and only
    // writes the voucher, without the quotes around its text.
    const size_t before = dial.requests().size();
    const auto refused = troca.TEFVerificaOperacaoPendente();
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->desfeita);
    EXPECT_EQ(dial.requests().size(), before);
    EXPECT_EQ(linesOf(u"C:\\RazuZADE\\TEF.Imp"_s), QStringList{u"NAO AUTORIZADA"_s});
}

TEST_F(Dialup, APendingAnswerIsFoundInTheManagersOrderUnlessTheHeldCardsOwnWaits)
{
    // Read by manager number below, so the folders must stay in the order of those numbers.
    const QString folders[] = {u"C:\\TEF_DIAL\\"_s, u"C:\\TEF_DISC\\"_s, u"C:\\HIPERTEF\\"_s};
    // The cases show the order of search: TEF_DIAL, then HIPERTEF, then TEF_DISC. With a card
    // held, only its own manager is looked at, so TEF_DISC's answer gives nothing while HIPERTEF's
    // card is held.
    const struct {
        std::vector<int> holding;
        std::optional<int> held, found;
    } cases[] = {
        {{TefDisc}, {}, TefDisc},
        {{TefDisc, HiperTef}, {}, HiperTef},
        {{TefDisc, HiperTef, TefDial}, {}, TefDial},
        {{TefDial, HiperTef}, HiperTef, HiperTef},
        // The held card waits for its own manager's answer: another's is never taken for it.
        {{TefDisc}, HiperTef, {}},
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        // The folders go before each case, or an answer from the case before would be found again.
        for (const QString& folder : folders)
            QDir(mapped(folder)).removeRecursively();
        for (const int manager : c.holding) {
            platform::makeFolder(mapped(folders[manager] + u"Resp"_s));
            writeLines(folders[manager] + u"Resp\\IntPos.001"_s, {u"000-000 = CRT"_s, u"009-000 = 0"_s});
        }
        // A new exchange for each case, so that no held card carries over from the last.
        TrocaArquivos exchange{host, troca.configuracao(), clock};
        if (c.held)
            exchange.novoPedido(*c.held);
        EXPECT_EQ(exchange.respostaAguardando(), c.found) << c.holding.size();
        // Looking must not choose: the selected manager stays the held card's, or TEF_DIAL where
        // none was selected.
        EXPECT_EQ(exchange.indice, c.held.value_or(TefDial));
    }
}

TEST_F(Dialup, TheRecoverySettlesAnAnswerLeftInAnyManagersFolderThroughThatManager)
{
    Managers managers;
    card(HiperTef);
    ASSERT_TRUE(troca.TEFVendaCartao());
    const QString nsu = troca.resposta().nsu;
    troca.registraCartao({HiperTef, nsu, u"HIPERCARD"_s, u"123"_s, u"1000"_s, true});
    // This exchange never selected HIPERTEF; it has to find the manager from the folder in which
    // the answer lies.
    TrocaArquivos next{host, troca.configuracao(), clock};
    const auto settled = next.TEFVerificaOperacaoPendente();
    ASSERT_TRUE(settled);
    EXPECT_TRUE(settled->confirmada);
    EXPECT_EQ(managers[HiperTef].ledger().back().state, u"confirmada");
    EXPECT_EQ(managers[HiperTef].requests().back().operation, u"CNF");
    // A confirmation sent to the default manager instead would show up here.
    EXPECT_THAT(managers[TefDial].requests(), testing::IsEmpty());

    card(TefDisc);
    ASSERT_TRUE(troca.TEFVendaCartao());
    // No card was recorded this time, so the same recovery undoes the answer.
    const auto undone = TrocaArquivos{host, troca.configuracao(), clock}.TEFVerificaOperacaoPendente();
    ASSERT_TRUE(undone);
    EXPECT_TRUE(undone->desfeita);
    EXPECT_EQ(managers[TefDisc].ledger().back().state, u"desfeita");
}

TEST_F(Dialup, ACancellationIsConfirmedBeforeTheNext)
{
    Managers managers;
    const auto& dial = managers[TefDial];
    QStringList nsus;
    for (int i = 0; i < 2; ++i) {
        card(TefDial);
        ASSERT_TRUE(troca.TEFVendaCartao());
        nsus += troca.resposta().nsu;
        ASSERT_TRUE(troca.TEFFechaOperacao());
    }
    // The later card is cancelled first. Each cancellation is an operation with an answer of its
    // own, which must be confirmed before the next one starts.
    for (const QString& nsu : {nsus[1], nsus[0]})
        EXPECT_TRUE(troca.TEFCancelaCartao({TefDial, nsu, u"REDECARD"_s, u"123"_s, u"1000"_s, true}, u"28122026"_s,
                                           u"102030"_s));
    const auto ledger = dial.ledger();
    // Two sales and two cancellations: the sales end as "cancelada" and the cancellations
    // themselves as "confirmada".
    ASSERT_EQ(ledger.size(), 4u);
    EXPECT_EQ(ledger[0].state, u"cancelada");
    EXPECT_EQ(ledger[1].state, u"cancelada");
    EXPECT_EQ(ledger[2].operation, u"CNC");
    EXPECT_EQ(ledger[2].state, u"confirmada");
    EXPECT_EQ(ledger[3].state, u"confirmada");
    // The last request is the confirmation, so the cancellation is the one before it. It carries
    // the first card's NSU, because that card was cancelled second.
    const auto cnc = dial.requests()[dial.requests().size() - 2];
    EXPECT_EQ(cnc.operation, u"CNC");
    EXPECT_THAT(cnc.lines, testing::IsSupersetOf({u"003-000 = 1000"_s, u"022-000 = 28122026"_s, u"023-000 = 102030"_s,
                                                  u"012-000 = "_s + nsus[0]}));

    // An unknown card is refused and leaves nothing pending.
    EXPECT_FALSE(troca.TEFCancelaCartao({TefDial, u"999999"_s, u"REDECARD"_s, u"123"_s, u"1000"_s, true}, u"28122026"_s,
                                        u"102030"_s));
    EXPECT_FALSE(exists(u"C:\\TEF_DIAL\\RESP\\IntPos.001"_s));
    // Without its manager's folder nothing is made.
    QDir(mapped(u"C:\\TEF_DISC"_s)).removeRecursively();
    EXPECT_FALSE(
        troca.TEFCancelaCartao({TefDisc, nsus[0], u"TECBAN"_s, u"123"_s, u"1000"_s, true}, u"28122026"_s, u"102030"_s));
    // A missing folder means that the manager is not installed; making it would let later steps
    // take it for present.
    EXPECT_FALSE(exists(u"C:\\TEF_DISC"_s));
}

TEST_F(Dialup, AManagerThatIsNotRunningIsStartedByItsActivation)
{
    // Installs the managers without starting them, which leaves the start to the activation.
    Managers managers(false);
    card(TefDial);
    // The manager may not be up in time for the request that follows its start, which is then withdrawn.
    troca.TEFPedidoAutorizacaoCartao();
    EXPECT_THAT(host.messages,
                testing::Contains(u"Gerenciador Padrão não está ativo e será ativado automaticamente."_s));
    // The manager records its process once it is up, which a loaded machine may delay.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The process is started from elsewhere and reports itself only when up, so its state is
    // polled for ten seconds at most before it is checked.
    while (!managers[TefDial].isRunning() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(managers[TefDial].isRunning());
    card(TefDial);
    EXPECT_TRUE(troca.TEFPedidoAutorizacaoCartao());
    managers[TefDial].stop();
    EXPECT_FALSE(managers[TefDial].isRunning());
}

TEST_F(Dialup, ThroughTheLibraryNoManagerIsActivatedAndItsOwnManagerDecides)
{
    Managers managers(false);
    // In this mode the host's VerificaGPTEFDLL alone gives the result. The managers are installed
    // but stopped, so a file request or an automatic start would be noticed by the checks below.
    troca.configuracao().biblioteca = true;
    for (const bool allowed : {true, false}) {
        host.libraryManager = allowed;
        EXPECT_EQ(troca.TEFAtivaGerenciador(), allowed);
    }
    EXPECT_THAT(managers[TefDial].requests(), testing::IsEmpty());
    EXPECT_FALSE(managers[TefDial].isRunning());
    EXPECT_THAT(host.messages, testing::IsEmpty());
}

TEST_F(Dialup, AManagerEndsWithWhoeverInstalledIt)
{
    Managers managers(false);
    // A process that ends without stopping it, as a test that crashes does.
    QProcess owner;
    // Stands in for the process that installed the manager. Its 30 seconds outlast the ten allowed
    // below, so only the kill can end it in time.
    owner.start(u"sleep"_s, {u"30"_s});
    ASSERT_TRUE(owner.waitForStarted());
    // Written before the start, so that the manager watches this process and not the test's own.
    platform::writeFile(dialup_manager::ownerFile(managers[TefDial].folder()), QByteArray::number(owner.processId()));
    const qint64 pid = managers[TefDial].start();
    EXPECT_TRUE(dialup_manager::processRuns(pid));
    owner.kill();
    // Collects the ended child; until then the system may still list its process number, and the
    // manager would see its owner as alive.
    owner.waitForFinished();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (dialup_manager::processRuns(pid) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(dialup_manager::processRuns(pid));
}

TEST_F(Dialup, VouchersAreKeptCopiedAndArchived)
{
    platform::makeFolder(mapped(u"C:\\TEF_DIAL\\Resp"_s));
    // Each answer comes to an operation of its own.
    const auto answer = [&](const QString& nsu, int lines) {
        // A new operation each time, because an exchange that still held the last card would not
        // take this answer as its own.
        troca.novoPedido(TefDial);
        QStringList text = {u"000-000 = CRT"_s, u"001-000 = 1"_s, u"009-000 = 0"_s, u"012-000 = "_s + nsu,
                            u"028-000 = "_s + QString::number(lines)};
        for (int i = 1; i <= lines; ++i)
            text += u"029-%1 = \"CARTAO %2 LINHA %3\""_s.arg(i, 3, 10, QChar(u'0')).arg(nsu).arg(i);
        writeLines(u"C:\\TEF_DIAL\\RESP\\IntPos.001"_s, text);
    };

    // An approval without voucher lines is confirmed, but there is nothing to keep, so no voucher
    // file is made.
    answer(u"1"_s, 0);
    ASSERT_TRUE(troca.TEFConfirmaOperacao());
    EXPECT_FALSE(exists(u"C:\\RazuZADE\\TEF.Imp"_s));

    // A first card of two: its voucher waits, and an NSU names a file only by its letters and digits.
    answer(u"../1"_s, 2);
    ASSERT_TRUE(troca.TEFConfirmaOperacao());
    // An amount still to be paid, 5,00, means that another card follows: the step succeeds, but
    // prints nothing yet.
    EXPECT_TRUE(troca.TEFImprimeComprovante(true, 1, 5.00_brl));
    EXPECT_TRUE(host.printed.empty());
    // The NSU "../1" becomes the name 1.TMP. Used as it stands, it would lead out of the working
    // folder, which the next check rules out.
    EXPECT_TRUE(exists(u"C:\\RazuZADE\\1.TMP"_s));
    EXPECT_FALSE(QFileInfo::exists(root.path(u"1.TMP"_s)));
    EXPECT_EQ(linesOf(u"C:\\RazuZADE\\MULTIPLOS.TMP"_s).size(), 2);

    answer(u"2"_s, 3);
    // Changed in the configuration to three, yet the joint voucher of several cards is expected
    // with two copies.
    troca.configuracao().viasComprovante = 3;
    ASSERT_TRUE(troca.TEFConfirmaOperacao());
    EXPECT_TRUE(troca.TEFImprimeComprovante(true, 2, {}));
    ASSERT_EQ(host.printed.size(), 1u);
    // The first card's two lines and the second's three, joined in the order of payment.
    EXPECT_EQ(host.printed[0].first.size(), 5);
    EXPECT_EQ(host.printed[0].first.first(), u"CARTAO ../1 LINHA 1");
    EXPECT_EQ(host.printed[0].second, 2);
    // The voucher step ends by clearing the working files.
    EXPECT_FALSE(exists(u"C:\\RazuZADE\\MULTIPLOS.TMP"_s));
    EXPECT_TRUE(QDir(mapped(u"C:\\RazuZADE\\TEF_DIAL"_s)).isEmpty());

    // The archive numbers ten answers, and an eleventh finds no place.
    for (int i = 1; i <= 9; ++i)
        writeLines(u"C:\\RazuZADE\\TEF_DIAL\\IntPos.00"_s + QString::number(i), {u"old"_s});
    // Nine places are taken, so the answer with NSU 2 goes to IntPos.010, the last one.
    troca.TEFArquivaResposta({});
    EXPECT_EQ(linesOf(u"C:\\RazuZADE\\TEF_DIAL\\IntPos.010"_s).last(), u"029-003 = \"CARTAO 2 LINHA 3\"");
    answer(u"3"_s, 1);
    troca.TEFArquivaResposta({});
    // The tenth file still holds NSU 2: a full archive drops the new answer and overwrites none.
    EXPECT_THAT(linesOf(u"C:\\RazuZADE\\TEF_DIAL\\IntPos.010"_s), testing::Contains(u"012-000 = 2"_s));
}

TEST_F(Dialup, TheVoucherStepTellsItsStepsAndPrintsACardsVoucherAgainWhileAsked)
{
    platform::makeFolder(mapped(u"C:\\TEF_DIAL\\Resp"_s));
    const auto answer = [&](const QString& operation) {
        troca.novoPedido(TefDial);
        writeLines(u"C:\\TEF_DIAL\\RESP\\IntPos.001"_s,
                   {u"000-000 = "_s + operation, u"001-000 = 1"_s, u"009-000 = 0"_s, u"012-000 = 7"_s, u"028-000 = 1"_s,
                    u"029-001 = \"COMPROVANTE\""_s});
        ASSERT_TRUE(troca.TEFConfirmaOperacao());
    };
    const QString ending = u"Finalizando a Venda..."_s, printing = u"Imprimindo Comprovante TEF..."_s;
    const QString card = u"Imprimindo Comprovante de Crédito ou Débito..."_s;
    // The host fails the first prints and then answers yes as often as retries says. For the card
    // given up, two failures and one yes give two tries and two questions, the second answered no.
    // Each try tells its three steps from the start again.
    const struct {
        const char* name;
        QString operation;
        bool cardSale;
        int failures, retries;
        bool printed;
        int questions;
        QStringList steps;
    } cases[] = {
        {"card", u"CRT"_s, true, 0, 0, true, 0, {ending, card, printing}},
        {"administrative", u"ADM"_s, false, 0, 0, true, 0, {ending, u"Imprimindo Relatório Gerencial..."_s, printing}},
        {"card printed at the second try",
         u"CRT"_s,
         true,
         1,
         1,
         true,
         1,
         {ending, card, printing, ending, card, printing}},
        {"card given up", u"CRT"_s, true, 2, 1, false, 2, {ending, card, printing, ending, card, printing}},
        // Only a card sale is asked.
        {"administrative that fails",
         u"ADM"_s,
         false,
         1,
         1,
         false,
         0,
         {ending, u"Imprimindo Relatório Gerencial..."_s, printing}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The host is reset in place and not replaced, since the exchange keeps using this same
        // object.
        host = {};
        host.printerFailures = c.failures;
        host.retries = c.retries;
        answer(c.operation);
        EXPECT_EQ(troca.TEFImprimeComprovante(c.cardSale, 1, {}), c.printed);
        EXPECT_EQ(host.printed.size(), c.printed ? 1u : 0u);
        EXPECT_EQ(host.questions, c.questions);
        EXPECT_EQ(host.steps, c.steps);
    }
    // A card of several waits for the last, and tells nothing; printed again, the last holds the first's voucher
    // still, once.
    troca.TEFExcluirArquviosTemp();
    host = {};
    answer(u"CRT"_s);
    EXPECT_TRUE(troca.TEFImprimeComprovante(true, 1, 5.00_brl));
    EXPECT_TRUE(host.steps.isEmpty());
    // The last card's print fails once and is asked for again, so the voucher step runs twice over
    // the same saved lines.
    host.printerFailures = host.retries = 1;
    answer(u"CRT"_s);
    EXPECT_TRUE(troca.TEFImprimeComprovante(true, 2, {}));
    ASSERT_EQ(host.printed.size(), 1u);
    // Two lines, one for each card. Joining the saved voucher again at the second try would give
    // three.
    EXPECT_EQ(host.printed[0].first, QStringList(2, u"COMPROVANTE"_s));
}

TEST_F(Dialup, TheVoucherCopyOfOneExchangeIsDeletedByTheNextOnesConfirmation)
{
    Managers managers;
    // Lives outside both exchanges, and each gets its address: through it the second learns the
    // path of the copy that the first one made.
    QString copia;
    TrocaArquivos first{host, troca.configuracao(), clock, &copia};
    first.novoPedido(TefDial, {.documento = u"123"_s, .valor = u"1000"_s});
    ASSERT_TRUE(first.TEFVendaCartao());
    // A card of two: its voucher waits with its copy.
    EXPECT_TRUE(first.TEFImprimeComprovante(true, 1, 5.00_brl));
    ASSERT_FALSE(copia.isEmpty());
    EXPECT_TRUE(exists(copia));

    // The next card screen starts without it.
    TrocaArquivos next{host, troca.configuracao(), clock, &copia};
    // Deletes by the shared path, although this exchange has printed nothing itself.
    next.apagaCopiaAnterior();
    EXPECT_FALSE(exists(copia));
    // And a confirmation deletes the copy that the last voucher step made, whichever exchange made it.
    writeLines(copia, {u"CARTAO"_s});
    next.novoPedido(TefDial);
    // This exchange sold nothing either: it confirms the answer that the first one left in
    // TEF_DIAL's folder, and clears the copy along with the voucher.
    ASSERT_TRUE(next.TEFFechaOperacao());
    EXPECT_FALSE(exists(copia));
    EXPECT_FALSE(exists(u"C:\\RazuZADE\\TEF.Imp"_s));
    EXPECT_EQ(managers[TefDial].ledger()[0].state, u"confirmada");
}

TEST_F(Dialup, TheCleanUpDeletesWhatMatchesInAnyCase)
{
    // Three names that the clean-up must match whatever their case, and keep.txt, which it must
    // spare.
    for (const QString& name : {u"C:\\RazuZADE\\ABC.tmp"_s, u"C:\\RazuZADE\\TEF.IMP"_s,
                                u"C:\\RazuZADE\\TEF_DISC\\INTPOS.002"_s, u"C:\\RazuZADE\\keep.txt"_s})
        writeLines(name, {u"x"_s});
    platform::makeFolder(mapped(u"C:\\HIPERTEF\\req"_s));
    writeLines(u"C:\\HIPERTEF\\req\\intpos.001"_s, {u"000-000 = ATV"_s});
    // An NSU with a slash cannot be a file name as it stands, yet the record has to return it
    // unchanged.
    troca.registraCartao({TefDial, u"12/34"_s, u"REDECARD"_s, u"1"_s, u"100"_s, false});
    // The leftovers must be found before the clean-up, in the same variety of cases in which it
    // then deletes them.
    EXPECT_TRUE(troca.TEFVerificaArquivosPendentes());
    troca.TEFExcluirArquviosTemp();
    EXPECT_FALSE(exists(u"C:\\RazuZADE\\ABC.tmp"_s));
    EXPECT_FALSE(exists(u"C:\\RazuZADE\\TEF.IMP"_s));
    EXPECT_FALSE(exists(u"C:\\RazuZADE\\TEF_DISC\\INTPOS.002"_s));
    EXPECT_FALSE(exists(u"C:\\HIPERTEF\\req\\intpos.001"_s));
    EXPECT_TRUE(exists(u"C:\\RazuZADE\\keep.txt"_s));
    // The manager folders that are not there stay away.
    EXPECT_FALSE(exists(u"C:\\TEF_DIAL"_s));
    // The record of the card lies among the working files but is no leftover; without it the card
    // could no longer be matched to its sale.
    ASSERT_EQ(troca.cartoesRegistrados().size(), 1u);
    EXPECT_EQ(troca.cartoesRegistrados()[0].nsu, u"12/34");
}

} // namespace
} // namespace tef::dialup
