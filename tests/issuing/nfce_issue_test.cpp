/*
 * Drives NFC-e sales from a till to a simulated SEFAZ authority and checks what reaches the sale's
 * rows, the printer, the log and the authority. A test rings up a sale, sets the faults and
 * prompts to come, and closes it; faults and prompts have to be in place before the call that
 * meets them. When a send ends without a usable answer, the sale goes on offline as a copy under a
 * new number, and the first attempt is left for a later pass. After a crash a query may settle the
 * outcome first. Crashes are exceptions thrown from the log callback, followed by a recovery of
 * the till, so later checks see only what had been saved.
 */
#include "data/sale/document_state.h"
#include "data/sale/rules.h"
#include "issuing/cancellation.h"
#include "issuing/contingency/thread.h"
#include "issuing/nfce/issue.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "sefaz/component.h"
#include "servers/firebird_server.h"
#include "support/support.h"
#include "till.h"

#include <QRegularExpression>

using namespace std::chrono_literals;
using authority::Fault;
using authority::Service;
using issuing::Outcome;
using testing::Not;
namespace produto = demo::produto;

namespace {

// GoogleTest builds a new fixture for each test, so a test starts with its own till, authority and
// clock, and no sale carries over from another.
struct NFCeIssue : testing::Test, Till {};

// Runs the till against a database server, which these tests stop and start in the middle of a
// sale.
struct NFCeOutage : testing::Test, Till {
    NFCeOutage() : Till({.onServer = true}) {}
};

/// No handler of the program catches it, so only what was on disk survives it.
struct Crash {};

// Throws from the log callback at the first log entry for which isDue() holds, which makes the
// crash point depend on the state of the test rather than on a place in the program. EXPECT_THROW
// also fails the test when the condition never comes true. The recovery at the end is part of the
// contract: callers go on with the till as it is after a restart.
void crashWhen(Till& till, std::function<bool()> isDue)
{
    issuing::ConfiguraNFCe(till.g);
    till.g.NFe.OnGerarLog = [isDue](const QString&) { return isDue() ? throw Crash() : false; };
    EXPECT_THROW(issuing::GerarXMLVenda_NFCe(till.g), Crash);
    till.recover();
}

// The condition is met by a document of an earlier sale too, so this suits only a till whose
// authority holds none yet. A test with several sales has to compare counts instead.
void crashAfterAuthorisation(Till& till)
{
    crashWhen(till, [&] { return !till.authority.documents().empty(); });
}

// Reads the balance from the database on every call; value() throws if the product's row is
// absent, which fails the test instead of returning a zero.
Currency stockOfArroz(Till& till)
{
    return till.g.DM.read().find(ITR_CODIGO == produto::arroz.code).value()[ITR_SALDO];
}

// Pairs the item number with the last digit of the product code, as in "0003:8", and sorts the
// result so that the order in which rows are read does not matter.
QStringList orderNumbers(const std::vector<data::ItemVenda>& items)
{
    QStringList numbers;
    for (const data::ItemVenda& item : items)
        numbers << item[ITV_CODIGO_IMP] + u':' + item[ITV_CODIGO].right(1);
    numbers.sort();
    return numbers;
}

} // namespace

