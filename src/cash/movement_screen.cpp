/*
 * Drives one entry form for withdrawals and for floats, the kind being fixed at construction. The
 * constructor opens the fields that this kind may use and binds the keys. Recording reads the
 * fields into a `Lancamento`, gives it to `registraMovimento`, and lets the returned `Desfecho`
 * choose between moving the focus, emptying the amounts and closing.
 */
#include "cash/movement_screen.h"

#include "receipts/printer_setup.h"
#include "station/tg.h"
#include "station/twin.h"
#include "ui_movement_screen.h"

namespace cash {

using station::CodigoTela;

Tfrm_SangriaSuprimento::Tfrm_SangriaSuprimento(station::TG& g, TipoMovimento tipo, QWidget* parent)
    : Form(parent), g_(g), tipo_(tipo),
      screen_(g, tipo == TipoMovimento::Sangria ? CodigoTela::Sangria : CodigoTela::Suprimento),
      ui_(std::make_unique<Ui::MovementScreen>())
{
    ui_->setupUi(this);
    const bool isWithdrawal = tipo == TipoMovimento::Sangria;
    setWindowTitle(nomeDe(tipo));
    ui_->lbl_Titulo->setText(nomeDe(tipo));
    ui_->lbl_Modo->setText(station::Twin{u"NFC-e", u"SAT"}(g));
    ui_->gb_Sangria->setVisible(isWithdrawal);
    ui_->gb_Suprimento->setVisible(!isWithdrawal);

    // Everything starts disabled, and a float leaves it so. For a withdrawal, a mean without
    // `habilita` is opened unconditionally, any other when its configuration flag is set.
    for (widgets::MoneyEdit* field : meanFields())
        field->setEnabled(false);
    if (isWithdrawal) {
        for (std::size_t position = 0; position < meios.size(); ++position) {
            const Meio& meio = meios[position];
            meanFields()[position]->setEnabled(!meio.habilita || g.config.*meio.habilita);
        }
    }
    const auto means = meanFields();
    std::vector<widgets::MoneyEdit*> values(means.begin(), means.end());
    values.push_back(ui_->curedt_Sangria);
    values.push_back(ui_->curedt_Suprimento);
    for (widgets::MoneyEdit* field : values) {
        field->setSigned(true);
        // A negative amount becomes zero on leaving the field, without a message: -5 turns into 0.
        onExit(field, [field] {
            if (field->value() < Currency())
                field->setValue({});
        });
    }
    // `textEdited` follows typing but not `setText`, so the handler does not trigger itself.
    // `setText` sends the cursor to the end, hence the saved position.
    QObject::connect(ui_->edt_Motivo, &QLineEdit::textEdited, ui_->edt_Motivo, [this](const QString& text) {
        const int position = ui_->edt_Motivo->cursorPosition();
        ui_->edt_Motivo->setText(text.toUpper());
        ui_->edt_Motivo->setCursorPosition(position);
    });

    bindKey(Qt::Key_F12, ui_->btn_Ok, [this] { record(); });
    bindKey(Qt::Key_F8, ui_->btn_Fechar, [this] { reject(); });
    onShow([this] {
        FocaControle(&valueField());
        receipts::ConfiguraImpressora(g_);
    });
}

// Defined here because `unique_ptr` needs the complete `Ui::MovementScreen`, which the header only
// forward-declares.
Tfrm_SangriaSuprimento::~Tfrm_SangriaSuprimento() = default;

void Tfrm_SangriaSuprimento::record()
{
    checkFocusedField();
    ui_->btn_Ok->setEnabled(false);
    ui_->btn_Fechar->setEnabled(false);
    const Resultado resultado = [&] {
        // The guard enables the buttons again even when `registraMovimento` throws `Abort`. The
        // lambda ends before the switch, so they are already enabled when an outcome is handled.
        const auto enable = qScopeGuard([this] {
            ui_->btn_Ok->setEnabled(true);
            ui_->btn_Fechar->setEnabled(true);
        });
        return registraMovimento(g_, lancamento());
    }();
    switch (resultado.desfecho) {
    case Desfecho::Recusado:
        FocaControle(resultado.campo == Campo::Motivo ? static_cast<QWidget*>(ui_->edt_Motivo) : &valueField());
        break;
    case Desfecho::Falhou:
        break;
    case Desfecho::Registrado:
    case Desfecho::RegistradoComFalhas:
        if (limpaAposRegistro(g_)) {
            for (widgets::MoneyEdit* field : meanFields())
                field->setValue({});
            valueField().setValue({});
            FocaControle(&valueField());
        }
        break;
    case Desfecho::Fechar:
        reject();
        break;
    }
}

Lancamento Tfrm_SangriaSuprimento::lancamento() const
{
    Lancamento lancamento{.tipo = tipo_, .valor = valueField().value(), .motivo = ui_->edt_Motivo->text()};
    if (tipo_ == TipoMovimento::Sangria) {
        for (std::size_t position = 0; position < meios.size(); ++position)
            lancamento.meios[position] = meanFields()[position]->value();
    }
    return lancamento;
}

widgets::MoneyEdit& Tfrm_SangriaSuprimento::valueField() const
{
    return tipo_ == TipoMovimento::Sangria ? *ui_->curedt_Sangria : *ui_->curedt_Suprimento;
}

std::array<widgets::MoneyEdit*, 10> Tfrm_SangriaSuprimento::meanFields() const
{
    // The array starts uninitialised, so `meios` must fill all ten places. Each `campo` must name
    // a `MoneyEdit` of the form: `findChild` gives null otherwise, and the callers dereference the
    // result. Valid only after `setupUi`.
    std::array<widgets::MoneyEdit*, 10> fields;
    for (std::size_t position = 0; position < meios.size(); ++position)
        fields[position] = findChild<widgets::MoneyEdit*>(meios[position].campo);
    return fields;
}

} // namespace cash
