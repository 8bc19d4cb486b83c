/*
 * Shows a timed message and runs the form that confirms a card cancellation. The form fills its
 * fields from the data received, replacing an unreadable date or time with the current one, and
 * confirmar checks them before keeping the result. podeFechar_ guards the way out: it must be set
 * before the form is accepted or rejected, since closing throws Abort while it is false.
 */
#include "dialogs/tef_dialup_windows.h"

#include "platform/number_format.h"
#include "platform/text.h"
#include "ui_tef_cnc.h"
#include "ui_tef_message.h"
#include "widgets/application.h"

#include <QEventLoop>
#include <QTimer>

namespace dialogs {

void TEFExibeMensagem(const QStringList& linhas)
{
    // Pending events run first, so the parent chosen next is the front window after they have
    // taken effect.
    QCoreApplication::processEvents();
    QDialog janela(widgets::frontWindow());
    Ui::TefMessage ui;
    ui.setupUi(&janela);
    QLabel* rotulos[] = {ui.lblLinha1, ui.lblLinha2, ui.lblLinha3, ui.lblLinha4};
    // value(i) gives an empty text past the end, so a list of fewer than four lines is fine; lines
    // after the fourth are not shown.
    for (int i = 0; i < 4; ++i)
        rotulos[i]->setText(linhas.value(i));
    janela.show();
    janela.repaint();
    // A nested loop rather than a sleep keeps the application responding. Handlers of other
    // windows can therefore run before this function returns.
    QEventLoop espera;
    QTimer::singleShot(3000, &espera, &QEventLoop::quit);
    espera.exec();
}

namespace {

/// "dd/mm/yyyy" and "hh:mm:ss" from whatever the row or the answer held, or nothing.
QString formata(const QString& texto, QStringView mascara, QStringView leitura)
{
    // Only the digits are read, so "05/03/2024" and "05032024" give the same date.
    const QString digitos = platform::SomenteNumeros(texto);
    const QDateTime lido = QDateTime::fromString(digitos, leitura.toString());
    return lido.isValid() ? lido.toString(mascara.toString()) : QString();
}

} // namespace

Tfrm_CNC::Tfrm_CNC(station::Prompts& prompts, const tef::dialup::DadosCNC& dados, bool cancelar, QDate hoje)
    : Form(widgets::frontWindow()), ui_(std::make_unique<Ui::TefCnc>()), prompts_(prompts), dados_(dados), hoje_(hoje)
{
    ui_->setupUi(this);
    setWindowTitle(u"Cancelamento CNC - COO: "_s + dados.documento);
    ui_->edtRede->setText(dados.rede);
    ui_->edNSU->setText(dados.nsu);
    // The digits are taken as cents: "10,00" becomes 1000, then is scaled to the raw units of
    // Currency. A blank value leaves the field as the form set it up.
    if (!dados.valor.trimmed().isEmpty())
        ui_->edValor->setValue(Currency::fromRaw(
            platform::parseInteger(platform::SomenteNumeros(dados.valor)).value_or(0) * (Currency::scale / 100)));
    QString data = formata(dados.data, u"dd/MM/yyyy", u"ddMMyyyy");
    if (data.isEmpty()) {
        // Only a date that was given but cannot be read is reported; a blank one becomes today's
        // without a message.
        if (!dados.data.trimmed().isEmpty())
            prompts.ExibeMensagemSimples(u"Data Inválida"_s);
        data = hoje.toString(u"dd/MM/yyyy"_s);
    }
    ui_->edData->setText(data);
    const QString hora = formata(dados.hora, u"HH:mm:ss", u"HHmmss");
    ui_->edHora->setText(hora.isEmpty() ? QTime::currentTime().toString(u"HH:mm:ss"_s) : hora);
    ui_->btn_Cancelar->setEnabled(cancelar);
    bindKey(Qt::Key_F3, ui_->btn_Confirmar, [this] { confirmar(); });
    bindClick(ui_->btn_Cancelar, [this] {
        podeFechar_ = true;
        confirmados_.reset();
        reject();
    });
    onClose([this] {
        if (!podeFechar_)
            throw Abort();
    });
    onShow([this] {
        FocaControle(ui_->edtRede->text().isEmpty() ? static_cast<QWidget*>(ui_->edtRede) : ui_->btn_Confirmar);
    });
}

Tfrm_CNC::~Tfrm_CNC() = default;

void Tfrm_CNC::confirmar()
{
    using tef::dialup::CampoCNC;
    // Starts from the data received, so what the form does not edit, such as the document number,
    // is kept.
    tef::dialup::DadosCNC dados = dados_;
    dados.rede = ui_->edtRede->text().trimmed();
    dados.nsu = ui_->edNSU->text().trimmed();
    dados.data = ui_->edData->text();
    dados.hora = ui_->edHora->text();
    const Currency valor = ui_->edValor->value();
    // Back to whole cents without a separator, the form the constructor reads: 12.34 becomes
    // "1234".
    dados.valor = QString::number(valor.times(Currency(100), 0, platform::Rounding::HalfAway).units());
    if (const auto recusa = tef::dialup::VerificaCNC(dados, valor, hoje_)) {
        // Indexed by the value of CampoCNC, so this order must follow that of its enumerators.
        QWidget* campos[] = {ui_->edtRede, ui_->edNSU, ui_->edData, ui_->edHora, ui_->edValor};
        FocaControle(campos[int(recusa->campo)]);
        prompts_.ExibeMensagemSimples(recusa->mensagem);
        return;
    }
    prompts_.ExibeMensagemSimples(u"Antes de iniciar o procedimento, verifique no Servidor TEF o número da transação "
                                  u"que será cancelada. Ex.: Coluna \"ref. local\" "_s);
    // Reached only when the check refuses nothing; until then dados() stays empty and the window
    // stays open for correction.
    confirmados_ = dados;
    podeFechar_ = true;
    accept();
}

} // namespace dialogs
