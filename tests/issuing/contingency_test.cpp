/*
 * Drives the background pass that clears up sales closed while the authority could not answer.
 * Such a sale leaves two numbers: the first attempt, whose fate is unknown, and a re-issue with
 * emission type 9. A pass sends the re-issue, then tries to void the first number, and cancels it
 * by substitution if the authority turns out to hold it. The tests inject faults into the
 * simulated authority, run passes to their end, and compare the sale rows with what the authority
 * holds. Most sell offline first, since a pass has nothing to do otherwise.
 */
#include "data/sale/document_state.h"
#include "issuing/contingency/rules.h"
#include "issuing/contingency/thread.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "servers/firebird_server.h"
#include "till.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <semaphore>

namespace {

using namespace std::chrono_literals;
using authority::Fault;
using authority::NumberState;
using authority::Service;
using data::Venda;
using testing::ElementsAre;
using testing::Not;
using testing::SizeIs;

// The first attempt and its re-issue. Further offline sales take the next pairs, 125 and 126, then
// 127 and 128.
const QString first = u"000123"_s, second = u"000124"_s;

/// Its first sale is 000123.
class OfflineTill : public Till {
public:
    explicit OfflineTill(shop::Options options = {}) : Till(std::move(options)) { nextSaleIs(123); }

    /// A sale whose first attempt the authority never got, or got without being able to answer.
    void sellOffline(Fault::Kind fault = Fault::HttpError)
    {
        // The fault is set just before closing so that it meets the sale's own send. Closing still
        // succeeds, because the sale is re-issued offline under the next number, and the header
        // then describes that re-issue.
        sell(demo::produto::arroz);
        payCash();
        nextSendGets({fault});
        ASSERT_TRUE(close());
        ASSERT_EQ(header()[VEN_TPEMIS], issuing::emissaoOffLine);
        ASSERT_EQ(g.DMXML.Atualiza_Retaguarda(), data::Delivery::Stored);
    }

    /// Returns the count of its requests.
    size_t pass()
    {
        // The authority's request list keeps growing, so the difference in size is what this pass
        // sent. Joining first matters: the count and the rows are final only once the thread has
        // ended. The start is expected to succeed, so neither a running pass nor an open payment
        // may be left over.
        const size_t before = authority.requests().size();
        EXPECT_TRUE(thread.start());
        thread.join();
        return authority.requests().size() - before;
    }

    Venda note(const QString& number) { return g.DM.read().find(VEN_NUMERO == number).value(); }
    bool isGivenUp(const QString& number) { return note(number)[VEN_NOTA_REJEITADA] == u"S"; }
    void alter(const QString& number, const data::Changes<Venda>& changes)
    {
        g.DM.write([&](data::Transaction& database) { database.update(VEN_NUMERO == number, changes); });
    }
    // Forces a later pass to take the XML from the sale's row.
    void removeXmlFiles() { QDir(platform::besideProgram(u"NFCe/RETORNO"_s)).removeRecursively(); }

    /// The re-issue alone stands, the rows say so, and a further pass has nothing to send.
    void expectSettled(NumberState firstAttempt)
    {
        // An assertion that stops here, because the next line reads the first live document.
        // Exactly one must remain: two would mean the sale was issued twice, none that it was
        // lost.
        ASSERT_THAT(authority.liveDocuments(), SizeIs(1));
        EXPECT_EQ(note(second)[VEN_NR_PROTOCOLO], authority.liveDocuments()[0].protocol);
        EXPECT_THAT(note(second)[VEN_XML_RECEBIDO], Has("<protNFe"_ba));
        EXPECT_EQ(authority.stateOf(1, 123), firstAttempt);
        EXPECT_EQ(note(first)[VEN_VENDA_CANCELADA], u"S"_s);
        EXPECT_EQ(data::documentState(note(second)), data::DocumentState::AuthorisedLate);
        // The first number ends as voided if it never reached the authority, and as cancelled if
        // it did.
        EXPECT_EQ(data::documentState(note(first)),
                  firstAttempt == NumberState::Voided ? data::DocumentState::Voided : data::DocumentState::Cancelled);
        EXPECT_FALSE(isGivenUp(first) || isGivenUp(second));
        EXPECT_EQ(pass(), 0);
    }

