/*
 * Works the cash summary screen by its keys and reads back what it shows, prints and mails. Most
 * tests store sales, open the screen, search with F5 or print and mail with F10, and leave with
 * F8, waiting for the screen to finish. Two others call the search directly while a sale is still
 * open. The fixtures add a local mail server to the till and choose between the NFC-e, SAT and
 * database server setups. The expected figures follow from the stored sales, so a changed amount
 * changes them too.
 */
#include "cash/summary_screen.h"
#include "data/sale/document_state.h"
#include "data/tdmxml.h"
#include "demo/stand_ins.h"
#include "platform/text.h"
#include "servers/firebird_server.h"
#include "servers/mail_server.h"
#include "shell/screens.h"
#include "till.h"
#include "widgets/application.h"
#include "widgets/edits.h"
#include "widgets/theme.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

namespace {

using namespace cash_tests;
using namespace data;
using testing::Not;

// The mail server is a member, so it exists by the time the constructor's body asks for its
// account. Tests that need other settings change `g.config` before the key that uses them.
struct Summary : Till {
    explicit Summary(const shop::Options& options = {}) : Till(options)
    {
        demo::useMailServer(g.config, smtp.account());
        g.config.Email.CopiaOculta = u"gerente@example.com"_s;
    }

    void openSummary()
    {
        // Returns with the window open. The test has to close it with F8 and wait for
        // isFinished().
        op.start([this] { shell::AbreResumoCaixa(g); });
        op.expectWindow<cash::Tfrm_ConResumoCaixa>();
    }

    /// A day of every kind of row, for either summary.
    void storeDay()
    {
        // The sales that count are 30,00 in cash, 20,00 on a card and 50,00 as courtesy, 100,00
        // together. The 15,00 given up and the 99,00 under number 000000 must stay out. The
        // withdrawal is 40,00 and the supply 10,00.
        storeSale(u"000101"_s, 30_brl);
        storeSale(u"000102"_s, 20_brl, [](Venda& sale) {
            // The helper's cash value is cleared first, so that the 20,00 stands under the card
            // alone. DP has to show up as debit.
            sale.set(VEN_VLR_DINHEIRO, {}).set(VEN_VLR_CARTAO, 20_brl).set(VEN_OPERACAO_CARTAO, u"DP"_s);
        });
        storeSale(u"000103"_s, 50_brl, [](Venda& sale) {
            sale.set(VEN_VLR_DINHEIRO, {}).set(VEN_VLR_CONTA_CORRENTE, 50_brl).set(VEN_CORTESIA, u"S"_s);
        });
        // Given up at the sale screen in doubt: its series and number stay, and it is no sale.
        storeSale(u"000104"_s, 15_brl, [](Venda& sale) {
            sale.set(VEN_VENDA_CANCELADA, u"S"_s).set(VEN_NR_PROTOCOLO, {}).set(VEN_ENVIO_INCERTO, u"S"_s);
        });
        storeSale(u"000000"_s, 99_brl);
        SangriaSuprimento movement;
        movement.set(SAN_TIPO, u"SAN"_s).set(SAN_VALOR, 40_brl).set(SAN_MOTIVO, u"COFRE"_s);
        g.DMXML.recordMovement(movement, [] { return qint64(7); });
        // The same record serves again: only type and value are set anew.
        movement.set(SAN_TIPO, u"SUP"_s).set(SAN_VALOR, 10_brl);
        g.DMXML.recordMovement(movement, [] { return qint64(8); });
        g.DMXML.Atualiza_Retaguarda();
    }

    /// The search of the day while a sale is being sold, unpaid, which the database holds as it goes: every 20 items,
    /// and as a kill left it.
    std::optional<cash::Resumo> searchWhileSelling()
    {
        // One item past the twentieth, so the sale has reached the database by the time of the
        // search.
        for (int item = 0; item < 21; ++item)
            sell(demo::produto::arroz);
        // Makes sure there is an open sale to be ignored; without it the tests would pass for
        // nothing.
        EXPECT_EQ(g.DM.read().count(VEN_VENDA_ENCERRADA == u"N"_s), 1);
        // The search is called without its screen, so no window answers the messages. The two it
        // may raise are allowed by name, the second for a day with no finished sale.
        prompts.forwardTo(nullptr);
        prompts.allowMessage(u"NÃO TRANSMITIDA(S) PARA SEFAZ"_s);
        prompts.allowMessage(u"Não foram encontrados registros"_s);
        return cash::Localizar(g, cash::FiltroResumo{.de = clock.today(), .ate = clock.today()});
    }

