// The control that edits one setting, chosen by the setting's declaration.
#pragma once

#include "station/settings/catalogue.h"

class QWidget;

namespace shell {

class SettingField {
public:
    /// The control is named "section/key", and is for the caller to put in a layout.
    SettingField(const station::Setting& setting, const station::ConfiguracaoPDV& current);

    const station::Setting& setting() const { return *setting_; }
    QWidget* control() const { return control_; }

    bool isEdited() const { return text() != initial_; }
    /// False when what was typed is no value of this setting.
    bool store(station::ConfiguracaoPDV& settings) const;
    /// What to tell the operator then.
    QString complaint() const;
    /// What the field shows, as typed.
    QString text() const;
    /// Shows `text` in a text field, as though it had been typed.
    void setText(const QString& text);

private:
    const station::Setting* setting_;
    QWidget* control_;
    QString initial_;
};

} // namespace shell
