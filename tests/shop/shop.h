// The demo shop in a temporary root, with its stand-ins running and a station that is started and logged in.
#pragma once

#include "data/tdmxml.h"
#include "demo/shop.h"
#include "demo/stand_ins.h"
#include "shop/scripted_prompts.h"
#include "station/tg.h"
#include "support/support.h"

namespace servers {
class FirebirdServer;
}

namespace shop {

/// Where the clock stands until a test moves it.
inline const DateTime openingTime{2027, 3, 5, 10, 0, 0};

enum class Stage {
    Closed,   ///< `g` has read nothing: for tests of the start, and of the real program.
    Started,  ///< Up to the login.
    LoggedIn, ///< With `demo::funcionario::operador` at the register, and in SAT mode the device's serial known.
};

struct Options {
    demo::ShopOptions shop = {};
    /// Reaches the databases through a server of its own, which the test may stop. Takes about a second more.
    bool onServer = false;
    Stage stage = Stage::LoggedIn;
    demo::User user = demo::usuario::gerente;
    const platform::Random* random = &platform::systemRandom();
};

inline const Options satMode{.shop = {.sat = true}};

/// Make one in a test, or derive a fixture from it and from `testing::Test`. Change a setting in `g.config`.
class Shop {
public:
    explicit Shop(Options = {});
    ~Shop();

    support::TemporaryRoot root;
    support::FixedClock clock{openingTime};
    /// The stand-ins' clock: the station's, unless a test skews it.
    support::SkewedClock peersClock{clock};
    ScriptedPrompts prompts;
    /// Only with `onServer`.
    std::unique_ptr<servers::FirebirdServer> server;

private:
    Options options_;
    std::unique_ptr<demo::StandIns> standIns_;
    std::optional<station::TG> station_;

public:
    authority::Authority& authority;
    servers::Device& printer;
    sat_device::Device& device;
    card_library::Network& network;
    station::TG& g;

    /// Moves `clock`, and the SAT device's with it.
    void advance(DateTime::Duration span);

    /// As after a crash: `g` becomes a new station, which knows only what is on disk. Settings changed in `g.config`
    /// are lost unless saved with `station::GravarConfiguracao`. `station::RecuperaVenda` is left to the test.
    void restart();

    /// Changes master rows in the database, as the back office would, and has the station take them.
    template <class R>
    void change(const data::Where<R>& where, const data::Changes<R>& changes)
    {
        writeMasters([&](data::Transaction& database) { EXPECT_GT(database.update(where, changes), 0); });
    }
    void changeEstablishment(const data::Changes<data::Estabelecimento>& changes)
    {
        change<data::Estabelecimento>({}, changes);
    }
    void changeProduct(const demo::Product& product, const data::Changes<data::Produto>& changes)
    {
        change(ITR_CODIGO == product.code, changes);
    }
    /// Inserts a master row, or replaces the one that has its key.
    void store(const data::Record& row);

    /// Adds an item at the catalogue's price straight to `DMXML.vendaAtual`, opening a sale when none is open. No rule
    /// of the sale screen runs.
    data::ItemVenda sell(const demo::Product& product, Currency quantity = 1_brl);

    /// The texts of the station's log, in the database or still waiting in the local file, oldest first.
    QStringList log();
    QString logText() { return log().join(u'\n'); }
    /// `paper::toText` of what the printer got since the last call.
    QString takePrinted();

private:
    void start();
    void writeMasters(const std::function<void(data::Transaction&)>& write);
};

} // namespace shop