    servers::MailServer smtp;
};

struct SatSummary : Summary {
    SatSummary() : Summary(shop::satMode) {}
};

TEST_F(Summary, ShowsTheDayPrintsItAndMailsIt)
{
    storeDay();
    // Only withdrawals change the total here: 100,00 - 40,00 = 60,00. The supply of 10,00 is shown
    // but not added.
    g.config.SangriaDiminuiResumo = true;
    openSummary();
    const QString pending = u"EMITIDA(S) E NÃO TRANSMITIDA(S) PARA SEFAZ"_s;
    op.press(Qt::Key_F5);
    op.expectMessage(pending);
    EXPECT_THAT(op.text(u"sb_Mensagem"_s), Has(u"EXISTE(M) 1 NFC-e(s)"_s));
    snapshotAtBothEnds(u"summary"_s);
    // Sales 000101, 000102 and 000103; the one given up and number 000000 have no row.
    EXPECT_EQ(op.find<QTreeWidget>(u"dbg_Cupons"_s).topLevelItemCount(), 3);
    // The courtesy of 50,00 must not appear under the current account too, and the net value stays
    // at 100,00 while the last figure has the withdrawal taken off.
    const std::pair<QString, QString> figures[] = {
        {u"lbl_Total_Dinheiro"_s, u"30,00"_s},      {u"lbl_Total_Cartao"_s, u"20,00"_s},
        {u"lbl_Total_Cartao_Debito"_s, u"20,00"_s}, {u"lbl_Total_Cartao_Credito"_s, u"0,00"_s},
        {u"lbl_Total_Cortesia"_s, u"50,00"_s},      {u"lbl_Total_Conta_Corrente"_s, u"0,00"_s},
        {u"lbl_TotalSangria"_s, u"40,00"_s},        {u"lbl_TotalSuprimento"_s, u"10,00"_s},
        {u"lbl_Total_Vr_Liquido"_s, u"100,00"_s},   {u"lbl_Total_Liquido"_s, u"60,00"_s},
    };
    for (const auto& [label, figure] : figures)
        EXPECT_EQ(op.text(label), figure) << label.toStdString();

    // F10 searches again before it prints, so the warning returns and has to be answered once
    // more.
    op.press(Qt::Key_F10);
    op.expectMessage(pending);
    const QString paper = takePrinted();
    EXPECT_THAT(paper, Has(u"***** RESUMO DE CAIXA *****"_s));
    EXPECT_THAT(paper, Has(u"EXISTE(m) 1 NFC-e(s) EMITIDAS"_s));
    EXPECT_THAT(paper, Has(u"OPERADOR : TODOS"_s));
    // The one cancelled is 000104, which is missing from the three issued below.
    EXPECT_THAT(paper, Has(u"NFC-e  Canceladas:       1"_s));
    EXPECT_THAT(paper, Has(u"NFC-e Emitidas:          3"_s));
    EXPECT_THAT(paper, Has(u"(-) Sangria:"_s));
    EXPECT_THAT(paper, Has(u"NFC-e: "_s + g.sessao.Identificador + u" - CAIXA: 001"_s));

    // The same F10 has sent the mail. Its recipient is the blind copy address set in the fixture.
    const std::vector<platform::MailMessage> received = smtp.received();
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received[0].fromName, g.config.Email.Assunto);
    EXPECT_THAT(received[0].to, testing::ElementsAre(u"gerente@example.com"_s));
    EXPECT_EQ(received[0].subject, u"CAIXA ZOZ - 001-%1-05/03/2027-10:00:00"_s.arg(g.sessao.Identificador));
    EXPECT_THAT(received[0].text, Has(u"*****     R E S U M O   DE   C A I X A     *****"_s));
    EXPECT_THAT(received[0].text, Has(u"Cupons Cancelados:      1"_s));

    op.press(Qt::Key_F10);
    op.expectMessage(pending);
    EXPECT_THAT(takePrinted(), Has(u"RESUMO DE CAIXA"_s));
    // A second F10 prints and mails again; nothing holds back a repeated summary.
    EXPECT_EQ(smtp.received().size(), 2U);
    op.press(Qt::Key_F8);
    op.waitUntil([&] { return op.isFinished(); });
}

