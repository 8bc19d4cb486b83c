// How the program presents itself: its mark and its skin.
#pragma once

#include "platform/error.h"

#include <QFrame>

class QBoxLayout;
class QLabel;

namespace shell {

/// The dark panel of the splash, the login and the menu.
class BrandPanel : public QFrame {
public:
    explicit BrandPanel(QWidget* parent = nullptr);

    /// A line at the foot of the panel, in one of the theme's roles.
    QLabel* addLine(const QString& name, const QString& role, const QString& text = {});
    /// A widget at the foot of the panel, such as the menu's state of the links.
    void addWidget(QWidget* widget);

private:
    QBoxLayout* layout_;
};

/// By the number that the settings and the launcher use: 2 is dark, and any other light.
void applySkin(int skin);

} // namespace shell
