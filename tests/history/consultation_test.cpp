/*
 * Runs the history operations against a sale whose stored row no longer matches what the authority
 * holds, and checks which side wins. The fixture is itself a shop, so a test and its helpers share
 * one database, one scripted operator and one test authority. A test typically spoils the row or
 * cancels at the authority, queues the prompts it expects, calls the operation and reads the row
 * from the database again. Stock is compared with the balance noted right after the sale, which
 * shows whether an operation booked a return.
 */
#include "authorised_sale.h"
#include "data/sale/document_state.h"
#include "history/consultation.h"
#include "history/manual_records.h"
#include "issuing/nfce/setup.h"
#include "issuing/nfce/withdrawal.h"
#include "sefaz/component.h"

#include <QUrl>

namespace {

using data::DocumentState;
using data::Venda;

/// Sale 000123, authorised; the tests make its row and the authority disagree.
class Consulting : public testing::Test, public shop::Shop {
protected:
    // With lote set, the queries below run with no message scripted for their result; the tests of
    // typed protocols clear it and expect the messages.
    history::Historico historico{.lote = true};

    void SetUp() override
    {
        // The sale comes first: both values are taken after it, so stock already lacks the unit
        // that was sold.
        sellAuthorised(*this, 123);
        authorisation = row()[VEN_NR_PROTOCOLO];
        stock = stockOfArroz();
    }

    // Queries the database on every call, so a row handed to an operation is a snapshot and a
    // later call shows what was stored.
    Venda row() { return g.DM.read().find(VEN_NUMERO == u"000123"_s).value(); }
    Currency stockOfArroz() { return g.DM.read().find(ITR_CODIGO == demo::produto::arroz.code).value()[ITR_SALDO]; }
    void change(const data::Changes<Venda>& changes)
    {
        g.DM.write([&](data::Transaction& t) { t.update(VEN_NUMERO == u"000123"_s, changes); });
    }
    /// As another program would, without telling the station.
    void cancelAtAuthority()
    {
        issuing::ConfiguraNFCe(g);
        // The answer is checked but not written to the row, which knows nothing of the
        // cancellation until a query.
        const issuing::Answer answer =
            issuing::cancelDocument(g.NFe, row(), g.emitente.CNPJ, u"cancelada por outro programa"_s, g.clock.now());
        // 135 means that the event was registered. A failed ASSERT leaves only this helper, and
        // the calling test would still go on.
        ASSERT_EQ(answer.cStat, 135);
    }

