// The PV/DAV lookup: the central database's pre-sales of some days, with their items, grid rows and billing sales.
// Opened from a sale, it reserves the one picked for this station and hands it over.
#pragma once

#include "data/presale.h"
#include "dialogs/pre_sale_rows.h"
#include "widgets/form.h"

#include <memory>

namespace Ui {
class PreSaleLookup;
}

namespace station {
class TG;
}

namespace dialogs {

class Tfrm_ConPreVenda : public widgets::Form {
public:
    /// `fromSale` offers F3, which copies the pre-sale into the open sale.
    Tfrm_ConPreVenda(station::TG& g, bool fromSale);
    ~Tfrm_ConPreVenda() override;

    /// For a sale: only pre-sales not yet billed, and the kinds cannot be changed.
    void onlyPending();
    /// Shows the window. The pre-sale picked, reserved for this station, with its items; nothing when none was.
    std::optional<data::PreSale> choose();

private:
    void setUpGrids();
    void setUpDays();
    void connectSearches();
    void addCouponMenu();
    void bindKeys();
    void prepareCentral();
    void BuscaPreVendas();
    PreSaleSearch searchedBy() const;
    void search();
    /// The number typed to search by while the row at the cursor is not the one that it names, and no row was picked
    /// in the list since it was typed: F3 refuses it.
    std::optional<QString> unmatchedNumber() const;
    void showDetails();
    /// The items, grid rows and billing sales of the pre-sale at the cursor.
    void loadDetails();
    void copy();
    void updateCoupon();
    data::PreSaleListing listing() const;
    const data::PreVenda* current() const;

    station::TG& g_;
    std::unique_ptr<Ui::PreSaleLookup> ui_;
    data::PreSaleStore store_;
    std::vector<data::PreVenda> rows_;
    std::optional<data::PreSale> details_;
    std::vector<data::Venda> sales_;
    std::optional<data::PreSale> chosen_;
    /// The operator moved the cursor in the list after typing the search text.
    bool isPickedInList_ = false;
};

} // namespace dialogs
