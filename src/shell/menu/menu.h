// The main menu: the way to every screen, the state of the station, and the timers that run behind the screens.
#pragma once

#include "shell/menu/tile.h"
#include "widgets/screen_form.h"

#include <QTimer>

#include <memory>

class QGridLayout;
class QLabel;

namespace station {
class TG;
}

namespace Ui {
class Menu;
}

namespace shell {

class Contingency;
struct MenuEntry;

class Tfrm_Menu : public widgets::ScreenForm {
public:
    Tfrm_Menu(station::TG& g, Contingency& contingency);
    ~Tfrm_Menu() override;

private:
    void layOutBrand();
    void layOutEntries();
    Tile* addTile(const MenuEntry& entry, Tile::Look);
    void resizeEvent(QResizeEvent* event) override;
    int entriesWidth() const;
    /// Shows the line under each entry's name where the screen has the height for them, and places the entries.
    void fitEntries();
    /// In two columns, or three on a wide screen; a name too long for one column takes more.
    void placeTiles();
    void startTimers();

    /// Runs `action`, and then shows whatever it changed, also when it was refused.
    void open(const widgets::Handler& action);
    void refresh();
    void showClock();
    void showPassResult();
    void VerificaNFCePendentes();

    station::TG& g_;
    Contingency& contingency_;
    std::unique_ptr<Ui::Menu> ui_;
    std::map<const Tile*, widgets::Handler> actions_;
    struct TileGroup {
        QGridLayout* grid;
        std::vector<Tile*> tiles;
    };
    std::vector<TileGroup> groups_;
    Tile* men_Venda = nullptr;
    QLabel* lbl_Hora = nullptr;
    QLabel* lbl_Data = nullptr;
    /// The notes that await the tax authority, as last shown.
    qint64 pending_ = 0;
    bool isReminded_ = false;
    QTimer tmr_Relogio;
    QTimer tmr_Mensagem;
};

} // namespace shell
