// A large button with its key, its name and a line that says what it does.
#pragma once

#include <QPushButton>

class QLabel;

namespace shell {

class Tile : public QPushButton {
public:
    enum class Look { Plain, Hero };

    Tile(const QString& name, QKeyCombination key, const QString& title, const QString& hint, Look = Look::Plain);

    /// Its label is named after the tile: "men_Venda" has "men_Venda_Dica".
    void setHint(const QString& hint);
    /// Hides the line under the name, where the screen is too short for it.
    void showHint(bool shown);
    /// Whether the name fits in two lines and the hint in one at this width.
    bool fitsIn(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    /// A name too long for the tile's width breaks into more lines.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

private:
    QLabel* title_;
    QLabel* hint_;
    QLabel* keyCap_;
    bool isHero_;
};

} // namespace shell
