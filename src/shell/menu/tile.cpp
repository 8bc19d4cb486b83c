#include "shell/menu/tile.h"

#include "platform/error.h"
#include "widgets/theme.h"

#include <QBoxLayout>
#include <QLabel>

namespace shell {
namespace {

QLabel* clickThroughLabel(const QString& text, const QString& role)
{
    QLabel* label = widgets::newLabel(role, text);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

Tile::Tile(const QString& name, QKeyCombination key, const QString& title, const QString& hint, Look look)
    : hint_(clickThroughLabel(hint, u"hint"_s))
{
    const bool isHero = look == Look::Hero;
    setObjectName(name);
    setAccessibleName(title);
    setProperty("role", isHero ? u"hero"_s : u"tile"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    hint_->setObjectName(name + u"_Dica"_s);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addStretch();
    texts->addWidget(clickThroughLabel(title, isHero ? u"item"_s : u"name"_s));
    texts->addWidget(hint_);
    texts->addStretch();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(isHero ? QMargins(24, 14, 24, 14) : QMargins(14, 6, 10, 6));
    row->setSpacing(isHero ? 24 : 14);
    QLabel* keyCap = clickThroughLabel(QKeySequence(key).toString(), u"key"_s);
    keyCap->setAlignment(Qt::AlignCenter);
    keyCap->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(keyCap, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
}

void Tile::setHint(const QString& hint)
{
    hint_->setText(hint);
}

QSize Tile::sizeHint() const
{
    return layout()->sizeHint().grownBy({0, 10, 0, 10});
}

QSize Tile::minimumSizeHint() const
{
    return layout()->minimumSize();
}

} // namespace shell
