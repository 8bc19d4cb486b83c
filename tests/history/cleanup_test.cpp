/*
 * Checks the clean-up of sales issued off line, where a first attempt and its copy stand for one
 * sale. The tests stage the pair, run the history's passes and single commands, and compare the
 * stored state with the authority's. What the authority holds decides how a first attempt ends: a
 * number it never had is voided, one it authorised is cancelled, and one it gives no answer about
 * is left alone. A first attempt booked nothing, so stock and cash must not move. Further tests
 * cover the number generator, the lock shared with the contingency thread and sales given up in
 * doubt.
 */
#include "authorised_sale.h"
#include "data/sale/document_state.h"
#include "data/schema/upgrade.h"
#include "history/batch.h"
#include "history/cleanup.h"
#include "history/manual_records.h"
#include "history/placeholder.h"
#include "history/withdrawal.h"
#include "issuing/contingency/thread.h"
#include "platform/process.h"

namespace {

using authority::Fault;
using authority::NumberState;
using authority::Service;
using data::DocumentState;
using data::Venda;
using station::Answer;

/// The off-line sales of the clean-up: a first attempt 000123 and its copy 000124.
class Cleanup : public testing::Test, public shop::Shop {
protected:
    history::Historico historico;
    const data::Where<Venda> search = data::ofContingency();

    void SetUp() override { g.config.SenhaCancelamentoVenda = false; }

    Venda row(const QString& number) { return g.DM.read().find(VEN_NUMERO == number).value(); }
    DocumentState stateOf(const QString& number) { return data::documentState(row(number)); }
    Currency stockOfArroz() { return g.DM.read().find(ITR_CODIGO == demo::produto::arroz.code).value()[ITR_SALDO]; }

