// The light and dark skins. All styling is in theme.qss; a widget chooses its look by its "role" property:
//   on a label    title, caption, hint, item (the item just sold), figure (total and change), badge (a state),
//                 notice, wait, name, key and keyLine (on a tile, the key of one without its hint), logo and mark (on
//                 the brand), amount, field (beside an amount)
//   on a frame    header, card, footer, brand, total (a figure on the header colour)
//   on a button   primary, danger, tile and hero (the entries of a menu), key (one of a row of function keys),
//                 choice (one of a few, filled while checked)
//   on a list     receipt
//   on an edit    entry (the large field that a screen is about), amount
// A label or edit whose "tone" property is "accent" takes the accent colour, as money put into the drawer does.
// A widget whose "roomy" property is set has larger type, for a large screen.
#pragma once

class QLabel;
class QString;
class QWidget;

namespace widgets {

enum class Skin { Light, Dark };

void applySkin(Skin skin);

enum class Tone { Neutral, Good, Warning, Bad };

/// Colours a label, badge, edit or button by state. Say the state in words too.
void setTone(QWidget* widget, Tone tone);
/// A label of that role, which shows its text literally.
QLabel* newLabel(const QString& role, const QString& text);
/// Changes the role of a widget that may be on screen already.
void setRole(QWidget* widget, const QString& role);

/// Gives a window the larger type of its "roomy" property while it is as large as a wide screen.
void fitTypeToSize(QWidget* window);

} // namespace widgets
