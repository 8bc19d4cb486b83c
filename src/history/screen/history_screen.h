// The NFC-e history: one window over this station's database or the shop's central one. It only connects fields,
// boxes and keys to the search and the operations, which work without it.
#pragma once

#include "history/batch.h"
#include "history/cancellation.h"
#include "history/guards.h"
#include "history/search.h"
#include "widgets/form.h"

#include <memory>

namespace data {
class Transaction;
struct RegistroVenda;
} // namespace data
namespace station {
class TG;
}
namespace Ui {
class HistoryScreen;
}
class QAbstractButton;
class QCheckBox;
class QMenu;
class QTreeWidget;

namespace history {

/// What tells the two screens apart.
struct HistoryPolicy {
    bool central = false;
    QString caption;
    QString banco;
    /// A reading of the screen's database.
    data::Transaction (*read)(station::TG& g);
};
const HistoryPolicy& localHistory();
const HistoryPolicy& centralHistory();

class Tfrm_HistoricoNFCe : public widgets::Form {
public:
    Tfrm_HistoricoNFCe(station::TG& g, const HistoryPolicy& policy, QWidget* parent = nullptr);
    ~Tfrm_HistoricoNFCe() override;

    /// The search, as Localizar runs it.
    void PesquisarNFCe();
    /// As the pending reminder prepares it before showing it.
    void prepareForPending();

    /// The rows of the last search, and its condition, which the batches take again.
    const std::vector<data::Venda>& rows() const { return rows_; }

private:
    // The window's parts, as it is built.
    void setUpList();
    void setUpFilter();
    void bindKeys();
    /// The context menu's passes over the last search, its entries on the selected row, and the authority's portal.
    void addPassEntries();
    void addRowEntries();
    void addPortalEntry();
    /// "Gerar Número para Inutilização" and the placeholder's removal, for the support user alone.
    void addAdministrativeEntries();

    /// The fields' exit checks, and F2's lookups in the customer's and the operator's fields.
    void padNumber();
    void checkCustomer();
    void checkOperator();
    void lookUp();
    std::vector<std::pair<QCheckBox*, Caixa>> boxes() const;
    void readFields();
    void showFilter();
    void tick(std::initializer_list<std::pair<Caixa, bool>> boxes);
    /// What the search does before it reads: the central screen's first delivery and notice, the local screen's
    /// questions and boxes.
    void prepareSearch();
    /// The number that is not one, and the breaks in the numbering, which it offers to generate for voiding.
    void tellTotals(const Totais& totais);
    void fillList();
    /// The detail panes of the listed row; -1 empties them.
    void showDetails(int row);
    void showSale(const data::RegistroVenda& sale);
    std::optional<data::Venda> currentRow() const;
    void cancelCurrent();
    using Batch = void (*)(station::TG&, Historico&, const data::Where<data::Venda>&, const BatchView&);
    auto holdButtons();
    /// What a pass shows, and its stop request.
    BatchView batchView();
    /// Runs a pass over the last search's rows, and searches again.
    void runOnSearch(Batch batch, const SemLinha& semLinha);
    using Operation = data::Venda (*)(station::TG&, Historico&, const data::Venda&);
    /// The buttons of the operations, which the central screen does not offer.
    std::vector<QWidget*> operations() const;
    /// Runs `operation` on the selected row, and searches again. Without `needsRow` it runs also with none selected,
    /// on an empty row of this station.
    void onCurrent(QAbstractButton* button, Operation operation, Volta volta, bool needsRow = true,
                   const SemLinha& semLinha = {});
    /// Searches again, and goes back to the operated row where `volta` says so and the search lists it.
    void searchAgain(Volta volta, const data::Venda& operated);
    /// Refuses with the text that fits: nothing listed, or nothing selected.
    [[noreturn]] void refuseWithoutRow(const SemLinha& semLinha);
    void showServiceStatus();
    /// "Imprimir NFC-e": nothing before a search; with nothing listed, a file picked.
    void printNote();
    void closeCheck();
    /// Sends the off-line notes, cancels or voids the first attempts that they replaced, and cancels by substitution
    /// those that the authority had authorised, over a search of what is pending.
    void automatico();
    /// The administrative entries of the context menu, enabled for the support user alone.
    QMenu* funcoesAdministrativas();
    /// "Funções Administrativas": the record repairs, most of them for the user "ADM" alone.
    void addRepairTools();

    station::TG& g_;
    const HistoryPolicy& policy_;
    std::unique_ptr<Ui::HistoryScreen> ui_;
    Filtro filtro_;
    Caixas caixas_;
    Historico historico_;
    std::vector<data::Venda> rows_;
    /// The current row's card vouchers, which the "Imagem" pane shows for the TEF row chosen.
    std::vector<QString> tefVouchers_;
    std::optional<data::Where<data::Venda>> condition_;
    bool isFirstSearch_ = true;
    /// Esc asks a pass to stop; the next search forgets it.
    bool stopRequested_ = false;
    QMenu* administrativas_ = nullptr;
};

/// The menu's and the launcher's roads, with the right, the database and the contingency pass held off.
void AbreHistoricoNFCe(station::TG& g);
void AbreHistoricoNFCeCentralizado(station::TG& g);
/// The menu's reminder: the local screen with the notes that await the authority, when the setting asks for it and
/// some do. Its checks are silent, and a failure is only logged.
void AbreHistoricoNFCePendentes(station::TG& g);

} // namespace history