    /// The automatic processing's first two steps, as the screen runs them.
    void sendAndWithdraw()
    {
        // In automatic mode the passes ask for neither a confirmation nor a reason, so the reason
        // has to be in g.JustificativaNFCe beforehand.
        historico.automatico = true;
        g.JustificativaNFCe = history::justificativaContingencia;
        prompts.expectPlainMessage(u"1 NFC-e(s) Enviada(s) com Sucesso"_s);
        // The copy is sent first; the second pass then deals with the first attempt, according to
        // what the authority says of it.
        history::EnviarNFCesContingencia(g, historico, search, {});
        history::CancelarInutilizarContingencia(g, historico, search, {});
    }
};

TEST_F(Cleanup, AfterAnOutageSendsTheCopyAndVoidsTheFirstAttemptGivingNothingBack)
{
    sellOffline(*this, 123);
    // Taken once the copy is released, when the sale is booked already: anything given back for
    // the first attempt would show as a difference.
    const Currency stock = stockOfArroz(), cash = g.DMXML.moveCash();
    sendAndWithdraw();
    // 123 never reached the authority, so its number is voided, while the copy 124 becomes the
    // authorised note.
    EXPECT_EQ(authority.stateOf(1, 124), NumberState::Authorised);
    EXPECT_EQ(authority.stateOf(1, 123), NumberState::Voided);
    EXPECT_EQ(stateOf(u"000123"_s), DocumentState::Voided);
    EXPECT_EQ(row(u"000123"_s)[VEN_MOTIVO_CANCELAMENTO], u"NOTA EM CONTINGENCIA "_s);
    EXPECT_EQ(stateOf(u"000124"_s), DocumentState::AuthorisedLate);
    EXPECT_EQ(stockOfArroz(), stock) << "the copy's release booked the sale, and nothing is given back";
    EXPECT_EQ(g.DMXML.moveCash(), cash);
}

TEST_F(Cleanup, AFirstAttemptAuthorisedAfterAllIsCancelledBySubstitutionOfItsCopy)
{
    sellLostAnswer(*this, 123);
    const Currency stock = stockOfArroz();
    sendAndWithdraw();
    // The pass listed the row without a protocol. Its query writes the one that the authority
    // holds, but the cancellation goes by the listed row, so the note is left waiting for the
    // substitution.
    EXPECT_EQ(stateOf(u"000123"_s), DocumentState::ReplacedAuthorised) << "the query recorded its protocol";
    EXPECT_THAT(logText(), Has(u"000123  não pode ser Cancelada. Sem Protocolo de Autorização"_s));

    prompts.expectPlainMessage(u"1 NFC-es Canceladas por Substituição com Sucesso"_s);
    history::CancelarPorSubstituicaoLote(g, historico, data::awaitsSubstitution(), {});
    EXPECT_EQ(authority.stateOf(1, 123), NumberState::Cancelled);
    EXPECT_EQ(stateOf(u"000123"_s), DocumentState::Cancelled);
    EXPECT_FALSE(row(u"000123"_s)[VEN_NR_PROTOCOLO].isEmpty()) << "the authorisation stays";
    // The event has to cancel 123 by pointing at 124: the copy's key goes in chNFeRef, its number
    // serves as idLote, and the text names both notes.
    const authority::Request event = authority.requests(Service::Event).back();
    EXPECT_THAT(event.body, Has(QByteArray("<tpEvento>110112</tpEvento>")));
    EXPECT_THAT(event.body, Has(QByteArray("<verAplic>2021.r011</verAplic>")));
    EXPECT_THAT(event.body, Has((u"<chNFeRef>"_s + row(u"000124"_s)[VEN_A05_ID] + u"</chNFeRef>"_s).toUtf8()));
    EXPECT_THAT(event.body, Has(QByteArray("<idLote>124</idLote>")));
    EXPECT_THAT(QString::fromUtf8(event.body), Has(u"DE NFC-e: 000123-001 PELA NFC-e: 000124-001"_s));
    EXPECT_EQ(stockOfArroz(), stock) << "a substitution books nothing";
    EXPECT_EQ(stateOf(u"000124"_s), DocumentState::AuthorisedLate);
}

TEST_F(Cleanup, TheSingleSubstitutionTakesTheTypedNumbers)
{
    sellLostAnswer(*this, 123);
    sendAndWithdraw();
    // Out of automatic mode, so that the command asks for the reason, the numbers and the
    // confirmation.
    historico.automatico = false;
    const Venda listed = row(u"000123"_s);

    // These are typed as the number to be replaced. Letters abort without a message, seven digits
    // exceed the limit of 6, and nullopt is an input given up. 124 is padded to 000124 and
    // refused, because it is the off-line copy and not an authorised normal note.
    const struct {
        std::optional<QString> typed;
        QString message;
    } refusals[] = {
        {u"doze"_s, {}},
        {u"1234567"_s, u"Número da NFC-e deve conter 6 dígitos."_s},
        {std::nullopt, u"O Número da NFC-e que será Substituida não foi informado."_s},
        {u"124"_s, u"NFC-e: 000124 sem Protocolo de Autorização ou não é do Tipo \"1 - NFC-e Normal\"."_s},
    };
    for (const auto& refusal : refusals) {
        prompts.expectInput(u"WebServices Cancelamento por Substituição"_s, u"CANCELAMENTO POR SUBSTITUICAO"_s);
        prompts.expectInput(u"Informe o Número da NFC-e que será Substituida"_s, refusal.typed);
        if (!refusal.message.isEmpty())
            prompts.expectPlainMessage(refusal.message);
        EXPECT_THROW(history::CancelarPorSubstituicao(g, historico, listed), Abort);
        prompts.verify();
    }
    EXPECT_EQ(authority.stateOf(1, 123), NumberState::Authorised);

    // Both numbers are typed short and come back padded, as 000123 and 000124, in the prompts that
    // follow them.
    const auto typeBoth = [&] {
        prompts.expectInput(u"Justificativa"_s, u"CANCELAMENTO POR SUBSTITUICAO"_s);
        prompts.expectInput(u"que será Substituida"_s, u"123"_s);
        prompts.expectInput(u"Informe o Número da NFC-e que Substituirá a NFC-e: 000123"_s, u"124"_s);
        prompts.expectQuestion(u"A NFC-e: 000123-001 será Cancelada e Substituida pela NFC-e: 000124-001. Confirma ?"_s,
                               Answer::Yes);
    };
    // The event names the authority by the establishment's state code.
    const QString state = g.DM.read().find<data::Estabelecimento>({}).value()[ESR_CUF];
    changeEstablishment({ESR_CUF.to(u"SP"_s)});
    typeBoth();
    prompts.expectPlainMessage(
        u"O Código do IBGE da Cidade do Estabelecimento não foi informado corretamente no Varesso. [Ide.cMunFG]"_s);
    // Counted just before the call: with the wrong state code the command must abort on the
    // station, without adding a request.
    const size_t events = authority.requests(Service::Event).size();
    EXPECT_THROW(history::CancelarPorSubstituicao(g, historico, listed), Abort);
    prompts.verify();
    EXPECT_EQ(authority.requests(Service::Event).size(), events);
    changeEstablishment({ESR_CUF.to(state)});

    typeBoth();
    prompts.expectPlainMessage(u"NFC-e Cancelada Protocolo: "_s);
    history::CancelarPorSubstituicao(g, historico, listed);
    EXPECT_EQ(authority.stateOf(1, 123), NumberState::Cancelled);
    EXPECT_EQ(stateOf(u"000123"_s), DocumentState::Cancelled);
}

TEST_F(Cleanup, ASubstitutionWhoseAnswerWasLostIsRecordedFromTheQuery)
{
    sellLostAnswer(*this, 123);
    sendAndWithdraw();
    // The cancellation is registered but unanswered. The pass learns of it from a query and counts
    // the note as done, so the row gets 101 and not the event's status.
    authority.misbehave(Service::Event, Fault{.kind = Fault::DropAnswer});
    prompts.expectPlainMessage(u"1 NFC-es Canceladas por Substituição com Sucesso"_s);
    history::CancelarPorSubstituicaoLote(g, historico, data::awaitsSubstitution(), {});
    EXPECT_EQ(stateOf(u"000123"_s), DocumentState::Cancelled);
    EXPECT_EQ(row(u"000123"_s)[VEN_STATUS_NFCE], u"101"_s) << "the query's own status";
}

TEST_F(Cleanup, TheVoidingPassVoidsTheFirstAttemptsThatTheAuthorityNeverHad)
{
    sellOffline(*this, 123);
    // A query that gets no answer says nothing of the note: it is left for the next pass.
    authority.misbehave(Service::Query, Fault{.kind = Fault::DropAnswer});
    prompts.expectQuestion(
        u"Confirma a Inutilização de Todas as NFC-e(s) Emitidas em Contingência e Não Utilizadas ?"_s, Answer::Yes);
    prompts.expectInput(u"WebServices Inutilização"_s, u"nota emitida em contingencia"_s);
    // The lost query leaves the note undecided, so none is voided and no voiding request goes out.
    // The fault is spent by then, and the same call below gets its answer and voids the number.
    prompts.expectPlainMessage(u"0 NFC-es Inutilizada(s) com Sucesso."_s);
    history::InutilizarNFCesContingencia(g, historico, search, {});
    EXPECT_EQ(authority.stateOf(1, 123), NumberState::Unused);
    EXPECT_TRUE(authority.requests(Service::Voiding).empty());

    prompts.expectQuestion(
        u"Confirma a Inutilização de Todas as NFC-e(s) Emitidas em Contingência e Não Utilizadas ?"_s, Answer::Yes);
    prompts.expectInput(u"WebServices Inutilização"_s, u"nota emitida em contingencia"_s);
    prompts.expectPlainMessage(u"1 NFC-es Inutilizada(s) com Sucesso."_s);
    history::InutilizarNFCesContingencia(g, historico, search, {});
    EXPECT_EQ(authority.stateOf(1, 123), NumberState::Voided);
    EXPECT_EQ(authority.stateOf(1, 124), NumberState::Unused) << "the copy is sent, not voided";
}

TEST_F(Cleanup, AStopRequestIsAskedAtEachRowUntilConfirmed)
{
    sellOffline(*this, 123);
    int asked = 0;
    // `asked` is raised before it is compared, so the first call already gives 1 > 0 and a stop is
    // requested at every row. No lets the pass go on, Yes ends it before the row in hand is
    // voided.
    const history::BatchView stopping{.stopRequested = [&] { return ++asked > 0; }};
    prompts.expectQuestion(u"Confirma a Inutilização de Todas as NFC-e(s) Selecionadas ?"_s, Answer::Yes);
    prompts.expectInput(u"Justificativa"_s, u"nota emitida em contingencia"_s);
    prompts.expectQuestion(u"A Inutilização Automática da NFC-e será Cancelado. Confirma ?"_s, Answer::No);
    prompts.expectQuestion(u"A Inutilização Automática da NFC-e será Cancelado. Confirma ?"_s, Answer::Yes);
    history::InutilizarNFCesSelecionadas(g, historico, search, stopping);
    EXPECT_EQ(authority.stateOf(1, 124), NumberState::Unused) << "stopped before the copy";
    EXPECT_EQ(authority.stateOf(1, 123), NumberState::Unused) << "a replaced attempt is not among the selected";
}

TEST_F(Cleanup, AVoidingAskedTwiceLeavesThePlaceholderWhichTheManagerTakesBack)
{
    sellOffline(*this, 123);
    // 563 is the answer to a number voided before, and the row has no protocol of that voiding.
    // The command stores fifteen nines in its place, with status 102, and logs it.
    authority.misbehave(Service::Voiding, Fault{.kind = Fault::Refuse, .cStat = 563});
    prompts.expectQuestion(u"será Inutilizada. Confirma ?"_s, Answer::Yes);
    prompts.expectInput(u"Justificativa"_s, u"nota emitida em contingencia"_s);
    prompts.expectPlainMessage(u"Protocolo do inutilização: 999999999999999"_s);
    history::InutilizarNFCe(g, historico, row(u"000123"_s));
    EXPECT_EQ(row(u"000123"_s)[VEN_NR_PROTOCOLO_INUTILIZACAO], u"999999999999999"_s);
    EXPECT_EQ(row(u"000123"_s)[VEN_STATUS_NFCE], u"102"_s);
    EXPECT_THAT(logText(), Has(u"O Protocolo de Inutilização foi gravado com 99999.."_s));

    // Taking the placeholder back needs the manager. Both protocol fields are emptied, so the note
    // counts as a replaced first attempt again.
    prompts.expectManager({demo::usuario::gerente.password});
    prompts.expectQuestion(u"Será Removido o Protocolo 999999999999999 da NFC-e número: 000123-001 Confirma ?"_s,
                           Answer::Yes);
    prompts.expectPlainMessage(u"Protocolo de Inutilização/Cancelamento Removido com Sucesso."_s);
    history::RemoverProtocoloProvisorio(g, historico, row(u"000123"_s));
    EXPECT_TRUE(row(u"000123"_s)[VEN_NR_PROTOCOLO_INUTILIZACAO].isEmpty());
    EXPECT_TRUE(row(u"000123"_s)[VEN_A06_CHCANC].isEmpty());
    EXPECT_EQ(stateOf(u"000123"_s), DocumentState::Replaced);

    // The protocol is empty now, hence not the placeholder, and a second removal is refused; the
    // password is asked before that comes out.
    prompts.expectManager({demo::usuario::gerente.password});
    prompts.expectMessage(u"Protocolo de Inutilização/Cancelamento diferente de 999999999999999"_s);
    EXPECT_THROW(history::RemoverProtocoloProvisorio(g, historico, row(u"000123"_s)), Abort);
}

TEST_F(Cleanup, ATypedVoidingProtocolKeepsItsFifteenDigits)
{
    sellOffline(*this, 123);
    // The length is checked only after the confirmation and the reason are given, so a protocol
    // that will be refused needs the whole run of prompts too.
    const auto typeProtocol = [&](const QString& typed) {
        prompts.expectQuestion(u"A NFC-e número: 000123-001 será Inutilizada no ZOZ. Confirma ?"_s, Answer::Yes);
        prompts.expectInput(u"WebServices Inutilização"_s, u"inutilizada no portal"_s);
        prompts.expectInput(u"Informe o Protocolo de Inutilização retornado pela SEFAZ"_s, typed);
    };
    for (const QString& wrong : {u"12345678901234"_s, u"1234567890123456"_s}) {
        typeProtocol(wrong);
        prompts.expectPlainMessage(u"O Protocolo de Inutilização, deve ser igual a 15 caracteres."_s);
        EXPECT_THROW(history::InformarProtocoloInutilizacao(g, historico, row(u"000123"_s)), Abort);
    }
    // 19 characters as typed; without the four dots it has the 15 digits required, and only the
    // digits are stored.
    typeProtocol(u"135.260.000.012.345"_s);
    prompts.expectPlainMessage(u"Protoloco de autorização não retornado pela SEFAZ."_s);
    prompts.expectPlainMessage(u"NFC-e Inutilizada no ZOZ com Sucesso. Protocolo do Inutilização: 135260000012345"_s);
    history::InformarProtocoloInutilizacao(g, historico, row(u"000123"_s));
    EXPECT_EQ(row(u"000123"_s)[VEN_NR_PROTOCOLO_INUTILIZACAO], u"135260000012345"_s);
    EXPECT_EQ(stateOf(u"000123"_s), DocumentState::Voided);

    // The stored state is looked at first, so a voided note is refused before a question is asked.
    prompts.expectPlainMessage(u"A NFC-e já foi Inutilizada."_s);
    EXPECT_THROW(history::InformarProtocoloInutilizacao(g, historico, row(u"000123"_s)), Abort);
}

/// The number generator, with the counter at 120 and no sale stored.
class Generator : public Cleanup {
protected:
    void SetUp() override
    {
        Cleanup::SetUp();
        for (station::ContaEmail* account : {&g.config.Email, &g.config.EmailCertificado, &g.config.EmailContingencia})
            account->User = u"caixa@loja.test"_s;
        // Makes 120 the last number handed out and 121 the next, which sets the limit for the
        // numbers typed below.
        g.DM.setGenerator(data::GEN_VEN_CONTADOR, 120);
    }

