/*
 * Builds a check box, a list or a text field for a setting and reads any of them back as one plain
 * text. The text read right after building is kept, and a field that still shows it counts as
 * unedited and is not stored. The control's type is the only record of which kind was built, so
 * `text()` and `setText()` ask the widget itself.
 */
#include "shell/settings/setting_field.h"

#include "platform/secrets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QWheelEvent>

namespace shell {
namespace {

using station::Setting;
using Kind = Setting::Kind;

/// Scrolling the page past it must not change its value.
class ChoiceBox : public QComboBox {
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

QWidget* newSwitch(bool isOn)
{
    auto* box = new QCheckBox;
    const auto sayState = [box](bool checked) { box->setText(checked ? u"Sim"_s : u"Não"_s); };
    QObject::connect(box, &QCheckBox::toggled, sayState);
    box->setChecked(isOn);
    // A new box is already off, so `setChecked(false)` emits no signal and the caption has to be
    // set by hand.
    sayState(isOn);
    return box;
}

QWidget* newChoice(const Setting& setting, const QString& text)
{
    auto* box = new ChoiceBox;
    for (const Setting::Choice& choice : setting.choices)
        box->addItem(choice.caption, choice.text);
    // A configured value that is not among the choices gets an entry of its own. Otherwise the box
    // would show another value, and the field would count as edited.
    if (box->findData(text) < 0)
        box->addItem(text, text);
    box->setCurrentIndex(box->findData(text));
    return box;
}

QWidget* newEdit(Kind kind, const QString& text)
{
    // Only a password's hash is known, so a stand-in shows that there is one.
    auto* edit = new QLineEdit(kind == Kind::PasswordHash && !text.isEmpty() ? QString(8, u'•') : text);
    if (kind == Kind::Secret || kind == Kind::PasswordHash)
        edit->setEchoMode(QLineEdit::Password);
    // Shows the beginning of a long value instead of its end.
    edit->setCursorPosition(0);
    return edit;
}

} // namespace

SettingField::SettingField(const Setting& setting, const station::ConfiguracaoPDV& current) : setting_(&setting)
{
    // Yes or no comes first, so such a setting gets a check box even if it lists choices.
    if (setting.kind == Kind::YesNo)
        control_ = newSwitch(setting.isOn(current));
    else if (!setting.choices.empty())
        control_ = newChoice(setting, setting.text(current));
    else
        control_ = newEdit(setting.kind, setting.text(current));
    control_->setObjectName(setting.section + u'/' + setting.key);
    control_->setToolTip(u"[%1] %2"_s.arg(setting.section, setting.key));
    control_->setEnabled(setting.origin.isEmpty());
    // Must come after the control is built, since `text()` reads from it.
    initial_ = text();
}

bool SettingField::store(station::ConfiguracaoPDV& settings) const
{
    // This also keeps the eight dots of an untouched password from being hashed and stored as a
    // new one.
    if (!isEdited())
        return true;
    // An emptied password is stored as empty text, not as the hash of nothing.
    const bool isHashed = setting_->kind == Kind::PasswordHash && !text().isEmpty();
    return setting_->assign(settings, isHashed ? platform::hashPassword(text()) : text());
}

QString SettingField::complaint() const
{
    const QString opening = u"Valor inválido em \"%1\". "_s.arg(setting_->caption);
    if (setting_->kind == Kind::Amount)
        return opening + u"Informe um número."_s;
    // With no upper limit the message gives no range. With limits of 1 and 99 it ends in "de 1 a
    // 99".
    if (setting_->maximum == std::numeric_limits<int>::max())
        return opening + u"Informe um número inteiro."_s;
    return opening + u"Informe um número inteiro de %1 a %2."_s.arg(setting_->minimum).arg(setting_->maximum);
}

QString SettingField::text() const
{
    if (const auto* box = qobject_cast<QCheckBox*>(control_))
        return box->isChecked() ? u"S"_s : u"N"_s;
    // The stored value of the choice, not the caption that the operator sees.
    if (const auto* box = qobject_cast<QComboBox*>(control_))
        return box->currentData().toString();
    return static_cast<QLineEdit*>(control_)->text();
}

} // namespace shell

namespace shell {

void SettingField::setText(const QString& text)
{
    // Check boxes and lists are left as they are. The kept initial text does not change, so a new
    // text here makes the field count as edited.
    if (auto* edit = qobject_cast<QLineEdit*>(control_))
        edit->setText(text);
}

} // namespace shell