    QStringList statuses;
    // Declared after the list its callback appends to, so it is destroyed first and the callback
    // cannot touch a list that is gone.
    issuing::ThreadContingencias thread{g, [this](const QString& status) { statuses << status; }};
};

struct Contingency : OfflineTill, testing::Test {};

TEST(ContingencyChecks, ReadTheNumberAndTheEmissionTypeOfAKey)
{
    // In this key the nine digits 000000123 are the document number and the 9 right after them is
    // the emission type, which is why 1 in its place or number 124 must fail.
    const QString key = u"35270311222333000181650010000001239050320270"_s;
    EXPECT_TRUE(issuing::ValidaChave(key, first, 9));
    EXPECT_FALSE(issuing::ValidaChave(key, first, 1));
    EXPECT_FALSE(issuing::ValidaChave(key, second, 9));
    EXPECT_FALSE(issuing::ValidaChave(key, u"12x"_s, 9));
    // Replacing three characters by three keeps the length at 44, so the refusal has to come from
    // the characters themselves.
    EXPECT_FALSE(issuing::ValidaChave(u"../"_s + key.mid(3), first, 9));
    EXPECT_FALSE(issuing::ValidaChave({}, {}, 0));

    // 125 comes after 123 and passes. The number itself does not, nor does 124 with type 9, nor
    // text that is no number.
    EXPECT_TRUE(issuing::ValidaSequencia(u"125"_s, first, 1));
    EXPECT_FALSE(issuing::ValidaSequencia(u"123"_s, first, 1));
    EXPECT_FALSE(issuing::ValidaSequencia(u"124"_s, first, 9));
    EXPECT_FALSE(issuing::ValidaSequencia(u"x"_s, first, 1));
}

TEST_F(Contingency, SendsTheReissueAndVoidsAnAttemptThatNeverArrived)
{
    sellOffline();
    // Marked as already exported, to show further down that voiding puts the row back to N.
    alter(first, {VEN_EXPORTOU_RETAGUARDA.to(u"S"_s)});
    // One request authorises the re-issue and one voids 123. The cancellation stage still reports
    // its status but has nothing to send.
    EXPECT_EQ(pass(), 2);
    // Status texts can arrive after the thread has been joined, so the event loop must run until
    // the four are there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return statuses.size() == 4; }));
    EXPECT_THAT(statuses, ElementsAre(u"Enviando."_s, u"Inutilizando."_s, u"Cancel. Subst."_s, u"(P)"_s));
    expectSettled(NumberState::Voided);

    const Venda voided = note(first);
    EXPECT_EQ(voided[VEN_MOTIVO_CANCELAMENTO], u"NOTA EM CONTINGENCIA"_s);
    EXPECT_EQ(voided[VEN_NATUREZA_OP], u"04"_s);
    EXPECT_EQ(voided[VEN_EXPORTOU_RETAGUARDA], u"N"_s);
    EXPECT_EQ(voided[VEN_STATUS_NFCE], u"102"_s);
    EXPECT_THAT(voided[VEN_XML_CANCELADO], Has(voided[VEN_NR_PROTOCOLO_INUTILIZACAO].toUtf8() + "</nProt>"));
    EXPECT_THAT(logText(), Has(u"072 - Thread: NFC-e: 000124 chave: NFe35"_s));
    EXPECT_THAT(log(), testing::Contains(
                           u"10:00:00 - 022 - AVISO: # Inutilização pela Thread finalizado. Notas processadas: 1"_s));
}

TEST(ContingencyVoiding, ANumberThatTheAuthorityHadVoidedIsSettledAsVoided)
{
    // No query by key sees a voided number, so only the voiding's answer can settle it.
    for (const int cStat : {256, 563}) {
        // A new till for each code, because the first number can be settled just once.
        OfflineTill till;
        till.sellOffline();
        till.authority.misbehave(Service::Voiding, {.kind = Fault::Refuse, .cStat = cStat});
        till.pass();

        const Venda voided = till.note(first);
        EXPECT_EQ(data::documentState(voided), data::DocumentState::Voided) << cStat;
        // The refusal settles the number, and the row takes fifteen nines as its voiding protocol,
        // with the same status 102 as an ordinary voiding.
        EXPECT_EQ(std::tuple(voided[VEN_NR_PROTOCOLO_INUTILIZACAO], voided[VEN_STATUS_NFCE]),
                  std::tuple(u"999999999999999"_s, u"102"_s))
            << cStat;
        EXPECT_FALSE(till.isGivenUp(first)) << cStat;
        till.pass();
        // The count covers both passes, so one request means the second pass did not ask again.
        EXPECT_EQ(till.authority.requests(Service::Voiding).size(), 1U) << "the next pass asks nothing";
    }
}

TEST(ContingencyEvents, AnEventAnsweredForAnotherNoteCancelsNothing)
{
    // An answer naming a different note is made from a real one. The first till cancels normally
    // and its event answer is kept, then the last ten digits of the key become zeros. The second
    // till receives that text in reply to its own event.
    QByteArray foreign;
    {
        OfflineTill till;
        till.sellOffline(Fault::DropAnswer);
        till.pass();
        const QString key = till.note(first)[VEN_A05_ID].trimmed();
        foreign = till.authority.requests(Service::Event).back().answer;
        // Without the key in the answer the replacement would change nothing, and the test would
        // pass a genuine answer on.
        ASSERT_TRUE(foreign.contains(key.toUtf8()));
        foreign.replace(key.right(10).toUtf8(), "0000000000");
    }
    OfflineTill till;
    till.sellOffline(Fault::DropAnswer);
    till.authority.misbehave(Service::Event, {.kind = Fault::Garbage, .body = foreign});
    till.pass();
    // The re-issue is authorised but the first attempt still stands at the authority, so the row
    // must not claim a cancellation.
    EXPECT_EQ(data::documentState(till.note(first)), data::DocumentState::ReplacedAuthorised);
    EXPECT_EQ(till.authority.stateOf(1, 123), NumberState::Authorised);

    till.pass();
    EXPECT_EQ(data::documentState(till.note(first)), data::DocumentState::Cancelled) << "the next pass cancels it";
}

TEST_F(Contingency, CancelsByReissueAnAttemptWhoseAnswerWasLost)
{
    sellOffline(Fault::DropAnswer);
    pass();
    // The authority had taken 123 and only its answer was lost, so the voiding is refused with
    // 241. That refusal is what leads the pass to cancel instead.
    EXPECT_EQ(authority.requests(Service::Voiding).at(0).cStat, 241);
    expectSettled(NumberState::Cancelled);

    const authority::Document cancelled = authority.documents().at(0);
    // The cancellation names the re-issue as substitute. The row of 123 ends up with two
    // protocols, that of its authorisation and that of its cancellation.
    EXPECT_EQ(cancelled.substituteKey, note(second)[VEN_A05_ID]);
    EXPECT_EQ(note(first)[VEN_NR_PROTOCOLO], cancelled.protocol);
    EXPECT_EQ(note(first)[VEN_A06_CHCANC], cancelled.cancellationProtocol);
    EXPECT_EQ(note(first)[VEN_STATUS_NFCE], u"101"_s);
}

TEST(ContingencyRecovery, ALostAnswerOfItsOwnIsReadBackByTheNextPass)
{
    // Each row loses the answer to one kind of request. The voiding row needs a first attempt that
    // never arrived, since a number in use cannot be voided; the others need one that did, so that
    // there is something to query and cancel.
    const struct {
        Service service;
        Fault::Kind firstAttempt;
        NumberState end;
    } cases[] = {
        {Service::Authorisation, Fault::DropAnswer, NumberState::Cancelled},
        {Service::Voiding, Fault::HttpError, NumberState::Voided},
        {Service::Query, Fault::DropAnswer, NumberState::Cancelled},
        {Service::Event, Fault::DropAnswer, NumberState::Cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.service));
        OfflineTill till;
        till.sellOffline(c.firstAttempt);
        // Set after the sale, so the fault meets the pass and not the closing. The second pass
        // must send something, as the first could not learn its result.
        till.authority.misbehave(c.service, {Fault::DropAnswer});
        till.pass();
        EXPECT_GT(till.pass(), 0);
        till.expectSettled(c.end);
    }
}