    // Scripts the steps that precede the checks of the number, so a number that will be refused
    // needs the manager's password as well.
    void type(const QString& number)
    {
        prompts.expectManager({demo::usuario::gerente.password});
        prompts.expectInput(u"Informe o Número da NFC-e:"_s, number);
    }
};

TEST_F(Generator, TakesOnlyANumberThatTheCounterHandedOut)
{
    // 121 is one past the last number handed out, so a later sale could still take it. The message
    // names the counter as 121 too, one above the stored 120.
    type(u"121"_s);
    prompts.expectPlainMessage(u"Atenção !!! O Número Informado ( 000121 ) está Maior que o Contador de NFC-e: 121"_s);
    EXPECT_THROW(history::GerarNumeroInutilizacao(g, historico), Abort);
    type(u"1234567"_s);
    prompts.expectPlainMessage(u"O Número da NFC-e deve conter 6 dígitos."_s);
    EXPECT_THROW(history::GerarNumeroInutilizacao(g, historico), Abort);
    type(u"nenhum"_s);
    EXPECT_THROW(history::GerarNumeroInutilizacao(g, historico), Abort) << "silently";
    EXPECT_EQ(g.DM.read().count<Venda>(), 0);

    // 120 is the highest number allowed; 12, well below it, passes too and is stored padded as
    // 000012.
    for (const QString& typed : {u"120"_s, u"12"_s}) {
        type(typed);
        prompts.expectQuestion(u"Confirma a Geração da NFC-e Número: "_s, Answer::Yes);
        prompts.expectPlainMessage(u"Atenção !!! Você está em AMBIENTE DE HOMOLOGAÇÃO.."_s);
        prompts.expectPlainMessage(u"Geração de Número para Inutilização realizada com sucesso. NFC-e "_s);
        history::GerarNumeroInutilizacao(g, historico);
    }
    EXPECT_EQ(row(u"000120"_s)[VEN_CONTADOR], 120);
    EXPECT_EQ(row(u"000012"_s)[VEN_NOME_CLIENTE], u"CONSUMIDOR FINAL"_s);
    EXPECT_EQ(authority.requests(Service::Query).size(), 2u) << "each key was asked of the authority";

    type(u"12"_s);
    prompts.expectPlainMessage(u"Já existe outra NFC-e com o Número Informado. NFC-e: 000012 Série: 001"_s);
    EXPECT_THROW(history::GerarNumeroInutilizacao(g, historico), Abort);

    // The placeholder is then voided like any number.
    prompts.expectQuestion(u"A NFC-e número: 000012-001 será Inutilizada. Confirma ?"_s, Answer::Yes);
    prompts.expectInput(u"Justificativa"_s, u"numero nunca utilizado"_s);
    prompts.expectPlainMessage(u"Numeração inutilizada com sucesso."_s);
    history::InutilizarNFCe(g, historico, row(u"000012"_s));
    EXPECT_EQ(authority.stateOf(1, 12), NumberState::Voided);
}

} // namespace