TEST_F(SatSummary, ShowsTheAdjustedTotalInBothPlaces)
{
    storeDay();
    // Both settings are on: 100,00 - 40,00 + 10,00 = 70,00. In SAT mode the net label shows this
    // adjusted figure as well, where the NFC-e test above expects the plain 100,00.
    g.config.SangriaDiminuiResumo = g.config.SuprimentoSomaResumo = true;
    openSummary();
    op.press(Qt::Key_F5);
    snapshotAtBothEnds(u"summary_sat"_s);
    EXPECT_EQ(op.text(u"lbl_Total_Vr_Liquido"_s), u"70,00"_s);
    EXPECT_EQ(op.text(u"lbl_Total_Liquido"_s), u"70,00"_s);
    op.press(Qt::Key_F10);
    const QString paper = takePrinted();
    EXPECT_THAT(paper, Has(u"Cupons Cancelados:      1"_s));
    EXPECT_THAT(paper, Not(Has(u"Inutilizadas"_s)));
    EXPECT_THAT(paper, Has(u"SAT: "_s));
}

TEST_F(Summary, RefusesWhatCannotBeSearchedAndSaysWhenNothingIsFound)
{
    openSummary();
    op.press(Qt::Key_F5);
    // One search without result raises the message twice, so it is expected twice.
    op.expectMessage(u"Não foram encontrados registros com base nos parâmetros informados."_s);
    op.expectMessage(u"Não foram encontrados registros com base nos parâmetros informados."_s);
    // F10 runs the search itself, hence the same two messages, and only then refuses to print.
    op.press(Qt::Key_F10);
    op.expectMessage(u"Não foram encontrados registros"_s);
    op.expectMessage(u"Não foram encontrados registros"_s);
    op.expectMessage(u"Antes de realizar a impressão do resumo, clique em Localizar."_s);
    EXPECT_EQ(takePrinted(), QString());

    op.fill(u"msk_De"_s, (clock.today() + std::chrono::days(1)).dateText());
    op.press(Qt::Key_F5);
    op.expectMessage(u"A Data de Emissão \"De\" não pode ser maior que a Data de Emissão \"Até\"."_s);
    // The date is put right first, so that the search gets as far as comparing the hours.
    op.fill(u"msk_De"_s, clock.today().dateText());
    op.fill(u"msk_DeHora"_s, u"120000"_s);
    op.fill(u"msk_AteHora"_s, u"080000"_s);
    op.press(Qt::Key_F5);
    op.expectMessage(u"A Hora Inicial deve ser anterior a Hora Final!"_s);
    op.fill(u"msk_CodigoOperador"_s, u"AB"_s);
    // Codes are checked on leaving the field, before any search. An invalid one is cleared here so
    // that it does not disturb the next step.
    op.press(Qt::Key_Tab);
    op.expectMessage(u"Código do Operador inválido."_s);
    op.clear(u"msk_CodigoOperador"_s);
    op.fill(u"msk_CodigoCliente"_s, u"123456"_s);
    op.press(Qt::Key_Tab);
    op.expectMessage(u"Cliente não cadastrado"_s);
    EXPECT_EQ(op.focused(), u"msk_CodigoCliente"_s);
    op.clear(u"msk_CodigoCliente"_s);
    // The hours typed above are still there, from 12 to 8. With no dates the missing period is
    // reported, not their order.
    op.clear(u"msk_De"_s);
    op.clear(u"msk_Ate"_s);
    op.press(Qt::Key_F5);
    op.expectMessage(u"Informe o período da venda para pesquisar por horário."_s);
    // A register that is not a number is emptied and gets the focus, with no message expected.
    op.fill(u"msk_Caixa"_s, u"x1"_s);
    op.press(Qt::Key_F5);
    EXPECT_EQ(op.text(u"msk_Caixa"_s), QString());
    EXPECT_EQ(op.focused(), u"msk_Caixa"_s);
    op.fill(u"msk_Turno"_s, u"2"_s);
    op.press(Qt::Key_Tab);
    // The shift is padded to two digits on leaving the field, the form in which sales hold it.
    EXPECT_EQ(op.text(u"msk_Turno"_s), u"02"_s);
    op.press(Qt::Key_F8);
    op.waitUntil([&] { return op.isFinished(); });
}