TEST_F(NFCeIssue, ACashSaleIsAuthorisedRecordedAndPrintedOnce)
{
    nextSaleIs(7);
    // Items 2, 5 and 9 stay live and the other six are cancelled, so the gaps fall before, between
    // and after live rows. The live ones are two of arroz and one ingresso, 40.00 in all, and item
    // 5 alone has a grid row.
    for (int i = 1; i <= 9; ++i) {
        data::ItemVenda item = sell(i == 9 ? produto::ingresso : produto::arroz);
        item.set(ITV_CANCELADO, data::yesNo(i != 2 && i != 5 && i != 9));
        sale().saveItem(item, i == 5 ? std::optional(data::GradeItemVenda().set(GIV_NUMERACAO, u"M"_s)) : std::nullopt);
    }
    payCash(50_brl);

    ASSERT_TRUE(close());
    EXPECT_EQ(data::documentState(header()), data::DocumentState::Authorised);

    const authority::Document document = authority.liveDocuments().at(0);
    for (const auto& part : {u"<cNF>05032027</cNF>"_s, u"<det nItem=\"3\">"_s, u"<tPag>01</tPag><vPag>50.00</vPag>"_s,
                             u"<vTroco>10.00</vTroco>"_s, u"<vNF>40.00</vNF>"_s, u"Volte Sempre"_s})
        EXPECT_THAT(issuedXml(), Has(part));
    EXPECT_THAT(issuedXml(), Not(Has(u"<dest>"_s)));

    // Live items are renumbered without gaps: 2, 5 and 9 become 0001, 0002 and 0003. The grid row
    // of item 5 has to follow it to 0002, or it would point at another item. Cancelled rows are
    // kept, hence nine rows in total.
    const data::RegistroVenda row = stored(u"000007"_s);
    EXPECT_EQ(orderNumbers(row.liveItems()), QStringList({u"0001:1"_s, u"0002:1"_s, u"0003:8"_s}));
    EXPECT_EQ(row.items.size(), 9U);
    EXPECT_EQ(row.grid.at(0)[GIV_CODIGO_IMP], u"0002"_s);
    EXPECT_EQ(row.header[VEN_A05_ID], document.key);
    EXPECT_EQ(row.header[VEN_NR_PROTOCOLO], document.protocol);
    EXPECT_EQ(row.header[VEN_STATUS_NFCE], u"100"_s);
    EXPECT_EQ(row.header[VEN_B06_NCFE], u"7"_s);
    EXPECT_EQ(row.header[VEN_VENDA_ENCERRADA], u"S"_s);
    EXPECT_EQ(row.header[VEN_VLR_TOTAL_IF], 40_brl);
    EXPECT_EQ(row.header[VEN_QTD_REGISTRO_XML], 9);
    EXPECT_FALSE(data::isOutcomeUnknown(data::documentState(row.header)));
    EXPECT_THAT(row.header[VEN_XML_RECEBIDO], Has("<nProt>"_ba));
    EXPECT_THAT(row.header[VEN_CAMINHO_XML_RECEBIDO], Has(u"RETORNO/11222333000181/202703/NFCe/"_s + document.key));
    EXPECT_EQ(platform::readFile(row.header[VEN_CAMINHO_XML_RECEBIDO]), row.header[VEN_XML_RECEBIDO]);

    EXPECT_EQ(takePrinted().count(document.protocol), 1);
    // The empty string is the second update: it takes the status text off the screen once the send
    // is over.
    EXPECT_THAT(prompts.fiscalStatusTexts, testing::ElementsAre(u"Enviando NFC-e para SEFAZ."_s, QString()));

    // Closing an authorised sale again succeeds without a second transmission, so a repeated key
    // press cannot issue the sale twice.
    EXPECT_TRUE(close()) << "the closing key again";
    EXPECT_EQ(sends(), 1U);
}

TEST(NFCeTotals, EqualTheItemsWithEveryMixOfDiscountAndSurcharge)
{
    // The expected totals are the same under both tax regimes.
    for (const int regime : {1, 3}) {
        Till till({.shop = {.taxRegime = regime}});
        till.sale().saveItem(till.sell(produto::biscoito, 3_brl).set(ITV_VLR_DESCONTO, 3_brl));
        till.sale().saveItem(till.sell(produto::queijo, 0.333_brl).set(ITV_VLR_ACRESCIMO, 0.5_brl));
        for (const demo::Product& product : {produto::leite, produto::refrigerante, produto::montagem})
            till.sell(product);
        // The shares given to the items must add up to the header's values: five items at 0.20
        // make the discount of 1.00, and five at 0.40 the surcharge of 2.00. With the items' own
        // 3.00 and 0.50 that gives vDesc 4.00 and vOutro 2.50. Each item is computed again because
        // its shares changed, and payment comes afterwards so that it meets the final total.
        till.sale().edit([](data::RegistroVenda& sale) {
            sale.header.set(VEN_VLR_DESCONTO, 1_brl).set(VEN_VLR_ACRESCIMO, 2_brl);
            for (data::ItemVenda& item : sale.items) {
                item.set(ITV_VLR_DESCONTO_RATEIO, 0.2_brl).set(ITV_VLR_ACRESCIMO_RATEIO, 0.4_brl);
                data::computeItem(item, sale.header);
            }
        });
        till.payCash();

        ASSERT_TRUE(till.close()) << "regime " << regime;
        EXPECT_THAT(till.issuedXml(), Has(u"<vDesc>4.00</vDesc>"_s));
        EXPECT_THAT(till.issuedXml(), Has(u"<vOutro>2.50</vOutro><vNF>63.68</vNF>"_s));
        EXPECT_THAT(till.issuedXml(), Has(u"<vServ>15.00</vServ>"_s));
    }
}

TEST_F(NFCeIssue, ASaleThatCannotBeADocumentStaysOpenAndUnsent)
{
    // The sale rung up here is a single item of 10.00 under number 000123, which the messages and
    // totals in the other tests rely on as well.
    ringUp();
    // The discount goes on the header alone, with no share on the item, so the header says 9.00
    // while the items still add up to 10.00.
    issuing::editHeader(g, [](data::Venda& row) { row.set(VEN_VLR_DESCONTO, 1_brl); });
    prompts.expectPlainMessage(u"O Total da Venda (R$ 9,00) difere da soma dos Itens (R$ 10,00)"_s);
    EXPECT_FALSE(close());

    sale().edit([](data::RegistroVenda& rows) {
        rows.header.clear(VEN_VLR_DESCONTO);
        rows.items.front().set(ITV_I05_NCM, u"123"_s);
    });
    prompts.expectPlainMessage(u"Erro ao Validar a NFC-e: 000123"_s);
    EXPECT_FALSE(close());

    EXPECT_EQ(sends(), 0U);
    EXPECT_TRUE(sale().isOpen());
    // The key is already stored when validation fails, but the transmission date stays zero. That
    // date is what marks a sale as possibly sent, so this one can still be corrected and closed.
    EXPECT_EQ(header()[VEN_A05_ID].size(), 44);
    EXPECT_TRUE(header()[VEN_DT_TRANSMISSAO].isZero());
}