namespace {

TEST_F(Cleanup, APassSkipsItsTurnWhileTheHistoryIsOpenInAnyProcess)
{
    sellOffline(*this, 123);
    issuing::ThreadContingencias passes(g);
    {
        // As the history, here or in a launcher's process, holds it.
        const platform::InstanceLock history(issuing::notesLock);
        ASSERT_TRUE(history.isHeld());
        // start() succeeds although the lock is held; the pass itself finds it taken and sends
        // nothing. join() makes sure that the pass is over before the number is checked.
        ASSERT_TRUE(passes.start());
        passes.join();
        EXPECT_EQ(authority.stateOf(1, 124), NumberState::Unused);
    }
    // The inner scope has ended and released the lock, so this pass sends the copy.
    ASSERT_TRUE(passes.start());
    passes.join();
    EXPECT_EQ(authority.stateOf(1, 124), NumberState::Authorised);
}

} // namespace

namespace {

TEST_F(Cleanup, TheBatchCancellationCancelsAFirstAttemptOnceItsRowHoldsTheAuthorisation)
{
    sellLostAnswer(*this, 123);
    const Currency stock = stockOfArroz();
    // Takes the expected summary, since the same command is run twice and only the second run
    // cancels the note.
    const auto cancelAll = [&](const QString& summary) {
        prompts.expectQuestion(
            u"Confirma o Cancelamento de Todas as NFC-e(s) Emitidas em Contingência e Não Utilizadas ?"_s, Answer::Yes);
        prompts.expectInput(u"WebServices Cancelamento"_s, u"nota emitida em contingencia"_s);
        prompts.expectPlainMessage(summary);
        history::CancelarContingencia(g, historico, search, {});
    };
    // The list held no protocol: the query records it, and the event has none to take.
    cancelAll(u"0 NFC-e(s) Cancelada(s)) e 0 com Sucesso."_s);
    EXPECT_EQ(stateOf(u"000123"_s), DocumentState::ReplacedAuthorised);
    // The row listed now carries the protocol that the first run recorded, so the event can be
    // sent.
    cancelAll(u"1 NFC-e(s) Cancelada(s)) e 0 com Sucesso."_s);
    EXPECT_EQ(authority.stateOf(1, 123), NumberState::Cancelled);
    EXPECT_EQ(stateOf(u"000123"_s), DocumentState::Cancelled);
    EXPECT_EQ(stockOfArroz(), stock) << "a first attempt booked nothing";
    EXPECT_EQ(authority.stateOf(1, 124), NumberState::Unused) << "the copy is never cancelled here";
}

TEST_F(Cleanup, APassSkipsAFirstAttemptWhoseKeyIsSpaces)
{
    // As a restore or another program may leave it: blank, as the state and the other passes read it.
    sellLostAnswer(*this, 123);
    // 44 spaces have the length of a real key but no digits: a check for an empty string alone
    // would let the row through to the query.
    g.DM.write([&](data::Transaction& t) { t.update(VEN_NUMERO == u"000123"_s, {VEN_A05_ID.to(QString(44, u' '))}); });
    prompts.expectQuestion(
        u"Confirma o Cancelamento de Todas as NFC-e(s) Emitidas em Contingência e Não Utilizadas ?"_s, Answer::Yes);
    prompts.expectInput(u"WebServices Cancelamento"_s, u"nota emitida em contingencia"_s);
    prompts.expectPlainMessage(u"0 NFC-e(s) Cancelada(s)) e 0 com Sucesso."_s);
    history::CancelarContingencia(g, historico, search, {});
    // A query would have found the note authorised and left the state at ReplacedAuthorised, as
    // the first run in the test before does.
    EXPECT_EQ(stateOf(u"000123"_s), DocumentState::Replaced) << "nothing was asked of the authority";
    EXPECT_EQ(row(u"000123"_s)[VEN_A05_ID], QString(44, u' '));
}

TEST_F(Cleanup, TheBatchCancellationKeepsTheMarkOfANoteThatTheAuthorityHoldsCancelledWhileTheQueryIsDown)
{
    sellLostAnswer(*this, 123);
    const auto cancelAll = [&](const QString& summary) {
        prompts.expectQuestion(
            u"Confirma o Cancelamento de Todas as NFC-e(s) Emitidas em Contingência e Não Utilizadas ?"_s, Answer::Yes);
        prompts.expectInput(u"WebServices Cancelamento"_s, u"nota emitida em contingencia"_s);
        prompts.expectPlainMessage(summary);
        history::CancelarContingencia(g, historico, search, {});
    };
    // This run only records the protocol, which lets the next one get as far as the event.
    cancelAll(u"0 NFC-e(s) Cancelada(s)) e 0 com Sucesso."_s);
    ASSERT_EQ(stateOf(u"000123"_s), DocumentState::ReplacedAuthorised);

    // The row's own query answers; the event is refused as a duplicate, and the query after it fails.
    authority.misbehave(Service::Query, Fault{.kind = Fault::Proper});
    authority.misbehave(Service::Query, Fault{.kind = Fault::HttpError}, authority::Authority::always);
    authority.misbehave(Service::Event, Fault{.kind = Fault::Refuse, .cStat = 573});
    cancelAll(u"0 NFC-e(s) Cancelada(s)) e 0 com Sucesso."_s);
    EXPECT_THAT(logText(), Has(u"001 - ERRO:   Erro ao Cancelar da NFC-e. Satus: 573-Rejeição: Duplicidade de Evento "
                               "A SEFAZ já tem um cancelamento registrado para a NFC-e 000123-001"_s));
    // Read from the field itself, because the state of this first attempt is ReplacedAuthorised
    // even with the mark on it.
    EXPECT_EQ(row(u"000123"_s)[VEN_DEVOLUCAO], u"P"_s) << "the mark stays for a query";
    EXPECT_EQ(stateOf(u"000123"_s), DocumentState::ReplacedAuthorised);
}

TEST_F(Cleanup, ASaleGivenUpInDoubtIsCancelledWhenTheAuthorityHoldsItAndVoidedWhenNot)
{
    // The write below leaves 5 and 124 alike in the database, with no protocol or status to tell
    // them apart. At the authority they differ: 5 is authorised, 124 was never sent.
    sellAuthorised(*this, 5);
    sellOffline(*this, 123);
    g.DM.write([](data::Transaction& t) {
        // As the sale screen leaves a sale given up after a send without an answer.
        for (const QString& number : {u"000005"_s, u"000124"_s})
            t.update(VEN_NUMERO == number, {VEN_VENDA_CANCELADA.to(u"S"_s), VEN_ENVIO_INCERTO.to(u"S"_s),
                                            VEN_NR_PROTOCOLO.to(QString()), VEN_STATUS_NFCE.to(QString())});
    });
    ASSERT_EQ(stateOf(u"000005"_s), DocumentState::GivenUpInDoubt);
    historico.automatico = true;
    g.JustificativaNFCe = history::justificativaContingencia;
    // The search names 000123 alone; the sales given up in doubt are taken up besides. The
    // authority holds 5, which is cancelled, and does not know 124, which is voided.
    history::CancelarInutilizarContingencia(g, historico, VEN_NUMERO == u"000123"_s, {});
    EXPECT_EQ(authority.stateOf(1, 5), NumberState::Cancelled) << logText().toStdString();
    EXPECT_EQ(stateOf(u"000005"_s), DocumentState::Cancelled);
    EXPECT_EQ(authority.stateOf(1, 124), NumberState::Voided);
    EXPECT_EQ(stateOf(u"000124"_s), DocumentState::Voided);
    EXPECT_EQ(authority.stateOf(1, 123), NumberState::Voided) << "and the search's own first attempt";
}

} // namespace

