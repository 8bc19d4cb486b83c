/*
 * Drives an Authority server through its services and checks both the status codes it answers and
 * the state it keeps. The messages come from the taxpayer functions and travel through `send`,
 * mostly by way of `ask` and `authorise`, which reduce an answer to its codes. A server remembers
 * what it was sent, so the calls within a test depend on their order. `onTheDay` sets the clock to
 * the moment at which the generated notes are issued, without which their age would decide the
 * verdict.
 */
#include "authority/authority.h"
#include "authority/taxpayer.h"
#include "authority/xml.h"
#include "support/locations.h"
#include "support/support.h"

#include <QFile>
#include <QProcess>

#include <future>

namespace {

using namespace authority;
using namespace taxpayer;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

/// Sends a message and checks the answer against the official schema, where there is one.
std::vector<int> ask(const Authority& server, Service service, const QByteArray& message)
{
    const Reply reply = send(server, service, message);
    EXPECT_EQ(reply.httpStatus, 200) << reply.body.toStdString();
    // Without the official schemas this check is skipped and only the codes are compared.
    if (const Schemas schemas = schemasInUse(); schemas.official) {
        const XmlDocument envelope(reply.body);
        // The answer is taken out of the SOAP envelope, because the schema covers the inner
        // element alone. That element's name and its versao attribute select the schema.
        const Element answer = envelope.root()["Body/nfeResultMsg/*"];
        EXPECT_EQ(SchemaFolder(schemas.folder)
                      .complaint(XmlDocument(answer), answer.name() + "_v" + answer.attribute("versao")),
                  "");
    }
    return reply.statuses();
}

// The verdict on a single note. A processed batch answers 104 for itself and then one code for
// each note, as in 104, 100, so the last code is the note's. A batch that is refused as a whole
// gives its only code.
int authorise(const Authority& server, const QByteArray& document)
{
    return ask(server, Service::Authorisation, batch(document)).back();
}

TEST(Authority, AuthorisesARightDocumentOnce)
{
    const Authority server(onTheDay());
    const Nfce note{.number = 7};
    EXPECT_THAT(ask(server, Service::Status, statusRequest()), ElementsAre(107));
    // The same query answers 217 while the key is unknown, and below, once the note is authorised,
    // 100 for the query and 100 for the protocol it carries.
    EXPECT_THAT(ask(server, Service::Query, query(note.key())), ElementsAre(217));

    EXPECT_THAT(ask(server, Service::Authorisation, batch(note.xml())), ElementsAre(104, 100));
    EXPECT_EQ(field(server.requests().back().answer, "digVal"), field(note.xml(), "DigestValue"));
    EXPECT_THAT(ask(server, Service::Query, query(note.key())), ElementsAre(100, 100));

    // The same number with another cNF, and so another key. Sending the first note again is a
    // plain duplicate, 204, while the twin is refused with 539 because its number is held under a
    // different key.
    const Nfce twin{.number = 7, .cNF = "12121212"};
    EXPECT_EQ(authorise(server, note.xml()), 204);
    EXPECT_EQ(authorise(server, twin.xml()), 539);
    EXPECT_THAT(ask(server, Service::Query, query(twin.key())), ElementsAre(562));
    // Neither refusal may add to or replace the one authorised note.
    ASSERT_THAT(server.liveDocuments(), SizeIs(1));
    EXPECT_EQ(server.liveDocuments()[0].key.toLatin1(), note.key());
    EXPECT_EQ(server.liveDocuments()[0].vNF, u"38.34"_s);
    EXPECT_EQ(server.stateOf(1, 7), NumberState::Authorised);
    EXPECT_GT(server.handlingTime().count(), 0);
}

TEST(Authority, RejectsWrongDocumentsUnderEitherSetOfSchemas)
{
    // Edits made here come before signing, so the signature is good and the changed value alone is
    // at fault. The cases that call `edited` on a finished note change it afterwards: QUEIJA
    // breaks the digest, hence 297, while the QR code lies outside the signed part, hence 397.
    const auto with = [](const Edits& edits) { return Nfce{.beforeSigning = edits}.xml(); };
    for (const Schemas& schemas : {schemasInUse(), reducedSchemas()}) {
        const Authority server(onTheDay({.schemaFolder = schemas.folder}));
        const QByteArray key = Nfce().key();
        // Any digit but the right one. The case for 253 changes it in the key and in cDV alike, so
        // that the two still agree and only the check digit is wrong.
        const QByteArray otherDigit = key.endsWith('1') ? "2" : "1";
        // The right figures are 0.3350 x 45.79 = 15.34, tax 18% of 13.34 = 2.40, products 15.34 +
        // 25.00 = 40.34, total 40.34 - 2.00 = 38.34 and change 50.00 - 38.34 = 11.66. An edit
        // replaces every match, so some patterns run on into the next tag to hit the totals alone:
        // `<vDesc>2.00</vDesc><vII>` spares the item's discount. The plain `<vICMS>2.40` changes
        // item and total together, which keeps the sum right and leaves the item's tax as the
        // error.
        const std::pair<QByteArray, int> cases[] = {
            {with({{"<natOp>VENDA</natOp>", ""}}), 225},
            {with({{"</ide>", "</ide>\n"}}), 588},
            {edited(Nfce().xml(), {{"QUEIJO", "QUEIJA"}}), 297},
            {Nfce{.signer = {.cnpj = u"11444777000161"_s}}.xml(), 213},
            {with({{"<nNF>1<", "<nNF>2<"}}), 502},
            {with({{key, key.chopped(1) + otherDigit}, {"<cDV>" + key.right(1), "<cDV>" + otherDigit}}), 253},
            {with({{"<tpAmb>1", "<tpAmb>2"}}), 373},
            {Nfce{.csc = "another"}.xml(), 464},
            {edited(Nfce{.tpEmis = 9}.xml(), {{"|38.34|", "|38.35|"}}), 397},
            {with({{R"(nItem="2")", R"(nItem="3")"}}), 927},
            {with({{"<vProd>15.34", "<vProd>15.36"}}), 629},
            {with({{"<vICMS>2.40", "<vICMS>2.42"}}), 528},
            {with({{"<vProd>40.34", "<vProd>40.35"}}), 564},
            {with({{"<vDesc>2.00</vDesc><vII>", "<vDesc>2.01</vDesc><vII>"}}), 537},
            {with({{"<vICMS>2.40</vICMS><vICMSDeson>", "<vICMS>2.41</vICMS><vICMSDeson>"}}), 532},
            {with({{"<vNF>38.34", "<vNF>40.34"}}), 610},
            {with({{"<vPag>50.00", "<vPag>38.33"}}), 865},
            {with({{"<vTroco>11.66</vTroco>", ""}}), 866},
            {with({{"<vTroco>11.66", "<vTroco>11.65"}}), 869},
        };
        for (const auto& [document, cStat] : cases)
            EXPECT_EQ(authorise(server, document), cStat) << server.requests().back().xMotivo;
        // A refused note leaves no trace, which is why the cases can all use the same number.
        EXPECT_THAT(server.documents(), IsEmpty());

        // A single cent is tolerated. 0.3350 x 45.76 gives 15.33 against the 15.34 stated, and the
        // tax is stated as 2.41 instead of 2.40.
        const Edits oneCentOff = {{"<vUnCom>45.79", "<vUnCom>45.76"}, {"<vICMS>2.40", "<vICMS>2.41"}};
        EXPECT_EQ(authorise(server, with(oneCentOff)), 100) << server.requests().back().xMotivo;
    }
}

TEST(Authority, AuthorisesDocumentsOfOtherSoftware)
{
    SKIP_WITHOUT_FISCAL_DATA();
    for (const Schemas& schemas : {schemasInUse(), reducedSchemas()}) {
        for (const QString& name : {u"made-nfce-fuel-qr2-online.xml"_s, u"made-nfce-medicine-qr2-offline.xml"_s}) {
            QFile file(support::fiscalDataPath(u"samples/nfe/"_s + name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray document = XmlDocument(file.readAll()).serialised();
            // Received as it was issued.
            const QDateTime issued = QDateTime::fromString(QString::fromLatin1(field(document, "dhEmi")), Qt::ISODate);
            const Authority server({.schemaFolder = schemas.folder, .now = [issued] { return issued; }});
            EXPECT_EQ(authorise(server, document), 100) << server.requests().back().xMotivo;
        }
    }
}

TEST(Authority, JudgesTheEmissionAndTheCancellationByItsClock)
{
    std::atomic<int> later = 0;
    // The clock reads `later` through a pointer, so the variable is declared first and outlives
    // the server.
    Authority server(onTheDay({}, &later));
    const int minute = 60;
    // Five minutes are allowed either way. A note from 301 seconds ahead of the clock gets 703
    // however it was issued. One that arrives 301 seconds late gets 704 if it was issued online,
    // but is accepted with tpEmis 9, as offline notes are sent later.
    const struct {
        int clockAfterEmission, tpEmis, cStat;
    } emissions[] = {
        {-(5 * minute - 1), 1, 100}, {-(5 * minute + 1), 1, 703}, {-(5 * minute + 1), 9, 703},
        {5 * minute - 1, 1, 100},    {5 * minute + 1, 1, 704},    {5 * minute + 1, 9, 100},
    };
    // A fresh number for each case, 1 to 6, so that none is refused as a duplicate. 11 and 12
    // below are free for the same reason.
    for (int number = 1; const auto& c : emissions) {
        later = c.clockAfterEmission;
        EXPECT_EQ(authorise(server, Nfce{.number = number++, .tpEmis = c.tpEmis}.xml()), c.cStat)
            << c.clockAfterEmission << " s, tpEmis " << c.tpEmis;
    }

    const Nfce first{.number = 11}, second{.number = 12};
    later = 0;
    authorise(server, first.xml());
    authorise(server, second.xml());
    const auto cancel = [&](const Nfce& note) {
        const std::vector<Document> documents = server.documents();
        // The note must be held already, since the result is dereferenced for its protocol. The
        // list is kept in a local so that the iterator stays valid.
        const auto held = std::ranges::find(documents, note.number, &Document::number);
        return ask(server, Service::Event, cancellation(note.key(), held->protocol)).back();
    };
    // The limit itself is still in time: 1801 seconds after the authorisation gives 501, 1800
    // gives 135. The refused note stays authorised, which the last step needs.
    later = 30 * minute + 1;
    EXPECT_EQ(cancel(second), 501);
    EXPECT_EQ(server.stateOf(1, 12), NumberState::Authorised);
    later = 30 * minute;
    EXPECT_EQ(cancel(first), 135);

    // A scripted verdict wins over the clock: a late cancellation is registered as one.
    later = 40 * minute;
    server.misbehave(Service::Event, {Fault::Deny});
    EXPECT_EQ(cancel(second), 155);
}

TEST(Authority, AnswersAnAsynchronousBatchThroughItsReceipt)
{
    Authority server(onTheDay());
    // Two notes in one batch, of which the second has a QR code hashed with the wrong `csc`. Each
    // gets its own verdict, 100 and 464.
    const QByteArray documents = Nfce{.number = 1}.xml() + Nfce{.number = 2, .csc = "another"}.xml();
    // Passing false asks for asynchronous handling, so the answer is 103 with a receipt number and
    // no verdicts yet.
    EXPECT_THAT(ask(server, Service::Authorisation, batch(documents, false)), ElementsAre(103));
    const QByteArray receipt = receiptQuery(field(server.requests().back().answer, "nRec"));

    // The fault is used up by one request: the first query finds the batch still in progress, 105,
    // and the same query repeated gets the verdicts.
    server.misbehave(Service::Receipt, {Fault::Queue});
    EXPECT_THAT(ask(server, Service::Receipt, receipt), ElementsAre(105));
    EXPECT_THAT(ask(server, Service::Receipt, receipt), ElementsAre(104, 100, 464));
    EXPECT_THAT(ask(server, Service::Receipt, receiptQuery("351999999999999")), ElementsAre(106));
}

TEST(Authority, CancelsPlainlyAndBySubstitution)
{
    for (const Schemas& schemas : {schemasInUse(), reducedSchemas()}) {
        const Authority server(onTheDay({.schemaFolder = schemas.folder}));
        const Nfce first{.number = 1}, second{.number = 2}, offline{.number = 3, .tpEmis = 9};
        // `protocolOf` is the place, counted from 1, of the note whose protocol is used. It is
        // separate from `note` so that a key can be paired with another note's protocol.
        const auto cancel = [&](const Nfce& note, int protocolOf, const QByteArray& substitute = {}) {
            const QString protocol = server.documents().at(protocolOf - 1).protocol;
            return ask(server, Service::Event, cancellation(note.key(), protocol, substitute)).back();
        };
        authorise(server, first.xml());
        authorise(server, second.xml());

        // The offline note has not been sent yet, so its key is unknown. The next call pairs the
        // first note with the second's protocol, and the one after names a substitute issued
        // online, which is not accepted as one.
        EXPECT_EQ(cancel(offline, 1), 494);
        EXPECT_EQ(cancel(first, 2), 222);
        EXPECT_EQ(cancel(first, 1, second.key()), 920);
        EXPECT_EQ(cancel(first, 1), 135);
        // Cancelling is final: a second cancellation is a duplicate, 573, and sending the note
        // again gives 218 and does not revive it.
        EXPECT_EQ(cancel(first, 1), 573);
        EXPECT_EQ(authorise(server, first.xml()), 218);
        // In order, the state of the note, its original authorisation and the cancellation event.
        EXPECT_THAT(ask(server, Service::Query, query(first.key())), ElementsAre(101, 100, 135));
        EXPECT_THAT(server.requests().back().answer, testing::Not(Has("infCanc")));

        // The substitute must be authorised first. The same request fails with 912 before the
        // offline note is sent and succeeds with 135 after it.
        EXPECT_EQ(cancel(second, 2, offline.key()), 912);
        EXPECT_EQ(authorise(server, offline.xml()), 100);
        EXPECT_EQ(cancel(second, 2, offline.key()), 135);
        EXPECT_EQ(server.documents()[1].substituteKey.toLatin1(), offline.key());
        EXPECT_THAT(server.liveDocuments(), ElementsAre(testing::Field(&Document::number, 3)));
    }
}

TEST(Authority, VoidsOnlyUnusedNumbers)
{
    for (const Schemas& schemas : {schemasInUse(), reducedSchemas()}) {
        const Authority server(onTheDay({.schemaFolder = schemas.folder}));
        authorise(server, Nfce{.number = 5}.xml());
        // Run in this order on one server. 4 to 6 contains the authorised 5, 2 to 4 succeeds, and
        // the same range again is a duplicate, 563. 4 alone overlaps what is now voided, 256, and
        // 9 to 8 runs backwards.
        const struct {
            int first, last, cStat;
        } cases[] = {{4, 6, 241}, {2, 4, 102}, {2, 4, 563}, {4, 4, 256}, {9, 8, 224}};
        for (const auto& c : cases)
            EXPECT_THAT(ask(server, Service::Voiding, voiding(c.first, c.last)), ElementsAre(c.cStat));
        // Edited after signing, so the signature no longer fits.
        EXPECT_THAT(ask(server, Service::Voiding, edited(voiding(8, 8), {{"NOTA", "NADA"}})), ElementsAre(297));

        EXPECT_EQ(authorise(server, Nfce{.number = 3}.xml()), 206);
        EXPECT_EQ(server.stateOf(1, 3), NumberState::Voided);
        // Shows that the refused range 4 to 6 voided nothing, not even its unused numbers.
        EXPECT_EQ(server.stateOf(1, 6), NumberState::Unused);
    }
}

TEST(Authority, MisbehavesAsScripted)
{
    Authority server(onTheDay());
    // The answer and the state left behind are listed apart because they can disagree. DropAnswer
    // gives the sender nothing, and Queue only a 103, yet both notes end up authorised. Of the two
    // refusals, 778 concerns the note and follows a 104, while 108 concerns the service and comes
    // alone.
    const struct {
        Fault fault;
        int httpStatus;
        std::vector<int> statuses;
        NumberState left;
    } cases[] = {
        {{Fault::Refuse, 778}, 200, {104, 778}, NumberState::Unused},
        {{Fault::Refuse, 108}, 200, {108}, NumberState::Unused},
        {{Fault::Deny}, 200, {104, 302}, NumberState::Denied},
        {{Fault::Queue}, 200, {103}, NumberState::Authorised},
        {{Fault::HttpError}, 500, {}, NumberState::Unused},
        {{Fault::Garbage}, 200, {}, NumberState::Unused},
        {{Fault::DropAnswer}, 0, {}, NumberState::Authorised},
        {{Fault::Proper}, 200, {104, 100}, NumberState::Authorised},
    };
    for (int number = 1; const auto& c : cases) {
        SCOPED_TRACE(number);
        server.misbehave(Service::Authorisation, c.fault);
        const Reply reply = send(server, Service::Authorisation, batch(Nfce{.number = number}.xml()));
        EXPECT_EQ(reply.httpStatus, c.httpStatus);
        EXPECT_EQ(reply.statuses(), c.statuses);
        EXPECT_EQ(server.stateOf(1, number++), c.left);
    }
    // Number 1 met the first fault. Its refusal left the number unused and the fault is spent, so
    // the same note now passes.
    EXPECT_EQ(authorise(server, Nfce{.number = 1}.xml()), 100);
}

TEST(Authority, StaysSilentUntilItIsReleased)
{
    // Either way the client gets nothing. The difference is whether the note was processed before
    // the silence.
    for (const auto& [kind, left] :
         {std::pair(Fault::Hang, NumberState::Unused), std::pair(Fault::HoldAnswer, NumberState::Authorised)}) {
        std::promise<void> arrived;
        Authority server(onTheDay());
        server.misbehave({kind});
        // A promise can be set once only, so each server here must receive a single request.
        server.onRequest([&](const Request&) { arrived.set_value(); });
        auto reply = std::async([&] { return send(server, Service::Authorisation, batch(Nfce().xml())); });

        // Waits for the request to arrive, so that the 50 ms measure the server's silence and not
        // the connection.
        arrived.get_future().wait();
        EXPECT_EQ(reply.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
        // A hanging request is ended by stopping the server, a held answer by lifting the fault.
        // The client sees status 0 in both cases.
        kind == Fault::Hang ? server.stop() : server.behave();
        EXPECT_EQ(reply.get().httpStatus, 0);
        EXPECT_EQ(server.stateOf(1, 1), left);
    }
}

TEST(Authority, RemembersAcrossAStopAndInItsFolder)
{
    const QTemporaryDir folder;
    {
        // The block destroys this server before the second one opens the same folder, so what the
        // second knows comes from there.
        Authority server(onTheDay({.folder = folder.path()}));
        authorise(server, Nfce().xml());
        ask(server, Service::Voiding, voiding(2, 2));
        server.stop();
        EXPECT_EQ(send(server, Service::Status, statusRequest()).httpStatus, 0);
        server.start();
        // Takes the protocol from the restarted server, which shows that the stop lost no
        // documents.
        ask(server, Service::Event, cancellation(Nfce().key(), server.documents().at(0).protocol));
    }
    const Authority server(onTheDay({.folder = folder.path()}));
    EXPECT_THAT(ask(server, Service::Query, query(Nfce().key())), ElementsAre(101, 100, 135));
    EXPECT_EQ(server.stateOf(1, 2), NumberState::Voided);
}

TEST(Authority, DemandsAValidClientCertificateWithItsChain)
{
    const Authority server(onTheDay());
    const QByteArray chain = ClientCertificate().chainPem();
    const ClientCertificate expired{.notAfter = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC)};
    // No certificate, one without its chain, and an expired one. Searching from 1 skips the BEGIN
    // at the start, so the cut falls before the second certificate and leaves only the first.
    for (const QByteArray& presented : {QByteArray(), chain.left(chain.indexOf("-----BEGIN", 1)), expired.chainPem()})
        EXPECT_EQ(send(server, Service::Status, statusRequest(), presented).httpStatus, 0);
    // The refusal comes before a request is recorded.
    EXPECT_THAT(server.requests(), IsEmpty());
}

TEST(TestCertificates, FaultyServersAreRefused)
{
    using enum ServerCertificate;
    // Here it is the client that refuses: `send` verifies the server against its root certificate,
    // and a failed connection gives status 0.
    for (const ServerCertificate kind : {UnknownIssuer, WrongName, Expired})
        EXPECT_EQ(send(Authority({.certificate = kind}), Service::Status, statusRequest()).httpStatus, 0);
}

TEST(TestCertificates, ALegacyPfxOpensOnlyWithTheLegacyProvider)
{
    const auto opens = [](const ClientCertificate& certificate, const QStringList& options) {
        QProcess openssl;
        openssl.start(u"openssl"_s, QStringList{u"pkcs12"_s, u"-nodes"_s, u"-passin"_s, u"pass:1234"_s} + options);
        openssl.write(certificate.pfx());
        // The end of the input tells openssl that the PFX is complete.
        openssl.closeWriteChannel();
        openssl.waitForFinished();
        // A zero exit code is not enough: all three certificates must come out.
        return openssl.exitCode() == 0 && openssl.readAll().count("BEGIN CERTIFICATE") == 3;
    };
    EXPECT_TRUE(opens({}, {}));
    EXPECT_FALSE(opens({.legacyCiphers = true}, {}));
    EXPECT_TRUE(opens({.legacyCiphers = true}, {u"-legacy"_s}));
}

} // namespace