TEST_F(Summary, ChecksTheCodesAgainAndDropsALoneHourBeforeItSearches)
{
    storeSale(u"000301"_s, 7_brl, [](Venda& sale) { sale.set(VEN_CODIGO_CLIENTE, demo::cliente::ana.code); });
    openSummary();
    // A short code is completed on Tab, and the name is filled in from the customer found.
    op.fill(u"msk_CodigoCliente"_s, u"1"_s);
    op.press(Qt::Key_Tab);
    EXPECT_EQ(op.text(u"msk_CodigoCliente"_s), demo::cliente::ana.code);
    EXPECT_EQ(op.text(u"msk_DescCliente"_s), demo::cliente::ana.name);
    // A start without an end is no window: the search empties the field and still finds the 7,00.
    op.fill(u"msk_DeHora"_s, u"080000"_s);
    op.press(Qt::Key_F5);
    EXPECT_EQ(op.text(u"lbl_Total_Liquido"_s), u"7,00"_s);
    EXPECT_TRUE(op.find<widgets::MaskedEdit>(u"msk_DeHora"_s).digits().isEmpty());

    // Gone from the station since it was typed: the search stops at it, and the earlier result goes.
    g.DMXML.CDS_CLIENTERESUMIDO.remove(CLR_CODIGO == demo::cliente::ana.code);
    // The code has not been touched since it was accepted, so only a new check at F5 can notice
    // that the customer is gone.
    op.press(Qt::Key_F5);
    op.expectMessage(u"Cliente não cadastrado"_s);
    EXPECT_EQ(op.focused(), u"msk_CodigoCliente"_s);
    EXPECT_EQ(op.text(u"msk_DescCliente"_s), QString());
    EXPECT_EQ(op.text(u"lbl_Total_Liquido"_s), u"0,00"_s);
    EXPECT_EQ(op.find<QTreeWidget>(u"dbg_Cupons"_s).topLevelItemCount(), 0);
    op.press(Qt::Key_F8);
    op.waitUntil([&] { return op.isFinished(); });
}

TEST_F(Summary, ALoneDateStandsForBothAndTheNextDayTypedOverTheSearchedOneCounts)
{
    const DateTime today = clock.today(), yesterday = today - std::chrono::days(1);
    storeSale(u"000301"_s, 7_brl);
    storeSale(u"000302"_s, 5_brl, [&](Venda& sale) { sale.set(VEN_DT_EMISSAO, yesterday); });
    openSummary();
    // With the end left blank the search copies the start into it, so only today's 7,00 is found
    // and not yesterday's 5,00.
    op.clear(u"msk_Ate"_s);
    op.fill(u"msk_De"_s, platform::SomenteNumeros(today.dateText()));
    op.press(Qt::Key_F5);
    EXPECT_EQ(op.text(u"msk_Ate"_s), today.dateText());
    EXPECT_EQ(op.text(u"lbl_Total_Liquido"_s), u"7,00"_s);
    // The field keeps the focus with its cursor at the start, so the next day is typed over the one shown.
    EXPECT_EQ(op.focused(), u"msk_De"_s);
    // Typed into whichever field has the focus, without clearing it. The end stays at today, so
    // both days count: 7,00 + 5,00 = 12,00.
    op.type(platform::SomenteNumeros(yesterday.dateText()));
    op.press(Qt::Key_F5);
    EXPECT_EQ(op.text(u"msk_De"_s), yesterday.dateText());
    EXPECT_EQ(op.text(u"lbl_Total_Liquido"_s), u"12,00"_s);
    op.press(Qt::Key_F8);
    op.waitUntil([&] { return op.isFinished(); });
}

