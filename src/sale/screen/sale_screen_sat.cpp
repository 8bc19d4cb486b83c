#include "issuing/events.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "sale/flow/sat_device.h"
#include "sale/screen/sale_screen.h"
#include "sat/pdv_sat.h"
#include "station/fiscal_mode.h"
#include "station/tg.h"
#include "ui_sale_screen.h"

#include <QAction>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QUrl>

namespace sale {

void Tfrm_Venda::buildSatMenu()
{
    const auto reprint = [this](station::Reprint kind) {
        if (const QString file = chooseCFeFile(); !file.isEmpty())
            g_.fiscalMode().reprint(g_, file, kind);
    };
    // An entry without a caption separates two groups.
    const MenuEntry entries[] = {
        {u"Iniciar SAT"_s, [this] { notice_ = startSat(checkout_); }},
        {u"Ativar SAT"_s, [this] { activateSat(checkout_); }},
        {},
        {u"Habilitar XML da Venda"_s, [this] { showSatText(true); }},
        {u"Desabilitar XML da Venda"_s, [this] { showSatText(false); }},
        {},
        {u"Habilitar  Log SAT"_s, [this] { showSatLog(); }},
        {u"Desabilitar  Log SAT"_s, [this] { showSatText(false); }},
        {u"Extrair Log do SAT"_s, [this] { openSatLog(); }},
        {},
        {u"Consultar Status Operacional"_s, [this] { ConsultaStatusSAT(checkout_); }},
        {},
        {u"Imprimir Extrato Venda"_s, [=] { reprint(station::Reprint::Full); }},
        {u"Imprimir Extrato Venda Resumido"_s, [=] { reprint(station::Reprint::Summary); }},
    };
    addContextMenu(entries);

    ui_->mVendaEnviar->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Every sale adds a block of status lines.
    ui_->mVendaEnviar->setMaximumBlockCount(5000);
}

void Tfrm_Venda::addContextMenu(std::span<const MenuEntry> entries)
{
    for (const auto& [caption, handler] : entries) {
        QAction* action = addAction(caption);
        action->setSeparator(caption.isEmpty());
        connect(action, &QAction::triggered, this, [this, handler = handler] { run([&] { perform(handler); }); });
    }
    setContextMenuPolicy(Qt::ActionsContextMenu);
    for (QLineEdit* field : findChildren<QLineEdit*>())
        field->setContextMenuPolicy(Qt::NoContextMenu);
}

void Tfrm_Venda::showSatLog()
{
    showSatText(true);
    ui_->mVendaEnviar->clear();
    ui_->mVendaEnviar->setPlainText(QString::fromUtf8(platform::readFile(issuing::satLogPath())));
}

void Tfrm_Venda::openSatLog()
{
    const QString file = extractSatLog(checkout_);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        g_.prompts.ExibeMensagemSimples(u"O Log do SAT foi gravado em "_s + file);
}

void Tfrm_Venda::showSatText(bool shown)
{
    ui_->mVendaEnviar->setVisible(shown);
    showPanel();
}

QString Tfrm_Venda::chooseCFeFile()
{
    const QString sales = platform::mapPath(g_.SAT.ConfigArquivos.PastaCFeVenda());
    return g_.prompts
        .pickFile(u"Selecione o CF-e"_s, QFileInfo(QDir::cleanPath(sales)).path(), u"Arquivo XML (*.xml)"_s)
        .value_or(QString());
}

} // namespace sale
