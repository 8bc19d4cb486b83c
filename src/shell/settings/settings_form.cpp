/*
 * Builds the form from the catalogue of settings, a page for each group, and keeps what is typed
 * in the fields until it is wanted. Both a trial and a save take a copy of the station's settings
 * through `edited()`, which refuses at the first bad value, so `g_.config` is not touched by a
 * failed attempt. A trial puts its copy in place only while the action runs, and a save hands it
 * on to be written.
 */
#include "shell/settings/settings_form.h"

#include "issuing/nfce/setup.h"
#include "receipts/printer_setup.h"
#include "shell/brand.h"
#include "shell/settings/page_actions.h"
#include "station/log.h"
#include "station/start.h"
#include "station/tef.h"
#include "station/tg.h"
#include "ui_settings.h"
#include "widgets/application.h"
#include "widgets/theme.h"

#include <QScopedValueRollback>
#include <QScrollArea>

namespace shell {
namespace {

QLabel* newText(const QString& text, const QString& role)
{
    QLabel* label = widgets::newLabel(role, text);
    label->setWordWrap(true);
    return label;
}

} // namespace

Tfrm_ConfigGeral::Tfrm_ConfigGeral(station::TG& g)
    : Form(widgets::frontWindow()), g_(g), ui_(std::make_unique<Ui::Settings>())
{
    ui_->setupUi(this);
    // Cut on the left, so that the file's name stays visible.
    ui_->lbl_Arquivo->setText(fontMetrics().elidedText(station::settingsPath(), Qt::ElideLeft, 560));
    // The terminal shows, and the station keeps, the number that the card library is given.
    station::FormataTerminalTEF(g_, g_.config.TefIdTerminal);
    QGridLayout* grid = nullptr;
    for (const station::Setting& setting : station::settingsCatalogue()) {
        // Settings of one group must stand together in the catalogue, since a group that comes
        // back later would get a second page with the same title. `fields_` is not empty once
        // there is a grid, so `back()` is valid.
        if (!grid || setting.group != fields_.back().setting().group)
            grid = addPage(setting.group);
        addField(*grid, setting);
    }
    connect(ui_->lst_Grupos, &QTreeWidget::currentItemChanged, this,
            [this] { ui_->pgc_Grupos->setCurrentIndex(ui_->lst_Grupos->currentIndex().row()); });
    showPage(0);

    bindKey(Qt::Key_PageDown, [this] { showPage(ui_->pgc_Grupos->currentIndex() + 1); });
    bindKey(Qt::Key_PageUp, [this] { showPage(ui_->pgc_Grupos->currentIndex() - 1); });
    bindKey(Qt::Key_F6, ui_->btn_Gravar, [this] { save(); });
    bindKey(Qt::Key_F8, ui_->btn_Fechar, [this] { reject(); });
    onClose([this] {
        // After a save the fields still differ from their initial texts, and `isSaved_` keeps the
        // question from being asked then.
        if (!isSaved_ && std::ranges::any_of(fields_, &SettingField::isEdited) &&
            !g_.prompts.confirm(u"Fechar sem gravar as alterações?"_s, windowTitle(), station::Answer::No))
            throw Abort();
    });
}

// Defined here, where `Ui::Settings` is complete, as `std::unique_ptr` needs it to be.
Tfrm_ConfigGeral::~Tfrm_ConfigGeral() = default;

QGridLayout* Tfrm_ConfigGeral::addPage(const QString& group)
{
    auto* heading = new QHBoxLayout;
    heading->addWidget(newText(group, u"title"_s), 1);
    for (const PageAction& action : pageActions()) {
        if (action.group != group)
            continue;
        auto* button = new QPushButton(action.caption);
        button->setObjectName(action.name);
        heading->addWidget(button);
        // Holding `action` by reference is sound because it lies in a static table, not in this
        // loop.
        const auto handler = [this, &action] { runAction(action); };
        bindClick(button, handler);
        onReturn(button, handler);
    }

    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    grid->setColumnStretch(0, 1);
    grid->setColumnMinimumWidth(1, 270);

    auto* card = new QFrame;
    card->setProperty("role", u"card"_s);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 14, 18, 14);
    column->setSpacing(14);
    column->addLayout(heading);
    column->addLayout(grid);
    // Takes up the spare height, so that a page with few fields keeps them at the top.
    column->addStretch();

    auto* page = new QScrollArea;
    page->setFrameShape(QFrame::NoFrame);
    page->setFocusPolicy(Qt::NoFocus);
    page->setWidgetResizable(true);
    page->setWidget(card);
    // The page and its list entry are added together, so both have the same index. `showPage()`
    // and the list's signal rely on that.
    ui_->pgc_Grupos->addWidget(page);
    ui_->lst_Grupos->addTopLevelItem(new QTreeWidgetItem(QStringList(group)));
    return grid;
}

