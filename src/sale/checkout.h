// What the rules of the sale screen work on: the station, the state of the screen, and the screen behind an interface.
#pragma once

#include "data/schema/products.h"
#include "sale/items/listing.h"

#include <QStringList>

#include <optional>

namespace station {
class TG;
}

namespace sale {

/// What the rules show and ask beyond `station::Prompts`.
class SaleView {
public:
    virtual ~SaleView() = default;

    virtual void RegistraLogVenda(const QString& step) = 0;
    /// Lists these items in place of whatever is listed, with no item on display.
    virtual void AtualizaListaItens(const std::vector<ListedItem>& items) = 0;
    /// `title` is the product's own description, and `quantityText` "2,000 x 4,500".
    virtual void showSold(const ListedItem& item, const QString& title, const QString& quantityText) = 0;
    virtual void showCancelled(const QString& orderNumber) = 0;
    /// Takes the item just sold, and the code, off the screen.
    virtual void clearItem() = 0;
    virtual void showSatStatus(const QStringList& lines) = 0;

    /// The code of one of the products that share a reference; nothing when none is chosen.
    virtual std::optional<QString> chooseProduct(const std::vector<data::Produto>& products) = 0;
    /// `kind` is TGR_TIPO. Nothing only when there are no entries.
    virtual std::optional<data::ItemTipoGrade> chooseGrid(const QString& kind,
                                                          const std::vector<data::ItemTipoGrade>& entries) = 0;
    /// Zero when the operator gives up.
    virtual Currency askPrice() = 0;
    /// The order number of the item to cancel, as typed.
    virtual QString askOrderNumber() = 0;
    /// The weight on the scale; nothing where there is no scale. Throws `Abort` after saying why it has none.
    virtual std::optional<Currency> weigh() = 0;
};

struct Checkout {
    enum class State { Idle, Open };

    station::TG& g;
    SaleView& view;
    /// Idle also while an unfinished sale waits to be taken over.
    State state = State::Idle;
    /// The numbering kept a sale from opening, which makes the cancellation key available.
    bool isNumberingRefused = false;
    /// A courtesy sale that was left unfinished cannot be closed.
    bool mayOnlyCancel = false;
    /// The sale holds a tip item that the closing key added.
    bool hasOwnTip = false;
    bool LimiteSangriaAtingido = false;

    bool isOpen() const { return state == State::Open; }
    void step(const QString& text) const { view.RegistraLogVenda(text); }
};

/// Forgets the last sale, with every release that was given in it, and leaves the checkout idle.
void LimpaTelaVenda(Checkout& checkout);

/// Works out `LimiteSangriaAtingido` from today's cash, and returns the limit; 0 is none.
Currency checkCashLimit(Checkout& checkout);

/// Takes a sale that has ended off the screen, after sending it. What cannot be sent now stays in the local files, and
/// goes before the next sale; but an NFC-e that the database refuses stays on the screen, for the next key to try
/// again.
void releaseSale(Checkout& checkout);

/// Throws `Abort` when the sale on the screen may have a CF-e, or turns out to have ended, which also releases it.
void requireUnissuedSale(Checkout& checkout);

/// Throws `Abort` unless the open sale, if any, may be changed: that, and the two guards of an NFC-e.
void requireWorkableSale(Checkout& checkout);

} // namespace sale
