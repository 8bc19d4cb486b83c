/*
 * Turns a table of named colours into the look of the whole application. `applySkin` feeds one
 * skin's column both to the palette and to the style sheet, so the two agree. The other functions
 * set the dynamic properties that the sheet's selectors test. A change of such a property shows
 * only after the widget is polished again, which is why `restyle` and `fitTypeToSize` do more than
 * set it.
 */
#include "widgets/theme.h"

#include "platform/error.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QStyle>
#include <QWidget>

namespace widgets {
namespace {

struct Colour {
    QStringView name, light, dark;
};

/// theme.qss names each as @name@.
constexpr Colour colours[] = {
    {u"window", u"#eef1f5", u"#171b22"},      {u"surface", u"#ffffff", u"#222833"},
    {u"stripe", u"#f5f7fa", u"#28303c"},      {u"border", u"#c3cad5", u"#434d5e"},
    {u"text", u"#16202e", u"#e9edf3"},        {u"muted", u"#566173", u"#a3aebf"},
    {u"faint", u"#8f99a8", u"#6b7686"},       {u"accent", u"#0b5cad", u"#62aef7"},
    {u"onAccent", u"#ffffff", u"#0b1522"},    {u"focus", u"#f08c00", u"#ffb84d"},
    {u"focusFill", u"#fff9e3", u"#37331f"},   {u"header", u"#12335b", u"#0e1116"},
    {u"onHeader", u"#ffffff", u"#e9edf3"},    {u"good", u"#146c37", u"#6fd897"},
    {u"goodFill", u"#dcf3e4", u"#173525"},    {u"warning", u"#855000", u"#ffc966"},
    {u"warningFill", u"#ffefc9", u"#40310f"}, {u"bad", u"#b3261e", u"#ff9088"},
    {u"badFill", u"#fde3e1", u"#48201e"},     {u"brand", u"#0d4a8a", u"#14283f"},
};

/// For what the style draws by itself: check marks, arrows, scroll bars and selections.
constexpr std::pair<QPalette::ColorRole, QStringView> paletteRoles[] = {
    {QPalette::WindowText, u"text"},
    {QPalette::Text, u"text"},
    {QPalette::ButtonText, u"text"},
    {QPalette::Base, u"surface"},
    {QPalette::AlternateBase, u"stripe"},
    {QPalette::Highlight, u"accent"},
    {QPalette::HighlightedText, u"onAccent"},
    {QPalette::PlaceholderText, u"faint"},
    {QPalette::Link, u"accent"},
    {QPalette::BrightText, u"bad"},
};

// The name has to be one in `colours`, as the search result is dereferenced directly. A new
// palette role or caller therefore needs its row in the table first.
QString colourOf(QStringView name, Skin skin)
{
    const Colour& colour = *std::ranges::find(colours, name, &Colour::name);
    return (skin == Skin::Dark ? colour.dark : colour.light).toString();
}

void restyle(QWidget* widget, const char* property, const QString& value)
{
    // Polishing is costly, so a repeated call with the same value ends here.
    if (widget->property(property) == value)
        return;
    widget->setProperty(property, value);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace

void applySkin(Skin skin)
{
    // This constructor derives the remaining roles from the two colours. The loop below then
    // replaces those that must match the table.
    QPalette palette(QColor(colourOf(u"surface", skin)), QColor(colourOf(u"window", skin)));
    for (const auto& [role, name] : paletteRoles)
        palette.setColor(role, QColor(colourOf(name, skin)));
    // Has to follow the loop, since `setColor` without a group sets the disabled group as well.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(colourOf(u"faint", skin)));
    QApplication::setPalette(palette);

    QFile file(u":/widgets/theme.qss"_s);
    file.open(QIODevice::ReadOnly);
    QString sheet = QString::fromUtf8(file.readAll());
    // Both @ signs belong to the searched text, so @good@ does not match the start of @goodFill@.
    for (const Colour& colour : colours)
        sheet.replace(u"@%1@"_s.arg(colour.name), colourOf(colour.name, skin));
    qApp->setStyleSheet(sheet);
}

void setTone(QWidget* widget, Tone tone)
{
    // In the order of `Tone`, whose value is the index: Bad is 3 and gives "bad".
    constexpr QStringView names[] = {u"neutral", u"good", u"warning", u"bad"};
    restyle(widget, "tone", names[static_cast<int>(tone)].toString());
}

QLabel* newLabel(const QString& role, const QString& text)
{
    auto* label = new QLabel;
    label->setProperty("role", role);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

void setRole(QWidget* widget, const QString& role)
{
    restyle(widget, "role", role);
}

void fitTypeToSize(QWidget* window)
{
    // Both sides count: 1600 by 900 is roomy, 1920 by 899 is not. An unset property reads as
    // false, so a small new window is left alone.
    const bool isRoomy = window->width() >= 1600 && window->height() >= 900;
    if (window->property("roomy").toBool() == isRoomy)
        return;
    // Set before the children are restyled, so that a resize they cause finds the state up to date
    // and returns early.
    window->setProperty("roomy", isRoomy);
    for (QWidget* child : window->findChildren<QWidget*>()) {
        // Not a dialog over it, which has a size of its own.
        if (child->window() != window)
            continue;
        child->setProperty("roomy", isRoomy);
        child->style()->unpolish(child);
        child->style()->polish(child);
        // QWidget answers this event by updating its geometry, which lets the layouts take in the
        // new text size.
        QEvent restyled(QEvent::StyleChange);
        QCoreApplication::sendEvent(child, &restyled);
    }
}

} // namespace widgets