TEST_F(Summary, KeepsTheHourWindowWithinItsBounds)
{
    // The values 1, 2, 4 and 8 give each set of sales its own total, so a wrong total tells which
    // sale slipped in or out.
    storeSale(u"000201"_s, 1_brl, [](Venda& sale) { sale.set(VEN_HR_EMISSAO, DateTime(QTime(8, 0))); });
    storeSale(u"000202"_s, 2_brl, [](Venda& sale) { sale.set(VEN_HR_EMISSAO, DateTime(QTime(12, 0))); });
    storeSale(u"000203"_s, 4_brl, [](Venda& sale) { sale.set(VEN_HR_EMISSAO, DateTime(QTime(12, 0, 1))); });
    storeSale(u"000204"_s, 8_brl, [&](Venda& sale) {
        sale.set(VEN_HR_EMISSAO, DateTime(QTime(7, 0))).set(VEN_DT_EMISSAO, clock.today() - std::chrono::days(1));
    });
    openSummary();
    // From 8 to 12 today takes 1 + 2 = 3,00, both bounds included and 12:00:01 left out. Midnight
    // is a real start: taken as blank, the second case would give 7,00. From 6 on, yesterday's
    // sale at 7:00 joins in for 11,00, and without hours all four make 15,00.
    const struct {
        QString de, deHora, ateHora, total;
    } cases[] = {
        {clock.today().dateText(), u"080000"_s, u"120000"_s, u"3,00"_s},
        {clock.today().dateText(), u"000000"_s, u"120000"_s, u"3,00"_s},
        {(clock.today() - std::chrono::days(1)).dateText(), u"080000"_s, u"120000"_s, u"3,00"_s},
        {(clock.today() - std::chrono::days(1)).dateText(), u"060000"_s, u"120000"_s, u"11,00"_s},
        {(clock.today() - std::chrono::days(1)).dateText(), {}, {}, u"15,00"_s},
    };
    for (const auto& c : cases) {
        op.fill(u"msk_De"_s, c.de);
        // The screen stays open between cases, so a blank hour must be cleared or the one before
        // it would remain.
        for (const auto& [field, hour] : {std::pair(u"msk_DeHora"_s, c.deHora), std::pair(u"msk_AteHora"_s, c.ateHora)})
            hour.isEmpty() ? op.clear(field) : op.fill(field, hour);
        op.press(Qt::Key_F5);
        EXPECT_EQ(op.text(u"lbl_Total_Liquido"_s), c.total) << c.de.toStdString() << ' ' << c.deHora.toStdString();
    }
    op.press(Qt::Key_F8);
    op.waitUntil([&] { return op.isFinished(); });
}

TEST_F(Summary, ASecondSearchShowsItsOwnCountsAndNamesWhole)
{
    storeSale(u"000701"_s, 5_brl);
    openSummary();
    // Joins the labels named `count` in the summary box in one line. A row reads as caption,
    // number and value, and an empty value leaves two bars together.
    const auto counts = [&] {
        QStringList texts;
        for (const QLabel* label : op.find(u"gb_Resumo"_s).findChildren<QLabel*>(u"count"_s))
            texts += label->text();
        return texts.join(u'|');
    };
    op.press(Qt::Key_F5);
    EXPECT_THAT(counts(), Has(u"NFC-e Emitidas:|1||"_s));
    EXPECT_THAT(counts(), Has(u"Transmitidas:|1|5,00|"_s));

    storeSale(u"000702"_s, 7_brl, [](Venda& sale) {
        sale.set(VEN_NOME_CLIENTE, u"MARIA APARECIDA DE ALBUQUERQUE CAVALCANTI VASCONCELOS"_s);
    });
    op.press(Qt::Key_F5);
    EXPECT_THAT(counts(), Has(u"NFC-e Emitidas:|2||"_s));
    EXPECT_THAT(counts(), Has(u"Transmitidas:|2|12,00|"_s));
    // What the list itself measures the cells to need.
    const auto& grid = op.find<QTreeWidget>(u"dbg_Cupons"_s);
    // QTreeView makes sizeHintForColumn() protected, while it is public in the base class, so the
    // call goes through a base reference.
    const QAbstractItemView& view = grid;
    for (int column = 0; column < grid.columnCount(); ++column)
        EXPECT_GE(grid.header()->sectionSize(column), view.sizeHintForColumn(column)) << column;
    op.press(Qt::Key_F8);
    op.waitUntil([&] { return op.isFinished(); });
}

TEST_F(Summary, RepairsASaleStoredWithoutItsItemValue)
{
    // The header has no item value and no total, only 12,00 in cash; the item inserted below
    // carries the same number, series and date, so the search can find it.
    storeSale(u"000301"_s, {}, [](Venda& sale) { sale.set(VEN_VLR_ITENS, {}).set(VEN_VLR_DINHEIRO, 12_brl); });
    ItemVenda item;
    item.set(ITV_CODIGO_EMPRESA, g.sessao.Empresa)
        .set(ITV_CODIGO_ESTAB, g.sessao.Estabelecimento)
        .set(ITV_NUMERO_CUPOM, u"000301"_s)
        .set(ITV_SERIE_CUPOM, g.sessao.Caixa)
        .set(ITV_DT_HR_CUPOM, clock.today())
        .set(ITV_CODIGO_IMP, u"0001"_s)
        .set(ITV_VLR_TOTAL, 12_brl);
    g.DM.write([&](Transaction& database) { database.insert(item); });
    openSummary();
    op.press(Qt::Key_F5);
    EXPECT_EQ(op.text(u"lbl_Total_Vr_Bruto"_s), u"12,00"_s);
    EXPECT_EQ(op.text(u"lbl_Total_Liquido"_s), u"12,00"_s);
    // Read back from the database, as the search must change the stored row and not just the
    // figures on the screen.
    const std::optional<Venda> stored = g.DM.read().find(VEN_NUMERO == u"000301"_s);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)[VEN_EXPORTOU_BD_CENTRALIZADO], u"S"_s);
    op.press(Qt::Key_F8);
    op.waitUntil([&] { return op.isFinished(); });
}

