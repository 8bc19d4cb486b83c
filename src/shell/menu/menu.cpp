/*
 * Builds the main menu from the entries, fits its tiles to the screen and keeps the station's
 * state on display. A key, a click or Return on a tile leads to the handler that addTile stored,
 * which runs the screen through open() and then refreshes the labels. Each resize chooses anew the
 * columns, the spans and whether hints are shown. Two timers and the contingency's callback work
 * behind this, all sharing the station's TG, and the Contingency object must outlive the menu.
 */
#include "shell/menu/menu.h"

#include "data/tdmxml.h"
#include "history/screen/history_screen.h"
#include "sale/tef/dialup_session.h"
#include "shell/brand.h"
#include "shell/contingency.h"
#include "shell/menu/entries.h"
#include "shell/menu/tile.h"
#include "shell/screens.h"
#include "station/fiscal_mode.h"
#include "station/start.h"
#include "station/tg.h"
#include "station/twin.h"
#include "ui_menu.h"
#include "widgets/application.h"
#include "widgets/theme.h"

#include <QScopeGuard>

namespace shell {
namespace {

using namespace std::chrono_literals;
using widgets::Tone;

/// The width of the entries from which they stand in three columns rather than two.
constexpr int widthOfThreeColumns = 700;
constexpr int mostColumns = 3;

/// `isUp` is nothing while the link has not been tried.
void showLink(QPushButton* button, const QString& name, std::optional<bool> isUp)
{
    // `!isUp` asks whether there is an answer at all, so it must come before `*isUp`, which may be
    // read only when there is one.
    button->setText(name + u'\n' + (!isUp ? u"CONSULTAR"_s : *isUp ? u"ON-LINE"_s : u"OFF-LINE"_s));
    widgets::setTone(button, !isUp ? Tone::Neutral : *isUp ? Tone::Good : Tone::Bad);
}

QString stageInWords(const QString& stage)
{
    return stage == issuing::ThreadContingencias::pronto ? stage + u" Em espera"_s : stage;
}

} // namespace

Tfrm_Menu::Tfrm_Menu(station::TG& g, Contingency& contingency)
    : g_(g), contingency_(contingency), ui_(std::make_unique<Ui::Menu>())
{
    ui_->setupUi(this);
    // The window takes the screen's size, and the entries fit themselves to it rather than ask for more.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    fillScreen();
    ui_->lbl_Usuario->setText(u"%1 - %2"_s.arg(g.sessao.Usuario.Codigo, g.sessao.Usuario.Nome));
    layOutBrand();
    layOutEntries();
    // Comes after the layout steps, since the clock's timer writes to labels that layOutBrand
    // creates.
    startTimers();

    // On release, so that the screen that opens does not find the key down.
    bindKey(Qt::Key_Return, [this] {
        // The focus may be on a button that is no tile, and then Return does nothing here. Every
        // tile of this window comes from addTile, so at() finds its handler.
        if (auto* tile = dynamic_cast<Tile*>(focusWidget()))
            actions_.at(tile)();
    });
    bindKey(Qt::CTRL | Qt::Key_B, ui_->sb_ConectarBD, [this] { open([this] { station::ReconectaBanco(g_); }); });
    bindKey(Qt::CTRL | Qt::Key_S, ui_->sb_StatusSEFAZ, [this] { open([this] { ConsultaStatusFiscal(g_); }); });
    bindKey(Qt::Key_F8, ui_->btn_Sair, [this] { reject(); });
    onShow([this] {
        refresh();
        // Once, at the first showing after the login.
        if (!std::exchange(isReminded_, true) && !contingency_.isRunning())
            open([this] {
                // The running pass is stopped before the flag is raised, and the guard lowers the
                // flag again even if the history screen ends with an exception.
                contingency_.stop();
                g_.FechamentoEmAndamento = true;
                const auto resume = qScopeGuard([this] { g_.FechamentoEmAndamento = false; });
                history::AbreHistoricoNFCePendentes(g_);
            });
    });
    // F8 also closes every screen and message, so one press too many must not end the program.
    onClose([this] {
        if (!g_.prompts.confirm(u"Deseja sair do ZOZ?"_s))
            throw Abort();
        sale::excluiArquivosTemporariosTEF(g_);
    });
}

Tfrm_Menu::~Tfrm_Menu()
{
    // The callback captures this menu, while the contingency lives on in Program, which still
    // calls stop() on it after the menu is gone.
    contingency_.onStage = nullptr;
}

void Tfrm_Menu::layOutBrand()
{
    auto* brand = new BrandPanel;
    brand->addWidget(ui_->pan_Estado);
    lbl_Hora = brand->addLine(u"lbl_Hora"_s, u"item"_s);
    lbl_Data = brand->addLine(u"lbl_Data"_s, u"hint"_s);
    ui_->lay_Marca->addWidget(brand);
    // Fills the new labels now, or they would stay blank until the timer's first tick a second
    // later.
    showClock();
}

void Tfrm_Menu::layOutEntries()
{
    men_Venda = addTile(saleEntry(), Tile::Look::Hero);
    ui_->lay_Entradas->addWidget(men_Venda, 1);
    men_Venda->setFocus();

    for (const MenuGroup& group : menuGroups(g_.sessao.SAT)) {
        QLabel* title = widgets::newLabel(u"caption"_s, group.title.toUpper());
        ui_->lay_Entradas->addSpacing(4);
        ui_->lay_Entradas->addWidget(title);
        auto* grid = new QGridLayout;
        grid->setSpacing(8);
        // The reference holds only until the next emplace_back, which may move the groups; it is
        // not used beyond this turn of the loop.
        TileGroup& tiles = groups_.emplace_back(TileGroup{grid, {}});
        // In a row each until the size of the screen places them; the type of that size then reaches them too.
        for (const MenuEntry& entry : group.entries) {
            tiles.tiles.push_back(addTile(entry, Tile::Look::Plain));
            grid->addWidget(tiles.tiles.back(), grid->rowCount(), 0);
        }
        ui_->lay_Entradas->addLayout(grid, 1);
    }
}

void Tfrm_Menu::resizeEvent(QResizeEvent* event)
{
    ScreenForm::resizeEvent(event);
    fitEntries();
}

int Tfrm_Menu::entriesWidth() const
{
    // The panel of the brand takes a fifth of the width, and never less than its minimum.
    const QMargins margins = ui_->lay_Conteudo->contentsMargins();
    // At a width of 1280 the brand takes 256, unless its minimum is larger.
    return width() - std::max(ui_->pan_Marca->minimumWidth(), width() / 5) - margins.left() - margins.right();
}

// With a width of 716 and a spacing of 8, three columns are (716 - 16) / 3 = 233 wide each, and a
// tile that spans two has 2 * 233 + 8 = 474. The hints must already be shown or hidden, because
// fitsIn measures them.
void Tfrm_Menu::placeTiles()
{
    const int width = entriesWidth();
    const int columns = width >= widthOfThreeColumns ? mostColumns : 2;
    for (const TileGroup& group : groups_) {
        const int spacing = group.grid->horizontalSpacing();
        const int columnWidth = (width - spacing * (columns - 1)) / columns;
        std::vector<int> spans;
        for (const Tile* tile : group.tiles) {
            int span = 1;
            // Stops at the full row even if the text still does not fit; the title then wraps into
            // more lines.
            while (span < columns && !tile->fitsIn(span * columnWidth + (span - 1) * spacing))
                ++span;
            spans.push_back(span);
        }
        // The tiles leave the grid first, as each is added again at its new place. They remain
        // children of the window throughout.
        for (Tile* tile : group.tiles)
            group.grid->removeWidget(tile);
        // Goes through all three columns, not just those in use: after a change from three to two,
        // the third would otherwise keep its stretch and its share of the width.
        for (int column = 0; column < mostColumns; ++column)
            group.grid->setColumnStretch(column, column < columns ? 1 : 0);
        const std::vector<TilePlace> places = placeInRows(spans, columns);
        for (size_t n = 0; n < places.size(); ++n)
            group.grid->addWidget(group.tiles[n], places[n].row, places[n].column, 1, places[n].span);
    }
}

void Tfrm_Menu::fitEntries()
{
    // Tries with the hints first and returns if the height suffices. Otherwise the second turn
    // leaves the hints hidden, and its layout stands even if it is still too tall.
    for (const bool hinted : {true, false}) {
        for (const TileGroup& group : groups_)
            for (Tile* tile : group.tiles)
                tile->showHint(hinted);
        placeTiles();
        if (layout()->totalHeightForWidth(width()) <= height())
            return;
    }
}

Tile* Tfrm_Menu::addTile(const MenuEntry& entry, Tile::Look look)
{
    auto* tile = new Tile(entry.name, entry.key, entry.title, entry.hint, look);
    // Copies the function and the flag out of the entry, which may be a temporary, as the one from
    // saleEntry() is. The same handler serves the tile's key and, through `actions_`, Return.
    actions_[tile] = [this, screen = entry.open, holds = entry.holdsContingency] {
        open([&] {
            // Stopped before the screen opens, so that no pass is under way when the screen starts
            // to work on the notes.
            if (holds)
                contingency_.stop();
            screen(g_);
        });
    };
    bindKey(entry.key, tile, actions_[tile]);
    return tile;
}

void Tfrm_Menu::startTimers()
{
    tmr_Relogio.callOnTimeout(this, [this] { showClock(); });
    tmr_Relogio.start(1s);

    // `run` skips it while a screen is open. Off line it does not try: a connection may keep the operator waiting.
    tmr_Mensagem.callOnTimeout(this, [this] {
        run([this] {
            // The connection is tested only while it is believed to be up, and the labels are
            // redrawn only when that test fails.
            if (g_.DM.isOnline() && !station::VerificaConexaoBanco(g_))
                refresh();
        });
    });
    tmr_Mensagem.start(1min);

    const bool issuesOffline = g_.fiscalMode().issuesOffline();
    ui_->lbl_Envio->setVisible(issuesOffline);
    ui_->lbl_Contingencia->setVisible(issuesOffline);
    ui_->lbl_Contingencia->setText(stageInWords(contingency_.stage()));
    contingency_.onStage = [this] {
        ui_->lbl_Contingencia->setText(stageInWords(contingency_.stage()));
        // Stage changes during a pass only update the label; the result is counted once the pass
        // is no longer running.
        if (!contingency_.isRunning())
            run([this] { showPassResult(); });
    };
}

void Tfrm_Menu::open(const widgets::Handler& action)
{
    widgets::guard(action);
    refresh();
}

// Rereads everything from the station rather than tracking what changed, so it can be called after
// any action. It needs `men_Venda`, which layOutEntries sets.
void Tfrm_Menu::refresh()
{
    const station::SessaoPDV& sessao = g_.sessao;
    const QString document = station::Twin{u"NFC-e", u"CF-e SAT"}(g_);
    const QString caixa = sessao.Caixa.isEmpty() ? u"não cadastrado"_s : sessao.Caixa;
    // Without an establishment, an empty record stands in and the label shows its empty
    // description.
    ui_->lbl_Loja->setText(g_.DMXML.establishment().value_or(data::Estabelecimento())[ESR_DESCRICAO]);
    // One arg() call with all the texts replaces the markers in a single pass, so a "%1" inside a
    // value is left as it is.
    ui_->lbl_Caixa->setText(u"Caixa %1  ·  %2  ·  Empresa %3, estabelecimento %4"_s.arg(
        caixa, document, QString::number(sessao.Empresa), sessao.Estabelecimento));
    ui_->lbl_Ambiente->setVisible(g_.config.emHomologacao());
    widgets::setTone(ui_->lbl_Ambiente, Tone::Warning);

    const data::VendaAtual& sale = g_.DMXML.vendaAtual;
    men_Venda->setHint(sale.isOpen() ? u"Continuar a venda %1, que ficou em aberto"_s.arg(sale.header()[VEN_NUMERO])
                                     : u"Registrar itens, receber e emitir o cupom fiscal"_s);
    VerificaNFCePendentes();
    showLink(ui_->sb_ConectarBD, u"Ctrl+B - BD"_s, g_.DM.isOnline());
    showLink(ui_->sb_StatusSEFAZ, station::Twin{u"Ctrl+S - SEFAZ", u"Ctrl+S - SAT"}(g_), g_.fiscalMode().isLinkUp(g_));
    contingency_.schedule();
}

void Tfrm_Menu::showClock()
{
    const DateTime now = g_.clock.now();
    lbl_Hora->setText(now.timeText());
    lbl_Data->setText(now.dateText());
}

void Tfrm_Menu::showPassResult()
{
    // Kept before the recount overwrites `pending_`: the contingency needs the count from before
    // the pass and the one after it.
    const qint64 before = pending_;
    VerificaNFCePendentes();
    if (contingency_.takePassResult(before, pending_))
        refresh();
}

void Tfrm_Menu::VerificaNFCePendentes()
{
    const std::optional<qint64> pending = contingency_.pendingNotes();
    // No count is not a count of zero: the last number and its message stay. A count of zero
    // clears the message.
    if (!pending)
        return;
    pending_ = *pending;
    ui_->lbl_Mensagem->setText(pending_ ? u"NFC-e pendentes de envio à SEFAZ: %1"_s.arg(pending_) : QString());
    widgets::setTone(ui_->lbl_Mensagem, Tone::Warning);
}

} // namespace shell
