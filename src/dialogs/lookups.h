// The customer, salesperson and item lookups: one field to type in, and the rows that match it.
#pragma once

#include "dialogs/searches.h"
#include "station/prompts.h"
#include "widgets/form.h"

#include <QTimer>

#include <memory>

namespace Ui {
class Lookup;
}

namespace dialogs {

class LookupForm : public widgets::Form {
public:
    ~LookupForm() override;

    /// Shows the window. Nothing when no row was picked, and always so without `mayPick`.
    std::optional<station::Picked> choose(bool mayPick);

protected:
    struct Column {
        QString heading;
        /// 0 takes what the others leave.
        int width;
        Qt::Alignment alignment = Qt::AlignLeft;
    };
    struct Subject {
        QString caption;
        std::vector<Column> columns;
        Found (*find)(station::TG&, const QString& typed, Depth);
    };

    LookupForm(station::TG& g, const QString& title, Subject subject);
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layOutColumns();
    void search(Depth depth);
    void pick();

    station::TG& g_;
    Subject subject_;
    std::unique_ptr<Ui::Lookup> ui_;
    /// The slower search waits for a pause in the typing.
    QTimer pause_;
};

class Tfrm_ConCliente : public LookupForm {
public:
    Tfrm_ConCliente(station::TG& g, const QString& title);
};

class Tfrm_ConVendedor : public LookupForm {
public:
    Tfrm_ConVendedor(station::TG& g, const QString& title);
};

class Tfrm_ConItens : public LookupForm {
public:
    Tfrm_ConItens(station::TG& g, const QString& title);
};

} // namespace dialogs
