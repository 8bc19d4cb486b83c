/*
 * Shows a message over the front window, with a pane of details that folds out below a button. The
 * constructor fills the form and binds the button, F8 and the close handler. `showDetails` then
 * does all the folding, and creates the pane at the first unfolding.
 */
#include "widgets/system_dialog.h"

#include "ui_system_dialog.h"
#include "widgets/application.h"

#include <QPlainTextEdit>

namespace widgets {
namespace {

/// More than this would push the button off a small screen, so the whole text goes into the details.
constexpr qsizetype longestNotice = 700;

} // namespace

void Tfrm_AgenteErro::ExibeMensagem(const QString& message, const QString& details)
{
    Tfrm_AgenteErro(message, details).exec();
}

Tfrm_AgenteErro::Tfrm_AgenteErro(const QString& message, const QString& details)
    : Form(frontWindow()), ui_(std::make_unique<Ui::SystemDialog>()), message_(message), details_(details)
{
    ui_->setupUi(this);
    const bool tooLong = message.size() > longestNotice;
    // A message of 701 characters shows its first 700 and an ellipsis, while the details start
    // with all 701. `message_` keeps the whole text in either case.
    ui_->lbl_Aviso->setText(tooLong ? message.left(longestNotice) + u'…' : message);
    if (tooLong)
        details_ = message + u"\n\n"_s + details;
    showDetails(false);
    ui_->btn_Fechar->setFocus();

    bindClick(ui_->btn_Detalhes, [this] { showDetails(!detailsView_ || detailsView_->isHidden()); });
    bindKey(Qt::Key_F8, ui_->btn_Fechar, [this] { accept(); });
    onClose([this] {
        if (Application::instance().EnterPressionado()) {
            const QString advice = u"Tecle F8 para Fechar."_s;
            // The advice appears in a dialog of this same class, so without this test closing the
            // advice by Enter would open another one, and so on.
            if (message_ != advice)
                ExibeMensagem(advice);
            throw Abort();
        }
    });
}

Tfrm_AgenteErro::~Tfrm_AgenteErro() = default;

void Tfrm_AgenteErro::showDetails(bool shown)
{
    if (shown && !detailsView_) {
        detailsView_ = new QPlainTextEdit(details_, this);
        detailsView_->setObjectName(u"mem_Detalhe"_s);
        detailsView_->setReadOnly(true);
        ui_->layout->insertWidget(1, detailsView_);
        setTabOrder(detailsView_, ui_->btn_Detalhes);
    }
    if (detailsView_)
        detailsView_->setVisible(shown);
    ui_->btn_Detalhes->setText(shown ? u"<< &Detalhes"_s : u"&Detalhes >>"_s);
    adjustSize();
}

} // namespace widgets
