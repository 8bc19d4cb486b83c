// The bottom line of the sale and payment screens: who is selling to whom, the date, and the state of the links.
#pragma once

#include <QFrame>

class QLabel;

namespace station {
class TG;
}

namespace sale {

/// In a .ui file, promote a QFrame to it. Its labels are named `lbl_Mensagem1`, `lbl_Mensagem2`, `lbl_Passo`,
/// `lbl_Ambiente`, `lbl_BD_OFF` and `lbl_StatusSEFAZ`.
class Footer : public QFrame {
public:
    explicit Footer(QWidget* parent = nullptr);

    /// Shows `line`, the date, and the state of the database, of the tax authority and of the environment.
    void AtualizaRodape(const station::TG& g, const QString& line);
    /// Replaces only the line.
    void showLine(const QString& line);
    QString line() const;
    /// Where the station shows its steps, shows and logs this one in place of the line and the date.
    void RegistraLogVenda(station::TG& g, const QString& text);

private:
    QLabel* addLabel(const QString& name, const char* role, int stretch = 0);

    QLabel* lbl_Mensagem1;
    QLabel* lbl_Passo;
    QLabel* lbl_Mensagem2;
    QLabel* lbl_Ambiente;
    QLabel* lbl_BD_OFF;
    QLabel* lbl_StatusSEFAZ;
};

/// The customer's code with the customer's notice, or else name. Empty for the final consumer without a notice, where
/// each screen shows its own station line.
QString customerLine(station::TG& g);

/// " Rede: CONECTADO Operação: DESBLOQUEADO", from the SAT device's last status.
QString satStateText(const station::TG& g);

/// The sale screen's line: the SAT device's state, else the open sale's customer, else the station and operator.
QString saleScreenLine(station::TG& g, bool isSaleOpen);
/// The payment screen's line: the customer, else the station and operator; in SAT mode the device's state too.
QString paymentScreenLine(station::TG& g);

} // namespace sale