    QString authorisation;
    Currency stock;
};

TEST_F(Consulting, RecordsAnAuthorisationWhoseAnswerWasLost)
{
    // The access key stays, so the authority can still be asked about the note; protocol and
    // status must both come back from its answer.
    change({VEN_NR_PROTOCOLO.cleared(), VEN_STATUS_NFCE.cleared()});
    history::ConsultarNFCe(g, historico, row());
    EXPECT_EQ(row()[VEN_NR_PROTOCOLO], authorisation);
    EXPECT_EQ(row()[VEN_STATUS_NFCE], u"100"_s);
    EXPECT_EQ(data::documentState(row()), DocumentState::Authorised);
}

TEST_F(Consulting, RecordsACancellationByEventAndKeepsTheAuthorisation)
{
    cancelAtAuthority();
    history::ConsultarNFCe(g, historico, row());
    EXPECT_EQ(data::documentState(row()), DocumentState::Cancelled);
    EXPECT_EQ(row()[VEN_STATUS_NFCE], u"101"_s);
    EXPECT_EQ(row()[VEN_NR_PROTOCOLO], authorisation);
    EXPECT_FALSE(row()[VEN_A06_CHCANC].isEmpty());
    EXPECT_TRUE(row()[VEN_XML_CANCELADO].contains("procEventoNFe"));
    EXPECT_EQ(stockOfArroz(), stock) << "nobody here asked for it";
}

TEST_F(Consulting, ACancellationThatThisStationAskedGivesBackWhatTheSaleBooked)
{
    // P in this column turns the authorised row into CancellationAsked, and with that mark the
    // query below gives the stock back; the test above, without it, leaves the balance alone.
    change({VEN_DEVOLUCAO.to(u"P"_s)});
    ASSERT_EQ(data::documentState(row()), DocumentState::CancellationAsked);
    cancelAtAuthority();
    history::ConsultarNFCe(g, historico, row());
    EXPECT_EQ(data::documentState(row()), DocumentState::Cancelled);
    EXPECT_EQ(stockOfArroz(), stock + 1_brl);
    EXPECT_TRUE(row()[VEN_DEVOLUCAO].isEmpty());

    // The mark went with the first query, so a second one finds no return left to book and the
    // balance stays at stock + 1.
    history::ConsultarNFCe(g, historico, row());
    EXPECT_EQ(stockOfArroz(), stock + 1_brl) << "once";
}

TEST_F(Consulting, AProtocolTypedByHandIsRecordedOnlyWhenTheAuthorityDoesNotKnowTheNote)
{
    g.config.SenhaCancelamentoVenda = false;
    historico.lote = false;
    // The three prompts come in this order. The protocol is typed with points,
    // 135.270.000.000.777, and its 15 digits alone are stored.
    const auto expectTyping = [this] {
        prompts.expectQuestion(u"será Cancelada no ZOZ. Confirma ?"_s, station::Answer::Yes);
        prompts.expectInput(u"Justificativa"_s, u"cancelada no portal da sefaz"_s);
        prompts.expectInput(u"Informe o Protocolo de Cancelamento retornado pela SEFAZ"_s, u"135.270.000.000.777"_s);
    };
    // Here the query still answers and finds the note authorised, so the typed protocol is
    // dropped.
    expectTyping();
    prompts.expectPlainMessage(u"NFC-e autorizada, protocolo: "_s);
    history::InformarProtocoloCancelamento(g, historico, row());
    EXPECT_EQ(data::documentState(row()), DocumentState::Authorised) << "the authority's word holds";

    // 217 says that the authority has no such note. There is then no answer to contradict the
    // operator, and the typed protocol cancels the row.
    authority.misbehave(authority::Service::Query, authority::Fault{.kind = authority::Fault::Refuse, .cStat = 217});
    expectTyping();
    prompts.expectPlainMessage(u"Protoloco de autorização não retornado pela SEFAZ."_s);
    prompts.expectPlainMessage(u"NFC-e Cancelada no ZOZ com Sucesso. Protocolo do Cancelamento: 135270000000777"_s);
    history::InformarProtocoloCancelamento(g, historico, row());
    EXPECT_EQ(data::documentState(row()), DocumentState::Cancelled);
    EXPECT_EQ(row()[VEN_A06_CHCANC], u"135270000000777"_s);
    EXPECT_EQ(stockOfArroz(), stock) << "it books nothing";

    takePrinted();
    prompts.expectQuestion(u"Confirma a Impressão do Comprovante"_s, station::Answer::Yes);
    history::ImprimirComprovante(g, historico, row());
    EXPECT_TRUE(takePrinted().contains(u"** NFC-e 000123-001 CANCELADA **"_s));
}

TEST_F(Consulting, ATypedCancellationOfACardSaleSaysThatTheCardStandsAndGoesOn)
{
    g.config.SenhaCancelamentoVenda = false;
    historico.lote = false;
    change({VEN_TEF.to(u"S"_s)});
    data::TransacaoTEF card;
    card.set(TEF_CODIGO_EMPRESA, row()[VEN_CODIGO_EMPRESA])
        .set(TEF_CODIGO_ESTAB, row()[VEN_CODIGO_ESTAB])
        .set(TEF_NUMERO_VENDA, row()[VEN_NUMERO])
        .set(TEF_SERIE_VENDA, row()[VEN_SERIE])
        .set(TEF_DT_VENDA, row()[VEN_DT_EMISSAO])
        .set(TEF_CONTADOR, 1)
        .set(TEF_012_NSU, u"000001"_s)
        .set(TEF_003_VLR_TOTAL, 10_brl)
        .set(TEF_009_STATUS, u"0"_s);
    g.DM.write([&](data::Transaction& t) { t.insert(card); });

    const QString warning = u"Essa venda foi finalizada utilizando TEF. Para cancelar a operação do Cartão, você deve "
                            "executar as Funções Administrativas."_s;
    authority.misbehave(authority::Service::Query, authority::Fault{.kind = authority::Fault::Refuse, .cStat = 217});
    prompts.expectQuestion(u"será Cancelada no ZOZ. Confirma ?"_s, station::Answer::Yes);
    // The warning stands between the confirmation and the justification and stops nothing: the
    // remaining prompts follow and the row ends cancelled.
    prompts.expectMessage(u"ATENÇÃO !!! "_s + warning);
    prompts.expectInput(u"Justificativa"_s, u"cancelada no portal da sefaz"_s);
    prompts.expectInput(u"Informe o Protocolo de Cancelamento retornado pela SEFAZ"_s, u"135270000000777"_s);
    prompts.expectPlainMessage(u"Protoloco de autorização não retornado pela SEFAZ."_s);
    prompts.expectPlainMessage(u"NFC-e Cancelada no ZOZ com Sucesso. Protocolo do Cancelamento: 135270000000777"_s);
    history::InformarProtocoloCancelamento(g, historico, row());
    EXPECT_EQ(data::documentState(row()), DocumentState::Cancelled);
    EXPECT_THAT(logText(), Has(u"022 - AVISO:  "_s + warning));
}

TEST_F(Consulting, TheBulkMarkingCancelsTheRowsThatHoldAProtocol)
{
    g.config.SenhaCancelamentoVenda = false;
    // Adds a cancellation protocol but not the cancelled mark, the state that the bulk marking
    // looks for.
    change({VEN_A06_CHCANC.to(u"135270000000888"_s)});
    prompts.expectQuestion(u"Será(ãos) Atualizada(s). Confirma ?"_s, station::Answer::Yes);
    prompts.expectPlainMessage(u"1 Foi(ram) Atualizada(s)"_s);
    history::AtualizarVendasCanceladas(g, {row()});
    EXPECT_EQ(row()[VEN_VENDA_CANCELADA], u"S"_s);
    prompts.expectQuestion(u"Confirma ?"_s, station::Answer::Yes);
    prompts.expectPlainMessage(u"0 Foi(ram) Atualizada(s)"_s);
    history::AtualizarVendasCanceladas(g, {row()});
}

TEST_F(Consulting, AStationThatTheShopDoesNotKnowRecordsAndPrintsNothingByHand)
{
    g.config.SenhaCancelamentoVenda = false;
    // Gives the bulk marking a row that it would otherwise change; without it an unchanged row
    // would prove nothing for that operation.
    change({VEN_A06_CHCANC.to(u"135270000000888"_s)});
    shop::Shop::change<data::ImpFiscal>({}, {IMP_CODIGO.to(u"OUTRA MAQUINA"_s)});
    const Venda before = row();
    takePrinted();
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"typed cancellation", [&] { history::InformarProtocoloCancelamento(g, historico, row()); }},
        {"typed voiding", [&] { history::InformarProtocoloInutilizacao(g, historico, row()); }},
        {"bulk marking", [&] { history::AtualizarVendasCanceladas(g, {row()}); }},
        {"receipt", [&] { history::ImprimirComprovante(g, historico, row()); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        // The message is queued once for each operation, and with no other prompt scripted each
        // must abort before it asks anything.
        prompts.expectMessage(u"não Cadastrado para essa máquina"_s);
        EXPECT_THROW(operation(), Abort);
        EXPECT_EQ(row(), before);
    }
    EXPECT_TRUE(takePrinted().isEmpty());
}

TEST_F(Consulting, APreSaleIsNotAsked)
{
    prompts.expectPlainMessage(u"Não existe consulta disponível para documento com Série igual a: P"_s);
    EXPECT_THROW(history::ConsultarNFCe(g, historico, Venda(row()).set(VEN_SERIE, u"P001"_s)), Abort);
}

} // namespace

