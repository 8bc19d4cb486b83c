// The SAT coupons' history: one window over this station's database, which connects its fields, boxes and keys to
// the search and the operations, which work without it.
#pragma once

#include "history/sat/sat_search.h"
#include "widgets/form.h"

#include <memory>

namespace station {
class TG;
}
namespace Ui {
class SatHistoryScreen;
}

namespace history {

class Tfrm_HistoricoECFSAT : public widgets::Form {
public:
    Tfrm_HistoricoECFSAT(station::TG& g, QWidget* parent = nullptr);
    ~Tfrm_HistoricoECFSAT() override;

    /// The search, as Localizar runs it.
    void Localizar();
    const std::vector<data::Venda>& rows() const { return rows_; }

private:
    // The window's parts, as it is built.
    void setUpList();
    void setUpFields();
    void bindKeys();
    void addMenuEntries();
    /// The fields' own exit checks, which a search by its key runs too: the customer and the padded number.
    void checkCustomer();
    void padNumber();
    void readFields();
    void fillList();
    void showDetails(int index);
    /// The selected row, or the refusal with `message` and the focus on Localizar.
    data::Venda selected(const QString& message);
    void cancelSelected();
    /// Runs `operation` on the selected row. Nothing is searched again.
    void onSelected(void (*operation)(station::TG&, const data::Venda&));
    void addMenuEntry(const QString& text, std::function<void()> action);

    station::TG& g_;
    std::unique_ptr<Ui::SatHistoryScreen> ui_;
    FiltroSAT filtro_;
    std::vector<data::Venda> rows_;
    bool searched_ = false;
};

/// The menu's "CF-e": the right CON05 and the database, then the screen.
void AbreHistoricoSAT(station::TG& g);

} // namespace history
