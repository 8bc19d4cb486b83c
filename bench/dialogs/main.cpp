// The item lookup, with 200,000 products against 2,000: a search must not grow with the shop.
#include "demo/shop.h"
#include "dialogs/searches.h"
#include "dialogs/window_prompts.h"
#include "figures/figures.h"
#include "issuing/fiscal_modes.h"
#include "station/access.h"
#include "station/start.h"
#include "station/tg.h"
#include "widgets/application.h"

#include <QTemporaryDir>

namespace {

using dialogs::Depth;

// Selects the shop that later calls work in; it stays selected until the next call.
void enter(const QTemporaryDir& root)
{
    qputenv("ZOZ_ROOT", QFile::encodeName(root.path()));
}

// Besides the start and the login, RecuperaVenda must succeed too. The members refer to each
// other, so the object has to stay at one address.
struct StartedStation {
    StartedStation()
    {
        const demo::User& user = demo::usuario::caixa;
        issuing::installFiscalModes(g);
        if (!station::IniciaEstacao(g) ||
            !station::Login(g, {QString::number(demo::empresa), demo::estabelecimento, user.code}, user.password) ||
            !station::RecuperaVenda(g))
            throw platform::Error(u"The station did not start."_s);
    }

    dialogs::WindowPrompts prompts{g};
    station::TG g{prompts};
};

// Prints the large shop's time and its ratio to the small one's; a ratio near 1 means that the
// search does not grow.
void compare(const std::string& name, const std::function<void()>& small, const std::function<void()>& large)
{
    const std::vector<double> times = figures::medianMilliseconds({small, large});
    figures::print(name + "_large_ms", times[1]);
    figures::print(name + "_large_over_small", times[1] / times[0]);
}

} // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform when the application is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const widgets::Application application(argc, argv);
    const QTemporaryDir smallRoot, largeRoot;
    enter(smallRoot);
    demo::createShop({.generatedProducts = 2'000});
    enter(largeRoot);
    demo::createShop(demo::largeShop);

    // The root is entered again because creating the shops left the large one selected. The
    // pointer keeps each station where it was built.
    const auto startIn = [](const QTemporaryDir& root) {
        enter(root);
        return std::make_unique<StartedStation>();
    };
    const auto small = startIn(smallRoot), large = startIn(largeRoot);
    // The opening is a search with nothing typed.
    const std::tuple<std::string, QString, Depth> searches[] = {
        {"lookup_opening", {}, Depth::Anywhere},
        {"lookup_by_start", u"sorvete"_s, Depth::Indexed},
        {"lookup_by_barcode", demo::produto::cafe.barcode, Depth::Indexed},
        {"lookup_by_word", u"carioca"_s, Depth::Anywhere},
    };
    for (const auto& [name, typed, depth] : searches) {
        compare(
            name, [&] { dialogs::findProducts(small->g, typed, depth); },
            [&] { dialogs::findProducts(large->g, typed, depth); });
    }
}
