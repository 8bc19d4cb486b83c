/*
 * Drives the NFC-e history screens, local and central, through their real widgets against a test
 * authority that can be told to fail, stall or lose answers. The fixture issues a few notes with a
 * gap in their numbers, and each test opens a screen, answers its windows in order and then
 * compares three sides: what the screen shows, what the database holds and what the authority
 * registered. Faults are set just before the step they should hit. Further sales made offline or
 * with a lost answer leave pairs of notes, a first attempt and its copy, which the screen has to
 * send, void or cancel.
 */
#include "authorised_sale.h"
#include "data/sale/document_state.h"
#include "dialogs/window_prompts.h"
#include "history/screen/history_screen.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "servers/firebird_server.h"
#include "servers/mail_server.h"
#include "shop/shop.h"
#include "support/operator.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <atomic>
#include <thread>

namespace {

using authority::NumberState;
using data::Venda;
using history::Tfrm_HistoricoNFCe;

/// Sales 000005, 000006 and 000009 of this register, authorised, and 000012 of another.
class HistoryScreen : public testing::Test, public shop::Shop {
protected:
    explicit HistoryScreen(shop::Options options = {}) : Shop(std::move(options)) {}

    dialogs::WindowPrompts windows{g};
    support::Operator op;

    void SetUp() override
    {
        prompts.forwardTo(&windows);
        g.config.SenhaCancelamentoVenda = false;
        // A placeholder for a voided number needs the three accounts.
        for (station::ContaEmail* account : {&g.config.Email, &g.config.EmailCertificado, &g.config.EmailContingencia})
            account->User = u"caixa@loja.test"_s;
        // 7 and 8 are left out on purpose: the tests on breaks in the numbering rely on this gap.
        for (const int number : {5, 6, 9})
            sellAuthorised(*this, number);
        g.DM.write([](data::Transaction& t) {
            // Copied from 000009 under another series and without a key, so no request to the
            // authority lies behind it.
            Venda other = t.find(VEN_NUMERO == u"000009"_s).value();
            t.insert(other.set(VEN_NUMERO, u"000012"_s)
                         .set(VEN_SERIE, u"002"_s)
                         .set(VEN_A05_ID, {})
                         .set(VEN_IDENTIFICADOR, data::newIdentifier()));
        });
        // Discards the prints of the sales, so the tests see only what the screen prints.
        takePrinted();
    }

