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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QLabel* hint_;
};

} // namespace shell
