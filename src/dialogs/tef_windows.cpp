/*
 * Builds the modal windows that offer a menu, take one typed field or show a QR code. Each
 * constructor fills its generated form and binds keys and buttons to small lambdas. Those lambdas
 * store the outcome in a member before closing the window, so a caller runs exec() first and reads
 * choice() or answer() afterwards. The field window checks its text on confirming and stays open
 * until it passes. The QR window redraws its picture on each ExibirQrCode call, through
 * qrCodePixmap.
 */
#include "dialogs/tef_windows.h"

#include "printing/images.h"
#include "ui_tef_field.h"
#include "ui_tef_menu.h"
#include "ui_tef_qrcode.h"
#include "widgets/application.h"

#include <QPainter>
#include <QPixmap>
#include <QRegularExpressionValidator>

namespace dialogs {

Tfrm_TEFEixbeMenu::Tfrm_TEFEixbeMenu(const QString& title, const QStringList& options)
    : Form(widgets::frontWindow()), ui_(std::make_unique<Ui::TefMenu>())
{
    ui_->setupUi(this);
    ui_->lbl_Titulo->setText(title);
    ui_->ListBox1->addItems(options);
    // With row 0 selected from the start, Return confirms the first option without an arrow key
    // being pressed.
    if (!options.isEmpty())
        ui_->ListBox1->setCurrentRow(0);
    ui_->ListBox1->setFocus();
    // The choice is stored before accept() because the caller reads it once exec() has returned.
    // The row counts from 0, so confirming the third option gives 2, while going back gives -1.
    bindKey(Qt::Key_F3, ui_->btn_Confirmar, [this] {
        choice_ = {ui_->ListBox1->currentRow(), true, false};
        accept();
    });
    bindKey(Qt::Key_Return, [this] {
        choice_ = {ui_->ListBox1->currentRow(), true, false};
        accept();
    });
    bindKey(Qt::Key_F11, ui_->btn_Retornar, [this] {
        choice_ = {-1, false, true};
        reject();
    });
}

Tfrm_TEFEixbeMenu::~Tfrm_TEFEixbeMenu() = default;

Tfrm_TEFObtemCampo::Tfrm_TEFObtemCampo(station::Prompts& prompts, const station::FieldRequest& request,
                                       station::Prompts::Check check)
    : Form(widgets::frontWindow()), ui_(std::make_unique<Ui::TefField>()), prompts_(prompts), request_(request),
      check_(std::move(check))
{
    using Kind = station::FieldRequest::Kind;
    ui_->setupUi(this);
    ui_->lbl_Titulo->setText(request.title);
    QLineEdit* edit = ui_->Edit1;
    if (request.maximum > 0)
        edit->setMaxLength(request.maximum);
    // The validator admits digits and commas in any arrangement: 12,50 can be typed, 12.50 cannot.
    // The edit is its parent and deletes it.
    if (request.kind == Kind::Amount || request.kind == Kind::ChequeCode)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9,]*"_s), edit));
    if (request.secret) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(u"lineedit-password-character: 64"_s);
    }
    // Only an amount without an initial value starts at 0,00. The text is then selected whole, so
    // the first key typed replaces it.
    edit->setText(request.kind == Kind::Amount && request.initial.isEmpty() ? u"0,00"_s : request.initial);
    edit->selectAll();
    edit->setFocus();
    bindKey(Qt::Key_F3, ui_->btn_Confirmar, [this] { confirm(); });
    bindKey(Qt::Key_Return, [this] { confirm(); });
    bindKey(Qt::Key_F11, ui_->btn_Retornar, [this] {
        answer_ = {{}, false, true};
        reject();
    });
    // Cancelling leaves answer_ as it was constructed, whereas F11 sets its last flag; that flag
    // is how the caller tells going back from cancelling.
    bindKey(Qt::Key_F12, ui_->btn_Cancelar, [this] { reject(); });
}

Tfrm_TEFObtemCampo::~Tfrm_TEFObtemCampo() = default;

// Runs the length test before `check_`, and either failure returns with the window still open.
// With a minimum of 4, typing 123 shows the message and keeps the text for correction. A minimum
// of 0 lets an empty text through to `check_`, and a null `check_` accepts whatever reaches it.
void Tfrm_TEFObtemCampo::confirm()
{
    QString typed = ui_->Edit1->text();
    if (request_.minimum > 0 && typed.size() < request_.minimum) {
        prompts_.ExibeMensagemSimples(u"O Tamanho Mínimo para este campo e: %1"_s.arg(request_.minimum));
        ui_->Edit1->setFocus();
        return;
    }
    if (check_ && !check_(typed)) {
        ui_->Edit1->selectAll();
        ui_->Edit1->setFocus();
        return;
    }
    answer_ = {typed, true, false};
    accept();
}

} // namespace dialogs

namespace dialogs {

// Adds a white border one image pixel wide, then scales without smoothing so that the modules keep
// hard edges. A code image 31 wide becomes 33, and a `side` of 330 then gives 10 screen pixels a
// module.
QPixmap qrCodePixmap(const QString& data, int side)
{
    const QImage code = printing::DesenharQRCode(data, printing::QrEncoding::Utf8);
    // The code carries one module of quiet zone; the readers of a screen want two.
    QImage framed(code.width() + 2, code.height() + 2, QImage::Format_RGB32);
    framed.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so painting on `framed` is
    // finished before it is scaled.
    QPainter(&framed).drawImage(1, 1, code);
    return QPixmap::fromImage(framed.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation));
}

Tfrm_TEFEixbeQrCode::Tfrm_TEFEixbeQrCode() : Form(widgets::frontWindow()), ui_(std::make_unique<Ui::TefQrCode>())
{
    ui_->setupUi(this);
    const auto test = [this] { ExibirQrCode(u"**** Corvana Softwares ****"_s); };
    bindClick(ui_->btn_Teste, test);
    onReturn(ui_->btn_Teste, test);
    bindKey(Qt::Key_F3, ui_->btn_Confirmar, [this] { accept(); });
    bindKey(Qt::Key_F11, ui_->btn_Retornar, [this] { reject(); });
}

Tfrm_TEFEixbeQrCode::~Tfrm_TEFEixbeQrCode() = default;

// Empty data clears the picture. The size comes from the label's minimum height, which does not
// depend on the layout having run.
void Tfrm_TEFEixbeQrCode::ExibirQrCode(const QString& data)
{
    if (data.isEmpty())
        ui_->img_QrCode->clear();
    else
        ui_->img_QrCode->setPixmap(qrCodePixmap(data, ui_->img_QrCode->minimumHeight()));
}

} // namespace dialogs
