// The whole program in the demo shop, with an operator at its keyboard.
#pragma once

#include "shell/program.h"
#include "shop/shop.h"
#include "support/operator.h"

/// `g` is another station on the same files, for arranging and checking; the program's own is `program.g`.
class RunningProgram : public shop::Shop, public testing::Test {
protected:
    explicit RunningProgram(const shop::Options& options = {}) : Shop(options) {}

    void start(const QStringList& arguments = {});
    /// From the start to the main menu.
    void logIn(const demo::User& user = demo::usuario::gerente);
    /// Saves a change to ZOZ.INI, for the next start.
    void configure(const std::function<void(station::ConfiguracaoPDV&)>& change);
    /// Puts a stand-in for a program in the station's folder. Each run adds a line to the file that is returned.
    QString installProgram(const QString& name);

    static QStringList launcherArguments(const demo::User& user, int screen);

    shell::Program program{clock};
    /// Nothing while it runs.
    std::optional<int> status;
    support::Operator op;
};
