// Tells the operator what a long step is doing.
#pragma once

#include <QWidget>

class QLabel;

namespace widgets {

/// Not modal, and never takes the focus. `close` or destruction takes it away.
class Tfrm_Aguarde : public QWidget {
public:
    enum class Place { Centre, BelowCentre };

    explicit Tfrm_Aguarde(Place = Place::Centre);

    /// Shows the text and paints it at once, since the event loop may not run until the step ends.
    void showMessage(const QString& text);
    QString message() const;

private:
    QLabel* lbl_Mensagem;
    Place place_;
};

} // namespace widgets