namespace {

TEST_F(Consulting, ANoteStoredWithoutItsKeyGetsItBackFromItsColumnsBeforeTheQuery)
{
    // Kept before it is cleared, to show that the rebuilt key is the very same and not merely one
    // of the right length.
    const QString key = row()[VEN_A05_ID];
    change({VEN_A05_ID.to(QString()), VEN_NR_PROTOCOLO.to(QString())});
    history::ConsultarNFCe(g, historico, row());
    EXPECT_EQ(row()[VEN_A05_ID], key);
    EXPECT_EQ(row()[VEN_NR_PROTOCOLO], authorisation) << "the query found it under that key";

    // Without its numeric code the key is a new one, which the authority does not know: only the key is written.
    change({VEN_A05_ID.to(QString()), VEN_NR_PROTOCOLO.to(QString()), VEN_NR_MD5_TXT.to(QString())});
    history::ConsultarNFCe(g, historico, row());
    EXPECT_EQ(row()[VEN_A05_ID].size(), 44);
    EXPECT_NE(row()[VEN_A05_ID], key);
    EXPECT_TRUE(row()[VEN_NR_PROTOCOLO].isEmpty());
}

} // namespace

namespace {

TEST_F(Consulting, ThePortalPagesAreThoseOfTheStatesConsultationHost)
{
    const QString sent = history::enderecoPortal(g, false), voided = history::enderecoPortal(g, true);
    EXPECT_TRUE(sent.startsWith(u"http://"_s)) << sent.toStdString();
    EXPECT_TRUE(sent.endsWith(u"/portalnfce/sistema/consultaarg.xhtml"_s)) << sent.toStdString();
    EXPECT_TRUE(voided.endsWith(u"/portalnfce/sistema/consultainutilizacao.xhtml"_s)) << voided.toStdString();
    EXPECT_EQ(QUrl(sent).host(), QUrl(voided).host());
    // Two addresses that do not parse would both give an empty host and pass the comparison above.
    EXPECT_FALSE(QUrl(sent).host().isEmpty());
}

} // namespace