TEST_F(NFCeIssue, AnUnreachableAuthorityGivesAnOfflineCopyWithEveryRow)
{
    ringUp();
    // Gives the sale rows of every kind, one item, two TEF rows and one grid row, so that a table
    // forgotten by the copy shows up in the sizes checked below.
    sale().edit([](data::RegistroVenda& rows) {
        rows.header.set(VEN_EMAIL_CLIENTE, u"ana@example.com"_s);
        rows.tef.resize(2);
        rows.grid.emplace_back().set(GIV_CODIGO_IMP, u"0001"_s).set(GIV_CODIGO, produto::arroz.code);
    });
    authority.stop();

    ASSERT_TRUE(close());
    EXPECT_EQ(g.venda.NumeroCupom, u"000124"_s);
    EXPECT_EQ(g.DMXML.Atualiza_Retaguarda(), data::Delivery::Stored);

    // The two rows are linked one way: the first attempt names the copy's number in VEN_NR_CCF,
    // without leading zeros, and the copy leaves that field empty. The first keeps emission type
    // 1, the copy has 9.
    const data::Venda first = stored(u"000123"_s).header;
    EXPECT_EQ(first[VEN_NR_CCF], u"124"_s);
    EXPECT_EQ(first[VEN_VENDA_ENCERRADA], u"S"_s);
    EXPECT_EQ(first[VEN_TPEMIS], 1);
    const data::RegistroVenda copy = stored(u"000124"_s);
    EXPECT_EQ(copy.header[VEN_TPEMIS], 9);
    EXPECT_EQ(copy.header[VEN_VENDA_ENCERRADA], u"S"_s);
    // In the access key the nine digits of the document number are followed by the emission type,
    // so 000000124 and 9 read as 0000001249.
    EXPECT_EQ(copy.header[VEN_A05_ID].mid(25, 10), u"0000001249"_s);
    EXPECT_TRUE(copy.header[VEN_NR_CCF].isEmpty() && copy.header[VEN_DT_TRANSMISSAO].isZero());
    EXPECT_EQ(std::pair(data::documentState(first), data::documentState(copy.header)),
              std::pair(data::DocumentState::Replaced, data::DocumentState::OfflineUnsent));
    EXPECT_EQ(std::tuple(copy.items.size(), copy.tef.size(), copy.grid.size()), std::tuple(1U, 2U, 1U));
    EXPECT_THAT(takePrinted(), testing::ResultOf([](const QString& text) { return text.toStdString(); },
                                                 testing::ContainsRegex("Empresa.*Consumidor")));
    EXPECT_THAT(logText(),
                Has(u"Não foi possível enviar a NFC-e: 000123-001 para SEFAZ, foi gerada a NFC-e 124-001"_s));
    // Both rows hold the item, yet only one unit leaves the stock, the same balance as after a
    // sale without a copy.
    EXPECT_EQ(stockOfArroz(*this), 999_brl);
    EXPECT_EQ(sale().nextNumber(), u"000125"_s);

    authority.start();
    ASSERT_TRUE(issuing::loadStoredDocument(g.NFe, copy.header));
    EXPECT_EQ(issuing::sendDocument(g.NFe, u"124"_s).outcome, Outcome::Authorised);
}

TEST_F(NFCeIssue, OnlyAMissingAnswerIsReissuedAndUnderAnUnusedNumber)
{
    for (const Fault::Kind kind : {Fault::DropAnswer, Fault::HttpError, Fault::Garbage}) {
        sell(produto::arroz);
        payCash();
        // Puts another sale on the next number before the close, with an identifier of its own. If
        // the sale is 10, number 11 is taken and the copy has to move on to 12.
        data::Venda later = header();
        const int first = later[VEN_NUMERO].toInt();
        later.set(VEN_NUMERO, platform::IntToStrZero(first + 1, 6)).set(VEN_IDENTIFICADOR, data::newIdentifier());
        g.DM.write([&](data::Transaction& database) { database.insert(later); });
        nextSendGets({kind});

        ASSERT_TRUE(close()) << kind;
        EXPECT_EQ(header()[VEN_NUMERO].toInt(), first + 2);
        EXPECT_EQ(g.DM.read().count(VEN_NR_CCF == QString::number(first + 2)), 1);
    }
}

