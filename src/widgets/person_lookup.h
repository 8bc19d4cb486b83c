// F2 in the code field of a customer or of an operator: the lookup of that kind, whose pick fills the code and the
// name.
#pragma once

#include <QLineEdit>

#include <optional>

namespace widgets {

/// A screen's code fields, each with the field of its name where the screen has one.
struct PersonFields {
    QLineEdit* customerCode = nullptr;
    QLineEdit* customerName = nullptr;
    QLineEdit* operatorCode = nullptr;
    QLineEdit* operatorName = nullptr;
};

enum class PickedPerson { None, Customer, Operator };

/// From the `focused` field among `fields`, asks `lookUp(isCustomer)` for a pick: anything with `Codigo` and `Nome`,
/// or nothing. A pick with a code fills the fields; what was filled is returned.
template <class LookUp>
PickedPerson lookUpPerson(const QWidget* focused, const PersonFields& fields, LookUp lookUp)
{
    const bool isCustomer = focused == fields.customerCode;
    if (!isCustomer && focused != fields.operatorCode)
        return PickedPerson::None;
    const auto picked = lookUp(isCustomer);
    if (!picked || picked->Codigo.isEmpty())
        return PickedPerson::None;
    (isCustomer ? fields.customerCode : fields.operatorCode)->setText(picked->Codigo);
    if (QLineEdit* name = isCustomer ? fields.customerName : fields.operatorName)
        name->setText(picked->Nome);
    return isCustomer ? PickedPerson::Customer : PickedPerson::Operator;
}

} // namespace widgets