TEST_F(Summary, AMailThatFailsLeavesThePrintAndABlankHostSendsNothing)
{
    storeSale(u"000501"_s, 10_brl);
    // Set after the fixture has taken the right account, so the server refuses the login. The
    // paper must come out all the same.
    g.config.Email.Pass = u"errada"_s;
    openSummary();
    op.press(Qt::Key_F10);
    op.expectMessage(u"Retorno do e-mail: "_s);
    EXPECT_THAT(takePrinted(), Has(u"***** RESUMO DE CAIXA *****"_s));
    // A blank host skips the mail without a message. The check for an empty mailbox below covers
    // both presses.
    g.config.Email.Host.clear();
    op.press(Qt::Key_F10);
    EXPECT_THAT(takePrinted(), Has(u"***** RESUMO DE CAIXA *****"_s));
    EXPECT_TRUE(smtp.received().empty());
    op.press(Qt::Key_F8);
    op.waitUntil([&] { return op.isFinished(); });
}

TEST_F(Summary, TheCalendarWritesThePickedDay)
{
    openSummary();
    op.click(u"dt_Ate"_s);
    op.expectWindow<QCalendarWidget>();
    op.snapshot(u"summary_calendar"_s);
    // One step left from today is yesterday, and Return writes it into the field.
    op.press(Qt::Key_Left);
    op.press(Qt::Key_Return);
    EXPECT_EQ(op.text(u"msk_Ate"_s), (clock.today() - std::chrono::days(1)).dateText());
    op.press(Qt::Key_F8);
    op.waitUntil([&] { return op.isFinished(); });
}

TEST_F(Summary, PrintsNothingOnAnA4Printer)
{
    storeSale(u"000601"_s, 10_brl);
    g.config.UsarFortes = true;
    openSummary();
    // Refused before anything leaves the till: neither paper nor mail.
    op.press(Qt::Key_F10);
    op.expectMessage(u"Opção disponível apenas para impressoras padrão EscPos"_s);
    EXPECT_EQ(takePrinted(), QString());
    EXPECT_TRUE(smtp.received().empty());
    op.press(Qt::Key_F8);
    op.waitUntil([&] { return op.isFinished(); });
}

struct SummaryOnServer : Summary {
    SummaryOnServer() : Summary({.onServer = true}) {}
};

TEST_F(SummaryOnServer, IsRefusedWhileTheDatabaseIsDown)
{
    server->stop();
    // openSummary() would wait for the window. With the server stopped only the message is
    // expected, so the screen is started here under widgets::guard.
    op.start([this] { widgets::guard([&] { shell::AbreResumoCaixa(g); }); });
    op.expectMessage(u"Opção não disponível o servidor ZOZ está Off-Line"_s);
}

TEST_F(Summary, CountsNoSaleThatIsStillBeingSold)
{
    storeSale(u"000101"_s, 30_brl);
    const std::optional<cash::Resumo> resumo = searchWhileSelling();
    ASSERT_TRUE(resumo);
    ASSERT_EQ(resumo->cupons.size(), 1U);
    EXPECT_EQ(resumo->cupons.front().header[VEN_NUMERO], u"000101"_s);
    EXPECT_EQ(resumo->liquido, 30_brl);
    // The open sale must not turn up under another heading either, as not transmitted or as a
    // pre-sale.
    EXPECT_EQ(resumo->naoTransmitidas.quantidade, 0);
    EXPECT_EQ(resumo->preVendas.quantidade, 0);
}

TEST_F(SatSummary, CountsNoSaleThatIsStillBeingSoldAsAPreSale)
{
    const std::optional<cash::Resumo> resumo = searchWhileSelling();
    // No finished sale is stored, yet the search gives back a summary, only with an empty list.
    ASSERT_TRUE(resumo);
    EXPECT_TRUE(resumo->cupons.empty());
    EXPECT_EQ(resumo->preVendas.quantidade, 0);
}

} // namespace