TEST_F(Contingency, ARegisteredEventCountsWithoutItsQuery)
{
    sellOffline(Fault::DropAnswer);
    // With the protocol already in the row and the query failing, the event's own answer has to be
    // enough to record the cancellation.
    alter(first, {VEN_NR_PROTOCOLO.to(authority.documents().at(0).protocol)});
    authority.misbehave(Service::Query, {Fault::HttpError});
    pass();
    expectSettled(NumberState::Cancelled);
    EXPECT_EQ(note(first)[VEN_A06_CHCANC], authority.documents().at(0).cancellationProtocol);
}

TEST(ContingencyRecovery, AResultThatTheDatabaseMissedIsReadBack)
{
    OfflineTill till({.onServer = true});
    till.sellOffline();
    // The semaphores hold the request open while the database goes down: the handler signals that
    // the request is there, then waits until the server has stopped. The pass thus gets an answer
    // that it cannot store.
    std::binary_semaphore processed(0), stopped(0);
    till.authority.onRequest([&](const authority::Request&) {
        processed.release();
        stopped.acquire();
    });
    ASSERT_TRUE(till.thread.start());
    processed.acquire();
    till.server->stop();
    stopped.release();
    till.thread.join();
    // The old handler would wait on a semaphore that nobody releases again, so it is replaced
    // before the next pass.
    till.authority.onRequest([](const authority::Request&) {});
    EXPECT_EQ(till.pass(), 0) << "without the database";

    till.server->start();
    ASSERT_TRUE(till.g.DM.VerificaConexaoBanco());
    // The row knows nothing of the authorisation yet. The next pass must find it at the authority
    // and not create a second document.
    EXPECT_EQ(till.note(second)[VEN_NR_PROTOCOLO], QString());
    till.pass();
    till.expectSettled(NumberState::Voided);
}

