// The settings form. Its pages and fields come from the declarations of the settings: a new one needs no change here.
#pragma once

#include "shell/settings/setting_field.h"
#include "widgets/form.h"

#include <memory>

class QGridLayout;

namespace station {
class TG;
}

namespace Ui {
class Settings;
}

namespace shell {

struct PageAction;

class Tfrm_ConfigGeral : public widgets::Form {
public:
    explicit Tfrm_ConfigGeral(station::TG& g);
    ~Tfrm_ConfigGeral() override;

private:
    /// Returns the grid for its fields.
    QGridLayout* addPage(const QString& group);
    void addField(QGridLayout& grid, const station::Setting& setting);
    void showPage(int page);
    void runAction(const PageAction& action);
    /// The card terminal's field with its number as eight digits.
    void formatTerminal();

    /// The station's settings with what was typed. A bad value is shown, focused and refused.
    station::ConfiguracaoPDV edited();
    void save();

    station::TG& g_;
    std::unique_ptr<Ui::Settings> ui_;
    std::vector<SettingField> fields_;
    bool isSaved_ = false;
};

} // namespace shell
