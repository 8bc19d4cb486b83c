/*
 * Line edits that keep their text well formed while it is typed and check it when the field is
 * left. A validator or an input mask limits the typing, `value` or `digits` reads the text, and
 * `checkOnExit` rewrites or rejects it. Rejection means throwing `Abort`, which stops whatever was
 * about to leave the field.
 */
#include "widgets/edits.h"

#include "platform/documents.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "widgets/messages.h"
#include "widgets/system_dialog.h"
#include "widgets/theme.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace widgets {
namespace {

/// So that typing replaces the content; but a window coming back after a dialog must leave the typing where it was.
void selectOnArrival(QLineEdit& edit, const QFocusEvent& event)
{
    if (event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason)
        edit.selectAll();
}

} // namespace

DecimalEdit::DecimalEdit(QWidget* parent, int decimals) : QLineEdit(parent), decimals_(decimals)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setDecimals(decimals);
}

Currency DecimalEdit::value() const
{
    // Editing may leave the thousands dots anywhere.
    return Currency::parse(text().remove(u'.')).value_or(Currency());
}

void DecimalEdit::setValue(Currency value)
{
    setText(platform::formatDecimal(value, decimals_));
    if (window()->focusWidget() == this)
        selectAll();
}

void DecimalEdit::setDecimals(int decimals)
{
    decimals_ = std::clamp(decimals, 0, Currency::maxDecimals);
    // Both calls read `decimals_`, so it is set first. Writing the value back then shows it with
    // the new number of places.
    updateValidator();
    setValue(value());
}

void DecimalEdit::setSigned(bool allowed)
{
    signed_ = allowed;
    updateValidator();
}

void DecimalEdit::checkOnExit()
{
    setValue(value());
}

void DecimalEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->text() != u".")
        QLineEdit::keyPressEvent(event);
    else if (!isReadOnly())
        insert(u","_s);
}

void DecimalEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    selectOnArrival(*this, *event);
}

void DecimalEdit::updateValidator()
{
    // Fourteen whole digits always fit a Currency.
    const QString sign = signed_ ? u"-?"_s : QString();
    const QString fraction = decimals_ > 0 ? uR"((,\d{0,%1})?)"_s.arg(decimals_) : QString();
    // `setValidator` does not delete the validator it replaces, so old ones would pile up as
    // children of the field.
    delete validator();
    setValidator(new QRegularExpressionValidator(QRegularExpression(sign + uR"(\.*(\d\.*){0,14})"_s + fraction), this));
}

QString MaskedEdit::digits() const
{
    return platform::SomenteNumeros(text());
}

void MaskedEdit::focusInEvent(QFocusEvent* event)
{
    // The base class goes first because it may move the caret, which would undo the selection.
    QLineEdit::focusInEvent(event);
    selectOnArrival(*this, *event);
}

DateEdit::DateEdit(QWidget* parent) : MaskedEdit(parent)
{
    setInputMask(u"00/00/0000;_"_s);
}

DateTime DateEdit::value() const
{
    return DateTime::parse(text()).value_or(DateTime());
}

void DateEdit::setValue(DateTime date)
{
    setText(date.isZero() ? QString() : date.dateText());
    setCursorPosition(0);
}

void DateEdit::checkOnExit()
{
    // Digits without a date, as in 31/02/2024, are an error, while an empty mask is accepted.
    if (!digits().isEmpty() && value().isZero()) {
        Tfrm_AgenteErro::ExibeMensagem(u"Data inválida. Informe dia, mês e ano."_s);
        selectAll();
        throw Abort();
    }
    setValue(value());
}

TCpfCnpj::TCpfCnpj(QWidget* parent) : MaskedEdit(parent)
{
    setTypeMask(TTypeMask::tmCPF);
}

void TCpfCnpj::setTypeMask(TTypeMask kind)
{
    // The digits are taken out before the mask changes and then typed into the new one, since the
    // old punctuation would not fit it.
    const QString typed = digits();
    typeMask_ = kind;
    setInputMask(kind == TTypeMask::tmCNPJ ? u"00.000.000/0000-00;_"_s : u"000000000-00;_"_s);
    setText(typed);
    setCursorPosition(0);
}

void TCpfCnpj::checkOnExit()
{
    const QString number = digits();
    const bool valid = number.isEmpty() ||
                       (typeMask_ == TTypeMask::tmCNPJ ? platform::isValidCnpj(number) : platform::isValidCpf(number));
    setTone(this, valid ? Tone::Neutral : Tone::Bad);
    if (valid)
        return;
    // With `MsgInformation` off nothing is shown, but the field still turns red and `Abort` still
    // keeps the operator in it.
    if (MsgInformation && OnMsgError)
        OnMsgError();
    else if (MsgInformation)
        showMessage(MsgError);
    selectAll();
    throw Abort();
}

} // namespace widgets
