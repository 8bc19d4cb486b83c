#include "card_station.h"
#include "platform/files.h"

#include <QFile>
#include <QFileInfo>

namespace tef {
namespace {

using card_library::Outcome;
using card_library::Step;
using card_library::Turn;
using support::thrownMessage;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

// Keeps the network's own order, one state for each transaction, so an ElementsAre on the result
// checks the number and order of the cards as well as their states. An empty list means that no
// transaction was ever opened.
std::vector<QString> states(const card_library::Network& network)
{
    std::vector<QString> list;
    for (const auto& t : network.transactions())
        list.push_back(t.state);
    return list;
}

// Loading has to fail as a whole when one function is missing, with a message that tells the
// operator which function and which file.
TEST_F(CardStation, ALibraryWithoutAFunctionNamesItAndTheFile)
{
    // The fixture already made a component for the complete library; this assignment destroys that
    // one and puts the incomplete library's in its place.
    tef = make(card_library::Library::WithoutLeDigitoPinPad);
    const QString path = card_library::libraryPath(card_library::Library::WithoutLeDigitoPinPad);
    EXPECT_EQ(thrownMessage<EPdvTEFErro>([&] { tef->Inicializar(); }),
              u"Erro ao carregar a função:LeDigitoPinPad de: "_s + path);
    EXPECT_FALSE(tef->Inicializado());
    // The same component is tried again after its failure, so NomeDLL must be read at each
    // Inicializar. The bare name appears in the message just as it was given.
    tef->TEFCliSiTef().API.NomeDLL = u"CliSiTef32I.dll"_s;
    EXPECT_EQ(thrownMessage<EPdvTEFErro>([&] { tef->Inicializar(); }),
              u"Erro ao carregar a função:ConfiguraIntSiTefInterativoEx de: CliSiTef32I.dll"_s);
}

// GravaLog may not hold on to a file between lines: each line must be on disk when the call
// returns, in whatever file the path names at that moment.
TEST_F(CardStation, EachLogLineReachesTheFileThatStandsAtTheLogsPathThen)
{
    TPdvTEFDCliSiTef& cliSiTef = tef->TEFCliSiTef();
    const QString log = root.path(u"SITEF.LOG"_s);
    cliSiTef.GravaLog(u"primeira"_s);
    EXPECT_THAT(platform::readFile(log), Has("primeira\r\n"_ba)) << "on the file before the next step";

    // A handle kept open would follow the renamed file, and the next line would land in
    // SITEF.LOG.1 instead of a new SITEF.LOG.
    ASSERT_TRUE(QFile::rename(log, log + u".1"_s));
    cliSiTef.GravaLog(u"depois de movido"_s);
    ASSERT_TRUE(QFile::remove(log));
    cliSiTef.GravaLog(u"depois de apagado"_s);
    // Three lines, three files: the first moved away with the rename, the second was deleted with
    // its file, and the third stands in a log made anew. "depois" begins both later lines, so one
    // search of the moved file rules out both.
    EXPECT_THAT(platform::readFile(log), testing::AllOf(Has("depois de apagado"_ba), testing::Not(Has("primeira"_ba))));
    EXPECT_THAT(platform::readFile(log + u".1"_s), testing::Not(Has("depois"_ba)));

    // The call must also return normally when its line has nowhere to go; an exception here would
    // fail the test.
    cliSiTef.ArqLOG = root.path(u"SEM_PASTA/SITEF.LOG"_s);
    cliSiTef.GravaLog(u"sem pasta"_s);
    EXPECT_FALSE(QFileInfo::exists(root.path(u"SEM_PASTA"_s))) << "the log makes no folder";
}

// Zero is success and reads as an empty text in both tables. TextoErro adds the code in brackets,
// while a refused configuration is told by its text alone.
TEST_F(CardStation, ResultCodesReadAsTheirTexts)
{
    EXPECT_EQ(TPdvTEFCliSiTefAPI::TextoErro(-7), u"Erros detectados internamente pela rotina (-7)");
    EXPECT_EQ(TPdvTEFCliSiTefAPI::TextoErro(5), u"Negada pelo autorizador (5)");
    EXPECT_EQ(TPdvTEFCliSiTefAPI::TextoErro(0), u"");
    EXPECT_EQ(TPdvTEFCliSiTefAPI::TextoConfiguracao(0), u"");

    // The library loads here and its configuration call answers 2, so the error is an
    // EPdvTEFDErro, not the EPdvTEFErro of a failed load, and the API must not count as
    // initialised.
    network.change([](auto& s) { s.configureResult = 2; });
    EXPECT_EQ(thrownMessage<EPdvTEFDErro>([&] { tef->Inicializar(); }), u"Código da loja inválido");
    EXPECT_FALSE(tef->TEFCliSiTef().API.Inicializada());
}

TEST_F(CardStation, PropertiesRefuseWhatTheComponentCannotTake)
{
    // A refused value leaves the property untouched: 5 is under the minimum of 10, so EsperaSleep
    // still reads 250.
    EXPECT_EQ(thrownMessage<EPdvTEFDErro>([&] { tef->setEsperaSleep(5); }),
              u"Valor mínimo de EsperaSleep deve ser: 10");
    EXPECT_EQ(tef->EsperaSleep(), 250);
    tef->Inicializar();
    EXPECT_EQ(thrownMessage<EPdvTEFDErro>([&] { tef->setPathBackup(root.path(u"outro"_s)); }),
              u"PathBackup não pode ser modificado com o PdvTEFD Inicializado");
    // The backup folder is fixed only while the component is initialised. Once released it takes a
    // new path, and drops the closing backslash.
    tef->DesInicializar(gpCliSiTef);
    tef->setPathBackup(u"C:\\TEF\\"_s);
    EXPECT_EQ(tef->PathBackup(), u"C:\\TEF");
}

// A payment may reach the balance plus the allowed change and no more: with 10,00 and 5,00, a card
// of 15,00 passes and 15,02 does not. A null refusal marks the case that must be accepted.
TEST_F(CardStation, APaymentMustFitTheBalance)
{
    const struct {
        Currency saldo, troco, valor;
        const char16_t* refusal;
    } cases[] = {
        {10_brl, 0_brl, 0.004_brl, u"Valor inválido"},
        {10_brl, 0_brl, 10.01_brl, u"Operação TEF deve ser limitada ao Saldo restante a Pagar"},
        {10_brl, 5_brl, 15_brl, nullptr},
        {10_brl, 5_brl, 15.02_brl, u"Operação TEF permite Troco Máximo de R$ 5,00"},
    };
    for (const auto& c : cases) {
        // The balance comes from the printer's subtotal, so both it and TrocoMaximo are set again
        // for each case before the value is checked.
        selling(c.saldo);
        tef->TrocoMaximo = c.troco;
        if (c.refusal)
            EXPECT_EQ(thrownMessage<EPdvTEFDErro>([&] { tef->TEFCliSiTef().VerificarValorPagamento(c.valor); }),
                      QString::fromUtf16(c.refusal));
        else
            EXPECT_NO_THROW(tef->TEFCliSiTef().VerificarValorPagamento(c.valor)) << c.valor;
    }
}

// The port and the CNPJs travel in bracketed groups at the end of the configuration data, the
// establishment's as item 1 and the software house's as item 2. They are set first because
// Inicializar makes the one call that carries them.
TEST_F(CardStation, TheConfigurationGetsThePinPadPortAndBothCnpjs)
{
    tef->TEFCliSiTef().PortaPinPad = 2;
    tef->TEFCliSiTef().CNPJEstabelecimento = u"11222333000181"_s;
    tef->TEFCliSiTef().CNPJSoftwareHouse = u"11444777000161"_s;
    tef->Inicializar();
    ASSERT_THAT(calls(u"ConfiguraIntSiTefInterativoEx"_s), SizeIs(1));
    EXPECT_EQ(calls(u"ConfiguraIntSiTefInterativoEx"_s)[0],
              u"127.0.0.1|00000000|00000001|0|[PortaPinPad=2][ParmsClient=1=11222333000181;2=11444777000161]");
}

TEST_F(CardStation, AnApprovedCardIsPendingWithOneBackupUntilConfirmed)
{
    network.set({.payments = {card_library::dialogue()}});
    tef->Inicializar();
    selling(100_brl);
    // Choices count from zero on the screen and from one in the library, so choosing 1 must send
    // "2".
    host.menuChoices.push_back(1);
    host.fieldAnswers.push_back(u"4321"_s);
    ASSERT_TRUE(tef->CRT(60_brl, u"02"_s, u"000123"_s));

    // The start call carries the amount with a decimal comma and the fixture clock's moment: 10:00
    // on 1 May 2024 becomes 20240501 and 100000.
    EXPECT_THAT(calls(u"IniciaFuncaoSiTefInterativo"_s), ElementsAre(Has(u"0|60,00|000123|20240501|100000|"_s)));
    const auto continua = calls(u"ContinuaFuncaoSiTefInterativo"_s);
    EXPECT_TRUE(std::find(continua.begin(), continua.end(), u"0|2"_s) != continua.end()) << "the second option";
    EXPECT_TRUE(std::find(continua.begin(), continua.end(), u"0|4321"_s) != continua.end());
    const QByteArray log = platform::readFile(root.path(u"SITEF.LOG"_s));
    EXPECT_THAT(log, Has("Buffer = ****"_ba));
    EXPECT_THAT(log, testing::Not(Has("4321"_ba))) << "no typed answer reaches the log";
    EXPECT_EQ(host.qrCode, u"") << "shown, then removed";
    EXPECT_FALSE(host.blocked);

    ASSERT_EQ(tef->RespostasPendentes().size(), 1u);
    // A reference into the pending list, good only until the confirmation below empties that list.
    const TPdvTEFDResp& cartao = tef->RespostasPendentes().itens[0];
    EXPECT_TRUE(cartao.Sucesso);
    EXPECT_EQ(cartao.NSU, u"000001");
    EXPECT_EQ(cartao.Rede, u"REDE TESTE");
    EXPECT_EQ(cartao.NFCeSAT.Bandeira, u"01");
    EXPECT_EQ(cartao.ValorTotal, 60_brl);
    EXPECT_EQ(cartao.IndiceFPG_ECF, u"02");
    EXPECT_THAT(backups(), ElementsAre(u"Pdv_CliSiTef_002.tef"_s)) << "the interim backup went once this was written";
    EXPECT_THAT(states(network), ElementsAre(u"pendente"_s));

    // One confirmation has to settle three records together: the network's state, the backup file
    // and the list of pending answers.
    tef->ConfirmarTransacoesPendentes(true);
    EXPECT_THAT(states(network), ElementsAre(u"confirmada"_s));
    EXPECT_THAT(backups(), IsEmpty());
    EXPECT_TRUE(tef->RespostasPendentes().empty());
}

// The library finalises by document, not by card, so the two cards of 119 need one call between
// them.
TEST_F(CardStation, OneDocumentIsFinalisedOnceAndAnotherWholeEntryAgain)
{
    tef->Inicializar();
    selling(100_brl);
    ASSERT_TRUE(tef->CRT(60_brl, u"02"_s, u"119"_s));
    ASSERT_TRUE(tef->CRT(40_brl, u"02"_s, u"119"_s));
    tef->ConfirmarTransacoesPendentes(true);
    EXPECT_THAT(calls(u"FinalizaFuncaoSiTefInterativo"_s), ElementsAre(Has(u"1|119|"_s)));

    // The number 119 comes back after its confirmation and must be finalised anew, and 19 needs a
    // call too: one earlier call and these two make three. Remembering 119 as done, or looking for
    // "19" inside "119", would leave a card without its call.
    ASSERT_TRUE(tef->CRT(10_brl, u"02"_s, u"119"_s));
    ASSERT_TRUE(tef->CRT(10_brl, u"02"_s, u"19"_s));
    tef->ConfirmarTransacoesPendentes(true);
    EXPECT_THAT(calls(u"FinalizaFuncaoSiTefInterativo"_s), SizeIs(3)) << "19 is not a part of 119";
    EXPECT_THAT(states(network), testing::Each(u"confirmada"_s));
}

// The script's turns are used in order, one for each CRT. The refusal must come back as false,
// with no exception and no backup, and the same document number must remain usable.
TEST_F(CardStation, ARefusedCardLeavesNothingAndTheNextOneIsCharged)
{
    Turn refused;
    refused.outcome = Outcome::Refuse;
    refused.result = -40;
    network.set({.payments = {refused, Turn{}}});
    tef->Inicializar();
    selling(50_brl);
    EXPECT_FALSE(tef->CRT(50_brl, u"02"_s, u"7"_s));
    EXPECT_TRUE(tef->RespostasPendentes().empty());
    EXPECT_THAT(backups(), IsEmpty());
    EXPECT_TRUE(tef->CRT(50_brl, u"02"_s, u"7"_s));
    EXPECT_THAT(states(network), ElementsAre(u"pendente"_s));
}

TEST_F(CardStation, CancellingTheUnreportedApprovalUndoesTheWholeDocument)
{
    // The network holds this approval, but the station is never told of it, so forgetting the card
    // locally would leave it charged.
    Turn silent;
    silent.outcome = Outcome::NeverReport;
    network.set({.payments = {Turn{}, silent}});
    tef->Inicializar();
    selling(100_brl);
    ASSERT_TRUE(tef->CRT(60_brl, u"02"_s, u"000123"_s));
    // Set only now, so that the first card gets through and the interruption meets the second.
    host.interruptOn = {u"52"_s};
    EXPECT_FALSE(tef->CRT(40_brl, u"02"_s, u"000123"_s));

    // The leading 0 undoes where a 1 would confirm. The call names the document alone, so the
    // first card of 60,00 is undone with the second of 40,00, and both must leave the station's
    // list and backups.
    EXPECT_THAT(calls(u"FinalizaFuncaoSiTefInterativo"_s), ElementsAre(Has(u"0|000123|"_s)));
    EXPECT_THAT(states(network), ElementsAre(u"desfeita"_s, u"desfeita"_s));
    EXPECT_TRUE(tef->RespostasPendentes().empty()) << "the first card went with its document";
    EXPECT_THAT(backups(), IsEmpty());
    EXPECT_FALSE(host.blocked);
    EXPECT_THAT(host.texts(TPdvTEFDOperacaoMensagem::opmOK),
                ElementsAre(u"Transação não efetuada.\r\nFavor reter o Cupom"_s));
}

// Before an approval there is nothing to undo: the library is told to stop by -1 with empty data,
// where an ordinary answer goes out with 0, and the network opens no transaction.
TEST_F(CardStation, F12DuringThePollStopsTheDialogue)
{
    Turn polled;
    polled.dialogue = {{23, 0, u"Insira ou passe o cartao"_s}};
    network.set({.payments = {polled}});
    tef->Inicializar();
    selling(10_brl);
    host.interruptOn = {u"23"_s};
    EXPECT_FALSE(tef->CRT(10_brl, u"02"_s, u"5"_s));
    EXPECT_EQ(calls(u"ContinuaFuncaoSiTefInterativo"_s).back(), u"-1|");
    EXPECT_THAT(network.transactions(), IsEmpty());
    EXPECT_THAT(backups(), IsEmpty());
}

TEST_F(CardStation, FieldsAreStoredAsTheLibraryGaveThemAndValuesWithTwoDecimals)
{
    Turn run;
    // Of these steps only the amount and the password ask for an answer. The repeated 611 must be
    // stored under running numbers, or the second line would overwrite the first.
    run.dialogue = {{34, 130, u"Valor do saque"_s},
                    {0, 611, u"BOLETO 1"_s},
                    {0, 611, u"BOLETO 2"_s},
                    {30, 500, u"Senha do gerente"_s},
                    {1, 0, u"ÊXITO"_s}};
    run.unterminatedMessage = true;
    network.set({.payments = {run}});
    tef->Inicializar();
    selling(100_brl);
    // Taken in the order of the questions: "12,5" answers the amount and must go out as "12,50",
    // and "SEGREDO" answers the password.
    host.fieldAnswers = {u"12,5"_s, u"SEGREDO"_s};
    ASSERT_TRUE(tef->CRT(50_brl, u"02"_s, u"8"_s));
    const auto continua = calls(u"ContinuaFuncaoSiTefInterativo"_s);
    EXPECT_TRUE(std::find(continua.begin(), continua.end(), u"0|12,50"_s) != continua.end());

    // Read while the card is still pending, since a full confirmation deletes this file.
    const QString backup = tef->RespostasPendentes().itens[0].ArqBackup;
    const QByteArray stored = platform::readFile(backup);
    EXPECT_THAT(stored, Has("611-001 = BOLETO 1"_ba));
    EXPECT_THAT(stored, Has("611-002 = BOLETO 2"_ba));
    EXPECT_THAT(stored, testing::Not(Has("SEGREDO"_ba))) << "the manager's password is never stored";
    EXPECT_THAT(platform::readFile(root.path(u"SITEF.LOG"_s)), testing::Not(Has("SEGREDO"_ba)));
    EXPECT_EQ(host.texts(TPdvTEFDOperacaoMensagem::opmExibirMsgOperador).value(0), u"ÊXITO")
        << "a message without terminator is read within the buffer, blanks dropped";
}

// By the time the backup fails the network has already approved the card, so it must be undone
// before the exception leaves CRT. The state "desfeita" shows that it was charged and taken back.
TEST_F(CardStation, ACardWhoseBackupCannotBeWrittenIsUndoneAtOnce)
{
    tef->Inicializar();
    selling(10_brl);
    // A file where the folder was: no backup can be written, as on a full disk.
    ASSERT_TRUE(QDir(root.path(u"TEF"_s)).removeRecursively());
    platform::writeFile(root.path(u"TEF"_s), "");
    EXPECT_THROW(tef->CRT(10_brl, u"02"_s, u"9"_s), EPdvTEFErro);
    platform::removeFile(root.path(u"TEF"_s));
    EXPECT_THAT(states(network), ElementsAre(u"desfeita"_s));
    EXPECT_TRUE(tef->RespostasPendentes().empty());
    EXPECT_THAT(backups(), IsEmpty());
    EXPECT_FALSE(host.blocked);
}

// Plays a station that stops between the approval and the confirmation. The network, the host and
// the backup folder belong to the fixture and outlive the component.
struct LeftBehind : CardStation {
    /// Cards approved by a run that then died.
    void approve(std::initializer_list<std::pair<Currency, QString>> cards)
    {
        tef->Inicializar();
        selling(1000_brl);
        for (const auto& [valor, documento] : cards)
            ASSERT_TRUE(tef->CRT(valor, u"02"_s, documento));
        // The component goes first, so that any call or message from its destruction is forgotten
        // along with those of the approvals. tef is null afterwards, until the test makes another.
        tef.reset();
        network.forgetCalls();
        host.messages.clear();
    }
};

// The program is asked once for each document, not for each card: four cards under three documents
// give three questions, the first with both cards of document 1.
TEST_F(LeftBehind, TheProgramDecidesEachDocumentByItsRecords)
{
    approve({{60_brl, u"1"_s}, {40_brl, u"1"_s}, {25_brl, u"2"_s}, {10_brl, u"3"_s}});
    // Must be in place before the next Inicializar, which asks it; the host's own default would
    // undo all three.
    host.destino = [](const TPdvTEFDocumentoPendente& p) {
        return p.documento == u"1"   ? TPdvTEFDDestino::Confirmar
               : p.documento == u"2" ? TPdvTEFDDestino::Desfazer
                                     : TPdvTEFDDestino::Manter;
    };
    tef = make();
    tef->Inicializar();

    ASSERT_THAT(host.asked, SizeIs(3));
    EXPECT_EQ(host.asked[0].documento, u"1");
    ASSERT_THAT(host.asked[0].cartoes, SizeIs(2));
    EXPECT_EQ(host.asked[0].cartoes[0].NSU, u"000001");
    EXPECT_EQ(host.asked[0].cartoes[0].valor, 60_brl);
    // Document 3 is kept, so it gets no call at all, and its card stays pending beside its backup.
    EXPECT_THAT(calls(u"FinalizaFuncaoSiTefInterativo"_s), ElementsAre(Has(u"1|1|"_s), Has(u"0|2|"_s)));
    EXPECT_THAT(states(network), ElementsAre(u"confirmada"_s, u"confirmada"_s, u"desfeita"_s, u"pendente"_s));
    EXPECT_THAT(backups(), SizeIs(1)) << "the kept document's";
    EXPECT_THAT(host.texts(TPdvTEFDOperacaoMensagem::opmOK).value(0), Has(u"NSU: 000001\r\nNSU: 000002"_s));
}

TEST_F(LeftBehind, AConfirmedCardOfAnUndoneDocumentIsCancelledAndTheNextStartIsSilent)
{
    tef->Inicializar();
    selling(100_brl);
    ASSERT_TRUE(tef->CRT(30_brl, u"02"_s, u"4"_s));
    // With false the card is confirmed but its record stays on disk, which is how the next start
    // knows of it.
    tef->ConfirmarTransacoesPendentes(false);
    // A second card of the same document, not yet confirmed.
    ASSERT_TRUE(tef->CRT(20_brl, u"02"_s, u"4"_s));
    tef.reset();
    network.forgetCalls();

    tef = make();
    tef->Inicializar();
    // The expected date is the machine's own, not the fixture clock's day in 2024.
    const QString today = QDate::currentDate().toString(u"ddMMyyyy"_s);
    // Finalising with 0 no longer takes back a confirmed card, so the 30,00 needs a cancellation
    // of its own, function 200, whose dialogue is answered from the record with amount, date and
    // NSU.
    ASSERT_THAT(calls(u"IniciaFuncaoSiTefInterativo"_s), ElementsAre(Has(u"200|30,00|"_s)));
    const auto continua = calls(u"ContinuaFuncaoSiTefInterativo"_s);
    for (const QString& answer : {u"0|30,00"_s, u"0|"_s + today, u"0|000001"_s})
        EXPECT_THAT(continua, Contains(answer));
    EXPECT_EQ(std::count(continua.begin(), continua.end(), u"0|30,00"_s), 2) << "146 and 147";
    EXPECT_THAT(calls(u"FinalizaFuncaoSiTefInterativo"_s), ElementsAre(Has(u"0|4|"_s), testing::_))
        << "the document undone once, then the cancellation confirmed";
    EXPECT_THAT(states(network), ElementsAre(u"cancelada"_s, u"desfeita"_s));
    EXPECT_THAT(backups(), IsEmpty());
    EXPECT_THAT(host.texts(TPdvTEFDOperacaoMensagem::opmYesNo), IsEmpty());

    // A third start must find nothing left over: no call to the library and no message to the
    // operator.
    tef.reset();
    network.forgetCalls();
    host.messages.clear();
    tef = make();
    tef->Inicializar();
    EXPECT_THAT(calls(u"IniciaFuncaoSiTefInterativo"_s), IsEmpty());
    EXPECT_THAT(calls(u"FinalizaFuncaoSiTefInterativo"_s), IsEmpty());
    EXPECT_THAT(host.texts(TPdvTEFDOperacaoMensagem::opmOK), IsEmpty());
}

TEST_F(LeftBehind, ARefusedCancellationIsTriedAgainOnYesAndKeptOnNo)
{
    tef->Inicializar();
    selling(100_brl);
    ASSERT_TRUE(tef->CRT(30_brl, u"02"_s, u"4"_s));
    tef->ConfirmarTransacoesPendentes(false);
    tef.reset();
    // Changed only after the sale, and in the script's separate cancellation turn, so the card
    // itself was approved as usual.
    network.change([](card_library::Script& script) {
        script.cancellation.outcome = Outcome::Refuse;
        script.cancellation.result = -40;
    });
    network.forgetCalls();

    // Two tries, two questions: the first refusal is answered mrYes and tried again; the second
    // gets another answer, which ends the tries and keeps the record.
    host.answers = {mrYes, 7};
    tef = make();
    tef->Inicializar();
    EXPECT_THAT(calls(u"IniciaFuncaoSiTefInterativo"_s), ElementsAre(Has(u"200|"_s), Has(u"200|"_s)));
    EXPECT_THAT(host.texts(TPdvTEFDOperacaoMensagem::opmYesNo),
                ElementsAre(u"Não foi possível Cancelar a Transação TEF.\r\nDeseja tentar novamente ?"_s,
                            u"Não foi possível Cancelar a Transação TEF.\r\nDeseja tentar novamente ?"_s));
    const QString kept = u"NSU: 000001 Valor: 30,00"_s;
    EXPECT_THAT(host.texts(TPdvTEFDOperacaoMensagem::opmOK), ElementsAre(Has(kept)));
    EXPECT_THAT(QString::fromLatin1(platform::readFile(root.path(u"SITEF.LOG"_s))), Has(kept));
    EXPECT_THAT(states(network), ElementsAre(u"confirmada"_s));
    EXPECT_THAT(backups(), SizeIs(1));
    EXPECT_TRUE(tef->Inicializado()) << "it does not block the start";
}

TEST_F(LeftBehind, AConfirmationThatCannotBeRecordedIsShownLoggedAndKeptForTheNextStart)
{
    tef->Inicializar();
    selling(100_brl);
    ASSERT_TRUE(tef->CRT(30_brl, u"02"_s, u"5"_s));
    ASSERT_THAT(backups(), SizeIs(1));
    // A folder stands where the backup was, so that it cannot be rewritten, as on a full disk.
    const QString backup = root.path(u"TEF/"_s + backups()[0]);
    // Kept so that the backup can be put back exactly as it was before the confirmation.
    const QByteArray content = platform::readFile(backup);
    platform::removeFile(backup);
    // The folder gets something inside it, so that it cannot simply be replaced or deleted as an
    // empty one might be.
    platform::makeFolder(backup + u"/ocupado"_s);
    EXPECT_THROW(tef->ConfirmarTransacoesPendentes(false), EPdvTEFErro);
    EXPECT_THAT(host.texts(TPdvTEFDOperacaoMensagem::opmOK), Contains(Has(u"O arquivo de backup foi mantido."_s)));
    EXPECT_THAT(platform::readFile(root.path(u"SITEF.LOG"_s)), Has("O arquivo de backup foi mantido."_ba));

    // The room comes back with the backup as it was; the next start confirms the issued sale's card.
    ASSERT_TRUE(QDir(backup).removeRecursively());
    // The restored record knows nothing of the confirmation, so the next start asks about document
    // 5 as about any pending one. The answer must be to confirm, since the default would undo an
    // issued sale's card.
    platform::writeFile(backup, content);
    tef.reset();
    network.forgetCalls();
    host.destino = [](const TPdvTEFDocumentoPendente&) { return TPdvTEFDDestino::Confirmar; };
    tef = make();
    tef->Inicializar();
    ASSERT_THAT(host.asked, SizeIs(1));
    EXPECT_EQ(host.asked[0].documento, u"5");
    EXPECT_THAT(calls(u"FinalizaFuncaoSiTefInterativo"_s), ElementsAre(Has(u"1|5|"_s)));
    EXPECT_THAT(states(network), ElementsAre(u"confirmada"_s));
    EXPECT_THAT(backups(), IsEmpty());
}

// Two cards with two copies each make four prints and three tear-off messages, none after the last
// copy. Confirming with false keeps the records that the printing needs; printing then deletes
// them, and sends no second finalisation.
TEST_F(CardStation, ReceiptsPrintWithATearOffAfterEachCopyButTheLast)
{
    tef->Inicializar();
    tef->setNumVias(2);
    selling(100_brl);
    ASSERT_TRUE(tef->CRT(60_brl, u"02"_s, u"10"_s));
    ASSERT_TRUE(tef->CRT(40_brl, u"02"_s, u"10"_s));
    host.messages.clear();
    tef->ConfirmarTransacoesPendentes(false);
    tef->ImprimirTransacoesPendentes();

    EXPECT_THAT(host.printed, SizeIs(4));
    EXPECT_THAT(host.texts(TPdvTEFDOperacaoMensagem::opmDestaqueVia),
                ElementsAre(u"Destaque a 1ª Via"_s, u"Destaque a 2ª Via"_s, u"Destaque a 1ª Via"_s));
    EXPECT_THAT(backups(), IsEmpty());
    EXPECT_THAT(states(network), testing::Each(u"confirmada"_s));
    EXPECT_THAT(calls(u"FinalizaFuncaoSiTefInterativo"_s), SizeIs(1));
}

TEST_F(CardStation, APrintGivenUpNeverUndoesAConfirmedCard)
{
    tef->Inicializar();
    selling(100_brl);
    ASSERT_TRUE(tef->CRT(100_brl, u"02"_s, u"11"_s));
    tef->ConfirmarTransacoesPendentes(false);
    host.printerFails = true;
    // An answer other than mrYes gives the printing up. With no answer queued the host would say
    // yes for as long as the printer fails.
    host.answers = {2};
    tef->ImprimirTransacoesPendentes();
    EXPECT_THAT(states(network), ElementsAre(u"confirmada"_s));
    EXPECT_THAT(backups(), IsEmpty());
}

} // namespace
} // namespace tef
