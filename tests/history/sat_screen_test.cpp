/*
 * Drives the SAT history screen through its real widgets, as an operator would with keys, clicks
 * and typing. Prompts are forwarded to real windows, so each message or question has to be met in
 * the order in which it appears before the test can go on. The tests then compare the list, the
 * stored rows, the prints, the stock and cash, and the calls that the device received. Most leave
 * by F8 or Esc, which closes the screen that open() started.
 */
#include "data/sale/document_state.h"
#include "data/tdmxml.h"
#include "dialogs/window_prompts.h"
#include "history/sat/sat_history_screen.h"
#include "platform/files.h"
#include "sat/pdv_sat.h"
#include "sat_sale.h"
#include "support/operator.h"
#include "widgets/application.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using data::Venda;
using history::Tfrm_HistoricoECFSAT;

/// Coupons 000123 and 000124 of this station, and 000300 of another, keyless.
class SatHistoryScreen : public testing::Test, public SatShop {
protected:
    dialogs::WindowPrompts windows{g};
    support::Operator op;

    // Coupon numbers start at 123, so the two sales are 000123 and 000124, and 000124 is the
    // device's last. 000300 is copied from the stored 000124 and so starts out released like it.
    void SetUp() override
    {
        prompts.forwardTo(&windows);
        sellSat();
        sellSat();
        g.DM.write([&](data::Transaction& t) {
            Venda other = t.find(VEN_NUMERO == u"000124"_s).value();
            t.insert(other.set(VEN_NUMERO, u"000300"_s)
                         .set(VEN_NR_SERIE_IMPRESSORA_FISCAL, u"900000077"_s)
                         .set(VEN_A05_ID, {})
                         .set(VEN_IDENTIFICADOR, data::newIdentifier()));
        });
    }

    QTreeWidget& list() { return op.find<QTreeWidget>(u"dbg_Cupons"_s); }
    QStringList numbers()
    {
        QStringList found;
        // Column 1 holds the coupon's number, and the rows come back in the order shown.
        for (int i = 0; i < list().topLevelItemCount(); ++i)
            found += list().topLevelItem(i)->text(1);
        return found;
    }
    void open()
    {
        // The screen is started through the operator so that the test can go on while it is open.
        // Use this only where nothing is asked before the window appears, since the window is
        // expected at once.
        op.start([this] { widgets::guard([&] { history::AbreHistoricoSAT(g); }); });
        op.expectWindow<Tfrm_HistoricoECFSAT>();
    }
    void search() { op.press(Qt::ALT | Qt::Key_L); }
    void select(int index) { list().setCurrentItem(list().topLevelItem(index)); }
};

TEST_F(SatHistoryScreen, ListsTheSatCouponsOfEachStationAndMovesTheBoxesThatTheAllBoxCommands)
{
    open();
    EXPECT_TRUE(op.find<QPushButton>(u"btn_CancelarCupom"_s).isEnabled()) << "ticked at opening, still enabled";
    search();
    EXPECT_EQ(numbers(), (QStringList{u"000123"_s, u"000124"_s, u"000300"_s}));
    EXPECT_EQ(op.text(u"lbl_TotalCupons"_s), u"3"_s);
    EXPECT_EQ(op.text(u"lbl_Legenda"_s),
              u"<span style='color:#eb3232'>■ Cupons/Itens Cancelados</span> &nbsp;&nbsp; "
              u"<span style='color:#e600e6'>■ Cupons Finalizados com Diferença</span> &nbsp;&nbsp; "
              u"<span style='color:#4682ff'>■ Vendas/Itens em Cortesia</span> &nbsp;&nbsp; "
              u"<span style='color:#ff8000'>■ Pré Cupom</span>"_s);
    EXPECT_EQ(g.DM.read().count(VEN_EXPORTOU_BD_CENTRALIZADO == u"S"_s), 3) << "the listed sales are released";
    op.snapshotAtBothEnds(u"sat_history"_s);

    // The box starts ticked, so this click unticks it and frees the printer list. The station is
    // then chosen by its identifier and a dash at the start of the entry, which leaves out 000300
    // of the other station.
    op.click(u"cb_TodasIF"_s);
    EXPECT_TRUE(op.find<QComboBox>(u"cbx_Impressora"_s).isEnabled());
    auto& combo = op.find<QComboBox>(u"cbx_Impressora"_s);
    combo.setCurrentIndex(combo.findText(g.sessao.Identificador + u"-"_s, Qt::MatchStartsWith));
    search();
    EXPECT_EQ(numbers(), (QStringList{u"000123"_s, u"000124"_s}));

    // Ticking again disables the cancel button and empties the choice. Only a change of the box
    // moves the button, which is why it was enabled at opening with the box already ticked.
    op.click(u"cb_TodasIF"_s);
    EXPECT_FALSE(op.find<QPushButton>(u"btn_CancelarCupom"_s).isEnabled());
    EXPECT_FALSE(combo.isEnabled());
    EXPECT_EQ(combo.currentIndex(), -1);
    op.click(u"cb_TodasIF"_s);
    EXPECT_TRUE(op.find<QPushButton>(u"btn_CancelarCupom"_s).isEnabled());

    // Nothing has been cancelled yet, so this filter finds no rows and the search says so.
    op.click(u"cb_Cancelados"_s);
    search();
    op.expectMessage(u"Não foram encontrados registros com base nos parâmetros informados."_s);
    op.press(Qt::Key_Escape);
}