namespace {

TEST_F(Cleanup, APassSkipsASaleGivenUpInDoubtWhoseKeyIsSpaces)
{
    sellAuthorised(*this, 5);
    // The same doubt as in the test above, but with a blank key the authority can't be asked about
    // the note, so the pass may neither cancel nor void it, even though the search names it.
    g.DM.write([](data::Transaction& t) {
        t.update(VEN_NUMERO == u"000005"_s,
                 {VEN_VENDA_CANCELADA.to(u"S"_s), VEN_ENVIO_INCERTO.to(u"S"_s), VEN_NR_PROTOCOLO.to(QString()),
                  VEN_STATUS_NFCE.to(QString()), VEN_A05_ID.to(QString(44, u' '))});
    });
    ASSERT_EQ(stateOf(u"000005"_s), DocumentState::GivenUpInDoubt);
    historico.automatico = true;
    g.JustificativaNFCe = history::justificativaContingencia;
    history::CancelarInutilizarContingencia(g, historico, VEN_NUMERO == u"000005"_s, {});
    EXPECT_EQ(authority.stateOf(1, 5), NumberState::Authorised) << "nothing was asked of the authority";
    EXPECT_EQ(stateOf(u"000005"_s), DocumentState::GivenUpInDoubt);
    EXPECT_EQ(row(u"000005"_s)[VEN_A05_ID], QString(44, u' '));
}

TEST_F(Cleanup, VoidingANumberAgainKeepsTheProtocolThatTheAuthorityGaveItBefore)
{
    sellOffline(*this, 123);
    // Both runs are scripted alike: voiding a number again is reported to the user as a success.
    const auto voidIt = [&] {
        prompts.expectQuestion(u"A NFC-e número: 000123-001 será Inutilizada. Confirma ?"_s, Answer::Yes);
        prompts.expectInput(u"Justificativa"_s, u"nota emitida em contingencia"_s);
        prompts.expectPlainMessage(u"Numeração inutilizada com sucesso."_s);
        history::InutilizarNFCe(g, historico, row(u"000123"_s));
    };
    voidIt();
    const QString protocol = row(u"000123"_s)[VEN_NR_PROTOCOLO_INUTILIZACAO];
    ASSERT_EQ(protocol.size(), 15);
    // If the first run had stored the placeholder, finding the same value after the second would
    // prove nothing.
    ASSERT_NE(protocol, u"999999999999999"_s);
    voidIt();
    // The authority itself refuses the second request with 563. On a row without a protocol that
    // answer leads to the fifteen nines; here the protocol already stored must survive it.
    EXPECT_EQ(authority.requests(Service::Voiding).back().cStat, 563);
    EXPECT_EQ(row(u"000123"_s)[VEN_NR_PROTOCOLO_INUTILIZACAO], protocol);
    EXPECT_EQ(stateOf(u"000123"_s), DocumentState::Voided);
}

} // namespace
