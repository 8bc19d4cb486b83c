#include "shell/brand.h"

#include "widgets/theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

namespace shell {
namespace {

/// The mark above the name, in the colour that the theme gives its text.
class Bars : public QLabel {
public:
    Bars()
    {
        setProperty("role", u"mark"_s);
        setFixedSize(138, 44);
    }

private:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        bool isBar = true;
        int x = 0;
        for (const int modules :
             {1, 1, 1, 1, 3, 2, 1, 1, 2, 1, 1, 3, 2, 1, 4, 1, 1, 2, 2, 1, 1, 1, 3, 2, 1, 1, 1, 1, 2}) {
            if (std::exchange(isBar, !isBar))
                painter.fillRect(x, 0, modules * 3, height(), palette().windowText());
            x += modules * 3;
        }
    }
};

} // namespace

BrandPanel::BrandPanel(QWidget* parent) : QFrame(parent), layout_(new QVBoxLayout(this))
{
    setProperty("role", u"brand"_s);
    layout_->setContentsMargins(32, 36, 24, 28);
    layout_->setSpacing(2);
    layout_->addWidget(new Bars);
    addLine(u"lbl_Marca"_s, u"logo"_s, u"ZOZ"_s);
    addLine(u"lbl_Lema"_s, u"body"_s, u"Frente de caixa\nNFC-e e CF-e SAT"_s);
    layout_->addStretch();
}

QLabel* BrandPanel::addLine(const QString& name, const QString& role, const QString& text)
{
    QLabel* label = widgets::newLabel(role, text);
    label->setObjectName(name);
    layout_->addWidget(label);
    return label;
}

void BrandPanel::addWidget(QWidget* widget)
{
    layout_->addWidget(widget);
}

void applySkin(int skin)
{
    widgets::applySkin(skin == 2 ? widgets::Skin::Dark : widgets::Skin::Light);
}

} // namespace shell