TEST_F(SatHistoryScreen, F9CancelsTheLastCouponAndThePrintsComeOut)
{
    open();
    search();
    // 000123 is not the device's last coupon. The question is still asked, and the refusal that
    // follows must leave the row uncancelled.
    select(0);
    op.press(Qt::Key_F9);
    op.expectQuestion(u"O CF-e número: 000123 será Cancelado. Confirma ?"_s, true);
    op.expectMessage(u"CFe de cancelamento não corresponde ao CFe anteriormente gerado"_s);
    EXPECT_EQ(row(u"000123"_s)[VEN_VENDA_CANCELADA], u"N"_s);

    select(1);
    op.press(Qt::Key_F9);
    op.expectQuestion(u"O CF-e número: 000124 será Cancelado. Confirma ?"_s, true);
    op.expectMessage(u"Cancelamento realizado com Sucesso Chave:"_s);
    op.expectMessage(u"CF-e Cancelado com sucesso."_s);
    EXPECT_EQ(row(u"000124"_s)[VEN_VENDA_CANCELADA], u"S"_s);
    EXPECT_EQ(list().currentItem()->text(1), u"000124"_s) << "the list stays on the coupon just cancelled";
    EXPECT_EQ(op.text(u"edt_Chave"_s), row(u"000124"_s)[VEN_A05_ID]) << "and shows its details";
    // Each takePrinted() empties what was printed so far, so the reprints below cannot pass on the
    // strength of this one.
    EXPECT_THAT(takePrinted(), Has(u"CANCELAMENTO"_s));
    op.snapshot(u"sat_history_cancelled"_s, {1280, 800});

    select(1);
    op.click(u"BitBtn3"_s);
    EXPECT_THAT(takePrinted(), Has(u"CANCELAMENTO"_s));
    op.click(u"btn_ListaResumo"_s);
    // Only the first four characters of the key are looked for, so the check does not depend on
    // how the print divides the rest.
    EXPECT_THAT(takePrinted(), Has(row(u"000124"_s)[VEN_A05_ID].left(4)));
    op.click(u"BitBtn2"_s);
    EXPECT_FALSE(takePrinted().isEmpty());

    // 000123 was refused above and has no cancellation XML, so there is a message instead of a
    // reprint.
    select(0);
    op.click(u"BitBtn3"_s);
    op.expectMessage(u"CF-e sem caminho de XML Cancelado"_s);

    // The keyless row is cancelled after the question alone: no success messages follow, unlike
    // with 000124.
    select(2);
    op.press(Qt::Key_F9);
    op.expectQuestion(u"O CF-e número: 000300 será Cancelado. Confirma ?"_s, true);
    EXPECT_EQ(row(u"000300"_s)[VEN_VENDA_CANCELADA], u"S"_s);
    op.press(Qt::Key_F8);
}

TEST_F(SatHistoryScreen, OpeningAfterACrashRecordsTheCancellationThatTheDeviceMadeOnce)
{
    const Currency stock = stockOfArroz(), cash = g.DMXML.moveCash();
    // The device cancels and answers nothing, nor to the question that follows, as the station dies.
    device.misbehave(sat_device::Fault::SilentAfterIssuing);
    g.SAT.OnConsultarNumeroSessao = [](const QString&) { return u"?"_s; };
    open();
    search();
    select(1);
    op.press(Qt::Key_F9);
    op.expectQuestion(u"O CF-e número: 000124 será Cancelado. Confirma ?"_s, true);
    op.expectMessage(u"Não foi possível confirmar se o SAT cancelou o CF-e 000124"_s);
    op.press(Qt::Key_F8);
    ASSERT_EQ(data::documentState(row(u"000124"_s)), data::DocumentState::SatCancellationAsked);
    // Clears the earlier prints, so that the one found after the restart comes from the recovery.
    takePrinted();

    restart();
    prompts.forwardTo(&windows);
    // open() does not fit here: the recovery shows its two messages before the window appears. It
    // asks no question, since the operator confirmed before the crash.
    op.start([this] { widgets::guard([&] { history::AbreHistoricoSAT(g); }); });
    op.expectMessage(u"Cancelamento realizado com Sucesso Chave:"_s);
    op.expectMessage(u"CF-e Cancelado com sucesso."_s);
    op.expectWindow<Tfrm_HistoricoECFSAT>();
    EXPECT_EQ(data::documentState(row(u"000124"_s)), data::DocumentState::Cancelled);
    EXPECT_EQ(stockOfArroz(), stock + 1_brl);
    EXPECT_EQ(g.DMXML.moveCash(), cash - row(u"000124"_s)[VEN_VLR_DINHEIRO]);
    EXPECT_THAT(takePrinted(), Has(u"CANCELAMENTO"_s));
    op.press(Qt::Key_F8);

    // A second opening finds nothing pending. Stock and cash must not move again, and the device
    // must have been asked once over both runs.
    open();
    op.press(Qt::Key_F8);
    EXPECT_EQ(stockOfArroz(), stock + 1_brl);
    EXPECT_EQ(g.DMXML.moveCash(), cash - row(u"000124"_s)[VEN_VLR_DINHEIRO]);
    EXPECT_EQ(std::ranges::count(device.calls(), u"CancelarUltimaVenda"_s, &sat_device::Call::function), 1);
}