TEST_F(NFCeIssue, ARejectionLeavesTheSaleOpenUnderItsNumber)
{
    ringUp();
    nextSendGets({Fault::Refuse, 778, u"Rejeição: webservice, chave 3527031200212029"_s});
    prompts.expectPlainMessage(u"chave 3527031200212029"_s);
    EXPECT_FALSE(close());
    EXPECT_EQ(data::documentState(header()), data::DocumentState::Refused);
    // The station's clock runs ahead of the authority's by more than it allows.
    peersClock.setSkew(-(5min + 1s));
    // The skew puts the authority at 09:54:59 while the till says 10:00:00, one second beyond the
    // five minutes allowed. The message must carry the authority's time, as that is what the
    // operator needs to set the clock.
    prompts.expectPlainMessage(u"Rejeição: Data-Hora de Emissão posterior ao horário de recebimento - Ajuste a "
                               "Data-Hora da máquina e tente enviar a NFC-e novamente - Data-Hora da SEFAZ: 05/03/2027 "
                               "09:54:59"_s);
    EXPECT_FALSE(close());
    // At 4 min 59 s the same sale is within the limit and goes through, still under number 123,
    // since a rejection does not use up the number.
    peersClock.setSkew(-(5min - 1s));

    EXPECT_TRUE(sale().isOpen());
    EXPECT_EQ(takePrinted(), QString());
    EXPECT_EQ(g.DM.read().count<data::Venda>(), 1);

    ASSERT_TRUE(close());
    EXPECT_EQ(authority.liveDocuments().at(0).number, 123);
}

TEST_F(NFCeIssue, AnExpiredCertificateIsNoReasonToGoOffline)
{
    ringUp();
    // The certificate ends at midnight UTC on 1 January 2026, which is still 31/12/2025 on a clock
    // west of UTC; that local day is the one shown to the operator.
    platform::writeFile(authority.pfxFile(),
                        authority::ClientCertificate{.notAfter = QDateTime({2026, 1, 1}, {}, Qt::UTC)}.pfx());
    prompts.expectPlainMessage(u"Data de Validade do Certificado já expirou: 31/12/2025"_s);

    EXPECT_FALSE(close());
    EXPECT_EQ(header()[VEN_NUMERO], u"000123"_s);
    EXPECT_FALSE(data::isOutcomeUnknown(data::documentState(header())));
    // Only a certificate that the server turned away is called not valid.
    EXPECT_THAT(logText(), testing::Not(Has(u"Certificado Fornecido"_s)));
}

TEST_F(NFCeIssue, ADenialSpendsTheNumberAndALateAuthorisationHolds)
{
    ringUp();
    nextSendGets({Fault::Deny});
    prompts.expectPlainMessage(u"302"_s);
    EXPECT_FALSE(close());
    EXPECT_EQ(data::documentState(header()), data::DocumentState::DeniedOnSending);
    // A denial is final, so the second close is answered from the stored state and the count of
    // sends stays at one.
    prompts.expectPlainMessage(u"foi denegado"_s);
    EXPECT_FALSE(close());
    EXPECT_EQ(sends(), 1U);
    EXPECT_EQ(takePrinted(), QString());

    ASSERT_TRUE(issuing::CancelaPreNFCe(g, false));
    // Cancelling the sale keeps the denial's status 302 and leaves the protocol empty. The number
    // is spent all the same, which is why the next sale gets 000124.
    const data::Venda denied = stored(u"000123"_s).header;
    EXPECT_EQ(data::documentState(denied), data::DocumentState::SaleCancelled);
    EXPECT_EQ(std::tuple(denied[VEN_STATUS_NFCE], denied[VEN_NR_PROTOCOLO], denied[VEN_VENDA_CANCELADA]),
              std::tuple(u"302"_s, QString(), u"S"_s));

    sell(produto::arroz);
    payCash();
    // Status 150 also authorises, although it differs from the usual 100, and the row keeps the
    // code as it was received.
    nextSendGets({Fault::Deny, 150});
    ASSERT_TRUE(close());
    EXPECT_EQ(header()[VEN_NUMERO], u"000124"_s);
    EXPECT_EQ(header()[VEN_STATUS_NFCE], u"150"_s);
}

TEST_F(NFCeIssue, ABatchThatStaysQueuedIsNeitherPrintedNorCancellable)
{
    ringUp();
    issuing::ConfiguraNFCe(g);
    // Replaces the wait between receipt queries with nothing, so that polling a batch that stays
    // queued for good ends at once.
    g.NFe.OnAguardar = [](auto) {};
    nextSendGets({Fault::Queue});
    authority.misbehave(Service::Receipt, {Fault::Queue}, authority::Authority::always);
    prompts.expectPlainMessage(u"NFC-e: 000123 não foi enviada"_s);

    EXPECT_FALSE(close());
    EXPECT_EQ(takePrinted(), QString());
    // The batch may still be authorised later, so the sale must not be cancelled as if it had
    // never been sent.
    EXPECT_FALSE(issuing::CancelaPreNFCe(g, false));
}

TEST_F(NFCeIssue, AfterACrashTheQueryFinishesAnAuthorisedSale)
{
    ringUp();
    crashAfterAuthorisation(*this);
    EXPECT_EQ(data::documentState(header()), data::DocumentState::InDoubt);
    prompts.expectMessage(u"tentativa de transmissão da NFC-e: 000123 em: 05/03/2027 Realize a Consulta \"F11\""_s);
    // While the outcome is in doubt cancelling is refused and the operator is pointed to the
    // query, because the authority does hold this document.
    EXPECT_FALSE(issuing::CancelaPreNFCe(g));

    EXPECT_EQ(query(), Outcome::Authorised);
    g.DMXML.Atualiza_Retaguarda();

    const data::Venda row = stored(u"000123"_s).header;
    EXPECT_EQ(row[VEN_NR_PROTOCOLO], authority.liveDocuments().at(0).protocol);
    EXPECT_THAT(row[VEN_XML_RECEBIDO], Has("<nProt>"_ba));
    EXPECT_EQ(row[VEN_W11_VCFE], 10_brl);
    EXPECT_EQ(stockOfArroz(*this), 999_brl);
}

