// A sale paid by card through the card network's library, from the payment screen to the printed voucher.
#include "../payment/paying_lane.h"
#include "platform/paths.h"
#include "sale/tef/tef_screen.h"

#include <QDir>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class CardPayment : public testing::TestWithParam<bool>, public PayingLane {
protected:
    CardPayment() : PayingLane({.shop = {.sat = GetParam()}})
    {
        g.config.TefDLL = true;
        network.set({.payments = {card_library::dialogue()}});
    }

    /// The stand-in's dialogue, answered in its windows: credit, then four digits.
    void answerTheDialogue()
    {
        cashier.expectWindow(u"TEF - Corvana Softwares"_s);
        cashier.press(Qt::Key_F3);
        cashier.expectWindow(u"TEF - Corvana Softwares"_s);
        cashier.type(u"1234"_s);
        cashier.press(Qt::Key_F3);
    }

    QStringList backups() const { return QDir(platform::besideProgram(u"TEF"_s)).entryList({u"*.tef"_s}, QDir::Files); }

    std::vector<QString> states() const
    {
        std::vector<QString> list;
        for (const auto& t : network.transactions())
            list.push_back(t.state);
        return list;
    }
};

INSTANTIATE_TEST_SUITE_P(Mode, CardPayment, testing::Bool(),
                         [](const auto& mode) { return mode.param ? "Sat" : "NFCe"; });

TEST_P(CardPayment, F1ChargesTheCardAndTheSaleIsIssuedWithIt)
{
    ringUp(3);
    cashier.press(Qt::Key_F1);
    cashier.expectWindow<sale::Tfrm_TEF>();
    snapshots(u"tef-screen"_s);
    cashier.press(Qt::Key_F6);
    answerTheDialogue();

    const data::RegistroVenda sale = expectClosed(0_brl);
    EXPECT_EQ(sale.header[VEN_TEF], u"S");
    ASSERT_EQ(sale.tef.size(), 1u);
    EXPECT_EQ(sale.tef[0][TEF_012_NSU], u"000001");
    EXPECT_EQ(sale.tef[0][TEF_003_VLR_TOTAL], 30_brl);
    EXPECT_EQ(sale.tef[0][TEF_009_STATUS], u"0");
    EXPECT_THAT(states(), ElementsAre(u"confirmada"_s));
    EXPECT_THAT(backups(), IsEmpty());
}

TEST_P(CardPayment, LeavingTheCardScreenUndoesWhatWasNotConfirmedAndTheSaleStaysOpen)
{
    card_library::Turn refused = card_library::dialogue(card_library::Outcome::Refuse);
    network.set({.payments = {refused}});
    ringUp(3);
    cashier.press(Qt::Key_F1);
    cashier.expectWindow<sale::Tfrm_TEF>();
    cashier.press(Qt::Key_F6);
    answerTheDialogue();
    cashier.expectWindow<sale::Tfrm_TEF>();
    cashier.press(Qt::Key_F11);
    cashier.expectWindow<sale::Tfrm_FormaPagamento>();
    EXPECT_TRUE(isSelling());
    EXPECT_THAT(network.transactions(), IsEmpty());
    EXPECT_THAT(backups(), IsEmpty());
}

} // namespace
