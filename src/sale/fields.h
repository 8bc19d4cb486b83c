// Text fields of the sale's dialogs: in capitals, and tied to columns of the sale's header.
#pragma once

#include "data/schema/sale_header.h"

class QLineEdit;

namespace sale {

/// Whatever is typed into the field becomes upper case.
void typeInCapitals(QLineEdit* field);

class HeaderFields {
public:
    enum class Case { Upper, AsTyped };

    /// The field takes as much as the column holds, or `width` when that is given.
    void add(QLineEdit* field, data::Column<data::Venda, QString> column, int width = 0, Case = Case::Upper);

    void show(const data::Venda& header) const;
    /// `header` with what the fields hold.
    data::Venda read(data::Venda header) const;

private:
    std::vector<std::pair<QLineEdit*, data::Column<data::Venda, QString>>> fields_;
};

} // namespace sale