TEST_F(NFCeIssue, AfterACrashTheQueryReleasesASaleThatNeverLeft)
{
    ringUp();
    // Crashes at the first log entry, before the authority has received anything, yet the sale is
    // already marked as possibly sent. The mark has to be saved before the send; otherwise a crash
    // in between would leave no trace of a document that did arrive.
    crashWhen(*this, [] { return true; });
    EXPECT_TRUE(data::isOutcomeUnknown(data::documentState(header())));

    // The authority does not know the key, which proves that nothing was issued. The query then
    // clears the transmission date, and the same number can be used again.
    EXPECT_EQ(query(), Outcome::Rejected);
    EXPECT_TRUE(header()[VEN_DT_TRANSMISSAO].isZero());
    ASSERT_TRUE(close());
    EXPECT_EQ(authority.liveDocuments().at(0).number, 123);
}

TEST_F(NFCeIssue, AQueryThatSettlesNothingHasTheClosingReissueWithoutTouchingTheXml)
{
    ringUp();
    crashAfterAuthorisation(*this);
    const QByteArray signedXml = header()[VEN_XML_GERADO];
    // The two faults are used up in order, one per query: the HTTP error gives no answer at all,
    // while status 108 is an answer that decides nothing. Neither may release the sale.
    authority.misbehave(Service::Query, {Fault::HttpError});
    authority.misbehave(Service::Query, {Fault::Refuse, 108});
    EXPECT_EQ(query(), Outcome::NoAnswer);
    EXPECT_EQ(query(), Outcome::Undecided);
    EXPECT_EQ(data::documentState(header()), data::DocumentState::Unresolved);
    // Moves the clock so that a document generated again would differ from the first attempt in
    // its time, which lets the comparisons below detect it.
    advance(1min);

    const QString file = header()[VEN_CAMINHO_XML_GERADO];
    const QByteArray saved = platform::readFile(file);
    // An item that fails validation is added before the reissue. The error has to come up while
    // the sale still has its first number, before any copy is made; with the item cancelled, the
    // next close succeeds.
    const data::ItemVenda faulty = sale().saveItem(sell(produto::cafe).set(ITV_I05_NCM, u"123"_s));
    prompts.expectPlainMessage(u"Erro ao Validar a NFC-e: 000123"_s);
    EXPECT_FALSE(close());
    EXPECT_EQ(header()[VEN_NUMERO], u"000123"_s) << "a copy could not be corrected";
    sale().saveItem(data::ItemVenda(faulty).set(ITV_CANCELADO, u"S"_s));

    ASSERT_TRUE(close());
    EXPECT_EQ(header()[VEN_TPEMIS], 9);
    // The single send is the first attempt; the copy is only issued offline. The signed XML of
    // that attempt must stay byte for byte the same in the row and on disk, as the authority may
    // hold exactly that document.
    EXPECT_EQ(sends(), 1U);
    EXPECT_EQ(stored(u"000123"_s).header[VEN_XML_GERADO], signedXml);
    EXPECT_EQ(platform::readFile(file), saved);
}

TEST_F(NFCeIssue, OnlyAnAnswerAboutThisVeryNoteSettlesIt)
{
    ringUp();
    crashAfterAuthorisation(*this);
    const QString key = header()[VEN_A05_ID];
    issuing::ConfiguraNFCe(g);
    issuing::loadStoredDocument(g.NFe, header());
    // Asks through the component directly to obtain a genuine answer, which is then altered in one
    // detail per case: the key, the environment or the digest.
    ASSERT_EQ(issuing::queryDocument(g.NFe, key).outcome, Outcome::Authorised);
    const QByteArray truth = authority.requests(Service::Query).back().answer;

    QByteArray otherKey = truth;
    otherKey.replace(key.right(10).toUtf8(), "0000000000");
    QByteArray otherEnvironment = truth;
    otherEnvironment.replace("<tpAmb>2</tpAmb>", "<tpAmb>1</tpAmb>");
    const QByteArray withoutDigest =
        QString::fromUtf8(truth).remove(QRegularExpression(u"<digVal>[^<]*</digVal>"_s)).toUtf8();
    const struct {
        QByteArray answer;
        Outcome outcome;
        QString logged;
    } cases[] = {
        {otherKey, Outcome::NoAnswer, u"se refere à chave"_s},
        {otherEnvironment, Outcome::NoAnswer, u"se refere ao ambiente"_s},
        {withoutDigest, Outcome::Undecided, u"sem informar o resumo"_s},
    };
    for (const auto& c : cases) {
        // Sets the transmission date again so that every case starts from a sale in doubt,
        // whatever the previous answer did to the row.
        issuing::editHeader(g, [&](data::Venda& row) { row.set(VEN_DT_TRANSMISSAO, clock.today()); });
        authority.misbehave(Service::Query, {.kind = Fault::Garbage, .body = c.answer});
        EXPECT_EQ(query(), c.outcome) << c.logged;
        EXPECT_TRUE(data::isOutcomeUnknown(data::documentState(header()))) << c.logged;
        EXPECT_TRUE(header()[VEN_NR_PROTOCOLO].isEmpty()) << c.logged;
        EXPECT_THAT(logText(), Has(c.logged));
    }
    // The false answers left nothing behind that would block a correct one.
    EXPECT_EQ(query(), Outcome::Authorised) << "the true answer still settles it";
}