TEST_F(Contingency, TakesTheXmlFromTheRowWhenItsFileIsGone)
{
    sellOffline();
    removeXmlFiles();
    const QString folder = platform::besideProgram(u"NFCe/RETORNO/CFe_EXTRAIDO_BD"_s);
    // A plain file stands where the extraction folder should go, so the XML from the row cannot be
    // written out.
    platform::writeFile(folder, "in the folder's way");
    pass();
    EXPECT_FALSE(isGivenUp(second)) << "a file that cannot be written says nothing about the note";

    platform::removeFile(folder);
    pass();
    expectSettled(NumberState::Voided);
    EXPECT_THAT(platform::readFile(folder + u'/' + note(second)[VEN_A05_ID] + u".xml"_s), Has("<protNFe"_ba));
}

TEST_F(Contingency, AStoredKeyThatIsNotFortyFourDigitsNamesNoFile)
{
    sellOffline();
    removeXmlFiles();
    // Used as a file name, this key would climb out of the extraction folder to /outside/D.xml.
    // The pass logs it and does not even create the folder.
    const QString key = u"x/../../../../../../../../../../../outside/D"_s;
    alter(second, {VEN_A05_ID.to(key)});
    pass();
    EXPECT_THAT(logText(), Has(u"Chave inválida: "_s + key + u" 000124-001"_s));
    EXPECT_FALSE(QFileInfo::exists(platform::besideProgram(u"NFCe/RETORNO/CFe_EXTRAIDO_BD"_s)));
    EXPECT_FALSE(QFileInfo::exists(u"/outside/D.xml"_s));
}

TEST_F(Contingency, OnlyAVerdictOnTheNoteGivesItUp)
{
    // Transport errors and the codes 108 and 656 leave the note for a later pass. Refusals of its
    // content, and a denial, give it up. Only the denial's code, 302, is stored as the note's
    // status.
    const struct {
        Fault fault;
        bool givesUp;
        QString status, logged;
    } cases[] = {
        {{Fault::HttpError}, false, u"0"_s, u"073 - Thread ERRO:  NFC-e: 000124 "_s},
        {{Fault::Refuse, 108}, false, u"0"_s, u"073 - Thread ERRO:  NFC-e: 000124 "_s},
        {{Fault::Refuse, 656, u"Rejeição: Consumo Indevido"_s}, false, u"0"_s, u"Consumo Indevido"_s},
        {{Fault::Refuse, 778, u"Rejeição: Informado NCM inexistente"_s}, true, u"0"_s, u" 000124-001"_s},
        {{Fault::Refuse, 539}, true, u"0"_s, u" 000124-001"_s},
        {{Fault::Refuse, 725, u"Rejeição: CFOP inválido"_s}, true, u"0"_s, u"CFOP inválido"_s},
        {{Fault::Deny}, true, u"302"_s, u" 000124-001"_s},
    };
    sellOffline();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault.cStat);
        // Undoes the previous case's verdict, since a note that was given up is no longer sent.
        alter(second, {VEN_NOTA_REJEITADA.to(u"N"_s)});
        // The size before the pass is the index of the first line the pass logs.
        const qsizetype lines = log().size();
        nextSendGets(c.fault);
        pass();
        EXPECT_EQ(isGivenUp(second), c.givesUp);
        EXPECT_EQ(note(second)[VEN_NR_PROTOCOLO], QString());
        EXPECT_EQ(note(second)[VEN_STATUS_NFCE], c.status);
        EXPECT_THAT(log().value(lines), Has(c.logged));
    }
    // The last case gave the re-issue up. The first attempt is not touched either, because its
    // substitute never came to stand.
    EXPECT_EQ(pass(), 0);
}

