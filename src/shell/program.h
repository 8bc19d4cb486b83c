// ZOZ from start to exit, in both of its modes: the main menu behind a login, or one screen for another program.
#pragma once

#include "dialogs/window_page_prompts.h"
#include "dialogs/window_prompts.h"
#include "shell/contingency.h"
#include "station/tg.h"

namespace shell {

struct Launch;

class Program {
public:
    explicit Program(const platform::Clock& clock = platform::systemClock(),
                     const platform::Random& random = platform::systemRandom());
    ~Program();

    /// Returns the exit status once the last window has closed. docs/launcher.md explains the arguments.
    /// It runs the event loop itself, so under a driver: `driver.start([&] { program.run(); })`.
    int run(const QStringList& arguments = {});

    dialogs::WindowPrompts prompts{g};
    dialogs::WindowPagePrompts pagePrompts;
    station::TG g;
    Contingency contingency{g};

private:
    void runMenu();
    void runOneScreen(const Launch& launch);
    void startStation(std::optional<int> skin);
    void prepareCheckout();
};

} // namespace shell
