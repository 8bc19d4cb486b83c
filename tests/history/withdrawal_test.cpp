/*
 * Follows a note issued off line through sending, querying, voiding and batch sending, always from
 * the same pair: a first attempt without an answer and its released copy. The tests compare two
 * records that can disagree, the document state in the local row and the number's state at the
 * simulated authority. Prompts are queued in the order in which the next call will show them.
 * Stock and cash noted during set-up are the baseline for what a voiding gives back.
 */
#include "authorised_sale.h"
#include "data/sale/document_state.h"
#include "history/batch.h"
#include "history/withdrawal.h"

namespace {

using authority::Fault;
using authority::NumberState;
using authority::Service;
using data::DocumentState;
using data::Venda;
using testing::Contains;

/// 000123 got no answer, and its copy 000124 was issued off line and released.
class Contingency : public testing::Test, public shop::Shop {
protected:
    history::Historico historico;

    void SetUp() override
    {
        // With this off, the voidings below ask for no manager password; removing a placeholder
        // protocol asks for one all the same.
        g.config.SenhaCancelamentoVenda = false;
        sellOffline(*this, 123);
        takePrinted();
        // Noted after the copy was released, so both figures already include its sale. Giving the
        // copy back therefore raises the stock by one and lowers the cash.
        stock = stockOfArroz();
        cash = g.DMXML.moveCash();
    }

    // Reads the row afresh on each call, so a check made after an operation sees what that
    // operation stored.
    Venda row(const QString& number) { return g.DM.read().find(VEN_NUMERO == number).value(); }
    Currency stockOfArroz() { return g.DM.read().find(ITR_CODIGO == demo::produto::arroz.code).value()[ITR_SALDO]; }