TEST_F(Contingency, ALateAuthorisationCounts)
{
    sellOffline();
    // The fault is a denial in kind, but its code 150 is an authorisation, and the code decides.
    nextSendGets({Fault::Deny, 150});
    pass();
    EXPECT_EQ(note(second)[VEN_STATUS_NFCE], u"150"_s);
    expectSettled(NumberState::Voided);
}

TEST_F(Contingency, ADamagedNoteIsGivenUpAndTheNextGoesOn)
{
    // Four sales use 123 to 130, so the re-issues are 124, 126, 128 and 130. The first three are
    // damaged in different ways, and 130 shows that the pass goes on.
    for (int sale = 0; sale < 4; ++sale)
        sellOffline();
    removeXmlFiles();
    // Forty-four characters, so the length is right and only the digits are wrong. Next, 126 has
    // no XML left in file or row, and 128 has one that fails validation because of its NCM.
    alter(second, {VEN_A05_ID.to(QString(44, u'x'))});
    alter(u"000126"_s, {VEN_XML_RECEBIDO.cleared(), VEN_XML_GERADO.cleared()});
    alter(u"000128"_s, {VEN_XML_RECEBIDO.to(note(u"000128"_s)[VEN_XML_RECEBIDO].replace("<NCM>", "<NCM>x"))});
    pass();
    EXPECT_TRUE(isGivenUp(second) && isGivenUp(u"000126"_s) && isGivenUp(u"000128"_s));
    EXPECT_EQ(authority.stateOf(1, 130), NumberState::Authorised);
    for (const QString& reason : {u"Chave inválida: xx"_s, u"XML não encontrado no caminho: /"_s,
                                  u"Não foi possível validar a NFC-e número: "_s})
        EXPECT_THAT(logText(), Has(u"073 - Thread ERRO: "_s + reason));
}

TEST_F(Contingency, WaitsForItsSettingsAndItsSchemas)
{
    sellOffline();
    // Empties the token and keeps the old value, which is put back below.
    const QString token = std::exchange(g.config.Estabelecimento.TokenCSC, {});
    EXPECT_EQ(pass(), 0);
    EXPECT_THAT(logText(), Has(u"073 - Thread ERRO: O CSC do Token não foi Configurado para o Estabelecimento: 01"_s));
    g.config.Estabelecimento.TokenCSC = token;

    const QString schemas = platform::besideProgram(u"SCHEMA"_s);
    ASSERT_TRUE(QDir().rename(schemas, schemas + u".away"_s));
    pass();
    EXPECT_THAT(authority.documents(), SizeIs(0));

    // Clears away an empty folder the pass may have created, as the rename fails if its target
    // exists. The result goes unchecked because there may be nothing to remove.
    QDir().rmdir(schemas);
    ASSERT_TRUE(QDir().rename(schemas + u".away"_s, schemas));
    pass();
    expectSettled(NumberState::Voided);
}

TEST_F(Contingency, TheFirstAttemptStandsUntilItsOwnSubstituteDoes)
{
    sellOffline(Fault::DropAnswer);
    nextSendGets({Fault::HttpError});
    pass();
    EXPECT_THAT(logText(), Has(u"000123 não será cancelada nesse processo pois a nota tipo 9 124 não foi"_s));
    // Cancelling 123 now would leave the sale with no valid document, as its re-issue has not
    // arrived.
    EXPECT_EQ(authority.stateOf(1, 123), NumberState::Authorised);

    // The session moves to another register after the sale. The event is sent all the same, so the
    // substitute is looked up by the note's own series and not by the session's.
    g.sessao.Caixa = u"002"_s;
    authority.misbehave(Service::Event, {Fault::Refuse, 501});
    pass();
    EXPECT_THAT(authority.requests(Service::Event), SizeIs(1)) << "the substitute is in the note's series";
    EXPECT_TRUE(isGivenUp(first)) << "too late to cancel";
    EXPECT_EQ(note(first)[VEN_VENDA_CANCELADA], u"N"_s);
}

