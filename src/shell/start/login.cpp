/*
 * Collects company, establishment, user and password, and hands them to `station::Login`, which
 * does all the checking and fills the session. The form closes as accepted only when that
 * succeeds; otherwise it stays open for another try.
 */
#include "shell/start/login.h"

#include "data/tdmxml.h"
#include "platform/text.h"
#include "shell/brand.h"
#include "station/access.h"
#include "station/start.h"
#include "station/tg.h"
#include "ui_login.h"

namespace shell {

Tfrm_Login::Tfrm_Login(station::TG& g) : g_(g), ui_(std::make_unique<Ui::Login>())
{
    ui_->setupUi(this);
    auto* brand = new BrandPanel;
    brand->addLine(u"lbl_Versao"_s, u"hint"_s, u"Versão "_s + QString::fromLatin1(ZOZ_VERSION));
    ui_->lay_Marca->addWidget(brand);
    ui_->lbl_Estacao->setText(u"Computador "_s + station::computerName());
    suggestEstablishment();
    (ui_->edt_Empresa->text().isEmpty() ? ui_->edt_Empresa : ui_->edt_Usuario)->setFocus();

    // Return moves on from these three. The password field is left out, so that Return logs in
    // from there.
    for (QWidget* field : {ui_->edt_Empresa, ui_->edt_Estabelecimento, ui_->edt_Usuario})
        onReturn(field, [this] { focusNextChild(); });
    // On release, so that the key is up by the time the next window comes.
    bindKey(Qt::Key_Return, ui_->btn_Entrar, [this] { logIn(); });
    bindKey(Qt::Key_F8, ui_->btn_Sair, [this] { reject(); });
}

// Here `Ui::Login` is complete, which the `std::unique_ptr` needs.
Tfrm_Login::~Tfrm_Login() = default;

/// The configured one, or else the only one that the shop has.
void Tfrm_Login::suggestEstablishment()
{
    ui_->edt_Empresa->setText(g_.config.CodigoEmpresa);
    ui_->edt_Estabelecimento->setText(g_.config.CodigoEstabelecimento);
    if (!platform::isBlank(g_.config.CodigoEmpresa))
        return;
    // Two rows are enough to tell a single establishment from several, and with several nothing is
    // suggested.
    if (const auto known = g_.DMXML.CDS_ESTAB.select({}, {}, 2); known.size() == 1) {
        ui_->edt_Empresa->setText(QString::number(known.front()[ESR_CODIGO_EMPRESA]));
        ui_->edt_Estabelecimento->setText(known.front()[ESR_CODIGO]);
    }
}

void Tfrm_Login::logIn()
{
    const QString password = ui_->edt_Senha->text();
    // Emptied before the attempt, so the password is not left in the field behind a message or
    // after a failure.
    ui_->edt_Senha->clear();
    if (station::Login(g_, {ui_->edt_Empresa->text(), ui_->edt_Estabelecimento->text(), ui_->edt_Usuario->text()},
                       password))
        accept();
    else
        FocaControle(ui_->edt_Senha);
}

} // namespace shell
