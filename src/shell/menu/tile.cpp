/*
 * Draws a button whose content is a layout of labels: the key cap on the left, the title above the
 * hint on the right. The menu first calls showHint, which also changes the margins and the key's
 * role, and then fitsIn to learn how many columns the tile needs. The size functions answer from
 * that layout, since the button has no text of its own to measure.
 */
#include "shell/menu/tile.h"

#include "platform/error.h"
#include "widgets/theme.h"

#include <QBoxLayout>
#include <QLabel>

namespace shell {
namespace {

const QMargins plainMargins(14, 6, 10, 6);
const QMargins lineMargins(10, 4, 8, 4);

QLabel* clickThroughLabel(const QString& text, const QString& role)
{
    QLabel* label = widgets::newLabel(role, text);
    // Mouse events over the label go to the button beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

Tile::Tile(const QString& name, QKeyCombination key, const QString& title, const QString& hint, Look look)
    : title_(clickThroughLabel(title, look == Look::Hero ? u"item"_s : u"name"_s)),
      hint_(clickThroughLabel(hint, u"hint"_s)), keyCap_(clickThroughLabel(QKeySequence(key).toString(), u"key"_s)),
      isHero_(look == Look::Hero)
{
    const bool isHero = isHero_;
    setObjectName(name);
    setAccessibleName(title);
    setProperty("role", isHero ? u"hero"_s : u"tile"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    hint_->setObjectName(name + u"_Dica"_s);
    title_->setWordWrap(true);
    hint_->setWordWrap(true);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addStretch();
    texts->addWidget(title_);
    texts->addWidget(hint_);
    texts->addStretch();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(isHero ? QMargins(24, 14, 24, 14) : plainMargins);
    row->setSpacing(isHero ? 24 : 14);
    keyCap_->setAlignment(Qt::AlignCenter);
    keyCap_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(keyCap_, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
}

void Tile::setHint(const QString& hint)
{
    // Changes the text only; whether the line is visible stays as showHint left it.
    hint_->setText(hint);
}

void Tile::showHint(bool shown)
{
    // An empty hint stays hidden, or it would still take up a line.
    hint_->setVisible(shown && !hint_->text().isEmpty());
    // A name alone needs a key no taller than its line.
    widgets::setRole(keyCap_, shown ? u"key"_s : u"keyLine"_s);
    layout()->setContentsMargins(shown ? plainMargins : lineMargins);
}

// For a width of 300 with the hint shown, margins of 14 and 10, a key cap of 60 and a spacing of
// 14 leave 300 - 24 - 60 - 14 - 8 = 194. The title may then measure up to 329 on one line and the
// hint up to 194.
bool Tile::fitsIn(int width) const
{
    const auto oneLine = [](const QLabel* label) {
        // isVisibleTo works before the window is on screen, where isVisible would be false for
        // every label. A hidden hint counts as 0 and so always fits.
        return label->isVisibleTo(label->parentWidget()) ? label->fontMetrics().horizontalAdvance(label->text()) : 0;
    };
    const auto* row = static_cast<const QBoxLayout*>(layout());
    const QMargins margins = row->contentsMargins();
    // The border, and room for the bold type's rounding.
    const int text =
        width - margins.left() - margins.right() - row->itemAt(0)->widget()->sizeHint().width() - row->spacing() - 8;
    // Two lines hold less than twice one: a line breaks between words.
    return oneLine(title_) <= text * 17 / 10 && oneLine(hint_) <= text;
}

QSize Tile::sizeHint() const
{
    // Asks for 20 more in height than the layout needs, 10 above and 10 below.
    return layout()->sizeHint().grownBy({0, 10, 0, 10});
}

QSize Tile::minimumSizeHint() const
{
    return layout()->minimumSize();
}

bool Tile::hasHeightForWidth() const
{
    return true;
}

int Tile::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

} // namespace shell