TEST_F(Contingency, LeavesAloneWhatIsNotItsOwn)
{
    sellOffline();
    // Another establishment's row and a series that is no number are both passed over. The series
    // is restored below, but 123 stays with establishment 02 until the end.
    alter(first, {VEN_CODIGO_ESTAB.to(u"02"_s)});
    alter(second, {VEN_SERIE.to(u"P1"_s)});
    EXPECT_EQ(pass(), 0);

    alter(second, {VEN_SERIE.to(demo::caixa)});
    g.config.Ambiente = g.config.producao;
    EXPECT_EQ(pass(), 0);

    g.config.Ambiente = g.config.homologacao;
    // Sixty-one days put the sale outside the search period until the setting is raised to 61. The
    // single request is then the re-issue, as 123 still belongs elsewhere.
    advance(61 * 24h);
    EXPECT_EQ(pass(), 0);
    EXPECT_THAT(logText(), Not(Has(u"Notas processadas"_s)));

    g.config.DiasConsultaSQL = 61;
    EXPECT_EQ(pass(), 1);
}

TEST_F(Contingency, StopsBetweenNotesForTheScreens)
{
    sellOffline();
    sellOffline();
    for (std::atomic<bool>* flag : {&g.FechamentoEmAndamento, &g.PagamentoAberto}) {
        // The flag goes up while a request is being served. The pass finishes and records that
        // note and then stops, so two flags and two passes settle two re-issues.
        authority.onRequest([flag](const authority::Request&) { *flag = true; });
        EXPECT_EQ(pass(), 1);
        *flag = false;
    }
    EXPECT_THAT(authority.liveDocuments(), SizeIs(2));
    EXPECT_EQ(g.DM.read().count(VEN_NR_PROTOCOLO != QString()), 2);

    g.PagamentoAberto = true;
    EXPECT_FALSE(thread.start());
}

TEST_F(Contingency, IsJoinedWithTheNoteInProgressRecorded)
{
    sellOffline();
    std::binary_semaphore processed(0), refused(0);
    // Only the authorisation is held, so the requests after it can run freely while the destructor
    // waits for the thread.
    authority.onRequest([&](const authority::Request& request) {
        if (request.service == Service::Authorisation) {
            processed.release();
            refused.acquire();
        }
    });
    {
        issuing::ThreadContingencias leaving(g);
        ASSERT_TRUE(leaving.start());
        processed.acquire();
        EXPECT_FALSE(leaving.start()) << "passes never overlap";
        refused.release();
    }
    // Leaving the block destroyed the thread object, which had to wait for the pass. Otherwise the
    // row might not have its protocol yet.
    EXPECT_NE(note(second)[VEN_NR_PROTOCOLO], QString());
}

TEST_F(Contingency, PassesRunningWhileSalesCloseLeaveOneDocumentForEach)
{
    constexpr int sales = 9;
    for (int sale = 0; sale < sales; ++sale) {
        thread.start();
        // The amount differs for each sale, so equal totals among the live documents would reveal
        // a sale issued twice.
        sell(demo::produto::arroz, Currency(sale + 1));
        payCash();
        // The fault goes to whoever sends next: this sale or the pass.
        g.FechamentoEmAndamento = true;
        // In each group of three sales the first loses its answer, the second never arrives and
        // the third gets no fault.
        if (sale % 3 != 2)
            nextSendGets({sale % 3 == 0 ? Fault::DropAnswer : Fault::HttpError});
        ASSERT_TRUE(close());
        ASSERT_EQ(g.DMXML.Atualiza_Retaguarda(), data::Delivery::Stored);
        g.FechamentoEmAndamento = false;
        thread.start();
        QCoreApplication::processEvents();
    }
    thread.join();
    // Drops any fault still waiting, so that the last passes can finish the work.
    authority.behave();
    pass();
    EXPECT_EQ(pass(), 0);

    QSet<QString> totals;
    for (const authority::Document& document : authority.liveDocuments())
        totals << document.vNF;
    EXPECT_THAT(authority.liveDocuments(), SizeIs(sales));
    EXPECT_THAT(totals, SizeIs(sales));
    // No number between the first sale and the next free one may be left unaccounted for at the
    // authority.
    for (int number = 123; number < sale().nextNumber().toInt(); ++number)
        EXPECT_NE(authority.stateOf(1, number), NumberState::Unused) << number;
}

} // namespace
