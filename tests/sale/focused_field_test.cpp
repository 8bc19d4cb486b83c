// What is typed into the field that a screen focuses as it comes up is what the field holds. The window becomes
// active once its show handler has run, as under an X server, and the field's focus-in comes only then.
#include "payment/paying_lane.h"
#include "sale/items/item_dialogs.h"
#include "sale/screen/sale_screen.h"
#include "sale/tef/tef_dialup_screen.h"
#include "sale/tef/tef_screen.h"

#include <optional>

namespace {

using namespace demo::produto;

class FocusedField;

struct Screen {
    const char* name;
    /// Brings the screen up, so that its field has the focus.
    void (*bringUp)(FocusedField&);
    QString field;
};

void PrintTo(const Screen& screen, std::ostream* out)
{
    *out << screen.name;
}

class FocusedField : public testing::TestWithParam<Screen>, public PayingLane {
public:
    FocusedField() : PayingLane({.shop = {.sat = false}}) { g.config.PermiteMultiplosCartoes = true; }

    std::optional<demo::DialUpManagers> managers;
};

const Screen screens[] = {
    {"ServicePrice",
     [](FocusedField& t) {
         t.g.config.CodigoServico = montagem.code;
         t.startSale();
         t.scan(montagem);
         t.cashier.expectWindow<sale::Tfrm_Valor>();
     },
     u"edt_Valor"_s},
    {"SaleQuantity",
     [](FocusedField& t) {
         t.g.config.FocoTelaVenda = 2;
         t.openScreen();
     },
     u"curedt_Qtd"_s},
    {"LibraryCard",
     [](FocusedField& t) {
         t.g.config.TefDLL = true;
         t.network.set({.payments = {card_library::dialogue()}});
         t.ringUp(10);
         t.cashier.press(Qt::Key_F1);
         t.cashier.expectWindow<sale::Tfrm_TEF>();
     },
     u"curedt_ValorTransacaoTEF"_s},
    {"DialUpCard",
     [](FocusedField& t) {
         t.g.config.TefDLL = false;
         t.g.config.TefIntervalo = 3;
         t.managers.emplace();
         t.ringUp(10);
         t.cashier.press(Qt::Key_F1);
         t.cashier.expectWindow<sale::Tfrm_TEFArquivos>();
     },
     u"curedt_ValorTransacaoTEF"_s},
};

INSTANTIATE_TEST_SUITE_P(Screens, FocusedField, testing::ValuesIn(screens),
                         [](const auto& screen) { return std::string(screen.param.name); });

TEST_P(FocusedField, TakesWhatIsTypedAsTheScreenComesUp)
{
    GetParam().bringUp(*this);
    ASSERT_EQ(cashier.focused(), GetParam().field);
    cashier.type(u"3"_s);
    EXPECT_EQ(cashier.text(GetParam().field), u"3"_s);
}

} // namespace