TEST_F(NFCeIssue, AnAuthorisationUnderAnotherKeyIsNoAnswer)
{
    ringUp();
    authority.misbehave(Service::Authorisation, {Fault::NamesAnotherNote});
    ASSERT_TRUE(close()) << "the copy is issued off line, as for a lost answer";
    EXPECT_EQ(header()[VEN_NUMERO], u"000124"_s);
    EXPECT_EQ(header()[VEN_TPEMIS], 9);
    EXPECT_TRUE(stored(u"000123"_s).header[VEN_NR_PROTOCOLO].isEmpty());
    EXPECT_THAT(logText(), Has(u"se refere à chave"_s));

    // The authority holds the first attempt, so the pass cancels it by substitution.
    issuing::ThreadContingencias thread(g);
    // The pass has to deal with both documents: the copy, 124, ends up as the only live one, and
    // 123 is recorded as cancelled.
    ASSERT_TRUE(thread.start());
    thread.join();
    ASSERT_EQ(authority.liveDocuments().size(), 1U);
    EXPECT_EQ(authority.liveDocuments().front().number, 124);
    EXPECT_EQ(data::documentState(stored(u"000123"_s).header), data::DocumentState::Cancelled);
}

TEST_F(NFCeIssue, AQueryThatFailedLetsTheSaleBeCancelledUnderItsOwnNumber)
{
    ringUp();
    crashAfterAuthorisation(*this);
    authority.stop();
    EXPECT_EQ(query(), Outcome::NoAnswer);

    ASSERT_TRUE(issuing::CancelaPreNFCe(g, false));
    // The signed XML survives the cancellation, so the attempt with the unknown outcome can still
    // be followed up, and its number is not handed out again.
    EXPECT_THAT(stored(u"000123"_s).header[VEN_XML_GERADO], Has("<Signature"_ba));
    EXPECT_EQ(sale().nextNumber(), u"000124"_s);
}

TEST_F(NFCeIssue, ACopyLeftOpenByACrashIsResumed)
{
    ringUp();
    // Makes the copy without closing it and then restarts the till, which has to come back to
    // 000124. Closing finishes that copy instead of making another: nothing is sent and the stock
    // goes down only once.
    ASSERT_TRUE(issuing::GeraContingencia(g));
    recover();

    EXPECT_EQ(g.venda.NumeroCupom, u"000124"_s);
    ASSERT_TRUE(close());
    g.DMXML.Atualiza_Retaguarda();
    EXPECT_EQ(stored(u"000124"_s).header[VEN_W11_VCFE], 10_brl);
    EXPECT_EQ(sends(), 0U);
    EXPECT_EQ(stockOfArroz(*this), 999_brl);
}

TEST_F(NFCeIssue, ACopyOfASaleNumberedZeroLogsTheNumberThatItTakes)
{
    const QString user = u" Usuário: "_s + g.sessao.Usuario.Codigo + u'-' + g.sessao.Usuario.Nome;
    nextSaleIs(0);
    sell(produto::arroz);
    payCash();
    ASSERT_EQ(header()[VEN_NUMERO], u"000000");
    // The log must show both numbers, the zero that the sale had and the 000001 that the copy
    // took, together with the user.
    ASSERT_TRUE(issuing::GeraContingencia(g));
    EXPECT_EQ(g.venda.NumeroCupom, u"000001");
    EXPECT_THAT(logText(), Has(u"022 - AVISO:  Número Zerado ao Gerar Contingência: 000000"_s + user));
    EXPECT_THAT(logText(), Has(u"022 - AVISO:  Gerou outro número para finalizar a Contingência: 000001"_s + user));
}

TEST_F(NFCeIssue, ACopyCanBeCancelledOnlyOnceItsFirstAttemptIsVoided)
{
    for (const bool wasAuthorised : {false, true}) {
        sell(produto::arroz);
        payCash();
        // In the first round the crash comes at the first log entry, so nothing reached the
        // authority; in the second it waits until a document is held there.
        crashWhen(*this, [&] { return !wasAuthorised || !authority.documents().empty(); });
        ASSERT_TRUE(issuing::GeraContingencia(g));
        prompts.expectMessage(u"outra que a SEFAZ pode ter autorizado"_s);
        EXPECT_FALSE(issuing::CancelaPreNFCe(g));

        issuing::ThreadContingencias thread(g);
        ASSERT_TRUE(thread.start());
        thread.join();
        // The pass settles the first attempt. If it never arrived, the copy can now be cancelled.
        // If it was authorised, it is cancelled by substitution, which needs the copy to stand as
        // its replacement, so cancelling the copy is refused.
        EXPECT_EQ(issuing::CancelaPreNFCe(g, false), !wasAuthorised);
    }
}

