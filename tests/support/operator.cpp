#include "support/operator.h"

#include "support/support.h"
#include "widgets/theme.h"

namespace support {

Operator::Operator() : Driver([](const QString& problem) { ADD_FAILURE() << problem; }) {}

void Operator::snapshot(const QString& name, QSize size)
{
    // On a screen chosen for the look, each window keeps the size that it takes there.
    if (const QString folder = qEnvironmentVariable("ZOZ_SCREENSHOTS"); !folder.isEmpty())
        screenshot(folder + u'/' + name + u".png"_s, qEnvironmentVariableIsSet("ZOZ_SCREEN") ? QSize() : size);
}

void Operator::snapshotAtBothEnds(const QString& name)
{
    if (qEnvironmentVariable("ZOZ_SCREENSHOTS").isEmpty())
        return;
    for (const auto& [skin, skinName] : {std::pair{widgets::Skin::Light, u"light"}, {widgets::Skin::Dark, u"dark"}}) {
        widgets::applySkin(skin);
        for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)})
            snapshot(u"%1_%2_%3"_s.arg(name, skinName).arg(size.width()), size);
    }
    widgets::applySkin(widgets::Skin::Light);
}

} // namespace support
