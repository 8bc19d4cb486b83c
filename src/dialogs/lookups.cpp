/*
 * Runs a search window that fills its list in two steps. Each edit searches by index at once, and
 * if that leaves room for more rows, a timer starts the slower search after a pause. A derived
 * class supplies the caption, the columns and the find function, and the rest is shared. `choose`
 * shows the window and reads the answer from the list's current row once `pick` has accepted it.
 */
#include "dialogs/lookups.h"

#include "ui_lookup.h"
#include "widgets/application.h"
#include "widgets/grid.h"

#include <QKeyEvent>

namespace dialogs {
namespace {

QString countText(qsizetype rows)
{
    // A full list is taken as cut short, so its text asks for more typing instead of giving a
    // total.
    if (rows == mostRows)
        return u"Primeiros %1 registros. Digite mais para refinar."_s.arg(rows);
    return rows == 0 ? u"Nenhum registro encontrado."_s : rows == 1 ? u"1 registro."_s : u"%1 registros."_s.arg(rows);
}

} // namespace

LookupForm::LookupForm(station::TG& g, const QString& title, Subject subject)
    : Form(widgets::frontWindow()), g_(g), subject_(std::move(subject)), ui_(std::make_unique<Ui::Lookup>())
{
    ui_->setupUi(this);
    setWindowTitle(title);
    ui_->lbl_Titulo->setText(title);
    ui_->lbl_Procura->setText(subject_.caption);
    ui_->edt_Procura->setFocus();
    layOutColumns();

    pause_.setSingleShot(true);
    pause_.setInterval(std::chrono::milliseconds(300));
    pause_.callOnTimeout(this, [this] { run([this] { search(Depth::Anywhere); }); });
    connect(ui_->edt_Procura, &QLineEdit::textEdited, this, [this] { run([this] { search(Depth::Indexed); }); });
    connect(ui_->lst_Resultado, &QTreeWidget::itemDoubleClicked, this, [this] { run([this] { pick(); }); });
    // Opening goes straight to the slower search, so the list is filled before anything is typed.
    onShow([this] { search(Depth::Anywhere); });
    bindKey(Qt::Key_Return, [this] { pick(); });
    bindClick(ui_->btn_Copiar, [this] { pick(); });
    bindKey(Qt::Key_F8, ui_->btn_Fechar, [this] { reject(); });
    bindKey(Qt::Key_Escape, [this] { reject(); });
}

LookupForm::~LookupForm() = default;

std::optional<station::Picked> LookupForm::choose(bool mayPick)
{
    ui_->btn_Copiar->setVisible(mayPick);
    if (exec() != Accepted)
        return {};
    // `pick` accepts only while there is a current row, which is why the pointer is not tested
    // here.
    const QTreeWidgetItem& row = *ui_->lst_Resultado->currentItem();
    // The first two cells are the answer, so a subject's first two columns must stay the code and
    // the name or description.
    return station::Picked{row.text(0), row.text(1)};
}

void LookupForm::keyPressEvent(QKeyEvent* event)
{
    // The field keeps the focus, and these keys, which it has no use for, move in the list.
    const bool moves = QList<int>{Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown}.contains(event->key());
    // `event` is protected in the list's class but public in `QObject`; the cast makes the call
    // possible, and being virtual it still reaches the list.
    if (moves)
        static_cast<QObject*>(ui_->lst_Resultado)->event(event);
    else
        Form::keyPressEvent(event);
}

void LookupForm::layOutColumns()
{
    QTreeWidget& list = *ui_->lst_Resultado;
    list.setColumnCount(static_cast<int>(subject_.columns.size()));
    // Otherwise the last column would stretch too and share the spare width with the column of
    // width 0.
    list.header()->setStretchLastSection(false);
    for (int position = 0; const Column& column : subject_.columns) {
        list.headerItem()->setText(position, column.heading);
        list.headerItem()->setTextAlignment(position, column.alignment | Qt::AlignVCenter);
        if (column.width == 0)
            list.header()->setSectionResizeMode(position, QHeaderView::Stretch);
        else
            list.setColumnWidth(position, column.width);
        ++position;
    }
}

void LookupForm::search(Depth depth)
{
    const Found rows = subject_.find(g_, ui_->edt_Procura->text(), depth);
    QTreeWidget& list = *ui_->lst_Resultado;
    // The slower search only adds rows at the end, and must not move the operator's highlight.
    const int current = depth == Depth::Anywhere ? std::max(0, list.currentIndex().row()) : 0;

    // With no current row the index is -1, which becomes 0, so the first row is highlighted.
    widgets::fillGrid(list, rows, current);

    // An indexed search with no rows shows "Procurando..." because the slower one is still to
    // come. Starting the timer again restarts its 300 ms, so fast typing keeps putting the slower
    // search off; a full list or a finished slower search stops it.
    const bool mayFindMore = depth == Depth::Indexed && rows.size() < mostRows;
    ui_->lbl_Contagem->setText(mayFindMore && rows.isEmpty() ? u"Procurando..."_s : countText(rows.size()));
    if (mayFindMore)
        pause_.start();
    else
        pause_.stop();
}

void LookupForm::pick()
{
    // Enter on an empty list searches at once instead of waiting for the timer. Where picking is
    // not allowed, the typed text is selected so that the next key replaces it.
    if (!ui_->lst_Resultado->currentItem())
        search(Depth::Anywhere);
    else if (ui_->btn_Copiar->isVisible())
        accept();
    else
        ui_->edt_Procura->selectAll();
}

Tfrm_ConCliente::Tfrm_ConCliente(station::TG& g, const QString& title)
    : LookupForm(g, title,
                 {u"Nome, código ou CPF/CNPJ"_s,
                  {{u"Código"_s, 85}, {u"Nome"_s, 0}, {u"CPF/CNPJ"_s, 180}, {u"Cidade"_s, 170}, {u"Situação"_s, 105}},
                  findCustomers})
{
}

Tfrm_ConVendedor::Tfrm_ConVendedor(station::TG& g, const QString& title)
    : LookupForm(g, title,
                 {u"Nome, apelido ou código"_s,
                  {{u"Código"_s, 85}, {u"Nome"_s, 0}, {u"Apelido"_s, 200}, {u"Função"_s, 200}},
                  findStaff})
{
}

// `findProducts` must return its cells in the order of these columns.
Tfrm_ConItens::Tfrm_ConItens(station::TG& g, const QString& title)
    : LookupForm(g, title,
                 {u"Descrição, código, código de barras ou referência"_s,
                  {{u"Código"_s, 125},
                   {u"Descrição"_s, 0},
                   {u"Referência"_s, 115},
                   {u"Un."_s, 55},
                   {u"Saldo"_s, 110, Qt::AlignRight},
                   {u"Preço"_s, 105, Qt::AlignRight}},
                  findProducts})
{
}

} // namespace dialogs