    QTreeWidget& list() { return op.find<QTreeWidget>(u"dbg_Cupons"_s); }
    QStringList numbers()
    {
        QStringList found;
        // Column 3 holds the note's number; the rows are read in the order shown.
        for (int i = 0; i < list().topLevelItemCount(); ++i)
            found += list().topLevelItem(i)->text(3);
        return found;
    }
    void search() { op.press(Qt::ALT | Qt::Key_L); }
    /// Opens the local screen and lists every note, without looking for breaks in the numbering, the list focused.
    void listNotes()
    {
        // The box for breaks is clicked off before the search, because the gap after 000006 would
        // otherwise raise a message and a question. With the list focused the first row is
        // current: F9 acts on 000005, and one Down moves to 000006.
        op.start([this] { history::AbreHistoricoNFCe(g); });
        op.expectWindow<Tfrm_HistoricoNFCe>();
        op.click(u"cb_QuebraNumeracao"_s);
        search();
        op.find<QTreeWidget>(u"dbg_Cupons"_s).setFocus();
    }
    /// Opens the local screen and lists the contingency's notes, which the search warns of and offers to filter.
    QWidget& searchContingency()
    {
        op.start([this] { history::AbreHistoricoNFCe(g); });
        QWidget& window = op.expectWindow<Tfrm_HistoricoNFCe>();
        op.click(u"cb_Contingencia"_s);
        search();
        op.expectMessage(u"EMITIDA(S) E NÃO TRANSMITIDA(S) PARA SEFAZ"_s);
        // Declined, so the list keeps first attempts and copies together, and the tests can pick
        // them by row.
        op.expectQuestion(u"Deseja filtrar apenas as NFC-es não envidas para SEFAZ?"_s, false);
        return window;
    }
    /// Chooses an entry of the window's context menu, as the mouse would.
    void choose(const QString& entry)
    {
        QWidget& window = op.expectWindow<Tfrm_HistoricoNFCe>();
        QList<QAction*> actions = window.actions();
        // Submenu entries are appended while the list is walked. The loop goes by index and reads
        // size() again on each turn, so nested menus are reached too, where iterators could be
        // invalidated by the growth.
        for (int i = 0; i < actions.size(); ++i) {
            if (actions[i]->menu())
                actions += actions[i]->menu()->actions();
        }
        for (QAction* action : actions) {
            if (action->text() == entry) {
                // A disabled entry fails here instead of being triggered without effect. The
                // failure leaves only this helper, and the calling test goes on.
                ASSERT_TRUE(action->isEnabled()) << entry.toStdString();
                // Started through the operator because the entry may open windows that the test
                // must answer before trigger() returns.
                op.start([action] { action->trigger(); });
                return;
            }
        }
        FAIL() << "no entry " << entry.toStdString();
    }
};

TEST_F(HistoryScreen, FindsTheStationsNotesWithTheirTotalsAndTheBreaksInTheirNumbering)
{
    op.start([this] { history::AbreHistoricoNFCe(g); });
    op.expectWindow<Tfrm_HistoricoNFCe>();
    search();
    // The gap between 000006 and 000009 is reported as one. The question is declined here; another
    // test accepts it and gets 000007.
    op.expectMessage(u"Houve uma Quebra na Númeração de 1 NFC-e(s)"_s);
    op.expectQuestion(u"Deseja Gerar as Numerações que Ocorreram Quebra para Inutilização ?"_s, false);
    EXPECT_EQ(numbers(), (QStringList{u"000005"_s, u"000006"_s, u"000009"_s}));
    EXPECT_EQ(op.text(u"lbl_TotalCupons"_s), u"3"_s);
    // The search leaves a note current, so its item and its XML are shown without a selection by
    // the test.
    EXPECT_EQ(op.find<QTreeWidget>(u"dbg_CuponsItens"_s).topLevelItemCount(), 1);
    EXPECT_FALSE(op.find<QPlainTextEdit>(u"mem_XMLGerado"_s).toPlainText().isEmpty());
    EXPECT_TRUE(op.find<QPlainTextEdit>(u"MemoResp"_s).toPlainText().isEmpty()) << "nothing formats the XML";
    EXPECT_EQ(op.text(u"lbl_Legenda"_s),
              u"<span style='color:#ff8000'>■ Pré NFC-e</span> &nbsp;&nbsp; "
              u"<span style='color:#eb3232'>■ NFC-e Cancelada/Inutilizada</span> &nbsp;&nbsp; "
              u"<span style='color:#4682ff'>■ Vendas/Itens em Cortesia</span> &nbsp;&nbsp; "
              u"<span style='color:#e600e6'>■ Não Enviadas para SEFAZ</span>"_s);
    op.snapshotAtBothEnds(u"history_local"_s);

    op.find(u"cb_TodasIF"_s);
    // Ticking the box for all stations unticks the one for breaks, so the next search raises no
    // question. It also brings in 000012 of the other series.
    op.click(u"cb_TodasIF"_s);
    EXPECT_FALSE(op.find<QCheckBox>(u"cb_QuebraNumeracao"_s).isChecked()) << "the boxes move one another";
    search();
    EXPECT_EQ(numbers(), (QStringList{u"000005"_s, u"000006"_s, u"000009"_s, u"000012"_s}));
    op.press(Qt::Key_F8);
}

TEST_F(HistoryScreen, TheSearchChecksTheFieldsThatTheFocusHasNotLeft)
{
    op.start([this] { history::AbreHistoricoNFCe(g); });
    op.expectWindow<Tfrm_HistoricoNFCe>();
    op.click(u"cb_QuebraNumeracao"_s);
    // The fill is followed by the search key, with no step out of the field. The search has to
    // turn 9 into 000009 itself, or it would find nothing.
    op.fill(u"edt_Numero"_s, u"9"_s);
    search();
    EXPECT_EQ(numbers(), QStringList{u"000009"_s}) << "the number is padded as on leaving its field";

    op.fill(u"msk_CodigoCliente"_s, u"777777"_s);
    search();
    op.expectMessage(u"Cliente não Cadastrado."_s);
    // The refused code is cleared from its field, and the rows of the previous search stay because
    // the new one never ran.
    EXPECT_EQ(op.text(u"msk_CodigoCliente"_s), QString());
    EXPECT_EQ(numbers(), QStringList{u"000009"_s}) << "the search stopped";
    op.press(Qt::Key_F8);
}

TEST_F(HistoryScreen, EachOperationSaysWhetherNothingIsListedOrNothingSelected)
{
    op.start([this] { history::AbreHistoricoNFCe(g); });
    op.expectWindow<Tfrm_HistoricoNFCe>();
    // Before any search the operation asks for a selection. After a search with no result the same
    // button says that there is no such note, so the two cases need separate checks.
    op.click(u"btn_InutilizarNFe"_s);
    op.expectMessage(u"Selecione a NFC-e que será inutilizada."_s);
    op.click(u"cb_QuebraNumeracao"_s);
    op.fill(u"edt_Numero"_s, u"777"_s);
    search();
    ASSERT_TRUE(numbers().isEmpty());
    op.click(u"btn_InutilizarNFe"_s);
    op.expectMessage(u"Não existe NFC-e selecionada para inutilização."_s);
    // The menu's entry for several notes has its own wording for the empty list.
    choose(u"Inutilizar Todas NFCe-s Selecionadas"_s);
    op.expectMessage(u"Não existe NFC-e(s) selecionada(s) para Inutilização. "_s);
    op.press(Qt::Key_F8);
}

TEST_F(HistoryScreen, F9CancelsTheSelectedNote)
{
    listNotes();
    op.press(Qt::Key_Down);
    op.press(Qt::Key_F9);
    op.expectQuestion(u"A NFC-e número: 000006-001 será Cancelada. Confirma ?"_s, true);
    // `curta` has 5 characters, under the minimum of more than 15. The attempt must end before
    // anything reaches the authority.
    op.expectInput(u"Justificativa"_s, u"curta"_s);
    op.expectMessage(u"deve conter mais de 15 caracteres."_s);
    EXPECT_EQ(authority.stateOf(1, 6), NumberState::Authorised);

    // The same row is still current after the refusal, so F9 can be pressed again without choosing
    // it anew. This text has 26 characters and passes.
    op.press(Qt::Key_F9);
    op.expectQuestion(u"será Cancelada. Confirma ?"_s, true);
    op.expectInput(u"Justificativa"_s, u"cliente desistiu da compra"_s);
    op.expectMessage(u"NFC-e Cancelada com Sucesso."_s);
    EXPECT_EQ(authority.stateOf(1, 6), NumberState::Cancelled);
    EXPECT_EQ(op.text(u"lbl_TotalCupons"_s), u"2"_s) << "searched again";
    EXPECT_TRUE(takePrinted().contains(u"CANCELADA"_s));
    // Turns the check for breaks back on, which listNotes() had turned off, so the search reports
    // the gap again and the snapshot shows that state.
    op.click(u"cb_QuebraNumeracao"_s);
    search();
    op.expectMessage(u"Quebra na Númeração"_s);
    op.expectQuestion(u"Deseja Gerar"_s, false);
    op.snapshot(u"history_cancelled"_s, {1280, 800});
    op.press(Qt::Key_F8);

    // The justification outlives the screen.
    listNotes();
    op.press(Qt::Key_F9);
    op.expectQuestion(u"A NFC-e número: 000005-001 será Cancelada. Confirma ?"_s, true);
    // The input window appears some time after the question is answered, so the test waits for it
    // before reading the proposed text. The cast gives null while another window is in front.
    op.waitUntil([&] { return qobject_cast<QInputDialog*>(op.front()) != nullptr; });
    EXPECT_EQ(qobject_cast<QInputDialog*>(op.front())->textValue(), u"cliente desistiu da compra"_s);
    // A short text ends the attempt, so 000005 stays as it was.
    op.expectInput(u"Justificativa"_s, u"curta"_s);
    op.expectMessage(u"deve conter mais de 15 caracteres."_s);
    op.press(Qt::Key_F8);
}

TEST_F(HistoryScreen, OpeningAfterACrashRecordsTheCancellationThatAnF9AskedOnce)
{
    // Both lambdas read the database afresh on each call, so they give the stored values before
    // and after the restart.
    const auto stockOfArroz = [&] {
        return g.DM.read().find(ITR_CODIGO == demo::produto::arroz.code).value()[ITR_SALDO];
    };
    const auto state = [&] { return data::documentState(g.DM.read().find(VEN_NUMERO == u"000006"_s).value()); };
    const Currency stock = stockOfArroz(), cash = g.DMXML.moveCash();
    // The authority registers the cancellation; its answer, and the query's, are lost as the station dies.
    authority.misbehave(authority::Service::Event, authority::Fault{.kind = authority::Fault::DropAnswer});
    authority.misbehave(authority::Service::Query, authority::Fault{.kind = authority::Fault::HttpError},
                        authority::Authority::always);
    listNotes();
    op.press(Qt::Key_Down);
    op.press(Qt::Key_F9);
    op.expectQuestion(u"A NFC-e número: 000006-001 será Cancelada. Confirma ?"_s, true);
    op.expectInput(u"Justificativa"_s, u"cliente desistiu da compra"_s);
    op.expectMessage({});
    op.expectMessage(u"Falha durante a tentativa de Cancelamento."_s);
    op.press(Qt::Key_F8);
    // Fatal checks of the starting point: the authority has cancelled while the row says only that
    // it was asked. Without this split the rest would prove nothing about recovery.
    ASSERT_EQ(authority.stateOf(1, 6), NumberState::Cancelled);
    ASSERT_EQ(state(), data::DocumentState::CancellationAsked);
    takePrinted();

    restart();
    // Lifts the lasting query fault, so that the opening can learn what became of the request.
    authority.behave();
    op.start([this] { history::AbreHistoricoNFCe(g); });
    // Comes before the window, which is why listNotes() is not used. No question or justification
    // is expected again.
    op.expectMessage(u"NFC-e Cancelada com Sucesso. Protocolo do Cancelamento: "_s);
    op.expectWindow<Tfrm_HistoricoNFCe>();
    EXPECT_EQ(state(), data::DocumentState::Cancelled);
    EXPECT_EQ(stockOfArroz(), stock + 1_brl);
    // Checks only that cash went down; the amount left is then kept in `given` and must not change
    // at the next opening.
    EXPECT_LT(g.DMXML.moveCash(), cash);
    EXPECT_TRUE(takePrinted().contains(u"** NFC-e 000006-001 CANCELADA **"_s));
    op.press(Qt::Key_F8);

    const Currency given = g.DMXML.moveCash();
    op.start([this] { history::AbreHistoricoNFCe(g); });
    op.expectWindow<Tfrm_HistoricoNFCe>();
    op.press(Qt::Key_F8);
    EXPECT_EQ(stockOfArroz(), stock + 1_brl);
    EXPECT_EQ(g.DMXML.moveCash(), given);
    // One event over both runs: the recovery settles the old request and sends no second one.
    EXPECT_EQ(authority.requests(authority::Service::Event).size(), 1U);
}

TEST_F(HistoryScreen, AnOperationOnANoteGoesBackToItsRowOnceTheListIsSearchedAgain)
{
    const auto current = [&] { return list().currentItem()->text(3); };
    listNotes();
    // Two steps down from 000005 reach 000009. The operation searches the list again, which would
    // lose the row if it were not looked up and made current once more.
    op.press(Qt::Key_Down);
    op.press(Qt::Key_Down);
    op.click(u"btn_ConsultarNFe"_s);
    op.expectMessage(u"NFC-e autorizada, protocolo: "_s);
    EXPECT_EQ(current(), u"000009"_s) << "by its key";

    op.press(Qt::Key_Up);
    // Set for one query: the authority refuses to confirm the note, so the protocol typed by the
    // operator is what gets recorded. The missing answer is reported, but it does not stop the
    // local cancellation.
    authority.misbehave(authority::Service::Query, authority::Fault{.kind = authority::Fault::Refuse, .cStat = 217});
    choose(u"Informar Protocolo de Cancelamento. NFC-e Cancelada na SEFAZ  e não Cancelada no ZOZ"_s);
    op.expectQuestion(u"A NFC-e número: 000006-001 será Cancelada no ZOZ. Confirma ?"_s, true);
    op.expectInput(u"Justificativa"_s, u"cancelada no portal da sefaz"_s);
    op.expectInput(u"Informe o Protocolo de Cancelamento retornado pela SEFAZ"_s, u"135270000000777"_s);
    op.expectMessage(u"Protoloco de autorização não retornado pela SEFAZ."_s);
    op.expectMessage(u"NFC-e Cancelada no ZOZ com Sucesso. Protocolo do Cancelamento: 135270000000777"_s);
    EXPECT_EQ(current(), u"000006"_s) << "by its number";
    op.press(Qt::Key_F8);
}

TEST_F(HistoryScreen, F9AsksNothingOfTheAuthorityThatTheServiceDownWouldLeaveUnsent)
{
    const Venda listed = g.DM.read().find(VEN_NUMERO == u"000005"_s).value();
    listNotes();
    // The status answers once, then the service stops before the event would leave.
    authority.misbehave(authority::Service::Status, {.kind = authority::Fault::Proper});
    authority.misbehave(authority::Service::Status, {.cStat = 108});
    op.press(Qt::Key_F9);
    op.expectQuestion(u"A NFC-e número: 000005-001 será Cancelada. Confirma ?"_s, true);
    op.expectInput(u"Justificativa"_s, u"cliente desistiu da compra"_s);
    op.expectMessage(u"Serviço Paralisado"_s);
    EXPECT_EQ(op.expectMessage(u"Falha durante a tentativa de Cancelamento."_s),
              u"Falha durante a tentativa de Cancelamento.\r\nOperation aborted"_s);
    // The order matters for recovery: the row may be marked as asked only when an event really
    // leaves. A mark without an event would make the next F9 query a cancellation that the
    // authority does not know.
    EXPECT_TRUE(authority.requests(authority::Service::Event).empty());
    const Venda after = g.DM.read().find(VEN_NUMERO == u"000005"_s).value();
    EXPECT_EQ(data::documentState(after), data::DocumentState::Authorised);
    EXPECT_EQ(after[VEN_DEVOLUCAO], listed[VEN_DEVOLUCAO]) << "no mark for an event that never left";
    EXPECT_TRUE(logText().contains(u"012 - ERRO no CF-e:  .Erro ao Cancelar a NFC-e. "_s));

    // The service back, the next F9 asks afresh: no query of a cancellation that was never sent.
    op.press(Qt::Key_F9);
    op.expectQuestion(u"A NFC-e número: 000005-001 será Cancelada. Confirma ?"_s, true);
    op.expectInput(u"Justificativa"_s, u"cliente desistiu da compra"_s);
    op.expectMessage(u"NFC-e Cancelada com Sucesso."_s);
    EXPECT_TRUE(authority.requests(authority::Service::Query).empty());
    EXPECT_EQ(authority.stateOf(1, 5), NumberState::Cancelled);
    op.press(Qt::Key_F8);
}

class HistoryScreenOnServer : public HistoryScreen {
protected:
    // The base constructor takes the options, so the whole fixture runs against a database server
    // that the test can stop and start.
    HistoryScreenOnServer() : HistoryScreen({.onServer = true}) {}
};

TEST_F(HistoryScreenOnServer, F9WithoutTheDatabaseSaysSoBeforeAskingTheAuthority)
{
    // Run twice, so the database's message is shown to win whether or not the authority's service
    // answers. SCOPED_TRACE names the round in a failure.
    for (const bool serviceUp : {true, false}) {
        SCOPED_TRACE(serviceUp ? "service up" : "service down");
        listNotes();
        // Counted after the listing and before F9, so requests made by opening or searching are
        // not blamed on the key.
        const size_t asked = authority.requests(authority::Service::Status).size();
        server->stop();
        // Set after listNotes(), so that the fault cannot disturb the listing. It lasts for the
        // round because the number of status requests is not what this step tests.
        if (!serviceUp)
            authority.misbehave(authority::Service::Status, {.cStat = 108}, authority::Authority::always);
        op.press(Qt::Key_F9);
        op.expectMessage(u"Não foi possível cancelar o NFc-e. Não existe conexão com o Banco de Dados."_s);
        EXPECT_EQ(authority.requests(authority::Service::Status).size(), asked);
        EXPECT_TRUE(authority.requests(authority::Service::Event).empty());
        op.press(Qt::Key_F8);
        // Undoes both faults, because the next round lists the notes again and needs the database.
        authority.behave();
        server->start();
    }
}

TEST_F(HistoryScreen, GeneratesThePlaceholderOfABreakInTheNumberingDatedAsTheNumberAfterIt)
{
    const size_t localSales = g.DMXML.vendaAtual.localHeaders().size();
    // Lets F8 close the screen at the end although the new placeholder still waits for its
    // voiding. Without it the closing asks about pending notes.
    g.config.PermiteFecharConsultaNFCePendentes = true;
    op.start([this] { history::AbreHistoricoNFCe(g); });
    op.expectWindow<Tfrm_HistoricoNFCe>();
    search();
    op.expectMessage(u"Houve uma Quebra na Númeração de 1 NFC-e(s)"_s);
    // Accepting leads on to the manager's password before any number is generated.
    op.expectQuestion(u"Deseja Gerar as Numerações que Ocorreram Quebra para Inutilização ?"_s, true);
    op.expectWindow(u"Confirmação de Senha"_s);
    op.type(demo::usuario::gerente.password + u"\n"_s);
    op.expectMessage(u"Geração de Número para Inutilização realizada com sucesso. NFC-e"_s);
    // The next search finds the placeholder waiting for its voiding; declining that filter leaves the numbering.
    op.expectMessage(u"EMITIDA(S) E NÃO TRANSMITIDA(S) PARA SEFAZ"_s);
    op.expectQuestion(u"Deseja filtrar apenas as NFC-es não envidas para SEFAZ?"_s, false);
    // 000007 fills the start of the gap; 000008 is not generated by this pass.
    EXPECT_EQ(numbers(), (QStringList{u"000005"_s, u"000006"_s, u"000007"_s, u"000009"_s}));

    const Venda placeholder = g.DM.read().find(VEN_NUMERO == u"000007"_s).value();
    const Venda after = g.DM.read().find(VEN_NUMERO == u"000009"_s).value();
    // The date is taken from 000009, the next note present, and not from 000006 before the gap.
    EXPECT_EQ(placeholder[VEN_DT_EMISSAO].date(), after[VEN_DT_EMISSAO].date());
    EXPECT_EQ(placeholder[VEN_CONTADOR], 7);
    EXPECT_EQ(placeholder[VEN_CODIGO_CLIENTE], u"099000"_s);
    // Eight digits from offset 35 of the key. A date of 5 March 2027 would give 05032027.
    EXPECT_EQ(placeholder[VEN_A05_ID].mid(35, 8), after[VEN_DT_EMISSAO].format(u"ddmmyyyy"_s))
        << "its numeric code is its date";
    // Closed and not voided: generating the number only prepares the row, and the voiding is a
    // separate operation.
    EXPECT_EQ(data::documentState(placeholder), data::DocumentState::Closed);
    EXPECT_EQ(after[VEN_CONTADOR], 0) << "only the placeholder's counter is set";
    EXPECT_EQ(g.DMXML.vendaAtual.localHeaders().size(), localSales) << "no local file is touched";
    op.press(Qt::Key_F8);
}

TEST_F(HistoryScreen, SendsTheCopyAndVoidsTheFirstAttemptOfAContingencySale)
{
    // Leaves two rows for one sale: 000123, the first attempt, and 000124, the copy that was used.
    sellOffline(*this, 123);
    searchContingency();
    EXPECT_EQ(numbers(), (QStringList{u"000123"_s, u"000124"_s}));
    EXPECT_THAT(op.text(u"sb_Mensagem"_s), Has(u"EXISTE(M) 2 NFC-e(S)"_s));
    EXPECT_EQ(op.text(u"lbl_TotalCupons"_s), u"1"_s) << "the first attempt is listed, and its copy alone counts";
    EXPECT_EQ(op.text(u"lbl_VlrTotalCupons"_s), u"10,00"_s);
    op.snapshot(u"history_contingency"_s, {1280, 800});

    // The copy is the note that stands for the sale, so it is the one sent. The warning comes back
    // after it because 000123 is still pending.
    list().setCurrentItem(list().topLevelItem(1));
    op.click(u"btn_EnviarNFE"_s);
    op.expectMessage(u"NFCe: 000124 .Enviada com Sucesso. Protocolo: "_s);
    op.expectMessage(u"NFC-e: 000124-001 .Enviada com Sucesso"_s);
    op.expectMessage(u"EMITIDA(S) E NÃO TRANSMITIDA(S) PARA SEFAZ"_s);
    op.expectQuestion(u"Deseja filtrar"_s, false);
    EXPECT_EQ(authority.stateOf(1, 124), NumberState::Authorised);

    // The row is chosen again, since the list was searched after the sending. The authority has no
    // authorised 000123, so its number can be voided instead of cancelled.
    list().setCurrentItem(list().topLevelItem(0));
    op.click(u"btn_InutilizarNFe"_s);
    op.expectQuestion(u"A NFC-e número: 000123-001 será Inutilizada. Confirma ?"_s, true);
    op.expectInput(u"Justificativa"_s, u"nota emitida em contingencia"_s);
    op.expectMessage(u"Numeração inutilizada com sucesso."_s);
    EXPECT_EQ(authority.stateOf(1, 123), NumberState::Voided);
    // Both rows stay listed, and the totals still count the sale once. F8 then closes without a
    // question because nothing is pending, though the setting that allows closing with pending
    // notes was not turned on.
    EXPECT_EQ(numbers(), (QStringList{u"000123"_s, u"000124"_s}));
    EXPECT_EQ(op.text(u"lbl_TotalCupons"_s), u"1"_s);
    EXPECT_EQ(op.text(u"lbl_VlrTotalCupons"_s), u"10,00"_s);
    op.press(Qt::Key_F8);
}

TEST_F(HistoryScreen, ClosingWithPendingNotesRunsTheAutomaticProcessing)
{
    // Here the first attempt did reach the authority and only its answer was lost. It cannot be
    // voided like an offline one, and has to be cancelled by substitution once its copy is
    // authorised.
    sellLostAnswer(*this, 123);
    op.start([this] { history::AbreHistoricoNFCe(g); });
    op.expectWindow<Tfrm_HistoricoNFCe>();
    op.press(Qt::Key_F8);
    op.expectQuestion(u"Atenção !!! Existe(m) 2 NFC-e(s) que não foi(ram) enviada(s)/cancelada(s)/inutilizada(s) na "
                      "SEFAZ. Deseja enviar/Cancela/Inutiliza a(s) NFC-e(s)?"_s,
                      true);
    // Accepting the closing question runs the search first, then the filter, and only then the
    // processing with one justification for the whole pass.
    op.expectMessage(u"EMITIDA(S) E NÃO TRANSMITIDA(S) PARA SEFAZ"_s);
    op.expectQuestion(u"Deseja filtrar apenas as NFC-es não envidas para SEFAZ?"_s, true);
    op.expectQuestion(u"Confirma o Processamento de Todas as NFC-es Pendentes ?"_s, true);
    op.expectInput(u"Justificativa"_s, u"NOTA EM CONTINGENCIA "_s);
    // The copy is sent before the first attempt is cancelled, because the cancellation names the
    // copy as the note that replaces it.
    op.expectMessage(u"1 NFC-e(s) Enviada(s) com Sucesso"_s);
    op.expectMessage(u"1 NFC-es Canceladas por Substituição com Sucesso"_s);
    op.expectWindow<Tfrm_HistoricoNFCe>();
    EXPECT_EQ(authority.stateOf(1, 124), NumberState::Authorised);
    EXPECT_EQ(authority.stateOf(1, 123), NumberState::Cancelled) << "by substitution";
    EXPECT_THAT(logText(),
                Has(u"022 - AVISO:  Finalizou o Processamento Automático -  Cancelar NFC-e por Substituição."_s));
    op.snapshot(u"history_automatic"_s, {1280, 800});
    op.press(Qt::Key_F8);
    // This time F8 ends the screen without asking, which shows that both notes of the pair were
    // settled.
    EXPECT_TRUE(op.isFinished()) << "nothing is pending now";
}

TEST_F(HistoryScreen, TheSubstitutionButtonCancelsTheFirstAttemptByItsCopy)
{
    sellLostAnswer(*this, 123);
    // Keeps the closing question out of this test, which is about the button alone.
    g.config.PermiteFecharConsultaNFCePendentes = true;
    searchContingency();
    // Row 1 is the copy 000124. It must be authorised first, or there would be nothing to
    // substitute 000123 with.
    list().setCurrentItem(list().topLevelItem(1));
    op.click(u"btn_EnviarNFE"_s);
    op.expectMessage(u"NFCe: 000124 .Enviada com Sucesso. Protocolo: "_s);
    op.expectMessage(u"NFC-e: 000124-001 .Enviada com Sucesso"_s);
    op.expectMessage(u"EMITIDA(S) E NÃO TRANSMITIDA(S) PARA SEFAZ"_s);
    op.expectQuestion(u"Deseja filtrar"_s, false);

    list().setCurrentItem(list().topLevelItem(0));
    // The query tells the station that 000123 was authorised after all. The warning changes with
    // it, from notes not transmitted to notes not cancelled or voided.
    op.click(u"btn_ConsultarNFe"_s);
    op.expectMessage(u"NFC-e autorizada, protocolo: "_s);
    op.expectMessage(u"NÃO CANCELADA(S)/INUTILIZADA(S)"_s);
    op.expectQuestion(u"Deseja filtrar apenas as NFC-es que serão canceladas por substituição na SEFAZ?"_s, false);
    list().setCurrentItem(list().topLevelItem(0));
    op.click(u"btn_CancelarSubstituicao"_s);
    op.expectInput(u"Justificativa"_s, u"CANCELAMENTO POR SUBSTITUICAO"_s);
    // The numbers are asked for in order, first the note to be replaced and then its replacement.
    // They are typed without zeros, and the next prompts show 123 as 000123 and 124 as 000124.
    op.expectInput(u"Informe o Número da NFC-e que será Substituida"_s, u"123"_s);
    op.expectInput(u"Informe o Número da NFC-e que Substituirá a NFC-e: 000123"_s, u"124"_s);
    op.expectQuestion(u"será Cancelada e Substituida pela NFC-e: 000124-001. Confirma ?"_s, true);
    op.expectMessage(u"NFC-e Cancelada Protocolo: "_s);
    EXPECT_EQ(authority.stateOf(1, 123), NumberState::Cancelled);
    EXPECT_EQ(authority.stateOf(1, 124), NumberState::Authorised);
    op.press(Qt::Key_F8);
}

TEST_F(HistoryScreen, PrintsTheSelectedNoteAndOffersItsNewXml)
{
    op.start([this] { history::AbreHistoricoNFCe(g); });
    op.expectWindow<Tfrm_HistoricoNFCe>();
    // With nothing listed the button prints nothing and shows no message that the test would have
    // to answer.
    op.click(u"btn_ListaCompleto"_s);
    EXPECT_TRUE(takePrinted().isEmpty()) << "nothing before a search";
    search();
    op.expectMessage(u"Houve uma Quebra na Númeração de 1 NFC-e(s)"_s);
    op.expectQuestion(u"Deseja Gerar as Numerações que Ocorreram Quebra para Inutilização ?"_s, false);
    // The search made 000005 current, so it is the note printed without a selection.
    op.click(u"btn_ListaCompleto"_s);
    EXPECT_TRUE(takePrinted().contains(u"000005"_s));
    choose(u"Gerar Novo XML"_s);
    op.expectQuestion(u"Confirma a Geração de um Novo XML para NFC-e número: 000005-001 ?"_s, false);
    op.press(Qt::Key_F8);
}

TEST_F(HistoryScreen, TheVoidingsAdministrativeEntriesAreTheSupportUsersAlone)
{
    const QStringList voiding{u"Gerar Número para Inutilização"_s, u"Remover Protocolo  \"9999999\""_s};
    // Each of the voiding's administrative entries, and whether it is enabled.
    const auto entriesOf = [&](const QWidget& screen) {
        // Collects by text, so an entry that is absent is missing from the map and fails the
        // comparison, just as a wrong enabled state does.
        std::map<QString, bool> found;
        for (QAction* action : screen.actions())
            if (action->menu() && action->text() == u"Funções Administrativas"_s)
                for (QAction* entry : action->menu()->actions())
                    if (voiding.contains(entry->text()))
                        found[entry->text()] = entry->isEnabled();
        return found;
    };
    op.start([this] { history::AbreHistoricoNFCe(g); });
    EXPECT_EQ(entriesOf(op.expectWindow<Tfrm_HistoricoNFCe>()),
              (std::map<QString, bool>{{voiding[0], false}, {voiding[1], false}}));
    // The picture is made only when the variable names a folder. The temporary menu borrows the
    // window's actions without owning them, so destroying it leaves them in place.
    if (const QString folder = qEnvironmentVariable("ZOZ_SCREENSHOTS"); !folder.isEmpty()) {
        QMenu entries;
        entries.addActions(op.expectWindow<Tfrm_HistoricoNFCe>().actions());
        entries.adjustSize();
        entries.grab().save(folder + u"/history_menu.png"_s);
    }
    op.press(Qt::Key_F8);

    // The support password logs in as "ADM".
    g.sessao.Usuario.Codigo = u"ADM"_s;
    // The screen is a temporary that is never shown. It lives until the end of the expression, and
    // the map holds copies, so nothing refers to it later.
    EXPECT_EQ(entriesOf(Tfrm_HistoricoNFCe(g, history::localHistory())),
              (std::map<QString, bool>{{voiding[0], true}, {voiding[1], true}}));
}

TEST_F(HistoryScreen, EscBeforeAPassMakesItAskToStopAtItsFirstNote)
{
    sellOffline(*this, 123);
    g.config.PermiteFecharConsultaNFCePendentes = true;
    searchContingency();
    // No pass is running yet, but the key is remembered and takes effect on the pass started next.
    op.press(Qt::Key_Escape);
    choose(u"Inutilizar  NFC-es Emitidas Em Contingência e Não Utilizadas"_s);
    op.expectQuestion(u"Confirma a Inutilização de Todas as NFC-e(s) Emitidas em Contingência e Não Utilizadas ?"_s,
                      true);
    op.expectInput(u"Justificativa"_s, u"nota emitida em contingencia"_s);
    // Answering no lets the current row go on but does not withdraw the request: the question
    // returns at the second row, where yes ends the pass.
    op.expectQuestion(u"A Inutilização Automática da NFC-e será Cancelado. Confirma ?"_s, false);
    op.expectQuestion(u"A Inutilização Automática da NFC-e será Cancelado. Confirma ?"_s, true);
    op.expectMessage(u"EMITIDA(S) E NÃO TRANSMITIDA(S) PARA SEFAZ"_s);
    op.expectQuestion(u"Deseja filtrar"_s, false);
    op.expectWindow<Tfrm_HistoricoNFCe>();
    EXPECT_EQ(authority.stateOf(1, 123), NumberState::Voided) << "the first row went on";
    op.press(Qt::Key_F8);
}

TEST_F(HistoryScreen, EscWhileANoteIsSentStopsThePassAtTheNextOneWithThatNoteRecorded)
{
    sellOffline(*this, 123);
    // Two pairs are needed, so that a second copy is waiting when the pass is stopped: 000124 is
    // sent and 000126 is left.
    sellOffline(*this, 125);
    g.config.PermiteFecharConsultaNFCePendentes = true;
    QWidget& window = searchContingency();
    ASSERT_EQ(numbers(), (QStringList{u"000123"_s, u"000124"_s, u"000125"_s, u"000126"_s}));

    // The send waits on the authority, which is slow to answer, when the operator presses Esc.
    std::atomic<bool> pressed = false;
    authority.onRequest([&](const authority::Request& request) {
        // The service is compared first, so other requests do not use up the flag. exchange() lets
        // only the first authorisation through to the key press.
        if (request.service != authority::Service::Authorisation || pressed.exchange(true))
            return;
        // postEvent() may be called from any thread and takes ownership of the event. A direct
        // send would run the window's code on the caller's thread.
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(&window, new QKeyEvent(type, Qt::Key_Escape, Qt::NoModifier));
        // Holds the answer back for 300 ms, so the key is handled while the note is still being
        // sent.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    choose(u"Enviar NFC-es Emitidas Em Contingência e Utilizadas"_s);
    op.expectQuestion(u"Confirma o Envio de Todas as NFC-e(s) Emitidas em Contingência ?"_s, true);
    // Asked once the note in flight is done, so stopping never leaves a sent note without its
    // protocol.
    op.expectQuestion(u"O Envio Automático da NFC-e será Cancelado. Confirma ?"_s, true);
    op.expectMessage(u"EMITIDA(S) E NÃO TRANSMITIDA(S) PARA SEFAZ"_s);
    op.expectQuestion(u"Deseja filtrar"_s, false);
    op.expectWindow<Tfrm_HistoricoNFCe>();

    EXPECT_TRUE(pressed);
    EXPECT_EQ(authority.stateOf(1, 124), NumberState::Authorised);
    EXPECT_FALSE(g.DM.read().find(VEN_NUMERO == u"000124"_s).value()[VEN_NR_PROTOCOLO].isEmpty())
        << "the note in flight is recorded";
    EXPECT_EQ(authority.stateOf(1, 126), NumberState::Unused) << "the pass stopped before the next note";
    EXPECT_TRUE(g.DM.read().find(VEN_NUMERO == u"000126"_s).value()[VEN_NR_PROTOCOLO].isEmpty());
    EXPECT_TRUE(op.find(u"btn_Procurar"_s).isEnabled()) << "the buttons are back";
    // The handler refers to local variables of this test, so it is removed before they go out of
    // scope.
    authority.onRequest({});
    op.press(Qt::Key_F8);
}

TEST_F(HistoryScreen, TheCentralScreenShowsTheSalesOfTheShopsDatabase)
{
    const QString central = u"C:\\Kelm\\ZOZ\\BD\\CENTRAL.FDB"_s;
    // The connection is closed before the file is copied, so the copy is taken from a database not
    // in use here.
    g.DM.Desconecta_BD();
    platform::copyFile(platform::mapPath(demo::bancoLocal), platform::mapPath(central));
    change<data::Empresa>({}, {EMP_CAMINHO_BD_PDV_CENTRALIZADO.to(central)});
    {
        // A transaction on the central database, committed by hand unlike the blocks given to
        // write(). The braces end it before the screen opens.
        data::Transaction shop = g.DM.beginCentral();
        Venda other = shop.find(VEN_NUMERO == u"000009"_s).value();
        shop.insert(other.set(VEN_NUMERO, u"000077"_s)
                        .set(VEN_SERIE, u"003"_s)
                        .set(VEN_NR_SERIE_IMPRESSORA_FISCAL, u"CAIXA3"_s)
                        .set(VEN_IDENTIFICADOR, data::newIdentifier()));
        shop.commit();
    }
    // Counted after the central row was added, to be compared once the screen has searched.
    const qint64 localRows = g.DM.read().count<Venda>();

    op.start([this] { history::AbreHistoricoNFCeCentralizado(g); });
    op.expectWindow(u"Confirmação de Senha"_s);
    op.type(demo::usuario::gerente.password + u"\n"_s);
    op.expectWindow<Tfrm_HistoricoNFCe>();
    search();
    // The central screen lists other stations too: 000012 came with the copied file, and 000077
    // exists only in the central database.
    EXPECT_EQ(numbers(), (QStringList{u"000005"_s, u"000006"_s, u"000009"_s, u"000012"_s, u"000077"_s}));
    EXPECT_EQ(g.DM.read().count<Venda>(), localRows);
    EXPECT_EQ(g.DM.read().count(VEN_NUMERO == u"000077"_s), 0) << "the central rows stay there";
    op.press(Qt::Key_F8);
}

TEST_F(HistoryScreen, TheCentralScreensFirstSearchWarnsOfTheContingencyByMail)
{
    servers::MailServer smtp;
    demo::useMailServer(g.config, smtp.account());
    g.config.EmailContingencia.CopiaOculta = u"gerente@loja.test"_s;
    // Makes the first search also report sales not yet exported, a message that precedes the
    // contingency's.
    g.config.VerificaRegistrosExportados = true;
    sellOffline(*this, 123);
    op.start([this] { history::AbreHistoricoNFCeCentralizado(g); });
    op.expectWindow(u"Confirmação de Senha"_s);
    op.type(demo::usuario::gerente.password + u"\n"_s);
    op.expectWindow<Tfrm_HistoricoNFCe>();
    search();
    op.expectMessage(u"Venda(s) que não foi(ram) exportada(s) para o Banco de Dados Centralizado."_s);
    op.expectMessage(u"EMITIDA(S) E NÃO TRANSMITIDA(S) PARA SEFAZ"_s);
    // Fatal because the next lines read the first mail. One mail covers both pending notes, the
    // first attempt and its copy.
    ASSERT_EQ(smtp.received().size(), 1U);
    EXPECT_THAT(smtp.received()[0].text, Has(u"** NFC-e(s) EMITIDA(s) EM CONTINGENCIA **"_s));
    EXPECT_THAT(smtp.received()[0].text, Has(u"EXISTE(M) 2 NFC-e(S) EMITIDA(S)"_s));
    // Neither the export message nor another mail follows the second search; the warning of the
    // contingency is shown each time.
    search();
    op.expectMessage(u"EMITIDA(S) E NÃO TRANSMITIDA(S) PARA SEFAZ"_s);
    EXPECT_EQ(smtp.received().size(), 1U) << "only the first search of an opening";
    op.press(Qt::Key_F8);
    op.expectMessage(u"EMITIDA(S) E NÃO TRANSMITIDA(S) PARA SEFAZ"_s);
    // Accepting keeps the screen open, so F8 is pressed again. Declining there asks for the
    // manager's password before the screen closes.
    op.expectQuestion(u"Deseja Enviar/Cancela/Inutiliza a(s) NFC-e(s) ?"_s, true);
    op.expectWindow<Tfrm_HistoricoNFCe>();
    op.press(Qt::Key_F8);
    op.expectMessage(u"EMITIDA(S) E NÃO TRANSMITIDA(S) PARA SEFAZ"_s);
    op.expectQuestion(u"Deseja Enviar/Cancela/Inutiliza a(s) NFC-e(s) ?"_s, false);
    op.expectWindow(u"Confirmação de Senha"_s);
    op.type(demo::usuario::gerente.password + u"\n"_s);
}

TEST_F(HistoryScreen, TheCentralScreenOnlySearchesAndShows)
{
    op.start([this] { history::AbreHistoricoNFCeCentralizado(g); });
    op.expectWindow(u"Confirmação de Senha"_s);
    op.type(demo::usuario::gerente.password + u"\n"_s);
    op.expectWindow<Tfrm_HistoricoNFCe>();
    for (const QString& operation : {u"btn_CancelarCupom"_s, u"btn_CancelarSubstituicao"_s, u"btn_InutilizarNFe"_s})
        EXPECT_FALSE(op.find(operation).isEnabled()) << operation.toStdString();
    search();
    op.snapshotAtBothEnds(u"history_central"_s);
    // The key is checked apart from the button, since a shortcut could still reach the operation
    // while its button is disabled.
    op.pressUnavailable(Qt::Key_F9);
    op.press(Qt::Key_F8);
}

} // namespace