    Currency stock, cash;
};

TEST_F(Contingency, SendsTheCopyAndVoidsTheFirstAttemptGivingNothingBack)
{
    prompts.expectPlainMessage(u"deve ser cancelada ou inutilizada. Foi gerada a NFC-e: 124"_s);
    // The first attempt may not be sent once a copy exists: the call names the copy and aborts,
    // which leaves 000123 free to be voided further down.
    EXPECT_THROW(history::EnviarNFCe(g, historico, row(u"000123"_s)), Abort);

    prompts.expectPlainMessage(u"NFCe: 000124 .Enviada com Sucesso. Protocolo: 1"_s);
    prompts.expectPlainMessage(u"NFC-e: 000124-001 .Enviada com Sucesso"_s);
    history::EnviarNFCe(g, historico, row(u"000124"_s));
    EXPECT_EQ(data::documentState(row(u"000124"_s)), DocumentState::AuthorisedLate);
    EXPECT_EQ(authority.stateOf(1, 124), NumberState::Authorised);

    prompts.expectQuestion(u"A NFC-e número: 000123-001 será Inutilizada. Confirma ?"_s, station::Answer::Yes);
    prompts.expectInput(u"WebServices Inutilização"_s, u"nota emitida em contingencia"_s);
    prompts.expectPlainMessage(u"Numeração inutilizada com sucesso. Protocolo do inutilização: "_s);
    history::InutilizarNFCe(g, historico, row(u"000123"_s));
    EXPECT_EQ(data::documentState(row(u"000123"_s)), DocumentState::Voided);
    EXPECT_EQ(authority.stateOf(1, 123), NumberState::Voided);
    EXPECT_EQ(stockOfArroz(), stock) << "a first attempt booked nothing";
    EXPECT_EQ(g.DMXML.moveCash(), cash);
}

TEST_F(Contingency, ASendWhoseAnswerWasLostIsSettledByTheQuery)
{
    // The authority records the note but its answer never arrives, so the two sides disagree:
    // authorised there, unsent here. The second call brings the local row into line without
    // issuing anything new.
    authority.misbehave(Service::Authorisation, Fault{.kind = Fault::DropAnswer});
    prompts.expectPlainMessage(u"Erro ao Enviar NFC-e: 000124"_s);
    history::EnviarNFCe(g, historico, row(u"000124"_s));
    EXPECT_EQ(authority.stateOf(1, 124), NumberState::Authorised);
    EXPECT_EQ(data::documentState(row(u"000124"_s)), DocumentState::OfflineUnsent);

    prompts.expectPlainMessage(u"NFC-e: 000124-001 .Enviada com Sucesso"_s);
    history::EnviarNFCe(g, historico, row(u"000124"_s));
    EXPECT_EQ(data::documentState(row(u"000124"_s)), DocumentState::AuthorisedLate);
}

TEST_F(Contingency, ARefusedSendShowsTheAuthoritysMotiveAndLeavesTheNoteToBeSent)
{
    authority.misbehave(Service::Authorisation,
                        Fault{.kind = Fault::Refuse, .cStat = 778, .xMotivo = u"Rejeição: NCM inexistente"_s});
    prompts.expectPlainMessage(u"Rejeição: NCM inexistente"_s);
    history::EnviarNFCe(g, historico, row(u"000124"_s));
    EXPECT_EQ(data::documentState(row(u"000124"_s)), DocumentState::OfflineUnsent);
    EXPECT_THAT(logText(), Has(u"022 - AVISO: NFC-e: 000124 chave: NFe"_s));
}

TEST_F(Contingency, VoidingTheCopyGivesBackWhatItsReleaseBooked)
{
    // The question proposes voiding the first attempt instead. Yes goes on with the copy that was
    // asked for, and the log keeps both numbers.
    prompts.expectQuestion(u"deve ser Inutilizada a NFC-e 000123"_s, station::Answer::Yes);
    prompts.expectInput(u"Justificativa"_s, u"nota emitida em contingencia"_s);
    prompts.expectPlainMessage(u"Numeração inutilizada com sucesso."_s);
    history::InutilizarNFCe(g, historico, row(u"000124"_s));
    EXPECT_EQ(data::documentState(row(u"000124"_s)), DocumentState::Voided);
    EXPECT_EQ(stockOfArroz(), stock + 1_brl);
    EXPECT_EQ(g.DMXML.moveCash(), cash - row(u"000124"_s)[VEN_VLR_DINHEIRO]);
    EXPECT_THAT(logText(), Has(u"Sugerida: 000123 Inutilizada: 000124"_s));
}

// A refused voiding still leaves the note with a placeholder protocol and gives its stock back at
// once. Removing the placeholder returns the note to unsent but does not book the sale again, so
// the second voiding has to leave stock and cash alone. Giving back twice would show as stock + 2.
TEST_F(Contingency, AVoidingAfterThePlaceholderWasTakenBackGivesNothingBackTwice)
{
    const auto voidCopy = [&](const QString& told) {
        prompts.expectQuestion(u"deve ser Inutilizada a NFC-e 000123"_s, station::Answer::Yes);
        prompts.expectInput(u"Justificativa"_s, u"nota emitida em contingencia"_s);
        prompts.expectPlainMessage(told);
        history::InutilizarNFCe(g, historico, row(u"000124"_s));
    };
    const Currency given = row(u"000124"_s)[VEN_VLR_DINHEIRO];
    authority.misbehave(Service::Voiding, Fault{.kind = Fault::Refuse, .cStat = 563});
    voidCopy(u"Protocolo do inutilização: 999999999999999"_s);
    // Asserted before going on, because the last check expects the same figure and would prove
    // nothing if the first voiding had given nothing back.
    ASSERT_EQ(stockOfArroz(), stock + 1_brl);

    prompts.expectManager({demo::usuario::gerente.password});
    prompts.expectQuestion(u"Será Removido o Protocolo 999999999999999 da NFC-e número: 000124-001 Confirma ?"_s,
                           station::Answer::Yes);
    prompts.expectPlainMessage(u"Protocolo de Inutilização/Cancelamento Removido com Sucesso."_s);
    history::RemoverProtocoloProvisorio(g, historico, row(u"000124"_s));
    ASSERT_EQ(data::documentState(row(u"000124"_s)), DocumentState::OfflineUnsent);

    voidCopy(u"Numeração inutilizada com sucesso."_s);
    EXPECT_EQ(data::documentState(row(u"000124"_s)), DocumentState::Voided);
    EXPECT_EQ(stockOfArroz(), stock + 1_brl) << "its stock is given back once";
    EXPECT_EQ(g.DMXML.moveCash(), cash - given);
}

TEST_F(Contingency, TheBatchSendsTheCopyAloneAndCountsWhatItSettled)
{
    // The search matches both numbers of the pair. Sending passes over the first attempt and
    // reports 1, while the query below asks about both and reports 2.
    const data::Where<Venda> search = data::ofContingency();
    prompts.expectQuestion(u"Confirma o Envio de Todas as NFC-e(s) Emitidas em Contingência ?"_s, station::Answer::Yes);
    prompts.expectPlainMessage(u"1 NFC-e(s) Enviada(s) com Sucesso"_s);
    history::EnviarNFCesContingencia(g, historico, search, {});
    EXPECT_EQ(authority.stateOf(1, 124), NumberState::Authorised);
    EXPECT_EQ(authority.stateOf(1, 123), NumberState::Unused) << "the first attempt is never sent";

    // The query counts every note that it asked, the first attempt that the authority never had too.
    prompts.expectQuestion(u"Confirma a consulta de todas as NFC-e(s) Selecionadas?"_s, station::Answer::Yes);
    prompts.expectPlainMessage(u"\"2\" NFC-e atualizadas."_s);
    history::ConsultarTodasNFCes(g, historico, search, {});
}

TEST_F(Contingency, TheBatchTellsOnItsPanelHowEachSendWent)
{
    QStringList panel;
    const history::BatchView view{.show = [&](const QString& text) { panel += text; }};
    // The order of the passes matters, since nothing is reset between them. The refusal leaves the
    // note unsent, the dropped answer leaves it recorded at the authority, and the last pass, with
    // no fault set, therefore meets a duplicate, which counts as one sent.
    const struct {
        std::optional<Fault> fault;
        QString shown, closing;
    } sends[] = {
        {Fault{.kind = Fault::Refuse, .cStat = 778, .xMotivo = u"Rejeição: NCM inexistente"_s},
         u"ERRO. NFC-e: 000124 NÃO ENVIADA.Rejeição: NCM inexistente"_s, u"0 NFC-e(s)"_s},
        {Fault{.kind = Fault::DropAnswer}, u"ERRO. NFC-e: 000124 NÃO ENVIADA"_s, u"0 NFC-e(s)"_s},
        // The dropped answer's note is at the authority: the send meets it, and a query settles it.
        {std::nullopt, u"NFC-e: 000124 JÁ ENVIADA.Rejeição: Duplicidade de NF-e"_s, u"1 NFC-e(s)"_s},
    };
    for (const auto& send : sends) {
        if (send.fault)
            authority.misbehave(Service::Authorisation, *send.fault);
        panel.clear();
        prompts.expectQuestion(u"Confirma o Envio"_s, station::Answer::Yes);
        prompts.expectPlainMessage(send.closing);
        history::EnviarNFCesContingencia(g, historico, data::ofContingency(), view);
        EXPECT_THAT(panel, Contains(Has(send.shown))) << panel.join(u'|').toStdString();
    }
    EXPECT_EQ(data::documentState(row(u"000124"_s)), DocumentState::AuthorisedLate);
}

TEST_F(Contingency, TheBatchNeverSendsANoteCancelledAtTheSaleScreen)
{
    // The flag is written straight to the row, with no voiding or cancellation at the authority.
    // The batch still asks its question and closes with a count of zero, and the number stays
    // unused.
    g.DM.write([](data::Transaction& t) { t.update(VEN_NUMERO == u"000124"_s, {VEN_VENDA_CANCELADA.to(u"S"_s)}); });
    prompts.expectQuestion(u"Confirma o Envio"_s, station::Answer::Yes);
    prompts.expectPlainMessage(u"0 NFC-e(s) Enviada(s) com Sucesso"_s);
    history::EnviarNFCesContingencia(g, historico, data::ofContingency(), {});
    EXPECT_EQ(authority.stateOf(1, 124), NumberState::Unused);
}

} // namespace
