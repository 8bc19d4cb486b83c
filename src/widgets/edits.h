// Fields for amounts, quantities, dates and taxpayer numbers. In a .ui file, promote a QLineEdit to one of them.
#pragma once

#include "platform/currency.h"
#include "platform/date_time.h"
#include "widgets/form.h"

#include <QLineEdit>

namespace widgets {

/// A number typed with a decimal comma; a typed dot counts as the comma. It selects itself when focused,
/// so typing replaces it, and shows its thousands dots when left.
class DecimalEdit : public QLineEdit, public SelfChecking {
public:
    explicit DecimalEdit(QWidget* parent = nullptr, int decimals = 2);

    /// Zero when empty.
    Currency value() const;
    void setValue(Currency value);
    void setDecimals(int decimals);
    /// Lets a minus sign be typed; off at first.
    void setSigned(bool allowed);

    void checkOnExit() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void updateValidator();

    int decimals_;
    bool signed_ = false;
};

class MoneyEdit : public DecimalEdit {
public:
    explicit MoneyEdit(QWidget* parent = nullptr) : DecimalEdit(parent, 2) {}
};

class QuantityEdit : public DecimalEdit {
public:
    explicit QuantityEdit(QWidget* parent = nullptr) : DecimalEdit(parent, 3) {}
};

/// A field with an input mask whose typing starts at the first place whenever it is focused.
class MaskedEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    /// What was typed, without the mask's punctuation.
    QString digits() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

/// "dd/mm/yyyy". It may be left empty, but not holding a date that does not exist.
class DateEdit : public MaskedEdit, public SelfChecking {
public:
    explicit DateEdit(QWidget* parent = nullptr);

    /// The zero date when empty or not valid.
    DateTime value() const;
    void setValue(DateTime date);

    void checkOnExit() override;
};

enum class TTypeMask { tmCPF, tmCNPJ };

/// A CPF or a CNPJ. A wrong number turns red and keeps the focus; an empty one is accepted.
class TCpfCnpj : public MaskedEdit, public SelfChecking {
public:
    explicit TCpfCnpj(QWidget* parent = nullptr);

    void setTypeMask(TTypeMask kind);

    void checkOnExit() override;

    /// Whether a wrong number is reported at all.
    bool MsgInformation = false;
    /// Shown for a wrong number, unless `OnMsgError` is set.
    QString MsgError;
    Handler OnMsgError;

private:
    TTypeMask typeMask_ = TTypeMask::tmCPF;
};

} // namespace widgets