TEST_F(NFCeIssue, ASaleClosedJustAfterMidnightIsNotDatedADayBack)
{
    // The clock starts at 10:00, so the sale is rung up at 23:59 and closed at 00:01 the next day.
    // Joining the sale's day to the closing time would give 00:01 on the 5th, almost a day back;
    // the last second of the 5th is used instead.
    advance(13h + 59min);
    ringUp();
    advance(2min);
    ASSERT_TRUE(close());
    EXPECT_THAT(issuedXml(), Has(u"<dhEmi>2027-03-05T23:59:59"_s));
}

TEST_F(NFCeIssue, ADuplicateIsAdoptedOnlyWhenItIsThisVerySale)
{
    for (const bool isChanged : {false, true}) {
        sell(produto::arroz);
        payCash();
        // Documents from the first round remain at the authority, so the crash waits for the count
        // to grow rather than for any document to exist.
        const size_t held = authority.documents().size();
        crashWhen(*this, [&] { return authority.documents().size() > held; });
        // The document was still on its way when the query came.
        authority.misbehave(Service::Query, {Fault::Refuse, 217});
        // Status 217 releases the sale although the authority does hold the document, so the next
        // close sends the same number and meets a duplicate.
        ASSERT_EQ(query(), Outcome::Rejected);
        advance(1min);
        if (isChanged) {
            sell(produto::cafe);
            payCash();
            prompts.expectPlainMessage(u"Menu=>Utilitário=>Alterar o Número da NFC-e"_s);
            prompts.expectPlainMessage(u"Já existe outra NFC-e Autorizada com esse número"_s);
        }

        EXPECT_EQ(close(), !isChanged);
        EXPECT_EQ(g.venda.NumeroDuplicadoSEFAZ, isChanged);
        // An unchanged sale takes over the protocol of the document already held, and its XML
        // keeps the original time of 10:00:00 instead of 10:01. With the coffee added the contents
        // differ, so no protocol is taken and the duplicate is flagged.
        EXPECT_EQ(header()[VEN_NR_PROTOCOLO], isChanged ? QString() : authority.documents().back().protocol);
        EXPECT_EQ(header()[VEN_XML_GERADO].contains("T10:00:00"), !isChanged);
        EXPECT_EQ(takePrinted(), QString());
    }
}

TEST_F(NFCeIssue, FilesThatCannotBeWrittenAndADeadPrinterDoNotLoseTheAuthorisation)
{
    ringUp();
    // Folders with the names of the files make writing them fail. The authorisation has to be
    // stored regardless, and the close still counts as successful.
    platform::makeFolder(platform::besideProgram(u"mRecebido-temp.xml"_s));
    platform::makeFolder(platform::besideProgram(u"NFCe/ENVIO/000123-pro-lot.xml"_s));
    // A printer that is off.
    const servers::HeldPort printer;
    g.config.PosPrinterPorta = printer.portName();
    prompts.expectMessage(u"O arquivo XML de retorno da SEFAZ está sendo usado por outro processo"_s);

    ASSERT_TRUE(close());
    EXPECT_EQ(header()[VEN_NR_PROTOCOLO], authority.liveDocuments().at(0).protocol);
    EXPECT_THAT(logText(), Has(u"Ao imprimir a NFC-e: 000123"_s));
}

TEST_F(NFCeIssue, NothingIsClosedOrCancelledFromWithinASend)
{
    ringUp();
    issuing::ConfiguraNFCe(g);
    // Calls back into issuing and cancelling while the outer call is still sending. Both must
    // refuse, and the outer call must finish with a single row, or the same sale could be handled
    // twice.
    g.NFe.OnStatusChange = [&](sefaz::TStatusNFe) {
        EXPECT_FALSE(issuing::GerarXMLVenda_NFCe(g));
        EXPECT_FALSE(issuing::CancelaPreNFCe(g));
    };
    EXPECT_TRUE(issuing::GerarXMLVenda_NFCe(g));
    EXPECT_EQ(g.DM.read().count<data::Venda>(), 1);
}

TEST_F(NFCeIssue, RegeneratingWithoutSendingKeepsTheTimeAndTakesTheProtocolFromAQuery)
{
    ringUp();
    issuing::ConfiguraNFCe(g);
    ASSERT_TRUE(issuing::GeraNFCe(g, {}));
    // Removes the protocol and discards what was printed, so the protocol seen afterwards can only
    // come from a query, and the count of one only from the second run.
    issuing::editHeader(g, [](data::Venda& row) { row.clear(VEN_NR_PROTOCOLO); });
    takePrinted();
    advance(2h);

    ASSERT_TRUE(issuing::GeraNFCe(g, {.enviar = false}));
    const QString protocol = authority.liveDocuments().at(0).protocol;
    EXPECT_EQ(header()[VEN_NR_PROTOCOLO], protocol);
    EXPECT_EQ(takePrinted().count(protocol), 1);
    EXPECT_EQ(sends(), 1U);
}

