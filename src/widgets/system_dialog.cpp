#include "widgets/system_dialog.h"

#include "ui_system_dialog.h"
#include "widgets/application.h"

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
    : Form(frontWindow()), ui_(std::make_unique<Ui::SystemDialog>()), message_(message)
{
    ui_->setupUi(this);
    const bool tooLong = message.size() > longestNotice;
    ui_->lbl_Aviso->setText(tooLong ? message.left(longestNotice) + u'…' : message);
    ui_->mem_Detalhe->setPlainText(tooLong ? message + u"\n\n"_s + details : details);
    showDetails(false);
    ui_->btn_Fechar->setFocus();

    bindClick(ui_->btn_Detalhes, [this] { showDetails(ui_->mem_Detalhe->isHidden()); });
    bindKey(Qt::Key_F8, ui_->btn_Fechar, [this] { accept(); });
    onClose([this] {
        if (Application::instance().EnterPressionado()) {
            const QString advice = u"Tecle F8 para Fechar."_s;
            if (message_ != advice)
                ExibeMensagem(advice);
            throw Abort();
        }
    });
}

Tfrm_AgenteErro::~Tfrm_AgenteErro() = default;

QString Tfrm_AgenteErro::details() const
{
    return ui_->mem_Detalhe->toPlainText();
}

void Tfrm_AgenteErro::showDetails(bool shown)
{
    ui_->mem_Detalhe->setVisible(shown);
    ui_->btn_Detalhes->setText(shown ? u"<< &Detalhes"_s : u"&Detalhes >>"_s);
    adjustSize();
}

} // namespace widgets
