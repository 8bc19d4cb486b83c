// A checkout lane: the tests' shop with the real sale screen, the real prompts and a cashier at the keyboard.
#pragma once

#include "dialogs/window_prompts.h"
#include "sale/screen/sale_screen.h"
#include "shop/shop.h"
#include "support/operator.h"

namespace lane {

/// Change `g.config` and the master rows first, since the screen reads some of them as it opens. Then:
///
///     lane.startSale();
///     lane.scan(demo::produto::arroz);
///     lane.cashier.press(Qt::Key_F12);
class Lane : public shop::Shop {
    dialogs::WindowPrompts windows_{g};
    std::optional<sale::Tfrm_Venda> screen_;

public:
    explicit Lane(shop::Options = {});

    support::Operator cashier;

    /// Shows the sale screen, idle, past the messages that its opening shows, in their order.
    void openScreen(const QStringList& openingMessages = {});
    /// F5, after `openScreen` when the screen is not up, and past the warning of an NFC-e in homologation.
    void startSale();
    /// The screen vanishes, as in a power cut, and comes up again on a new station.
    void crashAndReopen();
    /// F5 on an unfinished sale, past its messages.
    void takeOverSale();

    /// Its barcode, or its code when it has none, and Enter.
    void scan(const demo::Product& product);
    /// Types the quantity, and returns to the code field.
    void typeQuantity(const QString& quantity);
    /// Answers the dialog that asks for the manager, or gives up.
    void giveManagerPassword();
    void withholdManagerPassword();
    /// F7, the manager, and the number. What follows is the test's.
    void askToCancelItem(const QString& orderNumber);

    /// Whether the screen shows a sale.
    bool isSelling() const;
    /// The rows of the item list, each with its blanks squeezed.
    QStringList listed() const;
    QString total() const;
    const data::Venda& header() const { return g.DMXML.vendaAtual.header(); }
    /// The live items.
    std::vector<data::ItemVenda> items() const { return g.DMXML.vendaAtual.sale().liveItems(); }
    /// The database's rows of the sale in progress, once it has taken the items that wait in the local files.
    data::RegistroVenda storedSale();

private:
    void expectOpeningWarning();
};

} // namespace lane