TEST_F(SatHistoryScreen, ACouponWithoutItsFileIsPrintedFromThePickedOneOrNotAtAll)
{
    // With both the stored XML and its path emptied, printing has to ask for a file.
    g.DM.write([](data::Transaction& t) {
        t.update(VEN_NUMERO == u"000124"_s, {VEN_CAMINHO_XML_RECEBIDO.to({}), VEN_XML_RECEBIDO.to({})});
    });
    open();
    search();
    select(1);
    // The file prompt is answered by the script instead of a window. The empty answer stands for a
    // dismissed picker, and verify() runs before the windows are put back.
    prompts.forwardTo(nullptr);
    prompts.expectFile(u"Selecione o CF-e"_s, std::nullopt);
    op.click(u"btn_ListaResumo"_s);
    EXPECT_TRUE(takePrinted().isEmpty());
    prompts.verify();
    prompts.forwardTo(&windows);
    op.press(Qt::Key_F8);
}

TEST_F(SatHistoryScreen, TheSearchKeyChecksTheCustomerTypedWithoutLeavingItsField)
{
    g.DM.write([](data::Transaction& t) {
        t.update(VEN_NUMERO == u"000124"_s, {VEN_CODIGO_CLIENTE.to(demo::cliente::ana.code)});
    });
    open();
    // Goes into the customer's field, which has the focus at opening. Alt+L does not move the
    // focus, so the search itself has to check the code.
    op.type(u"777777"_s);
    search();
    op.expectMessage(u"Cliente não Cadastrado."_s);
    EXPECT_TRUE(numbers().isEmpty()) << "the search stopped";
    EXPECT_EQ(op.focused(), u"msk_CodigoCliente"_s);

    // Typed without clearing the field first, so this passes only if the refused 777777 is no
    // longer in the way.
    op.type(demo::cliente::ana.code);
    search();
    EXPECT_EQ(numbers(), QStringList{u"000124"_s});
    EXPECT_EQ(op.text(u"msk_DescCliente"_s), demo::cliente::ana.name);
    op.press(Qt::Key_Escape);
}

TEST_F(SatHistoryScreen, F2LooksUpTheCustomerAndTheOperatorOfTheirFields)
{
    open();
    EXPECT_EQ(op.focused(), u"msk_CodigoCliente"_s);
    const struct {
        // `field` and `name` are widget names: where the code is typed, and where the found name
        // is shown. `name` is empty for the operator, so that check is skipped.
        QString field, title, typed, code, name;
    } cases[] = {
        {u"msk_CodigoCliente"_s, u"Procurar Cliente"_s, u"ANA"_s, demo::cliente::ana.code, u"msk_DescCliente"_s},
        {u"msk_CodigoOperador"_s,
         u"Procurar Operadores"_s,
         demo::funcionario::operador.name,
         demo::funcionario::operador.code,
         {}},
    };
    for (const auto& c : cases) {
        // Return walks from field to field. The bound of 12 turns a field that is never reached
        // into a failure instead of an endless loop; the first case already has the focus and
        // presses nothing.
        for (int step = 0; step < 12 && op.focused() != c.field; ++step)
            op.press(Qt::Key_Return);
        ASSERT_EQ(op.focused(), c.field);
        op.press(Qt::Key_F2);
        op.expectWindow(c.title);
        op.enter(c.typed);
        op.press(Qt::Key_Return);
        op.expectWindow<Tfrm_HistoricoECFSAT>();
        EXPECT_EQ(op.text(c.field), c.code);
        if (!c.name.isEmpty()) {
            EXPECT_EQ(op.text(c.name), demo::cliente::ana.name);
        }
    }
    op.press(Qt::Key_Escape);
}

} // namespace