TEST_F(NFCeIssue, DebitReceiptsAndTicketsFollowTheReceipt)
{
    g.config.ComprovanteDebito2Vias = g.config.ImprimeTicketProduto = true;
    // A quantity of 2.5 gives two product tickets, as the fraction gets none. They are counted
    // after the last signature line, because the receipts before it may name the product too.
    sell(produto::cafe, 2.5_brl);
    issuing::editHeader(g, [](data::Venda& row) {
        row.set(VEN_NATUREZA_OP, u"03"_s).set(VEN_CODIGO_CLIENTE, demo::cliente::ana.code);
        row.set(VEN_NOME_CLIENTE, demo::cliente::ana.name);
    });
    ASSERT_TRUE(close());
    const QString onAccount = takePrinted();
    EXPECT_EQ(onAccount.count(u"COMPROVANTE DE DEBITO NO CONTA CORRENTE"_s), 2);
    EXPECT_EQ(onAccount.section(u"ASSINATURA"_s, -1).count(u"TORRADO"_s), 2);

    sell(produto::arroz);
    issuing::editHeader(g, [](data::Venda& row) { row.set(VEN_VLR_TICKET, 10_brl); });
    ASSERT_TRUE(close({.tipoVale = u"VALE ALIMENTACAO"_s}));
    EXPECT_EQ(takePrinted().count(u"TIPO....: VALE ALIMENTACAO"_s), 2);
}

TEST_F(NFCeIssue, APrinterThatIsOffLeavesEveryAdmissionOfTheSaleToTheReprint)
{
    g.config.ImprimeTicketProduto = true;
    // Fixes the number, since the shared helper is told to look for the sale as 000123.
    nextSaleIs(123);
    sellAdmissionsWithThePrinterOff([&] { return close(); }, u"000123"_s);
}

TEST_F(NFCeIssue, AFullVenueRefusesTheSale)
{
    g.config.ImprimeEtiquetaCatracaNaImpressora = true;
    // One sale of 101 admissions goes over the venue's limit, and the check comes before sending,
    // so there is no document to undo.
    sell(produto::ingresso, 101_brl);
    payCash();
    prompts.expectMessage(u"Quantidade Máxima de Ingressos Atingida."_s);
    EXPECT_FALSE(close());
    EXPECT_EQ(sends(), 0U);
}

TEST_F(NFCeOutage, WithoutTheDatabaseNothingIsSent)
{
    ringUp();
    server->stop();
    // Renumbering the items needs the database and comes before the send, so an outage stops the
    // sale while nothing has left the till. Once the server is back, the same sale closes.
    prompts.expectPlainMessage(u"Erro ao renumerar os itens da NFC-e: 000123"_s);
    EXPECT_FALSE(close());
    EXPECT_EQ(sends(), 0U);

    server->start();
    EXPECT_TRUE(close());
}

TEST_F(NFCeOutage, AnAuthorisationOutlivesTheDatabase)
{
    ringUp();
    issuing::ConfiguraNFCe(g);
    g.NFe.OnStatusChange = [&](sefaz::TStatusNFe status) {
        // The server goes down once sending has begun, so the authorisation arrives with no
        // database to write to. The call still succeeds, and the protocol has to be kept elsewhere
        // until the recovery delivers it.
        if (status == sefaz::TStatusNFe::Sending)
            server->stop();
    };
    ASSERT_TRUE(issuing::GerarXMLVenda_NFCe(g));

    server->start();
    recover();
    EXPECT_EQ(stored(u"000123"_s).header[VEN_NR_PROTOCOLO], authority.liveDocuments().at(0).protocol);
}

TEST_F(NFCeOutage, AReissueThatTheDatabaseMissesLeavesTheFirstAttemptOpen)
{
    ringUp();
    nextSendGets({Fault::DropAnswer});
    issuing::ConfiguraNFCe(g);
    g.NFe.OnStatusChange = [&](sefaz::TStatusNFe status) {
        if (status == sefaz::TStatusNFe::Sending)
            server->stop();
    };
    // The answer is lost and the database is down, so the copy cannot be stored. The sale must
    // stay open under 000123 rather than move to a number that has no row.
    EXPECT_FALSE(issuing::GerarXMLVenda_NFCe(g));
    EXPECT_TRUE(sale().isOpen());
    EXPECT_EQ(header()[VEN_NUMERO], u"000123"_s);

    server->start();
    // With the server back, closing makes the copy that failed before: 000123 now points to 124,
    // the item is copied, and the first attempt is not sent again.
    ASSERT_TRUE(close());
    EXPECT_EQ(stored(u"000123"_s).header[VEN_NR_CCF], u"124"_s);
    EXPECT_EQ(stored(u"000124"_s).items.size(), 1U);
    EXPECT_EQ(sends(), 1U);
}
