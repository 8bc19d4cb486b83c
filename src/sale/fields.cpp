/*
 * Ties line edits to text columns of the sale's header, so that a dialog can fill them all with
 * `show` and collect them with `read`. Fields must be added first, as both go through the stored
 * pairs.
 */
#include "sale/fields.h"

#include <QLineEdit>
#include <QValidator>

namespace sale {
namespace {

class Capitals : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& text, int&) const override
    {
        // Rewrites the text in place and refuses nothing.
        text = text.toUpper();
        return Acceptable;
    }
};

} // namespace

void typeInCapitals(QLineEdit* field)
{
    // `setValidator` takes no ownership; as its parent, the field deletes the validator.
    field->setValidator(new Capitals(field));
}

void HeaderFields::add(QLineEdit* field, data::Column<data::Venda, QString> column, int width, Case letters)
{
    field->setMaxLength(width > 0 ? width : column.info().size);
    if (letters == Case::Upper)
        typeInCapitals(field);
    // The pointer is not owned, so the field must outlive its use here.
    fields_.emplace_back(field, column);
}

void HeaderFields::show(const data::Venda& header) const
{
    for (const auto& [field, column] : fields_) {
        // A registered customer's text may be longer than what can be typed, and must not be cut.
        field->setMaxLength(std::max(field->maxLength(), static_cast<int>(header[column].size())));
        field->setText(header[column]);
    }
}

data::Venda HeaderFields::read(data::Venda header) const
{
    for (const auto& [field, column] : fields_) {
        // Outer blanks are dropped, and a column whose text is unchanged is not set.
        if (const QString text = field->text().trimmed(); text != header[column])
            header.set(column, text);
    }
    return header;
}

} // namespace sale