void Tfrm_ConfigGeral::addField(QGridLayout& grid, const station::Setting& setting)
{
    // Help that only repeats the caption is dropped: "Skin." under "Skin" would show nothing new.
    const QString help = setting.help == setting.caption + u'.' ? QString() : setting.help;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(newText(setting.caption, u"body"_s));
    if (const QString hint = QString(help + u' ' + setting.origin).trimmed(); !hint.isEmpty())
        texts->addWidget(newText(hint, u"hint"_s));

    // Only the widget's pointer is kept, because a later `emplace_back` may move the fields to
    // other memory.
    QWidget* control = fields_.emplace_back(setting, g_.config).control();
    // Each field puts two items in the grid, so with four items there the next row is 2.
    const int row = grid.count() / 2;
    grid.addLayout(texts, row, 0);
    grid.addWidget(control, row, 1);
    // The newest page is the last one, so a field must be added before the next page is.
    auto* page = static_cast<QScrollArea*>(ui_->pgc_Grupos->widget(ui_->pgc_Grupos->count() - 1));
    onEnter(control, [page, control] { page->ensureWidgetVisible(control); });
}

void Tfrm_ConfigGeral::showPage(int page)
{
    // Past either end there is no item, so Page Up on the first page does nothing. Selecting the
    // item is what turns the page, through the signal connected in the constructor.
    if (QTreeWidgetItem* item = ui_->lst_Grupos->topLevelItem(page)) {
        ui_->lst_Grupos->setFocus();
        ui_->lst_Grupos->setCurrentItem(item);
    }
}

void Tfrm_ConfigGeral::runAction(const PageAction& action)
{
    // Before `edited()`, so that the trial gets the formatted number.
    if (action.formatsTerminal)
        formatTerminal();
    // The old settings come back when this scope ends, even if the action throws. Anything that
    // the action itself changes in `g_.config` is undone too, also when it does not try the edits.
    const QScopedValueRollback trial(g_.config, action.triesEdits ? edited() : g_.config);
    action.run(g_);
}

void Tfrm_ConfigGeral::formatTerminal()
{
    for (SettingField& field : fields_) {
        if (field.setting().key == u"TEF ID Terminal") {
            const QString typed = field.text();
            // Puts the station's own number back afterwards, so that formatting what was typed
            // does not change the setting before a save.
            const QScopedValueRollback kept(g_.config.TefIdTerminal);
            field.setText(station::FormataTerminalTEF(g_, typed));
        }
    }
}

station::ConfiguracaoPDV Tfrm_ConfigGeral::edited()
{
    // Starting from the current settings carries over whatever the operator did not edit.
    station::ConfiguracaoPDV settings = g_.config;
    for (const SettingField& field : fields_) {
        if (field.store(settings))
            continue;
        for (int page = 0; page < ui_->pgc_Grupos->count(); ++page) {
            if (ui_->pgc_Grupos->widget(page)->isAncestorOf(field.control()))
                showPage(page);
        }
        // After `showPage()`, which moves the focus to the list, and before the refusal, which
        // throws.
        FocaControle(field.control());
        station::refuse(g_.prompts, field.complaint());
    }
    return settings;
}

void Tfrm_ConfigGeral::save()
{
    // Read before the save, to tell afterwards whether the skin changed.
    const int skin = g_.config.Skin;
    formatTerminal();
    station::ConfiguracaoPDV settings = edited();
    // Set after the typed values are in, so it replaces whatever the settings held here.
    settings.TefGPPadrao = u"gpCliSiTef"_s;
    station::GravarConfiguracao(g_, settings);
    isSaved_ = true;
    station::GravaLog(g_, u"022 - AVISO: As configurações foram gravadas."_s);
    if (g_.config.Skin != skin)
        applySkin(g_.config.Skin);
    receipts::IniciaGaveta(g_);
    // The session keeps the choice made at login, so a difference means that the new one is not in
    // use yet.
    if (g_.config.SAT != g_.sessao.SAT)
        g_.prompts.ExibeMensagemSimples(u"A troca entre NFC-e e SAT vale quando o ZOZ for reiniciado."_s);
    accept();
    // Also goes by the session's choice: a station still running with SAT does not set up NFC-e
    // here. Nor does one that lacks a setting for it.
    if (!g_.sessao.SAT && !issuing::missingNFCeSetting(g_.config, g_.sessao.Estabelecimento))
        issuing::ConfiguraNFCe(g_);
}

} // namespace shell
