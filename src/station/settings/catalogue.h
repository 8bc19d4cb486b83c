// The declared settings as a list, for whatever treats them all alike: the file and the settings form.
#pragma once

#include "station/settings.h"

#include <functional>
#include <limits>
#include <variant>
#include <vector>

namespace station {

struct Setting {
    enum class Kind {
        YesNo,
        Integer,
        Amount,
        Text,
        Secret,       ///< Typed masked; plain in memory and encrypted in the file.
        PasswordHash, ///< Holds `platform::hashPassword` of what is typed, or nothing.
    };
    struct Choice {
        QString text; ///< As `Setting::text` gives it.
        QString caption;
    };
    using Member = std::variant<bool*, int*, Currency*, QString*>;

    QString group; ///< The title of its page in the settings form.
    QString section;
    QString key;
    QString caption; ///< What a form calls it: the key, where that reads well.
    QString defaultText;
    QString help;
    Kind kind = Kind::Text;
    std::vector<Choice> choices; ///< Empty when the value is typed freely.
    int minimum = std::numeric_limits<int>::min();
    int maximum = std::numeric_limits<int>::max();
    /// A number out of range is brought into it, where otherwise it is refused.
    bool isClamped = false;
    /// Says where the value comes from when that is not the operator, and then a form only shows it.
    QString origin;
    /// What a value that is not understood gives, and what the example file shows. Both start as the default.
    QString fallbackText;
    QString exampleText;
    std::function<Member(ConfiguracaoPDV&)> member;

    /// The value as the file holds it, but for a secret, which comes plain.
    QString text(const ConfiguracaoPDV&) const;
    /// False, and no change, when the text is no value of this setting. Yes and no are "S" and "N", or "1" and "0".
    bool assign(ConfiguracaoPDV&, const QString& text) const;
    bool isOn(const ConfiguracaoPDV&) const;
};

/// In the order of declaration, in which the settings of a group follow one another.
const std::vector<Setting>& settingsCatalogue();

} // namespace station
