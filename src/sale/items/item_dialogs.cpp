/*
 * Asks the operator for the details of an item: the grid entry, the product among those sharing a
 * reference, a value, and the order number to cancel. Each dialog is filled in its constructor,
 * runs modally in one method and hands back a plain result, leaving the sale untouched. The grid
 * dialog keeps its text field and its list in step, and the text decides when it closes.
 */
#include "sale/items/item_dialogs.h"

#include "sale/fields.h"
#include "sale/items/rules.h"
#include "ui_cancel_item_dialog.h"
#include "ui_grid_dialog.h"
#include "ui_reference_dialog.h"
#include "ui_value_dialog.h"
#include "widgets/grid.h"
#include "widgets/messages.h"
#include "widgets/system_dialog.h"

namespace sale {

Tfrm_Grade::Tfrm_Grade(const QString& kind, std::vector<data::ItemTipoGrade> entries, QWidget* parent)
    : Form(parent), ui_(std::make_unique<Ui::GridDialog>()), entries_(std::move(entries))
{
    ui_->setupUi(this);
    const QHash<QString, QString> names{{u"2"_s, u"Lote"_s}, {u"3"_s, u"Cor"_s}, {u"4"_s, u"Grau"_s}};
    // An unlisted kind gives an empty name, and the captions from the form stay.
    if (const QString name = names.value(kind); !name.isEmpty()) {
        ui_->lbl_Grade->setText(u' ' + name + u' ');
        ui_->dbg_Grade->setHeaderLabel(name + u" Disponível"_s);
    }
    QList<QStringList> rows;
    for (const data::ItemTipoGrade& entry : entries_)
        rows.push_back({entry[ITG_NUMERACAO]});
    widgets::fillGrid(*ui_->dbg_Grade, rows, -1);
    typeInCapitals(ui_->msk_Numeracao);
    ui_->msk_Numeracao->setFocus();

    const auto copyEntry = [this](const QTreeWidgetItem* row) { ui_->msk_Numeracao->setText(row->text(0)); };
    // textEdited fires for the operator's typing but not for setText, so copying an entry into the
    // field does not start another search.
    connect(ui_->msk_Numeracao, &QLineEdit::textEdited, this, [this] { moveToNearest(); });
    connect(ui_->dbg_Grade, &QTreeWidget::itemClicked, this, copyEntry);
    connect(ui_->dbg_Grade, &QTreeWidget::currentItemChanged, this, [=, this](const QTreeWidgetItem* row) {
        // Typing also moves the current row. Without the focus test, that move would overwrite the
        // half-typed text with the nearest entry.
        if (row && ui_->dbg_Grade->hasFocus())
            copyEntry(row);
    });
    // F8 accepts instead of rejecting, and the typed text is judged on closing.
    bindKey(Qt::Key_F8, ui_->btn_Fechar, [this] { accept(); });
    onClose([this] { takeTyped(); });
}

Tfrm_Grade::~Tfrm_Grade() = default;

std::optional<data::ItemTipoGrade> Tfrm_Grade::choose()
{
    exec();
    return chosen_;
}

void Tfrm_Grade::moveToNearest()
{
    const QString typed = ui_->msk_Numeracao->text().trimmed();
    if (typed.isEmpty() || entries_.empty())
        return;
    // Finds the first entry not below the typed text: among 36, 38 and 40, typing 37 selects 38.
    // The search stops before the last entry, which is therefore the fallback, so typing 45
    // selects 40. The list must not be empty, hence the test above.
    const auto nearest = std::find_if(entries_.begin(), entries_.end() - 1, [&](const data::ItemTipoGrade& entry) {
        return entry[ITG_NUMERACAO].compare(typed, Qt::CaseInsensitive) >= 0;
    });
    ui_->dbg_Grade->setCurrentItem(ui_->dbg_Grade->topLevelItem(static_cast<int>(nearest - entries_.begin())));
}

void Tfrm_Grade::takeTyped()
{
    auto choice = typedGridEntry(entries_, ui_->msk_Numeracao->text());
    // The choice holds either a refusal or an optional entry. On a refusal the exception leaves
    // before chosen_ is set, with the text selected for retyping.
    if (const QString* refusal = std::get_if<QString>(&choice)) {
        FocaControle(ui_->msk_Numeracao);
        ui_->msk_Numeracao->selectAll();
        widgets::Tfrm_AgenteErro::ExibeMensagem(*refusal);
        throw Abort();
    }
    // The entry may still be absent, and then choose returns nothing.
    chosen_ = std::get<std::optional<data::ItemTipoGrade>>(std::move(choice));
}

Tfrm_ConProdutoReferencia::Tfrm_ConProdutoReferencia(const std::vector<data::Produto>& products, QWidget* parent)
    : Form(parent), ui_(std::make_unique<Ui::ReferenceDialog>())
{
    ui_->setupUi(this);
    QList<QStringList> rows;
    for (const data::Produto& product : products)
        rows.push_back({product[ITR_CODIGO], product[ITR_DESCRICAO], product[ITR_REFERENCIA]});
    ui_->dbg_Lista->setColumnWidth(0, 130);
    ui_->dbg_Lista->setColumnWidth(1, 350);
    widgets::fillGrid(*ui_->dbg_Lista, rows);
    ui_->dbg_Lista->setFocus();
    bindKey(Qt::Key_Return, [this] { accept(); });
    bindKey(Qt::Key_Escape, [this] { reject(); });
}

Tfrm_ConProdutoReferencia::~Tfrm_ConProdutoReferencia() = default;

std::optional<QString> Tfrm_ConProdutoReferencia::SelecionaProduto()
{
    // Needs a current row, so the list must hold at least one product. productOfReference asks for
    // a choice only among two or more.
    return exec() == Accepted ? std::optional(ui_->dbg_Lista->currentItem()->text(0)) : std::nullopt;
}

Tfrm_Valor::Tfrm_Valor(QWidget* parent) : Form(parent), ui_(std::make_unique<Ui::ValueDialog>())
{
    ui_->setupUi(this);
    // A minus sign is accepted in the field so that a negative value reaches the check under F7
    // and gets its own message.
    ui_->edt_Valor->setSigned(true);
    onShow([this] { FocaControle(ui_->edt_Valor); });
    bindKey(Qt::Key_F8, ui_->btn_Retornar, [this] { reject(); });
    bindKey(Qt::Key_F7, ui_->btn_Confirmar, [this] {
        const Currency value = ui_->edt_Valor->value();
        // Only a positive value closes the dialog this way; otherwise it stays open with the text
        // selected.
        if (value.isPositive())
            return accept();
        widgets::showMessage(value.isZero() ? u"O Valor deve ser informado."_s
                                            : u"O Valor não pode ser menor que Zero."_s);
        FocaControle(ui_->edt_Valor);
        ui_->edt_Valor->selectAll();
    });
}

Tfrm_Valor::~Tfrm_Valor() = default;

Currency Tfrm_Valor::ask()
{
    // Zero stands for a cancelled dialog. It cannot be confused with an answer, since F7 accepts
    // positive values only.
    return exec() == Accepted ? ui_->edt_Valor->value() : Currency();
}

Tfrm_CancelarItem::Tfrm_CancelarItem(QWidget* parent) : Form(parent), ui_(std::make_unique<Ui::CancelItemDialog>())
{
    ui_->setupUi(this);
    ui_->edt_Item->setFocus();
    bindKey(Qt::Key_F8, ui_->btn_Fechar, [this] { accept(); });
}

Tfrm_CancelarItem::~Tfrm_CancelarItem() = default;

QString Tfrm_CancelarItem::ask()
{
    // The way the dialog was closed is ignored and the text is returned as typed. Trimming it, and
    // treating an empty one as a withdrawal, is left to the caller.
    exec();
    return ui_->edt_Item->text();
}

} // namespace sale
